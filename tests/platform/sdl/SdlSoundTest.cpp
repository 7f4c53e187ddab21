// The sound layer: a cut fades out sample by sample, and the theme and the
// effects start, stop and cut one another without a fault, on SDL's dummy
// audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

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

}  // namespace
}  // namespace korvell
