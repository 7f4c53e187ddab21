// The menu pages as a state machine: which key leads where, in which order
// the keys are tested, and what a game start leaves in the records.

#include <ostream>

#include "screens/PageFixture.h"

namespace korvell {

// Lets googletest print a failed comparison of entries as "Entry" and the enum's integer value; it
// sits in korvell so argument-dependent lookup finds it for Entry.
static std::ostream& operator<<(std::ostream& os, Entry e) { return os << "Entry " << static_cast<int>(e); }

namespace {

// One row of the transition table: the page to run, the keys held together when it waits, and the
// entry it must hand back.
struct Transition {
    // Names the case; it is also all that a Transition prints as, so a failing parameter shows
    // this text.
    const char* what;
    Entry page;
    std::vector<Press> held;  // pressed together at the page's wait
    Entry next;
};

std::ostream& operator<<(std::ostream& os, const Transition& t) { return os << t.what; }

// PageTest supplies the platform, the game and the wait answering; WithParamInterface hands each
// instance one Transition through GetParam.
class PageTransitions : public PageTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(PageTransitions, KeyHeldAtTheTestDecidesWhereTheProgramGoesOn) {
    const Transition& t = GetParam();
    // The menu loop relies on what the MainMenu set-up leaves, so that set-up runs first and must
    // itself hand over to the loop; every other page is run without it.
    if (t.page == Entry::MainMenuLoop) {
        ASSERT_EQ(runEntry(game, Entry::MainMenu), Entry::MainMenuLoop);
    }
    // runPage queues t.held as the answer to the page's next wait and runs that page once; the
    // entry it returns is the one the program goes on to.
    EXPECT_EQ(runPage(t.page, t.held), t.next);
}

// Rows holding two keys pin the order of the tests. For example, 7 and 3 held together give
// SoundOptions, so 3 is tested first. A key a page does not handle returns that same page.
const Transition transitions[] = {
    {"menu 1 starts a solo game", Entry::MainMenuLoop, {digit('1')}, Entry::RoundSetup},
    {"menu 2 leads to the stage select", Entry::MainMenuLoop, {digit('2')}, Entry::StageSelect},
    {"menu 3 leads to the sound options", Entry::MainMenuLoop, {digit('3')}, Entry::SoundOptions},
    {"menu 4 leads to the controls", Entry::MainMenuLoop, {digit('4')}, Entry::ControlsKeysPage},
    {"menu 5 leads to the story", Entry::MainMenuLoop, {digit('5')}, Entry::StoryScreen},
    {"menu 6 leads to the credits", Entry::MainMenuLoop, {digit('6')}, Entry::CreditsScreen},
    {"menu 7 ends the program", Entry::MainMenuLoop, {digit('7')}, Entry::ProgramExit},
    {"menu letter prints the rows again", Entry::MainMenuLoop, {letter('a')}, Entry::MainMenuLoop},
    {"menu 8 prints the rows again", Entry::MainMenuLoop, {digit('8')}, Entry::MainMenuLoop},
    {"menu Escape prints the rows again", Entry::MainMenuLoop, {escapeKey}, Entry::MainMenuLoop},
    {"menu 1 is tested before 2", Entry::MainMenuLoop, {digit('2'), digit('1')}, Entry::RoundSetup},
    {"menu 3 is tested before 7", Entry::MainMenuLoop, {digit('7'), digit('3')}, Entry::SoundOptions},

    {"stage 1 starts a game", Entry::StageSelect, {digit('1')}, Entry::RoundSetup},
    {"stage 2 starts a game", Entry::StageSelect, {digit('2')}, Entry::RoundSetup},
    {"stage 6 goes back to the menu", Entry::StageSelect, {digit('6')}, Entry::MainMenu},
    {"stage 3 prints the rows again", Entry::StageSelect, {digit('3')}, Entry::StageSelect},
    {"stage Escape prints the rows again", Entry::StageSelect, {escapeKey}, Entry::StageSelect},
    {"stage 1 is tested before 6", Entry::StageSelect, {digit('6'), digit('1')}, Entry::RoundSetup},

    {"sound 1 goes on to the display", Entry::SoundOptions, {digit('1')}, Entry::DisplayOptions},
    {"sound 2 goes on to the display", Entry::SoundOptions, {digit('2')}, Entry::DisplayOptions},
    {"sound 3 prints the rows again", Entry::SoundOptions, {digit('3')}, Entry::SoundOptions},

    {"display 1 shows the title in full screen", Entry::DisplayOptions, {digit('1')}, Entry::TitleScreen},
    {"display 2 goes back to the menu", Entry::DisplayOptions, {digit('2')}, Entry::MainMenu},
    {"display 1 is tested before 2", Entry::DisplayOptions, {digit('2'), digit('1')}, Entry::TitleScreen},
    {"display Enter prints the rows again", Entry::DisplayOptions, {enterKey}, Entry::DisplayOptions},

    {"credits Escape goes back", Entry::CreditsScreen, {escapeKey}, Entry::MainMenu},
    {"credits Enter goes back", Entry::CreditsScreen, {enterKey}, Entry::MainMenu},
    {"credits digit shows the page again", Entry::CreditsScreen, {digit('6')}, Entry::CreditsScreen},
    {"controls 1 Escape turns the page", Entry::ControlsKeysPage, {escapeKey}, Entry::MovingControlsPage},
    {"controls 1 Enter turns the page", Entry::ControlsKeysPage, {enterKey}, Entry::MovingControlsPage},
    {"controls 1 Space shows it again", Entry::ControlsKeysPage, {spaceKey}, Entry::ControlsKeysPage},
    {"controls 2 Escape turns the page", Entry::MovingControlsPage, {escapeKey}, Entry::FightingControlsPage},
    {"controls 2 Enter turns the page", Entry::MovingControlsPage, {enterKey}, Entry::FightingControlsPage},
    {"controls 2 digit shows it again", Entry::MovingControlsPage, {digit('1')}, Entry::MovingControlsPage},
    {"controls 3 Escape goes back", Entry::FightingControlsPage, {escapeKey}, Entry::MainMenu},
    {"controls 3 Enter goes back", Entry::FightingControlsPage, {enterKey}, Entry::MainMenu},
    {"controls 3 letter shows it again", Entry::FightingControlsPage, {letter('q')}, Entry::FightingControlsPage},
    {"story Escape goes back", Entry::StoryScreen, {escapeKey}, Entry::MainMenu},
    {"story Enter goes back", Entry::StoryScreen, {enterKey}, Entry::MainMenu},
    {"story digit shows it again", Entry::StoryScreen, {digit('5')}, Entry::StoryScreen},
};

// ValuesIn makes one test instance per row of transitions.
INSTANTIATE_TEST_SUITE_P(Pages, PageTransitions, ::testing::ValuesIn(transitions));

TEST_F(PageTest, ADigitReleasedBeforeTheTestSelectsNothing) {
    // The set-up runs first so the loop below finds the state it expects.
    runEntry(game, Entry::MainMenu);
    // Typed, so the wait ends, but no longer held when the keys are tested.
    platform.onWait = [this](HeadlessPlatform::WaitKind) { platform.typeKey("1"); };
    // This onWait replaces the fixture's, so the answer queue is not used here. The loop returns
    // to itself because the key is not held when it is tested.
    EXPECT_EQ(runEntry(game, Entry::MainMenuLoop), Entry::MainMenuLoop);
    // gameMode stays unset, so no game start was made.
    EXPECT_EQ(game.match.gameMode, Mode::unset);
}

TEST_F(PageTest, SoloGameStartGivesTheFirstGuardianAndEmptiesTheTypedKeys) {
    // An earlier game left with Escape during the ending scene, and keys
    // typed on the pages since (the Escape that left the story, digits).
    game.match.stage = Stage::arene;
    // A non-zero opponent and the other mode show whether the start resets them.
    game.match.opponentNumber = 7;
    game.match.gameMode = Mode::vs;
    game.match.sorcererState = SorcererState::mort;
    game.match.princessScene = Flag::oui;
    platform.typeKey("\x1b");
    platform.typeKey("5");

    // runUntil gives the menu's first wait the digit 1. It stops at the first RoundSetup.
    EXPECT_EQ(runUntil(Entry::MainMenu, {{digit('1')}}, {Entry::RoundSetup}), Entry::RoundSetup);

    // A solo start always begins on trone against opponent 0, whatever the earlier game left.
    EXPECT_EQ(game.match.stage, Stage::trone);
    EXPECT_EQ(game.match.opponentNumber, 0);
    EXPECT_EQ(game.match.gameMode, Mode::solo);
    EXPECT_EQ(game.match.sorcererState, SorcererState::non);
    EXPECT_EQ(game.match.princessScene, Flag::non);
    // typedKeysLeft reads until readKey returns empty. An empty result means the Escape, the "5"
    // and the pressed "1" were all discarded.
    EXPECT_TRUE(typedKeysLeft().empty());
}

TEST_F(PageTest, TwoPlayerGameStartsOnTheChosenStagePairWithTheTypedKeysEmptied) {
    // Key '1' must lead to plaine and '2' to trone. Each pass dirties the same game again, so the
    // second pass checks the resets a second time.
    for (auto [key, stage] : {std::pair{'1', Stage::plaine}, std::pair{'2', Stage::trone}}) {
        game.match.princessScene = Flag::oui;
        game.match.opponentNumber = 3;
        // A value other than 60 shows that the start sets the round timer.
        game.round.roundTimer = 12;
        platform.typeKey("\x1b");

        // Two waits: the menu takes 2 and goes to StageSelect, then the stage page takes the
        // pass's key.
        EXPECT_EQ(runUntil(Entry::MainMenu, {{digit('2')}, {digit(key)}}, {Entry::RoundSetup}),
                  Entry::RoundSetup);

        EXPECT_EQ(game.match.stage, stage);
        EXPECT_EQ(game.match.gameMode, Mode::vs);
        EXPECT_EQ(game.match.opponentNumber, 0);
        EXPECT_EQ(game.round.roundTimer, 60);
        EXPECT_EQ(game.match.sorcererState, SorcererState::non);
        EXPECT_EQ(game.match.princessScene, Flag::non);
        EXPECT_TRUE(typedKeysLeft().empty());
    }
}

TEST_F(PageTest, BackFromTheStageSelectKeepsTheTwoPlayerValuesUntilASoloStart) {
    // MainMenu is both the start and the stop, but the first runEntry returns MainMenuLoop, so the
    // loop does not stop early. The sequence is 2 for the stage select, then 6 to go back.
    EXPECT_EQ(runUntil(Entry::MainMenu, {{digit('2')}, {digit('6')}}, {Entry::MainMenu}), Entry::MainMenu);
    // Entering the stage select already sets the two-player mode and the 60 timer, even though no
    // stage is picked.
    EXPECT_EQ(game.match.gameMode, Mode::vs);
    EXPECT_EQ(game.round.roundTimer, 60);

    // A later solo start overrides those values with solo and trone.
    EXPECT_EQ(runUntil(Entry::MainMenu, {{digit('1')}}, {Entry::RoundSetup}), Entry::RoundSetup);
    EXPECT_EQ(game.match.gameMode, Mode::solo);
    EXPECT_EQ(game.match.stage, Stage::trone);
}

TEST_F(PageTest, PagesThatAreNotAGameStartLeaveTheGameAlone) {
    // Values that differ from what start-up leaves, so that any write by a page is seen.
    game.match.scoreA = 150;
    game.match.stage = Stage::foret;
    // Through every page and back: options, controls, story, credits.
    runUntil(Entry::MainMenu,
             {{digit('3')}, {digit('1')}, {digit('2')},
              {digit('4')}, {enterKey}, {escapeKey}, {enterKey},
              {digit('5')}, {letter('x')}, {escapeKey},
              {digit('6')}, {enterKey},
              {digit('7')}},
             {Entry::ProgramExit});
    // Trace: 3 opens sound, 1 opens display, 2 leaves windowed back to the menu, 4 opens controls
    // and three keys turn its pages, 5 opens the story, x shows it again, Escape leaves, 6 opens
    // the credits, Enter leaves, 7 exits.
    EXPECT_EQ(game.match.scoreA, 150);
    EXPECT_EQ(game.match.stage, Stage::foret);
    EXPECT_EQ(game.match.gameMode, Mode::unset);
    // The queue is empty, so every group was used: each page waited exactly as many times as
    // counted.
    EXPECT_TRUE(answers.empty());
}

// --- full screen and windowed ---------------------------------------------------------

TEST_F(PageTest, FullScreenFromWindowedSwitchesOnceAndShowsTheTitle) {
    // The fixture starts windowed, so 1 switches the screen and shows the title.
    EXPECT_EQ(runPage(Entry::DisplayOptions, {digit('1')}), Entry::TitleScreen);
    EXPECT_EQ(game.options.fullScreenOn, Flag::oui);
    EXPECT_TRUE(platform.fullScreen());
    // takeCalls returns the recorded calls and empties them. Here only one switch was made, with
    // no screen-mode call.
    EXPECT_EQ(platform.takeCalls(), std::vector<std::string>{"enterFullScreen"});
}

TEST_F(PageTest, FullScreenWhenAlreadyFullGoesStraightToTheMenu) {
    game.options.fullScreenOn = Flag::oui;
    // When the screen is already full, 1 skips the title and returns to the menu.
    EXPECT_EQ(runPage(Entry::DisplayOptions, {digit('1')}), Entry::MainMenu);
    EXPECT_EQ(game.options.fullScreenOn, Flag::oui);
    // Nothing was switched.
    EXPECT_TRUE(platform.takeCalls().empty());
}

TEST_F(PageTest, WindowedFromFullScreenSwitchesBack) {
    game.options.fullScreenOn = Flag::oui;
    // Choosing 2 from full screen switches back to windowed and clears the flag.
    EXPECT_EQ(runPage(Entry::DisplayOptions, {digit('2')}), Entry::MainMenu);
    EXPECT_EQ(game.options.fullScreenOn, Flag::non);
    EXPECT_EQ(platform.takeCalls(), std::vector<std::string>{"leaveFullScreen"});
}

TEST_F(PageTest, WindowedWhenAlreadyWindowedSwitchesNothing) {
    // Choosing 2 when already windowed only returns to the menu, and no platform call is made.
    EXPECT_EQ(runPage(Entry::DisplayOptions, {digit('2')}), Entry::MainMenu);
    EXPECT_EQ(game.options.fullScreenOn, Flag::non);
    EXPECT_TRUE(platform.takeCalls().empty());
}

}  // namespace
}  // namespace korvell
