// The sprite tables: which picture and draw class each frame name gives.
#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/SpriteTable.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

TEST(SpriteTable, HoldsTheBaseNamesTheirTwinsAndBsThreeExtras) {
    EXPECT_EQ(spriteTableSize(Who::A), 118);
    EXPECT_EQ(spriteTableSize(Who::B), 121);
}

struct RowCase {
    Who fighter;
    Frame frame;
    const char* path;
    DrawClass drawClass;
};

const RowCase rowCases[] = {
    // each fighter in its own folder; A's base frames unmirrored, B's mirrored
    {Who::A, Frame::debout, "KORVELL/spritesA/debout.gif", DrawClass::normal},
    {Who::A, Frame::deboutR, "KORVELL/spritesA/debout.gif", DrawClass::inverse},
    {Who::B, Frame::debout, "KORVELL/spritesB/debout.gif", DrawClass::normal},
    {Who::B, Frame::deboutR, "KORVELL/spritesB/debout.gif", DrawClass::inverse},
    // the eight frames that show another picture, twins included
    {Who::A, Frame::cou1, "KORVELL/spritesA/protegeH.gif", DrawClass::normal},
    {Who::A, Frame::cou1R, "KORVELL/spritesA/protegeH.gif", DrawClass::large1R},
    {Who::A, Frame::protegeHR, "KORVELL/spritesA/protegeH.gif", DrawClass::large1R},
    {Who::B, Frame::genou2, "KORVELL/spritesB/assis2.gif", DrawClass::normal},
    {Who::B, Frame::touche1R, "KORVELL/spritesB/touche2.gif", DrawClass::inverse},
    {Who::A, Frame::touche2, "KORVELL/spritesA/touche1.gif", DrawClass::normal},
    {Who::A, Frame::touche3R, "KORVELL/spritesA/touche2.gif", DrawClass::inverse},
    {Who::A, Frame::mort1, "KORVELL/spritesA/assis1.gif", DrawClass::normal},
    {Who::B, Frame::roulade4R, "KORVELL/spritesB/roulade2.gif", DrawClass::normal},
    {Who::B, Frame::roulade6, "KORVELL/spritesB/roulade1.gif", DrawClass::inverse},
    // widths: 48, 64 and the 73-pixel "cou3"
    {Who::B, Frame::saut1, "KORVELL/spritesB/saut1.gif", DrawClass::large1},
    {Who::A, Frame::mort4, "KORVELL/spritesA/mort4.gif", DrawClass::normal},
    {Who::A, Frame::mort4R, "KORVELL/spritesA/mort4.gif", DrawClass::large3R},
    {Who::B, Frame::tombe3, "KORVELL/spritesB/tombe3.gif", DrawClass::large3},
    {Who::A, Frame::cou3, "KORVELL/spritesA/cou3.gif", DrawClass::normal},
    {Who::A, Frame::cou3R, "KORVELL/spritesA/cou3.gif", DrawClass::large4R},
    {Who::B, Frame::cou3, "KORVELL/spritesB/cou3.gif", DrawClass::large4},
    {Who::B, Frame::cou3R, "KORVELL/spritesB/cou3.gif", DrawClass::inverse},
    {Who::A, Frame::marche2R, "KORVELL/spritesA/marche2.gif", DrawClass::inverse},
    // the sorcerer and the princess, B only
    {Who::B, Frame::sorcier1, "KORVELL/sprites/morq1.gif", DrawClass::inverse},
    {Who::B, Frame::sorcier2, "KORVELL/sprites/morq2.gif", DrawClass::inverse},
    {Who::B, Frame::velianne, "KORVELL/sprites/velianne.gif", DrawClass::inverse},
};

TEST(SpriteTable, FramesResolveToTheirPictureAndClass) {
    for (const RowCase& c : rowCases) {
        const auto& row = spriteRow(c.fighter, c.frame);
        const char* who = c.fighter == Who::A ? "A " : "B ";
        ASSERT_TRUE(row.has_value()) << who << text(c.frame);
        EXPECT_EQ(row->path, c.path) << who << text(c.frame);
        EXPECT_EQ(text(row->drawClass), text(c.drawClass)) << who << text(c.frame);
    }
}

// The roll's frames break the width rule, in both tables alike: the first two
// stand as every 40-pixel frame does; the third and fifth, the fighter rolled
// up, are never mirrored; the fourth and sixth show the second's and the
// first's pictures turned round against how those show them, so the tumble
// goes on.
TEST(SpriteTable, RollFramesBreakTheWidthRule) {
    using enum Frame;
    struct Pair {
        Frame frame, as;
    };
    for (Who fighter : {Who::A, Who::B}) {
        const char* who = fighter == Who::A ? "A " : "B ";
        const auto row = [fighter](Frame f) { return *spriteRow(fighter, f); };
        const auto classOf = [&](Frame f) { return text(row(f).drawClass); };

        for (const Pair p : {Pair{roulade1, debout}, {roulade1R, deboutR}, {roulade2, debout}, {roulade2R, deboutR}}) {
            EXPECT_EQ(classOf(p.frame), classOf(p.as)) << who << text(p.frame);
        }
        const DrawClass unmirrored = fighter == Who::A ? DrawClass::normal : DrawClass::inverse;
        for (Frame f : {roulade3, roulade3R, roulade5, roulade5R}) {
            EXPECT_EQ(classOf(f), text(unmirrored)) << who << text(f);
        }
        for (const Pair p : {Pair{roulade4, roulade2R}, {roulade4R, roulade2}, {roulade6, roulade1R}, {roulade6R, roulade1}}) {
            EXPECT_EQ(row(p.frame).path, row(p.as).path) << who << text(p.frame);
            EXPECT_EQ(classOf(p.frame), classOf(p.as)) << who << text(p.frame);
        }
    }
}

TEST(SpriteTable, SomeFramesHaveNoRow) {
    for (Frame f : {Frame::unset, Frame::touche4, Frame::touche4R, Frame::tombe4, Frame::tombe4R}) {
        EXPECT_FALSE(spriteRow(Who::A, f).has_value()) << text(f);
        EXPECT_FALSE(spriteRow(Who::B, f).has_value()) << text(f);
    }
    for (Frame f : {Frame::sorcier1, Frame::sorcier2, Frame::velianne}) {
        EXPECT_FALSE(spriteRow(Who::A, f).has_value()) << text(f);
    }
}

TEST(SpriteTable, AFrameWithoutARowKeepsThePictureAndClassBeforeIt) {
    HeadlessPlatform platform{""};
    Game game{platform};
    game.A.sprite = Frame::touche3R;
    lookUpSprite(game, Who::A);
    const ImageHandle recoil = game.A.spriteImg;
    ASSERT_EQ(game.A.drawClass, DrawClass::inverse);

    game.A.sprite = Frame::touche4R;
    lookUpSprite(game, Who::A);
    EXPECT_EQ(game.A.spriteImg, recoil);
    EXPECT_EQ(game.A.drawClass, DrawClass::inverse);

    game.A.sprite = Frame::sorcier1;  // only B's table has it
    lookUpSprite(game, Who::A);
    EXPECT_EQ(game.A.drawClass, DrawClass::inverse);
}

TEST(SpriteTable, NamesMatchExactlyWithCase) {
    EXPECT_FALSE(parseWord<Frame>("Debout").has_value());
    EXPECT_FALSE(parseWord<Frame>("debout ").has_value());
    EXPECT_TRUE(parseWord<Frame>("deboutR").has_value());
}

}  // namespace
}  // namespace korvell
