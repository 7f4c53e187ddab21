#include "opponent/ComputerOpponent.h"

namespace korvell {

// Until the computer opponent is written, fighter B in a solo game only
// follows its scripted walks and otherwise stands.
Entry computerOpponent(Game&) { return Entry::FighterBNeutralCheck; }

}  // namespace korvell
