// The sound layer: the theme and the effects start, stop and cut one
// another without a fault, on SDL's dummy audio driver; and what the mixer
// plays, paced by SDL's disk audio driver, is the theme looping without a
// seam and fading out, restarting only after its fade, the effects as their
// files hold them and every cut faded, however late the mixer's calls come.
// Each test waits for what it needs played or decoded, never for a time: on
// a busy machine the decoding thread may fill the theme's ring late, and the
// theme then fades in, as it is made to, and the mixer may play far less
// than a given time's worth.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/Warnings.h"
#include "media/Fixtures.h"
#include "media/SoundFile.h"
#include "media/SoundFixtures.h"
#include "platform/Waiting.h"
#include "platform/sdl/SdlSound.h"

namespace korvell {
namespace {

using waiting::waitUntil;

// Decodes an effect, as start-up does the game's, then plays it.
void playDecoded(SdlSound& sound, std::string_view effect) {
    const std::string_view one[] = {effect};
    sound.prepare(one);
    sound.waitForDecoding();
    sound.play(effect);
}

constexpr std::string_view gameEffects[] = {"KORVELL/sound/epee.ogg", "KORVELL/sound/cling.ogg"};

// The theme streamed from its file, stopped and looped again at once, and
// effects cutting one another faster than a fade lasts: every call returns,
// nothing is said about the files, and a missing theme is one line naming it.
TEST(SdlSound, ThemeAndEffectsStartStopAndCutOneAnother) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Warnings warnings;
    ::testing::internal::CaptureStderr();
    {
        SdlSound sound(KORVELL_ASSET_ROOT, warnings);
        sound.prepare(gameEffects);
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
        sound.loop(sound.open("KORVELL/sound/no-such-theme.ogg"));
        sound.waitForDecoding();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("korvell: cannot load KORVELL/sound/no-such-theme.ogg: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Sounds that once crashed or froze the game, in place of the game's own,
// each as the effect or the theme it stood for: the ones the reader does not
// take are refused once each with one line naming them and play as silence;
// the one it takes (a loop table that lies, which is passed over) plays; and
// the sounds beside them play as before.
TEST(SdlSound, SoundsThatOnceCrashedOrFrozeTheGameAreRefusedOnceEachOrPlay) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    namespace fs = std::filesystem;
    using fixtures::Bytes;
    const fs::path sounds = fs::path(KORVELL_ASSET_ROOT) / "KORVELL" / "sound";
    const Bytes theme = fixtures::readBytes(sounds / "theme.ogg");
    const auto format = [](int channels, std::uint32_t rate, int bits) { return fixtures::riffChunk("fmt ", fixtures::formatBody(1, channels, rate, bits)); };
    Bytes lyingLoops(36 + 24, 0);
    fixtures::putLe(lyingLoops, 28, 0x0aaaaaab, 4);   // loops declared; one held
    const struct {
        const char* name;
        Bytes bytes;
        std::uintmax_t sparseSize;   // extended to this size on disk, when not 0
        bool theme;
        const char* refused;         // the start of the line's reason; nullptr: it plays
    } cases[] = {
        {"nothing.ogg", fixtures::wavHeader(1100u << 20, 44100, 2), 44 + (1100u << 20), false, "a file of"},   // 1.1 GiB of silence on disk
        {"rien.wav", fixtures::wavHeader(3000u << 20, 44100, 2), 0, false, "declares"},                         // 3 GiB declared, none there
        {"epee.ogg", fixtures::chained(fixtures::withVorbisRate(fixtures::readBytes(sounds / "epee.ogg"), 8000), 8), 0, false, "holds"},   // a short file that plays long
        {"tombe.ogg", fixtures::withDamagedCodebook(fixtures::readBytes(sounds / "cling.ogg")), 0, false, "damaged"},   // decoding on would crash
        // Two formats, the first read for the length, the second for the samples.
        {"decapite.ogg", fixtures::riffWave({format(1, 100, 8), format(8, 192000, 32), fixtures::riffChunk("data", Bytes(1217402, 0))}), 0, false, "declares 100 samples"},
        {"tete.ogg", fixtures::riffWave({format(1, 8000, 8), format(8, 192000, 32), fixtures::riffChunk("data", Bytes(4000000, 0))}), 0, false, "damaged: a WAV file with two formats"},
        // A stream of another kind in front of the Vorbis one.
        {"coupdetete.ogg", fixtures::withOpusInFront(fixtures::readBytes(sounds / "epee.ogg")), 0, false, "other streams multiplexed"},
        {"theme.ogg", Bytes(theme.begin(), theme.begin() + 8192), 64u << 20, true, "a file of"},   // its start, then zeros
        {"theme-1hz.wav", fixtures::riffWave({format(1, 1, 8), fixtures::riffChunk("data", Bytes(300, 0x80))}), 0, true, "declares 1 samples"},
        {"theme-loops.wav", fixtures::riffWave({format(2, 44100, 16), fixtures::riffChunk("data", Bytes(44100, 1)), fixtures::riffChunk("smpl", lyingLoops)}), 0, true, nullptr},
    };
    fixtures::TempFolder root;
    for (const auto& c : cases) {
        fixtures::writeBytes(root.file(c.name), c.bytes);
        if (c.sparseSize) fs::resize_file(root.file(c.name), c.sparseSize);
    }
    fs::copy_file(sounds / "cling.ogg", root.path() / "cling.ogg");

    Warnings warnings;
    ::testing::internal::CaptureStderr();
    {
        SdlSound sound(root.path().string(), warnings);
        std::vector<std::string_view> effects{"cling.ogg"};
        for (const auto& c : cases) {
            if (!c.theme) effects.push_back(c.name);
        }
        sound.prepare(effects);
        for (int again = 0; again < 2; ++again) {
            for (const auto& c : cases) {
                if (!c.theme) {
                    sound.play(c.name);
                    continue;
                }
                const SoundHandle handle = sound.open(c.name);
                sound.waitForDecoding();
                sound.loop(handle);
                SDL_Delay(30);
                sound.stop(handle);
            }
            sound.play("cling.ogg");
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    int refused = 0;
    for (const auto& c : cases) {
        if (!c.refused) continue;
        ++refused;
        EXPECT_NE(said.find(std::string("korvell: cannot load ") + c.name + ": " + c.refused), std::string::npos) << c.name << "\n" << said;
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), refused) << said;
}

// A fade lasts 5 ms: 220 frames at 44.1 kHz.
constexpr std::size_t fadeFrames = 220;

// What the mixer has played: each buffer the device takes from it, copied
// as it goes, 16-bit samples of 2 channels at 44.1 kHz.
class Played {
public:
    // SDL_mixer's hook after each buffer it has mixed, on the audio thread.
    static void record(void* self, Uint8* stream, int bytes) {
        auto& played = *static_cast<Played*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        std::lock_guard lock(played.lock_);
        played.samples_.insert(played.samples_.end(), samples, samples + bytes / 2);
        played.buffersEnd_.push_back(played.samples_.size());
    }

    std::vector<std::int16_t> samples() const {
        std::lock_guard lock(lock_);
        return samples_;
    }
    std::size_t frames() const {
        std::lock_guard lock(lock_);
        return samples_.size() / 2;
    }

    // Returns once `met` holds of what has been played so far.
    bool waitFor(std::string_view what, const std::function<bool(const std::vector<std::int16_t>&)>& met) const {
        std::vector<std::int16_t> played;
        return waitUntil(what, [&] {
            {
                std::lock_guard lock(lock_);
                if (samples_.size() == played.size()) return false;
                played = samples_;
            }
            return met(played);
        });
    }

    // Returns once the mixer has played `frames` frames after the buffer it
    // may have been mixing when asked: frames mixed wholly after whatever
    // was asked of the sound layer before.
    bool playFor(std::size_t frames, std::string_view what) const {
        std::size_t buffers = 0;
        {
            std::lock_guard lock(lock_);
            buffers = buffersEnd_.size();
        }
        return waitUntil(what, [&] {
            std::lock_guard lock(lock_);
            return buffersEnd_.size() > buffers && samples_.size() >= buffersEnd_[buffers] + 2 * frames;
        });
    }

private:
    mutable std::mutex lock_;
    std::vector<std::int16_t> samples_;
    std::vector<std::size_t> buffersEnd_;   // where each buffer ends in samples_
};

// Plays through SDL's disk audio driver and gives back what the mixer
// played. The mixer is called for a buffer (23 ms of sound) every
// `callEveryMs`, as it is on a loaded machine, or as often as it plays when 0.
std::vector<std::int16_t> playedToDisk(const std::string& root, const std::function<void(SdlSound&, const Played&)>& play, int callEveryMs = 0) {
    const std::string driver = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", (root + "/played.raw").c_str(), 1);
    if (callEveryMs > 0) SDL_setenv("SDL_DISKAUDIODELAY", std::to_string(callEveryMs).c_str(), 1);
    Warnings warnings;
    Played played;
    {
        SdlSound sound(root, warnings);
        Mix_SetPostMix(Played::record, &played);
        play(sound, played);
    }
    Mix_SetPostMix(nullptr, nullptr);
    SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    return played.samples();
}

// A stretch of what was played that is a theme at its full level: the
// theme's frames one after another, round its loop.
struct Stretch {
    std::size_t first = 0, end = 0;   // the frames played, [first, end)
    std::size_t from = 0;             // the theme's frame played at `first`
    std::size_t length() const { return end - first; }
    // Where the theme's first frame was played, had it played at its full
    // level from there on.
    long start() const { return static_cast<long>(first) - static_cast<long>(from); }
};

// Every stretch of `played` that is `theme` at its full level, both
// interleaved frames of 2 channels, each frame told by its samples (a
// theme shaped so that few of its frames share them). A stretch no longer
// than a faded frame's chance likeness to frames of the theme is left out.
std::vector<Stretch> stretchesOf(const std::vector<std::int16_t>& theme, const std::vector<std::int16_t>& played) {
    constexpr std::size_t likeness = 32;
    const std::size_t period = theme.size() / 2, frames = played.size() / 2;
    const auto frameOf = [](const std::vector<std::int16_t>& s, std::size_t f) { return std::pair{s[2 * f], s[2 * f + 1]}; };
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::size_t>> framesLike;
    for (std::size_t i = 0; i < period; ++i) framesLike[frameOf(theme, i)].push_back(i);
    std::vector<Stretch> stretches;
    for (std::size_t f = 0; f < frames;) {
        Stretch longest{f, f, 0};
        if (const auto like = framesLike.find(frameOf(played, f)); like != framesLike.end()) {
            for (const std::size_t from : like->second) {
                std::size_t end = f;
                for (std::size_t i = from; end < frames && frameOf(played, end) == frameOf(theme, i); ++end) i = (i + 1) % period;
                if (end - f > longest.length()) longest = {f, end, from};
            }
        }
        if (longest.length() <= likeness) {
            ++f;
            continue;
        }
        stretches.push_back(longest);
        f = longest.end;
    }
    return stretches;
}

// The first frame of `played` that is not silent.
std::size_t firstSounding(const std::vector<std::int16_t>& played) {
    return static_cast<std::size_t>(std::find_if(played.begin(), played.end(), [](std::int16_t s) { return s != 0; }) - played.begin()) / 2;
}

// The frames of `played` from frame `from` on that are not silent: as much
// of a theme as was played, faded or not, but none of the frames its ring
// was dry for.
std::size_t soundingFrom(const std::vector<std::int16_t>& played, std::size_t from) {
    std::size_t sounding = 0;
    for (std::size_t f = from; 2 * f + 1 < played.size(); ++f) sounding += played[2 * f] != 0 || played[2 * f + 1] != 0;
    return sounding;
}

// A theme of 2205 frames (50 ms), each frame a step up a saw: it begins at
// its start (faded in while its ring is still filling), then plays that saw
// over and over at its full level with no frame lost or doubled at the seam,
// four times round and more, until the stop, when it falls to silence within
// the fade (220 frames) and stays silent.
TEST(SdlSound, TheThemeLoopsWithoutASeamAndFadesOutWhenStopped) {
    constexpr std::size_t period = 2205;
    std::vector<std::int16_t> saw;
    for (std::size_t f = 0; f < period; ++f) saw.insert(saw.end(), 2, static_cast<std::int16_t>(1000 + 10 * f));
    fixtures::TempFolder root;
    fixtures::writeBytes(root.file("theme.wav"), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 2, 44100, 16)),
                                                                     fixtures::riffChunk("data", fixtures::pcm16(saw))}));
    // Four times round at its full level; or, when it breaks off, twice as
    // much of it played, however faded.
    const auto roundFourTimes = [&](const std::vector<std::int16_t>& played) {
        const std::vector<Stretch> stretches = stretchesOf(saw, played);
        return (!stretches.empty() && stretches.back().length() > 4 * period) || soundingFrom(played, 0) > 8 * period;
    };
    const std::vector<std::int16_t> played = playedToDisk(root.path().string(), [&](SdlSound& sound, const Played& playing) {
        const SoundHandle theme = sound.open("theme.wav");
        ASSERT_NE(theme, 0);
        sound.waitForDecoding();
        sound.loop(theme);
        ASSERT_TRUE(playing.waitFor("the saw four times round", roundFourTimes));
        sound.stop(theme);
        ASSERT_TRUE(playing.playFor(period, "the stop's fade and 50 ms after it"));
    });
    const std::vector<Stretch> stretches = stretchesOf(saw, played);
    ASSERT_FALSE(stretches.empty()) << "the saw never played at its full level";
    // Every frame before it reached its full level is one of its first,
    // faded (no saw frame fades to silence): a silent frame is one its ring
    // was still dry for, which plays none of it.
    const std::size_t start = firstSounding(played);
    const Stretch& full = stretches.front();
    const auto fadedIn = std::count_if(played.begin() + static_cast<long>(2 * start), played.begin() + static_cast<long>(2 * full.first),
                                       [](std::int16_t s) { return s != 0; }) / 2;
    EXPECT_EQ(full.from, static_cast<std::size_t>(fadedIn)) << "it did not begin at its start";
    const Stretch& last = stretches.back();
    EXPECT_GT(last.length(), 4 * period) << "the saw broke off after " << last.length() << " frames, " << stretches.size() << " times";
    // The fade's first frame is the saw itself; from the next, the gain
    // falls a 220th a frame, never dropping dead.
    const std::size_t frames = played.size() / 2;
    std::size_t f = last.end;
    const std::size_t fadeEnd = f + fadeFrames + 1;
    ASSERT_LT(fadeEnd, frames);
    double gain = 1.0;
    for (; f < fadeEnd; ++f) {
        const double next = played[2 * f] / static_cast<double>(saw[2 * ((last.from + f - last.first) % period)]);
        EXPECT_LE(next, gain) << "frame " << f;
        EXPECT_LE(gain - next, 1.0 / fadeFrames + 0.005) << "frame " << f;
        gain = next;
    }
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<long>(2 * fadeEnd), played.end(), [](std::int16_t s) { return s == 0; }))
        << "sound after the fade";
}

