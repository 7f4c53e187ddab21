// The generated sounds, read back the way a player's machine would: every
// file decodes at 44.1 kHz, lasts as long as its use needs, is heard (or,
// for the cut-off sound, is silent), never clips, and the theme loops
// without a seam.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Sound {
    bool readable = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // the first channel
    double seconds() const { return rate > 0 ? double(samples.size()) / double(rate) : 0.0; }
};

std::string soundPath(const std::string& name) { return std::string(KORVELL_ASSET_ROOT) + "/KORVELL/sound/" + name; }

Sound decodeOgg(const std::string& path) {
    Sound sound;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return sound;
    const vorbis_info* info = ov_info(&file, -1);
    sound.rate = info->rate;
    sound.channels = info->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long count = ov_read_float(&file, &pcm, 4096, &section);
        if (count < 0) {
            ov_clear(&file);
            return sound;
        }
        if (count == 0) break;
        sound.samples.insert(sound.samples.end(), pcm[0], pcm[0] + count);
    }
    ov_clear(&file);
    sound.readable = true;
    return sound;
}

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// A RIFF WAVE file of 16-bit PCM, its chunks walked as any reader would.
Sound decodeWav(const std::string& path) {
    Sound sound;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto tagAt = [&](std::size_t at) { return std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4); };
    if (bytes.size() < 12 || tagAt(0) != "RIFF" || tagAt(8) != "WAVE") return sound;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag = tagAt(at);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) return sound;
        if (tag == "fmt ") {
            if (littleEndian(bytes, body, 2) != 1) return sound;  // PCM only
            sound.channels = int(littleEndian(bytes, body + 2, 2));
            sound.rate = long(littleEndian(bytes, body + 4, 4));
            bits = int(littleEndian(bytes, body + 14, 2));
        } else if (tag == "data") {
            if (bits != 16 || sound.channels < 1) return sound;
            const std::size_t frame = 2 * std::size_t(sound.channels);
            for (std::size_t s = body; s + frame <= body + size; s += frame)
                sound.samples.push_back(float(std::int16_t(littleEndian(bytes, s, 2))) / 32768.0f);
            sound.readable = true;
        }
        at = body + size + (size & 1);
    }
    return sound;
}

Sound decode(const std::string& name) {
    const std::string path = soundPath(name);
    return name.ends_with(".wav") ? decodeWav(path) : decodeOgg(path);
}

float peakOf(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// How loud a short sound is heard: its loudest 30 ms.
double loudnessOf(const std::vector<float>& samples, long rate) {
    const std::size_t window = std::min(samples.size(), std::size_t(rate * 3 / 100));
    double loudest = 0.0;
    for (std::size_t from = 0; from + window <= samples.size(); from += window / 4)
        loudest = std::max(loudest, rmsOf(samples, from, from + window));
    return loudest;
}

enum class Kind { music, effect, silence };

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    Kind kind;
};

// Every sound the game plays. The effects are short: one is cut off by the
// next on the single effect stream, so a long tail would only be lost.
const Expected everySound[] = {
    {"theme.ogg", 30.0, 60.0, Kind::music},
    {"epee.ogg", 0.1, 1.0, Kind::effect},
    {"cling.ogg", 0.1, 1.0, Kind::effect},
    {"tombe.ogg", 0.1, 1.0, Kind::effect},
    {"decapite.ogg", 0.1, 1.5, Kind::effect},
    {"tete.ogg", 0.05, 1.0, Kind::effect},
    {"coupdetete.ogg", 0.05, 1.0, Kind::effect},
    {"rien.wav", 0.05, 1.0, Kind::effect},
    {"rien.ogg", 0.05, 1.0, Kind::effect},
    {"nothing.ogg", 0.01, 0.5, Kind::silence},
};

constexpr float clipLevel = 0.99f;

TEST(Sounds, EverySoundDecodesAt44100HzWithALengthFitForItsUse) {
    for (const Expected& expected : everySound) {
        SCOPED_TRACE(expected.name);
        const Sound sound = decode(expected.name);
        ASSERT_TRUE(sound.readable);
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_GE(sound.channels, 1);
        EXPECT_GE(sound.seconds(), expected.minSeconds);
        EXPECT_LE(sound.seconds(), expected.maxSeconds);
    }
}

TEST(Sounds, EverySoundIsHeardWithoutClippingAndTheCutOffSoundIsSilent) {
    for (const Expected& expected : everySound) {
        SCOPED_TRACE(expected.name);
        const Sound sound = decode(expected.name);
        ASSERT_TRUE(sound.readable);
        const float peak = peakOf(sound.samples);
        if (expected.kind == Kind::silence) {
            EXPECT_LT(peak, 0.001f);
            continue;
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, clipLevel);
        EXPECT_GT(loudnessOf(sound.samples, sound.rate), 0.05);
    }
}

// No effect may drown the others or vanish beside them: each one's loudest
// 30 ms lies within 6 dB of the effects' middle loudness.
TEST(Sounds, EffectsSitAtComparableLoudness) {
    std::vector<double> loudness;
    for (const Expected& expected : everySound) {
        if (expected.kind != Kind::effect) continue;
        const Sound sound = decode(expected.name);
        ASSERT_TRUE(sound.readable) << expected.name;
        loudness.push_back(loudnessOf(sound.samples, sound.rate));
    }
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    const double middle = sorted[sorted.size() / 2];
    for (double l : loudness) {
        EXPECT_LT(l, middle * 2.0);
        EXPECT_GT(l, middle / 2.0);
    }
}

// The theme loops: its last sample must lead into its first as smoothly as
// nine in ten steps from one sample to the next inside the music, and the music
// must carry on across the seam at the level it had, with no gap.
TEST(Sounds, ThemeLoopsWithoutASeam) {
    const Sound theme = decode("theme.ogg");
    ASSERT_TRUE(theme.readable);
    const std::vector<float>& s = theme.samples;
    ASSERT_GT(s.size(), 44100u);

    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    const std::size_t ninthTenth = steps.size() * 9 / 10;
    std::nth_element(steps.begin(), steps.begin() + long(ninthTenth), steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), steps[ninthTenth]);

    const std::size_t window = 44100 / 50;  // 20 ms either side
    const double before = rmsOf(s, s.size() - window, s.size());
    const double after = rmsOf(s, 0, window);
    EXPECT_GT(before, 0.01);
    EXPECT_GT(after, 0.01);
    EXPECT_LT(std::max(before, after) / std::min(before, after), 4.0);
}

}  // namespace
