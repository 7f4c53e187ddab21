/*
 * Writes each failing path or warning text to standard error just once, remembering what was
 * already said in sets guarded by one mutex.
 */
#include "base/Warnings.h"

#include <cstdio>

namespace korvell {

void Warnings::cannotLoad(const std::string& path, const std::string& why) {
    std::lock_guard lock(lock_);
    if (missing_.insert(path).second) std::fprintf(stderr, "korvell: cannot load %s: %s\n", path.c_str(), why.c_str());
}

void Warnings::once(const std::string& line) {
    std::lock_guard lock(lock_);
    if (said_.insert(line).second) std::fprintf(stderr, "korvell: %s\n", line.c_str());
}

}  // namespace korvell
