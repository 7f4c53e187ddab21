// Every picture of the asset tree, spoilt in many ways, through the real
// decoder: cut short at many lengths, with bytes flipped, and declaring huge
// sizes. None may crash the program or make it allocate more than a picture
// at the size limit needs; each refused file gives exactly one line naming it;
// a cut file either is refused or still holds the whole picture; a huge
// declared size is always refused.
//
// The process runs under a memory ceiling (an address-space limit, or
// ASan's largest allocation when built with the address sanitizer), so an
// allocation of a declared size over the limit fails the run.
#include <gtest/gtest.h>
#include <zlib.h>


#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Fixtures.h"
#include "platform/ImageFile.h"

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

void put16le(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<unsigned char>(v & 0xff);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Where the first frame's descriptor starts in a GIF, or 0.
std::size_t gifFrameAt(const Bytes& b) {
    if (b.size() < 13) return 0;
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
    while (at < b.size() && b[at] == 0x21) {
        at += 2;
        while (at < b.size() && b[at] != 0) at += b[at] + 1u;
        ++at;
    }
    return at + 9 < b.size() && b[at] == 0x2c ? at : 0;
}

// The same picture declaring each of a few sizes over the limit: on its
// logical screen and on its first frame (GIF), in its header chunk with the
// checksum made right again (PNG).
std::vector<Bytes> hugeDeclarations(const Bytes& original, bool gif) {
    const int over = maxPictureSide + 1;
    const std::pair<int, int> sizes[] = {{65535, 65535}, {over, 1}, {1, over}, {over, over}};
    std::vector<Bytes> out;
    for (auto [w, h] : sizes) {
        Bytes b = original;
        if (gif) {
            put16le(b, 6, w);
            put16le(b, 8, h);
            out.push_back(b);
            if (std::size_t frame = gifFrameAt(original)) {
                Bytes f = original;
                put16le(f, frame + 5, w);
                put16le(f, frame + 7, h);
                out.push_back(f);
            }
        } else {
            put32be(b, 16, static_cast<std::uint32_t>(w) * (w == 65535 ? 457 : 1));   // 30 million wide, too
            put32be(b, 20, static_cast<std::uint32_t>(h));
            put32be(b, 29, static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17)));
            out.push_back(b);
        }
    }
    return out;
}

struct Variant {
    std::string name;
    Bytes bytes;
};

std::vector<Variant> variantsOf(const Bytes& original, bool gif, unsigned seed) {
    std::vector<Variant> out;
    const std::string ext = gif ? ".gif" : ".png";
    // Every length through the header and colour table, then spread over the rest.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < std::min<std::size_t>(original.size(), 64); ++n) lengths.push_back(n);
    for (std::size_t i = 0; i < 64; ++i) lengths.push_back(64 + (original.size() - 64) * i / 64);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (std::size_t n : lengths) {
        if (n < original.size()) out.push_back({"cut" + std::to_string(n) + ext, Bytes(original.begin(), original.begin() + static_cast<long>(n))});
    }
    // Flipped bytes: one at a time, half of them in the first 64 bytes.
    std::mt19937 random(seed);
    for (int i = 0; i < 64; ++i) {
        const std::size_t span = i % 2 == 0 ? std::min<std::size_t>(original.size(), 64) : original.size();
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, span - 1)(random);
        Bytes b = original;
        b[at] ^= static_cast<unsigned char>(std::uniform_int_distribution<int>(1, 255)(random));
        out.push_back({"flip" + std::to_string(i) + "at" + std::to_string(at) + ext, b});
    }
    int n = 0;
    for (Bytes& b : hugeDeclarations(original, gif)) out.push_back({"huge" + std::to_string(n++) + ext, std::move(b)});
    return out;
}

TEST(PictureFuzz, SpoiltPicturesAreRefusedOnceEachAndNeverCrashOrOverallocate) {
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVELL_ASSET_ROOT) / "KORVELL")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".gif" || ext == ".png")) pictures.push_back(entry.path());
    }
    std::sort(pictures.begin(), pictures.end());
    ASSERT_GT(pictures.size(), 100u);

    std::size_t variants = 0, refused = 0;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        SCOPED_TRACE(pictures[p].string());
        const Bytes original = fixtures::readBytes(pictures[p]);
        ASSERT_GT(original.size(), 64u);
        fixtures::TempFolder folder;
        Warnings warnings;
        Canvas canvas(folder.path().string(), warnings);
        const auto spoilt = variantsOf(original, pictures[p].extension() == ".gif", static_cast<unsigned>(p));
        for (const Variant& v : spoilt) fixtures::writeBytes(folder.file(v.name), v.bytes);
        fixtures::writeBytes(folder.file("whole"), original);
        const Image* whole = canvas.image(canvas.loadImage("whole"));
        ASSERT_TRUE(whole);
        const std::vector<std::uint8_t> wholeIndices = whole->indices;

        ::testing::internal::CaptureStderr();
        std::vector<std::string> failed;
        for (const Variant& v : spoilt) {
            ++variants;
            for (int again = 0; again < 2; ++again) {
                const ImageHandle handle = canvas.loadImage(v.name);
                const Image* image = canvas.image(handle);
                if (!image) {
                    if (again == 0) failed.push_back(v.name);
                    continue;
                }
                EXPECT_TRUE(image->width <= maxPictureSide && image->height <= maxPictureSide) << v.name;
                EXPECT_EQ(image->indices.size(), static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
                // A file cut after its last pixel still holds the whole picture.
                if (v.name.starts_with("cut")) {
                    EXPECT_EQ(image->indices, wholeIndices) << v.name;
                }
            }
            canvas.setScreenMode(13);   // lets go of the pictures loaded so far
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        refused += failed.size();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(failed.size())) << said;
        for (const std::string& name : failed) EXPECT_NE(said.find("cannot load " + name + ": "), std::string::npos) << name;
        for (const Variant& v : spoilt) {
            if (v.name.starts_with("huge")) {
                EXPECT_NE(std::find(failed.begin(), failed.end(), v.name), failed.end()) << v.name << " was not refused";
            }
        }
    }
    std::printf("%zu pictures, %zu spoilt variants, %zu refused\n", pictures.size(), variants, refused);
}

}  // namespace
}  // namespace korvell
