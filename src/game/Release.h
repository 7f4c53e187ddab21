#pragma once
// The year of this release, shown by the version text and on the credits page.

namespace korvell {

constexpr const char* releaseYear = "2026";

}  // namespace korvell
