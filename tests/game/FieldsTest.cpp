// The flat-name registry that the replay tool and traces read and write.
#include <gtest/gtest.h>

#include "game/Fields.h"
#include "game/Game.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

TEST(Fields, EveryRecordFieldHasItsFlatName) {
    // 37 fighter fields twice, A's enter-from-left flag, and the records'.
    EXPECT_EQ(fieldNames().size(), 37u * 2 + 1 + 7 + 11 + 4 + 4 + 6 + 6 + 7 + 3 + 4);
    for (const char* name : {"posXA", "stateB", "headColA", "bladeRowB", "energyA", "opponentNumber",
                             "orientation", "tick", "roundTimer", "musicOn", "headHitsB", "gnomeX",
                             "enterFromLeftA", "spriteImgB", "pixelYA", "effectImg", "fireballY", "rightTreesImg"}) {
        EXPECT_NE(findField(name), nullptr) << name;
    }
    // Only A has an enter-from-left flag, so the B form must be absent; the "posxA" lookup shows
    // that names must match case exactly.
    EXPECT_EQ(findField("enterFromLeftB"), nullptr);
    EXPECT_EQ(findField("posxA"), nullptr);
}

TEST(Fields, ReadAndWriteTheGamesWords) {
    // A freshly built game on a headless platform, so every field still holds its starting value.
    HeadlessPlatform platform{""};
    Game game{platform};
    // A word that nothing has set yet reads back as "-".
    EXPECT_EQ(findField("princessScene")->get(game), "-") << "nothing has set it yet";
    EXPECT_EQ(findField("stateA")->get(game), "-");

    struct Case {
        const char* name;
        const char* value;
    };
    // Each value is written as text and read back unchanged, so set and get use the same spelling.
    // The last case shows that "-" is itself accepted as a value.
    for (const Case c : {Case{"stateB", "rouladeAVR"}, Case{"spriteA", "marche2R"}, Case{"stage", "foret"},
                         Case{"busyA", "oui"}, Case{"posXB", "-3"}, Case{"drawClassB", "large4"},
                         Case{"directionA", "hautG"}, Case{"sorcererState", "mort"}, Case{"gameStatus", "gagne"},
                         Case{"orientation", "inverse"}, Case{"gameMode", "vs"}, Case{"spriteB", "-"}}) {
        ASSERT_TRUE(findField(c.name)->set(game, c.value)) << c.name;
        EXPECT_EQ(findField(c.name)->get(game), c.value);
    }
    // Writing through the registry must reach the typed members of the game, not only its text
    // form.
    EXPECT_EQ(game.B.state, State::rouladeAVR);
    EXPECT_EQ(game.B.posX, -3);
    EXPECT_EQ(game.B.drawClass, DrawClass::large4);

    // These values are rejected: the wrong case ("Debout"), words outside the game's vocabulary
    // ("yes", "desert"), text that is not an integer ("1.5", "x") and the empty string. accepts
    // and set must agree on each one.
    for (const Case c : {Case{"stateA", "Debout"}, Case{"busyA", "yes"}, Case{"tick", "1.5"}, Case{"tick", "x"},
                         Case{"stage", "desert"}, Case{"energyA", ""}}) {
        EXPECT_FALSE(findField(c.name)->accepts(c.value)) << c.name << " " << c.value;
        EXPECT_FALSE(findField(c.name)->set(game, c.value)) << c.name << " " << c.value;
    }
}

}  // namespace
}  // namespace korvell
