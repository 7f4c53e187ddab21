#pragma once
// Under X, the size the X server gives a window. SDL takes a size it asks for
// as the window's own and corrects itself only when the window then changes;
// a window manager that keeps the window as it was (matchbox keeps every
// window as large as the screen) changes nothing, so SDL never hears of it.

#include <optional>

struct SDL_Window;

namespace korvell {

struct WindowSize {
    int width = 0, height = 0;
};

// The window's size as the X server reports it; nothing when SDL's video
// driver is not X11.
std::optional<WindowSize> xWindowSize(SDL_Window* window);

}  // namespace korvell
