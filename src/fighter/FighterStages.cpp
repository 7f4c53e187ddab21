#include "fighter/FighterStages.h"

// Placeholder stages: each hands over to the next entry point until the
// fighters' own logic is written.
namespace korvell {

Entry fighterABusyGate(Game&) { return Entry::FighterAInput; }
Entry fighterAInput(Game&) { return Entry::FighterANeutralCheck; }
Entry fighterANeutralCheck(Game&) { return Entry::FighterAMoveChooser; }
Entry fighterAMoveChooser(Game&) { return Entry::FighterAStateDispatch; }
Entry fighterAStateDispatch(Game&) { return Entry::FighterAUpdateEnd; }

Entry fighterBBusyGate(Game&) { return Entry::FighterBInput; }
Entry fighterBInput(Game&) { return Entry::ComputerOpponent; }
Entry fighterBNeutralCheck(Game&) { return Entry::FighterBMoveChooser; }
Entry fighterBMoveChooser(Game&) { return Entry::FighterBStateDispatch; }
Entry fighterBStateDispatch(Game&) { return Entry::FighterBUpdateEnd; }

Entry fighterSpacing(Game&) { return Entry::HeadFlight; }

}  // namespace korvell
