#pragma once
// Runs a parsed script against the real game code on the headless platform.

#include <string>
#include <vector>

#include "Script.h"
#include "game/Entry.h"
#include "game/Game.h"
#include "platform/HeadlessPlatform.h"

namespace korvell::replay {

class Replay {
public:
    Replay(std::vector<Command> script, const std::string& assetRoot);

    // Runs the whole script: 0 when every check held, 1 after a failed check,
    // 2 when the script asks for something the program cannot do where it is.
    int run();

private:
    struct Stop {};  // the script has nothing more to say

    HeadlessPlatform platform_;
    Game game_;
    Entry current_ = Entry::MainMenu;
    bool inPass_ = false;

    std::vector<Command> script_;
    std::size_t next_ = 0;
    int failures_ = 0;
    std::vector<std::string> traced_;

    void execute(const Command& command);
    void answerWait(HeadlessPlatform::WaitKind kind);

    // The program outside the frame loop runs until a round's first pass.
    void driveToFrameLoop();
    // One pass; false when it left the frame loop (for a menu).
    bool runPass();

    void fail(int line, const std::string& name, const std::string& is, const std::string& expected,
              const std::string& after = "");
    std::string fieldLine(const std::vector<std::string>& names) const;
    std::string value(const std::string& name) const;
};

}  // namespace korvell::replay
