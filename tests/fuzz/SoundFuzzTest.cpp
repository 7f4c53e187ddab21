// Every sound of the asset tree, spoilt in many ways, through the real sound
// layer on SDL's dummy audio driver: cut short at many lengths, with bytes
// flipped (an Ogg page's checksum made right again, so the change reaches the
// decoder), declaring huge sizes, strange sample formats, or lasting long;
// and laid out in ways another reader might read otherwise (chunks twice,
// out of order or lying, loop tables, other streams multiplexed in, parts of
// two formats, pages doubled or swapped, bytes that are no pages but full of
// captures around them); and Ogg Vorbis files written from
// their bits whose headers would make libvorbis's decoder huge, overflow
// its stack or cost many times an encoder's stream a sample, beside heavy
// files that must still play (a million comments, half a million WAV
// chunks, parts of headers only). Each variant is played as an
// effect (decoded whole) and opened as the theme (streamed), the theme's own
// variants also played for a moment. None may crash the program or make it
// allocate beyond the ceiling; each refused file gives exactly one line
// naming it and saying why; what must be refused is, and what must play
// does; and reading any of them costs no more samples than its use allows,
// and no more bytes gone over in vain to find its pages than its file holds
// twice over a pass.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Warnings.h"
#include "media/Fixtures.h"
#include "media/SoundFile.h"
#include "media/SoundFixtures.h"
#include "platform/sdl/SdlSound.h"

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// What a variant must come to in a use: refused with a line, played, or
// either (a spoilt file may still hold a sound).
enum class Outcome { either, refused, plays };

struct Variant {
    std::string name;
    Bytes bytes;
    std::uintmax_t sparseSize = 0;   // extended to this size on disk, when not 0
    Outcome asEffect = Outcome::either;
    Outcome asTheme = Outcome::either;
};

// Files laid out in ways another reader might read otherwise: chunks twice,
// out of order, lying or oversized, loop tables that lie, other chunks
// around, extreme rates.
void wavStructures(const Bytes& original, const std::string& ext, std::vector<Variant>& out) {
    using fixtures::riffChunk;
    using fixtures::riffWave;
    const Bytes fmtBody(original.begin() + 20, original.begin() + 36);
    const Bytes dataBody(original.begin() + 44, original.end());
    const Bytes fmt = riffChunk("fmt ", fmtBody), data = riffChunk("data", dataBody);
    const auto format = [](int channels, std::uint32_t rate, int bits, int tag = 1) { return riffChunk("fmt ", fixtures::formatBody(tag, channels, rate, bits)); };
    const auto loops = [](std::uint32_t declared) {
        Bytes b(36 + 24, 0);
        fixtures::putLe(b, 28, declared, 4);   // loops declared; one held
        return riffChunk("smpl", b);
    };
    const Bytes extensible = fixtures::formatBody(0xfffe, 2, 44100, 32);
    const auto refused = Outcome::refused, plays = Outcome::plays, either = Outcome::either;
    const Variant structures[] = {
        {"fmt-twice", riffWave({fmt, fmt, data}), 0, refused, refused},
        {"fmt-8k-then-wide", riffWave({format(1, 8000, 8), format(8, 192000, 32), riffChunk("data", Bytes(4000000, 0))}), 0, refused, refused},
        {"fmt-100hz-then-wide", riffWave({format(1, 100, 8), format(8, 192000, 32), riffChunk("data", Bytes(1217402, 0))}), 0, refused, refused},
        {"data-twice", riffWave({fmt, data, data}), 0, refused, refused},
        {"data-first", riffWave({data, fmt}), 0, refused, refused},
        {"fmt-after-data", riffWave({fmt, data, format(8, 192000, 32)}), 0, refused, refused},
        {"fmt-oversized", riffWave({riffChunk("fmt ", fmtBody, 0xffffff00u), data}), 0, refused, refused},
        {"data-oversized", riffWave({fmt, riffChunk("data", dataBody, 0xfffffff0u)}), 0, refused, refused},
        {"data-cut", riffWave({fmt, riffChunk("data", dataBody, static_cast<std::uint32_t>(dataBody.size() + 1000))}), 0, refused, refused},
        {"chunk-lying-into-data", riffWave({fmt, riffChunk("junk", {}, 12), data}), 0, either, either},
        {"frames-lying", riffWave({riffChunk("fmt ", fixtures::formatBody(1, 1, 44100, 16, 1)), data}), 0, refused, refused},
        {"loops-lying", riffWave({fmt, data, loops(0x0aaaaaabu)}), 0, plays, plays},
        {"loops-all-ones", riffWave({fmt, data, loops(0xffffffffu)}), 0, plays, plays},
        {"list-first", riffWave({riffChunk("LIST", Bytes(999, 'x')), fmt, data}), 0, plays, plays},
        {"chunk-oversized-at-end", riffWave({fmt, data, riffChunk("junk", {}, 0xfffffff0u)}), 0, plays, plays},
        {"odd-frame-at-end", riffWave({fmt, riffChunk("data", Bytes(dataBody.begin(), dataBody.end() - 1))}), 0, plays, plays},
        {"many-chunks", fixtures::wavWithEmptyChunks(fmt, 20000, dataBody), 0, plays, plays},
        {"rate-8000", riffWave({format(1, 8000, 16), data}), 0, plays, plays},
        {"rate-192000-8ch", riffWave({format(8, 192000, 16), data}), 0, plays, plays},
        {"rate-7999", riffWave({format(1, 7999, 16), data}), 0, refused, refused},
        {"float", riffWave({format(1, 44100, 32, 3), data}), 0, plays, plays},
        {"extensible", riffWave({format(2, 44100, 32, 0xfffe), data}), 0, plays, plays},
        {"extensible-short", riffWave({riffChunk("fmt ", Bytes(extensible.begin(), extensible.begin() + 24)), data}), 0, refused, refused},
    };
    for (const Variant& v : structures) out.push_back({v.name + ext, v.bytes, v.sparseSize, v.asEffect, v.asTheme});
}

