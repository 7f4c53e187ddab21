#pragma once
// The typed-key buffer: the entries of the keys pressed, oldest first, as the
// game reads them one at a time. It holds a few keys, as a home computer's
// keyboard buffer did: once it is full the oldest entry gives way, so a flood
// of keys never leaves the newest ones (Escape among them) waiting behind it.

#include <array>
#include <cstddef>
#include <string>

namespace korvell {

class TypedKeys {
public:
    static constexpr std::size_t capacity = 16;

    void push(std::string entry) {
        if (count_ == capacity) {
            first_ = (first_ + 1) % capacity;   // the oldest gives way
            --count_;
        }
        entries_[(first_ + count_) % capacity] = std::move(entry);
        ++count_;
    }

    // The oldest entry, or the empty text when there is none.
    std::string take() {
        if (count_ == 0) return {};
        std::string entry = std::move(entries_[first_]);
        first_ = (first_ + 1) % capacity;
        --count_;
        return entry;
    }

    void clear() {
        first_ = 0;
        count_ = 0;
    }

private:
    std::array<std::string, capacity> entries_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace korvell
