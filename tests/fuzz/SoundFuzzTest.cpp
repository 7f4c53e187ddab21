// Every sound of the asset tree, spoilt in many ways, through the real sound
// layer on SDL's dummy audio driver: cut short at many lengths, with bytes
// flipped (an Ogg page's checksum made right again, so the change reaches the
// decoder), declaring huge sizes, strange sample formats, or lasting long.
// Each variant is played as an effect (decoded whole) and opened as the
// theme (streamed), the theme's own variants also played for a moment. None
// may crash the program or make it allocate beyond the ceiling; each refused
// file gives exactly one line naming it and saying why; a file over the
// size limit, a format out of bounds and an overlong effect are always
// refused.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Fixtures.h"
#include "platform/SoundFile.h"
#include "platform/SoundFixtures.h"
#include "platform/Warnings.h"
#include "platform/sdl/SdlSound.h"

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

struct Variant {
    std::string name;
    Bytes bytes;
    std::uintmax_t sparseSize = 0;   // extended to this size on disk, when not 0
    bool refusedAsEffect = false;    // must be refused when decoded whole
    bool refusedAsTheme = false;     // must be refused when streamed
};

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
    out.push_back({"huge-on-disk" + ext, original, maxSoundFileBytes + 1, true, true});
    if (ogg) {
        out.push_back({"rate-huge" + ext, fixtures::withVorbisRate(original, 0x7fffffff), 0, true, true});
        out.push_back({"rate-over" + ext, fixtures::withVorbisRate(original, 192001), 0, true, true});
        out.push_back({"rate-1" + ext, fixtures::withVorbisRate(original, 1), 0, true, false});
        out.push_back({"rate-0" + ext, fixtures::withVorbisRate(original, 0), 0, true, true});
        Bytes channels = original;
        channels[39] = 255;
        fixtures::fixOggChecksums(channels);
        out.push_back({"channels-255" + ext, channels, 0, true, true});
        // As long as the size limit lets it be: far too long for an effect,
        // and for the theme when it is the theme nine times over.
        const int times = static_cast<int>(std::min<std::uintmax_t>(400, maxSoundFileBytes / original.size()));
        out.push_back({"chained" + ext, fixtures::chained(original, times), 0, true, theme});
    } else {
        const auto patched = [&](std::size_t at, std::uint32_t value, int size) {
            Bytes b = original;
            fixtures::putLe(b, at, value, size);
            return b;
        };
        out.push_back({"data-4g" + ext, patched(40, 0xffffffffu, 4), 0, true, false});
        out.push_back({"riff-4g" + ext, patched(4, 0xffffffffu, 4)});
        out.push_back({"rate-1" + ext, patched(24, 1, 4), 0, true, false});
        out.push_back({"rate-huge" + ext, patched(24, 0x7fffffff, 4), 0, true, true});
        out.push_back({"rate-0" + ext, patched(24, 0, 4), 0, true, true});
        out.push_back({"channels-0" + ext, patched(22, 0, 2), 0, true, true});
        out.push_back({"channels-65535" + ext, patched(22, 65535, 2), 0, true, true});
        out.push_back({"bits-0" + ext, patched(34, 0, 2), 0, true, true});
        out.push_back({"bits-1" + ext, patched(34, 1, 2), 0, true, false});
        out.push_back({"block-0" + ext, patched(32, 0, 2)});
        out.push_back({"adpcm" + ext, patched(20, 2, 2)});
        out.push_back({"fmt-short" + ext, patched(16, 2, 4)});
        out.push_back({"fmt-4g" + ext, patched(16, 0xfffffff0u, 4)});
    }
    return out;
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
        const auto spoilt = variantsOf(fixtures::readBytes(sounds[s]), ext == ".ogg", theme, ext, static_cast<unsigned>(s));
        fixtures::TempFolder root;
        for (const Variant& v : spoilt) {
            for (const char* use : {"effect-", "theme-"}) {
                const std::string file = root.file(use + v.name);
                fixtures::writeBytes(file, v.bytes);
                if (v.sparseSize) fs::resize_file(file, v.sparseSize);
            }
        }

        Warnings warnings;
        ::testing::internal::CaptureStderr();
        {
            SdlSound sound(root.path().string(), warnings);
            for (const Variant& v : spoilt) {
                ++variants;
                for (int again = 0; again < 2; ++again) sound.play("effect-" + v.name);
                if (const SoundHandle handle = sound.open("theme-" + v.name); handle != 0 && theme) {
                    sound.loop(handle);
                    SDL_Delay(30);
                    sound.stop(handle);
                }
            }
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
            EXPECT_TRUE(!v.refusedAsEffect || named.contains("effect-" + v.name)) << v.name << " played as an effect";
            EXPECT_TRUE(!v.refusedAsTheme || named.contains("theme-" + v.name)) << v.name << " streamed as the theme";
        }
    }
    std::printf("%zu sounds, %zu spoilt variants (each as an effect and as the theme), %zu refusals\n", sounds.size(), variants, refused);
}

}  // namespace
}  // namespace korvell
