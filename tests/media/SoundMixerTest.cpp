// The mixer the audio thread runs: whatever the sizes and timing of its
// calls, every stop, cut and restart fades over the same frames it played,
// a restart begins only after its fade, what was cut before it sounded is
// never heard, and a theme not decoded yet is silence, faded into and out
// of, never a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "media/SoundFixtures.h"
#include "media/SoundMixer.h"

namespace korvell {
namespace {

constexpr int channels = 2;
constexpr int fade = 100;

// A saw in stereo, both channels alike: frame f is 1000 + 10 * (f % period).
std::int16_t saw(long frame, int period) { return static_cast<std::int16_t>(1000 + 10 * (frame % period)); }

// Plays the decoding thread's part: fills the ring with the saw, from its
// start for each new loop the mixer asks for, round again at its end.
struct SawDecoder {
    SoundMixer& mixer;
    int period;
    std::uint64_t loop = 0;
    long at = 0;
    void fill(int blocksAtMost = 1 << 30) {
        const std::uint64_t wanted = mixer.themeLoopWanted();
        if (wanted != loop) {
            loop = wanted;
            at = 0;
        }
        if (loop == 0) return;
        ThemeRing& ring = mixer.themeRing();
        for (ThemeRing::Block* block = ring.nextToWrite(loop); block && blocksAtMost-- > 0; block = ring.nextToWrite(loop)) {
            for (int f = 0; f < ring.blockFrames(); ++f, ++at) std::fill_n(block->samples.begin() + f * channels, channels, saw(at, period));
            block->frames = ring.blockFrames();
            ring.publish();
        }
    }
};

// Mixes `frames` frames in calls of the sizes given, round and round, the
// decoder filling the ring between calls as it would between the mixer's
// wake-ups; returns what was played.
std::vector<std::int16_t> mixed(SoundMixer& mixer, int frames, const std::vector<int>& calls, const std::function<void()>& between = {}) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * channels), -1);
    for (int at = 0, i = 0; at < frames; ++i) {
        if (between) between();
        const int n = std::min(calls[static_cast<std::size_t>(i) % calls.size()], frames - at);
        mixer.mix(out.data() + at * channels, n);
        at += n;
    }
    return out;
}

const std::vector<std::vector<int>> callSizes{{1024}, {30, 1, 69, 156}, {7}, {100}, {4096, 3}};

// An effect cut by another fades out over exactly `fade` frames of what was
// played, from its full level on the first, whatever the sizes of the calls.
TEST(SoundMixer, ACutEffectFadesOverTheFramesPlayedWhateverTheCalls) {
    constexpr std::int16_t level = 20000;
    const std::vector<std::int16_t> steady(4000 * channels, level), quiet(50 * channels, 0);
    for (const auto& calls : callSizes) {
        SoundMixer mixer(channels, fade, 64, 4);
        const int loud = mixer.keepEffect({steady.data(), 4000});
        const int silent = mixer.keepEffect({quiet.data(), 50});
        mixer.playEffect(loud);
        const std::vector<std::int16_t> before = mixed(mixer, 500, calls);
        mixer.playEffect(silent);
        const std::vector<std::int16_t> after = mixed(mixer, 400, calls);
        EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](std::int16_t s) { return s == level; }));
        for (int f = 0; f < 400; ++f) {
            const int expected = f < fade ? level * (fade - f) / fade : 0;
            ASSERT_EQ(after[static_cast<std::size_t>(f * channels)], expected) << "frame " << f << " in calls of " << calls[0];
            ASSERT_EQ(after[static_cast<std::size_t>(f * channels + 1)], expected);
        }
    }
}

// Effects asked for faster than the mixer runs, as a fall, a kick and a
// head butt in one frame, and then a dozen more: the one sounding fades,
// the ones cut before they sounded are never heard, the newest plays from
// its start; no step is larger than a fade's.
TEST(SoundMixer, EffectsCutBeforeTheySoundedAreNeverHeard) {
    std::vector<std::vector<std::int16_t>> effects;
    for (int e = 0; e < 16; ++e) {
        std::vector<std::int16_t> rising;
        for (int f = 0; f < 8000; ++f) rising.insert(rising.end(), channels, static_cast<std::int16_t>((e % 2 ? -1 : 1) * std::min(f, 4000) * 5));
        effects.push_back(std::move(rising));
    }
    SoundMixer mixer(channels, fade);
    std::vector<int> numbers;
    for (const auto& e : effects) numbers.push_back(mixer.keepEffect({e.data(), 8000}));
    std::vector<std::int16_t> played;
    const std::vector<std::int16_t>* cut = nullptr;   // the one sounding, 5000 frames in, when a burst comes
    for (int burst : {1, 3, 16}) {
        for (int i = 0; i < burst; ++i) mixer.playEffect(numbers[static_cast<std::size_t>(i)]);
        const std::vector<std::int16_t> part = mixed(mixer, 5000, {1024});
        // Exactly the newest from its start, over the fade of the one it
        // cut: nothing of those cut before they sounded.
        const std::vector<std::int16_t>& newest = effects[static_cast<std::size_t>(burst - 1)];
        for (std::size_t i = 0; i < part.size(); ++i) {
            const int f = static_cast<int>(i) / channels;
            const int fading = cut && f < fade ? (*cut)[5000 * channels + i] * (fade - f) / fade : 0;
            ASSERT_EQ(part[i], newest[i] + fading) << "a burst of " << burst << ", sample " << i;
        }
        cut = &newest;
        played.insert(played.end(), part.begin(), part.end());
    }
    EXPECT_LE(fixtures::largestStep(played, channels), 20000 / fade + 5 + 5);
    // The newest of the last burst (a falling one) is what plays after it.
    EXPECT_LT(played[played.size() - channels], -15000);
}

