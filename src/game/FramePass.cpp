// One pass of the frame loop is one tick: the tick counter, the round-state
// dispatcher that decides where the fighter part begins, the ends of both
// fighters' updates, and the end of the pass (present, hold the rate, read
// one typed key for Escape).
#include "game/Game.h"
#include "game/NewGame.h"
#include "game/RoundFlow.h"
#include "game/Steps.h"
#include "game/Theme.h"
#include "page/Text.h"

namespace korvell {

namespace {

constexpr int passesPerSecond = 100;

// The round-state dispatcher: its tests in order; a test that jumps ends it.
Entry roundStateDispatcher(Game& game) {
    RoundState& round = game.round;
    Fighter& a = game.A;
    Fighter& b = game.B;

    if (round.gameStatus == GameStatus::gagne) return Entry::FighterAHitTests;
    if (a.state == State::victoire) return Entry::FighterAStateDispatch;
    if (game.match.princessScene == Flag::oui) return endingSceneStep(game);
    if (game.match.sorcererState == SorcererState::oui) return sorcererRoundStep(game);

    if (a.timeBonus == Flag::oui) timeBonusStep(game, a);
    if (b.timeBonus == Flag::oui) timeBonusStep(game, b);
    if (round.entranceWalk == Flag::oui && (b.posX <= 22 || a.posX >= 13)) {
        round.entranceWalk = Flag::non;  // the entrance walk is over
    }

    if (a.exitWalk == Flag::oui) return roundEndOnA(game);
    if (b.exitWalk == Flag::oui) return roundEndOnB(game);
    if (game.gnome.postRoundActive == Flag::oui) return Entry::GnomePhaseUpdate;
    return Entry::FighterAHitTests;
}

// Escape during a game goes back to the menu; after a won or lost game it
// starts a new one in the same mode.
Entry onEscape(Game& game) {
    const GameStatus status = game.round.gameStatus;
    if (status == GameStatus::encours) {
        // nothing.ogg cuts off any effect still playing
        playEffect(game, sound::nothing);
        game.match.scoreA = 0;
        game.match.scoreB = 0;
        return Entry::MainMenu;
    }
    if (status == GameStatus::gagne || status == GameStatus::perdu) {
        newGameAfterFinish(game);
        return Entry::RoundSetup;
    }
    return Entry::FramePass;
}

}  // namespace

Entry framePass(Game& game) {
    game.round.tick += 1;
    return roundStateDispatcher(game);
}

// In the sorcerer round and the ending scene fighter B is neither hit nor
// steered: it goes straight to its state handlers.
Entry fighterAUpdateEnd(Game& game) {
    if (game.match.sorcererState == SorcererState::oui || game.match.princessScene == Flag::oui) {
        game.B.bleed = Flag::non;
        return Entry::FighterBStateDispatch;
    }
    return Entry::FighterBBladeHitTest;
}

Entry fighterBUpdateEnd(Game&) { return Entry::FighterSpacing; }

Entry passEnd(Game& game) {
    Platform& p = game.platform;
    p.presentPage();
    p.limitRate(passesPerSecond);
    if (p.readKey() == charFromCode(key::escape)) return onEscape(game);
    return Entry::FramePass;
}

}  // namespace korvell
