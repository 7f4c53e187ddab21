#pragma once
// Text helpers for what the game prints on the page, the same on every
// platform.

#include <string>

namespace korvell {

// A number as text with a leading space for zero and positive numbers.
std::string formatNumber(int n);
std::string repeatChar(int count, char c);
std::string charFromCode(int code);

}  // namespace korvell
