/*
 * Turns script text into commands, or into the first error with its line number. parseScript
 * splits the text into lines and each line into whitespace-separated words. It skips blank lines
 * and lines whose first word starts with '#', and hands the rest to LineParser. LineParser picks a
 * parser by the first word and returns either an Action or a message saying what is wrong. Field
 * names and values are checked against findField while parsing, so a bad name fails at load time,
 * before anything runs. The usage text below is also what Replay prints when a script misplaces a
 * command.
 */
#include "Script.h"

#include <charconv>
#include <sstream>

#include "game/Fields.h"
#include "platform/Platform.h"

namespace korvell::replay {

const char* const usage = R"(usage: korvell_replay SCRIPT
Runs the game headless from a script, one command a line:
  # text                        a comment (blank lines too)
  start solo                    main menu key 1, then the round set-up
  start vs plaine|trone         main menu key 2 and stage select key 1|2, then the round set-up
                                (start stops before the round's first pass, tick 1)
  boot                          the program from its start: it runs until it waits, and the
                                script's next key command (press, type, hold) answers the wait
  set NAME VALUE                assigns a field by its flat name (- is the empty text)
  hold KEY...                   holds keys from now on
  release KEY... | release all  lets go
  press KEY                     one press: typed, and held until the next pass or wait ends
  type KEY                      typed only
  stick AXIS VALUE|missing      readStick(AXIS) reads VALUE (1-254), or 128 again
  button N on|off               readStickButton(N)
  run N                         N passes of the frame loop (ends early if the program leaves it)
  until NAME VALUE [max N]      passes until the field equals VALUE (fails after N, 20000)
  expect NAME VALUE             checks a field now
  trace NAME... | trace off     prints tick=T NAME=VALUE ... after every pass
  print NAME...                 prints one such line now
  sounds                        the sounds played since the last sounds
  shot FILE.png                 writes the page as last presented
KEY: a-z, 0-9, space, esc, enter, up, down, left, right, rshift.
While the program waits outside the frame loop (menus, title), the lines that follow are
run until a key command answers the wait.)";

namespace {

// A single lowercase letter or digit is both its own key code and its own typed text, so "q" gives
// name "q", code 'q' and entry "q". Uppercase and other symbols get no key.
std::optional<Key> keyNamed(const std::string& name) {
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        return Key{name, name[0], name};
    }
    // The arrows type the two-character entries of the extended keys.
    static const Key named[] = {
        {"space", key::space, " "},
        {"esc", key::escape, "\x1b"},
        {"enter", key::enter, "\r"},
        {"up", key::up, std::string("\0H", 2)},
        {"down", key::down, std::string("\0P", 2)},
        {"left", key::left, std::string("\0K", 2)},
        {"right", key::right, std::string("\0M", 2)},
        {"rshift", key::rightShift, ""},
    };
    // Names are matched exactly, so "Space" or "ESC" find nothing and give nullopt.
    for (const Key& k : named) {
        if (k.name == name) return k;
    }
    return std::nullopt;
}

// Returns nullopt for an empty string, trailing text ("12x"), a leading '+' or whitespace, or a
// number too large for int. A leading minus is accepted, so each caller checks its own range.
std::optional<int> wholeNumber(const std::string& s) {
    int n = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    // end must reach the whole string; otherwise "3x" would read as 3.
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// Reads one line's words into a command, or says what is wrong with it.
class LineParser {
public:
    explicit LineParser(std::vector<std::string> words) : w_(std::move(words)) {}

    // w_ must hold at least one word; parseScript never builds a parser for an empty line.
    std::variant<Action, std::string> parse() {
        const std::string& verb = w_[0];
        if (verb == "start") return start();
        if (verb == "boot") return bare(Boot{});
        if (verb == "set") return fieldAndValue<Set>();
        if (verb == "expect") return fieldAndValue<Expect>();
        if (verb == "until") return until();
        if (verb == "hold") return keys<Hold>();
        if (verb == "release") {
            // Only exactly "release all" means every key. Any other word list after release is
            // read as key names.
            if (w_.size() == 2 && w_[1] == "all") return Action{ReleaseAll{}};
            return keys<Release>();
        }
        if (verb == "press") return oneKey<Press>();
        if (verb == "type") return oneKey<Type>();
        if (verb == "stick") return stick();
        if (verb == "button") return button();
        if (verb == "run") return run();
        if (verb == "trace") {
            // "trace off" must stand alone; with more words after it, "off" is taken as a field
            // name.
            if (w_.size() == 2 && w_[1] == "off") return Action{TraceOff{}};
            return fields<Trace>();
        }
        if (verb == "print") return fields<Print>();
        if (verb == "sounds") return bare(Sounds{});
        if (verb == "shot") {
            if (w_.size() != 2) return "shot takes one file name";
            return Action{Shot{w_[1]}};
        }
        return "unknown command '" + verb + "'";
    }

private:
    std::vector<std::string> w_;

    // Catches stray arguments after boot and sounds instead of silently dropping them.
    std::variant<Action, std::string> bare(Action a) {
        if (w_.size() != 1) return w_[0] + " takes nothing after it";
        return a;
    }

    std::variant<Action, std::string> start() {
        if (w_.size() == 2 && w_[1] == "solo") return Action{StartSolo{}};
        if (w_.size() == 3 && w_[1] == "vs") {
            if (w_[2] == "plaine") return Action{StartVersus{Stage::plaine}};
            if (w_[2] == "trone") return Action{StartVersus{Stage::trone}};
            return "a two-player game starts on plaine or trone, not '" + w_[2] + "'";
        }
        return "start solo, start vs plaine or start vs trone";
    }

    // A name findField cannot resolve is rejected here, so Replay can use findField's result
    // without a null check.
    static std::optional<std::string> checkField(const std::string& name) {
        if (findField(name) == nullptr) return "no field named '" + name + "'";
        return std::nullopt;
    }

    // The value is checked by the field itself, so each field decides which texts it takes.
    static std::optional<std::string> checkValue(const std::string& name, const std::string& value) {
        if (auto wrong = checkField(name)) return wrong;
        if (!findField(name)->accepts(value)) return "'" + value + "' is no value of " + name;
        return std::nullopt;
    }

    template <class T>
    std::variant<Action, std::string> fieldAndValue() {
        // The value must be a single word, because lines are split on whitespace.
        if (w_.size() != 3) return w_[0] + " NAME VALUE";
        if (auto wrong = checkValue(w_[1], w_[2])) return *wrong;
        return Action{T{w_[1], w_[2]}};
    }

    std::variant<Action, std::string> until() {
        // Allows exactly 3 words, or 5 with "max" as the fourth. Without max, the default limit
        // stays as Until sets it.
        if (w_.size() != 3 && !(w_.size() == 5 && w_[3] == "max")) return "until NAME VALUE [max N]";
        if (auto wrong = checkValue(w_[1], w_[2])) return *wrong;
        Until u{w_[1], w_[2]};
        if (w_.size() == 5) {
            const auto n = wholeNumber(w_[4]);
            // A max of 0 is accepted; Replay then checks once without running a pass.
            if (!n || *n < 0) return "max takes a number of passes, not '" + w_[4] + "'";
            u.maxPasses = *n;
        }
        return Action{u};
    }

    // Stops at the first unknown name, so one bad key fails the whole line.
    std::variant<std::vector<Key>, std::string> keyList() {
        if (w_.size() < 2) return w_[0] + " needs a key";
        std::vector<Key> list;
        for (std::size_t i = 1; i < w_.size(); ++i) {
            auto k = keyNamed(w_[i]);
            if (!k) return "no key named '" + w_[i] + "'";
            list.push_back(*k);
        }
        return list;
    }

    template <class T>
    std::variant<Action, std::string> keys() {
        auto list = keyList();
        if (auto* wrong = std::get_if<std::string>(&list)) return *wrong;
        return Action{T{std::get<std::vector<Key>>(list)}};
    }

    template <class T>
    std::variant<Action, std::string> oneKey() {
        if (w_.size() != 2) return w_[0] + " takes one key";
        auto list = keyList();
        if (auto* wrong = std::get_if<std::string>(&list)) return *wrong;
        // The size check above guarantees keyList gives exactly one key, so front is always valid.
        return Action{T{std::get<std::vector<Key>>(list).front()}};
    }

    std::variant<Action, std::string> stick() {
        if (w_.size() != 3) return "stick AXIS VALUE or stick AXIS missing";
        const auto axis = wholeNumber(w_[1]);
        // Only axes 0 to 3 are accepted.
        if (!axis || *axis < 0 || *axis > 3) return "a stick axis is 0 to 3, not '" + w_[1] + "'";
        if (w_[2] == "missing") return Action{Stick{*axis, std::nullopt}};
        const auto value = wholeNumber(w_[2]);
        // 0 and 255 are refused; "missing" is the only way back to the resting reading.
        if (!value || *value < 1 || *value > 254) return "a stick reads 1 to 254, not '" + w_[2] + "'";
        return Action{Stick{*axis, *value}};
    }

    std::variant<Action, std::string> button() {
        // The word count and the on/off word are checked before the button number, so "button x
        // maybe" reports the shape of the command.
        if (w_.size() != 3 || (w_[2] != "on" && w_[2] != "off")) return "button N on|off";
        const auto n = wholeNumber(w_[1]);
        if (!n || *n < 0 || *n > 3) return "a button is 0 to 3, not '" + w_[1] + "'";
        return Action{Button{*n, w_[2] == "on"}};
    }

    std::variant<Action, std::string> run() {
        if (w_.size() != 2) return "run N";
        const auto n = wholeNumber(w_[1]);
        // run 0 parses fine; Replay then makes no pass.
        if (!n || *n < 0) return "run takes a number of passes, not '" + w_[1] + "'";
        return Action{Run{*n}};
    }

    template <class T>
    std::variant<Action, std::string> fields() {
        // Each field is checked in turn, and the same field may be listed more than once.
        if (w_.size() < 2) return w_[0] + " needs at least one field";
        T t;
        for (std::size_t i = 1; i < w_.size(); ++i) {
            if (auto wrong = checkField(w_[i])) return *wrong;
            t.fields.push_back(w_[i]);
        }
        return Action{t};
    }
};

// Only run and until need an earlier start or boot; set, expect and key commands are allowed
// before one.
bool needsAGame(const Action& a) {
    return std::holds_alternative<Run>(a) || std::holds_alternative<Until>(a);
}

// Boot counts as a start, since it drives the program on into a round's frame loop.
bool startsAGame(const Action& a) {
    return std::holds_alternative<StartSolo>(a) || std::holds_alternative<StartVersus>(a) ||
           std::holds_alternative<Boot>(a);
}

}  // namespace

std::variant<std::vector<Command>, ScriptError> parseScript(const std::string& text) {
    std::vector<Command> commands;
    std::istringstream lines(text);
    std::string line;
    bool started = false;
    // The number counts every line, blank and comment ones too, so errors point at the line in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // Only the first word can open a comment, so '#' after a command is read as more words and
        // usually makes the line wrong.
        if (words.empty() || words[0].starts_with("#")) continue;

        auto parsed = LineParser(std::move(words)).parse();
        if (auto* wrong = std::get_if<std::string>(&parsed)) return ScriptError{number, *wrong};
        Action action = std::get<Action>(parsed);
        // The check is by position in the file only: a start anywhere earlier lets every later run
        // or until through.
        if (needsAGame(action) && !started) return ScriptError{number, "no game yet: start or boot first"};
        // Once set, started stays true for the rest of the script.
        started = started || startsAGame(action);
        commands.push_back({number, std::move(action)});
    }
    return commands;
}

}  // namespace korvell::replay
