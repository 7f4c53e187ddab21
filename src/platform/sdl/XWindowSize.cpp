/*
 * Asks the X server directly for a window's size through SDL's X handles; nothing when SDL is not
 * on X11 or either call fails.
 */
#include "platform/sdl/XWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace korvell {

std::optional<WindowSize> xWindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
    return WindowSize{attributes.width, attributes.height};
}

}  // namespace korvell
