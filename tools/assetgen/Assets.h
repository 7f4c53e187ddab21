#pragma once
// The asset generator's shared pieces: a palette picture, the writer that puts
// pictures and sounds into the KORVELL tree (and remembers every picture for
// the contact sheet), and the generators of each part of the tree.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Ends the generator with one line on standard error saying what it could
// not do, to which file or folder and, when known, why; then status 1.
[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& why = "");
// Makes `folder` and every folder above it that is missing.
void makeFolder(const std::filesystem::path& folder);
// Writes `bytes` to `file`, in place of what it held, making its folder first.
void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// An indexed picture: width x height palette indices, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;     // width * height indices
    std::vector<Colour> palette;          // up to 256 entries
    int transparent = -1;                 // index written as the GIF transparent colour, or -1

    Picture() = default;
    Picture(int w, int h, std::vector<Colour> pal, std::uint8_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill), palette(std::move(pal)) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The picture flipped left to right.
inline Picture mirrored(const Picture& p) {
    Picture m = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) m.at(x, y) = p.at(p.width - 1 - x, y);
    return m;
}

constexpr int sampleRate = 44100;

class AssetWriter {
public:
    // `root` is the folder that receives KORVELL/.
    explicit AssetWriter(std::string root);

    // Writes KORVELL/<relativePath>; the format follows the extension
    // (.gif or .png). Every picture is also kept for the contact sheet.
    void picture(const std::string& relativePath, const Picture& picture);
    // Writes KORVELL/<relativePath> from mono samples in -1..1 at 44.1 kHz;
    // the format follows the extension (.ogg or .wav).
    void sound(const std::string& relativePath, const std::vector<float>& samples);

    struct Written {
        std::string path;
        Picture picture;
    };
    const std::vector<Written>& pictures() const { return pictures_; }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::vector<Written> pictures_;
};

// The parts of the tree, each written by its own generator.
void generateFighters(AssetWriter& out);   // spritesA/, spritesB/ (frames, severed head, shadow)
void generateSprites(AssetWriter& out);    // sprites/ (sorcerer, princess, blood, fireball, gnome)
void generatePortraits(AssetWriter& out);  // menu/playerA.png, playerB.png, controls1.gif, controls2.gif
void generateStages(AssetWriter& out);     // stage/ (pictures, layers, 2PLR banner)
void generateMenus(AssetWriter& out);      // menu/ (plok, titre, icone, team)
void generateSounds(AssetWriter& out);     // sound/

// Writes an RGB picture, three bytes a pixel row by row, as a true-colour PNG.
void writeRgbPng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgb);

// Writes one PNG of every picture written so far, for review.
void writeContactSheet(const AssetWriter& out, const std::string& path);
// Writes one PNG of the fighters' moves, a row each, frames in the order the
// game shows them, fighter A facing right beside fighter B facing left, over
// light bands at the head, neck, body and legs rows.
void writePoseSheet(const AssetWriter& out, const std::string& path);

}  // namespace assetgen
