#include "media/SoundFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/AssetFile.h"
#include "media/VorbisHeaders.h"

namespace korvell {
namespace {

std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32; }

int secondsAllowed(SoundUse use) { return use == SoundUse::streamed ? maxThemeSeconds : maxEffectSeconds; }
const char* whatFor(SoundUse use) { return use == SoundUse::streamed ? "the theme" : "an effect"; }

// Why `frames` of this format are more than `use` allows, or "": longer
// than its seconds, or more samples than those seconds of 48 kHz stereo.
// The samples are what decoding and converting cost: 300 seconds of 192 kHz
// sound on 8 channels fit in a file of 100 KB, and take seconds to decode.
// Said as what it is, more than the limit: a sound is held to it a frame at
// a time, and one frame over 10 seconds is no 11 seconds of sound.
std::string tooMuch(std::uint64_t frames, int channels, int rate, SoundUse use, const char* how) {
    const auto seconds = static_cast<double>(frames) / rate;
    const auto samples = frames * static_cast<std::uint64_t>(channels);
    const auto samplesAllowed = maxSamples(use);
    if (seconds > secondsAllowed(use))
        return std::string(how) + " more than the " + std::to_string(secondsAllowed(use)) + " seconds of sound " + whatFor(use) + " may last";
    if (samples > samplesAllowed) {
        return std::string(how) + " more than the " + std::to_string(samplesAllowed) + " samples (" + std::to_string(secondsAllowed(use)) +
               " seconds of 48 kHz stereo) " + whatFor(use) + " may hold";
    }
    return "";
}

// A floating-point sample, full scale at 1, as a 16-bit one; NaN is silence.
// Rounded half away from zero, as std::lround rounds, without its call to
// the maths library (a fifth of the cost of a decoded Vorbis sample): the
// whole part and the rest of a number below 32768 are both exact.
inline std::int16_t clampToSample(double x) {
    if (std::isnan(x)) return 0;
    const double scaled = std::clamp(x, -1.0, 1.0) * 32767.0, magnitude = std::abs(scaled);
    const int whole = static_cast<int>(magnitude);
    const int rounded = whole + static_cast<int>(magnitude - whole >= 0.5);
    const int sign = 1 - 2 * static_cast<int>(std::signbit(scaled));
    return static_cast<std::int16_t>(sign * rounded);
}

// A file's bytes at any offset, read a window of 64 KiB at a time: walking
// a file of many small chunks costs a read a window, not a seek a chunk.
class FileWindow {
public:
    explicit FileWindow(std::FILE* file) : file_(file) {}

    bool read(std::uintmax_t at, unsigned char* into, std::size_t count) {
        if (at < start_ || at + count > start_ + filled_) {
            window_.resize(std::size_t{64} << 10);
            if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return false;
            start_ = at;
            filled_ = std::fread(window_.data(), 1, window_.size(), file_);
            if (count > filled_) return false;
        }
        std::memcpy(into, window_.data() + (at - start_), count);
        return true;
    }

private:
    std::FILE* file_;
    std::vector<unsigned char> window_;
    std::uintmax_t start_ = 0;
    std::size_t filled_ = 0;
};

// A RIFF WAVE file: one "fmt " chunk, then one "data" chunk of whole frames
// read as they are asked for. Every chunk header of the file is walked
// once when it is opened; the chunks between are passed over unread.
class WavReader final : public SoundReader {
public:
    WavReader(AssetFile file, std::uintmax_t size, SoundUse use) : SoundReader(use), file_(std::move(file)), size_(size) {}

