/*
 * Maps a key, by scancode, to the code isKeyHeld tests and the entry it types. Letters, digits,
 * Space, Escape, Enter, the arrows and Right Shift have fixed meanings; any other key falls back
 * to the printable character SDL_GetKeyFromScancode reports for it.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/Platform.h"

namespace korvell {
namespace {

// The arrows type two characters, a zero and the key's scan code.
std::string extended(char scan) { return std::string{'\0', scan}; }

// The code is the character's own byte value, so 'a' is tested as 97.
KeyMeaning typed(char c) { return {static_cast<unsigned char>(c), std::string(1, c)}; }

}  // namespace

KeyMeaning keyMeaning(SDL_Scancode scancode) {
    // Always lowercase, from the scancode's offset: SDL_SCANCODE_C gives 'a' + 2 = 'c'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return typed(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return typed(static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return typed(static_cast<char>('1' + (scancode - SDL_SCANCODE_KP_1)));
    switch (scancode) {
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0: return typed('0');
    case SDL_SCANCODE_SPACE: return typed(' ');
    case SDL_SCANCODE_ESCAPE: return {key::escape, "\x1b"};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return {key::enter, "\r"};
    case SDL_SCANCODE_UP: return {key::up, extended('H')};
    case SDL_SCANCODE_DOWN: return {key::down, extended('P')};
    case SDL_SCANCODE_LEFT: return {key::left, extended('K')};
    case SDL_SCANCODE_RIGHT: return {key::right, extended('M')};
    case SDL_SCANCODE_RSHIFT: return {key::rightShift, ""};
    default: break;
    }
    // Any other key that types a plain character types that character.
    const SDL_Keycode keycode = SDL_GetKeyFromScancode(scancode);
    // Code 0, so the character is typed but never tested as held.
    if (keycode >= 32 && keycode < 127) return {0, std::string(1, static_cast<char>(keycode))};
    return {};
}

}  // namespace korvell
