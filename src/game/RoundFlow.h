#pragma once
// How a round ends and the game moves on: the time bonus, the round end on
// each fighter's side, the round-end wait, and the sorcerer round's start,
// its defeat and the ending scene. All run from the round-state dispatcher,
// except the round-end wait and the round timer, which run at the start of
// the drawing.

#include "game/Entry.h"
#include "game/Vocabulary.h"

namespace korvell {

struct Fighter;

// One pass of a two-player winner's time bonus: the round timer turns into
// points, 10 a tick. `winner` is A or B of `game`.
void timeBonusStep(Game& game, Fighter& winner);

// Dispatcher tests 8 and 9: the round end while A's (B's) exit walk runs.
Entry roundEndOnA(Game& game);
Entry roundEndOnB(Game& game);

// First step of the drawing after the back layer: the 112 ticks of the
// round-end wait, at whose end the winner is put at its edge.
void runRoundEndWait(Game& game);

// Next, before the HUD prints it: the round timer loses a unit every 101
// ticks and stands still while a fighter lies dead. In a two-player game the
// time is up once it would go below 0: both fighters walk off to their edges.
void runRoundTimer(Game& game);

// The round after the eighth guardian, set up in place of a round set-up.
void startSorcererRound(Game& game);

// Dispatcher test 4: A reaching column 28 beats the sorcerer.
Entry sorcererRoundStep(Game& game);

// Dispatcher test 3: A walks off, turns back and strikes the victory pose.
Entry endingSceneStep(Game& game);

}  // namespace korvell