    bool start() {
        FileWindow headers(file_.get());
        bool haveFormat = false, haveData = false;
        for (std::uintmax_t at = 12; at + 8 <= size_;) {
            unsigned char chunk[8];
            if (!headers.read(at, chunk, sizeof chunk)) return refuse("damaged or cut short");
            const std::uint32_t length = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (haveFormat || haveData) return refuse(haveData ? "damaged: a WAV file with its format after its data" : "damaged: a WAV file with two formats");
                if (!readFormat(headers, at + 8, length)) return false;
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (haveData || !haveFormat) return refuse(haveData ? "damaged: a WAV file with two data chunks" : "damaged: a WAV file with its data before its format");
                frames_ = length / blockBytes_;
                if (std::string why = tooMuch(frames_, channels(), rate(), use(), "declares"); !why.empty()) return refuse(why);
                if (at + 8 + length > size_)
                    return refuse("cut short: its data is declared as " + std::to_string(length) + " bytes, and the file ends " +
                                  std::to_string(size_ - (at + 8)) + " bytes after its start");
                dataAt_ = at + 8;
                haveData = true;
            }
            at += 8 + std::uintmax_t{length} + (length & 1);
        }
        if (!haveFormat || !haveData) return refuse("damaged or cut short: a WAV file without its format or its data");
        return restart();
    }

private:
    // Plain integer samples (tag 1) or floating-point ones (tag 3), or
    // either behind the extensible format's tag and its sub-format.
    bool readFormat(FileWindow& headers, std::uintmax_t at, std::uint32_t length) {
        static constexpr unsigned char extensibleTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
        std::array<unsigned char, 40> f{};
        if (length < 16 || !headers.read(at, f.data(), std::min<std::size_t>(length, f.size())))
            return refuse("damaged or cut short: a WAV file without its format or its data");
        std::uint32_t tag = le16(f.data());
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
        if (!setFormat(channels, rate)) return false;
        sampleBytes_ = static_cast<int>(bits / 8);
        blockBytes_ = channels * static_cast<std::uint32_t>(sampleBytes_);
        if (block != blockBytes_)
            return refuse("damaged: a WAV file declaring frames of " + std::to_string(block) + " bytes, where its " + std::to_string(channels) +
                          " channels of " + std::to_string(bits) + " bits take " + std::to_string(blockBytes_));
        return true;
    }

    std::int16_t sample(const unsigned char* p) const {
        switch (sampleBytes_) {
        case 1: return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 2: return static_cast<std::int16_t>(le16(p));
        case 3: return static_cast<std::int16_t>(le16(p + 1));
        case 4: return floating_ ? clampToSample(std::bit_cast<float>(le32(p))) : static_cast<std::int16_t>(le16(p + 2));
        default: return clampToSample(std::bit_cast<double>(le64(p)));
        }
    }

