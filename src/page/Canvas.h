#pragma once
// The page both platforms draw on: 320x200 palette indices, a 256-entry
// palette, the images loaded for it and the text state. No window and no
// clock here: SdlPlatform and HeadlessPlatform each own one Canvas and only
// differ in how they show it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Colour.h"
#include "base/Screen.h"
#include "base/Warnings.h"

namespace korvell {

// A picture ready to draw: indices into the page palette it was loaded for
// (or into its own palette), the pixels it never draws and its clear colour.
// The pixels it does draw are kept as runs along each row, worked out once
// for each clear colour the picture is given (a stage layer switches between
// two every pass), so drawing copies runs of bytes instead of testing every
// pixel.
class Image {
public:
    struct Run {
        int from = 0, to = 0;   // picture columns from..to-1
    };

    Image() = default;
    // `seeThrough`: the file's own transparent pixels (empty: none).
    Image(int width, int height, std::vector<std::uint8_t> indices, std::vector<bool> seeThrough, const Palette& palette,
          int clearColour);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    Palette palette{};   // the page palette it was mapped to, or the file's own

    int clearColour() const { return clearColour_; }   // -1: no index is skipped
    void setClearColour(int index);
    bool drawsAt(int x, int y) const {
        std::size_t i = static_cast<std::size_t>(y * width + x);
        return !(i < seeThrough_.size() && seeThrough_[i]) && indices[i] != clearColour_;
    }
    std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
    const std::uint8_t* row(int y) const { return indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    // The runs of drawn pixels of row y, left to right.
    const Run* runsBegin(int y) const { return runs().runs.data() + runs().rowRuns[static_cast<std::size_t>(y)]; }
    const Run* runsEnd(int y) const { return runs().runs.data() + runs().rowRuns[static_cast<std::size_t>(y) + 1]; }

private:
    struct RunSet {
        int clearColour = -1;
        std::vector<Run> runs;
        std::vector<std::size_t> rowRuns;   // row y's runs: rowRuns[y] .. rowRuns[y + 1]
    };
    const RunSet& runs() const { return runSets_[current_]; }
    RunSet findRuns() const;

    std::vector<bool> seeThrough_;
    int clearColour_ = -1;
    std::vector<RunSet> runSets_;   // one for each clear colour given, the oldest first
    std::size_t current_ = 0;
};

// The standard palettes of the two screen modes.
const Palette& vgaPalette();   // menuScreenMode: the VGA's 256 colours at power-on
const Palette& egaPalette();   // fightScreenMode: the 16 EGA colours, the rest black

class Canvas {
public:
    // Files are read at assetRoot/path; an empty root reads path as it is.
    explicit Canvas(std::string assetRoot, Warnings& warnings);

    // --- page -----------------------------------------------------------------
    void setScreenMode(int mode);
    void clearScreen();
    int screenMode() const { return mode_; }
    const PageSnapshot& page() const { return page_; }

    // --- palette and images -------------------------------------------------
    void copyPalette(ImageHandle image);
    void setPaletteEntry(int index, int r, int g, int b);
    int nearestColourIndex(int r, int g, int b) const;
    void setClearColour(ImageHandle image, int index);
    ImageHandle loadImage(std::string_view path);
    ImageHandle loadImageWithPalette(std::string_view path);
    // The image behind a handle, or nullptr for 0, a stale or unknown handle.
    const Image* image(ImageHandle handle) const;
    void drawImage(ImageHandle image, int x, int y);
    void drawImageStretched(ImageHandle image);
    void drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2);

    // --- text and lines -------------------------------------------------------
    void printAt(int row, int column, const std::string& text);
    void setTextColour(int index) { textColour_ = static_cast<std::uint8_t>(index & 0xff); }
    void setPrintMode(PrintMode mode) { printMode_ = mode; }
    void drawLine(int x1, int y1, int x2, int y2);

    std::string filePath(std::string_view path) const;

private:
    void plot(int x, int y, std::uint8_t index);
    std::uint8_t* pageRow(int y) { return page_.pixels.data() + static_cast<std::size_t>(y) * screenWidth; }
    void emptyImageCache();
    ImageHandle keep(Image image);
    using ImageCache = std::map<std::string, ImageHandle, std::less<>>;
    ImageHandle refuse(ImageCache& cache, std::string_view path, const std::string& why);

    std::string assetRoot_;
    Warnings& warnings_;
    PageSnapshot page_;
    int mode_ = menuScreenMode;
    std::uint8_t textColour_ = white;
    PrintMode printMode_ = PrintMode::fillBackground;

    // Handles are never reused, so a handle from before a mode change stays
    // stale (draws nothing) instead of pointing at a newer picture.
    std::unordered_map<ImageHandle, Image> images_;
    ImageHandle nextHandle_ = 1;
    // The pictures loaded since the mode or the palette last changed, by
    // path, those that could not be loaded as 0.
    ImageCache mappedByPath_;
    ImageCache ownPaletteByPath_;
    // The picture column of each box column a scaled draw shows, worked
    // out once per call.
    std::array<int, screenWidth> columnOf_{};
};

}  // namespace korvell