// The theme from its start; stopped and looped again within one call, it
// fades out over `fade` frames and only then starts again from its start;
// stopped, it fades to silence and stays silent; whatever the calls.
TEST(SoundMixer, ARestartBeginsFromTheStartOnlyAfterTheFade) {
    constexpr int period = 700;
    for (const auto& calls : callSizes) {
        SoundMixer mixer(channels, fade, 256, 32);
        SawDecoder decoder{mixer, period};
        mixer.loopTheme();
        const auto fill = [&] { decoder.fill(); };
        const std::vector<std::int16_t> first = mixed(mixer, 1500, calls, fill);
        for (int f = 0; f < 1500; ++f) ASSERT_EQ(first[static_cast<std::size_t>(f * channels)], saw(f, period)) << "frame " << f;
        mixer.stopTheme();
        mixer.loopTheme();
        const std::vector<std::int16_t> again = mixed(mixer, 2000, calls, fill);
        for (int f = 0; f < fade; ++f) {
            const int expected = saw(1500 + f, period) * (fade - f) / fade;
            ASSERT_EQ(again[static_cast<std::size_t>(f * channels)], expected) << "fade frame " << f << " in calls of " << calls[0];
        }
        for (int f = fade; f < 2000; ++f) ASSERT_EQ(again[static_cast<std::size_t>(f * channels)], saw(f - fade, period)) << "frame " << f;
        mixer.stopTheme();
        const std::vector<std::int16_t> stopped = mixed(mixer, 1000, calls, fill);
        EXPECT_EQ(stopped[0], saw(2000 - fade, period));
        EXPECT_LE(fixtures::largestStep(stopped, channels), (1000 + 10 * period) / fade + 10);
        EXPECT_TRUE(std::all_of(stopped.begin() + fade * channels, stopped.end(), [](std::int16_t s) { return s == 0; }));
    }
}

// With the decoding thread behind mid-loop, the mixer never waits on it: the
// theme fades out over the last frames the ring holds, is silent while the
// ring is dry, and once it fills fades back in from the frame after them.
// Every frame of the theme is played once and in order, those within a fade
// of the gap faded, whatever the calls; no step is larger than a fade's. A
// stop while the ring is dry still ends after its fade.
TEST(SoundMixer, AThemeBehindFadesIntoSilenceNeverAWait) {
    constexpr int period = 512;   // two blocks: the saw turns back on a block's edge, never within a fade of the gap
    constexpr int playing = 1500, dryFrames = 5000;
    for (const auto& calls : callSizes) {
        SoundMixer mixer(channels, fade, 256, 32);
        SawDecoder decoder{mixer, period};
        const auto fill = [&] { decoder.fill(); };
        mixer.loopTheme();
        std::vector<std::int16_t> played = mixed(mixer, playing, calls, fill);
        const int held = static_cast<int>(decoder.at);   // what the ring holds of the theme when its decoding falls behind
        ASSERT_LT(held, playing + dryFrames);
        const std::vector<std::int16_t> dry = mixed(mixer, dryFrames, calls), resumed = mixed(mixer, 1500, calls, fill);
        played.insert(played.end(), dry.begin(), dry.end());
        played.insert(played.end(), resumed.begin(), resumed.end());
        for (int f = 0; f < static_cast<int>(played.size()) / channels; ++f) {
            const int back = f - (playing + dryFrames);   // frames since the ring filled again
            const int expected = f < held ? saw(f, period) * std::min(fade, held - f) / fade
                                 : back < 0 ? 0
                                            : saw(held + back, period) * std::min(fade, back + 1) / fade;
            ASSERT_EQ(played[static_cast<std::size_t>(f * channels)], expected) << "frame " << f << " in calls of " << calls[0];
            ASSERT_EQ(played[static_cast<std::size_t>(f * channels + 1)], expected);
        }
        const std::vector<std::int16_t> gap(played.begin() + (held - fade - 1) * channels, played.begin() + (playing + dryFrames + fade) * channels);
        EXPECT_LE(fixtures::largestStep(gap, channels), (1000 + 10 * period) / fade + 10);

        mixed(mixer, dryFrames, calls);   // behind again, the ring dry
        mixer.stopTheme();
        const std::vector<std::int16_t> stopped = mixed(mixer, fade, calls);
        EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](std::int16_t s) { return s == 0; }));
        mixer.loopTheme();
        decoder.fill();
        EXPECT_EQ(mixed(mixer, 10, {10})[0], saw(0, period)) << "the restart waited on a fade that never ended";
    }
}

// At the end of the program the theme and the effect playing fade out and
// the mixer says so once it has played the fades.
TEST(SoundMixer, TheQuitFadesEverythingOut) {
    constexpr std::int16_t level = 10000;
    const std::vector<std::int16_t> steady(100000 * channels, level);
    SoundMixer mixer(channels, fade, 256, 8);
    SawDecoder decoder{mixer, 500};
    mixer.playEffect(mixer.keepEffect({steady.data(), 100000}));
    mixer.loopTheme();
    mixed(mixer, 3000, {512}, [&] { decoder.fill(); });
    mixer.fadeOutForGood();
    EXPECT_FALSE(mixer.silentForGood());
    const std::vector<std::int16_t> last = mixed(mixer, 512, {512}, [&] { decoder.fill(); });
    EXPECT_TRUE(mixer.silentForGood());
    EXPECT_LE(fixtures::largestStep(last, channels), (level + 6000) / fade + 20);
    EXPECT_TRUE(std::all_of(last.begin() + fade * channels, last.end(), [](std::int16_t s) { return s == 0; }));
    mixer.playEffect(0);
    mixer.loopTheme();
    const std::vector<std::int16_t> after = mixed(mixer, 512, {512}, [&] { decoder.fill(); });
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace korvell
