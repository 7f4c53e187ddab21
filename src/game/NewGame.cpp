/*
 * Writes the match, option and round values that the menus set before a round set-up. All three
 * new-game paths reset the opponent, sorcerer and princess through fromFirstGuardian.
 */
#include "game/NewGame.h"

#include "game/Game.h"

namespace korvell {

// readKey returns an empty string once nothing is queued, so keys already typed are read and
// discarded until then.
void emptyTypedKeys(Game& game) {
    while (!game.platform.readKey().empty()) {
    }
}

void startUpValues(Game& game) {
    game.options.fullScreenOn = Flag::non;
    game.options.musicOn = Flag::non;
    game.options.creditsThemeOn = Flag::non;
    game.match.scoreA = 0;
    game.match.scoreB = 0;
}

namespace {

// Every new game starts against the first guardian, with the sorcerer and
// the princess still ahead.
void fromFirstGuardian(MatchState& match) {
    match.opponentNumber = 0;
    match.sorcererState = SorcererState::non;
    match.princessScene = Flag::non;
}

}  // namespace

void newSoloGame(Game& game) {
    fromFirstGuardian(game.match);
    game.match.stage = Stage::trone;
    game.match.gameMode = Mode::solo;
    emptyTypedKeys(game);
}

void newVersusGame(Game& game) {
    fromFirstGuardian(game.match);
    game.match.gameMode = Mode::vs;
    // Only the versus path sets the round timer; solo leaves it as it was.
    game.round.roundTimer = roundTimerStart;
}

void chooseVersusStage(Game& game, Stage stage) {
    game.match.stage = stage;
    emptyTypedKeys(game);
}

// gameMode is not touched, so the new game keeps the mode that just finished.
void newGameAfterFinish(Game& game) {
    fromFirstGuardian(game.match);
    game.match.scoreA = 0;
    game.match.scoreB = 0;
    game.round.gameStatus = GameStatus::encours;
    game.match.stage = Stage::trone;
}

}  // namespace korvell
