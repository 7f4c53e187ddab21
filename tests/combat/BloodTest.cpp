// Blood as drawn: the neck spurt of a beheaded body, standing and on the
// ground, and the splash of a landed blow, whose one cell both fighters share
// and take only while they reel or collapse.

#include <string>
#include <vector>

#include "combat/CombatSteps.h"
#include "fighter/Side.h"
#include "game/LoopFixture.h"

namespace korvell {

namespace {

class Blood : public ::testing::Test {
protected:
    looptest::RecordingPlatform platform{KORVELL_ASSET_ROOT};
    Game game{platform};

    void SetUp() override {
        for (Fighter* f : {&game.A, &game.B}) {
            f->state = State::debout;
            f->bleed = Flag::non;
            f->spurtFrame = 0;
            f->head.row = 15;
            f->body.row = 18;
            f->blade.row = 14;
        }
        game.A.posX = 10;
        game.B.posX = 20;
    }

    // The blood pictures drawn by one pass of the blood drawing.
    std::vector<std::string> drawn() {
        platform.log.clear();
        drawBlood(game);
        return platform.calls("drawImage");
    }
};

const std::string gicle[] = {"", "KORVELL/sprites/gicle1.gif", "KORVELL/sprites/gicle2.gif",
                             "KORVELL/sprites/gicle3.gif"};
const std::string sang = "KORVELL/sprites/sang.gif";

std::string at(const std::string& picture, int x, int y) {
    return "drawImage " + picture + " " + std::to_string(x) + "," + std::to_string(y);
}

TEST_F(Blood, TheNeckSpurtsFromTheStandingBodyThenFromTheBodyOnTheGround) {
    struct Case {
        int spurt;
        std::string picture;
        int x, y;
    };
    // A beheaded at column 20: at the neck while it stands, lower once down.
    const Case cases[] = {
        {1, gicle[1], 161, 104}, {2, gicle[2], 161, 104}, {3, gicle[3], 161, 104},
        {4, gicle[1], 160, 118}, {5, gicle[2], 160, 118}, {6, gicle[3], 160, 118},
    };
    for (State state : {State::mortdecap, State::mortdecapR}) {
        for (const Case& c : cases) {
            game.A.posX = 20;
            game.A.state = state;
            game.A.spurtFrame = c.spurt;
            EXPECT_EQ(drawn(), std::vector<std::string>{at(c.picture, c.x, c.y)}) << c.spurt;
            EXPECT_EQ(game.blood.spurtX, c.x);
            EXPECT_EQ(game.blood.spurtY, c.y);
        }
    }
}

TEST_F(Blood, NoSpurtWithoutAFrameOrOutsideTheBeheadedStates) {
    game.A.state = State::mortdecap;
    game.A.spurtFrame = 0;
    EXPECT_TRUE(drawn().empty());
    game.A.state = State::mort;
    game.A.spurtFrame = 2;
    EXPECT_TRUE(drawn().empty());
}

TEST_F(Blood, BothNecksSpurtAFirst) {
    game.A.state = State::mortdecap;
    game.A.spurtFrame = 1;
    game.B.state = State::mortdecapR;
    game.B.spurtFrame = 5;
    EXPECT_EQ(drawn(), (std::vector<std::string>{at(gicle[1], 81, 104), at(gicle[2], 160, 118)}));
}

// The splash sits one row above the attacker's weapon row; B's one column
// further right of its own column than A's.
TEST_F(Blood, TheSplashSitsAboveTheBlowOnTheVictimsColumn) {
    struct Case {
        const char* name;
        Who victim;
        State state;
        int bladeRow;
        int x, y;
    };
    const Case cases[] = {
        {"A hit on the neck", Who::A, State::touche1, 16, 80, 120},
        {"B hit on the neck", Who::B, State::touche1R, 16, 88, 120},
        {"A knocked down on the head", Who::A, State::tombe1R, 15, 80, 112},
        {"B hit on the body", Who::B, State::tombe1, 18, 88, 136},
        {"A dying, hit on the legs", Who::A, State::mort, 20, 80, 152},
        {"B dying facing right", Who::B, State::mortR, 20, 88, 152},
    };
    for (const Case& c : cases) {
        SetUp();
        Fighter& victim = c.victim == Who::A ? game.A : game.B;
        Fighter& attacker = c.victim == Who::A ? game.B : game.A;
        victim.posX = 10;
        victim.state = c.state;
        victim.bleed = Flag::oui;
        attacker.blade.row = c.bladeRow;
        EXPECT_EQ(drawn(), std::vector<std::string>{at(sang, c.x, c.y)}) << c.name;
    }
}

TEST_F(Blood, TheSplashCellIsTakenOnlyInTheReelingAndDyingStates) {
    game.A.state = State::touche1;
    game.A.bleed = Flag::oui;
    game.B.blade.row = 16;
    EXPECT_EQ(drawn(), std::vector<std::string>{at(sang, 80, 120)});
    // Pushed back, it follows the fighter and the attacker's weapon row.
    game.A.posX = 9;
    game.B.blade.row = 14;
    EXPECT_EQ(drawn(), std::vector<std::string>{at(sang, 72, 104)});
    // Out of those states while still bleeding, it stays where it was.
    game.A.state = State::mortdecap;
    game.A.posX = 5;
    game.B.blade.row = 18;
    EXPECT_EQ(drawn(), std::vector<std::string>{at(sang, 72, 104)});
    // Not bleeding: nothing, and the cell is kept for the next splash.
    game.A.bleed = Flag::non;
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(game.blood.splashCol, 9);
    EXPECT_EQ(game.blood.splashRow, 13);
}

TEST_F(Blood, BothBleedingShareTheOneCell) {
    game.A.state = State::touche1;
    game.A.bleed = Flag::oui;
    game.B.blade.row = 16;
    game.B.bleed = Flag::oui;
    game.A.blade.row = 20;
    // B reels too: it takes the cell anew for its own splash.
    game.B.state = State::tombe1;
    EXPECT_EQ(drawn(), (std::vector<std::string>{at(sang, 80, 120), at(sang, 168, 152)}));
    // B bleeding in another state: its splash goes where A has just put it.
    game.B.state = State::debout;
    EXPECT_EQ(drawn(), (std::vector<std::string>{at(sang, 80, 120), at(sang, 80, 120)}));
}

}  // namespace

}  // namespace korvell