// Streams of another kind multiplexed in, parts of two formats, rates at
// the ends of what is allowed, pages doubled, swapped, ended early or
// declaring huge positions, and 256 KiB that are no pages after the sound or
// between its headers and its audio, captures "OggS" every 16 bytes each
// claiming a page of 55 KB: of another version than 0, passed over; of
// version 0, checksummed until they have cost more than the file holds.
void oggStructures(const Bytes& original, bool theme, const std::string& ext, std::vector<Variant>& out) {
    const std::vector<std::size_t> pages = fixtures::oggPages(original);
    const auto page = [&](std::size_t p) {
        const std::size_t end = p + 1 < pages.size() ? pages[p + 1] : original.size();
        return Bytes(original.begin() + static_cast<long>(pages[p]), original.begin() + static_cast<long>(end));
    };
    const auto rebuilt = [&](const std::function<void(std::vector<Bytes>&)>& change) {
        std::vector<Bytes> all;
        for (std::size_t p = 0; p < pages.size(); ++p) all.push_back(page(p));
        change(all);
        Bytes b;
        for (const Bytes& one : all) b.insert(b.end(), one.begin(), one.end());
        fixtures::fixOggChecksums(b);
        return b;
    };
    const std::size_t middle = pages.size() / 2;
    Bytes twoFormats = original;
    const Bytes slower = fixtures::chained(fixtures::withVorbisRate(original, 22050), 1);
    twoFormats.insert(twoFormats.end(), slower.begin(), slower.end());
    const int times = static_cast<int>(std::min<std::uintmax_t>(400, maxSoundFileBytes / original.size()));
    const auto refused = Outcome::refused, plays = Outcome::plays, either = Outcome::either;
    const Variant structures[] = {
        {"opus-in-front", fixtures::withOpusInFront(original), 0, refused, refused},
        {"opus-in-front-heavy", fixtures::withOpusInFront(original, 20), 0, refused, refused},
        {"parts-of-two-formats", twoFormats, 0, refused, refused},
        // The theme is too long for an effect at any rate.
        {"rate-8000", fixtures::withVorbisRate(original, 8000), 0, theme ? refused : plays, plays},
        {"rate-192000", fixtures::withVorbisRate(original, 192000), 0, theme ? refused : plays, plays},
        {"rate-7999", fixtures::withVorbisRate(original, 7999), 0, refused, refused},
        {"chained-192000", fixtures::chained(fixtures::withVorbisRate(original, 192000), times), 0, either, either},
        {"page-twice", rebuilt([&](std::vector<Bytes>& all) { all.insert(all.begin() + static_cast<long>(middle), all[middle]); })},
        {"first-page-twice", rebuilt([&](std::vector<Bytes>& all) { all.insert(all.begin(), all[0]); })},
        {"pages-swapped", rebuilt([&](std::vector<Bytes>& all) { std::swap(all[middle], all[middle > 2 ? middle - 1 : pages.size() - 1]); })},
        {"ends-early", rebuilt([&](std::vector<Bytes>& all) { all[middle][5] |= 4; })},
        {"positions-huge", rebuilt([&](std::vector<Bytes>& all) {
             for (std::size_t p = 3; p < all.size(); ++p) fixtures::putLe(all[p], 6, 0xffffffffu, 4), fixtures::putLe(all[p], 10, 0x3fffffffu, 4);
         })},
        {"serial-changes-midway", rebuilt([&](std::vector<Bytes>& all) {
             for (std::size_t p = middle; p < all.size(); ++p) all[p][14] ^= 0x55;
         })},
        {"not-pages-after", fixtures::joined({original, fixtures::notPages(256 << 10, 0xff)}), 0, theme ? refused : plays, plays},
        {"not-pages-before-audio", fixtures::insertedBeforePage(original, 2, fixtures::notPages(256 << 10, 0xff)), 0, theme ? refused : plays, plays},
        {"not-pages-v0-after", fixtures::joined({original, fixtures::notPages(256 << 10, 0)}), 0, refused, refused},
        {"not-pages-v0-before-audio", fixtures::insertedBeforePage(original, 2, fixtures::notPages(256 << 10, 0)), 0, refused, refused},
    };
    for (const Variant& v : structures) out.push_back({v.name + ext, v.bytes, v.sparseSize, v.asEffect, v.asTheme});
}

