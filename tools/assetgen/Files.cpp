// Where the generator meets the file system: its folders and files made,
// and its end, in one line, when it cannot make them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "assetgen/Assets.h"

namespace assetgen {

void fail(const std::string& what, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "korvell_assetgen: %s: %s%s%s\n", what.c_str(), path.c_str(), why.empty() ? "" : ": ", why.c_str());
    std::exit(1);
}

void makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) fail("cannot make the folder", folder.string(), error.message());
}

void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    makeFolder(file.parent_path());
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
    }
    if (!out) fail("cannot write", file.string(), errno != 0 ? std::strerror(errno) : "the write did not complete");
}

}  // namespace assetgen
