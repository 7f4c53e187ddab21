#pragma once
// A game on the headless platform, started as the program starts it, with a
// player who answers each page's wait by pressing the keys a test gives.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/Program.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {

// The headless platform, also noting the calls that it does not record itself.
class RecordingPlatform : public HeadlessPlatform {
public:
    RecordingPlatform() : HeadlessPlatform(KORVELL_ASSET_ROOT) {}

    std::vector<std::string> calls;  // "enterFullScreen", "setScreenMode 13", "open PATH"

    void enterFullScreen() override {
        calls.push_back("enterFullScreen");
        HeadlessPlatform::enterFullScreen();
    }
    void leaveFullScreen() override {
        calls.push_back("leaveFullScreen");
        HeadlessPlatform::leaveFullScreen();
    }
    void setScreenMode(int mode) override {
        calls.push_back("setScreenMode " + std::to_string(mode));
        HeadlessPlatform::setScreenMode(mode);
    }
    SoundHandle openSound(const std::string& path) override {
        calls.push_back("open " + path);
        return HeadlessPlatform::openSound(path);
    }
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

// One key press as a player makes it: the code that isKeyHeld tests and the
// entry that it leaves in the typed-key buffer.
struct Press {
    int code;
    std::string typed;
};

inline Press digit(char d) { return {d, std::string(1, d)}; }
inline const Press escapeKey{key::escape, "\x1b"};
inline const Press enterKey{key::enter, "\r"};
inline const Press spaceKey{key::space, " "};
inline Press letter(char c) { return {c, std::string(1, c)}; }

inline const std::string theme = "KORVELL/sound/theme.ogg";

class PageTest : public ::testing::Test {
protected:
    RecordingPlatform platform;
    Game game{platform};

    // Each wait is answered by the next group of keys, pressed together.
    std::deque<std::vector<Press>> answers;

    PageTest() {
        // What start-up leaves: every option off, both scores 0.
        game.options.fullScreenOn = Flag::non;
        game.options.musicOn = Flag::non;
        game.options.creditsThemeOn = Flag::non;
        platform.onWait = [this](HeadlessPlatform::WaitKind) {
            if (answers.empty()) return;
            for (const Press& p : answers.front()) platform.pressKey(p.code, p.typed);
            answers.pop_front();
        };
    }

    // Runs one page with the keys pressed together at its wait.
    Entry runPage(Entry page, std::vector<Press> keys) {
        answers.push_back(std::move(keys));
        return runEntry(game, page);
    }

    // Runs the program from `from`, one key group per wait, until it reaches
    // one of the given entries (a game start, the title, the program end).
    Entry runUntil(Entry from, std::vector<std::vector<Press>> keys, std::vector<Entry> stops) {
        answers.insert(answers.end(), keys.begin(), keys.end());
        Entry at = from;
        for (int steps = 0; steps < 100; ++steps) {
            at = runEntry(game, at);
            if (std::find(stops.begin(), stops.end(), at) != stops.end()) return at;
        }
        ADD_FAILURE() << "the pages never reached a stop";
        return at;
    }

    std::vector<std::string> typedKeysLeft() {
        std::vector<std::string> left;
        for (std::string k = platform.readKey(); !k.empty(); k = platform.readKey()) left.push_back(k);
        return left;
    }
};

}  // namespace korvell
