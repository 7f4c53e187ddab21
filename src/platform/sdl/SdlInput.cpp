/*
 * Turns SDL key and game-controller events into calls on SharedInput, and keeps up to two opened
 * controllers in fixed places. handleInputEvent forwards key presses and releases through
 * keyMeaning and sends plug and unplug events to Pads, which opens and closes controllers; report
 * then reads both places into one setPads call.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>

#include "platform/sdl/SdlKeys.h"

namespace korvell {

namespace {

// 1..254 with 127 at rest; the d-pad pushes the axis all the way.
int axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis, SDL_GameControllerButton low,
              SDL_GameControllerButton high) {
    if (SDL_GameControllerGetButton(pad, low)) return 1;
    if (SDL_GameControllerGetButton(pad, high)) return 254;
    const int raw = SDL_GameControllerGetAxis(pad, axis);
    // SDL's axis runs -32768..32767: 32767 gives 254, 0 gives 127, and -32768 gives 127 + (-127) =
    // 0 through truncating division, which the clamp lifts to 1.
    return std::clamp(127 + raw * 127 / 32767, 1, 254);
}

}  // namespace

Pads::~Pads() {
    for (Slot& slot : slots_) {
        if (slot.pad) SDL_GameControllerClose(slot.pad);
    }
}

void Pads::added(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // An open pad is never opened twice; removed relies on this when it offers every device again.
    for (Slot& slot : slots_) {
        if (slot.pad && slot.id == id) return;
    }
    // With both places full the pad stays unopened until removed frees one.
    for (Slot& slot : slots_) {
        if (!slot.pad) {
            slot.pad = SDL_GameControllerOpen(deviceIndex);
            slot.id = id;
            return;
        }
    }
}

void Pads::removed(SDL_JoystickID id) {
    for (Slot& slot : slots_) {
        if (slot.pad && slot.id == id) {
            SDL_GameControllerClose(slot.pad);
            slot.pad = nullptr;
        }
    }
    // Offers every other device to added, which skips open ones, so a waiting controller takes the
    // freed place in device-index order.
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) != id) added(device);
    }
}

void Pads::report(SharedInput& input) const {
    // Index 2*i is place i's x axis, 2*i+1 its y; 128 stays for an empty place.
    std::array<int, 4> sticks{128, 128, 128, 128};
    std::array<bool, 2> buttons{};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        SDL_GameController* pad = slots_[i].pad;
        if (!pad) continue;
        sticks[2 * i] = axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        sticks[2 * i + 1] = axisValue(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        buttons[i] = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;
    }
    input.setPads(sticks, buttons[0], buttons[1]);
}

bool handleInputEvent(const SDL_Event& event, SharedInput& input, Pads& pads) {
    switch (event.type) {
    case SDL_KEYDOWN:
        // Auto-repeats are dropped yet still count as handled, so a held key gives one entry.
        if (!event.key.repeat) {
            const KeyMeaning meaning = keyMeaning(event.key.keysym.scancode);
            input.keyDown(meaning.code, meaning.entry);
        }
        return true;
    case SDL_KEYUP: input.keyUp(keyMeaning(event.key.keysym.scancode).code); return true;
    case SDL_CONTROLLERDEVICEADDED: pads.added(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: pads.removed(event.cdevice.which); return true;
    default: return false;
    }
}

}  // namespace korvell
