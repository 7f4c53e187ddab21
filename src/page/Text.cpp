/*
 * Builds strings to print: numbers with a leading space unless negative, a repeated character
 * (none below one), a code's character.
 */
#include "page/Text.h"

namespace korvell {

std::string formatNumber(int n) {
    std::string digits = std::to_string(n);
    return n >= 0 ? " " + digits : digits;
}

std::string repeatChar(int count, char c) { return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, c); }

std::string charFromCode(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace korvell
