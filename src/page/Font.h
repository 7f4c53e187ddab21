#pragma once
// The game's own 8x8 font: code page 437's printable ASCII (32-126), the
// four arrows (24-27) and the full block (219). Other codes are blank.

#include <array>
#include <cstdint>

namespace korvell {

// Eight rows, top first; bit 7 of a row is the cell's leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph(unsigned char code);

}  // namespace korvell
