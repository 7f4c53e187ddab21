/*
 * Opens a sound by its leading bytes as an Ogg Vorbis or RIFF WAVE reader behind SoundReader,
 * which hands out 16-bit interleaved frames on request. The readers supply decode and restart and
 * report their format through setFormat. SoundReader::read wraps decode with length and sample
 * limits counted per pass, and rewind starts a new pass. Every failure goes through refuse, which
 * keeps the first reason and makes later reads fail.
 */
#include "platform/SoundFile.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/AssetFile.h"

namespace korvell {
namespace {

// Little-endian reads: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32; }

int secondsAllowed(SoundUse use) { return use == SoundUse::streamed ? maxThemeSeconds : maxEffectSeconds; }
const char* whatFor(SoundUse use) { return use == SoundUse::streamed ? "the theme" : "an effect"; }

// Why `frames` of this format are more than `use` allows, or "": longer
// than its seconds, or more samples than those seconds of 48 kHz stereo.
// The samples are what decoding and converting cost: 300 seconds of 192 kHz
// sound on 8 channels fit in a file of 100 KB, and take seconds to decode.
std::string tooMuch(std::uint64_t frames, int channels, int rate, SoundUse use, const char* how) {
    // For example, 441000 frames at 44100 Hz on 2 channels are 10 seconds and 882000 samples. The
    // seconds are tested first, so an overlong sound is reported by its length.
    const auto seconds = static_cast<double>(frames) / rate;
    const auto samples = frames * static_cast<std::uint64_t>(channels);
    const auto samplesAllowed = maxSamples(use);
    if (seconds > secondsAllowed(use)) {
        return std::string(how) + " " + std::to_string(static_cast<long long>(std::ceil(seconds))) + " seconds or more of sound, longer than the " +
               std::to_string(secondsAllowed(use)) + " seconds " + whatFor(use) + " may last";
    }
    if (samples > samplesAllowed) {
        return std::string(how) + " " + std::to_string(samples) + " samples or more, more than the " + std::to_string(samplesAllowed) + " (" +
               std::to_string(secondsAllowed(use)) + " seconds of 48 kHz stereo) " + whatFor(use) + " may hold";
    }
    return "";
}

// A floating-point sample, full scale at 1, as a 16-bit one; NaN is silence.
std::int16_t clampToSample(double x) {
    // 0.5 gives 16383.5, which rounds away from zero to 16384; -1 gives -32767, never -32768.
    return std::isnan(x) ? 0 : static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
}

// A RIFF WAVE file: one "fmt " chunk, then one "data" chunk of whole frames
// read as they are asked for. Every chunk header of the file is walked
// once when it is opened; the chunks between are passed over unread.
class WavReader final : public SoundReader {
public:
    WavReader(AssetFile file, std::uintmax_t size, SoundUse use) : SoundReader(use), file_(std::move(file)), size_(size) {}

    bool start() {
        bool haveFormat = false, haveData = false;
        // The walk starts at byte 12, past the RIFF header and the WAVE tag; a tail shorter than a
        // chunk header is ignored.
        for (std::uintmax_t at = 12; at + 8 <= size_;) {
            unsigned char chunk[8];
            if (!readAt(at, chunk, sizeof chunk)) return refuse("damaged or cut short");
            const std::uint32_t length = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                // The format must come once and before the data, since the data's frame count
                // depends on blockBytes_.
                if (haveFormat || haveData) return refuse(haveData ? "damaged: a WAV file with its format after its data" : "damaged: a WAV file with two formats");
                if (!readFormat(at + 8, length)) return false;
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (haveData || !haveFormat) return refuse(haveData ? "damaged: a WAV file with two data chunks" : "damaged: a WAV file with its data before its format");
                // A trailing partial frame is dropped: 1001 bytes of 4-byte frames give 250
                // frames.
                frames_ = length / blockBytes_;
                if (std::string why = tooMuch(frames_, channels(), rate(), use(), "declares"); !why.empty()) return refuse(why);
                if (at + 8 + length > size_)
                    return refuse("cut short: its data is declared as " + std::to_string(length) + " bytes, and the file ends " +
                                  std::to_string(size_ - (at + 8)) + " bytes after its start");
                dataAt_ = at + 8;
                haveData = true;
            }
            // Odd-length chunks carry a pad byte, so a 17-byte chunk moves the walk on 8 + 17 + 1
            // = 26 bytes; the sum is taken in uintmax_t so a length near 4 GB cannot wrap.
            at += 8 + std::uintmax_t{length} + (length & 1);
        }
        if (!haveFormat || !haveData) return refuse("damaged or cut short: a WAV file without its format or its data");
        return restart();
    }

private:
    bool readAt(std::uintmax_t at, unsigned char* into, std::size_t count) {
        return std::fseek(file_.get(), static_cast<long>(at), SEEK_SET) == 0 && std::fread(into, 1, count, file_.get()) == count;
    }

