#pragma once
// The keyboard and gamepad state that crosses from the window's thread (which
// sees the events) to the game's thread (which asks), under one mutex. The
// waits live here too, so that a key press or the window closing wakes them.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "platform/TypedKeys.h"

namespace korvell {

// Thrown on the game thread by a wait, a sleep or a pass once the window has
// been closed, so the game unwinds at once.
struct WindowClosed {};

class SharedInput {
public:
    // --- the window's thread ------------------------------------------------
    // A key went down: `code` is the game's key code (0 for a key the game
    // never tests), `entry` its typed-key entry ("" for none). Every key
    // ends a wait.
    void keyDown(int code, const std::string& entry);
    // A key went up; its code stays held while another key with the same
    // code is still down.
    void keyUp(int code);
    void releaseAllKeys();   // the window lost the keyboard
    // Axes 0-3 (1..254, 128 for a missing pad) and the buttons 1 and 3.
    void setPads(const std::array<int, 4>& sticks, bool button1, bool button3);
    void close();

    // --- the game's thread ----------------------------------------------------
    // Held now: from the key's press to its release. A key tapped and let go
    // between two looks is not seen (its typed entry still is).
    bool isKeyHeld(int code);
    std::string readKey();
    void emptyTypedKeys();
    int readStick(int axis);
    bool readStickButton(int button);
    // Ends at a key pressed after it began; the key stays typed.
    void waitForKey();
    // Ends after `ms` or at a key pressed after it began.
    void waitMs(std::uint32_t ms);
    // Sleeps `ms` whatever the keys do.
    void sleepMs(std::uint32_t ms);
    // Throws WindowClosed once the window has been closed.
    void throwIfClosed();
    bool closed();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    std::multiset<int> held_;   // a code once per key down (1 and keypad 1 are both '1')
    TypedKeys typed_;
    std::uint64_t presses_ = 0;
    std::array<int, 4> sticks_{128, 128, 128, 128};
    bool button1_ = false, button3_ = false;
};

}  // namespace korvell
