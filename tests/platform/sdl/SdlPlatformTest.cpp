// The real SDL layer under SDL's dummy drivers: a page presented, keys from
// the event pump, the program ending through endProgram or the window closing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "media/Fixtures.h"
#include "platform/Waiting.h"
#include "platform/sdl/SdlPlatform.h"

namespace korvell {
namespace {

using waiting::stuck;
using waiting::waitUntil;

using namespace std::chrono_literals;

void pushKey(SDL_EventType type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// Taps a key (down and straight up) a little later, from another thread, as
// an input tool or a quick finger would. (A jthread: it is joined even when
// endProgram unwinds the game thread.)
std::jthread tapLater(SDL_Scancode scancode) {
    return std::jthread([scancode] {
        std::this_thread::sleep_for(50ms);
        pushKey(SDL_KEYDOWN, scancode);
        pushKey(SDL_KEYUP, scancode);
    });
}

// The game's wait for a key, with keys pressed from another thread: the
// events `first`, then again and again F1, which the game never tests and
// which types nothing, until the wait has ended. A wait ends only at a key
// pressed after it began, and on a busy machine the game thread can begin
// it long after the other thread has pressed its key.
void waitForKeyPressing(Platform& platform, std::vector<std::pair<SDL_EventType, SDL_Scancode>> first) {
    std::jthread player([first](std::stop_token ended) {
        std::this_thread::sleep_for(50ms);
        for (const auto& [type, scancode] : first) pushKey(type, scancode);
        while (!ended.stop_requested()) {
            std::this_thread::sleep_for(20ms);
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
            pushKey(SDL_KEYUP, SDL_SCANCODE_F1);
        }
    });
    platform.waitForKey();
}

TEST(SdlPlatform, PresentsAPageAndEndsThroughEndProgram) {
    bool ranToTheEnd = false;
    ::testing::internal::CaptureStderr();
    const int status = SdlPlatform::run([&](Platform& platform) {
        platform.setScreenMode(13);
        platform.setWindowTitle("GRULM VANTH KORVELL");
        platform.drawImage(platform.loadImage("KORVELL/menu/none.gif"), 0, 0);
        platform.playSoundFile("KORVELL/sound/none.ogg");
        platform.printAt(12, 10, "Hello");
        platform.drawLine(0, 0, 319, 199);
        for (int pass = 0; pass < 5; ++pass) {
            platform.presentPage();
            platform.limitRate(100);
        }
        // A key pressed ends the wait and reads as held while it is down...
        waitForKeyPressing(platform, {{SDL_KEYDOWN, SDL_SCANCODE_KP_2}});
        EXPECT_TRUE(platform.isKeyHeld('2'));
        EXPECT_EQ(platform.readKey(), "2");
        pushKey(SDL_KEYUP, SDL_SCANCODE_KP_2);
        // ...and a tap let go before the game looks is typed but not held,
        // once the window's thread has taken it (the wait may have ended at
        // an F1 pressed for the first).
        waitForKeyPressing(platform, {{SDL_KEYDOWN, SDL_SCANCODE_A}, {SDL_KEYUP, SDL_SCANCODE_A}});
        std::string typed;
        EXPECT_TRUE(waitUntil("the tap typed and the keys let go", [&] {
            if (typed.empty()) typed = platform.readKey();
            return !typed.empty() && !platform.isKeyHeld('a') && !platform.isKeyHeld('2');
        }));
        EXPECT_EQ(typed, "a");
        EXPECT_EQ(platform.readKey(), "");
        ranToTheEnd = true;
        std::jthread tap = tapLater(SDL_SCANCODE_RETURN);
        platform.endProgram();
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_NE(said.find("KORVELL/menu/none.gif"), std::string::npos) << said;
    EXPECT_NE(said.find("KORVELL/sound/none.ogg"), std::string::npos) << said;
}

TEST(SdlPlatform, WithoutAnAudioDeviceTheGameRunsSilentlyAfterOneWarning) {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    const std::string previous = driver ? driver : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const int status = SdlPlatform::run([](Platform& platform) {
        const SoundHandle theme = platform.openSound("KORVELL/sound/theme.ogg");
        platform.loopSound(theme);
        platform.playSoundFile("KORVELL/sound/nothing.ogg");
        platform.playSoundFile("KORVELL/sound/nothing.ogg");
        platform.stopSound(theme);
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    SDL_setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
}

// The window closed ends a wait for a key (which no key ends here), a wait
// of two minutes long before they are out, and a frame loop that never ends
// by itself.
TEST(SdlPlatform, ClosingTheWindowEndsAWaitAndTheFrameLoop) {
    for (int waitKind = 0; waitKind < 3; ++waitKind) {
        const auto start = std::chrono::steady_clock::now();
        const int status = SdlPlatform::run([&](Platform& platform) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            if (waitKind == 0) platform.waitForKey();
            if (waitKind == 1) platform.waitSeconds(120);
            for (;;) {
                platform.presentPage();
                platform.limitRate(100);
            }
        });
        EXPECT_EQ(status, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, stuck) << "wait kind " << waitKind;
    }
}

// X servers refuse a huge icon and Xlib would end the program: no picture is
// that large, so the window keeps its default icon and one line names the
// picture.
TEST(SdlPlatform, AnIconTooLargeForTheWindowIsLeftOutWithOneLine) {
    fixtures::TempFolder folder;
    const int width = 1025;
    ASSERT_TRUE(fixtures::writeGif(folder.file("huge.gif"), width, 1, {{0, 0, 0}, {255, 255, 255}},
                                   std::vector<std::uint8_t>(static_cast<std::size_t>(width), 1)));
    ASSERT_TRUE(fixtures::writeGif(folder.file("small.gif"), 2, 2, {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0}));
    ::testing::internal::CaptureStderr();
    const int status = SdlPlatform::run([&](Platform& platform) {
        platform.setWindowIcon(platform.loadImage(folder.file("huge.gif")));
        platform.setWindowIcon(platform.loadImage(folder.file("small.gif")));
        platform.presentPage();
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("huge.gif: declares 1025x1 pixels, more than the 1024x1024 a picture may have"), std::string::npos) << said;
}

}  // namespace
}  // namespace korvell
