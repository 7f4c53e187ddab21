#pragma once
// The keyboard and the gamepads as the window's thread sees them: SDL's key
// and game-controller events passed on to SharedInput, where the game's
// thread reads them.

#include <SDL.h>

#include <array>

#include "platform/SharedInput.h"

namespace korvell {

// Two places for pads, filled in the order the pads are plugged in: the first
// is player one's, the second player two's.
class Pads {
public:
    Pads() = default;
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;
    ~Pads();

    void added(int deviceIndex);
    // An unplugged pad reads as missing; a third pad waiting in the wings
    // takes the freed place.
    void removed(SDL_JoystickID id);
    // Both places' sticks (1..254, 127 at rest, 128 for an empty place; the
    // d-pad pushes an axis all the way) and first buttons.
    void report(SharedInput& input) const;

private:
    struct Slot {
        SDL_GameController* pad = nullptr;
        SDL_JoystickID id = -1;
    };
    std::array<Slot, 2> slots_{};
};

// Passes a key or pad event on; false for any other event. A key is held from
// its press to its release, nothing longer.
bool handleInputEvent(const SDL_Event& event, SharedInput& input, Pads& pads);

}  // namespace korvell
