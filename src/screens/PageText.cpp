#include "screens/PageText.h"

#include "page/Text.h"
#include "platform/Platform.h"

namespace korvell {

namespace {

// Player two's direction keys are the arrows: each row ends with the arrow's
// own character of the built-in font.
constexpr int arrowUp = 24;
constexpr int arrowDown = 25;
constexpr int arrowRight = 26;
constexpr int arrowLeft = 27;

}  // namespace

std::vector<TextRow> keyChartRows() {
    return {
        {2, 13, "CONTROLS KEYS"},
        {10, 1, " PLAYER A"},
        {12, 1, "UP............I"},
        {13, 1, "DOWN..........K"},
        {14, 1, "LEFT..........J"},
        {15, 1, "RIGHT.........L"},
        {17, 1, "ATTACK....SPACE"},
        {18, 1, " or GAMEPAD 1", red},
        {10, 25, "        PLAYER B"},
        {12, 25, "UP............." + charFromCode(arrowUp)},
        {13, 25, "DOWN..........." + charFromCode(arrowDown)},
        {14, 25, "LEFT..........." + charFromCode(arrowLeft)},
        {15, 25, "RIGHT.........." + charFromCode(arrowRight)},
        {17, 25, "ATTACK.....SHIFT"},
        {18, 25, " or GAMEPAD 2", red},
        {20, 10, "ABORT GAME...........ESC"},
        {22, 10, "GOTO MENU..........ENTER"},
    };
}

}  // namespace korvell
