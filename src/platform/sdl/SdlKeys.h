#pragma once
// What a physical key means to the game: the code isKeyHeld tests and the
// entry it puts in the typed-key buffer. Read by scancode, so Shift, Caps
// Lock and the keyboard layout change nothing.

#include <SDL.h>

#include <string>

namespace korvell {

struct KeyMeaning {
    int code = 0;        // 0: a key the game never tests
    std::string entry;   // "": a key that types nothing
};

KeyMeaning keyMeaning(SDL_Scancode scancode);

}  // namespace korvell
