// The headless platform's keys, pads, waits, clock, sounds and program end,
// and the rate limiter both platforms share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/Fixtures.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RateLimiter.h"

namespace korvell {
namespace {

using Kind = HeadlessPlatform::WaitKind;

TEST(RateLimiter, KeepsTheScheduleThroughEveryBranch) {
    std::int64_t now = 1000;
    int slept = 0;
    // A fake clock: sleeping moves now forward by what was asked, so every branch runs without
    // real waits.
    RateLimiter limiter([&] { return static_cast<std::uint32_t>(now); },
                        [&](std::uint32_t ms) { slept = static_cast<int>(ms); now += ms; });
    struct Step {
        int advance;   // what the pass took before it called
        int sleep;     // what the limiter slept (0: none)
        const char* why;
    };
    // limit(100) gives a 10 ms period. Each why gives the schedule value S the limiter holds after
    // that call.
    const Step steps[] = {
        {0, 0, "no schedule yet: S = now = 1000"},
        {3, 8, "3 ms into the period: sleeps 10 - 3 + 1, S = 1010"},
        {25, 0, "26 ms late, within P + 16: caught up, S = 1020"},
        {0, 0, "16 ms late: caught up, S = 1030"},
        {0, 5, "6 ms into the period: sleeps 5, S = 1040"},
        {26, 0, "27 ms late: the schedule restarts, S = 1067"},
        {0, 11, "right on time: a full period and one, S = 1077"},
        {9, 0, "10 ms late is not early: caught up, S = 1087"},
        {-50, 0, "S later than the clock: S = now"},
        {0, 11, "and on from there"},
    };
    for (const Step& step : steps) {
        // The advance stands for the work a pass did before it calls the limiter.
        now += step.advance;
        // Reset so that a call which does not sleep reads 0.
        slept = 0;
        limiter.limit(100);
        EXPECT_EQ(slept, step.sleep) << step.why;
    }
}

TEST(RateLimiter, HoldsAHundredPassesToOneSecond) {
    HeadlessPlatform platform("");
    for (int pass = 0; pass < 100; ++pass) platform.limitRate(100);
    // The first pass starts the schedule, each later one sleeps to its slot
    // and one millisecond beyond, which the next slot absorbs.
    EXPECT_EQ(platform.nowMs(), 991u);
}

TEST(HeadlessInput, HeldKeysAndMissingPads) {
    HeadlessPlatform platform("");
    // With no pad set, every axis reads 128 and every button reads up.
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(platform.readStick(axis), 128);
    EXPECT_FALSE(platform.readStickButton(1));
    EXPECT_FALSE(platform.readStickButton(3));
    platform.setStick(2, 254);
    platform.setButton(3, true);
    EXPECT_EQ(platform.readStick(2), 254);
    EXPECT_TRUE(platform.readStickButton(3));
    platform.setStickMissing(2);
    // A missing stick reads 128 again, whatever was set before.
    EXPECT_EQ(platform.readStick(2), 128);

    platform.holdKey('j');
    platform.holdKey(key::rightShift);
    // Held keys outlive the end of a pass; pressed keys do not, as the next tests show.
    platform.limitRate(100);
    EXPECT_TRUE(platform.isKeyHeld('j'));
    EXPECT_TRUE(platform.isKeyHeld(key::rightShift));
    EXPECT_FALSE(platform.isKeyHeld('k'));
    EXPECT_EQ(platform.readKey(), "");   // holding types nothing
    platform.releaseKey('j');
    EXPECT_FALSE(platform.isKeyHeld('j'));
    platform.releaseAllKeys();
    EXPECT_FALSE(platform.isKeyHeld(key::rightShift));
}

TEST(HeadlessInput, TypedKeysComeOutOldestFirst) {
    HeadlessPlatform platform("");
    platform.typeKey("1");
    platform.pressKey(key::escape, "\x1b");
    // The string is built with an explicit length because its first byte is NUL, which a plain
    // literal would end at.
    platform.pressKey(key::up, std::string("\0H", 2));
    EXPECT_EQ(platform.readKey(), "1");
    EXPECT_EQ(platform.readKey(), "\x1b");
    EXPECT_EQ(platform.readKey(), std::string("\0H", 2));
    EXPECT_EQ(platform.readKey(), "");
}

TEST(HeadlessInput, APressedKeyIsHeldUntilTheNextPassEnds) {
    HeadlessPlatform platform("");
    // pressKey both holds the key and types its text.
    platform.pressKey('i', "i");
    EXPECT_TRUE(platform.isKeyHeld('i'));
    platform.limitRate(100);
    EXPECT_FALSE(platform.isKeyHeld('i'));
    EXPECT_EQ(platform.readKey(), "i");   // its typed entry stays
}

TEST(HeadlessWaits, AWaitEndsOnlyAtAKeyPressedAfterItBegan) {
    HeadlessPlatform platform("");
    platform.pressKey('x', "x");   // before the wait: does not end it
    // Without an onWait hook nothing answers, so the wait throws; a key pressed before the wait
    // does not count.
    EXPECT_THROW(platform.waitForKey(), UnansweredWait);
    EXPECT_FALSE(platform.isKeyHeld('x'));   // let go once a wait has passed

    std::vector<Kind> asked;
    // The hook is called with the kind of wait and answers it by pressing a key.
    platform.onWait = [&](Kind kind) {
        asked.push_back(kind);
        platform.pressKey('1', "1");
    };
    const int presents = platform.presentCount();
    platform.waitForKey();
    EXPECT_TRUE(platform.isKeyHeld('1'));    // the menu tests it right after the wait
    // The key typed before the wait is still queued, ahead of the answering one.
    EXPECT_EQ(platform.readKey(), "x");
    EXPECT_EQ(platform.readKey(), "1");      // the key that ended the wait stays typed
    // Waiting for a key presents no page.
    EXPECT_EQ(platform.presentCount(), presents);
    EXPECT_EQ(asked, std::vector<Kind>{Kind::forKey});

    // The next wait lets go of the key that answered the previous one.
    platform.onWait = [&](Kind) { platform.pressKey('2', "2"); };
    platform.waitForKey();
    EXPECT_FALSE(platform.isKeyHeld('1'));
    EXPECT_TRUE(platform.isKeyHeld('2'));
}

TEST(HeadlessWaits, WaitSecondsRunsOnTheVirtualClockAndEndsEarlyOnAKey) {
    HeadlessPlatform platform("");
    platform.typeKey("a");
    // A key typed before the wait does not shorten it: the full 4000 ms run on the virtual clock.
    platform.waitSeconds(4);   // the earlier key does not shorten it
    EXPECT_EQ(platform.nowMs(), 4000u);
    bool answer = true;
    platform.onWait = [&](Kind kind) {
        EXPECT_EQ(kind, Kind::seconds);
        if (answer) platform.typeKey("b");
    };
    // A key typed during the wait ends it at once, so the clock stays at 4000.
    platform.waitSeconds(4);
    EXPECT_EQ(platform.nowMs(), 4000u);
    answer = false;
    // The hook types nothing this time, and the full second passes.
    platform.waitSeconds(1);
    EXPECT_EQ(platform.nowMs(), 5000u);
    EXPECT_EQ(platform.readKey(), "a");
    EXPECT_EQ(platform.readKey(), "b");
}

TEST(HeadlessProgram, EndProgramAsksForOneKeyOnTheBottomRow) {
    HeadlessPlatform platform("");
    platform.setScreenMode(13);
    platform.typeKey("q");
    platform.onWait = [&](Kind) {
        // The typed "q" must already be gone when the prompt waits.
        EXPECT_EQ(platform.readKey(), "");   // the buffer was emptied first
        platform.pressKey(key::enter, "\r");
    };
    try {
        platform.endProgram();
        FAIL() << "endProgram returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    const PageSnapshot& shown = platform.presented();
    int inked = 0;
    // The prompt sits on the bottom text row, y 192..199, in colour 15; row 191 above it stays
    // blank.
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 200; ++x) inked += shown.at(x, y) == 15;
    EXPECT_GT(inked, 100);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(shown.at(x, 191), 0);
}

TEST(HeadlessSound, EveryCallIsRecordedAndAMissingFileWarnsOnce) {
    fixtures::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "KORVELL/sound");
    // The sound's contents are never read here; the file only has to exist.
    std::ofstream(folder.file("KORVELL/sound/theme.ogg")) << "not checked";
    HeadlessPlatform platform(folder.path().string());
    ::testing::internal::CaptureStderr();
    SoundHandle theme = platform.openSound("KORVELL/sound/theme.ogg");
    platform.loopSound(theme);
    platform.playSoundFile("KORVELL/sound/none.ogg");
    // A missing file is recorded on every call but warned about only once.
    platform.playSoundFile("KORVELL/sound/none.ogg");
    platform.stopSound(theme);
    // Handle 0 records nothing: the list holds four entries.
    platform.loopSound(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform.takeSounds(), (std::vector<std::string>{"loop:KORVELL/sound/theme.ogg", "KORVELL/sound/none.ogg",
                                                               "KORVELL/sound/none.ogg", "stop:KORVELL/sound/theme.ogg"}));
    // takeSounds empties the record.
    EXPECT_TRUE(platform.takeSounds().empty());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("KORVELL/sound/none.ogg"), std::string::npos);
}

}  // namespace
}  // namespace korvell
