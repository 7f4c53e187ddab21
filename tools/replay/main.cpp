// Runs the real game code headless from a script and prints what happened.
// The asset tree is read from the tool's own folder, where the build writes
// KORVELL/.
#include <fstream>
#include <iostream>
#include <sstream>

#include "Replay.h"
#include "Script.h"
#include "platform/ProgramFolder.h"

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
    std::string why;
    const auto folder = korvell::programFolder(why);
    if (!folder) {
        std::cerr << "korvell_replay: cannot find the program's folder: " << why << "\n";
        return 2;
    }
    Replay replay(std::get<std::vector<Command>>(std::move(parsed)), *folder);
    return replay.run();
}
