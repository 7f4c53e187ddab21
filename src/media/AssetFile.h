#pragma once
// Every picture and sound is opened here, and only once: the file is opened
// without waiting on anybody, the opened descriptor is checked, and from then
// on everything reads through it, never by the name again. A check by name
// followed by an open by name would let a file swapped in between (a pipe,
// say, whose open waits for a writer for ever) through unchecked.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace korvell {

using AssetFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens `file` for reading, at its start, with its size in `size`. Nothing,
// with the reason in `why`, when it is missing or not a regular file (a pipe,
// a folder, a device).
AssetFile openAssetFile(const std::string& file, std::uintmax_t& size, std::string& why);

}  // namespace korvell
