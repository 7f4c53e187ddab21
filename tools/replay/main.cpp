// Runs the real game code headless from a script and prints what happened.
// The asset tree is read from the tool's own folder, where the build writes
// KORVELL/.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Replay.h"
#include "Script.h"

namespace {

std::string ownFolder(const char* argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) exe = std::filesystem::absolute(argv0);
    return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvell::replay;
    if (argc != 2) {
        std::cerr << usage << "\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::cerr << "cannot read " << argv[1] << "\n" << usage << "\n";
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();

    auto parsed = parseScript(text.str());
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        std::cerr << argv[1] << " line " << error->line << ": " << error->what << "\n" << usage << "\n";
        return 2;
    }
    Replay replay(std::get<std::vector<Command>>(std::move(parsed)), ownFolder(argv[0]));
    return replay.run();
}
