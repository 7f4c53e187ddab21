#pragma once
// The eight attacks and the two blocked blows, as state handlers of both
// fighters' chains. Each is written once, through its Side, for either fighter
// in either orientation.
//
// An attack only places its weapon point: it reaches the other fighter's
// zones on the one tick of its blow and stands withdrawn on every other tick.
// Whether it lands, and on what, is the hit tests' business.

#include "fighter/Handlers.h"
#include "game/Theme.h"

namespace korvell {

// The four blade chops.
Flow neckChop(const Side& side);      // "cou", from the jump
Flow bodyChop(const Side& side);      // "devant"
Flow legChop(const Side& side);       // "genou", from the crouch
Flow overheadChop(const Side& side);  // "front"

// The other four attacks.
Flow webSpin(const Side& side);         // "araignee"
Flow kick(const Side& side);            // "coupdepied"
Flow headButt(const Side& side);        // "coupdetete"
Flow flyingNeckChop(const Side& side);  // "decapite"

// A blow on a held guard: "clingD" (body guard) and "clingH" (head guard).
Flow bodyGuardBlock(const Side& side);
Flow headGuardBlock(const Side& side);

// The blow tick of an attack: the own zone `pulledBack` (if any) goes to the
// back edge and the weapon point `reach` columns ahead of it. With the clash
// rule, a blow against the same attack moves nothing and fighter A's blade
// rings.
enum class ClashRule { none, clashes };
void strike(const Side& side, BodyZone Fighter::*pulledBack, int reach, ClashRule rule);

}  // namespace korvell