// Files written by the test itself, the same for every sound: Vorbis
// headers at and past the bounds of VorbisHeaders.h, and layouts heavy to
// walk that must play.
void craftedStructures(std::vector<Variant>& out) {
    using fixtures::VorbisCodebook;
    using fixtures::vorbisFile;
    const auto refused = Outcome::refused, plays = Outcome::plays;
    out.push_back({"book-2^20-entries.ogg", vorbisFile({.extraBooks = {{1 << 20}}}), 0, refused, refused});
    out.push_back({"book-16385-codewords.ogg", vorbisFile({.extraBooks = {{16385}}}), 0, refused, refused});
    out.push_back({"lookup-4095x4095.ogg", vorbisFile({.extraBooks = {{4095, 4095, 1}}}), 0, refused, refused});
    out.push_back({"lookups-16-of-4095x4095.ogg", vorbisFile({.extraBooks = std::vector<VorbisCodebook>(16, {4095, 4095, 1})}), 0, refused, refused});
    out.push_back({"books-40-of-16384x8.ogg", vorbisFile({.extraBooks = std::vector<VorbisCodebook>(40, {16384, 8, 1})}), 0, refused, refused});
    out.push_back({"header-parts-20.ogg", fixtures::headerOnlyParts(20), 0, refused, refused});
    out.push_back({"floor0-nan.ogg", vorbisFile({.floorType = 0, .nan = true}), 0, refused, refused});
    out.push_back({"floor0-128-8ch-192k.ogg", vorbisFile({.channels = 8, .rate = 192000, .blockExponent = 7, .floorType = 0, .partitionSize = 16, .audioPackets = 6000}), 0, refused, refused});
    out.push_back({"blocks-64.ogg", vorbisFile({.blockExponent = 6, .partitionSize = 16}), 0, refused, refused});
    out.push_back({"partitions-of-2.ogg", vorbisFile({.partitionSize = 2}), 0, refused, refused});
    out.push_back({"floors-17.ogg", vorbisFile({.floors = 17}), 0, refused, refused});
    out.push_back({"comments-1000000.ogg", vorbisFile({.comments = 1000000}), 0, plays, plays});
    out.push_back({"header-parts-7.ogg", fixtures::headerOnlyParts(maxChainedParts - 1), 0, plays, plays});
    out.push_back({"book-16384-codewords.ogg", vorbisFile({.extraBooks = {{16384, 8, 1}}}), 0, plays, plays});
    out.push_back({"blocks-128-8ch-192k.ogg", vorbisFile({.channels = 8, .rate = 192000, .blockExponent = 7, .partitionSize = 8, .audioPackets = 600}), 0, plays, plays});
    out.push_back({"chunks-524000.wav", fixtures::wavWithEmptyChunks(fixtures::riffChunk("fmt ", fixtures::formatBody(1, 1, 44100, 16)), 524000, Bytes(2000, 0x10)), 0, plays, plays});
}

