// The sorcerer round after the eighth guardian and the ending scene after his
// defeat, as far as the round-state dispatcher runs them.
#include "game/Game.h"
#include "game/RoundFlow.h"

namespace korvell {

namespace {
constexpr int sorcererReachedAt = 28;   // A at this column beats the sorcerer
constexpr int victoryColumn = 25;       // A walking back in strikes its pose here
}  // namespace

// Set up in place: the stage, the energies and the tick counter run on.
void startSorcererRound(Game& game) {
    Fighter& a = game.A;
    Fighter& b = game.B;
    game.match.opponentNumber = lastGuardian;
    game.match.sorcererState = SorcererState::oui;
    game.round.orientation = Orientation::normal;
    b.state = State::sorcier;
    a.state = State::debout;
    a.posX = 1;
    b.posX = 33;
    game.round.entranceWalk = Flag::non;
    a.exitWalk = Flag::non;
    a.enterFromLeft = Flag::oui;
    b.busy = Flag::oui;
    b.stateStart = game.round.tick;
    game.gnome.postRoundActive = Flag::non;
}

Entry sorcererRoundStep(Game& game) {
    Fighter& a = game.A;
    Fighter& b = game.B;
    // A struck by a fireball has lost: the slide of its fall may carry it to
    // the sorcerer's column, but a lost game stays lost.
    if (a.posX < sorcererReachedAt || game.round.gameStatus == GameStatus::perdu) return Entry::FighterAHitTests;
    // Beaten: he gives way to the princess and A walks off to the left.
    a.exitWalk = Flag::oui;
    a.state = State::debout;
    a.busy = Flag::non;
    b.state = State::debout;
    b.posX = 39;
    game.match.princessScene = Flag::oui;
    game.match.sorcererState = SorcererState::mort;
    b.busy = Flag::oui;
    return Entry::FighterBStateDispatch;
}

Entry endingSceneStep(Game& game) {
    Fighter& a = game.A;
    if (a.posX <= 1) {  // off at the left: turn back, the princess waits in the arena
        a.exitWalk = Flag::non;
        game.B.posX = 30;
        game.round.entranceWalk = Flag::oui;
    }
    if (a.exitWalk == Flag::non && a.posX >= victoryColumn) {
        a.state = State::victoire;
        a.posX = victoryColumn;
        a.busy = Flag::oui;
        a.stateStart = game.round.tick;
        return Entry::FighterAStateDispatch;
    }
    return Entry::FighterAHitTests;
}

}  // namespace korvell