// Themes far shorter than a block of the ring: one sample of Vorbis, with
// or without a comment of 4 MB (a file under the size a sound may have), and
// one sample of WAV. Looped for a dozen blocks and more, each is decoded
// once, as it is checked, and its decoder is never built again; the WAV
// one plays as its sample held for as long as it loops.
TEST(SdlSound, AThemeOfOneSampleIsDecodedOnceHoweverLongItLoops) {
    const struct {
        const char* name;
        fixtures::Bytes bytes;
        std::uint64_t decodersBuilt;
        std::int16_t held;   // the sample heard, when not 0
    } cases[] = {
        {"one.ogg", fixtures::endingAt(fixtures::vorbisFile({.audioPackets = 2}), 1), 1, 0},
        {"one-commented.ogg", fixtures::endingAt(fixtures::vorbisFile({.comments = 1000000, .audioPackets = 2}), 1), 1, 0},
        {"one.wav", fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 1, 44100, 16)), fixtures::riffChunk("data", fixtures::pcm16({5000}))}), 0, 5000},
    };
    fixtures::TempFolder root;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.bytes.size(), maxSoundFileBytes);
        fixtures::writeBytes(root.file(c.name), c.bytes);
        std::string why;
        std::uint64_t onePass = 0;
        ASSERT_TRUE(SoundReader::open(root.file(c.name), SoundUse::streamed, why, &onePass)) << why;
        const auto heldFor = [&](const std::vector<std::int16_t>& played) { return std::count(played.begin(), played.end(), c.held) / 2; };
        SdlSound::DecodingCost cost;
        const std::vector<std::int16_t> played = playedToDisk(root.path().string(), [&](SdlSound& sound, const Played& playing) {
            const SoundHandle theme = sound.open(c.name);
            sound.waitForDecoding();
            sound.loop(theme);
            ASSERT_TRUE(waitUntil("a dozen blocks of the ring filled", [&] { return sound.themeCost(theme).blocksFilled > 12; }));
            if (c.held != 0) {
                ASSERT_TRUE(playing.waitFor("eight blocks of its sample", [&](const auto& p) { return heldFor(p) > 8 * 1024; }));
            }
            sound.stop(theme);
            cost = sound.themeCost(theme);
        });
        EXPECT_EQ(cost.decodersBuilt, c.decodersBuilt);
        EXPECT_EQ(cost.samplesDecoded, onePass);
        if (c.held != 0) {
            EXPECT_GT(heldFor(played), 8 * 1024) << "not eight blocks of it";
        }
    }
}