std::vector<Variant> variantsOf(const Bytes& original, bool ogg, bool theme, const std::string& ext, unsigned seed) {
    std::vector<Variant> out;
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < 48; ++n) lengths.push_back(n);
    for (std::size_t i = 0; i < 32; ++i) lengths.push_back(48 + (original.size() - 48) * i / 32);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (std::size_t n : lengths) out.push_back({"cut" + std::to_string(n) + ext, Bytes(original.begin(), original.begin() + static_cast<long>(n))});

    // Flipped bytes: half of them among the headers (an Ogg Vorbis file's
    // first pages hold its codebooks).
    std::mt19937 random(seed);
    for (int i = 0; i < 48; ++i) {
        const std::size_t span = i % 2 == 0 ? std::min<std::size_t>(original.size(), ogg ? 4096 : 64) : original.size();
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, span - 1)(random);
        Bytes b = original;
        b[at] ^= static_cast<unsigned char>(std::uniform_int_distribution<int>(1, 255)(random));
        if (ogg) fixtures::fixOggChecksums(b);
        out.push_back({"flip" + std::to_string(i) + "at" + std::to_string(at) + ext, b});
    }

    // Huge sizes and strange formats.
    const auto refused = Outcome::refused, either = Outcome::either;
    out.push_back({"huge-on-disk" + ext, original, maxSoundFileBytes + 1, refused, refused});
    if (ogg) {
        out.push_back({"rate-huge" + ext, fixtures::withVorbisRate(original, 0x7fffffff), 0, refused, refused});
        out.push_back({"rate-over" + ext, fixtures::withVorbisRate(original, 192001), 0, refused, refused});
        out.push_back({"rate-1" + ext, fixtures::withVorbisRate(original, 1), 0, refused, refused});
        out.push_back({"rate-0" + ext, fixtures::withVorbisRate(original, 0), 0, refused, refused});
        Bytes channels = original;
        channels[39] = 255;
        fixtures::fixOggChecksums(channels);
        out.push_back({"channels-255" + ext, channels, 0, refused, refused});
        // As long as the size limit lets it be: far too long for an effect,
        // and for the theme when it is the theme nine times over.
        const int times = static_cast<int>(std::min<std::uintmax_t>(400, maxSoundFileBytes / original.size()));
        out.push_back({"chained" + ext, fixtures::chained(original, times), 0, refused, theme ? refused : either});
        oggStructures(original, theme, ext, out);
    } else {
        const auto patched = [&](std::size_t at, std::uint32_t value, int size) {
            Bytes b = original;
            fixtures::putLe(b, at, value, size);
            return b;
        };
        out.push_back({"data-4g" + ext, patched(40, 0xffffffffu, 4), 0, refused, either});
        out.push_back({"riff-4g" + ext, patched(4, 0xffffffffu, 4)});
        out.push_back({"rate-1" + ext, patched(24, 1, 4), 0, refused, refused});
        out.push_back({"rate-huge" + ext, patched(24, 0x7fffffff, 4), 0, refused, refused});
        out.push_back({"rate-0" + ext, patched(24, 0, 4), 0, refused, refused});
        out.push_back({"channels-0" + ext, patched(22, 0, 2), 0, refused, refused});
        out.push_back({"channels-65535" + ext, patched(22, 65535, 2), 0, refused, refused});
        out.push_back({"bits-0" + ext, patched(34, 0, 2), 0, refused, refused});
        out.push_back({"bits-1" + ext, patched(34, 1, 2), 0, refused, refused});
        out.push_back({"block-0" + ext, patched(32, 0, 2), 0, refused, refused});
        out.push_back({"adpcm" + ext, patched(20, 2, 2), 0, refused, refused});
        out.push_back({"fmt-short" + ext, patched(16, 2, 4), 0, refused, refused});
        out.push_back({"fmt-4g" + ext, patched(16, 0xfffffff0u, 4), 0, refused, refused});
        wavStructures(original, ext, out);
    }
    return out;
}

