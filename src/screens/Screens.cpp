#include "screens/Screens.h"

#include <array>
#include <span>
#include <string>

#include "game/Game.h"
#include "game/NewGame.h"
#include "game/Theme.h"
#include "page/Text.h"
#include "screens/PageText.h"

// The main menu, the two-player stage select, the sound and display options,
// and the credits, controls and story pages. Every page prints itself, shows
// itself, waits for a key press and then looks at which of its keys is held
// at that moment, in its own order; the first held one decides where the
// program goes on. Any other key shows the page again.
namespace korvell {

namespace {

// ---------------------------------------------------------------------------
// Keys: a page's keys are a table tested top to bottom.

struct KeyChoice {
    int code;
    Entry (*choose)(Game&);  // does the key's work, says where to go on
};

template <Entry next>
Entry goTo(Game&) {
    return next;
}

template <std::size_t N>
Entry firstHeldKey(Game& game, const std::array<KeyChoice, N>& keys, Entry otherwise) {
    for (const KeyChoice& k : keys) {
        if (game.platform.isKeyHeld(k.code)) return k.choose(game);
    }
    return otherwise;
}

void showAndWaitForKey(Game& game) {
    game.platform.presentPage();
    game.platform.waitForKey();
}

// Enter and Escape do the same on every information page: go on.
bool goOnKeyHeld(Game& game) {
    return game.platform.isKeyHeld(key::escape) || game.platform.isKeyHeld(key::enter);
}

// Rows in white, each at its own cell; a coloured row puts white back after it.
void printRows(Game& game, std::span<const TextRow> rows) {
    Platform& p = game.platform;
    for (const TextRow& r : rows) {
        if (r.colour == white) {
            p.printAt(r.row, r.column, r.text);
            continue;
        }
        p.setTextColour(r.colour);
        p.printAt(r.row, r.column, r.text);
        p.setTextColour(white);
    }
}

// The menu pages' nine rows, 26 characters each, at column 8 of rows 14-22.
void printMenuBlock(Game& game, const MenuBlock& block) {
    game.platform.setTextColour(white);
    for (std::size_t i = 0; i < block.size(); ++i) {
        game.platform.printAt(menuFirstRow + static_cast<int>(i), menuColumn, menuRowText(block[i]));
    }
}

// A menu page: its rows over the page as it is, then the key test; any other
// key prints the page again.
template <std::size_t N>
Entry menuPage(Game& game, const MenuBlock& block, const std::array<KeyChoice, N>& keys, Entry again) {
    printMenuBlock(game, block);
    showAndWaitForKey(game);
    return firstHeldKey(game, keys, again);
}

// ---------------------------------------------------------------------------
// Main menu

const std::array<KeyChoice, 7> mainMenuKeys{{
    {'1', [](Game& g) { newSoloGame(g); return Entry::RoundSetup; }},
    {'2', [](Game& g) { newVersusGame(g); return Entry::StageSelect; }},
    {'3', goTo<Entry::SoundOptions>},
    {'4', goTo<Entry::ControlsKeysPage>},
    {'5', goTo<Entry::StoryScreen>},
    {'6', goTo<Entry::CreditsScreen>},
    {'7', goTo<Entry::ProgramExit>},
}};

// ---------------------------------------------------------------------------
// Stage select: the two-player game's pair of stages.

const std::array<KeyChoice, 3> stageSelectKeys{{
    {'1', [](Game& g) { chooseVersusStage(g, Stage::plaine); return Entry::RoundSetup; }},
    {'2', [](Game& g) { chooseVersusStage(g, Stage::trone); return Entry::RoundSetup; }},
    {'6', goTo<Entry::MainMenu>},  // the two-player values stay until the next start
}};

// ---------------------------------------------------------------------------
// Sound options: the theme all the time, or the sound effects. Music first.

Entry chooseMusic(Game& game) {
    Options& o = game.options;
    if (o.musicOn != Flag::oui) {
        o.musicOn = Flag::oui;
        game.platform.loopSound(theme(game));
    }
    return Entry::DisplayOptions;
}

Entry chooseSoundEffects(Game& game) {
    Options& o = game.options;
    if (o.musicOn == Flag::oui) game.platform.stopSound(theme(game));
    o.musicOn = Flag::non;
    o.creditsThemeOn = Flag::non;
    return Entry::DisplayOptions;
}

const std::array<KeyChoice, 2> soundOptionKeys{{
    {'2', chooseMusic},
    {'1', chooseSoundEffects},
}};

// ---------------------------------------------------------------------------
// Display options. Going full screen shows the title again.

Entry chooseFullScreen(Game& game) {
    Options& o = game.options;
    if (o.fullScreenOn == Flag::oui) return Entry::MainMenu;
    o.fullScreenOn = Flag::oui;
    game.platform.enterFullScreen();
    return Entry::TitleScreen;
}

Entry chooseWindowed(Game& game) {
    Options& o = game.options;
    if (o.fullScreenOn == Flag::oui) {
        game.platform.leaveFullScreen();
        o.fullScreenOn = Flag::non;
    }
    return Entry::MainMenu;
}

const std::array<KeyChoice, 2> displayOptionKeys{{
    {'1', chooseFullScreen},
    {'2', chooseWindowed},
}};

// An information page goes on at `next` on Enter or Escape, else shows itself again.
Entry informationPageKeys(Game& game, Entry next, Entry again) {
    return goOnKeyHeld(game) ? next : again;
}

// Controls pages 2 and 3: a title, the stick picture, its labels around it.
void showStickChart(Game& game, std::span<const TextRow> titles, const char* picture,
                    std::span<const TextRow> labels) {
    Platform& p = game.platform;
    p.clearScreen();
    p.setTextColour(white);
    printRows(game, titles);
    game.images.pictureImg = p.loadImage(picture);
    p.drawImage(game.images.pictureImg, 100, 40);
    printRows(game, labels);  // over the picture
    showAndWaitForKey(game);
}

}  // namespace

// ---------------------------------------------------------------------------
// The menu pages: the title picture with a black band, and a block of rows.

Entry mainMenu(Game& game) {
    Platform& p = game.platform;
    p.setScreenMode(menuScreenMode);
    p.clearScreen();
    game.images.pictureImg = p.loadImage(titlePicture);
    p.drawImageStretched(game.images.pictureImg);
    // A black band of 24 x 2 cells across the picture.
    p.printAt(11, 9, repeatChar(24, ' '));
    p.printAt(12, 9, repeatChar(24, ' '));
    return Entry::MainMenuLoop;
}

Entry mainMenuLoop(Game& game) { return menuPage(game, mainMenuBlock, mainMenuKeys, Entry::MainMenuLoop); }

Entry stageSelect(Game& game) { return menuPage(game, stageSelectBlock, stageSelectKeys, Entry::StageSelect); }

Entry soundOptions(Game& game) { return menuPage(game, soundOptionsBlock, soundOptionKeys, Entry::SoundOptions); }

Entry displayOptions(Game& game) {
    return menuPage(game, displayOptionsBlock, displayOptionKeys, Entry::DisplayOptions);
}

// ---------------------------------------------------------------------------
// The information pages.

Entry creditsScreen(Game& game) {
    Platform& p = game.platform;
    Options& o = game.options;
    p.setScreenMode(menuScreenMode);
    p.clearScreen();
    game.images.pictureImg = p.loadImage("KORVELL/menu/team.gif");
    p.drawImage(game.images.pictureImg, 0, 0);
    // The credits bring their own theme when the music option is off, once:
    // showing the page again lets the theme run on from where it is.
    if (o.creditsThemeOn == Flag::non && o.musicOn == Flag::non) game.platform.loopSound(theme(game));
    p.setTextColour(white);
    printRows(game, creditRows);
    showAndWaitForKey(game);
    if (goOnKeyHeld(game)) {
        if (o.musicOn == Flag::non) p.stopSound(theme(game));
        return Entry::MainMenu;
    }
    o.creditsThemeOn = Flag::oui;
    return Entry::CreditsScreen;
}

Entry controlsKeysPage(Game& game) {
    Platform& p = game.platform;
    p.setScreenMode(menuScreenMode);
    p.clearScreen();
    game.images.pictureImg = p.loadImage("KORVELL/menu/playerA.png");
    p.drawImage(game.images.pictureImg, 0, 0);
    game.images.pictureImg = p.loadImage("KORVELL/menu/playerB.png");
    p.drawImage(game.images.pictureImg, 280, 0);
    printRows(game, keyChartRows());
    showAndWaitForKey(game);
    return informationPageKeys(game, Entry::MovingControlsPage, Entry::ControlsKeysPage);
}

Entry movingControlsPage(Game& game) {
    showStickChart(game, movingTitleRows, "KORVELL/menu/controls1.gif", movingLabelRows);
    return informationPageKeys(game, Entry::FightingControlsPage, Entry::MovingControlsPage);
}

Entry fightingControlsPage(Game& game) {
    showStickChart(game, fightingTitleRows, "KORVELL/menu/controls2.gif", fightingLabelRows);
    return informationPageKeys(game, Entry::MainMenu, Entry::FightingControlsPage);
}

Entry storyScreen(Game& game) {
    game.platform.clearScreen();  // the text colour is the white the menu left
    printRows(game, storyRows);
    showAndWaitForKey(game);
    return informationPageKeys(game, Entry::MainMenu, Entry::StoryScreen);
}

}  // namespace korvell
