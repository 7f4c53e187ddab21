#pragma once
// Where the 320x200 page goes in a window's drawing area: at the largest whole
// scale that fits (each page pixel a square of screen pixels), centred, with
// black bars only around it. A 320x200 window shows the page at 1:1; a
// 1920x1080 screen at 5:1.

#include <algorithm>

#include "base/Screen.h"

namespace korvell {

struct PageFit {
    int scale = 1;
    int x = 0, y = 0;            // top-left corner of the page on the output
    int width = screenWidth, height = screenHeight;
    friend bool operator==(const PageFit&, const PageFit&) = default;
};

constexpr PageFit fitPage(int outputWidth, int outputHeight) {
    const int scale = std::max(1, std::min(outputWidth / screenWidth, outputHeight / screenHeight));
    const int width = screenWidth * scale;
    const int height = screenHeight * scale;
    return {scale, (outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace korvell
