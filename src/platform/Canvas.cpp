/*
 * Draws everything onto one page of palette indices and its palette. setScreenMode resets the
 * page, palette, text state and every loaded picture, and each drawing routine writes through
 * plot, which drops pixels that fall off the page. Pictures live in images_ under handles counted
 * up from 1. Successful loads are cached by path until the mode or palette changes, so a later
 * load of the same path is mapped against the new palette. loadImage maps each file colour to the
 * nearest page entry, while loadImageWithPalette keeps the file's own indices and palette.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Font.h"
#include "platform/ImageFile.h"

namespace korvell {
namespace {

// Side of a text cell in pixels; printAt's row and column count from 1, so row 1, column 1 starts
// at pixel (0,0).
constexpr int cellSize = 8;

// Squared distance is enough for comparing, so no square root: (255,0,0) against (250,10,0) gives
// 25 + 100 = 125.
int distance2(const Rgb& a, int r, int g, int b) {
    int dr = a.r - r, dg = a.g - g, db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

Canvas::Canvas(std::string assetRoot, Warnings& warnings) : assetRoot_(std::move(assetRoot)), warnings_(warnings) {
    // Starts in mode 13 so a new canvas already has the VGA palette, a black page and the default
    // text state.
    setScreenMode(13);
}

std::string Canvas::filePath(const std::string& path) const {
    // A leading '/' or an empty root returns the path unchanged; otherwise root "assets" and
    // "pics/a.png" give "assets/pics/a.png".
    if (assetRoot_.empty() || (!path.empty() && path.front() == '/')) return path;
    return assetRoot_ + "/" + path;
}

// --- page ----------------------------------------------------------------------

void Canvas::setScreenMode(int mode) {
    // Any mode but 7 becomes 13; in mode 7 nearestColourIndex only searches the first 16 entries.
    mode_ = mode == 7 ? 7 : 13;
    page_.pixels.fill(0);
    page_.palette = mode_ == 7 ? egaPalette() : vgaPalette();
    textColour_ = 15;
    backgroundColour_ = 0;
    printMode_ = PrintMode::fillBackground;
    // nextHandle_ is not reset, so handles from before this call find nothing and draw nothing.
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
    // The cache is emptied because pictures mapped to the old palette no longer match it; pictures
    // already loaded keep their indices.
    emptyImageCache();
}

void Canvas::setPaletteEntry(int index, int r, int g, int b) {
    if (index < 0 || index > 255) return;
    // Components are clamped, so 300 becomes 255 and -5 becomes 0.
    auto level = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    page_.palette[static_cast<std::size_t>(index)] = {level(r), level(g), level(b)};
    emptyImageCache();
}

// Over the entries the mode uses; the lowest index wins a tie.
int Canvas::nearestColourIndex(int r, int g, int b) const {
    const int used = mode_ == 7 ? 16 : 256;
    int best = 0;
    int bestDistance = distance2(page_.palette[0], r, g, b);
    // Stops early on an exact match (distance 0); the strict < below keeps the lowest index on a
    // tie.
    for (int i = 1; i < used && bestDistance > 0; ++i) {
        int d = distance2(page_.palette[static_cast<std::size_t>(i)], r, g, b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// --- images ------------------------------------------------------------------------

const Image* Canvas::image(ImageHandle handle) const {
    auto found = images_.find(handle);
    return found == images_.end() ? nullptr : &found->second;
}

void Canvas::setClearColour(ImageHandle handle, int index) {
    auto found = images_.find(handle);
    // drawsAt skips pixels holding this index; an unknown handle is ignored.
    if (found != images_.end()) found->second.clearColour = index;
}

ImageHandle Canvas::keep(Image img) {
    // Handles start at 1 and only grow, so 0 can mean a failed load.
    ImageHandle handle = nextHandle_++;
    images_.emplace(handle, std::move(img));
    return handle;
}

ImageHandle Canvas::loadImage(const std::string& path) {
    if (auto cached = mappedByPath_.find(path); cached != mappedByPath_.end()) return cached->second;
    std::string why;
    auto decoded = decodeImageFile(filePath(path), why);
    // A failure is not put in the cache, so each later call with this path decodes again and warns
    // again.
    if (!decoded) {
        warnings_.cannotLoad(path, why);
        return 0;
    }
    Image img;
    img.width = decoded->width;
    img.height = decoded->height;
    // The page palette at load time is stored, so copyPalette on this picture restores that
    // palette.
    img.palette = page_.palette;
    img.transparent = decoded->transparent;
    img.indices.resize(decoded->colours.size());
    // Most pictures use few colours: map each distinct colour once.
    std::map<std::uint32_t, std::uint8_t> mapped;
    for (std::size_t i = 0; i < decoded->colours.size(); ++i) {
        const Rgb& c = decoded->colours[i];
        // Packs the colour into 24 bits, so (1,2,3) becomes 0x010203 and equal colours share one
        // key.
        std::uint32_t key = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        auto found = mapped.find(key);
        // nearestColourIndex runs once per distinct colour rather than once per pixel.
        if (found == mapped.end()) found = mapped.emplace(key, static_cast<std::uint8_t>(nearestColourIndex(c.r, c.g, c.b))).first;
        img.indices[i] = found->second;
    }
    return mappedByPath_[path] = keep(std::move(img));
}

ImageHandle Canvas::loadImageWithPalette(const std::string& path) {
    if (auto cached = ownPaletteByPath_.find(path); cached != ownPaletteByPath_.end()) return cached->second;
    std::string why;
    auto decoded = decodeImageFile(filePath(path), why);
    // A picture that decodes but has no palette of its own is refused with this reason.
    if (decoded && !decoded->indexed) why = "more than 256 colours";
    if (!decoded || !decoded->indexed) {
        warnings_.cannotLoad(path, why);
        return 0;
    }
    Image img;
    img.width = decoded->width;
    img.height = decoded->height;
    img.indices = std::move(decoded->indices);
    // No pixel is marked transparent here; only the file's transparent index, set as clear colour
    // below, hides pixels.
    img.transparent.assign(img.indices.size(), false);
    img.palette = decoded->palette;
    img.clearColour = decoded->transparentIndex;
    return ownPaletteByPath_[path] = keep(std::move(img));
}

void Canvas::drawImage(ImageHandle handle, int x, int y) {
    const Image* img = image(handle);
    if (!img) return;
    // Clips to the page before the loop: at x = -10 with width 30, fromX is 10 and toX is 30, so
    // picture columns 10..29 land on page columns 0..19.
    const int fromX = std::max(0, -x), toX = std::min(img->width, screenWidth - x);
    const int fromY = std::max(0, -y), toY = std::min(img->height, screenHeight - y);
    for (int iy = fromY; iy < toY; ++iy) {
        for (int ix = fromX; ix < toX; ++ix) {
            if (img->drawsAt(ix, iy)) plot(x + ix, y + iy, img->at(ix, iy));
        }
    }
}

void Canvas::drawImageStretched(ImageHandle handle) {
    const Image* img = image(handle);
    if (!img || img->width == 0 || img->height == 0) return;
    for (int y = 0; y < screenHeight; ++y) {
        // Nearest-neighbour scaling: a 160x100 picture maps page row 199 to 199 * 100 / 200 = 99,
        // so each picture pixel fills a 2x2 block.
        const int iy = y * img->height / screenHeight;
        for (int x = 0; x < screenWidth; ++x) {
            const int ix = x * img->width / screenWidth;
            if (img->drawsAt(ix, iy)) plot(x, y, img->at(ix, iy));
        }
    }
}

// The box runs from x1 (right) down to x2 (left) and from y1 (top) to y2
// (bottom). Box column i, counted leftward from x1, shows picture column
// i * width / boxWidth: the identity when the sizes agree, nearest-neighbour
// scaling otherwise.
void Canvas::drawImageMirrored(ImageHandle handle, int x1, int y1, int x2, int y2) {
    const Image* img = image(handle);
    if (!img || img->width == 0 || img->height == 0) return;
    // x1 = 100 and x2 = 51 give a box 50 columns wide; a box given the other way round draws
    // nothing.
    const int boxWidth = x1 - x2 + 1, boxHeight = y2 - y1 + 1;
    if (boxWidth <= 0 || boxHeight <= 0) return;
    for (int j = std::max(0, -y1); j < boxHeight && y1 + j < screenHeight; ++j) {
        const int iy = j * img->height / boxHeight;
        // i starts where x1 - i first reaches the page's last column: x1 = 330 starts at i = 11,
        // page column 319.
        for (int i = std::max(0, x1 - (screenWidth - 1)); i < boxWidth && x1 - i >= 0; ++i) {
            // With width 25 and boxWidth 50, i = 49 (the box's left edge) shows picture column 24,
            // so the picture comes out flipped left to right.
            const int ix = i * img->width / boxWidth;
            if (img->drawsAt(ix, iy)) plot(x1 - i, y1 + j, img->at(ix, iy));
        }
    }
}

// --- text and lines ------------------------------------------------------------------

void Canvas::printAt(int row, int column, const std::string& text) {
    const int top = (row - 1) * cellSize;
    int left = (column - 1) * cellSize;
    for (char ch : text) {
        const Glyph& g = glyph(static_cast<unsigned char>(ch));
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                // Column x reads bit 7 - x, so bit 7 is the cell's leftmost pixel.
                const bool ink = (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                if (ink) {
                    plot(left + x, top + y, textColour_);
                } else if (printMode_ == PrintMode::fillBackground) {
                    // Unlit glyph pixels get the background index only in fillBackground mode;
                    // otherwise the page shows through.
                    plot(left + x, top + y, backgroundColour_);
                }
            }
        }
        // Text never wraps; cells past the right edge are dropped by plot.
        left += cellSize;
    }
}

// Error-term line stepping for any direction, plotting both ends in the text colour: (0,0) to
// (3,1) plots (0,0), (1,0), (2,1), (3,1).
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
