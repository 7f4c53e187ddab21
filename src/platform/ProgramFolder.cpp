/*
 * Reads the /proc/self/exe link and returns its parent folder, or puts the system's error text in
 * why when the link cannot be read.
 */
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace korvell {

std::optional<std::string> programFolder(std::string& why) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        why = "/proc/self/exe: " + error.message();
        return std::nullopt;
    }
    return exe.parent_path().string();
}

}  // namespace korvell
