/*
 * Every call takes the one mutex. keyDown and close, the calls that can end a wait, notify the
 * condition variable after unlocking. The waits count presses rather than look at the buffer, so
 * only a key pressed after a wait begins ends it. A closed window ends every wait by throwing
 * WindowClosed.
 */
#include "platform/SharedInput.h"

#include <chrono>

namespace korvell {

using Lock = std::unique_lock<std::mutex>;

void SharedInput::keyDown(int code, const std::string& entry) {
    {
        Lock lock(mutex_);
        if (code != 0) held_.insert(code);
        if (!entry.empty()) typed_.push(entry);
        // Counts every key down, even one with code 0 and no entry, so any key ends a wait.
        ++presses_;
    }
    changed_.notify_all();
}

void SharedInput::keyUp(int code) {
    Lock lock(mutex_);
    // Removes only one copy, so two keys that share a code stay held until both are up.
    if (auto down = held_.find(code); down != held_.end()) held_.erase(down);
}

void SharedInput::releaseAllKeys() {
    Lock lock(mutex_);
    held_.clear();
}

void SharedInput::setPads(const std::array<int, 4>& sticks, bool button1, bool button3) {
    Lock lock(mutex_);
    sticks_ = sticks;
    button1_ = button1;
    button3_ = button3;
}

void SharedInput::close() {
    {
        Lock lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool SharedInput::isKeyHeld(int code) {
    Lock lock(mutex_);
    return held_.contains(code);
}

std::string SharedInput::readKey() {
    Lock lock(mutex_);
    return typed_.take();
}

void SharedInput::emptyTypedKeys() {
    Lock lock(mutex_);
    typed_.clear();
}

int SharedInput::readStick(int axis) {
    Lock lock(mutex_);
    return axis >= 0 && axis < 4 ? sticks_[static_cast<std::size_t>(axis)] : 128;
}

bool SharedInput::readStickButton(int button) {
    Lock lock(mutex_);
    return button == 1 ? button1_ : button == 3 ? button3_ : false;
}

void SharedInput::waitForKey() {
    Lock lock(mutex_);
    const std::uint64_t start = presses_;
    changed_.wait(lock, [&] { return closed_ || presses_ != start; });
    if (closed_) throw WindowClosed{};
}

void SharedInput::waitMs(std::uint32_t ms) {
    Lock lock(mutex_);
    const std::uint64_t start = presses_;
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return closed_ || presses_ != start; });
    if (closed_) throw WindowClosed{};
}

void SharedInput::sleepMs(std::uint32_t ms) {
    Lock lock(mutex_);
    // Key presses do not end this sleep; the predicate stays false until close.
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return closed_; });
    if (closed_) throw WindowClosed{};
}

void SharedInput::throwIfClosed() {
    if (closed()) throw WindowClosed{};
}

bool SharedInput::closed() {
    Lock lock(mutex_);
    return closed_;
}

}  // namespace korvell
