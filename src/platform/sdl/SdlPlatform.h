#pragma once
// The real window, over SDL2. The main thread owns the window, the renderer
// and the event pump; the game runs on a thread of its own.

#include <functional>

#include "platform/Platform.h"

namespace korvell {

class SdlPlatform {
public:
    // Opens the window and sound, runs `game` on the game thread with the
    // platform, and returns the program's exit status once it ends (through
    // endProgram or by the window being closed).
    static int run(const std::function<void(Platform&)>& game);
};

}  // namespace korvell
