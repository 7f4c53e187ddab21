/*
 * Swaps Xlib's error and lost-connection handlers for two that print one line to stderr and end
 * with status 1, only under SDL's X11 driver.
 */
#include "platform/sdl/XErrors.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace korvell {
namespace {

int onXError(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "korvell: the window is gone: %s (X request %d)\n", text, error->request_code);
    // _Exit ends at once, running no atexit handlers or static destructors.
    std::_Exit(1);
}

int onXConnectionLost(Display*) {
    std::fprintf(stderr, "korvell: the window is gone: the connection to the display was lost\n");
    std::_Exit(1);
}

}  // namespace

void endCleanlyOnXErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcasecmp(driver, "x11") != 0) return;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

}  // namespace korvell
