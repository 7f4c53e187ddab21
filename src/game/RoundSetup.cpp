// The round set-up: the only way into a round. Gives both fighters and the
// round their start values, builds the fight screen of the stage and falls
// into the frame loop.
#include <array>
#include <string>

#include "game/Game.h"
#include "game/Hud.h"
#include "game/Steps.h"
#include "page/Text.h"

namespace korvell {

namespace {

void resetZonesAndBlades(Game& game) {
    Fighter& a = game.A;
    Fighter& b = game.B;
    a.blade = {15, 17};  // row 17 reaches no zone until the handlers set it
    b.blade = {27, 17};
    a.head.row = b.head.row = 15;
    a.neck.row = b.neck.row = 16;
    a.body.row = b.body.row = 18;
    a.legs.row = b.legs.row = 20;
    // From the columns of the round before (0 in the first round); the first
    // state handlers work them out again before any hit test can match.
    a.head.col = a.neck.col = a.body.col = a.legs.col = a.posX + 4;
    b.head.col = b.neck.col = b.body.col = b.legs.col = b.posX;
}

// Everything a round starts from, in the order it is given.
void startValues(Game& game) {
    Fighter& a = game.A;
    Fighter& b = game.B;
    RoundState& round = game.round;

    resetZonesAndBlades(game);

    round.orientation = Orientation::normal;
    a.state = State::debout;
    b.state = State::debout;
    a.decapitable = b.decapitable = Flag::oui;
    a.energy = b.energy = 12;

    round.tick = 1;
    a.stateStart = 1;
    a.idleTicks = b.idleTicks = 1;
    round.entranceWalk = Flag::oui;

    a.posX = 1;
    b.posX = 36;

    a.drawClass = b.drawClass = DrawClass::normal;
    a.busy = b.busy = Flag::non;
    a.fwdStep = a.backStep = b.fwdStep = b.backStep = 0;
    a.bleed = b.bleed = Flag::non;
    a.spurtFrame = b.spurtFrame = 0;

    round.lastTimerTick = 1;
    game.head.headY = 111;
    game.head.headX = a.posX + 3;
    game.gnome.postRoundActive = Flag::non;
    game.gnome.gnomeX = 23;
    game.head.headFrame = 1;
    game.gnome.gnomeFrame = 1;
    game.head.headKicked = Flag::non;

    a.exitWalk = b.exitWalk = Flag::non;
    a.guardDReady = b.guardDReady = a.guardHReady = b.guardHReady = Flag::non;
    round.timeUpExit = Flag::non;
    a.timeBonus = b.timeBonus = Flag::non;

    game.ai.aiStep = 0;
    game.ai.headHitsB = game.ai.neckHitsB = game.ai.legsHitsB = 0;

    round.gameStatus = GameStatus::encours;
    a.enterFromLeft = Flag::non;
    game.gnome.gnomeAtBody = Flag::non;
    game.gnome.gnomeLaughDone = Flag::non;
    round.roundEndWait = Flag::non;
    round.roundEndDone = Flag::non;
    a.fire = b.fire = Flag::non;
}

// "plaine" maps its layers to the stage palette; the other stages keep the
// layer files' own palettes and indices.
bool layersKeepTheirPalette(Stage stage) { return stage != Stage::plaine; }

void loadStage(Game& game) {
    const Stage stage = game.match.stage;
    if (stage == Stage::unset) return;
    Platform& p = game.platform;
    const std::string base = "KORVELL/stage/" + std::string(text(stage));

    StageImages& images = game.images;
    images.pictureImg = p.loadImageWithPalette(base + ".gif");
    p.copyPalette(images.pictureImg);
    p.drawImageStretched(images.pictureImg);

    auto layer = [&](const char* suffix) {
        const std::string path = base + suffix + ".gif";
        return layersKeepTheirPalette(stage) ? p.loadImageWithPalette(path) : p.loadImage(path);
    };
    images.backLayerImg = layer("FOND");
    images.leftTreesImg = layer("ARBREG");
    images.rightTreesImg = layer("ARBRED");
}

void drawVersusBanner(Game& game) {
    Platform& p = game.platform;
    game.images.pictureImg = p.loadImage("KORVELL/stage/2PLR.gif");
    p.drawImage(game.images.pictureImg, 147, 187);
}

// The number fields as the set-up leaves them; the first pass prints them
// again in the HUD's own way before the page is first shown.
void printStartFields(Game& game) {
    Platform& p = game.platform;
    p.setTextColour(white);
    p.printAt(hud::fieldRow, 13, "00000");
    p.printAt(hud::fieldRow, 24, "00000");
    if (game.match.gameMode == Mode::solo) {
        // The level field is printed "0" first, then the guardian's number
        // over it, whose leading space covers that 0: the page is the same
        // as with the number alone, and the set-up keeps its two prints.
        p.printAt(hud::fieldRow, 20, "0");
        p.printAt(hud::fieldRow, 20, formatNumber(game.match.opponentNumber) + " ");
    }
    if (game.match.gameMode == Mode::vs) {
        p.printAt(hud::fieldRow, 19, formatNumber(game.round.roundTimer) + " ");
    }
}

// Set after the picture's palette is copied, so they win over its colours.
void setFixedPaletteEntries(Game& game) {
    Platform& p = game.platform;
    p.setPaletteEntry(white, 255, 255, 255);
    if (game.match.stage == Stage::arene) {
        p.setPaletteEntry(11, 255, 144, 128);
        p.setPaletteEntry(10, 255, 144, 128);
    }
}

}  // namespace

Entry roundSetup(Game& game) {
    startValues(game);
    game.platform.setScreenMode(fightScreenMode);
    game.platform.clearScreen();
    loadStage(game);
    if (game.match.gameMode == Mode::vs) drawVersusBanner(game);
    printStartFields(game);
    setFixedPaletteEntries(game);
    return Entry::FramePass;
}

}  // namespace korvell
