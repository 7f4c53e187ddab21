/*
 * Checks that each enum word converts to and from its exact spelling, with case and a trailing
 * space both counting, and that the frame words are counted as the base frames, their twins and
 * the extras.
 */
#include <gtest/gtest.h>

#include "game/Vocabulary.h"

namespace korvell {
namespace {

TEST(Vocabulary, WordsRoundTripExactlyAndWithCase) {
    EXPECT_EQ(text(State::rouladeAVR), "rouladeAVR");
    EXPECT_EQ(text(Frame::marche2R), "marche2R");
    EXPECT_EQ(text(Frame::roulade6R), "roulade6R");
    EXPECT_EQ(text(Frame::tombe4R), "tombe4R");
    EXPECT_EQ(text(Stage::trone), "trone");
    EXPECT_EQ(text(Flag::unset), "");
    EXPECT_EQ(parseWord<State>("sorcierFINI"), State::sorcierFINI);
    EXPECT_EQ(parseWord<State>("Debout"), std::nullopt);
    EXPECT_EQ(parseWord<Frame>("debout "), std::nullopt);
    EXPECT_EQ(parseWord<Flag>(""), Flag::unset);
}

TEST(Vocabulary, FrameTableHoldsBaseNamesTwinsAndExtras) {
    EXPECT_EQ(wordCount<Frame>(), 1u + 2u * baseFrameCount + 3u + 4u);
    // debout's twin deboutR lies exactly baseFrameCount values after it.
    EXPECT_EQ(static_cast<int>(Frame::deboutR) - static_cast<int>(Frame::debout), baseFrameCount);
}

}  // namespace
}  // namespace korvell
