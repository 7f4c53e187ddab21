// The looping theme through the music option and the credits page: when it
// starts from its beginning, when it stops, and that its one sound is opened
// once, by whichever page needs it first.

#include "screens/PageFixture.h"

namespace korvell {
namespace {

using Sounds = std::vector<std::string>;
const std::string loopTheme = "loop:" + theme;
const std::string stopTheme = "stop:" + theme;
const std::string openTheme = "open " + theme;

class ThemeTest : public PageTest {
protected:
    // The sound-related calls since the last look: openings, then loops and stops.
    Sounds openings() {
        Sounds opened;
        for (const std::string& c : platform.takeCalls()) {
            if (c.starts_with("open ")) opened.push_back(c);
        }
        return opened;
    }
};

TEST_F(ThemeTest, MusicOptionStartsTheThemeOnceAndSoundEffectsStopIt) {
    runPage(Entry::SoundOptions, {digit('2')});
    EXPECT_EQ(game.options.musicOn, Flag::oui);
    EXPECT_EQ(platform.takeSounds(), Sounds{loopTheme});
    EXPECT_EQ(openings(), Sounds{openTheme});

    // Music again while it plays: no second theme.
    runPage(Entry::SoundOptions, {digit('2')});
    EXPECT_EQ(platform.takeSounds(), Sounds{});

    runPage(Entry::SoundOptions, {digit('1')});
    EXPECT_EQ(game.options.musicOn, Flag::non);
    EXPECT_EQ(platform.takeSounds(), Sounds{stopTheme});

    // Music once more: the same sound starts again from its beginning.
    runPage(Entry::SoundOptions, {digit('2')});
    EXPECT_EQ(platform.takeSounds(), Sounds{loopTheme});
    EXPECT_EQ(openings(), Sounds{});
}

TEST_F(ThemeTest, SoundEffectsWithTheMusicOffStopsNothingButClearsBothFlags) {
    game.options.creditsThemeOn = Flag::oui;
    runPage(Entry::SoundOptions, {digit('1')});
    EXPECT_EQ(game.options.musicOn, Flag::non);
    EXPECT_EQ(game.options.creditsThemeOn, Flag::non);
    EXPECT_EQ(platform.takeSounds(), Sounds{});
}

TEST_F(ThemeTest, MusicIsTestedBeforeSoundEffects) {
    runPage(Entry::SoundOptions, {digit('1'), digit('2')});
    EXPECT_EQ(game.options.musicOn, Flag::oui);
}

TEST_F(ThemeTest, CreditsPlayTheThemeOnTheFirstVisitAndLetItRunWhileThePageShowsAgain) {
    EXPECT_EQ(runPage(Entry::CreditsScreen, {spaceKey}), Entry::CreditsScreen);
    EXPECT_EQ(platform.takeSounds(), Sounds{loopTheme});
    EXPECT_EQ(openings(), Sounds{openTheme});
    EXPECT_EQ(game.options.creditsThemeOn, Flag::oui);

    EXPECT_EQ(runPage(Entry::CreditsScreen, {enterKey}), Entry::MainMenu);
    EXPECT_EQ(platform.takeSounds(), Sounds{stopTheme});
}

TEST_F(ThemeTest, CreditsLeftAtOnceKeepTheirThemeForTheNextVisit) {
    runPage(Entry::CreditsScreen, {escapeKey});
    EXPECT_EQ(platform.takeSounds(), (Sounds{loopTheme, stopTheme}));
    EXPECT_EQ(game.options.creditsThemeOn, Flag::non);

    runPage(Entry::CreditsScreen, {escapeKey});
    EXPECT_EQ(platform.takeSounds(), (Sounds{loopTheme, stopTheme}));
    EXPECT_EQ(openings(), Sounds{openTheme});
}

TEST_F(ThemeTest, AfterAPageShownAgainLaterCreditVisitsAreSilentUntilSoundEffectsIsChosen) {
    runPage(Entry::CreditsScreen, {spaceKey});
    runPage(Entry::CreditsScreen, {enterKey});
    platform.takeSounds();

    // Second visit: no theme, but Escape still stops the (stopped) theme.
    EXPECT_EQ(runPage(Entry::CreditsScreen, {escapeKey}), Entry::MainMenu);
    EXPECT_EQ(platform.takeSounds(), Sounds{stopTheme});
    EXPECT_EQ(game.options.creditsThemeOn, Flag::oui);

    runPage(Entry::SoundOptions, {digit('1')});
    runPage(Entry::CreditsScreen, {escapeKey});
    EXPECT_EQ(platform.takeSounds(), (Sounds{loopTheme, stopTheme}));
    EXPECT_EQ(openings(), Sounds{openTheme});
}

TEST_F(ThemeTest, CreditsNeitherRestartNorStopTheMusicOptionsTheme) {
    runPage(Entry::SoundOptions, {digit('2')});
    platform.takeSounds();

    for (const Press& p : {spaceKey, digit('3'), enterKey, escapeKey}) runPage(Entry::CreditsScreen, {p});
    EXPECT_EQ(platform.takeSounds(), Sounds{});
    EXPECT_EQ(openings(), Sounds{openTheme});
}

TEST_F(ThemeTest, ThemeIsOneSoundThroughTheTitleTheMusicOptionAndTheCredits) {
    // The title plays it until its key; the music option starts it again and
    // the full-screen switch shows the title once more.
    EXPECT_EQ(runUntil(Entry::TitleScreen, {{spaceKey}, {digit('3')}, {digit('2')}, {digit('1')}},
                       {Entry::TitleScreen}),
              Entry::TitleScreen);
    EXPECT_EQ(platform.takeSounds(), (Sounds{loopTheme, stopTheme, loopTheme}));

    // With the music on, neither the title nor the credits start or stop it.
    EXPECT_EQ(runUntil(Entry::TitleScreen, {{spaceKey}, {digit('6')}, {spaceKey}, {escapeKey}, {digit('7')}},
                       {Entry::ProgramExit}),
              Entry::ProgramExit);
    EXPECT_EQ(platform.takeSounds(), Sounds{});
    EXPECT_EQ(openings(), Sounds{openTheme});
}

TEST_F(ThemeTest, BackToTheTitleWithTheMusicOffPlaysTheThemeFromItsBeginningAgain) {
    EXPECT_EQ(runUntil(Entry::TitleScreen, {{spaceKey}, {digit('3')}, {digit('1')}, {digit('1')}},
                       {Entry::TitleScreen}),
              Entry::TitleScreen);
    platform.takeSounds();
    runUntil(Entry::TitleScreen, {{spaceKey}}, {Entry::MainMenu});
    EXPECT_EQ(platform.takeSounds(), (Sounds{loopTheme, stopTheme}));
    EXPECT_EQ(openings(), Sounds{openTheme});
}

}  // namespace
}  // namespace korvell
