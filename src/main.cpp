// The game: the real SDL platform, with the program running on its game thread.
#include "game/Game.h"
#include "game/Program.h"
#include "platform/sdl/SdlPlatform.h"

int main(int, char**) {
    return korvell::SdlPlatform::run([](korvell::Platform& platform) {
        korvell::Game game(platform);
        korvell::runProgram(game);
    });
}
