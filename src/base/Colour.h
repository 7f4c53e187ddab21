#pragma once
// A colour and a 256-entry palette: what the page, the picture readers and
// both platforms all speak in.

#include <array>
#include <cstdint>

namespace korvell {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// The palette entry that is white: in both screen modes' standard palettes,
// and in every stage's, where the round set-up makes it so.
constexpr int white = 15;

}  // namespace korvell
