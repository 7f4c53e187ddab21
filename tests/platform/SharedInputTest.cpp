// The key and pad state shared between the window's thread and the game's.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/HeadlessPlatform.h"
#include "platform/SharedInput.h"
#include "platform/Waiting.h"

namespace korvell {
namespace {

using namespace std::chrono_literals;

// A wait ends only at a key pressed after it began, and on a busy machine the
// wait can begin long after a thread started beside it has pressed its key:
// the thread presses `first`, then again and again a key the game never
// tests, which types nothing, until `wait` has returned.
void pressedUntilItEnds(SharedInput& input, const std::function<void()>& first, const std::function<void()>& wait) {
    std::jthread player([&](std::stop_token ended) {
        std::this_thread::sleep_for(20ms);
        first();
        while (!ended.stop_requested()) {
            std::this_thread::sleep_for(10ms);
            input.keyDown(0, "");
        }
    });
    wait();
}

TEST(SharedInput, AKeyIsHeldFromItsPressToItsReleaseOnly) {
    SharedInput input;
    input.keyDown('l', "l");
    input.keyUp('l');
    EXPECT_FALSE(input.isKeyHeld('l')) << "let go before the look";
    EXPECT_EQ(input.readKey(), "l") << "but typed all the same";
    input.keyDown('l', "l");
    EXPECT_TRUE(input.isKeyHeld('l'));
    EXPECT_TRUE(input.isKeyHeld('l'));
    input.keyUp('l');
    EXPECT_FALSE(input.isKeyHeld('l'));
    // The digit row's 1 and the number pad's 1 are one code: it stays held
    // until both are up.
    input.keyDown('1', "1");
    input.keyDown('1', "1");
    input.keyUp('1');
    EXPECT_TRUE(input.isKeyHeld('1'));
    input.keyUp('1');
    EXPECT_FALSE(input.isKeyHeld('1'));
    input.keyUp('1');   // a key that went down before the window had the keyboard
    input.keyDown('2', "2");
    input.releaseAllKeys();
    EXPECT_FALSE(input.isKeyHeld('2'));
}

TEST(SharedInput, AWaitEndsAtANewKeyWhichIsThenHeld) {
    SharedInput input;
    input.keyDown('x', "x");
    input.keyUp('x');
    pressedUntilItEnds(input, [&] { input.keyDown('2', "2"); }, [&] { input.waitForKey(); });
    EXPECT_FALSE(input.isKeyHeld('x'));
    EXPECT_TRUE(input.isKeyHeld('2'));
    EXPECT_EQ(input.readKey(), "x");
    EXPECT_EQ(input.readKey(), "2");
    EXPECT_EQ(input.readKey(), "");
}

// The window's buffer and the headless one hold the same few keys: past
// that, the oldest give way, and what is read is the newest keys in the
// order they were typed.
TEST(TypedKeyBuffer, KeepsItsNewestKeysOnBothPlatformsWhenFlooded) {
    SharedInput window;
    HeadlessPlatform headless{""};
    struct Buffer {
        const char* name;
        std::function<void(const std::string&)> type;
        std::function<std::string()> read;
    };
    const Buffer buffers[] = {
        {"window", [&](const std::string& e) { window.keyDown(0, e); }, [&] { return window.readKey(); }},
        {"headless", [&](const std::string& e) { headless.typeKey(e); }, [&] { return headless.readKey(); }},
    };
    constexpr int flood = 20000, kept = static_cast<int>(TypedKeys::capacity);
    for (const Buffer& b : buffers) {
        SCOPED_TRACE(b.name);
        for (int i = 0; i < flood; ++i) b.type(std::to_string(i));
        b.type("\x1b");
        for (int i = flood - kept + 1; i < flood; ++i) ASSERT_EQ(b.read(), std::to_string(i));
        EXPECT_EQ(b.read(), "\x1b");
        EXPECT_EQ(b.read(), "");
        b.type("a");   // and it goes on as before once read
        EXPECT_EQ(b.read(), "a");
    }
}

// A wait ends at a key (one the game never tests too) long before its time
// is out; a sleep lasts its time with keys held.
TEST(SharedInput, WaitSecondsEndsEarlyOnAKeyButASleepDoesNot) {
    SharedInput input;
    auto start = std::chrono::steady_clock::now();
    pressedUntilItEnds(input, [] {}, [&] { input.waitMs(std::chrono::milliseconds(2 * waiting::stuck).count()); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, waiting::stuck);
    start = std::chrono::steady_clock::now();
    input.keyDown('a', "a");
    input.sleepMs(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(SharedInput, ClosingWakesEveryWaitWithWindowClosed) {
    SharedInput input;
    std::thread window([&] {
        std::this_thread::sleep_for(20ms);
        input.close();
    });
    EXPECT_THROW(input.waitForKey(), WindowClosed);
    window.join();
    EXPECT_THROW(input.waitMs(5000), WindowClosed);
    EXPECT_THROW(input.sleepMs(5000), WindowClosed);
    EXPECT_THROW(input.throwIfClosed(), WindowClosed);
}

TEST(SharedInput, PadsReadMissingUntilReported) {
    SharedInput input;
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(input.readStick(axis), 128);
    EXPECT_EQ(input.readStick(7), 128);
    input.setPads({1, 127, 128, 128}, true, false);
    EXPECT_EQ(input.readStick(0), 1);
    EXPECT_EQ(input.readStick(1), 127);
    EXPECT_TRUE(input.readStickButton(1));
    EXPECT_FALSE(input.readStickButton(3));
    EXPECT_FALSE(input.readStickButton(2));
}

}  // namespace
}  // namespace korvell
