#pragma once
// Sound files spoilt on purpose: WAV headers declaring what the file does
// not hold, Ogg files chained into long ones, and the page checksums an
// Ogg file needs after its bytes were changed.

#include <cstdint>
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

}  // namespace korvell::fixtures