// An effect cut by another and that one by a third, all before the mixer
// runs again, as a fall, a kick and a head butt come in one frame, or by
// five: the first fades out over its 5 ms instead of stopping dead, whose
// step would click, however late the mixer's next call comes. Each effect
// rises over 4,000 frames, so any step in what is played larger than a
// fade's (under 100) is a cut that was not faded.
TEST(SdlSound, EffectsCutOneAnotherWithoutAClickHoweverCloseTogetherOrLate) {
    fixtures::TempFolder root;
    const auto writeWav = [&](const std::string& name, int level, int frames) {
        std::vector<std::int16_t> samples;
        for (int f = 0; f < frames; ++f) samples.insert(samples.end(), 2, static_cast<std::int16_t>(level * std::min(f, 4000) / 4000));
        fixtures::writeBytes(root.file(name), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 2, 44100, 16)),
                                                                  fixtures::riffChunk("data", fixtures::pcm16(samples))}));
    };
    writeWav("rising.wav", 20000, 44100);
    writeWav("falling.wav", -20000, 44100);
    writeWav("quiet.wav", 0, 441);
    for (const int callEveryMs : {0, 70}) {
        const std::vector<std::int16_t> played = playedToDisk(
            root.path().string(),
            [](SdlSound& sound, const Played& playing) {
                constexpr std::string_view effects[] = {"rising.wav", "falling.wav", "quiet.wav"};
                sound.prepare(effects);
                sound.waitForDecoding();
                for (int cut = 0; cut < 3; ++cut) {
                    sound.play("rising.wav");
                    ASSERT_TRUE(playing.playFor(8000, "8,000 frames of the rising effect"));
                    for (int more = 0; more <= cut; ++more) {
                        sound.play("falling.wav");
                        sound.play("quiet.wav");
                    }
                    ASSERT_TRUE(playing.playFor(fadeFrames, "the cut faded out"));
                }
            },
            callEveryMs);
        const int largest = fixtures::largestStep(played, 2);
        EXPECT_GT(std::count_if(played.begin(), played.end(), [](std::int16_t s) { return s > 15000; }), 3 * 2 * 4000)
            << "the rising effect did not play, calls every " << callEveryMs << " ms";
        EXPECT_LE(largest, 100) << "calls every " << callEveryMs << " ms";
    }
}

