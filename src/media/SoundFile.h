#pragma once
// The one reader of a sound file: the code that checks a sound is the code
// that decodes it for playing, so no file can be read one way when checked
// and another way when played. It turns an Ogg Vorbis or WAV file into
// 16-bit samples, refusing with the reason whatever it does not read: too
// large, a format it does not take, longer than its use allows, damaged.
// No SDL here: the sound layer converts the samples to the mixer's format.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// A sound to be streamed that holds no more samples than an effect may is
// kept whole in memory by the pass that checks it, as an effect is, and read
// from there ever after: a theme that short would otherwise come back to its
// start, and seek or build its decoders again, every few blocks it plays.
// Whatever is streamed from its file then lasts long enough (over half a
// second even at 8 channels of 192 kHz) for a rewind to cost little
// beside the decoding.
constexpr std::uint64_t maxKeptSamples = maxSamples(SoundUse::decodedWhole);

// Asked between packets while a sound is decoded, and while an Ogg file's
// bytes that are not pages are passed over on the way to its next audio
// page: true once whoever reads it wants nothing more of it for now (the
// theme stopped, the program ending).
using StopTest = std::function<bool()>;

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
    // plays; one that holds no more than maxKeptSamples is kept whole as it
    // is read through. Returns the reader at the sound's start, or nothing
    // with the reason in `why`; `samplesDecoded`, when given, is what
    // opening cost, taken or not. `stop`, when given, is asked between
    // packets from then on; a stop asked while the sound is read through
    // leaves it unopened.
    static std::unique_ptr<SoundReader> open(const std::string& file, SoundUse use, std::string& why,
                                             std::uint64_t* samplesDecoded = nullptr, StopTest stop = {});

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
    // past damage can bring the program down. Once the stop test says so,
    // it stops before its next packet, or among the bytes it passes over to
    // find the next page: it returns the frames read so far, or `stopped`
    // when there are none, and reads on from there when asked again once
    // the test says no more.
    long read(std::int16_t* into, long frames);
    static constexpr long stopped = -2;
    // Back to the start, to play the sound again, its headers not read
    // again: a sound kept whole reads from memory, and a Vorbis sound of one
    // part starts over with the decoder built from them, at its first audio
    // page. No pass reads an Ogg file past the last page the first pass to
    // reach its end found, so the bytes before and after its audio pages
    // are gone over once. Only a chain of
    // parts, which builds each part's decoder on every pass anyway, and a
    // part whose audio begins on its headers' last page, which no encoder
    // writes, are read again from the start of the file.
    bool rewind();
    // The test asked between packets from now on, in place of the one given
    // to `open`.
    void stopWhen(StopTest stop) { stop_ = std::move(stop); }

    const std::string& why() const { return why_; }
    // Every sample decoded since the file was opened, over all passes and
    // channels: what reading the sound has cost, counted as the decoder
    // makes them (before a Vorbis part's ends are trimmed to its positions).
    // A pass through it never decodes more than its use allows (maxSamples)
    // and the frames one long Vorbis block adds, the most a part's end drops.
    std::uint64_t samplesDecoded() const { return samplesDecoded_; }
    // Every decoder built from a part's headers since the file was opened.
    std::uint64_t decodersBuilt() const { return decodersBuilt_; }
    // Every byte of an Ogg file gone over in vain to find its pages since it
    // was opened, over all passes: each byte passed over, and each byte
    // libogg checksummed as part of a page that was none (a capture "OggS"
    // claims up to 64 KiB after it). A pass through the sound passes over
    // at most the file's bytes, and checksums in vain at most as many again
    // and one page more before it is refused as damaged.
    virtual std::uint64_t bytesScannedInVain() const { return 0; }
    // Whether the sound is kept whole in memory, never to be decoded again.
    bool keptWhole() const { return keptWhole_; }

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
    // Whether the stop test says to stop before the next packet; a read
    // that stops with nothing read says so.
    bool stopAsked();
    void countDecoderBuilt() { ++decodersBuilt_; }
    // What the formats do: decode the next frames (0 at the end, -1 with
    // `why_` set on damage, fewer than asked once a stop is asked) and go
    // back to the start.
    virtual long decode(std::int16_t* into, long frames) = 0;
    virtual bool restart() = 0;

private:
    // The pass that checks a sound to be streamed, keeping its samples
    // while they are few enough; false once it is refused or stopped.
    bool readThrough();
    long readKept(std::int16_t* into, long frames);

    SoundUse use_;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t framesThisPass_ = 0;       // decoded, before any is trimmed
    std::uint64_t framesReadThisPass_ = 0;   // what the sound holds so far
    std::uint64_t samplesDecoded_ = 0;
    std::uint64_t decodersBuilt_ = 0;
    bool refused_ = false;
    std::string why_;
    StopTest stop_;
    bool stopAsked_ = false;   // by the read under way
    bool keptWhole_ = false;
    std::vector<std::int16_t> kept_;   // the whole sound, once keptWhole_
    std::size_t keptAt_ = 0;           // the next sample to read of it
};

}  // namespace korvell
