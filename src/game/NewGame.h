#pragma once
// Starting a game: the values that the main menu, the stage select and an
// Escape after a finished game give before the round set-up.

#include "game/Vocabulary.h"

namespace korvell {

struct Game;

// The options (all off) and scores (0) the program starts with.
void startUpValues(Game& game);

// Main menu key 1: one player against the guardians, from the first one on
// "trone". Empties the typed-key buffer so menu keys never reach the fight.
void newSoloGame(Game& game);

// Main menu key 2: two players; the stage is chosen next (chooseVersusStage).
void newVersusGame(Game& game);

// Stage select key 1 ("plaine") or 2 ("trone"); empties the typed-key buffer.
void chooseVersusStage(Game& game, Stage stage);

// Escape after a won or lost game: a new game in the same mode from the first
// guardian on "trone", both scores at 0.
void newGameAfterFinish(Game& game);

// Reads the typed-key buffer until it is empty.
void emptyTypedKeys(Game& game);

}  // namespace korvell
