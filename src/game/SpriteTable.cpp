/*
 * Builds one sprite table per fighter, indexed by Frame, and answers lookups from it. Each of the
 * 59 base frames and its R twin get the same picture file from the fighter's folder. The draw
 * class comes from the base frame's box width and from which fighter it is. Fixed overrides then
 * apply to the roll frames. Fighter B also gets three extra rows. Both tables are built lazily on
 * first use, and lookUpSprite copies a found row's picture and class onto the fighter.
 */
#include "game/SpriteTable.h"

#include <algorithm>
#include <array>

#include "game/Game.h"

namespace korvell {

namespace {

// One slot per Frame enumerator, unset included: 1 + 59 + 59 + 3 + 4 = 126; slots no row fills
// stay empty optionals.
constexpr std::size_t frameCount = wordCount<Frame>();
using Table = std::array<std::optional<SpriteRow>, frameCount>;

constexpr int baseIndex(Frame base) { return static_cast<int>(base); }
// Twins follow the base frames in the same order, so a twin lies baseFrameCount further on: debout
// (1) gives deboutR (60).
constexpr Frame twinOf(Frame base) { return static_cast<Frame>(baseIndex(base) + baseFrameCount); }

// Base frames whose picture is another one (the twin shows the same picture).
struct SharedPicture {
    Frame base;
    Frame picture;
};
constexpr SharedPicture sharedPictures[] = {
    {Frame::cou1, Frame::protegeH},    {Frame::genou2, Frame::assis2},
    {Frame::touche1, Frame::touche2},  {Frame::touche2, Frame::touche1},
    {Frame::touche3, Frame::touche2},  {Frame::mort1, Frame::assis1},
    {Frame::roulade4, Frame::roulade2}, {Frame::roulade6, Frame::roulade1},
};

// Looks one step only: touche3 gives touche2's file, not touche1's, although touche2 itself maps
// to touche1; touche1 and touche2 swap pictures.
Frame pictureOf(Frame base) {
    for (const SharedPicture& s : sharedPictures) {
        if (s.base == base) return s.picture;
    }
    return base;
}

// Width of the drawing box of each base frame; the rest are 40 pixels.
enum class Width { w40, w48, w64, w73 };

constexpr Frame width48[] = {
    Frame::attente2, Frame::attente3, Frame::cou1,   Frame::cou2,   Frame::saut1,
    Frame::saut2,    Frame::front1,   Frame::front2, Frame::toile1, Frame::toile2,
    Frame::toile3,   Frame::tombe1,   Frame::protegeD, Frame::protegeH, Frame::tete1,
    Frame::pied1,    Frame::pied2,    Frame::decap3, Frame::mort2,  Frame::mort3,
};
constexpr Frame width64[] = {
    Frame::devant3, Frame::genou3, Frame::front3, Frame::toile4,
    Frame::tombe2,  Frame::tombe3, Frame::decap4, Frame::mort4,
};

// The lists are checked in order and the first match wins; cou3 alone gets the 73-pixel box, and
// any frame in no list gets 40.
Width widthOf(Frame base) {
    auto in = [base](const auto& list) { return std::ranges::find(list, base) != std::end(list); };
    if (in(width48)) return Width::w48;
    if (in(width64)) return Width::w64;
    if (base == Frame::cou3) return Width::w73;
    return Width::w40;
}

// Class by width: A's base frames and B's twins stand unmirrored (A
// "normal", B "inverse"); A's twins and B's base frames are mirrored into
// the box of their width.
struct ClassesByForm {
    DrawClass aBase, aTwin, bBase, bTwin;
};
ClassesByForm classesFor(Width width) {
    switch (width) {
        case Width::w40: return {DrawClass::normal, DrawClass::inverse, DrawClass::normal, DrawClass::inverse};
        case Width::w48: return {DrawClass::normal, DrawClass::large1R, DrawClass::large1, DrawClass::inverse};
        case Width::w64: return {DrawClass::normal, DrawClass::large3R, DrawClass::large3, DrawClass::inverse};
        case Width::w73: return {DrawClass::normal, DrawClass::large4R, DrawClass::large4, DrawClass::inverse};
    }
    return {};
}

// The roll frames break the rule, in both tables alike.
struct RollClasses {
    Frame frame;
    DrawClass a, b;
};
constexpr RollClasses rollClasses[] = {
    {Frame::roulade1, DrawClass::normal, DrawClass::normal},
    {Frame::roulade2, DrawClass::normal, DrawClass::normal},
    {Frame::roulade3, DrawClass::normal, DrawClass::inverse},
    {Frame::roulade4, DrawClass::inverse, DrawClass::inverse},
    {Frame::roulade5, DrawClass::normal, DrawClass::inverse},
    {Frame::roulade6, DrawClass::inverse, DrawClass::inverse},
    {Frame::roulade1R, DrawClass::inverse, DrawClass::inverse},
    {Frame::roulade2R, DrawClass::inverse, DrawClass::inverse},
    {Frame::roulade3R, DrawClass::normal, DrawClass::inverse},
    {Frame::roulade4R, DrawClass::normal, DrawClass::normal},
    {Frame::roulade5R, DrawClass::normal, DrawClass::inverse},
    {Frame::roulade6R, DrawClass::normal, DrawClass::normal},
};

void putRow(Table& table, Frame frame, std::string path, DrawClass drawClass) {
    table[static_cast<std::size_t>(frame)] = SpriteRow{std::move(path), drawClass};
}

// Both rows of a pair share one path, so a twin differs from its base frame only by draw class;
// e.g. for A, attente2 is 48 wide, giving normal for the base and large1R for attente2R.
Table buildTable(Who fighter) {
    const bool isA = fighter == Who::A;
    const std::string folder = isA ? "KORVELL/spritesA/" : "KORVELL/spritesB/";
    Table table;
    for (int i = 1; i <= baseFrameCount; ++i) {
        const Frame base = static_cast<Frame>(i);
        const std::string path = folder + std::string(text(pictureOf(base))) + ".gif";
        const ClassesByForm classes = classesFor(widthOf(base));
        putRow(table, base, path, isA ? classes.aBase : classes.bBase);
        putRow(table, twinOf(base), path, isA ? classes.aTwin : classes.bTwin);
    }
    // Must come after the loop, which overwrites whole rows; the -> relies on every roll frame and
    // twin already having a row.
    for (const RollClasses& roll : rollClasses) {
        table[static_cast<std::size_t>(roll.frame)]->drawClass = isA ? roll.a : roll.b;
    }
    // These three rows make B's table 121 rows against A's 118; touche4, tombe4 and their twins
    // stay empty in both tables.
    if (!isA) {
        putRow(table, Frame::sorcier1, "KORVELL/sprites/morq1.gif", DrawClass::inverse);
        putRow(table, Frame::sorcier2, "KORVELL/sprites/morq2.gif", DrawClass::inverse);
        putRow(table, Frame::velianne, "KORVELL/sprites/velianne.gif", DrawClass::inverse);
    }
    return table;
}

// Function-local statics: each table is built on its first use and reused by every later call.
const Table& tableOf(Who fighter) {
    static const Table a = buildTable(Who::A);
    static const Table b = buildTable(Who::B);
    return fighter == Who::A ? a : b;
}

}  // namespace

const std::optional<SpriteRow>& spriteRow(Who fighter, Frame frame) {
    return tableOf(fighter)[static_cast<std::size_t>(frame)];
}

int spriteTableSize(Who fighter) {
    const Table& table = tableOf(fighter);
    return static_cast<int>(std::ranges::count_if(table, [](const auto& row) { return row.has_value(); }));
}

void lookUpSprite(Game& game, Who fighter) {
    Fighter& f = game.fighter(fighter);
    const std::optional<SpriteRow>& row = spriteRow(fighter, f.sprite);
    // An empty slot (unset, touche4, or a B-only frame asked of A) returns before anything
    // changes, so the fighter keeps its previous picture and class.
    if (!row) return;
    f.spriteImg = game.platform.loadImage(row->path);
    f.drawClass = row->drawClass;
}

}  // namespace korvell
