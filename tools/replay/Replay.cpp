/*
 * Runs a parsed script against the game and returns its exit status. run executes commands in
 * order, and execute hands each one, by its alternative, to the headless platform or the game. The
 * platform's onWait hook calls answerWait, which keeps reading script lines from the same position
 * next_ until a key command answers the wait, so one command can pull later lines forward.
 * current_ holds the entry the game resumes at: driveToFrameLoop and runPass advance it through
 * runEntry, and inPass_ tells answerWait whether the wait came from inside a pass.
 */
#include "Replay.h"

#include <cstdio>
#include <iostream>

#include "game/Fields.h"
#include "game/NewGame.h"

namespace korvell::replay {

namespace {

// Every step after FramePass belongs to a pass of the frame loop; the pages
// and the round set-up come before it.
bool insidePass(Entry entry) { return entry > Entry::FramePass; }

bool isKeyCommand(const Action& a) {
    return std::holds_alternative<Press>(a) || std::holds_alternative<Type>(a) ||
           std::holds_alternative<Hold>(a);
}

bool needsTheFrameLoop(const Action& a) {
    return std::holds_alternative<Run>(a) || std::holds_alternative<Until>(a) ||
           std::holds_alternative<StartSolo>(a) || std::holds_alternative<StartVersus>(a) ||
           std::holds_alternative<Boot>(a);
}

struct Misplaced {
    int line;
};

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// game_ is built on platform_, so platform_ must stay declared before game_ in the class.
Replay::Replay(std::vector<Command> script, const std::string& assetRoot)
    : platform_(assetRoot), game_(platform_), script_(std::move(script)) {
    // Every wait the program makes, inside a pass or not, arrives here through this hook.
    platform_.onWait = [this](HeadlessPlatform::WaitKind kind) { answerWait(kind); };
    startUpValues(game_);  // as the program has them once it reaches the main menu
}

int Replay::run() {
    // next_ is advanced before execute, so a wait met during a command is answered from the line
    // after it, not by the same command again.
    try {
        while (next_ < script_.size()) execute(script_[next_++]);
    } catch (const Stop&) {
    } catch (const UnansweredWait&) {
    } catch (const ProgramEnded&) {
        // Stop, an unanswered wait and the program's end all stop the run quietly; only the end is
        // reported. The status then depends only on the failure count.
        std::cout << "program ended\n";
    } catch (const Misplaced& m) {
        std::cerr << "line " << m.line << ": the program waits for a key here; answer it with press, type or hold\n"
                  << usage << "\n";
        // The script was cut short at a wait, so the checks it still held never ran.
        return 2;
    }
    return failures_ > 0 ? 1 : 0;
}

// A wait outside the frame loop (splash, title, menus, the program's end) is
// answered by the script: its next lines run until a key command. The
// round-end pauses inside a pass let their time go by on the virtual clock.
void Replay::answerWait(HeadlessPlatform::WaitKind kind) {
    // Inside a pass, waits such as the round-end pauses return at once and use up no script lines.
    if (inPass_) return;
    while (next_ < script_.size()) {
        const Command& command = script_[next_++];
        // A run, until, start or boot here would need the frame loop while the program is held in
        // a wait.
        if (needsTheFrameLoop(command.action)) throw Misplaced{command.line};
        execute(command);
        // set, expect, trace and the other non-key lines run here without answering. Only press,
        // type or hold returns control to the waiting program.
        if (isKeyCommand(command.action)) return;
    }
    // A key wait with the script used up cannot go on, so the run stops. Other waits just return
    // and the program carries on.
    if (kind == HeadlessPlatform::WaitKind::forKey) throw Stop{};
}

void Replay::driveToFrameLoop() {
    // Cleared first, so waits met on the way to the loop, such as menus, are answered by the
    // script.
    inPass_ = false;
    while (current_ != Entry::FramePass) current_ = runEntry(game_, current_);
}

bool Replay::runPass() {
    driveToFrameLoop();
    inPass_ = true;
    // FramePass is run unconditionally, because insidePass is false for it. The loop below then
    // follows the entries that come after it.
    current_ = runEntry(game_, Entry::FramePass);
    while (insidePass(current_)) current_ = runEntry(game_, current_);
    inPass_ = false;
    // Right after a round ends, its set-up is run too, so the next pass starts in the new round.
    if (current_ == Entry::RoundSetup) current_ = runEntry(game_, current_);  // falls into the loop
    // Trace lines come once per pass, after the pass has finished.
    if (!traced_.empty()) std::cout << fieldLine(traced_) << "\n";
    return current_ == Entry::FramePass;
}

void Replay::execute(const Command& command) {
    const int line = command.line;
    std::visit(
        Overloaded{
            [&](const StartSolo&) {
                newSoloGame(game_);
                current_ = runEntry(game_, Entry::RoundSetup);
            },
            [&](const StartVersus& s) {
                newVersusGame(game_);
                chooseVersusStage(game_, s.stage);
                current_ = runEntry(game_, Entry::RoundSetup);
            },
            [&](const Boot&) {
                current_ = Entry::StartUp;
                driveToFrameLoop();
            },
            [&](const Set& s) { findField(s.field)->set(game_, s.value); },
            [&](const Hold& h) {
                for (const Key& k : h.keys) platform_.holdKey(k.code);
            },
            [&](const Release& r) {
                for (const Key& k : r.keys) platform_.releaseKey(k.code);
            },
            [&](const ReleaseAll&) { platform_.releaseAllKeys(); },
            [&](const Press& p) { platform_.pressKey(p.key.code, p.key.entry); },
            [&](const Type& t) { platform_.typeKey(t.key.entry); },
            [&](const Stick& s) {
                if (s.value) platform_.setStick(s.axis, *s.value);
                else platform_.setStickMissing(s.axis);
            },
            [&](const Button& b) { platform_.setButton(b.button, b.on); },
            [&](const Run& r) {
                // run 0 makes no pass. An early exit from the loop (a menu) ends the count.
                for (int i = 0; i < r.passes; ++i) {
                    if (!runPass()) break;
                }
                // Going back to the loop runs the menus, and their waits consume the script lines
                // after this one.
                if (current_ != Entry::FramePass) driveToFrameLoop();
            },
            [&](const Until& u) {
                int passes = 0;
                bool inLoop = true;
                // A max of 0 makes no pass at all and checks the value as it stands.
                while (value(u.field) != u.value && passes < u.maxPasses && inLoop) {
                    inLoop = runPass();
                    ++passes;
                }
                const std::string now = value(u.field);
                // The pass count shows whether the limit ran out or the program left the loop
                // first.
                if (now != u.value) fail(line, u.field, now, u.value, " (after " + std::to_string(passes) + " passes)");
                if (current_ != Entry::FramePass) driveToFrameLoop();
            },
            [&](const Expect& e) {
                const std::string now = value(e.field);
                if (now != e.value) fail(line, e.field, now, e.value);
            },
            [&](const Trace& t) { traced_ = t.fields; },
            [&](const TraceOff&) { traced_.clear(); },
            [&](const Print& p) { std::cout << fieldLine(p.fields) << "\n"; },
            [&](const Sounds&) {
                std::cout << "sounds:";
                for (const std::string& s : platform_.takeSounds()) std::cout << " " << s;
                std::cout << "\n";
            },
            [&](const Shot& s) {
                // A screenshot that cannot be written counts as a failed check but does not stop
                // the script.
                if (!platform_.writePresentedPng(s.file)) {
                    std::cout << "FAIL line " << line << ": cannot write " << s.file << "\n";
                    ++failures_;
                }
            },
        },
        command.action);
}

void Replay::fail(int line, const std::string& name, const std::string& is, const std::string& expected,
                  const std::string& after) {
    std::cout << "FAIL line " << line << ": " << name << " is " << is << ", expected " << expected << after
              << "\n";
    ++failures_;
}

std::string Replay::value(const std::string& name) const { return findField(name)->get(game_); }

std::string Replay::fieldLine(const std::vector<std::string>& names) const {
    // Every printed line starts with the tick, so trace and print output can be lined up by time.
    std::string out = "tick=" + value("tick");
    for (const std::string& name : names) out += " " + name + "=" + value(name);
    return out;
}

}  // namespace korvell::replay