// A theme shaped as a triangle, from 0 up to 20,000 and back over 2205
// frames, so that looping it has no step of its own larger than 19: stopped
// and looped again at once, as the title stops it and the credits start it,
// it fades out over its 5 ms and only then begins again from its start;
// the quit with it playing fades it out too. However late the mixer's calls
// come (up to 400 ms apart, the quit coming just after one), nothing played
// steps by more than a fade's step, the theme is heard once round at its
// full level before the stop and again after it from its start, faded in or
// not, and what was played ends in silence.
TEST(SdlSound, StopsRestartsAndTheQuitFadeTheThemeHoweverLateTheMixerRuns) {
    constexpr std::size_t period = 2205;
    std::vector<std::int16_t> triangle;
    for (std::size_t f = 0; f < period; ++f) triangle.insert(triangle.end(), 2, static_cast<std::int16_t>(20000 * std::min(f, period - f) / (period / 2)));
    fixtures::TempFolder root;
    fixtures::writeBytes(root.file("theme.wav"), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 2, 44100, 16)),
                                                                     fixtures::riffChunk("data", fixtures::pcm16(triangle))}));
    // The first stretch once round, and the first after it that began from
    // the theme's start once the stretch before it had faded out (the fade's
    // first frame is at the full level, and the triangle's first frame is
    // silent at any level, so a stretch can end a frame or two into it).
    const auto onceRound = [&](const std::vector<Stretch>& stretches) {
        return std::find_if(stretches.begin(), stretches.end(), [&](const Stretch& s) { return s.length() >= period; });
    };
    const auto restarted = [&](const std::vector<Stretch>& stretches) {
        auto at = onceRound(stretches);
        if (at == stretches.end()) return at;
        for (++at; at != stretches.end(); ++at) {
            if (at->start() >= static_cast<long>((at - 1)->end + fadeFrames) - 2) break;
        }
        return at;
    };
    for (const int callEveryMs : {0, 70, 250, 400}) {
        SCOPED_TRACE("calls every " + std::to_string(callEveryMs) + " ms");
        const std::vector<std::int16_t> played = playedToDisk(
            root.path().string(),
            [&](SdlSound& sound, const Played& playing) {
                const SoundHandle theme = sound.open("theme.wav");
                sound.waitForDecoding();
                // Each wait also ends once the theme has played for four
                // times as long, however faded, without it.
                sound.loop(theme);
                ASSERT_TRUE(playing.waitFor("the theme once round", [&](const auto& p) {
                    const std::vector<Stretch> stretches = stretchesOf(triangle, p);
                    return onceRound(stretches) != stretches.end() || soundingFrom(p, 0) > 4 * period;
                }));
                const std::size_t stopped = playing.frames();
                sound.stop(theme);
                sound.loop(theme);
                ASSERT_TRUE(playing.waitFor("the theme restarted and once round", [&](const auto& p) {
                    const std::vector<Stretch> stretches = stretchesOf(triangle, p);
                    const auto again = restarted(stretches);
                    return (again != stretches.end() && again->length() >= period) || soundingFrom(p, stopped) > 4 * period;
                }));
            },
            callEveryMs);
        EXPECT_LE(fixtures::largestStep(played, 2), 20000 / static_cast<int>(fadeFrames) + 20);
        const std::vector<Stretch> stretches = stretchesOf(triangle, played);
        const auto first = onceRound(stretches);
        ASSERT_NE(first, stretches.end()) << "never once round at its full level";
        const auto again = restarted(stretches);
        ASSERT_NE(again, stretches.end()) << "not restarted from its start after its fade";
        EXPECT_GE(again->length(), period);
        ASSERT_GT(played.size(), 4u);
        EXPECT_EQ(played.back(), 0);
    }
}

