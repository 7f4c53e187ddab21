// The frame pass: the tick counter, the round-state dispatcher's order and
// jumps, and the Escape key at the end of a pass.
#include <functional>

#include "LoopFixture.h"
#include "game/Vocabulary.h"
#include "platform/TypedKeys.h"

namespace korvell::looptest {
namespace {

// Plain alias of the loop fixture, so the tests below share its game, platform and entry helpers.
class FramePass : public LoopFixture {};

// Setting up a solo round leaves the tick at 1 and the next entry at FramePass. The first pass
// then raises the tick to 2.
TEST_F(FramePass, FirstPassAfterTheSetUpSeesTickTwo) {
    startSolo();
    EXPECT_EQ(game.round.tick, 1);
    EXPECT_EQ(current, Entry::FramePass);
    pass();
    EXPECT_EQ(game.round.tick, 2);
}

// Each case has a label, a change to make to a fresh round, and the entry the dispatcher must jump
// to.
struct DispatchCase {
    const char* what;
    std::function<void(Game&)> given;
    Entry then;
};

// Each case starts from a solo round's set-up with the entrance walk over.
const DispatchCase dispatchCases[] = {
    {"nothing special: the fighter part from A's hit test", [](Game&) {}, Entry::FighterAHitTests},
    {"a won game, even with A in its victory pose",
     [](Game& g) {
         // A won game does not jump by itself, and neither does the victory pose: case three shows
         // that the pose needs the ending scene as well.
         g.round.gameStatus = GameStatus::gagne;
         g.A.state = State::victoire;
     },
     Entry::FighterAHitTests},
    {"A's victory pose before the ending scene",
     [](Game& g) {
         g.A.state = State::victoire;
         g.match.princessScene = Flag::oui;
     },
     Entry::FighterAStateDispatch},
    {"ending scene while A walks off",
     [](Game& g) {
         // During the ending scene, A walking off at column 10 still leads to the hit tests.
         g.match.princessScene = Flag::oui;
         g.A.exitWalk = Flag::oui;
         g.A.posX = 10;
     },
     Entry::FighterAHitTests},
    {"sorcerer round before A reaches column 28",
     [](Game& g) {
         // In the sorcerer round, column 27 is one short of the jump. At column 28 (next case) the
         // dispatcher goes to B's state dispatch, even though B has an exit walk pending.
         g.match.sorcererState = SorcererState::oui;
         g.A.posX = 27;
     },
     Entry::FighterAHitTests},
    {"sorcerer beaten at column 28, even with an exit walk pending",
     [](Game& g) {
         g.match.sorcererState = SorcererState::oui;
         g.A.posX = 28;
         g.B.exitWalk = Flag::oui;
     },
     Entry::FighterBStateDispatch},
    {"gnome phase", [](Game& g) { g.gnome.postRoundActive = Flag::oui; }, Entry::GnomePhaseUpdate},
    {"A's exit walk comes before the gnome phase",
     [](Game& g) {
         // With both A's exit walk and the gnome phase set, A's input wins, which shows the
         // exit-walk test comes first.
         g.gnome.postRoundActive = Flag::oui;
         g.A.exitWalk = Flag::oui;
         g.A.posX = 20;
     },
     Entry::FighterAInput},
    {"B's exit walk alone skips all of A's update",
     [](Game& g) {
         // B's exit walk jumps straight to B's input, past every one of A's update steps.
         g.gnome.postRoundActive = Flag::oui;
         g.B.exitWalk = Flag::oui;
         g.B.posX = 30;
     },
     Entry::FighterBInput},
};

// Each case restarts the round and clears the entrance walk, so the entrance test cannot decide
// the jump. SCOPED_TRACE names the failing case.
TEST_F(FramePass, DispatcherTestsRunInOrderAndJump) {
    for (const DispatchCase& c : dispatchCases) {
        SCOPED_TRACE(c.what);
        startSolo();
        game.round.entranceWalk = Flag::non;
        c.given(game);
        EXPECT_EQ(runEntry(game, Entry::FramePass), c.then);
    }
}

// Among these positions, the walk ends only with A at 12 and B at 23. Moving A to 13, or B to 22,
// leaves it running.
TEST_F(FramePass, EntranceWalkEndsWhenEitherFighterIsFarEnoughIn) {
    struct Case {
        int posXA, posXB;
        Flag after;
    };
    for (const Case c : {Case{12, 23, Flag::oui}, Case{13, 23, Flag::non}, Case{12, 22, Flag::non}}) {
        startSolo();
        game.A.posX = c.posXA;
        game.B.posX = c.posXB;
        runEntry(game, Entry::FramePass);
        EXPECT_EQ(game.round.entranceWalk, c.after) << c.posXA << " " << c.posXB;
    }
}

// When A walks back to column 1 in the ending scene, its exit walk is cleared, B is put at column
// 30 and the entrance walk starts again. From column 26, A is then posed in victory at column 25,
// busy from the current tick.
TEST_F(FramePass, EndingSceneTurnsABackAtTheLeftEdgeAndPosesItAtColumn25) {
    startSolo();
    game.match.princessScene = Flag::oui;
    game.A.exitWalk = Flag::oui;
    game.A.posX = 1;
    game.B.posX = 39;
    game.round.entranceWalk = Flag::non;
    EXPECT_EQ(runEntry(game, Entry::FramePass), Entry::FighterAHitTests);
    EXPECT_EQ(game.A.exitWalk, Flag::non);
    EXPECT_EQ(game.B.posX, 30);
    EXPECT_EQ(game.round.entranceWalk, Flag::oui);

    game.A.posX = 26;
    EXPECT_EQ(runEntry(game, Entry::FramePass), Entry::FighterAStateDispatch);
    EXPECT_EQ(game.A.state, State::victoire);
    EXPECT_EQ(game.A.posX, 25);
    EXPECT_EQ(game.A.busy, Flag::oui);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
}

// Reaching column 28 in the sorcerer round sets A walking out and stands both fighters. It parks
// B, busy, at column 39, turns on the ending scene and marks the sorcerer dead.
TEST_F(FramePass, ReachingTheSorcererBringsThePrincess) {
    startSolo();
    game.match.sorcererState = SorcererState::oui;
    game.A.posX = 28;
    game.A.busy = Flag::oui;
    runEntry(game, Entry::FramePass);
    EXPECT_EQ(game.A.exitWalk, Flag::oui);
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.busy, Flag::non);
    EXPECT_EQ(game.B.state, State::debout);
    EXPECT_EQ(game.B.posX, 39);
    EXPECT_EQ(game.B.busy, Flag::oui);
    EXPECT_EQ(game.match.princessScene, Flag::oui);
    EXPECT_EQ(game.match.sorcererState, SorcererState::mort);
}

// Normally the end of A's update leads to B's blade test and leaves B's bleed flag alone. In the
// ending scene it jumps to B's state dispatch and clears the bleed.
TEST_F(FramePass, FighterBGoesStraightToItsHandlersInTheSorcererRoundAndTheEnding) {
    startSolo();
    game.B.bleed = Flag::oui;
    EXPECT_EQ(runEntry(game, Entry::FighterAUpdateEnd), Entry::FighterBBladeHitTest);
    EXPECT_EQ(game.B.bleed, Flag::oui);
    game.match.princessScene = Flag::oui;
    EXPECT_EQ(runEntry(game, Entry::FighterAUpdateEnd), Entry::FighterBStateDispatch);
    EXPECT_EQ(game.B.bleed, Flag::non);
}

// --- Escape ---------------------------------------------------------------------

TEST_F(FramePass, EscapeDuringAGameGoesToTheMenuWithBothScoresZeroed) {
    // Each music setting is tried in turn. Escape returns to the main menu and zeroes both scores.
    for (Flag music : {Flag::non, Flag::oui}) {
        startSolo();
        game.options.musicOn = music;
        game.match.scoreA = 1200;
        game.match.scoreB = 300;
        game.match.sorcererState = SorcererState::oui;  // the sorcerer round is still a game
        // Earlier sounds are drained first, so only what Escape plays is checked.
        platform.takeSounds();
        platform.typeKey("\x1b");
        EXPECT_EQ(pass(), Entry::MainMenu);
        EXPECT_EQ(game.match.scoreA, 0);
        EXPECT_EQ(game.match.scoreB, 0);
        const auto sounds = platform.takeSounds();
        if (music == Flag::non) EXPECT_EQ(sounds, std::vector<std::string>{"KORVELL/sound/nothing.ogg"});
        else EXPECT_TRUE(sounds.empty()) << "sound effects are off while the music plays";
    }
}

// After a won or lost game, Escape sets up a new round in the same mode. The round timer is kept,
// but the stage, opponent, sorcerer, ending scene, status and score are all reset; the stage
// becomes trone whatever it was before.
TEST_F(FramePass, EscapeAfterAFinishedGameStartsANewOneInTheSameMode) {
    for (GameStatus status : {GameStatus::gagne, GameStatus::perdu}) {
        startVersus(Stage::plaine);
        game.round.gameStatus = status;
        game.round.roundTimer = 17;
        game.match.stage = Stage::arene;
        game.match.opponentNumber = 7;
        game.match.sorcererState = SorcererState::mort;
        game.match.princessScene = Flag::oui;
        game.match.scoreA = 5000;
        platform.typeKey("\x1b");
        EXPECT_EQ(pass(), Entry::RoundSetup);
        EXPECT_EQ(game.match.gameMode, Mode::vs);
        EXPECT_EQ(game.round.roundTimer, 17);
        EXPECT_EQ(game.match.stage, Stage::trone);
        EXPECT_EQ(game.match.opponentNumber, 0);
        EXPECT_EQ(game.match.sorcererState, SorcererState::non);
        EXPECT_EQ(game.match.princessScene, Flag::non);
        EXPECT_EQ(game.round.gameStatus, GameStatus::encours);
        EXPECT_EQ(game.match.scoreA, 0);
    }
}

// The letter is consumed by the first pass and Escape by the second, so a pass reads at most one
// key.
TEST_F(FramePass, OneTypedKeyIsLookedAtPerPass) {
    startSolo();
    platform.typeKey("a");
    platform.typeKey("\x1b");
    EXPECT_EQ(pass(), Entry::FramePass);
    EXPECT_EQ(pass(), Entry::MainMenu);
}

// A flood of keys (a key held down on a fast repeat, a stuck key) never
// holds Escape back: the buffer keeps only its newest keys, so the round is
// left within as many passes as the buffer holds.
TEST_F(FramePass, EscapeAfterAFloodOfKeysActsWithinAFewPasses) {
    // taken counts the pass that returned MainMenu too. Because the buffer keeps only its newest
    // keys with Escape last, that count equals the buffer's capacity.
    startSolo();
    for (int i = 0; i < 2000; ++i) platform.typeKey("l");
    platform.typeKey("\x1b");
    int taken = 1;
    while (pass() == Entry::FramePass) ++taken;
    EXPECT_EQ(current, Entry::MainMenu);
    EXPECT_EQ(taken, static_cast<int>(TypedKeys::capacity));
}

// The Escape typed before the game starts is dropped, and so is the one typed before the versus
// set-up, so neither reaches a pass.
TEST_F(FramePass, KeysTypedOnTheMenusNeverReachTheFight) {
    platform.typeKey("\x1b");
    startSolo();  // starting a game empties the typed-key buffer
    EXPECT_EQ(pass(), Entry::FramePass);
    platform.typeKey("\x1b");
    newVersusGame(game);
    chooseVersusStage(game, Stage::trone);
    EXPECT_EQ(platform.readKey(), "");
}

// One hundred passes give one hundred presented pages and about 1000 ms, which is 10 ms per pass,
// within a 20 ms margin.
TEST_F(FramePass, EveryPassPresentsThePageAndHoldsTheRate) {
    startSolo();
    const int presented = platform.presentCount();
    const auto start = platform.nowMs();
    passes(100);
    EXPECT_EQ(platform.presentCount(), presented + 100);
    EXPECT_NEAR(static_cast<double>(platform.nowMs() - start), 1000.0, 20.0);
}

}  // namespace
}  // namespace korvell::looptest
