#pragma once
// The one reader of a sound file: the code that checks a sound is the code
// that decodes it for playing, so no file can be read one way when checked
// and another way when played. It turns an Ogg Vorbis or WAV file into
// 16-bit samples, refusing with the reason whatever it does not read: too
// large, a format it does not take, longer than its use allows, damaged.
// No SDL here: the sound layer converts the samples to the mixer's format.

#include <cstdint>
#include <memory>
#include <string>

namespace korvell {

// The theme is streamed from its file as it plays; an effect is decoded
// whole into memory before it plays. Each has a length of its own allowed.
enum class SoundUse { streamed, decodedWhole };

// Far above any sound the game has (the theme, the largest, is under half a
// megabyte and lasts 38 seconds; every effect lasts under two seconds), far
// below trouble.
constexpr std::uintmax_t maxSoundFileBytes = std::uintmax_t{4} << 20;
// A sound may last this long, and hold no more samples than this long at
// 48 kHz in stereo: decoding costs by the sample, so a sound of many
// channels at a high rate may last less.
constexpr int maxEffectSeconds = 10;
constexpr int maxThemeSeconds = 300;
constexpr std::uint64_t maxSamples(SoundUse use) {
    return std::uint64_t{48000 * 2} * (use == SoundUse::streamed ? maxThemeSeconds : maxEffectSeconds);
}
// Any recording fits; nothing slower than a telephone line, whose every
// second of sound is a few bytes of file and a great deal of work to convert.
constexpr int minSampleRate = 8000;
constexpr int maxSampleRate = 192000;
constexpr int maxChannels = 8;
// An Ogg file may chain a few parts one after another; each part builds
// the decoder anew from its own headers.
constexpr int maxChainedParts = 8;

class SoundReader {
public:
    // Opens `file` for `use` and reads its headers:
    //   Ogg: one Vorbis stream (up to maxChainedParts parts chained one
    //        after another, all of one sample format); nothing multiplexed
    //        beside it; headers within the bounds of VorbisHeaders.h.
    //   WAV: one "fmt " chunk before one "data" chunk; 8-, 16-, 24- or 32-bit
    //        integer or 32- or 64-bit float samples; other chunks (loop
    //        points among them) are passed over.
    // Either of 1 to maxChannels channels at minSampleRate to maxSampleRate,
    // and a file of at most maxSoundFileBytes. A sound to be streamed is
    // also read through once here, so that whatever lies deep in it (a
    // length over the limit, damage) is refused now rather than met while it
    // plays. Returns the reader at the sound's start, or nothing with the
    // reason in `why`; `samplesDecoded`, when given, is what opening cost,
    // taken or not.
    static std::unique_ptr<SoundReader> open(const std::string& file, SoundUse use, std::string& why,
                                             std::uint64_t* samplesDecoded = nullptr);

    virtual ~SoundReader() = default;
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }

    // Reads up to `frames` frames (a sample for each channel, interleaved,
    // in the machine's byte order) into `into`. Returns the frames read, 0
    // at the end of the sound, or -1 once the sound is refused: it runs past
    // the length its use allows, or is damaged. After -1 it reads nothing
    // more, ever, and `why` says what was wrong; a decoder asked to go on
    // past damage can bring the program down.
    long read(std::int16_t* into, long frames);
    // Back to the start, to play the sound again.
    bool rewind();

    const std::string& why() const { return why_; }
    // Every sample decoded since the file was opened, over all passes and
    // channels: what reading the sound has cost, counted as the decoder
    // makes them (before a Vorbis part's ends are trimmed to its positions).
    // A pass through it never decodes more than its use allows (maxSamples)
    // and the frames one long Vorbis block adds, the most a part's end drops.
    std::uint64_t samplesDecoded() const { return samplesDecoded_; }

protected:
    explicit SoundReader(SoundUse use) : use_(use) {}
    SoundUse use() const { return use_; }
    // The sample format its headers declare: the first sets it, within the
    // limits; every later one (a chained part, the start again) must be the
    // same. False, with the reason kept, otherwise.
    bool setFormat(long channels, long rate);
    // Refuses the sound for good; always false, or -1 from a read.
    bool refuse(std::string why);
    long refuseRead(std::string why) {
        refuse(std::move(why));
        return -1;
    }
    // Counts `frames` about to be decoded against what the use allows;
    // false, with the reason kept, when they would run past it. Up to
    // `trimmable` of the frames decoded may be dropped before they are read
    // (a Vorbis part's last block is decoded whole and cut at the part's
    // end), so the pass may run past by that many; what is read may not.
    bool spend(std::uint64_t frames, std::uint64_t trimmable = 0);
    double secondsThisPass() const { return static_cast<double>(framesThisPass_) / rate_; }
    // What the formats do: decode the next frames (0 at the end, -1 with
    // `why_` set on damage) and go back to the start.
    virtual long decode(std::int16_t* into, long frames) = 0;
    virtual bool restart() = 0;

private:
    SoundUse use_;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t framesThisPass_ = 0;       // decoded, before any is trimmed
    std::uint64_t framesReadThisPass_ = 0;   // what the sound holds so far
    std::uint64_t samplesDecoded_ = 0;
    bool refused_ = false;
    std::string why_;
};

}  // namespace korvell
