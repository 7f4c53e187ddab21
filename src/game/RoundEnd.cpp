// The end of a round: time bonus, the fighters reaching the edges, the pauses
// and the round-end wait, and the move on to the next round.
#include "game/Game.h"
#include "game/RoundFlow.h"

namespace korvell {

namespace {

constexpr int rightEdge = 37;  // a fighter at this column or beyond is off the right
constexpr int leftEdge = 2;    // ... and below this one off the left

// "trone" <-> "arene" and "plaine" <-> "foret".
Stage otherStageOfPair(Stage stage) {
    switch (stage) {
        case Stage::trone: return Stage::arene;
        case Stage::arene: return Stage::trone;
        case Stage::plaine: return Stage::foret;
        case Stage::foret: return Stage::plaine;
        case Stage::unset: break;
    }
    return stage;
}

void pauseOneSecond(Game& game) { game.platform.waitSeconds(1); }

// The wait starts, timed by fighter A's state start tick.
Entry beginRoundEndWait(Game& game) {
    game.round.roundEndWait = Flag::oui;
    game.A.stateStart = game.round.tick;
    return Entry::FighterAStateDispatch;
}

// A two-player round decided: the other stage of the pair, after the wait.
Entry versusRoundEnd(Game& game) {
    if (game.round.roundEndWait == Flag::oui) return Entry::FighterAStateDispatch;
    if (game.round.roundEndDone == Flag::oui) {
        game.round.roundTimer = roundTimerStart;
        game.match.stage = otherStageOfPair(game.match.stage);
        return Entry::RoundSetup;
    }
    return beginRoundEndWait(game);
}

// A solo round won by the player: the next guardian on the other stage, or
// after the eighth the sorcerer round, which begins without a wait.
Entry soloRoundWon(Game& game) {
    RoundState& round = game.round;
    MatchState& match = game.match;
    if (round.roundEndWait == Flag::oui) return Entry::FighterAStateDispatch;
    if (match.opponentNumber == lastGuardian) round.roundEndDone = Flag::oui;
    if (round.roundEndDone == Flag::oui) match.opponentNumber += 1;
    if (match.opponentNumber > lastGuardian) {
        startSorcererRound(game);
        return Entry::FighterAStateDispatch;
    }
    if (round.roundEndDone == Flag::oui) {
        if (match.stage == Stage::trone || match.stage == Stage::arene) {
            match.stage = otherStageOfPair(match.stage);
        }
        return Entry::RoundSetup;
    }
    return beginRoundEndWait(game);
}

void backToFirstGuardian(Game& game) {
    game.match.opponentNumber = 0;
    game.match.scoreA = 0;
    game.match.scoreB = 0;
}

// A solo round lost: on "trone" the game starts again at once; on "arene"
// after the wait, back on "trone".
Entry soloRoundLost(Game& game) {
    RoundState& round = game.round;
    if (game.match.stage == Stage::trone) {
        backToFirstGuardian(game);
        return Entry::RoundSetup;
    }
    if (round.roundEndWait == Flag::oui) return Entry::FighterAStateDispatch;
    if (round.roundEndDone == Flag::oui) {
        backToFirstGuardian(game);
        game.match.stage = Stage::trone;
        return Entry::RoundSetup;
    }
    return beginRoundEndWait(game);
}

// After a time-up both fighters walk to their own edges; the round is then
// fought again on the same stage.
Entry timeUpRoundEnd(Game& game) {
    const Fighter& a = game.A;
    const Fighter& b = game.B;
    const bool bothOff = game.round.orientation == Orientation::normal
                             ? b.posX >= rightEdge && a.posX < leftEdge
                             : game.round.orientation == Orientation::inverse && a.posX >= rightEdge &&
                                   b.posX < leftEdge;
    if (!bothOff) return Entry::FighterAInput;
    pauseOneSecond(game);
    game.round.roundTimer = roundTimerStart;
    return Entry::RoundSetup;
}

}  // namespace

void timeBonusStep(Game& game, Fighter& winner) {
    int& score = &winner == &game.A ? game.match.scoreA : game.match.scoreB;
    const Fighter& loser = &winner == &game.A ? game.B : game.A;
    RoundState& round = game.round;
    score += 10;
    round.roundTimer -= 1;
    if (round.roundTimer <= 0) {
        round.roundTimer = 0;
        score -= 10;
        if (loser.posX >= rightEdge) {
            winner.exitWalk = Flag::oui;
            winner.busy = Flag::non;
        }
    }
}

// A has walked off to the left and the loser's body lies at the right edge.
Entry roundEndOnA(Game& game) {
    if (game.round.timeUpExit == Flag::oui) return timeUpRoundEnd(game);
    const bool atEdges = game.round.timeUpExit == Flag::non && game.B.posX >= rightEdge &&
                         game.A.posX < leftEdge;
    if (!atEdges) return Entry::FighterAInput;  // A still walking
    if (game.round.roundEndWait == Flag::non) pauseOneSecond(game);
    if (game.match.gameMode == Mode::solo) return soloRoundWon(game);
    if (game.match.gameMode == Mode::vs) return versusRoundEnd(game);
    return Entry::FighterAStateDispatch;
}

// B has walked off to the right, where A's body lies too.
Entry roundEndOnB(Game& game) {
    const bool atEdges = game.round.timeUpExit == Flag::non && game.B.posX >= rightEdge &&
                         game.A.posX >= rightEdge;
    if (!atEdges) return Entry::FighterBInput;  // B still walking
    if (game.round.roundEndWait == Flag::non) pauseOneSecond(game);
    if (game.match.gameMode == Mode::solo) return soloRoundLost(game);
    if (game.match.gameMode == Mode::vs) return versusRoundEnd(game);
    return Entry::FighterAStateDispatch;
}

void runRoundTimer(Game& game) {
    if (isDead(game.A.state) || isDead(game.B.state)) return;
    RoundState& round = game.round;
    if (round.tick > round.lastTimerTick + 100) {
        round.roundTimer -= 1;
        round.lastTimerTick = round.tick;
    }
    if (round.roundTimer < 0) {
        round.roundTimer = 0;
        if (game.match.gameMode == Mode::vs) {
            game.A.exitWalk = Flag::oui;
            game.B.exitWalk = Flag::oui;
            round.timeUpExit = Flag::oui;
            game.A.busy = Flag::non;
            game.B.busy = Flag::non;
        }
    }
}

void runRoundEndWait(Game& game) {
    RoundState& round = game.round;
    if (round.roundEndWait != Flag::oui) return;
    const int t = round.tick - game.A.stateStart;
    if (t > 110) {
        if (isDead(game.B.state)) game.A.posX = 1;
        if (isDead(game.A.state)) game.B.posX = 39;
    }
    if (t > 111) {
        round.roundEndWait = Flag::non;
        round.roundEndDone = Flag::oui;
    }
}

}  // namespace korvell
