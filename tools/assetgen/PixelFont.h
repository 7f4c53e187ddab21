#pragma once
// Two bitmap fonts of our own: a 3x5 one for labels and small plates, and a
// 5x7 one that the title and logo letters are built from. Lower-case letters
// are drawn with the capitals.

#include <string>

namespace assetgen {

struct PixelFont {
    int glyphWidth;
    int glyphHeight;
    int advance;   // glyph width plus the gap after it
    // Whether the glyph of `c` has a pixel at (x, y) of its cell.
    bool pixel(char c, int x, int y) const;
    int textWidth(const std::string& text, int scale = 1) const {
        return text.empty() ? 0 : (static_cast<int>(text.size()) * advance - (advance - glyphWidth)) * scale;
    }
    // Calls plot(x, y) for every pixel of the text, each glyph pixel a
    // scale x scale block, with the top-left corner of the text at (x0, y0).
    template <class Plot>
    void forEachPixel(const std::string& text, int x0, int y0, int scale, Plot plot) const {
        for (std::size_t i = 0; i < text.size(); ++i)
            for (int gy = 0; gy < glyphHeight; ++gy)
                for (int gx = 0; gx < glyphWidth; ++gx)
                    if (pixel(text[i], gx, gy))
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                plot(x0 + (static_cast<int>(i) * advance + gx) * scale + sx, y0 + gy * scale + sy);
    }
};

const PixelFont& smallFont();   // 3x5
const PixelFont& bigFont();     // 5x7

}  // namespace assetgen