    // Plain integer samples (tag 1) or floating-point ones (tag 3), or
    // either behind the extensible format's tag and its sub-format.
    bool readFormat(std::uintmax_t at, std::uint32_t length) {
        static constexpr unsigned char extensibleTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
        std::array<unsigned char, 40> f{};
        // Up to 40 bytes are read; a format shorter than 16 bytes lacks the basic fields.
        if (length < 16 || !readAt(at, f.data(), std::min<std::size_t>(length, f.size())))
            return refuse("damaged or cut short: a WAV file without its format or its data");
        std::uint32_t tag = le16(f.data());
        // The extensible format needs its full 40 bytes: the two bytes at offset 24 carry the real
        // tag, and the 14 bytes after them must match the fixed tail.
        if (tag == 0xfffe) {
            if (length < f.size() || std::memcmp(f.data() + 26, extensibleTail, sizeof extensibleTail) != 0)
                return refuse("damaged: a WAV file whose extensible format names no sample format");
            tag = le16(f.data() + 24);
        }
        const std::uint32_t channels = le16(f.data() + 2), rate = le32(f.data() + 4), block = le16(f.data() + 12);
        const std::uint32_t bits = le16(f.data() + 14);
        floating_ = tag == 3;
        const bool known = (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (floating_ && (bits == 32 || bits == 64));
        if (!known)
            return refuse("a WAV sound of format " + std::to_string(tag) + " with samples of " + std::to_string(bits) +
                          " bits; only 8-, 16-, 24- and 32-bit integer and 32- and 64-bit floating-point samples are read");
        // setFormat checks the channel count before it sizes a frame, and every accepted width is
        // at least one byte, so blockBytes_ is never zero and start can divide by it.
        if (!setFormat(channels, rate)) return false;
        sampleBytes_ = static_cast<int>(bits / 8);
        blockBytes_ = channels * static_cast<std::uint32_t>(sampleBytes_);
        // The declared frame size must equal channels times sample bytes, or decode would fall out
        // of step with the frames.
        if (block != blockBytes_)
            return refuse("damaged: a WAV file declaring frames of " + std::to_string(block) + " bytes, where its " + std::to_string(channels) +
                          " channels of " + std::to_string(bits) + " bits take " + std::to_string(blockBytes_));
        return true;
    }

    // Every width is cut to 16 bits. 8-bit samples are unsigned around 128 and shifted up, so 200
    // becomes 18432. 24- and 32-bit integers keep their top two bytes, and floating-point samples
    // go through clampToSample.
    std::int16_t sample(const unsigned char* p) const {
        switch (sampleBytes_) {
        case 1: return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 2: return static_cast<std::int16_t>(le16(p));
        case 3: return static_cast<std::int16_t>(le16(p + 1));
        case 4: return floating_ ? clampToSample(std::bit_cast<float>(le32(p))) : static_cast<std::int16_t>(le16(p + 2));
        default: return clampToSample(std::bit_cast<double>(le64(p)));
        }
    }

    // Reads at most the frames left in the data chunk, from the position that restart set, and
    // returns 0 once all are read; a short read is refused.
    long decode(std::int16_t* into, long frames) override {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), left_));
        raw_.resize(count * blockBytes_);
        if (std::fread(raw_.data(), 1, raw_.size(), file_.get()) != raw_.size()) return refuseRead("cut short while it was read");
        const std::size_t samples = count * static_cast<std::size_t>(channels());
        for (std::size_t i = 0; i < samples; ++i) into[i] = sample(raw_.data() + i * static_cast<std::size_t>(sampleBytes_));
        left_ -= count;
        return static_cast<long>(count);
    }

    bool restart() override {
        left_ = frames_;
        // A failed seek is refused with the system's error text; refuse returns false, so the
        // result is whether the seek succeeded.
        return std::fseek(file_.get(), static_cast<long>(dataAt_), SEEK_SET) == 0 || refuse(std::strerror(errno));
    }

    AssetFile file_;
    std::uintmax_t size_;
    bool floating_ = false;
    int sampleBytes_ = 2;
    std::uint32_t blockBytes_ = 2;
    std::uintmax_t dataAt_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t left_ = 0;
    std::vector<unsigned char> raw_;
};

