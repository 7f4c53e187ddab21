#pragma once
// The screen every part of the game draws for: its size, the handles the game
// keeps for pictures and sounds, how text is printed, and a whole page as
// palette indices with the palette that turns them into colours.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/Colour.h"

namespace korvell {

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;

// The two screen modes: the menus and pages in 256 colours with the VGA's
// standard palette, the fights in the 16 EGA colours.
constexpr int menuScreenMode = 13;
constexpr int fightScreenMode = 7;

// Handles are plain numbers, as the game keeps them in its records.
// 0 is "no image" / "no sound": drawing or playing it does nothing.
using ImageHandle = int;
using SoundHandle = int;

enum class PrintMode { fillBackground, keepBackground };

// A whole page: palette indices and the palette that turns them into colours.
struct PageSnapshot {
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    Palette palette{};
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * screenWidth + x)]; }
    Rgb colourAt(int x, int y) const { return palette[at(x, y)]; }
};

}  // namespace korvell