    long decode(std::int16_t* into, long frames) override {
        if (stopAsked()) return 0;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), left_));
        if (!spend(count)) return -1;
        raw_.resize(count * blockBytes_);
        if (std::fread(raw_.data(), 1, raw_.size(), file_.get()) != raw_.size()) return refuseRead("cut short while it was read");
        const std::size_t samples = count * static_cast<std::size_t>(channels());
        for (std::size_t i = 0; i < samples; ++i) into[i] = sample(raw_.data() + i * static_cast<std::size_t>(sampleBytes_));
        left_ -= count;
        return static_cast<long>(count);
    }

    bool restart() override {
        left_ = frames_;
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

// An Ogg file's pages, from its start or from a page met before: bytes that
// are no whole page (a page lost or spoilt) are passed over to the next
// page, as every player does, at a cost held to what the file can give.
// libogg takes every "OggS" among them for a page and checksums the page it
// claims (up to 64 KiB) before it finds it none: a pass may checksum no more
// bytes in vain than the file holds, and past that the file is refused. A
// capture of a version other than 0, no page of any stream, is passed over
// without its checksum. The first pass that reaches the end of the file
// learns where its last page ends, and no pass reads past it again.
class OggPages {
public:
    // What `next` came to.
    enum class Paged { page, end, stopped, refused };

    OggPages(std::FILE* file, std::uintmax_t size) : file_(file), size_(size) { ogg_sync_init(&sync_); }
    ~OggPages() { ogg_sync_clear(&sync_); }
    OggPages(const OggPages&) = delete;
    OggPages& operator=(const OggPages&) = delete;

    bool rewind() { return seek(0); }
    // Back to `at`, where pageAt() said a page began or nextAt() said the
    // bytes after one began: a new pass.
    bool seek(std::uintmax_t at) {
        ogg_sync_reset(&sync_);
        nextAt_ = readAt_ = pagesEnd_ = at;
        checkedInVain_ = 0;
        return std::fseek(file_, static_cast<long>(at), SEEK_SET) == 0;
    }
    // The next page, valid until the next call; `end` at the end of the
    // file (or of its last page), `refused` once the pass has checksummed
    // more bytes in vain than the file holds. `stop`, when given, is asked
    // after each stretch of bytes passed over, and `stopped` returned when
    // it says so: the next call goes on from there.
    Paged next(ogg_page& page, const StopTest& stop = {}) {
        for (;;) {
            const std::size_t checked = aboutToCheck();
            const long got = ogg_sync_pageseek(&sync_, &page);
            if (got > 0) {
                pageAt_ = nextAt_;
                nextAt_ = pagesEnd_ = nextAt_ + static_cast<std::uintmax_t>(got);
                return Paged::page;
            }
            if (got < 0) {
                nextAt_ += static_cast<std::uintmax_t>(-got);   // passed over
                checkedInVain_ += checked;
                scannedInVain_ += static_cast<std::uint64_t>(-got) + checked;
                if (checkedInVain_ > size_) return Paged::refused;
                if (stop && stop()) return Paged::stopped;
                continue;
            }
            constexpr std::uintmax_t chunk = 16 << 10;
            const auto want = static_cast<long>(std::min(chunk, end_ - std::min(end_, readAt_)));
            char* buffer = want > 0 ? ogg_sync_buffer(&sync_, want) : nullptr;
            const std::size_t read = buffer ? std::fread(buffer, 1, static_cast<std::size_t>(want), file_) : 0;
            if (read == 0) {
                if (std::feof(file_)) end_ = pagesEnd_;
                return Paged::end;
            }
            readAt_ += read;
            ogg_sync_wrote(&sync_, static_cast<long>(read));
        }
    }
    // Where in the file the page `next` gave last begins, and where the
    // bytes after it begin.
    std::uintmax_t pageAt() const { return pageAt_; }
    std::uintmax_t nextAt() const { return nextAt_; }
    // Every byte gone over in vain since the file was opened: each passed
    // over, and each checksummed as part of a page that was none.
    std::uint64_t scannedInVain() const { return scannedInVain_; }

private:
    // The bytes the next ogg_sync_pageseek checksums: the page claimed by a
    // capture at the bytes not yet made into pages, once it is all here; 0
    // when it checks none. A capture of another version is spoilt first,
    // which libogg then passes over at once.
    std::size_t aboutToCheck() {
        const auto bytes = static_cast<std::size_t>(sync_.fill - sync_.returned);
        if (bytes < 27) return 0;
        unsigned char* capture = sync_.data + sync_.returned;
        if (std::memcmp(capture, "OggS", 4) != 0) return 0;
        if (capture[4] != 0) {
            capture[0] = 0;
            return 0;
        }
        std::size_t claimed = 27 + std::size_t{capture[26]};
        if (bytes < claimed) return 0;
        for (std::size_t i = 0; i < capture[26]; ++i) claimed += capture[27 + i];
        return claimed <= bytes ? claimed : 0;
    }

    std::FILE* file_;
    std::uintmax_t size_;
    ogg_sync_state sync_{};
    std::uintmax_t nextAt_ = 0;     // where the bytes not yet made into pages begin
    std::uintmax_t readAt_ = 0;     // where the next bytes read from the file begin
    std::uintmax_t pageAt_ = 0;
    std::uintmax_t pagesEnd_ = 0;   // where the last page of the pass ends
    std::uintmax_t end_ = UINTMAX_MAX;   // where the file's last page ends, once a pass has reached it
    std::uint64_t checkedInVain_ = 0;    // this pass
    std::uint64_t scannedInVain_ = 0;
};

// An Ogg Vorbis file, decoded from its start. Our own code pages the file
// and reads each part's headers (VorbisHeaders.h); libvorbis gets exactly
// the packets checked, through its synthesis calls, and a comment header
// of our own with nothing in it. Each part's decoder trims the part's ends
// to the positions its pages give, as libvorbisfile lets it. A sound of one
// part whose audio begins on a page of its own, as encoders write it, is
// read again from its start by the decoder built for it, starting over, so
// that its headers are read and checked once, from its first audio page.
class VorbisReader final : public SoundReader {
public:
    VorbisReader(AssetFile file, std::uintmax_t size, SoundUse use) : SoundReader(use), file_(std::move(file)), pages_(file_.get(), size) {}
    ~VorbisReader() override {
        endPart();
        if (streaming_) ogg_stream_clear(&stream_);
    }

    bool start() { return restart(); }
    std::uint64_t bytesScannedInVain() const override { return pages_.scannedInVain(); }

private:
    // What the next packet of the stream is: a packet, the end of the
    // file, none for now (a stop asked while bytes that are not pages were
    // passed over), or none ever again.
    enum class Next { packet, end, stopped, refused };
    using Paged = OggPages::Paged;

    long decode(std::int16_t* into, long frames) override {
        long done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            const int ready = vorbis_synthesis_pcmout(&dsp_, &pcm);
            if (ready > 0) {
                const long take = std::min<long>(ready, frames - done);
                for (long f = 0; f < take; ++f)
                    for (int c = 0; c < channels(); ++c) into[(done + f) * channels() + c] = clampToSample(pcm[c][f]);
                vorbis_synthesis_read(&dsp_, static_cast<int>(take));
                done += take;
                continue;
            }
            if (stopAsked()) break;
            ogg_packet packet;
            const Next next = audioPacket(packet);
            if (next == Next::end || next == Next::stopped) break;
            if (next == Next::refused) return -1;
            // What the decoder makes of the packet, counted before it does:
            // a block overlaps half of the one before it. The part's last
            // block is cut at the part's end, by up to all it makes: half a
            // long block.
            const long block = vorbis_packet_blocksize(&info_, &packet);
            if (block <= 0) continue;   // not audio: libvorbis passes it over
            if (!spend(lastBlock_ ? static_cast<std::uint64_t>(lastBlock_ / 4 + block / 4) : 0, static_cast<std::uint64_t>(vorbis_info_blocksize(&info_, 1) / 2)))
                return -1;
            if (vorbis_synthesis(&block_, &packet) == 0 && vorbis_synthesis_blockin(&dsp_, &block_) == 0) lastBlock_ = block;
        }
        return done;
    }

    bool restart() override {
        if (parts_ == 1 && decoding_ && headersPage_.endsWithThem()) return startOver();
        endPart();
        parts_ = 0;
        if (!pages_.rewind()) return refuse(std::strerror(errno));
        ogg_page page;
        if (nextPage(page) != Paged::page || !ogg_page_bos(&page)) return refuse("no Vorbis sound in this Ogg file, or damaged or cut short");
        return beginPart(page);
    }

    // Back to the first audio page of a sound of one part, its decoder
    // starting over as libvorbisfile's seeks start it over.
    bool startOver() {
        vorbis_synthesis_restart(&dsp_);
        ogg_stream_reset(&stream_);
        ended_ = false;
        lastBlock_ = 0;
        return pages_.seek(headersPage_.nextAt) || refuse(std::strerror(errno));
    }

    // The next audio packet of the stream, from the next part once one
    // part ends; holes (pages lost) are passed over.
    Next audioPacket(ogg_packet& packet) {
        for (;;) {
            const int got = ogg_stream_packetout(&stream_, &packet);
            if (got > 0) return Next::packet;
            if (got < 0) continue;
            ogg_page page;
            switch (nextPage(page, [this] { return stopAsked(); })) {
            case Paged::page: break;
            case Paged::end: return Next::end;
            case Paged::stopped: return Next::stopped;
            case Paged::refused: return Next::refused;
            }
            if (!headersPage_.nextMet) {
                headersPage_.nextAt = pages_.pageAt();
                headersPage_.nextMet = true;
            }
            if (ogg_page_bos(&page)) {
                if (!beginPart(page)) return Next::refused;
                continue;
            }
            // Pages of a part that has ended, or of a stream that never
            // began in this part, are passed over, as libvorbisfile does.
            if (ogg_page_serialno(&page) != stream_.serialno || ended_) continue;
            ogg_stream_pagein(&stream_, &page);
            ended_ = ogg_page_eos(&page) != 0;
        }
    }

    // The next header packet of the part, or false with the reason.
    bool headerPacket(ogg_packet& packet) {
        for (;;) {
            const int got = ogg_stream_packetout(&stream_, &packet);
            if (got > 0) {
                ++headersPage_.headersTaken;
                return true;
            }
            if (got < 0) return refuse("damaged: pages lost among its Vorbis headers");
            ogg_page page;
            if (nextPage(page) != Paged::page) return refuse("damaged or cut short: a part that ends in its Vorbis headers");
            const bool ours = ogg_page_serialno(&page) == stream_.serialno;
            if (ogg_page_bos(&page) && !ours) return refuse("other streams multiplexed with its Vorbis sound");
            if (ours) pageInHeaders(page);
        }
    }

    // A part begins with the page that begins its stream: its three
    // headers are read and checked, each handed to libvorbis once checked,
    // and the decoder built.
    bool beginPart(ogg_page& first) {
        endPart();
        if (++parts_ > maxChainedParts)
            return refuse("a chain of more than " + std::to_string(maxChainedParts) + " parts; each builds the decoder anew");
        if (streaming_)
            ogg_stream_reset_serialno(&stream_, ogg_page_serialno(&first));
        else
            streaming_ = ogg_stream_init(&stream_, ogg_page_serialno(&first)) == 0;
        pageInHeaders(first);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        haveInfo_ = true;

        ogg_packet packet;
        VorbisFormat format;
        if (!headerPacket(packet)) return false;
        if (!vorbis_synthesis_idheader(&packet)) {
            ogg_page next;
            if (nextPage(next) == Paged::page && ogg_page_bos(&next)) return refuse("other streams multiplexed with its Vorbis sound");
            return refuse("no Vorbis sound in this Ogg file, or damaged or cut short");
        }
        if (std::string why = readVorbisIdentification(packet.packet, static_cast<std::size_t>(packet.bytes), format); !why.empty()) return refuse(why);
        if (!setFormat(format.channels, format.rate)) return false;
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) return refuse("damaged: libvorbis refuses its identification header");

        if (!headerPacket(packet)) return false;
        if (std::string why = checkVorbisComment(packet.packet, static_cast<std::size_t>(packet.bytes)); !why.empty()) return refuse(why);
        static unsigned char emptyComments[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
        ogg_packet comments{emptyComments, static_cast<long>(sizeof emptyComments), 0, 0, 0, 1};
        if (vorbis_synthesis_headerin(&info_, &comment_, &comments) != 0) return refuse("damaged: libvorbis refuses an empty comment header");

        if (!headerPacket(packet)) return false;
        VorbisSetupCost cost;
        if (std::string why = readVorbisSetup(packet.packet, static_cast<std::size_t>(packet.bytes), format, cost); !why.empty()) return refuse(why);
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0 || vorbis_synthesis_init(&dsp_, &info_) != 0)
            return refuse("damaged: the sound cannot be decoded past " + std::to_string(static_cast<long long>(secondsThisPass())) + " seconds");
        decoding_ = true;
        countDecoderBuilt();
        vorbis_block_init(&dsp_, &block_);
        return true;
    }

    // The next page of the file, as OggPages gives it, the sound refused
    // once the bytes that are not pages cost too much. A stop is asked only
    // while audio pages are looked for: a stop among a part's headers could
    // not be taken up again where it was, and the cost of the bytes passed
    // over to find them is bounded.
    Paged nextPage(ogg_page& page, const StopTest& stop = {}) {
        const Paged paged = pages_.next(page, stop);
        if (paged == Paged::refused)
            refuse("damaged: more bytes checked in vain as Ogg pages than the file holds");
        return paged;
    }

    // A page of the part's headers into the stream: the last one in is the
    // one they end on.
    void pageInHeaders(ogg_page& page) {
        ogg_stream_pagein(&stream_, &page);
        headersPage_ = HeadersPage{};
        const int segments = page.header[26];
        for (int i = 0; i < segments; ++i) headersPage_.packetsEnding += page.header[27 + i] < 255;
        headersPage_.runsOn = segments > 0 && page.header[27 + segments - 1] == 255;
        headersPage_.nextAt = pages_.nextAt();
    }

    void endPart() {
        if (decoding_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        if (haveInfo_) {
            vorbis_comment_clear(&comment_);
            vorbis_info_clear(&info_);
        }
        decoding_ = haveInfo_ = ended_ = false;
        lastBlock_ = 0;
    }

    AssetFile file_;
    OggPages pages_;
    ogg_stream_state stream_{};
    bool streaming_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool haveInfo_ = false, decoding_ = false;
    bool ended_ = false;   // the part's last page is in
    long lastBlock_ = 0;   // the size of the part's last block decoded
    int parts_ = 0;
    // The page the part's headers end on: whether the audio begins on the
    // page after it, with nothing else on it, and where that page begins.
    struct HeadersPage {
        int packetsEnding = 0;   // on the page
        bool runsOn = false;     // its last packet goes on to the next page
        int headersTaken = 0;    // header packets taken out since the page came in
        // Where the bytes after it begin, and once the page after it is met,
        // where that page begins, past whatever lies between that is no page.
        std::uintmax_t nextAt = 0;
        bool nextMet = false;
        bool endsWithThem() const { return headersTaken == packetsEnding && !runsOn; }
    };
    HeadersPage headersPage_;
};

}  // namespace

