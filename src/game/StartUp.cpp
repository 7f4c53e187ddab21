// Start-up, the title screen and the end of the program.
#include "game/Game.h"
#include "game/NewGame.h"
#include "game/Steps.h"
#include "game/Theme.h"
#include "screens/Screens.h"

namespace korvell {

namespace {
constexpr int splashSeconds = 4;

}  // namespace

SoundHandle theme(Game& game) {
    if (game.options.themeHandle == 0) {
        game.options.themeHandle = game.platform.openSound("KORVELL/sound/theme.ogg");
    }
    return game.options.themeHandle;
}

Entry startUp(Game& game) {
    Platform& p = game.platform;
    p.setScreenMode(menuScreenMode);
    p.setWindowTitle("GRULM VANTH KORVELL");
    p.setWindowIcon(p.loadImage("KORVELL/menu/icone.gif"));

    startUpValues(game);
    p.prepareSoundFiles(sound::effects);

    game.images.pictureImg = p.loadImage("KORVELL/menu/plok.gif");
    p.drawImageStretched(game.images.pictureImg);
    p.presentPage();
    p.waitSeconds(splashSeconds);  // a key ends the splash early
    return Entry::TitleScreen;
}

// Also shown again after the display options switch to full screen. With the
// music option on, the theme is already looping and goes on through it.
Entry titleScreen(Game& game) {
    Platform& p = game.platform;
    p.setScreenMode(menuScreenMode);
    game.images.pictureImg = p.loadImage(titlePicture);
    p.drawImageStretched(game.images.pictureImg);

    const bool playsTheme = game.options.musicOn == Flag::non;
    if (playsTheme) p.loopSound(theme(game));
    p.presentPage();
    p.waitForKey();
    if (playsTheme) p.stopSound(theme(game));
    return Entry::MainMenu;
}

Entry programExit(Game& game) {
    game.platform.endProgram();  // does not return
    // Never reached; GCC does not take endProgram's [[noreturn]] through the
    // virtual call, and would warn of a function ending without a value.
    return Entry::ProgramExit;
}

}  // namespace korvell