// libvorbisfile's read callback, with the FILE as its datasource. No seek, tell or close callbacks
// are given, so the file is read as a stream and closing it stays with AssetFile.
std::size_t readFile(void* into, std::size_t size, std::size_t count, void* file) {
    return std::fread(into, size, count, static_cast<std::FILE*>(file));
}

// An Ogg Vorbis file, decoded by libvorbisfile as a stream from its start:
// opened for seeking, the decoder would look through the whole file first.
class VorbisReader final : public SoundReader {
public:
    VorbisReader(AssetFile file, SoundUse use) : SoundReader(use), file_(std::move(file)) {}
    ~VorbisReader() override { close(); }

    bool start() { return restart(); }

private:
    void close() {
        if (open_) ov_clear(&vorbis_);
        open_ = false;
    }

    long decode(std::int16_t* into, long frames) override {
        // Asks for frames × channels × 2 bytes, capped at INT_MAX because ov_read takes an int;
        // the byte count it returns is turned back into frames.
        const int bytes = static_cast<int>(std::min<long>(frames * channels() * 2, INT_MAX));
        for (;;) {
            int part = 0;
            // Asks for 16-bit signed samples in the machine's own byte order, so into can be
            // filled directly.
            const long got = ov_read(&vorbis_, reinterpret_cast<char*>(into), bytes, std::endian::native == std::endian::big, 2, 1, &part);
            if (got == OV_HOLE) continue;   // pages lost or spoilt: the decoder picks up after them
            if (got < 0) return refuseRead("damaged: the sound cannot be decoded past " + std::to_string(static_cast<long long>(secondsThisPass())) + " seconds");
            if (got == 0) return 0;
            // A chained file may change format from one part to the next.
            const vorbis_info* info = ov_info(&vorbis_, -1);
            // Each successful read checks the current part's format against the first one, and a
            // change is refused.
            if (!info || !setFormat(info->channels, info->rate)) return -1;
            return got / (2 * channels());
        }
    }

    bool restart() override {
        // Reopening from the file's start is the only way back to the beginning, since no seek
        // callback is given.
        close();
        if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return refuse(std::strerror(errno));
        const ov_callbacks stream{readFile, nullptr, nullptr, nullptr};
        if (ov_open_callbacks(file_.get(), &vorbis_, nullptr, 0, stream) != 0) return refuse("no Vorbis sound in this Ogg file, or damaged or cut short");
        open_ = true;
        // The file holds one Vorbis stream and nothing beside it: libvorbisfile
        // counts, when it opens a file as a stream, every stream that begins
        // with the first part (serialnos[1]). Pages of another stream in a
        // later part are read past, never decoded.
        if (vorbis_.serialnos && vorbis_.serialnos[1] > 1) return refuse("other streams multiplexed with its Vorbis sound");
        const vorbis_info* info = ov_info(&vorbis_, -1);
        return info ? setFormat(info->channels, info->rate) : refuse("damaged or cut short");
    }

    AssetFile file_;
    OggVorbis_File vorbis_{};
    bool open_ = false;
};

}  // namespace

// Only the first reason is kept, so a later generic failure cannot hide the cause. It always
// returns false, so callers can write return refuse(...).
bool SoundReader::refuse(std::string why) {
    if (!refused_) why_ = std::move(why);
    refused_ = true;
    return false;
}

