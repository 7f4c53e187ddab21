#include "game/Hud.h"

#include <array>
#include <string>

#include "game/Game.h"
#include "game/Release.h"
#include "page/Text.h"

namespace korvell {

namespace {

using hud::block;
using hud::fieldRow;

// The stage picture's colour behind the fields and pips.
int eraseColour(const Game& game) { return game.match.stage == Stage::foret ? 2 : 0; }

std::string blocks(int count) { return repeatChar(count, block); }

void eraseFields(Game& game) {
    Platform& p = game.platform;
    p.setTextColour(eraseColour(game));
    p.printAt(fieldRow, 13, blocks(5));
    p.printAt(fieldRow, 24, blocks(5));
    p.printAt(fieldRow, 19, blocks(4));
}

void horizontalLines(Platform& p, int x1, int x2, int yFrom, int yTo) {
    for (int y = yFrom; y <= yTo; ++y) p.drawLine(x1, y, x2, y);
}

// Paints over the parts of the stage picture that the sorcerer round changes,
// and over both pip areas, in colour 0.
void drawSorcererOverlays(Game& game) {
    const bool sorcererRound = game.round.gameStatus == GameStatus::perdu ||
                               game.match.sorcererState == SorcererState::oui ||
                               game.match.sorcererState == SorcererState::mort;
    if (!sorcererRound) return;
    Platform& p = game.platform;
    p.setTextColour(0);

    p.drawLine(123, 71, 133, 71);
    for (int row : {10, 11, 12}) p.printAt(row, 15, blocks(4));
    horizontalLines(p, 113, 143, 96, 101);

    if (game.A.exitWalk == Flag::non && game.match.princessScene == Flag::oui) {
        p.drawLine(190, 70, 200, 70);
        p.drawLine(190, 71, 200, 71);
        p.printAt(10, 24, blocks(3));
        p.printAt(11, 23, blocks(4));
        p.printAt(12, 23, blocks(4));
        horizontalLines(p, 174, 207, 96, 99);
        horizontalLines(p, 170, 207, 100, 101);
    }

    for (int row : {1, 2}) {
        p.printAt(row, 2, blocks(6));
        p.printAt(row, 34, blocks(6));
    }
}

// A number of 0 to 9 as two digits at column 20: the "0" stays under the
// number's leading space (the fields are printed keeping the background).
void printTwoDigits(Platform& p, int n) {
    p.printAt(fieldRow, 20, "0");
    p.printAt(fieldRow, 20, formatNumber(n) + " ");
}

void printLevelOrTimer(Game& game) {
    Platform& p = game.platform;
    if (game.match.gameMode == Mode::solo) printTwoDigits(p, game.match.opponentNumber);
    if (game.match.gameMode == Mode::vs) {
        const int timer = game.round.roundTimer;
        if (timer >= 10) p.printAt(fieldRow, 19, formatNumber(timer) + " ");
        if (timer < 10) printTwoDigits(p, timer);
    }
}

// A five-digit score field starting at `column`, zeros in front: every score
// fills the five columns, "00000", "00040", "00250", "10000".
void printScore(Platform& p, int score, int column) {
    std::string digits = std::to_string(score);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    p.printAt(fieldRow, column, digits);
}

void printFields(Game& game) {
    Platform& p = game.platform;
    p.setPrintMode(PrintMode::keepBackground);
    p.setTextColour(white);
    printLevelOrTimer(game);

    p.setTextColour(white);
    MatchState& match = game.match;
    if (match.scoreA > 99999) match.scoreA = 0;
    if (match.scoreB > 99999) match.scoreB = 0;
    printScore(p, match.scoreA, 13);
    printScore(p, match.scoreB, 24);
    p.setPrintMode(PrintMode::fillBackground);
}

struct Cell {
    int row = 0;
    int column = 0;
};

// Fighter A's pip that goes at each energy value from 11 down to 1 (B's is 32
// columns further right); at 0 the two whole rows of pips go.
constexpr std::array<Cell, 12> pipLostAt = {{
    {0, 0},  // 0: both rows, below
    {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
    {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7},
}};
constexpr int pipColumnsB = 32;

void erasePips(Platform& p, int energy, int columnOffset) {
    if (energy == 0) {
        p.printAt(1, 2 + columnOffset, blocks(6));
        p.printAt(2, 2 + columnOffset, blocks(6));
        return;
    }
    if (energy < 1 || energy > 11) return;  // 12: nothing lost yet
    const Cell cell = pipLostAt[static_cast<std::size_t>(energy)];
    p.printAt(cell.row, cell.column + columnOffset, blocks(1));
}

void drawPips(Game& game) {
    Platform& p = game.platform;
    p.setTextColour(eraseColour(game));
    erasePips(p, game.A.energy, 0);
    erasePips(p, game.B.energy, pipColumnsB);
}

void drawVersion(Game& game) {
    if (game.round.showVersion != Flag::oui) return;
    Platform& p = game.platform;
    p.setTextColour(white);
    p.printAt(18, 16, hud::versionText);
    p.printAt(19, 19, releaseYear);
}

}  // namespace

void drawHud(Game& game) {
    eraseFields(game);
    drawSorcererOverlays(game);
    printFields(game);
    drawPips(game);
    drawVersion(game);
}

}  // namespace korvell
