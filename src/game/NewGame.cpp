#include "game/NewGame.h"

#include "game/Game.h"

namespace korvell {

void emptyTypedKeys(Game& game) {
    while (!game.platform.readKey().empty()) {
    }
}

void newSoloGame(Game& game) {
    game.match.stage = Stage::trone;
    game.match.opponentNumber = 0;
    game.match.gameMode = Mode::solo;
    game.match.sorcererState = SorcererState::non;
    game.match.princessScene = Flag::non;
    emptyTypedKeys(game);
}

void newVersusGame(Game& game) {
    game.match.opponentNumber = 0;
    game.match.gameMode = Mode::vs;
    game.round.roundTimer = 60;
    game.match.sorcererState = SorcererState::non;
    game.match.princessScene = Flag::non;
}

void chooseVersusStage(Game& game, Stage stage) {
    game.match.stage = stage;
    emptyTypedKeys(game);
}

void newGameAfterFinish(Game& game) {
    game.match.opponentNumber = 0;
    game.match.scoreA = 0;
    game.match.scoreB = 0;
    game.match.sorcererState = SorcererState::non;
    game.match.princessScene = Flag::non;
    game.round.gameStatus = GameStatus::encours;
    game.match.stage = Stage::trone;
}

}  // namespace korvell