// Once a format is set, later ones must match it exactly; the first is checked against the allowed
// channel and rate ranges.
bool SoundReader::setFormat(long channels, long rate) {
    if (channels_ != 0) return (channels == channels_ && rate == rate_) || refuse("changes its sample format from one part to the next");
    if (channels < 1 || channels > maxChannels)
        return refuse("declares " + std::to_string(channels) + " channels; a sound may have 1 to " + std::to_string(maxChannels));
    if (rate < minSampleRate || rate > maxSampleRate)
        return refuse("declares " + std::to_string(rate) + " samples a second; a sound may have " + std::to_string(minSampleRate) + " to " +
                      std::to_string(maxSampleRate));
    channels_ = static_cast<int>(channels);
    rate_ = static_cast<int>(rate);
    return true;
}

long SoundReader::read(std::int16_t* into, long frames) {
    if (refused_) return -1;
    const long got = frames > 0 ? decode(into, frames) : 0;
    if (refused_ || got < 0) return refuseRead("damaged");
    // A return of 0 ends a pass. A pass that ends before any frame, when frames were asked for,
    // means the file holds no sound.
    if (got == 0) return framesThisPass_ == 0 && frames > 0 ? refuseRead("holds no sound") : 0;
    samplesDecoded_ += static_cast<std::uint64_t>(got) * static_cast<std::uint64_t>(channels_);
    framesThisPass_ += static_cast<std::uint64_t>(got);
    // The limits are measured on frames decoded in this pass, so a sound that decodes longer than
    // its header declared is still stopped.
    if (std::string why = tooMuch(framesThisPass_, channels_, rate_, use_, "holds"); !why.empty()) return refuseRead(why);
    return got;
}

// Fails once the reader is refused; otherwise the frame count starts again at zero while
// samplesDecoded keeps counting across passes.
bool SoundReader::rewind() {
    if (refused_) return false;
    framesThisPass_ = 0;
    return restart();
}

// samplesDecoded, when given, reports what open itself decoded, which is 0 unless the sound is
// streamed.
std::unique_ptr<SoundReader> SoundReader::open(const std::string& file, SoundUse use, std::string& why, std::uint64_t* samplesDecoded) {
    if (samplesDecoded) *samplesDecoded = 0;
    std::uintmax_t size = 0;
    AssetFile opened = openAssetFile(file, size, why);
    if (!opened) return nullptr;
    if (size > maxSoundFileBytes) {
        why = "a file of " + std::to_string(size) + " bytes, more than the " + std::to_string(maxSoundFileBytes) + " a sound may have";
        return nullptr;
    }
    unsigned char magic[12] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, opened.get());
    std::unique_ptr<SoundReader> reader;
    bool started = false;
    // Of the 12 bytes read, OggS picks Vorbis, and RIFF at byte 0 with WAVE at byte 8 picks WAV.
    // Both readers then seek for themselves, so the file position left here does not matter.
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
        auto vorbis = std::make_unique<VorbisReader>(std::move(opened), use);
        started = vorbis->start();
        reader = std::move(vorbis);
    } else if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        auto wav = std::make_unique<WavReader>(std::move(opened), size, use);
        started = wav->start();
        reader = std::move(wav);
    } else {
        why = got == 0 ? "empty file" : "neither an Ogg Vorbis nor a WAV sound";
        return nullptr;
    }
    // A streamed sound is decoded to its end once, here, so damage or excess length is found at
    // open rather than while the theme plays; it must then rewind. Other uses are only started.
    if (started && use == SoundUse::streamed) {
        std::array<std::int16_t, 4096> scratch;
        // Only whole frames fit the scratch: 4096 samples on 2 channels are 2048 frames.
        const long frames = static_cast<long>(scratch.size()) / reader->channels();
        long n = 0;
        while ((n = reader->read(scratch.data(), frames)) > 0) {
        }
        // The loop's last result must be 0, a clean end; -1 means the reader refused.
        started = n == 0 && reader->rewind();
        if (samplesDecoded) *samplesDecoded = reader->samplesDecoded();
    }
    if (!started) {
        why = reader->why();
        return nullptr;
    }
    return reader;
}

}  // namespace korvell
