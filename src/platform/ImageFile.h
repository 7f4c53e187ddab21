#pragma once
// Reading GIF and PNG pictures into plain pixels, and writing a page as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace korvell {

// A picture as its file holds it. Every picture comes with palette indices:
// a GIF or a palette PNG keeps its own; a true-colour PNG gets a palette of
// its distinct colours (when it has more than 256, `indexed` is false and
// only `colours` is to be trusted).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colours;            // width * height, row by row
    std::vector<bool> transparent;       // width * height
    std::vector<std::uint8_t> indices;   // width * height, when indexed
    Palette palette{};
    int transparentIndex = -1;
    bool indexed = false;
};

// The largest width and height a picture may declare: far above the game's
// 320x200 pictures, far below what would strain memory. The declared size is
// checked before a single pixel is allocated.
constexpr int maxPictureSide = 4096;

// Reads a GIF (first frame) or a PNG, by its contents. On failure returns
// nothing and puts the reason in `why`: a file cut short, damaged, too large,
// or not a regular file (a FIFO or a device would make the read wait for ever).
std::optional<DecodedImage> decodeImageFile(const std::string& file, std::string& why);

// Writes the page, through its palette, as an RGB PNG.
bool writePagePng(const std::string& file, const PageSnapshot& page);

}  // namespace korvell
