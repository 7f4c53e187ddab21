// The palettes the VGA card sets up at power-on, worked out from their rule
// rather than typed in: the 16 EGA colours, a ramp of 16 greys, then 24 hues
// at three intensities and three saturations, and black to the end.
#include "page/Canvas.h"

namespace korvell {
namespace {

// The card's DAC holds 6 bits per primary; spread them over 8.
std::uint8_t dac(int sixBits) { return static_cast<std::uint8_t>((sixBits * 255 + 31) / 63); }

Rgb dacColour(int r, int g, int b) { return {dac(r), dac(g), dac(b)}; }

constexpr int egaSixBits[16][3] = {
    {0, 0, 0},   {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},   {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr int greySixBits[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each ramp runs from its lowest to its highest level in five steps, for
// the three intensities (bright, mid, dark) and three saturations each.
constexpr int rampLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The 24 hues round the colour wheel, from blue through magenta, red,
// yellow, green and cyan back toward blue, as steps (0..4) of the ramp.
constexpr int hueSteps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

Palette makeEga() {
    Palette p{};
    for (std::size_t i = 0; i < 16; ++i) p[i] = dacColour(egaSixBits[i][0], egaSixBits[i][1], egaSixBits[i][2]);
    return p;
}

Palette makeVga() {
    Palette p = makeEga();
    std::size_t i = 16;
    for (int grey : greySixBits) p[i++] = dacColour(grey, grey, grey);
    for (const auto& levels : rampLevels) {
        for (const auto& hue : hueSteps) p[i++] = dacColour(levels[hue[0]], levels[hue[1]], levels[hue[2]]);
    }
    return p;  // 248..255 stay black
}

}  // namespace

const Palette& vgaPalette() {
    static const Palette palette = makeVga();
    return palette;
}

const Palette& egaPalette() {
    static const Palette palette = makeEga();
    return palette;
}

}  // namespace korvell
