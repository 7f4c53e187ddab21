// The severed head: the flight's path, heights, frames and thuds; the start
// of the gnome phase; the kick, the tumble and the drawing of head and shadow.
#include "SetPieceFixture.h"

namespace korvell::setpiecetest {
namespace {

constexpr const char* thud = "KORVELL/sound/tete.ogg";
constexpr const char* shadow = "KORVELL/spritesA/teteombre.gif";

std::string headPicture(int frame) { return "KORVELL/spritesA/tetedecap" + std::to_string(frame) + ".gif"; }

class SeveredHead : public SetPieceFixture {
protected:
    // One tick of the flight and its drawing at t ticks after the cut (the
    // flight is timed on A's start tick whichever head flies).
    Entry flightAt(int t) {
        game.round.tick = game.A.stateStart + t;
        platform.log.clear();
        const Entry next = runEntry(game, Entry::HeadFlight);
        drawSeveredHead(game);
        return next;
    }
};

// Both fighters in the right part of the arena send the head left; B's head
// then lands 4 columns further left than A's would.
TEST_F(SeveredHead, FliesOneColumnEvery8TicksTowardTheSideTheFightersLeaveFree) {
    struct Case {
        int posXA, posXB;
        bool headOfA;
        int firstColumn, restingColumn;
    };
    const Case cases[] = {
        {10, 14, true, 12, 26},   // to the right
        {14, 10, false, 12, 26},  // to the right, B's head
        {22, 25, true, 24, 10},   // both right of the middle: to the left
        {22, 25, false, 23, 9},
        {25, 20, false, 22, 36},  // inverse, B at 20: posXB > 20 fails, to the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.posXA << " B " << c.posXB << (c.headOfA ? " A's head" : " B's head"));
        SetUp();
        if (c.headOfA) {
            behead(game.A, game.B, c.posXA, c.posXB);
        } else {
            behead(game.B, game.A, c.posXA, c.posXB);
        }
        const int step = c.restingColumn > c.firstColumn ? 1 : -1;
        for (int t = 0; t <= 250; ++t) {
            ASSERT_EQ(flightAt(t), Entry::SceneDraw) << "t " << t;
            const int steps = std::min(t < 9 ? 0 : (t - 9) / 8 + 1, 14);
            ASSERT_EQ(game.head.headX, (c.firstColumn + step * steps - 1) * 8) << "t " << t;
        }
        EXPECT_EQ(drawnAt(headPicture(3)), std::to_string((c.restingColumn - 1) * 8) + ",164");
    }
}

TEST_F(SeveredHead, FallsBouncesAndComesToRestOnTheFramesOfItsRoll) {
    behead(game.A, game.B, 10, 14);
    struct Row {
        int t, headY, frame;
    };
    const Row rows[] = {
        {0, 111, 1},   {8, 111, 1},   {9, 111, 2},   {24, 111, 3},  {25, 118, 4},  {33, 125, 5},
        {41, 125, 6},  {49, 139, 1},  {56, 139, 1},  {57, 159, 2},  {64, 159, 2},  {65, 159, 3},
        {73, 159, 4},  {81, 159, 5},  {89, 157, 6},  {96, 157, 6},  {97, 159, 1},  {105, 157, 2},
        {112, 157, 2}, {113, 164, 3}, {250, 164, 3},
    };
    for (const Row& r : rows) {
        flightAt(r.t);
        EXPECT_EQ(game.head.headY, r.headY) << "t " << r.t;
        EXPECT_EQ(game.head.headFrame, r.frame) << "t " << r.t;
        // shadow first, then the head over it
        const std::string x = std::to_string(game.head.headX);
        const auto drawn = platform.calls("drawImage");
        ASSERT_EQ(drawn.size(), 2u) << "t " << r.t;
        EXPECT_EQ(drawn[0], "drawImage " + std::string(shadow) + " " + x + ",168");
        EXPECT_EQ(drawn[1], "drawImage " + headPicture(r.frame) + " " + x + "," + std::to_string(r.headY));
    }
}

TEST_F(SeveredHead, EachThudOfTheFlightSoundsOnceAndNotWhileTheThemePlays) {
    for (const Flag musicOn : {Flag::non, Flag::oui}) {
        SetUp();
        game.options.musicOn = musicOn;
        behead(game.A, game.B, 10, 14);
        std::vector<int> thuds;
        for (int t = 0; t <= 250; ++t) {
            flightAt(t);
            if (count(platform.takeSounds(), thud) > 0) thuds.push_back(t);
        }
        EXPECT_EQ(thuds, (musicOn == Flag::non ? std::vector<int>{57, 89} : std::vector<int>{}));
    }
}

// The gnome's timer is A's start tick; the head keeps its pixel x.
TEST_F(SeveredHead, StartsTheGnomePhase251TicksAfterTheCut) {
    behead(game.B, game.A, 14, 10);
    flightAt(250);
    EXPECT_EQ(game.gnome.postRoundActive, Flag::non);
    const int start = game.A.stateStart;
    EXPECT_EQ(flightAt(251), Entry::SceneDraw);
    EXPECT_EQ(game.gnome.postRoundActive, Flag::oui);
    EXPECT_EQ(game.A.stateStart, start + 251);
    EXPECT_EQ(game.gnome.gnomeX, 3);
    EXPECT_EQ(game.head.headX, 200);
    EXPECT_EQ(drawnAt(headPicture(3)), "200,164");
}

TEST_F(SeveredHead, NoFlightWhileAFighterWalksOffOrNobodyIsBeheaded) {
    behead(game.A, game.B, 10, 14);
    game.B.exitWalk = Flag::oui;
    game.head.headX = 13;
    EXPECT_EQ(runEntry(game, Entry::HeadFlight), Entry::SceneDraw);
    EXPECT_EQ(game.head.headX, 13);

    game.B.exitWalk = Flag::non;
    game.A.state = State::mort;
    EXPECT_EQ(runEntry(game, Entry::HeadFlight), Entry::GnomePhaseUpdate);
    drawSeveredHead(game);
    EXPECT_TRUE(platform.calls("drawImage").empty());
    EXPECT_EQ(game.head.headX, 13);
}

// Each flight drawing turns the column the flight left into a pixel x. A
// frame drawn without a flight step before it (while a fighter walks off
// during a time-up) converts the pixel again: the head goes off the screen
// to the right, and the value stays bounded instead of overflowing.
TEST_F(SeveredHead, DrawingWithoutAFlightStepSendsTheHeadOffTheScreenWithoutOverflow) {
    behead(game.A, game.B, 10, 14);
    game.A.exitWalk = Flag::oui;
    game.head.headX = 13;
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_EQ(runEntry(game, Entry::HeadFlight), Entry::SceneDraw);
        drawSeveredHead(game);
        ASSERT_GT(game.head.headX, 0);
        ASSERT_LE(game.head.headX, 1'000'000);
    }
    EXPECT_GT(game.head.headX, 320);
}

class KickedHead : public SetPieceFixture {
protected:
    void SetUp() override {
        SetPieceFixture::SetUp();
        game.A.state = State::vainqueur;
        game.B.state = State::mortdecap;
        startGnomePhase();
        game.head.headX = 100;
        game.head.headY = 164;
        game.head.headFrame = 3;
    }
    void drawAt(int tick) {
        game.round.tick = tick;
        platform.log.clear();
        drawSeveredHead(game);
    }
};

TEST_F(KickedHead, IsKickedOnceTheGnomeComesWithin24PixelsWhileLeftOf260) {
    game.gnome.gnomeX = 76;  // head x - 24
    drawAt(200);
    EXPECT_EQ(game.head.headKicked, Flag::non);
    EXPECT_EQ(drawnAt(headPicture(3)), "100,164");

    game.gnome.gnomeX = 77;
    drawAt(201);
    EXPECT_EQ(game.head.headKicked, Flag::oui);
    EXPECT_EQ(game.B.stateStart, 201);
    EXPECT_EQ(game.head.headX, 100);  // nothing moves in the kick's frame

    // a head lying at 284 or more is passed by
    SetUp();
    game.head.headX = 284;
    for (int x = 200; x <= 350; x += 7) {
        game.gnome.gnomeX = x;
        drawAt(300 + x);
        ASSERT_EQ(game.head.headKicked, Flag::non) << "gnome at " << x;
    }
    EXPECT_EQ(drawnAt(headPicture(3)), "284,164");
}

TEST_F(KickedHead, TumblesSixteenSteps16PixelsToTheRightAndThudsWhileOnTheLeft) {
    game.gnome.gnomeX = 80;
    drawAt(1000);
    ASSERT_EQ(game.head.headKicked, Flag::oui);
    platform.takeSounds();

    std::vector<int> stepTicks, frames, heights, thuds;
    for (int t = 1; t <= 400; ++t) {
        const int before = game.head.headX;
        drawAt(1000 + t);
        if (count(platform.takeSounds(), thud) > 0) thuds.push_back(t);
        if (game.head.headX == before) continue;
        EXPECT_EQ(game.head.headX, before + 16);
        stepTicks.push_back(t);
        frames.push_back(game.head.headFrame);
        heights.push_back(game.head.headY);
        EXPECT_EQ(drawnAt(headPicture(game.head.headFrame)),
                  std::to_string(game.head.headX) + "," + std::to_string(game.head.headY));
        EXPECT_EQ(drawnAt(shadow), std::to_string(game.head.headX) + ",168");
    }
    EXPECT_EQ(stepTicks, (std::vector<int>{9, 16, 31, 46, 61, 76, 91, 106, 121, 136, 151, 166, 181, 196, 211, 226}));
    EXPECT_EQ(frames, (std::vector<int>{2, 1, 6, 5, 4, 3, 2, 1, 6, 5, 4, 3, 2, 1, 6, 5}));
    EXPECT_EQ(heights, (std::vector<int>{153, 151, 151, 151, 151, 159, 159, 151, 151, 151, 157, 159, 159, 151, 151, 151}));
    EXPECT_EQ(game.head.headX, 356);
    // at t' 166 the head is at 276 before its step: no thud
    EXPECT_EQ(thuds, (std::vector<int>{2, 76}));
}

TEST_F(KickedHead, ThudsOnlyWhileTheGnomeIsLeftOf256) {
    game.gnome.gnomeX = 80;
    drawAt(1000);
    game.gnome.gnomeX = 256;
    platform.takeSounds();
    for (int t = 1; t <= 230; ++t) drawAt(1000 + t);
    EXPECT_EQ(count(platform.takeSounds(), thud), 0);
}

TEST_F(KickedHead, NoHeadAfterARoundWonByBlows) {
    game.B.state = State::mort;
    game.head.headX = 270;
    game.gnome.gnomeX = 300;
    drawAt(1000);
    EXPECT_TRUE(platform.calls("drawImage").empty());
    EXPECT_EQ(game.head.headKicked, Flag::non);
}

}  // namespace
}  // namespace korvell::setpiecetest
