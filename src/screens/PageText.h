#pragma once
// What the menu and information pages print, and where: every text of those
// pages lives here as data, so the pages' code reads as what they do.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "game/Release.h"

namespace korvell {

constexpr int red = 4;

// One text at a text cell (row, column, both from 1), in a text colour.
struct TextRow {
    int row;
    int column;
    std::string text;
    int colour = white;
};

// ---------------------------------------------------------------------------
// The menu pages: nine rows of 26 characters at column 8, rows 14 to 22.
// Each row is its label after `indent` spaces, padded with spaces to 26.

constexpr int menuFirstRow = 14;
constexpr int menuColumn = 8;
constexpr int menuRowWidth = 26;

struct MenuRow {
    std::string_view label;  // "" for a blank row
    int indent = 0;
};
using MenuBlock = std::array<MenuRow, 9>;

inline std::string menuRowText(const MenuRow& r) {
    std::string text(static_cast<std::size_t>(r.indent), ' ');
    text += r.label;
    text.resize(static_cast<std::size_t>(menuRowWidth), ' ');
    return text;
}

constexpr MenuRow blank{};

constexpr MenuBlock mainMenuBlock{{
    {"1- 1 player", 8},
    {"2- 2 players", 8},
    blank,
    {"3- options", 8},
    {"4- controls", 8},
    {"5- story", 8},
    {"6- credits", 8},
    blank,
    {"7- EXIT", 8},
}};

constexpr MenuBlock stageSelectBlock{{
    blank,
    {"SELECT STAGE", 8},
    blank,
    {"1- WASTELAND-FOREST", 5},
    blank,
    {"2- THRONE-ARENA", 5},
    blank,
    {"6- back", 8},
    blank,
}};

constexpr MenuBlock soundOptionsBlock{{
    blank,
    blank,
    {"SOUND", 10},
    blank,
    blank,
    {"1- SOUND EFFECTS", 5},
    {"2- MUSIC", 5},
    blank,
    blank,
}};

constexpr MenuBlock displayOptionsBlock{{
    blank,
    blank,
    {"DISPLAY", 10},
    blank,
    blank,
    {"1- FULLSCREEN", 5},
    {"2- WINDOWS MODE", 5},
    blank,
    blank,
}};

// ---------------------------------------------------------------------------
// The credits: a column of ten-character rows at the right, then the team.

inline const std::array<TextRow, 15> creditRows{{
    {3, 31, "   GRULM  "},
    {4, 31, "   VANTH  "},
    {6, 31, " KORVELL  "},
    {7, 31, "  version "},
    {9, 31, "  Tarvik  "},
    {10, 31, " Software "},
    {12, 31, std::string("   ") + releaseYear + "   "},
    {14, 31, std::string("  QZ ") + releaseYear + " "},
    // A link on a reserved name that no real site can ever hold.
    {15, 31, "http://www"},
    {16, 31, ".korvell.i"},
    {17, 31, "nvalid/the"},
    {18, 31, "-saga.html"},
    {21, 1, "         TARVIK SOFTWARE TEAM         "},
    {23, 1, "CODE: THE KORVELL TEAM   ART: RUNEHANDS"},
    {24, 1, "SOUND AND THEME: THE SKALDS OF THE ICE"},
}};

// ---------------------------------------------------------------------------
// Controls page 1: both players' keys.

std::vector<TextRow> keyChartRows();

// Controls pages 2 and 3: one label per stick direction of a fighter facing
// right, around the stick picture; page 2 the moves, page 3 the attacks.

inline const std::array<TextRow, 1> movingTitleRows{{
    {2, 13, "MOVING CONTROLS"},
}};

inline const std::array<TextRow, 14> movingLabelRows{{
    {5, 19, "jump"},
    {7, 8, "protect"},
    {8, 11, "head"},
    {7, 27, "protect"},
    {8, 27, "body"},
    {12, 9, "move"},
    {13, 9, "back"},
    {12, 29, "move"},
    {13, 29, "forward"},
    {18, 11, "roll"},
    {19, 11, "back"},
    {18, 27, "roll"},
    {19, 27, "front"},
    {21, 18, "crouch"},
}};

inline const std::array<TextRow, 2> fightingTitleRows{{
    {2, 13, "FIGHTING CONTROLS"},
    {3, 13, "(with attack key)"},
}};

inline const std::array<TextRow, 14> fightingLabelRows{{
    {5, 16, "neck chop"},
    {7, 9, "web of"},
    {8, 9, "grulm"},
    {7, 27, "head"},
    {8, 27, "butt"},
    {12, 7, "flying"},
    {13, 9, "neck"},
    {14, 9, "chop"},
    {12, 29, "body"},
    {13, 29, "chop"},
    {18, 7, "overhead"},
    {19, 11, "chop"},
    {19, 27, "kick "},
    {21, 17, "leg chop"},
}};

// ---------------------------------------------------------------------------
// The story, in five paragraphs at column 1.

inline const std::array<TextRow, 18> storyRows{{
    {2, 1, "The evil sorcerer Morq burns to"},
    {3, 1, "possess the princess Velianne of"},
    {4, 1, "the city of Ombrique. He has sworn,"},
    {5, 1, "unless the maiden is handed to him,"},
    {6, 1, "to call a terrible doom"},
    {7, 1, "on all her folk. Yet the warlock"},
    {8, 1, "has also agreed that any champion who"},
    {9, 1, "defeats all eight of his guardians,"},
    {10, 1, "shall win the release of the maiden."},

    {12, 1, "Champion after champion has tried"},
    {13, 1, "and all of them fell."},

    {15, 1, "Now comes a skarnvold, a stranger from"},
    {16, 1, "the frozen wastelands of the North - a"},
    {17, 1, "mighty warrior bearing a great blade,"},
    {18, 1, "forged in far ice."},

    {20, 1, "Can he vanquish the forces of darkness,"},
    {21, 1, "and free fair Velianne?"},

    {23, 1, "You alone can say..."},
}};

}  // namespace korvell
