#pragma once
// The movement and guard handlers of the state-handler chains. Each one is
// written once, for both fighters and both orientations, through its Side.

#include "fighter/Side.h"
#include "game/Entry.h"

namespace korvell {

using Handler = Flow (*)(const Side&);

// Standing, idle and turn-around.
Flow standing(const Side& side);
Flow idle(const Side& side);
Flow turnAround(const Side& side);

// The twenty walk states.
Flow walk(const Side& side);
// The plain walk state of a phase: "avance" (phase 0) to "avance4", or
// "recule" to "recule4".
State walkState(bool forward, int phase);
// Whether the attack is held back from turning a walk into the body chop
// (forward) or the flying neck chop (backward): while a scripted walk carries
// the fighter, the round's entrance walk or its own exit walk, in either
// orientation. A flag no round has set yet holds back the walk it names.
bool walkAttackHeldBack(const Side& side, bool forward);

// Jump and crouch.
Flow jump(const Side& side);
Flow crouchDown(const Side& side);
Flow heldCrouch(const Side& side);
Flow standUp(const Side& side);

// Rolls.
Flow forwardRoll(const Side& side);
Flow rollEnd(const Side& side);
Flow backwardRoll(const Side& side);

// Guards.
Flow highGuardEntry(const Side& side);
Flow highGuard(const Side& side);
Flow bodyGuardEntry(const Side& side);
Flow bodyGuard(const Side& side);

}  // namespace korvell
