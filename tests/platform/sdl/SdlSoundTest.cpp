// The sound layer: a cut fades out sample by sample, and the theme and the
// effects start, stop and cut one another without a fault, on SDL's dummy
// audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>

#include "platform/Fixtures.h"
#include "platform/SoundFixtures.h"
#include "platform/Warnings.h"
#include "platform/sdl/SdlSound.h"

namespace korvell {
namespace {

// A steady stereo signal through a fade of 100 frames, handed over in
// buffers of the given sizes as the mixer does: the gain falls a step of at
// most 1/100 per frame from the very first sample, whatever the buffer
// edges, and stays at nothing after the fade.
TEST(FadeOut, RampsEverySampleDownToSilenceAcrossBuffers) {
    constexpr int length = 100, channels = 2, level = 20000;
    const std::vector<std::vector<int>> splits{{256}, {30, 1, 69, 156}, {100, 156}, {7, 7, 7, 235}};
    for (const auto& split : splits) {
        const int frames = std::accumulate(split.begin(), split.end(), 0);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels), level);
        FadeOut fade;
        fade.start(length);
        int at = 0;
        for (int size : split) {
            fade.apply(samples.data() + at * channels, size * channels * 2, channels);
            at += size;
        }
        EXPECT_EQ(samples[0], level);
        for (int f = 0; f < frames; ++f) {
            const auto i = static_cast<std::size_t>(f * channels);
            ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << f;
            if (f >= length) {
                ASSERT_EQ(samples[i], 0) << "frame " << f;
            } else if (f > 0) {
                const int step = samples[i - channels] - samples[i];
                ASSERT_GE(step, 0) << "frame " << f;
                ASSERT_LE(step, level / length + 1) << "frame " << f;
            }
        }
    }
    std::vector<std::int16_t> untouched(64, level);
    FadeOut off;
    off.apply(untouched.data(), 64 * 2, channels);
    EXPECT_EQ(untouched, std::vector<std::int16_t>(64, level));
}

// The theme streamed from its file, stopped and looped again at once, and
// effects cutting one another faster than a fade lasts: every call returns,
// nothing is said about the files, and a missing theme is one line naming it.
TEST(SdlSound, ThemeAndEffectsStartStopAndCutOneAnother) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Warnings warnings;
    ::testing::internal::CaptureStderr();
    {
        SdlSound sound(KORVELL_ASSET_ROOT, warnings);
        const SoundHandle theme = sound.open("KORVELL/sound/theme.ogg");
        ASSERT_NE(theme, 0);
        sound.loop(theme);
        SDL_Delay(60);
        sound.stop(theme);
        sound.loop(theme);
        SDL_Delay(30);
        sound.stop(theme);
        sound.stop(theme);
        SDL_Delay(100);
        for (int i = 0; i < 6; ++i) {
            sound.play("KORVELL/sound/epee.ogg");
            SDL_Delay(i % 2 == 0 ? 2 : 40);
        }
        EXPECT_EQ(sound.open("KORVELL/sound/no-such-theme.ogg"), 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("korvell: cannot load KORVELL/sound/no-such-theme.ogg: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Sounds that once crashed or froze the game, in place of the game's own:
// each is refused before the decoder sees it with one line naming it, plays
// as silence, and the sounds beside it play as before.
TEST(SdlSound, OversizedAndOverlongSoundsAreRefusedOnceEachAndPlayAsSilence) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    namespace fs = std::filesystem;
    const fs::path sounds = fs::path(KORVELL_ASSET_ROOT) / "KORVELL" / "sound";
    const fixtures::Bytes theme = fixtures::readBytes(sounds / "theme.ogg");
    fixtures::TempFolder root;
    fs::create_directories(root.path() / "KORVELL" / "sound");
    const auto write = [&](const std::string& name, const fixtures::Bytes& bytes, std::uintmax_t sparseSize = 0) {
        const std::string file = root.file("KORVELL/sound/" + name);
        fixtures::writeBytes(file, bytes);
        if (sparseSize) fs::resize_file(file, sparseSize);
    };
    write("nothing.ogg", fixtures::wavHeader(1100u << 20, 44100, 2), 44 + (1100u << 20));    // 1.1 GiB of silence on disk
    write("rien.wav", fixtures::wavHeader(3000u << 20, 44100, 2));                          // 3 GiB declared, none there
    write("epee.ogg", fixtures::chained(fixtures::readBytes(sounds / "epee.ogg"), 40));      // a short file that plays long
    write("theme.ogg", fixtures::Bytes(theme.begin(), theme.begin() + 8192), 64u << 20);     // its start, then zeros
    write("tombe.ogg", fixtures::withDamagedCodebook(fixtures::readBytes(sounds / "cling.ogg")));  // decoding it on would crash
    fs::copy_file(sounds / "cling.ogg", root.path() / "KORVELL" / "sound" / "cling.ogg");

    Warnings warnings;
    ::testing::internal::CaptureStderr();
    {
        SdlSound sound(root.path().string(), warnings);
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(sound.open("KORVELL/sound/theme.ogg"), 0);
            for (const char* effect : {"nothing.ogg", "rien.wav", "epee.ogg", "tombe.ogg", "cling.ogg"}) {
                sound.play(std::string("KORVELL/sound/") + effect);
            }
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;
    for (const char* refused : {"theme.ogg: a file of", "nothing.ogg: a file of", "rien.wav: declares", "epee.ogg: holds", "tombe.ogg: damaged"}) {
        EXPECT_NE(said.find(std::string("korvell: cannot load KORVELL/sound/") + refused), std::string::npos) << refused << "\n" << said;
    }
}

}  // namespace
}  // namespace korvell