// What reading a variant for a use costs, in samples decoded, when read as
// the sound layer reads it: an effect to its end, the theme through once
// when it is opened. Opened or refused, a pass goes at most one read (4,096
// samples) past what the use allows. And in bytes gone over in vain to find
// its pages, once opened: no more than its file's bytes twice and a page a
// pass, over the pass that reads it and the start of the next.
void expectBoundedCost(const std::string& file, SoundUse use, const std::string& name) {
    const char* as = use == SoundUse::streamed ? " as the theme" : " as an effect";
    std::string why;
    std::uint64_t samples = 0;
    if (auto sound = SoundReader::open(file, use, why, &samples)) {
        if (use == SoundUse::decodedWhole) {
            std::vector<std::int16_t> block(4096);
            while (sound->read(block.data(), static_cast<long>(block.size()) / sound->channels()) > 0) {
            }
            samples = sound->samplesDecoded();
        }
        EXPECT_LE(sound->bytesScannedInVain(), 2 * (2 * fs::file_size(file) + (64 << 10))) << name << as;
    }
    EXPECT_LE(samples, maxSamples(use) + 4096) << name << as;
}

TEST(SoundFuzz, SpoiltSoundsAreRefusedOnceEachAndNeverCrashOrOverallocate) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<fs::path> sounds;
    for (const auto& entry : fs::directory_iterator(fs::path(KORVELL_ASSET_ROOT) / "KORVELL" / "sound")) sounds.push_back(entry.path());
    std::sort(sounds.begin(), sounds.end());
    ASSERT_GE(sounds.size(), 10u);

    std::size_t variants = 0, refused = 0;
    for (std::size_t s = 0; s < sounds.size(); ++s) {
        SCOPED_TRACE(sounds[s].string());
        const bool theme = sounds[s].filename() == "theme.ogg";
        const std::string ext = sounds[s].extension().string();
        auto spoilt = variantsOf(fixtures::readBytes(sounds[s]), ext == ".ogg", theme, ext, static_cast<unsigned>(s));
        if (s == 0) craftedStructures(spoilt);
        fixtures::TempFolder root;
        for (const Variant& v : spoilt) {
            for (const char* use : {"effect-", "theme-"}) {
                const std::string file = root.file(use + v.name);
                fixtures::writeBytes(file, v.bytes);
                if (v.sparseSize) fs::resize_file(file, v.sparseSize);
            }
            expectBoundedCost(root.file("effect-" + v.name), SoundUse::decodedWhole, v.name);
            expectBoundedCost(root.file("theme-" + v.name), SoundUse::streamed, v.name);
        }

        Warnings warnings;
        ::testing::internal::CaptureStderr();
        {
            SdlSound sound(root.path().string(), warnings);
            std::vector<std::string> effects;
            for (const Variant& v : spoilt) effects.push_back("effect-" + v.name);
            const std::vector<std::string_view> effectNames(effects.begin(), effects.end());
            sound.prepare(effectNames);
            for (const Variant& v : spoilt) {
                ++variants;
                for (int again = 0; again < 2; ++again) sound.play("effect-" + v.name);
                if (const SoundHandle handle = sound.open("theme-" + v.name); handle != 0 && theme) {
                    sound.waitForDecoding();
                    sound.loop(handle);
                    SDL_Delay(30);
                    sound.stop(handle);
                }
            }
            sound.waitForDecoding();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();

        // Our lines only: a decoder may say something of its own.
        std::set<std::string> named;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("korvell: ")) continue;
            const std::string prefix = "korvell: cannot load ";
            ASSERT_TRUE(line.starts_with(prefix)) << line;
            const std::size_t colon = line.find(": ", prefix.size());
            ASSERT_NE(colon, std::string::npos) << line;
            EXPECT_GT(line.size(), colon + 2) << "a reason: " << line;
            EXPECT_TRUE(named.insert(line.substr(prefix.size(), colon - prefix.size())).second) << "said twice: " << line;
        }
        refused += named.size();
        for (const Variant& v : spoilt) {
            for (const auto& [use, outcome] : {std::pair{"effect-", v.asEffect}, std::pair{"theme-", v.asTheme}}) {
                if (outcome == Outcome::either) continue;
                EXPECT_EQ(named.contains(use + v.name), outcome == Outcome::refused) << use << v.name << (outcome == Outcome::refused ? " played" : " was refused");
            }
        }
    }
    std::printf("%zu sounds, %zu spoilt variants (each as an effect and as the theme), %zu refusals\n", sounds.size(), variants, refused);
}

}  // namespace
}  // namespace korvell
