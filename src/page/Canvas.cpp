#include "page/Canvas.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "media/ImageFile.h"
#include "page/Font.h"

namespace korvell {
namespace {

constexpr int cellSize = 8;
// Text printed filling the background fills the rest of each cell with this.
constexpr std::uint8_t textBackground = 0;

// A colour level as the palette holds it: 0 to 255.
std::uint8_t level(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The palette entry nearest a colour, by squared distance, over the entries
// the mode uses (the fight mode the first 16); the lowest index wins a tie. Set up
// once for a run of colours: the distances to the entries are worked out
// side by side, each packed above its index, so that the smallest packed
// value names the entry.
class NearestColour {
public:
    NearestColour(const Palette& palette, int mode) : used_(mode == fightScreenMode ? 16 : 256) {
        for (std::size_t i = 0; i < used_; ++i) {
            red_[i] = palette[i].r;
            green_[i] = palette[i].g;
            blue_[i] = palette[i].b;
        }
    }

    std::uint8_t operator()(const Rgb& c) const {
        std::int32_t best = std::numeric_limits<std::int32_t>::max();
        for (std::size_t i = 0; i < used_; ++i) {
            const std::int32_t dr = static_cast<std::int16_t>(red_[i] - c.r), dg = static_cast<std::int16_t>(green_[i] - c.g),
                               db = static_cast<std::int16_t>(blue_[i] - c.b);
            best = std::min(best, ((dr * dr + dg * dg + db * db) << 8) + static_cast<std::int32_t>(i));
        }
        return static_cast<std::uint8_t>(best & 0xff);
    }

private:
    std::size_t used_;
    std::array<std::int16_t, 256> red_, green_, blue_;
};

// The smallest whole number at or above a / b, for a >= 0 and b > 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// Copies the drawn pixels of picture row `in` that a scaled draw shows in box
// columns from..to-1. Box column i shows picture column columnOf[i - from]
// (i * width / boxWidth) and lands at page column origin + i, or origin - i
// when mirrored.
// A run of picture columns covers the box columns i with run.from <=
// i * width / boxWidth < run.to: those from ceil(run.from * boxWidth / width)
// to before ceil(run.to * boxWidth / width).
void copyScaledRow(const Image& img, int iy, std::uint8_t* out, std::int64_t origin, bool mirrored, std::int64_t from,
                   std::int64_t to, std::int64_t boxWidth, const int* columnOf) {
    const std::uint8_t* in = img.row(iy);
    for (const Image::Run* run = img.runsBegin(iy); run != img.runsEnd(iy); ++run) {
        const std::int64_t first = std::max(from, ceilDiv(run->from * boxWidth, img.width));
        const std::int64_t last = std::min(to, ceilDiv(run->to * boxWidth, img.width));
        if (mirrored) {
            for (std::int64_t i = first; i < last; ++i) out[origin - i] = in[columnOf[i - from]];
        } else {
            for (std::int64_t i = first; i < last; ++i) out[origin + i] = in[columnOf[i - from]];
        }
    }
}

}  // namespace

// --- pictures ------------------------------------------------------------------------

Image::Image(int width_, int height_, std::vector<std::uint8_t> indices_, std::vector<bool> seeThrough,
             const Palette& palette_, int clearColour)
    : width(width_),
      height(height_),
      indices(std::move(indices_)),
      palette(palette_),
      seeThrough_(std::move(seeThrough)),
      clearColour_(clearColour) {
    runSets_.push_back(findRuns());
}

// A picture keeps the runs of the last few clear colours it was given.
void Image::setClearColour(int index) {
    constexpr std::size_t kept = 4;
    if (index == clearColour_) return;
    clearColour_ = index;
    const auto known = std::ranges::find(runSets_, index, &RunSet::clearColour);
    if (known != runSets_.end()) {
        current_ = static_cast<std::size_t>(known - runSets_.begin());
        return;
    }
    if (runSets_.size() == kept) runSets_.erase(runSets_.begin());
    runSets_.push_back(findRuns());
    current_ = runSets_.size() - 1;
}

Image::RunSet Image::findRuns() const {
    RunSet set;
    set.clearColour = clearColour_;
    set.rowRuns.assign(static_cast<std::size_t>(std::max(height, 0)) + 1, 0);
    for (int y = 0; y < height; ++y) {
        set.rowRuns[static_cast<std::size_t>(y)] = set.runs.size();
        for (int x = 0; x < width;) {
            while (x < width && !drawsAt(x, y)) ++x;
            const int from = x;
            while (x < width && drawsAt(x, y)) ++x;
            if (from < x) set.runs.push_back({from, x});
        }
    }
    set.rowRuns.back() = set.runs.size();
    return set;
}

Canvas::Canvas(std::string assetRoot, Warnings& warnings) : assetRoot_(std::move(assetRoot)), warnings_(warnings) {
    setScreenMode(menuScreenMode);
}

std::string Canvas::filePath(std::string_view path) const {
    if (assetRoot_.empty() || (!path.empty() && path.front() == '/')) return std::string(path);
    std::string file = assetRoot_;
    file += '/';
    file += path;
    return file;
}

// --- page ----------------------------------------------------------------------

void Canvas::setScreenMode(int mode) {
    mode_ = mode == fightScreenMode ? fightScreenMode : menuScreenMode;
    page_.pixels.fill(0);
    page_.palette = mode_ == fightScreenMode ? egaPalette() : vgaPalette();
    textColour_ = white;
    printMode_ = PrintMode::fillBackground;
    images_.clear();
    emptyImageCache();
}

void Canvas::clearScreen() { page_.pixels.fill(0); }

void Canvas::plot(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
    page_.pixels[static_cast<std::size_t>(y * screenWidth + x)] = index;
}

// --- palette ---------------------------------------------------------------------

void Canvas::emptyImageCache() {
    mappedByPath_.clear();
    ownPaletteByPath_.clear();
}

void Canvas::copyPalette(ImageHandle handle) {
    const Image* img = image(handle);
    if (!img) return;
    page_.palette = img->palette;
    emptyImageCache();
}

void Canvas::setPaletteEntry(int index, int r, int g, int b) {
    if (index < 0 || index > 255) return;
    page_.palette[static_cast<std::size_t>(index)] = {level(r), level(g), level(b)};
    emptyImageCache();
}

int Canvas::nearestColourIndex(int r, int g, int b) const {
    return NearestColour(page_.palette, mode_)({level(r), level(g), level(b)});
}

// --- images ------------------------------------------------------------------------

const Image* Canvas::image(ImageHandle handle) const {
    auto found = images_.find(handle);
    return found == images_.end() ? nullptr : &found->second;
}

void Canvas::setClearColour(ImageHandle handle, int index) {
    auto found = images_.find(handle);
    if (found != images_.end()) found->second.setClearColour(index);
}

ImageHandle Canvas::keep(Image img) {
    ImageHandle handle = nextHandle_++;
    images_.emplace(handle, std::move(img));
    return handle;
}

// A picture that cannot be loaded is kept as one that can: as no picture,
// until the mode or the palette changes, so that one asked for every pass is
// read once, not again every pass. (That it is said once is the warnings'
// doing: they say each path once, however often it is refused.)
ImageHandle Canvas::refuse(ImageCache& cache, std::string_view path, const std::string& why) {
    warnings_.cannotLoad(std::string(path), why);
    cache.emplace(path, 0);
    return 0;
}

ImageHandle Canvas::loadImage(std::string_view path) {
    if (auto cached = mappedByPath_.find(path); cached != mappedByPath_.end()) return cached->second;
    std::string why;
    auto decoded = decodeImageFile(filePath(path), why);
    if (!decoded) return refuse(mappedByPath_, path, why);
    // Most pictures use few colours: each is searched for once and kept in a
    // table by its value (one that shares its slot with another may be
    // searched for again), of about a slot a pixel up to 65536. A picture of
    // a million colours costs a million searches, the table no more.
    const NearestColour nearest(page_.palette, mode_);
    const int slotBits = std::clamp(static_cast<int>(std::bit_width(decoded->colours.size())), 8, 16);
    constexpr std::uint32_t noColour = 0xffffffff;
    std::vector<std::uint32_t> colourIn(std::size_t{1} << slotBits, noColour);
    std::vector<std::uint8_t> indexIn(colourIn.size());
    std::vector<std::uint8_t> indices(decoded->colours.size());
    for (std::size_t i = 0; i < decoded->colours.size(); ++i) {
        const Rgb& c = decoded->colours[i];
        const std::uint32_t colour = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        const std::size_t slot = (colour * 2654435761u) >> (32 - slotBits);
        if (colourIn[slot] != colour) {
            colourIn[slot] = colour;
            indexIn[slot] = nearest(c);
        }
        indices[i] = indexIn[slot];
    }
    Image img(decoded->width, decoded->height, std::move(indices), std::move(decoded->transparent), page_.palette, -1);
    return mappedByPath_.emplace(path, keep(std::move(img))).first->second;
}

ImageHandle Canvas::loadImageWithPalette(std::string_view path) {
    if (auto cached = ownPaletteByPath_.find(path); cached != ownPaletteByPath_.end()) return cached->second;
    std::string why;
    auto decoded = decodeImageFile(filePath(path), why);
    if (decoded && !decoded->indexed) why = "more than 256 colours";
    if (!decoded || !decoded->indexed) return refuse(ownPaletteByPath_, path, why);
    Image img(decoded->width, decoded->height, std::move(decoded->indices), {}, decoded->palette,
              decoded->transparentIndex);
    return ownPaletteByPath_.emplace(path, keep(std::move(img))).first->second;
}

void Canvas::drawImage(ImageHandle handle, int x, int y) {
    const Image* img = image(handle);
    if (!img) return;
    const int fromX = std::max(0, -x), toX = std::min(img->width, screenWidth - x);
    const int fromY = std::max(0, -y), toY = std::min(img->height, screenHeight - y);
    if (fromX >= toX) return;
    for (int iy = fromY; iy < toY; ++iy) {
        const std::uint8_t* in = img->row(iy);
        std::uint8_t* out = pageRow(y + iy);
        for (const Image::Run* run = img->runsBegin(iy); run != img->runsEnd(iy); ++run) {
            const int from = std::max(run->from, fromX), to = std::min(run->to, toX);
            if (from < to) std::memcpy(out + (x + from), in + from, static_cast<std::size_t>(to - from));
        }
    }
}

void Canvas::drawImageStretched(ImageHandle handle) {
    const Image* img = image(handle);
    if (!img || img->width == 0 || img->height == 0) return;
    for (int x = 0; x < screenWidth; ++x) columnOf_[static_cast<std::size_t>(x)] = x * img->width / screenWidth;
    for (int y = 0; y < screenHeight; ++y) {
        copyScaledRow(*img, y * img->height / screenHeight, pageRow(y), 0, false, 0, screenWidth, screenWidth,
                      columnOf_.data());
    }
}

// The box runs from x1 (right) down to x2 (left) and from y1 (top) to y2
// (bottom). Box column i, counted leftward from x1, shows picture column
// i * width / boxWidth: the identity when the sizes agree, nearest-neighbour
// scaling otherwise. Only the box columns on the page are worked out.
void Canvas::drawImageMirrored(ImageHandle handle, int x1, int y1, int x2, int y2) {
    const Image* img = image(handle);
    if (!img || img->width == 0 || img->height == 0) return;
    const std::int64_t boxWidth = std::int64_t{x1} - x2 + 1, boxHeight = std::int64_t{y2} - y1 + 1;
    if (boxWidth <= 0 || boxHeight <= 0) return;
    const std::int64_t from = std::max(0, x1 - (screenWidth - 1));
    const std::int64_t to = std::min(boxWidth, std::int64_t{x1} + 1);
    if (from >= to) return;
    for (std::int64_t i = from; i < to; ++i) columnOf_[static_cast<std::size_t>(i - from)] = static_cast<int>(i * img->width / boxWidth);
    const std::int64_t lastRow = std::min(boxHeight, std::int64_t{screenHeight} - y1);
    for (std::int64_t j = std::max(0, -y1); j < lastRow; ++j) {
        const int iy = static_cast<int>(j * img->height / boxHeight);
        copyScaledRow(*img, iy, pageRow(static_cast<int>(y1 + j)), x1, true, from, to, boxWidth, columnOf_.data());
    }
}

// --- text and lines ------------------------------------------------------------------

// Each cell is clipped to the page once; its rows are then written straight.
void Canvas::printAt(int row, int column, const std::string& text) {
    const int top = (row - 1) * cellSize;
    const int fromY = std::max(0, -top), toY = std::min(cellSize, screenHeight - top);
    int left = (column - 1) * cellSize;
    for (char ch : text) {
        const Glyph& g = glyph(static_cast<unsigned char>(ch));
        const int fromX = std::max(0, -left), toX = std::min(cellSize, screenWidth - left);
        for (int y = fromY; y < toY; ++y) {
            std::uint8_t* out = pageRow(top + y);
            const unsigned bits = g[static_cast<std::size_t>(y)];
            for (int x = fromX; x < toX; ++x) {
                if ((bits >> (7 - x)) & 1) {
                    out[left + x] = textColour_;
                } else if (printMode_ == PrintMode::fillBackground) {
                    out[left + x] = textBackground;
                }
            }
        }
        left += cellSize;
    }
}

void Canvas::drawLine(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(x1, y1, textColour_);
        if (x1 == x2 && y1 == y2) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

}  // namespace korvell
