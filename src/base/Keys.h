#pragma once
// Key codes the game tests with isKeyHeld. Letters and digits are their
// lower-case ASCII codes ('a' = 97, '0' = 48).

namespace korvell::key {

constexpr int space = 32;
constexpr int escape = 27;
constexpr int enter = 13;
constexpr int up = 18432;
constexpr int down = 20480;
constexpr int left = 19200;
constexpr int right = 19712;
constexpr int rightShift = 100303;

}  // namespace korvell::key
