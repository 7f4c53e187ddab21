// The sound layer: the theme and the effects start, stop and cut one
// another without a fault, on SDL's dummy audio driver; and what the mixer
// plays, written to a file by SDL's disk audio driver, is the theme looping
// without a seam and fading out, restarting only after its fade, the
// effects as their files hold them and every cut faded, however late the
// mixer's calls come.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "base/Warnings.h"
#include "media/Fixtures.h"
#include "media/SoundFile.h"
#include "media/SoundFixtures.h"
#include "platform/sdl/SdlSound.h"

namespace korvell {
namespace {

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

// Plays through SDL's disk audio driver and gives back what the mixer
// played, as 16-bit samples of 2 channels at 44.1 kHz. The mixer is called
// for a buffer (23 ms of sound) every `callEveryMs`, as it is on a loaded
// machine, or as often as it plays when 0.
std::vector<std::int16_t> playedToDisk(const std::string& root, const std::function<void(SdlSound&)>& play, int callEveryMs = 0) {
    const std::string driver = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
    const std::string output = root + "/played.raw";
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    if (callEveryMs > 0) SDL_setenv("SDL_DISKAUDIODELAY", std::to_string(callEveryMs).c_str(), 1);
    Warnings warnings;
    {
        SdlSound sound(root, warnings);
        play(sound);
    }
    SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    const fixtures::Bytes bytes = fixtures::readBytes(output);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A theme of 2205 frames (50 ms), each frame a step up a saw: once it
// starts, the output is that saw over and over with no frame lost or doubled
// at the seam, until the stop, when it falls to silence within the fade
// (220 frames) and stays silent.
TEST(SdlSound, TheThemeLoopsWithoutASeamAndFadesOutWhenStopped) {
    constexpr int period = 2205;
    std::vector<std::int16_t> saw;
    for (int f = 0; f < period; ++f) saw.insert(saw.end(), 2, static_cast<std::int16_t>(1000 + 10 * f));
    fixtures::TempFolder root;
    fixtures::writeBytes(root.file("theme.wav"), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 2, 44100, 16)),
                                                                     fixtures::riffChunk("data", fixtures::pcm16(saw))}));
    const std::vector<std::int16_t> played = playedToDisk(root.path().string(), [](SdlSound& sound) {
        const SoundHandle theme = sound.open("theme.wav");
        ASSERT_NE(theme, 0);
        sound.waitForDecoding();
        sound.loop(theme);
        SDL_Delay(400);
        sound.stop(theme);
        SDL_Delay(150);
    });
    const std::size_t start = static_cast<std::size_t>(std::find_if(played.begin(), played.end(), [](std::int16_t s) { return s != 0; }) - played.begin());
    ASSERT_LT(start, played.size());
    std::size_t f = start / 2;
    const std::size_t frames = played.size() / 2;
    for (; f < frames && played[2 * f] == 1000 + 10 * static_cast<int>((f - start / 2) % period); ++f) {
        ASSERT_EQ(played[2 * f], played[2 * f + 1]) << "frame " << f;
    }
    EXPECT_GE(f - start / 2, static_cast<std::size_t>(4 * period)) << "the saw broke off after " << f - start / 2 << " frames";
    // The fade's first frame is the saw itself; from the next, the gain
    // falls a 220th a frame, never dropping dead.
    const std::size_t fadeEnd = f + 221;
    ASSERT_LT(fadeEnd, frames);
    double gain = 1.0;
    for (; f < fadeEnd; ++f) {
        const double next = played[2 * f] / (1000.0 + 10.0 * static_cast<double>((f - start / 2) % period));
        EXPECT_LE(next, gain) << "frame " << f;
        EXPECT_LE(gain - next, 1.0 / 220 + 0.005) << "frame " << f;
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
        SdlSound::DecodingCost cost;
        const std::vector<std::int16_t> played = playedToDisk(root.path().string(), [&](SdlSound& sound) {
            const SoundHandle theme = sound.open(c.name);
            sound.waitForDecoding();
            sound.loop(theme);
            SDL_Delay(300);
            sound.stop(theme);
            cost = sound.themeCost(theme);
        });
        EXPECT_EQ(cost.decodersBuilt, c.decodersBuilt);
        EXPECT_EQ(cost.samplesDecoded, onePass);
        if (c.held != 0) {
            EXPECT_GT(std::count(played.begin(), played.end(), c.held), 2 * 8 * 1024) << "not eight blocks of it";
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
            [callEveryMs](SdlSound& sound) {
                constexpr std::string_view effects[] = {"rising.wav", "falling.wav", "quiet.wav"};
                sound.prepare(effects);
                sound.waitForDecoding();
                for (int cut = 0; cut < 3; ++cut) {
                    sound.play("rising.wav");
                    SDL_Delay(static_cast<Uint32>(std::max(200, 8 * callEveryMs)));   // 8,000 frames or more played
                    for (int more = 0; more <= cut; ++more) {
                        sound.play("falling.wav");
                        sound.play("quiet.wav");
                    }
                    SDL_Delay(static_cast<Uint32>(100 + callEveryMs));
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
// come, nothing played steps by more than a fade's step, the theme is heard
// from its start twice, and what was played ends in silence.
TEST(SdlSound, StopsRestartsAndTheQuitFadeTheThemeHoweverLateTheMixerRuns) {
    constexpr int period = 2205;
    std::vector<std::int16_t> triangle;
    for (int f = 0; f < period; ++f) triangle.insert(triangle.end(), 2, static_cast<std::int16_t>(20000 * std::min(f, period - f) / (period / 2)));
    fixtures::TempFolder root;
    fixtures::writeBytes(root.file("theme.wav"), fixtures::riffWave({fixtures::riffChunk("fmt ", fixtures::formatBody(1, 2, 44100, 16)),
                                                                     fixtures::riffChunk("data", fixtures::pcm16(triangle))}));
    for (const int callEveryMs : {0, 70, 250}) {
        const std::vector<std::int16_t> played = playedToDisk(
            root.path().string(),
            [callEveryMs](SdlSound& sound) {
                const SoundHandle theme = sound.open("theme.wav");
                sound.waitForDecoding();
                sound.loop(theme);
                SDL_Delay(static_cast<Uint32>(130 + 3 * callEveryMs));
                sound.stop(theme);
                sound.loop(theme);
                SDL_Delay(static_cast<Uint32>(170 + 3 * callEveryMs));
            },
            callEveryMs);
        const int largest = fixtures::largestStep(played, 2);
        EXPECT_LE(largest, 20000 / 220 + 20) << "calls every " << callEveryMs << " ms";
        const std::vector<std::int16_t> opening(triangle.begin(), triangle.begin() + 2 * period);
        const auto first = std::search(played.begin(), played.end(), opening.begin(), opening.end());
        ASSERT_NE(first, played.end()) << "calls every " << callEveryMs << " ms";
        EXPECT_NE(std::search(first + 1, played.end(), opening.begin(), opening.end()), played.end())
            << "not restarted from its start, calls every " << callEveryMs << " ms";
        ASSERT_GT(played.size(), 4u);
        EXPECT_EQ(played.back(), 0) << "calls every " << callEveryMs << " ms";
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
    std::vector<std::int16_t> played = playedToDisk(root.path().string(), [](SdlSound& sound) {
        playDecoded(sound, "exact.wav");
        SDL_Delay(200);
    });
    EXPECT_NE(std::search(played.begin(), played.end(), exact.begin(), exact.end()), played.end()) << "the effect is not played as its file holds it";
    // 50 ms of each rate, one after another: 4,410 loud samples each, where
    // one that played nothing would leave 13,230, and one played at the
    // mixer's rate unconverted far more.
    for (int channels = 1; channels <= maxChannels; ++channels) {
        played = playedToDisk(root.path().string(), [&](SdlSound& sound) {
            for (int rate : rates) {
                playDecoded(sound, std::to_string(channels) + "x" + std::to_string(rate) + ".wav");
                SDL_Delay(100);
            }
            SDL_Delay(100);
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
