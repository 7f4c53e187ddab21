#pragma once
// The replay tool's script language: one command a line, checked as a whole
// before anything runs.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/Vocabulary.h"

namespace korvell::replay {

struct Key {
    std::string name;   // as written in the script
    int code = 0;       // what isKeyHeld tests
    std::string entry;  // what the key puts in the typed-key buffer
};

struct StartSolo {};
struct StartVersus { Stage stage = Stage::unset; };
struct Boot {};
struct Set { std::string field, value; };
struct Hold { std::vector<Key> keys; };
struct Release { std::vector<Key> keys; };
struct ReleaseAll {};
struct Press { Key key; };
struct Type { Key key; };
struct Stick { int axis = 0; std::optional<int> value; };  // no value: missing
struct Button { int button = 0; bool on = false; };
struct Run { int passes = 0; };
struct Until { std::string field, value; int maxPasses = 20000; };
struct Expect { std::string field, value; };
struct Trace { std::vector<std::string> fields; };
struct TraceOff {};
struct Print { std::vector<std::string> fields; };
struct Sounds {};
struct Shot { std::string file; };

using Action = std::variant<StartSolo, StartVersus, Boot, Set, Hold, Release, ReleaseAll, Press, Type,
                            Stick, Button, Run, Until, Expect, Trace, TraceOff, Print, Sounds, Shot>;

struct Command {
    int line = 0;
    Action action;
};

struct ScriptError {
    int line = 0;
    std::string what;
};

// The commands of a script's text, or the first line that is wrong.
std::variant<std::vector<Command>, ScriptError> parseScript(const std::string& text);

// What the script language is, for the usage message.
extern const char* const usage;

}  // namespace korvell::replay
