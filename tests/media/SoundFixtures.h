#pragma once
// Sound files made and spoilt on purpose: WAV files chunk by chunk, headers
// declaring what the file does not hold, Ogg files chained into long ones or
// multiplexed with a stream of another kind, the page checksums an Ogg
// file needs after its bytes were changed, and Ogg Vorbis files written
// from their bits, with codebooks, floors, residues and comments of any
// size.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "media/Fixtures.h"

namespace korvell::fixtures {

inline void putLe(Bytes& b, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The 44-byte header of a PCM WAV file whose data chunk declares `dataBytes`.
inline Bytes wavHeader(std::uint32_t dataBytes, std::uint32_t rate = 44100, int channels = 1, int bits = 16) {
    Bytes b(44, 0);
    const std::string tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const std::size_t at[] = {0, 8, 12, 36};
    for (int i = 0; i < 4; ++i) std::copy(tags[i].begin(), tags[i].end(), b.begin() + static_cast<long>(at[i]));
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    putLe(b, 4, dataBytes + 36, 4);
    putLe(b, 16, 16, 4);
    putLe(b, 20, 1, 2);   // PCM
    putLe(b, 22, static_cast<std::uint32_t>(channels), 2);
    putLe(b, 24, rate, 4);
    putLe(b, 28, rate * block, 4);
    putLe(b, 32, block, 2);
    putLe(b, 34, static_cast<std::uint32_t>(bits), 2);
    putLe(b, 40, dataBytes, 4);
    return b;
}

// One RIFF chunk: its tag, the length it declares (its own by default) and
// its bytes, padded to an even length.
inline Bytes riffChunk(const std::string& tag, const Bytes& body, std::uint32_t declared = 0xffffffffu) {
    Bytes b(tag.begin(), tag.end());
    b.resize(8);
    putLe(b, 4, declared == 0xffffffffu ? static_cast<std::uint32_t>(body.size()) : declared, 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}

// The body of a "fmt " chunk: plain samples (tag 1), floating-point ones
// (3), or either behind the extensible tag (0xfffe) naming it as its
// sub-format. The frame size is what the channels and bits take unless given.
inline Bytes formatBody(int tag, int channels, std::uint32_t rate, int bits, int frameBytes = -1) {
    const std::uint32_t frame = frameBytes >= 0 ? static_cast<std::uint32_t>(frameBytes) : static_cast<std::uint32_t>(channels * bits / 8);
    const bool extensible = tag == 0xfffe;
    Bytes b(extensible ? 40 : 16, 0);
    putLe(b, 0, static_cast<std::uint32_t>(tag), 2);
    putLe(b, 2, static_cast<std::uint32_t>(channels), 2);
    putLe(b, 4, rate, 4);
    putLe(b, 8, rate * frame, 4);
    putLe(b, 12, frame, 2);
    putLe(b, 14, static_cast<std::uint32_t>(bits), 2);
    if (extensible) {
        static constexpr unsigned char floatGuid[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
        putLe(b, 16, 22, 2);
        putLe(b, 18, static_cast<std::uint32_t>(bits), 2);
        std::copy(std::begin(floatGuid), std::end(floatGuid), b.begin() + 24);
    }
    return b;
}

// A RIFF WAVE file of these chunks, in this order.
inline Bytes riffWave(const std::vector<Bytes>& chunks) {
    Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    putLe(b, 4, static_cast<std::uint32_t>(b.size() - 8), 4);
    return b;
}

// A WAV file of the chunk `format`, then `emptyChunks` empty chunks, then a
// data chunk of `data`: cheap to write, costly to walk a chunk at a time.
inline Bytes wavWithEmptyChunks(const Bytes& format, int emptyChunks, const Bytes& data) {
    Bytes b = riffWave({format});
    const Bytes empty = riffChunk("junk", {});
    for (int i = 0; i < emptyChunks; ++i) b.insert(b.end(), empty.begin(), empty.end());
    const Bytes dataChunk = riffChunk("data", data);
    b.insert(b.end(), dataChunk.begin(), dataChunk.end());
    putLe(b, 4, static_cast<std::uint32_t>(b.size() - 8), 4);
    return b;
}

// 16-bit samples as a data chunk's bytes.
inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
    Bytes b(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) putLe(b, 2 * i, static_cast<std::uint16_t>(samples[i]), 2);
    return b;
}

// The largest step from one frame to the next of interleaved samples of
// `channels`: what a listener hears as a click.
inline int largestStep(const std::vector<std::int16_t>& played, int channels) {
    int largest = 0;
    for (std::size_t i = static_cast<std::size_t>(channels); i < played.size(); ++i)
        largest = std::max(largest, std::abs(played[i] - played[i - static_cast<std::size_t>(channels)]));
    return largest;
}

// Where each Ogg page starts.
inline std::vector<std::size_t> oggPages(const Bytes& b) {
    std::vector<std::size_t> pages;
    for (std::size_t at = 0; at + 27 <= b.size() && b[at] == 'O' && b[at + 1] == 'g' && b[at + 2] == 'g' && b[at + 3] == 'S';) {
        pages.push_back(at);
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        at += 27 + segments + body;
    }
    return pages;
}

// Makes every whole page's checksum right again, so that a change to its
// contents reaches the decoder instead of being caught by the checksum.
inline void fixOggChecksums(Bytes& b) {
    const std::vector<std::size_t> pages = oggPages(b);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::size_t begin = pages[p], end = p + 1 < pages.size() ? pages[p + 1] : b.size();
        putLe(b, begin + 22, 0, 4);
        std::uint32_t crc = 0;
        for (std::size_t i = begin; i < end; ++i) {
            crc ^= std::uint32_t{b[i]} << 24;
            for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        putLe(b, begin + 22, crc, 4);
    }
}

// The sample rate in a Vorbis file's first page, checksum made right.
inline Bytes withVorbisRate(Bytes b, std::uint32_t rate) {
    putLe(b, 27 + 1 + 7 + 4 + 1, rate, 4);   // page header, its one lacing value, "\x01vorbis", version, channels
    fixOggChecksums(b);
    return b;
}

// A byte of a Vorbis file's codebooks changed, checksums made right: the
// decoder reports the damage, and brings the program down with a division
// by zero when asked to go on past it.
inline Bytes withDamagedCodebook(Bytes b) {
    b[2247] ^= 152;
    fixOggChecksums(b);
    return b;
}

// `bytes` that are no Ogg pages, though each 16 of them begin "OggS" and a
// version: after it every byte is 0xff, so libogg takes each capture for a
// page of some 55 KB (its segment count lands on a 0xff, and so do most of
// its lacing values) and checksums all of it before it finds it none, unless
// it is passed over first for its version.
inline Bytes notPages(std::size_t bytes, unsigned char version) {
    Bytes b;
    for (; b.size() + 16 <= bytes;) {
        b.insert(b.end(), {'O', 'g', 'g', 'S', version});
        b.insert(b.end(), 11, 0xff);
    }
    return b;
}

// The Ogg file with `inserted` before its page `page` (at its end when it
// has fewer pages).
inline Bytes insertedBeforePage(Bytes ogg, std::size_t page, const Bytes& inserted) {
    const std::vector<std::size_t> pages = oggPages(ogg);
    const std::size_t at = page < pages.size() ? pages[page] : ogg.size();
    ogg.insert(ogg.begin() + static_cast<long>(at), inserted.begin(), inserted.end());
    return ogg;
}

// One Ogg Vorbis sound `times` over in one file: a chained stream that
// plays each part in turn, each part a stream of its own serial number.
inline Bytes chained(const Bytes& ogg, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) {
        Bytes part = ogg;
        for (std::size_t page : oggPages(part)) part[page + 14] ^= static_cast<unsigned char>(i + 1);
        fixOggChecksums(part);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The 27 bytes that begin an Ogg page: its flags (1: it carries on a
// packet, 2: it begins its stream, 4: it ends it), the position its last
// packet ends at, its stream, its number in it and how many segments its
// lacing lists. The checksum is left for fixOggChecksums.
inline Bytes oggPageHeader(std::uint32_t serial, std::uint32_t sequence, unsigned char flags, std::int64_t granule, std::size_t segments) {
    Bytes b(27, 0);   // made whole: GCC 12 at -O3 reads a shorter one's resize as a copy past its end
    std::copy_n("OggS", 4, b.begin());
    b[5] = flags;
    putLe(b, 6, static_cast<std::uint32_t>(granule), 4);
    putLe(b, 10, static_cast<std::uint32_t>(static_cast<std::uint64_t>(granule) >> 32), 4);
    putLe(b, 14, serial, 4);
    putLe(b, 18, sequence, 4);
    b[26] = static_cast<unsigned char>(segments);
    return b;
}

// One Ogg page holding one whole packet (of under 64 KiB) of the stream
// `serial`; its checksum is left for fixOggChecksums.
inline Bytes oggPage(std::uint32_t serial, std::uint32_t sequence, const Bytes& packet, bool first) {
    std::size_t left = packet.size();
    Bytes b = oggPageHeader(serial, sequence, first ? 2 : 0, 0, left / 255 + 1);
    for (; left >= 255; left -= 255) b.push_back(255);
    b.push_back(static_cast<unsigned char>(left));
    b.insert(b.end(), packet.begin(), packet.end());
    return b;
}

// The Vorbis file with an Opus stream multiplexed in front of it: the Opus
// stream begins first, and a page of it follows every Vorbis page. Its
// packets are no real Opus sound, but a player that picks the first stream
// would take it for one.
inline Bytes withOpusInFront(const Bytes& vorbis, int opusPagesEach = 1) {
    const std::uint32_t serial = 0x0b0e0f00;
    const Bytes head{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 1, 0x80, 0xbb, 0, 0, 0, 0, 0};
    const Bytes tags{'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes out = oggPage(serial, 0, head, true);
    std::uint32_t sequence = 1;
    const std::vector<std::size_t> pages = oggPages(vorbis);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::size_t end = p + 1 < pages.size() ? pages[p + 1] : vorbis.size();
        out.insert(out.end(), vorbis.begin() + static_cast<long>(pages[p]), vorbis.begin() + static_cast<long>(end));
        for (int i = 0; i < opusPagesEach; ++i, ++sequence) {
            const Bytes page = oggPage(serial, sequence, sequence == 1 ? tags : Bytes(200, 0xfc), false);
            out.insert(out.end(), page.begin(), page.end());
        }
    }
    fixOggChecksums(out);
    return out;
}

// Bits packed as Vorbis packs them: each number's lowest bit first, into
// each byte from its lowest bit up.
class VorbisBits {
public:
    VorbisBits& put(std::uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++used_) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() = static_cast<unsigned char>(bytes_.back() | ((value >> i) & 1u) << (used_ % 8));
        }
        return *this;
    }
    VorbisBits& zeros(std::uint64_t bits) {
        used_ += bits;
        bytes_.resize((used_ + 7) / 8, 0);
        return *this;
    }
    // A header's type and the word "vorbis".
    VorbisBits& header(int type) {
        put(static_cast<std::uint64_t>(type), 8);
        for (const char* c = "vorbis"; *c; ++c) put(static_cast<unsigned char>(*c), 8);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    std::uint64_t used_ = 0;
};

// One packet of an Ogg stream and the granule position it ends at, if any.
struct OggPacket {
    Bytes bytes;
    std::int64_t granule = -1;
};

// One Ogg stream of `serial` holding these groups of packets, each group
// starting on a page of its own (the headers as an encoder lays them out);
// a page holds up to 255 segments, a packet running on to the next page,
// and carries the position of the last packet that ends on it. The first
// page begins the stream and the last ends it.
inline Bytes oggStream(std::uint32_t serial, const std::vector<std::vector<OggPacket>>& groups) {
    Bytes out;
    std::uint32_t sequence = 0;
    std::size_t lastPage = 0;
    Bytes lacing, body;
    bool continued = false;
    std::int64_t granule = -1;
    const auto flush = [&] {
        if (lacing.empty()) return;
        lastPage = out.size();
        const Bytes page = oggPageHeader(serial, sequence, static_cast<unsigned char>((continued ? 1 : 0) | (sequence == 0 ? 2 : 0)), granule, lacing.size());
        ++sequence;
        out.insert(out.end(), page.begin(), page.end());
        out.insert(out.end(), lacing.begin(), lacing.end());
        out.insert(out.end(), body.begin(), body.end());
        lacing.clear();
        body.clear();
        granule = -1;
        continued = false;
    };
    for (const auto& group : groups) {
        for (const OggPacket& packet : group) {
            std::size_t at = 0;
            for (;;) {
                if (lacing.size() == 255) {
                    flush();
                    continued = at > 0;
                }
                const std::size_t segment = std::min<std::size_t>(255, packet.bytes.size() - at);
                lacing.push_back(static_cast<unsigned char>(segment));
                body.insert(body.end(), packet.bytes.begin() + static_cast<long>(at), packet.bytes.begin() + static_cast<long>(at + segment));
                at += segment;
                if (segment < 255) break;
            }
            granule = packet.granule;
        }
        flush();
    }
    if (!out.empty()) out[lastPage + 5] |= 4;
    fixOggChecksums(out);
    return out;
}

// A codebook written into a setup header: its entries' codewords make a
// whole tree, and a lookup (type 1 or 2) lists values of one bit, all 0,
// from `minimum` in steps of `delta` (numbers of Vorbis's own float format).
struct VorbisCodebook {
    long entries = 1;
    long dimensions = 1;
    int lookup = 0;
    std::uint32_t minimum = 0, delta = 0;
};

// Vorbis's float format: a mantissa of 21 bits and an exponent biased by
// 788; the largest exponent makes an infinity of a float.
constexpr std::uint32_t vorbisInfinity = 0x7fe00001u, vorbisMinusInfinity = 0xffe00001u;

// A stream written from its bits: one floor, one residue over the first
// `residueEnd` samples of each half block (all of it when 0) whose values
// come from a codebook of one entry, one mapping, one mode, blocks of one
// size, and audio packets whose floors are all in use.
struct VorbisStream {
    int channels = 1;
    std::uint32_t rate = 44100;
    int blockExponent = 8;
    int floorType = 1;
    int floors = 1;
    int partitionSize = 32;
    // The values book's one value: 0, or with `nan` infinity times zero,
    // which libvorbis's floor 0 turns into NaN in every sample.
    bool nan = false;
    std::vector<VorbisCodebook> extraBooks{};   // built by the decoder, used by nothing
    std::uint32_t comments = 0;               // empty comments in the comment header
    long audioPackets = 64;
};

inline int vorbisBitsOf(std::uint64_t v) {
    int bits = 0;
    for (; v; v >>= 1) ++bits;
    return bits;
}

inline void putVorbisCodebook(VorbisBits& b, const VorbisCodebook& book) {
    b.put(0x564342, 24).put(static_cast<std::uint64_t>(book.dimensions), 16).put(static_cast<std::uint64_t>(book.entries), 24).put(1, 1);
    // By lengths in order: the shortest ones first, then the longest.
    const int longest = std::max(1, vorbisBitsOf(static_cast<std::uint64_t>(book.entries - 1)));
    const long shorter = book.entries == 1 ? 0 : (1L << longest) - book.entries;
    b.put(static_cast<std::uint64_t>(shorter ? longest - 2 : longest - 1), 5);
    if (shorter) b.put(static_cast<std::uint64_t>(shorter), vorbisBitsOf(static_cast<std::uint64_t>(book.entries)));
    b.put(static_cast<std::uint64_t>(book.entries - shorter), vorbisBitsOf(static_cast<std::uint64_t>(book.entries - shorter)));
    b.put(static_cast<std::uint64_t>(book.lookup), 4);
    if (book.lookup == 0) return;
    b.put(book.minimum, 32).put(book.delta, 32).put(0, 4).put(0, 1);
    long values = 1;   // type 1: the largest r whose power `dimensions` is at most the entries
    const auto fits = [&](long r) {
        long power = 1;
        for (long d = 0; d < book.dimensions && power <= book.entries; ++d) power *= r;
        return power <= book.entries;
    };
    while (fits(values + 1)) ++values;
    b.zeros(static_cast<std::uint64_t>(book.lookup == 1 ? values : book.entries * book.dimensions));
}

inline Bytes vorbisIdentification(const VorbisStream& s) {
    VorbisBits b;
    b.header(1).put(0, 32).put(static_cast<std::uint64_t>(s.channels), 8).put(s.rate, 32).zeros(96);
    b.put(static_cast<std::uint64_t>(s.blockExponent), 4).put(static_cast<std::uint64_t>(s.blockExponent), 4).put(1, 1);
    return b.bytes();
}

inline Bytes vorbisComments(std::uint32_t count) {
    Bytes b(7 + 8 + 4 * std::size_t{count} + 1, 0);
    std::memcpy(b.data(), "\x03vorbis", 7);
    putLe(b, 11, count, 4);
    b.back() = 1;
    return b;
}

inline Bytes vorbisSetup(const VorbisStream& s) {
    const int half = 1 << (s.blockExponent - 1);
    VorbisBits b;
    b.header(5).put(1 + s.extraBooks.size(), 8);
    putVorbisCodebook(b, {});   // the residue's classes
    putVorbisCodebook(b, {1, 1, 1, s.nan ? vorbisMinusInfinity : 0, s.nan ? vorbisInfinity : 0});   // its values
    for (const VorbisCodebook& book : s.extraBooks) putVorbisCodebook(b, book);
    b.put(0, 6).put(0, 16);   // one time domain
    b.put(static_cast<std::uint64_t>(s.floors - 1), 6);
    for (int f = 0; f < s.floors; ++f) {
        b.put(static_cast<std::uint64_t>(s.floorType), 16);
        if (s.floorType == 0) {
            b.put(255, 8).put(s.rate & 0xffff, 16).put(256, 16).put(6, 6).put(60, 8).put(0, 4).put(1, 8);   // order, rate, Bark map, amplitude, one book
        } else {
            b.put(0, 5).put(0, 2).put(static_cast<std::uint64_t>(s.blockExponent - 1), 4);   // the curve's two ends only
        }
    }
    b.put(0, 6).put(1, 16).put(0, 24).put(static_cast<std::uint64_t>(half), 24).put(static_cast<std::uint64_t>(s.partitionSize - 1), 24);
    b.put(0, 6).put(0, 8).put(1, 3).put(0, 1).put(1, 8);   // one class, a first pass from the values book
    b.put(0, 6).put(0, 16).put(0, 1).put(0, 1).put(0, 2).put(0, 8).put(0, 8).put(0, 8);   // one mapping
    b.put(0, 6).put(0, 1).put(0, 16).put(0, 16).put(0, 8);                               // one mode
    b.put(1, 1);
    return b.bytes();
}

// An audio packet: every channel's floor in use, its residue read from the
// values book (each codeword a bit).
inline Bytes vorbisAudio(const VorbisStream& s) {
    const int half = 1 << (s.blockExponent - 1);
    VorbisBits b;
    b.put(0, 1);
    for (int c = 0; c < s.channels; ++c) {
        if (s.floorType == 0)
            b.put(63, 6).put(0, 1).zeros(255);   // an amplitude, its book, the coefficients
        else
            b.put(1, 1).put(100, 8).put(100, 8);   // in use; the curve's two ends
    }
    const long partitions = half / s.partitionSize;
    b.zeros(static_cast<std::uint64_t>(partitions * s.channels * (1 + s.partitionSize)));
    return b.bytes();
}

inline Bytes vorbisFile(const VorbisStream& s, std::uint32_t serial = 0x766f7262) {
    std::vector<OggPacket> audio;
    const std::int64_t half = std::int64_t{1} << (s.blockExponent - 1);
    for (long p = 0; p < s.audioPackets; ++p) audio.push_back({vorbisAudio(s), p * half});
    std::vector<std::vector<OggPacket>> groups{{{vorbisIdentification(s), 0}}, {{vorbisComments(s.comments), 0}, {vorbisSetup(s), 0}}};
    if (!audio.empty()) groups.push_back(audio);
    return oggStream(serial, groups);
}

// The Ogg file with the position its last page declares changed to `end`,
// checksums made right: a sound whose blocks make more samples than it
// holds, trimmed to `end` samples, as an encoder's last page trims them.
inline Bytes endingAt(Bytes ogg, std::int64_t end) {
    const std::size_t last = oggPages(ogg).back();
    putLe(ogg, last + 6, static_cast<std::uint32_t>(end), 4);
    putLe(ogg, last + 10, static_cast<std::uint32_t>(static_cast<std::uint64_t>(end) >> 32), 4);
    fixOggChecksums(ogg);
    return ogg;
}

// Files one after another: the parts of a chained stream.
inline Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A chain of `parts` parts of headers only, each with a codebook of as many
// codewords as allowed, then one part holding `last`: each part builds the
// decoder anew for almost no samples.
inline Bytes headerOnlyParts(int parts, const VorbisStream& last = {}) {
    std::vector<Bytes> all;
    for (int p = 1; p <= parts; ++p) all.push_back(vorbisFile({.extraBooks = {{16384, 8, 1}}, .audioPackets = 0}, static_cast<std::uint32_t>(p)));
    all.push_back(vorbisFile(last, static_cast<std::uint32_t>(parts + 1)));
    return joined(all);
}

}  // namespace korvell::fixtures
