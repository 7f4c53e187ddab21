/*
 * Opens an asset by descriptor without blocking, checks with fstat that the opened file is a
 * regular one, and only then wraps the descriptor in a FILE closed by fclose; every refusal leaves
 * its reason in `why` and returns an empty handle.
 */
#include "media/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvell {

AssetFile openAssetFile(const std::string& file, std::uintmax_t& size, std::string& why) {
    AssetFile none(nullptr, std::fclose);
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return none;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode)    ? "a folder, not a file"
              : S_ISFIFO(status.st_mode) ? "a pipe, not a regular file"
                                         : "not a regular file";
    } else if (AssetFile opened(::fdopen(fd, "rb"), std::fclose); opened) {
        // The size comes from the fstat of the opened descriptor, so it belongs to the file
        // actually read.
        size = static_cast<std::uintmax_t>(status.st_size);
        return opened;
    } else {
        // When fdopen fails, no FILE owns the descriptor, so it is closed below like the other
        // refusals.
        why = std::strerror(errno);
    }
    ::close(fd);
    return none;
}

}  // namespace korvell
