#pragma once
// Sound files made and spoilt on purpose: WAV files chunk by chunk, headers
// declaring what the file does not hold, Ogg files chained into long ones or
// multiplexed with a stream of another kind, and the page checksums an Ogg
// file needs after its bytes were changed.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Fixtures.h"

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

// 16-bit samples as a data chunk's bytes.
inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
    Bytes b(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) putLe(b, 2 * i, static_cast<std::uint16_t>(samples[i]), 2);
    return b;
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

// One Ogg page holding one whole packet (of under 64 KiB) of the stream
// `serial`; its checksum is left for fixOggChecksums.
inline Bytes oggPage(std::uint32_t serial, std::uint32_t sequence, const Bytes& packet, bool first) {
    Bytes b(26, 0);   // made whole: GCC 12 at -O3 reads a shorter one's resize as a copy past its end
    std::copy_n("OggS", 4, b.begin());
    b[5] = first ? 2 : 0;   // the stream's first page
    putLe(b, 14, serial, 4);
    putLe(b, 18, sequence, 4);
    std::size_t left = packet.size();
    b.push_back(static_cast<unsigned char>(left / 255 + 1));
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

}  // namespace korvell::fixtures
