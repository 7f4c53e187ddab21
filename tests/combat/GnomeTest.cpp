// The gnome: its walk cycle, the laugh at the body, the meeting and drag
// distances for a body facing either way, and the flags it raises for the
// round flow once it is past the right edge.
#include "SetPieceFixture.h"

namespace korvell::setpiecetest {
namespace {

class GnomePhase : public SetPieceFixture {
protected:
    // One tick of the phase as the frame loop runs it: the timing, the
    // fighters' pixel x as their drawing computes it, the gnome's drawing.
    void tickOnce() {
        nextTick();
        platform.log.clear();
        EXPECT_EQ(runEntry(game, Entry::GnomePhaseUpdate), Entry::SceneDraw);
        for (Fighter* f : {&game.A, &game.B}) f->pixelX = (f->posX - 1) * 8;
        drawGnome(game);
    }
    // Ticks until the gnome steps; returns the ticks taken (0: never).
    int untilStep(int most = 400) {
        const int x = game.gnome.gnomeX;
        for (int i = 1; i <= most; ++i) {
            tickOnce();
            if (game.gnome.gnomeX != x) return i;
        }
        return 0;
    }
    // A KO'd loser at a column, the winner far off.
    void bodyAt(Fighter& loser, State state, int column) {
        loser.state = state;
        loser.posX = column;
        Fighter& winner = &loser == &game.A ? game.B : game.A;
        winner.state = State::vainqueurKO;
        winner.posX = 1;
    }
};

TEST_F(GnomePhase, WalksInFourStepsOf7PixelsEvery102TicksAndIsPastTheEdgeAtItsFiftiethStep) {
    game.A.state = State::vainqueur;
    game.B.state = State::debout;  // no body to meet
    startGnomePhase();
    // the tick after the fourth step restarts the cycle: 102 ticks a cycle
    const int firstGaps[] = {24, 23, 24, 30, 25, 23, 24, 30};
    const int frames[] = {2, 3, 4, 1, 2, 3, 4, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(untilStep(), firstGaps[i]) << "step " << i + 1;
        EXPECT_EQ(game.gnome.gnomeX, 3 + 7 * (i + 1));
        EXPECT_EQ(game.gnome.gnomeFrame, frames[i]);
        EXPECT_EQ(drawnAt("KORVELL/sprites/gnome" + std::to_string(frames[i]) + ".gif"),
                  std::to_string(game.gnome.gnomeX) + ",144");
    }
    for (int step = 9; step < 50; ++step) untilStep();
    EXPECT_EQ(game.gnome.gnomeX, 346);
    untilStep();
    EXPECT_EQ(game.gnome.gnomeX, 350);  // 353, put back by the drawing
}

// Meeting and drag distances past the body sprite's left edge: a body facing
// right is met at 20 and dragged from 56, one facing left at 0 and 35.
TEST_F(GnomePhase, MeetsAndDragsTheBodyAtDistancesThatDependOnItsFacing) {
    struct Case {
        bool bodyOfA;
        State state;
        int meet, drag;
    };
    const Case cases[] = {
        {true, State::mort, 20, 56},      {true, State::mortdecap, 20, 56}, {true, State::mortR, 0, 35},
        {true, State::mortdecapR, 0, 35}, {false, State::mort, 0, 35},      {false, State::mortdecap, 0, 35},
        {false, State::mortR, 20, 56},    {false, State::mortdecapR, 20, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bodyOfA ? "A " : "B ") << text(c.state));
        SetUp();
        Fighter& body = c.bodyOfA ? game.A : game.B;
        bodyAt(body, c.state, 10);
        body.pixelX = 72;
        game.gnome.postRoundActive = Flag::oui;

        game.gnome.gnomeX = 72 + c.meet;
        drawGnome(game);
        EXPECT_EQ(game.gnome.gnomeAtBody, Flag::non);
        game.gnome.gnomeX = 72 + c.meet + 1;
        drawGnome(game);
        EXPECT_EQ(game.gnome.gnomeAtBody, Flag::oui);

        game.gnome.gnomeX = 72 + c.drag;
        drawGnome(game);
        EXPECT_EQ(body.posX, 10);
        game.gnome.gnomeX = 72 + c.drag + 1;
        drawGnome(game);
        EXPECT_EQ(body.posX, 11);
        drawGnome(game);  // pixelX not yet redrawn: one column a frame
        EXPECT_EQ(body.posX, 12);
    }
}

// A's body at column 10 (pixel 72) in "mort": met at x 94, the first step
// past 92; the laugh starts on the next tick and the drag once past 128.
TEST_F(GnomePhase, StopsAtTheBodyLaughsThenDragsItOneColumnPerStep) {
    bodyAt(game.A, State::mort, 10);
    startGnomePhase();
    while (game.gnome.gnomeAtBody == Flag::non) tickOnce();
    EXPECT_EQ(game.gnome.gnomeX, 94);
    const int reachedAt = game.round.tick;

    while (game.gnome.gnomeLaughDone == Flag::non) {
        tickOnce();
        ASSERT_EQ(game.gnome.gnomeX, 94);
        ASSERT_TRUE(game.gnome.gnomeFrame == 5 || game.gnome.gnomeFrame == 6);
        EXPECT_NE(drawnAt("KORVELL/sprites/gnomerire" + std::to_string(game.gnome.gnomeFrame - 4) + ".gif"), "");
    }
    // 94 is the gnome's 13th step, the first of a cycle (t = 24): 177 ticks
    EXPECT_EQ(game.round.tick - reachedAt, 177);

    EXPECT_EQ(untilStep(), 24);  // a fresh walk cycle
    while (game.A.posX == 10) {
        ASSERT_LE(game.gnome.gnomeX, 128 + 7);
        tickOnce();
    }
    EXPECT_EQ(game.gnome.gnomeX, 129);
    // At most one column a step: the body's left edge stays 49 to 56 pixels
    // behind the gnome.
    for (int i = 0; i < 20; ++i) {
        const int column = game.A.posX;
        untilStep();
        EXPECT_LE(game.A.posX - column, 1);
        const int behind = game.gnome.gnomeX - (game.A.posX - 1) * 8;
        EXPECT_GE(behind, 49);
        EXPECT_LE(behind, 56);
    }
    EXPECT_EQ(game.A.posX, 28);
}

TEST_F(GnomePhase, LaughLasts177To100TicksByTheStepOfTheCycleItBeginsAt) {
    struct Case {
        int t, lasts, firstFrame;
    };
    for (const Case c : {Case{24, 177, 5}, Case{47, 154, 6}, Case{71, 130, 5}, Case{101, 100, 6}}) {
        SetUp();
        game.A.state = State::vainqueur;
        game.B.state = State::debout;
        startGnomePhase();
        game.gnome.gnomeAtBody = Flag::oui;
        game.A.stateStart = game.round.tick - c.t;  // reached in the step at t
        tickOnce();
        EXPECT_EQ(game.gnome.gnomeFrame, c.firstFrame) << "t " << c.t;
        int ticks = 1;
        while (game.gnome.gnomeLaughDone == Flag::non) {
            tickOnce();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.lasts) << "t " << c.t;
    }
}

// Past x 350, at every step: the solo winner walks off once the body lies at
// column 37 or more; the two-player winner counts its time bonus.
TEST_F(GnomePhase, PastTheRightEdgeSwitchesOnTheWinnersExitWalkOrTimeBonus) {
    struct Case {
        Mode mode;
        bool bodyOfA;
        int bodyColumn;
        bool exitWalk, timeBonus;
    };
    const Case cases[] = {
        {Mode::solo, false, 37, true, false}, {Mode::solo, false, 36, false, false},
        {Mode::solo, true, 38, true, false},  {Mode::vs, false, 12, false, true},
        {Mode::vs, true, 40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << text(c.mode) << (c.bodyOfA ? " A dead at " : " B dead at ") << c.bodyColumn);
        SetUp();
        game.match.gameMode = c.mode;
        Fighter& loser = c.bodyOfA ? game.A : game.B;
        Fighter& winner = c.bodyOfA ? game.B : game.A;
        bodyAt(loser, State::mortdecap, c.bodyColumn);
        loser.pixelX = winner.pixelX = 400;  // out of the drag's reach here
        game.gnome.postRoundActive = Flag::oui;
        game.gnome.gnomeX = 350;
        drawGnome(game);
        EXPECT_EQ(winner.exitWalk, Flag::non);
        EXPECT_EQ(winner.timeBonus, Flag::non);

        game.gnome.gnomeX = 357;
        drawGnome(game);
        EXPECT_EQ(game.gnome.gnomeX, 350);
        EXPECT_EQ(drawnAt("KORVELL/sprites/gnome1.gif"), "350,144");
        EXPECT_EQ(winner.exitWalk == Flag::oui, c.exitWalk);
        EXPECT_EQ(winner.busy, c.exitWalk ? Flag::non : Flag::oui);
        EXPECT_EQ(winner.timeBonus == Flag::oui, c.timeBonus);
        EXPECT_EQ(loser.exitWalk, Flag::non);
        EXPECT_EQ(loser.timeBonus, Flag::non);
    }
}

TEST_F(GnomePhase, OutsideThePhaseNothingIsDrawnAndNoBodyIsMet) {
    bodyAt(game.A, State::mort, 6);
    game.A.pixelX = 40;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(runEntry(game, Entry::GnomePhaseUpdate), Entry::SceneDraw);
        drawGnome(game);
    }
    EXPECT_TRUE(platform.calls("drawImage").empty());
    EXPECT_EQ(game.gnome.gnomeX, 23);
    EXPECT_EQ(game.gnome.gnomeAtBody, Flag::non);
    EXPECT_EQ(game.A.posX, 6);
}

}  // namespace
}  // namespace korvell::setpiecetest