bool SoundReader::refuse(std::string why) {
    if (!refused_) why_ = std::move(why);
    refused_ = true;
    return false;
}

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

bool SoundReader::spend(std::uint64_t frames, std::uint64_t trimmable) {
    // Decoding may run past what the use allows by what a part's end can
    // still drop, no more; what is read is held to the limit itself.
    const std::uint64_t decoded = framesThisPass_ + frames;
    if (std::string why = tooMuch(decoded - std::min(decoded, trimmable), channels_, rate_, use_, "holds"); !why.empty()) return refuse(why);
    samplesDecoded_ += frames * static_cast<std::uint64_t>(channels_);
    framesThisPass_ += frames;
    return true;
}

bool SoundReader::stopAsked() {
    stopAsked_ = stop_ && stop_();
    return stopAsked_;
}

long SoundReader::read(std::int16_t* into, long frames) {
    if (refused_) return -1;
    if (keptWhole_) return readKept(into, frames);
    stopAsked_ = false;
    const long got = frames > 0 ? decode(into, frames) : 0;
    if (refused_ || got < 0) return refuseRead("damaged");
    if (got == 0 && stopAsked_) return stopped;
    if (got == 0) return framesReadThisPass_ == 0 && frames > 0 ? refuseRead("holds no sound") : 0;
    framesReadThisPass_ += static_cast<std::uint64_t>(got);
    if (std::string why = tooMuch(framesReadThisPass_, channels_, rate_, use_, "holds"); !why.empty()) return refuseRead(why);
    return got;
}