// Effects of every channel count and of rates from the lowest to the
// highest, converted to the mixer's format: each plays, as loud as its
// file, without a line; a 44.1 kHz stereo effect plays exactly as its file
// holds it.
TEST(SdlSound, EffectsOfEveryFormatPlayConvertedToTheMixersFormat) {
    fixtures::TempFolder root;
    const auto writeWav = [&](const std::string& name, int channels, int rate, const std::vector<std::int16_t>& samples) {
        fixtures::writeBytes(root.file(name), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, channels, static_cast<std::uint32_t>(rate), 16)),
                                                                  fixtures::riffChunk("data", fixtures::pcm16(samples))}));
    };
    std::vector<std::int16_t> exact;
    for (int i = 0; i < 4410; ++i) exact.insert(exact.end(), {static_cast<std::int16_t>(i * 7 - 15000), static_cast<std::int16_t>(9000 - i * 3)});
    writeWav("exact.wav", 2, 44100, exact);
    constexpr int rates[] = {minSampleRate, 22050, 48000, maxSampleRate};
    for (int channels = 1; channels <= maxChannels; ++channels) {
        for (int rate : rates) writeWav(std::to_string(channels) + "x" + std::to_string(rate) + ".wav", channels, rate, std::vector<std::int16_t>(static_cast<std::size_t>(channels * rate / 20), 12000));
    }
    ::testing::internal::CaptureStderr();
    std::vector<std::int16_t> played = playedToDisk(root.path().string(), [&](SdlSound& sound, const Played& playing) {
        playDecoded(sound, "exact.wav");
        ASSERT_TRUE(playing.playFor(exact.size() / 2, "the effect's length"));
    });
    EXPECT_NE(std::search(played.begin(), played.end(), exact.begin(), exact.end()), played.end()) << "the effect is not played as its file holds it";
    // 50 ms of each rate, one after another, each given 100 ms: 4,410 loud
    // samples each, where one that played nothing would leave 13,230, and
    // one played at the mixer's rate unconverted far more.
    constexpr std::size_t given = 4410;
    for (int channels = 1; channels <= maxChannels; ++channels) {
        played = playedToDisk(root.path().string(), [&](SdlSound& sound, const Played& playing) {
            for (int rate : rates) {
                playDecoded(sound, std::to_string(channels) + "x" + std::to_string(rate) + ".wav");
                ASSERT_TRUE(playing.playFor(given, "100 ms of sound after the effect began"));
            }
            ASSERT_TRUE(playing.playFor(given, "100 ms of sound after the last effect"));
        });
        const auto loud = std::count_if(played.begin(), played.end(), [](std::int16_t s) { return std::abs(s) > 3000; });
        EXPECT_GT(loud, 14000) << channels << " channels";
        EXPECT_LT(loud, 19000) << channels << " channels: an effect played too long, at its own rate";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("korvell:"), std::string::npos) << said;
}

// The decoding thread makes a converter for every sound it decodes, while
// the game's threads load pictures and draw. SDL works out the CPU's
// features, and its converters from them, the first time each is asked for,
// with no lock: once the sound is up, a converter made on one thread while
// another asks about the CPU for the first time is always there. (ctest runs
// each test in a process of its own, where nothing has asked before.)
TEST(SdlSound, ConvertersAreThereOnEveryThreadOnceTheSoundIsUp) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Warnings warnings;
    SdlSound sound(KORVELL_ASSET_ROOT, warnings);
    std::atomic<int> started = 0;
    const auto together = [&started] {
        started.fetch_add(1);
        while (started.load() < 2) {
        }
    };
    std::string refused;
    std::thread converting([&] {
        together();
        SDL_AudioStream* converter = SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);
        if (!converter) refused = SDL_GetError();
        SDL_FreeAudioStream(converter);
        SDL_TLSCleanup();
    });
    std::thread asking([&] {
        together();
        [[maybe_unused]] const std::size_t alignment = SDL_SIMDGetAlignment();
    });
    converting.join();
    asking.join();
    EXPECT_EQ(refused, "");
}

}  // namespace
}  // namespace korvell
