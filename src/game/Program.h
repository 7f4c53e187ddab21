#pragma once
#include "game/Entry.h"

namespace korvell {

// Runs the program from `from` until it reaches ProgramExit's end.
void runProgram(Game& game, Entry from = Entry::StartUp);

}  // namespace korvell