long SoundReader::readKept(std::int16_t* into, long frames) {
    const std::size_t count = std::min(kept_.size() - keptAt_, static_cast<std::size_t>(std::max(0L, frames)) * static_cast<std::size_t>(channels_));
    std::copy_n(kept_.begin() + static_cast<std::ptrdiff_t>(keptAt_), count, into);
    keptAt_ += count;
    return static_cast<long>(count) / channels_;
}

bool SoundReader::rewind() {
    if (refused_) return false;
    framesThisPass_ = framesReadThisPass_ = 0;
    keptAt_ = 0;
    return keptWhole_ || restart();
}

bool SoundReader::readThrough() {
    std::vector<std::int16_t> samples;
    bool keeping = true;
    std::array<std::int16_t, 4096> scratch;
    const long frames = static_cast<long>(scratch.size()) / channels_;
    long n = 0;
    while ((n = read(scratch.data(), frames)) > 0) {
        const auto count = static_cast<std::size_t>(n * channels_);
        keeping = keeping && samples.size() + count <= maxKeptSamples;
        if (keeping)
            samples.insert(samples.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count));
        else
            std::vector<std::int16_t>().swap(samples);
    }
    if (n == stopped) return refuse("stopped before it was read through");
    if (n != 0 || !rewind()) return false;
    if (keeping) {
        kept_ = std::move(samples);
        keptWhole_ = true;
    }
    return true;
}

std::unique_ptr<SoundReader> SoundReader::open(const std::string& file, SoundUse use, std::string& why, std::uint64_t* samplesDecoded, StopTest stop) {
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
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
        auto vorbis = std::make_unique<VorbisReader>(std::move(opened), size, use);
        vorbis->stopWhen(std::move(stop));
        started = vorbis->start();
        reader = std::move(vorbis);
    } else if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        auto wav = std::make_unique<WavReader>(std::move(opened), size, use);
        wav->stopWhen(std::move(stop));
        started = wav->start();
        reader = std::move(wav);
    } else {
        why = got == 0 ? "empty file" : "neither an Ogg Vorbis nor a WAV sound";
        return nullptr;
    }
    if (started && use == SoundUse::streamed) {
        started = reader->readThrough();
        if (samplesDecoded) *samplesDecoded = reader->samplesDecoded();
    }
    if (!started) {
        why = reader->why();
        return nullptr;
    }
    return reader;
}

}  // namespace korvell
