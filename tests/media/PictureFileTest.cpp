// Picture files that are cut short, oversized or not files at all: each one is
// refused with its reason, before anything of the declared size is allocated.
// The pictures that are read keep the pixels libpng's own reader gives them,
// and cost no more than their own pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "media/Fixtures.h"
#include "media/ImageFile.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

using Bytes = std::vector<unsigned char>;
using fixtures::TempFolder;

void put16(Bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// A GIF whose logical screen and first frame declare the given sizes, with a
// two-colour table and a one-pixel raster: 35 bytes.
Bytes gifDeclaring(int screenW, int screenH, int frameW, int frameH) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16(b, screenW);
    put16(b, screenH);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    b.push_back(0x2c);
    put16(b, 0);
    put16(b, 0);
    put16(b, frameW);
    put16(b, frameH);
    b.insert(b.end(), {0, 2, 2, 0x44, 0x01, 0, 0x3b});
    return b;
}

void putChunk(Bytes& b, const char* type, const Bytes& data) {
    const Bytes chunk = fixtures::pngChunk(type, data);
    b.insert(b.end(), chunk.begin(), chunk.end());
}

// A PNG declaring the given size over one compressed zero byte: 69 bytes,
// every checksum right.
Bytes pngDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    fixtures::appendBe32(header, width);
    fixtures::appendBe32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(b, "IHDR", header);
    Bytes pixels(16);
    uLongf size = pixels.size();
    const unsigned char zero = 0;
    compress(pixels.data(), &size, &zero, 1);
    pixels.resize(size);
    putChunk(b, "IDAT", pixels);
    putChunk(b, "IEND", {});
    return b;
}

Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// A GIF whose frame of `width` x `height` pixels has LZW codes of three bits
// (code size 2): `clears` clear codes, then a clear code and a pixel for
// every pixel, then the end code; or the end code after half the pixels.
Bytes gifOfClearCodes(int width, int height, std::size_t clears, bool endEarly = false) {
    Bytes b = gifDeclaring(width, height, width, height);
    b.resize(b.size() - 6);   // its code size, raster and trailer
    fixtures::LzwCodes lzw(2);   // begins with the first pixel's clear code
    for (std::size_t i = 0; i < clears; ++i) lzw.clear();
    const int pixels = endEarly ? width * height / 2 : width * height;
    for (int i = 0; i < pixels; ++i) {
        if (i > 0) lzw.clear();
        lzw.pixel(static_cast<std::uint32_t>(i % 2));
    }
    b.push_back(2);
    const Bytes data = fixtures::subBlocks(lzw.bytes());
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0x3b);
    return b;
}

// A 1-pixel-wide RGBA PNG with `emptyChunks` empty chunks of no meaning
// before its image data, which holds `emptyBlocks` empty stored deflate
// blocks (five bytes each) before the one that holds its rows.
Bytes pngOfEmptyBlocks(std::uint32_t height, std::size_t emptyBlocks, std::size_t emptyChunks = 0) {
    Bytes b = cut(pngDeclaring(1, height), 33);
    for (std::size_t i = 0; i < emptyChunks; ++i) putChunk(b, "prVt", {});
    Bytes data{0x78, 0x01};
    for (std::size_t i = 0; i < emptyBlocks; ++i) data.insert(data.end(), {0, 0, 0, 0xff, 0xff});
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) rows.insert(rows.end(), {0, 10, 20, 30, 255});
    const auto length = static_cast<std::uint16_t>(rows.size());
    data.insert(data.end(), {1, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                             static_cast<unsigned char>(~length), static_cast<unsigned char>(~length >> 8)});
    data.insert(data.end(), rows.begin(), rows.end());
    fixtures::appendBe32(data, static_cast<std::uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size()))));
    putChunk(b, "IDAT", data);
    putChunk(b, "IEND", {});
    return b;
}

TEST(PictureFile, BadFilesAreRefusedWithTheirReason) {
    TempFolder folder;
    const std::string big = std::to_string(maxPictureSide + 1);
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;   // a part of the reason given
    } cases[] = {
        {"signature-only.gif", {'G', 'I', 'F', '8', '9', 'a'}, ""},
        {"header-cut.gif", cut(gifDeclaring(4, 4, 4, 4), 14), ""},
        {"raster-cut.gif", cut(gifDeclaring(4, 4, 4, 4), 30), ""},
        {"huge-screen.gif", gifDeclaring(65535, 65535, 1, 1), "65535x65535"},
        {"huge-frame.gif", gifDeclaring(4, 4, 65535, 65535), "65535x65535"},
        {"just-too-wide.gif", gifDeclaring(maxPictureSide + 1, 1, 1, 1), big + "x1"},
        {"just-too-tall.gif", gifDeclaring(1, 1, 1, maxPictureSide + 1), "1x" + big},
        {"zero-size.gif", gifDeclaring(0, 0, 0, 0), "no picture"},
        {"huge.png", pngDeclaring(30000, 30000), "30000x30000"},
        {"just-too-tall.png", pngDeclaring(1, static_cast<std::uint32_t>(maxPictureSide + 1)), "1x" + big},
        {"header-only.png", cut(pngDeclaring(4, 4), 33), ""},
        {"raster-cut.png", pngDeclaring(4, 4), ""},
        {"empty.gif", {}, "empty"},
        {"text.gif", {'h', 'e', 'l', 'l', 'o'}, "neither a GIF nor a PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(folder.file(c.name), c.bytes);
        std::string why;
        EXPECT_FALSE(decodeImageFile(folder.file(c.name), why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A picture that loads, or is refused with its reason, having read no more
// than it may.
struct CountedLoad {
    const char* name;
    Bytes bytes;
    std::string reason;   // empty: the picture loads
    std::uintmax_t readAtMost;
};

void loadEachCountingItsReads(const std::vector<CountedLoad>& cases) {
    TempFolder folder;
    for (const CountedLoad& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(folder.file(c.name), c.bytes);
        std::string why;
        PictureCost cost;
        const auto image = decodeImageFile(folder.file(c.name), why, &cost);
        EXPECT_EQ(image ? std::string() : why, c.reason);
        EXPECT_LE(cost.bytesRead, c.readAtMost);
    }
}

// What a picture's pixels can need of image data is read; past that, the
// picture is refused as the data is read, whatever fills it: clear codes,
// empty deflate blocks, more deflate blocks than its rows can need. Counted
// in the bytes read: each refusal reads the image data's limit and at most
// one sub-block (GIF) or nothing (PNG) more, or one read of libpng's past
// the deflate blocks' limit.
TEST(PictureFile, ImageDataPastWhatItsPixelsCanNeedIsRefusedAsItIsRead) {
    const std::uintmax_t gifLimit = gifImageDataLimit(16), pngLimit = pngImageDataLimit(1024 * 5);
    const std::uintmax_t blockLimit = pngDeflateBlockLimit(5, 1);
    const std::uintmax_t gifBefore = gifDeclaring(4, 4, 4, 4).size() - 5, pngBefore = 33 + 8;
    const auto withCodeSize = [](unsigned char size) {
        Bytes b = gifDeclaring(4, 4, 4, 4);
        b[b.size() - 6] = size;
        return b;
    };
    const std::vector<CountedLoad> cases = {
        {"clear-codes-within.gif", gifOfClearCodes(4, 4, 80), "", gifBefore + gifLimit},
        {"clear-codes-beyond.gif", gifOfClearCodes(4, 4, 100000),
         "more image data than its 4x4 pixels can need (" + std::to_string(gifLimit) + " bytes)", gifBefore + gifLimit + 256},
        {"end-code-before-the-last-pixel.gif", gifOfClearCodes(4, 4, 0, true), "image data that ends before its last pixel", 100},
        {"lzw-code-size-1.gif", withCodeSize(1), "an LZW code size outside 2 to 8", 100},
        {"lzw-code-size-9.gif", withCodeSize(9), "an LZW code size outside 2 to 8", 100},
        {"empty-blocks-within.png", pngOfEmptyBlocks(1024, 1500), "", pngBefore + pngLimit},
        {"empty-blocks-beyond.png", pngOfEmptyBlocks(1024, 2000),
         "more image data than its 1x1024 pixels can need (" + std::to_string(pngLimit) + " bytes)", pngBefore + pngLimit},
        {"deflate-blocks-within.png", pngOfEmptyBlocks(1, blockLimit - 5), "", pngBefore + 8192},
        // The stream's header and the block of rows count with the empty
        // blocks: at the limit, then one past it.
        {"deflate-blocks-at-the-limit.png", pngOfEmptyBlocks(1, blockLimit - 2), "", pngBefore + 8192},
        {"deflate-blocks-past-the-limit.png", pngOfEmptyBlocks(1, blockLimit - 1),
         "more deflate blocks than its 1x1 pixels can need (" + std::to_string(blockLimit) + ")", pngBefore + 8192},
        {"deflate-blocks-beyond.png", pngOfEmptyBlocks(1, 100000),
         "more deflate blocks than its 1x1 pixels can need (" + std::to_string(blockLimit) + ")", pngBefore + 8192},
    };
    loadEachCountingItsReads(cases);
}

// A frame refused part-way costs the pixels it decoded before the refusal.
TEST(PictureFile, AFrameRefusedPartWayCostsThePixelsItDecoded) {
    TempFolder folder;
    fixtures::writeBytes(folder.file("half.gif"), gifOfClearCodes(4, 4, 0, true));
    std::string why;
    PictureCost cost;
    EXPECT_FALSE(decodeImageFile(folder.file("half.gif"), why, &cost));
    EXPECT_EQ(why, "image data that ends before its last pixel");
    EXPECT_EQ(cost.bytesDecoded, 8u);
}

// The blocks a picture holds besides its pixels' data are counted as they
// are read, up to maxPictureBlocks: empty GIF extensions (a block each), PNG
// chunks of no meaning (the header and the image data are two more).
TEST(PictureFile, BlocksBesideThePixelsAreCountedUpToTheirLimit) {
    const auto gifOfExtensions = [](std::uintmax_t count) {
        Bytes b = gifDeclaring(1, 1, 1, 1);
        Bytes extensions;
        for (std::uintmax_t i = 0; i < count; ++i) extensions.insert(extensions.end(), {0x21, 0xfe, 0});
        b.insert(b.begin() + 19, extensions.begin(), extensions.end());
        return b;
    };
    const std::uintmax_t most = maxPictureBlocks;
    const std::vector<CountedLoad> cases = {
        {"extensions-at-the-limit.gif", gifOfExtensions(most), "", 19 + 3 * most + 16},
        {"extensions-past-the-limit.gif", gifOfExtensions(most + 1), "more than 65536 extension blocks", 19 + 3 * most + 3},
        {"chunks-at-the-limit.png", pngOfEmptyBlocks(1, 0, most - 2), "", 33 + 12 * most + 32},
        {"chunks-past-the-limit.png", pngOfEmptyBlocks(1, 0, most - 1), "more than 65536 chunks", 33 + 12 * most},
    };
    loadEachCountingItsReads(cases);
}

// A read that comes up short says why: the system's error, an empty file,
// one cut short, or one that runs on past the size a picture file may have.
TEST(PictureFile, AShortReadSaysWhy) {
    TempFolder folder;
    std::filesystem::create_symlink("/proc/self/mem", folder.file("memory.gif"));
    fixtures::writeBytes(folder.file("empty.png"), {});
    Bytes comment = gifDeclaring(1, 1, 1, 1);
    comment.resize(19);
    comment.insert(comment.end(), {0x21, 0xfe, 200, 'c', 'c'});
    fixtures::writeBytes(folder.file("cut-in-a-comment.gif"), comment);
    fixtures::writeBytes(folder.file("cut-in-its-header.gif"), cut(comment, 9));
    Bytes runsOn = cut(pngDeclaring(1, 1), 33);
    fixtures::appendBe32(runsOn, 0x7ffffff0);
    runsOn.insert(runsOn.end(), {'p', 'r', 'V', 't'});
    fixtures::writeBytes(folder.file("runs-on.png"), runsOn);
    std::filesystem::resize_file(folder.file("runs-on.png"), maxPictureFileBytes);
    // A comment of full sub-blocks up to the limit, the last cut there.
    Bytes runsOnGif = cut(comment, 21);
    while (runsOnGif.size() < maxPictureFileBytes) {
        runsOnGif.push_back(255);
        runsOnGif.resize(std::min<std::size_t>(runsOnGif.size() + 255, maxPictureFileBytes), 'c');
    }
    fixtures::writeBytes(folder.file("runs-on.gif"), runsOnGif);
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"memory.gif", std::strerror(EIO)},
        {"empty.png", "empty file"},
        {"cut-in-a-comment.gif", "cut short"},
        {"cut-in-its-header.gif", "cut short"},
        {"runs-on.png", "runs on past the 16 MiB a picture file may have"},
        {"runs-on.gif", "runs on past the 16 MiB a picture file may have"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decodeImageFile(folder.file(c.name), why)) << c.name;
        EXPECT_EQ(why, c.reason) << c.name;
    }
}

TEST(PictureFile, PicturesUpToTheLimitStillLoad) {
    TempFolder folder;
    ASSERT_TRUE(fixtures::writeGif(folder.file("wide.gif"), maxPictureSide, 1, {{0, 0, 0}, {9, 9, 9}},
                                   std::vector<std::uint8_t>(static_cast<std::size_t>(maxPictureSide), 1)));
    ASSERT_TRUE(fixtures::writePng(folder.file("tall.png"), 1, maxPictureSide,
                                   std::vector<std::uint8_t>(static_cast<std::size_t>(4 * maxPictureSide), 200)));
    for (const char* name : {"wide.gif", "tall.png"}) {
        std::string why;
        auto image = decodeImageFile(folder.file(name), why);
        ASSERT_TRUE(image) << name << ": " << why;
        EXPECT_EQ(image->width * image->height, maxPictureSide);
        EXPECT_EQ(image->colours.size(), static_cast<std::size_t>(maxPictureSide));
    }
}

// An interlaced GIF sends its rows in four passes (every 8th from 0, every
// 8th from 4, every 4th from 2, every 2nd from 1); each lands on its own row.
TEST(PictureFile, InterlacedRowsLandWhereTheyBelong) {
    TempFolder folder;
    const int width = 3, height = 11;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(folder.file("interlaced.gif").c_str(), false, &error);
    ASSERT_TRUE(gif);
    std::vector<GifColorType> colours(16);
    for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i * 16), 0, 0};
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    bool ok = EGifPutScreenDesc(gif, width, height, 4, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, true, nullptr) == GIF_OK;
    for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = first; ok && y < height; y += step) {
            std::vector<GifPixelType> row(width, static_cast<GifPixelType>(y));
            ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    ASSERT_TRUE(EGifCloseFile(gif, &error) == GIF_OK && ok);

    std::string why;
    auto image = decodeImageFile(folder.file("interlaced.gif"), why);
    ASSERT_TRUE(image) << why;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) EXPECT_EQ(image->indices[static_cast<std::size_t>(y * width + x)], y) << x << "," << y;
    }
}

// --- PNG, as libpng's own simplified reader gives it ---------------------------

struct PngSpec {
    std::string name;
    int width, height, bits, type;
    bool interlaced = false;
    int paletteSize = 0;         // palette pictures: entries, indices below it
    int transparentEntries = 0;  // palette pictures: tRNS entries
    bool greyOrRgbKey = false;   // grey and true colour: a tRNS colour key
    int gamma = 0;               // gAMA, in 100000ths, when not 0
    bool srgb = false;           // an sRGB chunk
    bool chromaticities = false; // a cHRM chunk
    bool skippedChunks = false;  // text, compressed text and a time
    int level = Z_DEFAULT_COMPRESSION;   // zlib's
    int flush = Z_NO_FLUSH;      // after every row: Z_SYNC_FLUSH, libpng's own; Z_FULL_FLUSH, by zlib itself
    int bufferBytes = 0;         // libpng's compression buffer, when not its own 8 KB
    int flushesEachRow = 1;      // more: the rows cut in as many even pieces, each flushed, by zlib itself
    int emptyBlocksBeforeTheLastRow = 0;   // empty stored blocks, as a flush writes, by zlib itself
    bool spoiltChecksum = false; // on the image data chunk that holds the last row
    const char* refusal = nullptr;   // when the reader refuses the picture: a part of its reason
};

int channelsOf(int type) {
    return type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
}

// Whether zlib itself deflates the picture's rows again, for flushes or
// padding libpng's writer does not make: it flushes once a row, with a sync
// flush.
bool deflatedAgainByZlib(const PngSpec& spec) {
    return spec.flush == Z_FULL_FLUSH || spec.flushesEachRow > 1 || spec.emptyBlocksBeforeTheLastRow > 0;
}

// The file's image data deflated again by zlib at the picture's own level,
// with the picture's flush after every row (each pass's rows when
// interlaced) or after each of its pieces, and its padding before the last
// row: one IDAT chunk.
bool deflateAgainByZlib(const char* file, const PngSpec& spec) {
    std::vector<fixtures::PngChunk> chunks = fixtures::pngChunksOf(fixtures::readBytes(file));
    const Bytes rows = fixtures::inflated(fixtures::pngImageData(chunks));
    const std::vector<std::size_t> sizes = fixtures::pngRowSizes(static_cast<std::size_t>(spec.width), static_cast<std::size_t>(spec.height),
                                                                 static_cast<std::size_t>(spec.bits * channelsOf(spec.type)), spec.interlaced);
    if (rows.size() != std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}) || chunks.back().type != "IEND") return false;
    const auto pieces = static_cast<std::size_t>(spec.flushesEachRow);
    std::vector<std::size_t> flushed;
    for (std::size_t size : sizes) {
        for (std::size_t i = 0; i < pieces; ++i) flushed.push_back(size * (i + 1) / pieces - size * i / pieces);
    }
    std::erase_if(chunks, [](const fixtures::PngChunk& c) { return c.type == "IDAT"; });
    const auto padding = static_cast<std::size_t>(spec.emptyBlocksBeforeTheLastRow);
    chunks.insert(chunks.end() - 1, {"IDAT", fixtures::deflatedRowByRow(rows, flushed, spec.flush, spec.level, 8, padding)});
    fixtures::writeBytes(file, fixtures::pngOf(chunks));
    return true;
}

// Spoils the checksum of the file's last image data chunk, the last bytes
// of the chunk.
bool spoilTheLastImageDataChecksum(const char* file) {
    Bytes png = fixtures::readBytes(file);
    std::size_t end = fixtures::pngSignature.size(), lastEnd = 0;
    for (const fixtures::PngChunk& c : fixtures::pngChunksOf(png)) {
        end += 12 + c.data.size();
        if (c.type == "IDAT") lastEnd = end;
    }
    if (lastEnd == 0) return false;
    png[lastEnd - 1] ^= 0x5a;
    fixtures::writeBytes(file, png);
    return true;
}

// libpng's part of writeSpecPng: `rows` (packed as the file holds them)
// under the header and chunks `spec` asks for, into `out`. The setjmp has a
// function of its own, which GCC never inlines: every object with a
// destructor lives in the caller, so libpng's longjmp on a failure skips
// none, and no helper of the caller's is inlined beside the setjmp, where
// the jump might clobber its locals (GCC 12 says so of a string's).
bool writeSpecPngChunks(std::FILE* out, const PngSpec& spec, const Bytes& rows, const Bytes& palette, const Bytes& alphas) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bits, spec.type,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.paletteSize > 0) png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), spec.paletteSize);
    if (spec.transparentEntries > 0) png_set_tRNS(png, info, alphas.data(), spec.transparentEntries, nullptr);
    png_color_16 key{0, 40, 90, 200, 90};   // index, red, green, blue, grey
    if (spec.bits < 16) key = {0, 4, 1, 2, 1};
    if (spec.greyOrRgbKey) png_set_tRNS(png, info, nullptr, 0, &key);
    if (spec.gamma != 0) png_set_gAMA_fixed(png, info, spec.gamma);
    if (spec.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (spec.chromaticities) png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
    char keyword[] = "Comment", words[] = "words, words, words";
    png_text texts[] = {{PNG_TEXT_COMPRESSION_NONE, keyword, words, 0, 0, nullptr, nullptr},
                        {PNG_TEXT_COMPRESSION_zTXt, keyword, words, 0, 0, nullptr, nullptr},
                        {PNG_ITXT_COMPRESSION_zTXt, keyword, words, 0, 0, nullptr, nullptr}};
    png_time when{2024, 5, 6, 7, 8, 9};
    if (spec.skippedChunks) {
        png_set_text(png, info, texts, 3);
        png_set_tIME(png, info, &when);
    }
    png_set_compression_level(png, spec.level);
    if (spec.bufferBytes > 0) png_set_compression_buffer_size(png, static_cast<std::size_t>(spec.bufferBytes));
    if (spec.flush == Z_SYNC_FLUSH && !deflatedAgainByZlib(spec)) png_set_flush(png, 1);
    png_write_info(png, info);
    const std::size_t rowBytes = rows.size() / static_cast<std::size_t>(spec.height);
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
        for (int y = 0; y < spec.height; ++y) png_write_row(png, rows.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes `rows` (packed as the file holds them) under the header and
// chunks `spec` asks for, flushed, padded and spoilt as it asks.
bool writeSpecPng(const char* file, const PngSpec& spec, const Bytes& rows, const Bytes& palette, const Bytes& alphas) {
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return false;
    const bool written = writeSpecPngChunks(out, spec, rows, palette, alphas);
    return std::fclose(out) == 0 && written && (!deflatedAgainByZlib(spec) || deflateAgainByZlib(file, spec)) &&
           (!spec.spoiltChecksum || spoilTheLastImageDataChecksum(file));
}

// What the game read before: libpng's simplified reader, to 8-bit RGBA.
Bytes simplifiedRgba(const std::string& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    return rgba;
}

// A picture flushed after every row, at zlib's `level`.
PngSpec flushedEveryRow(PngSpec spec, int level, int flush = Z_SYNC_FLUSH) {
    spec.level = level;
    spec.flush = flush;
    return spec;
}

// Pictures flushed after every row, by libpng or by zlib itself, of every
// colour type and bit depth, interlaced and not, at levels 0, 6 and 9, each
// on a shape of its own: widths 1 to 32 and a few wider, most of them 1024
// rows tall, where the flushes add the most.
std::vector<PngSpec> flushedEveryRowAcrossShapes() {
    const struct {
        const char* name;
        int type, bits;
    } kinds[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 1},       {"grey", PNG_COLOR_TYPE_GRAY, 2},       {"grey", PNG_COLOR_TYPE_GRAY, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},       {"grey", PNG_COLOR_TYPE_GRAY, 16},      {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"rgb", PNG_COLOR_TYPE_RGB, 8},  {"rgb", PNG_COLOR_TYPE_RGB, 16},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},  {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16},  {"palette", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette", PNG_COLOR_TYPE_PALETTE, 2}, {"palette", PNG_COLOR_TYPE_PALETTE, 4}, {"palette", PNG_COLOR_TYPE_PALETTE, 8},
    };
    std::vector<int> widths(32);
    std::iota(widths.begin(), widths.end(), 1);
    widths.insert(widths.end(), {33, 64, 100, 255, 1024});
    std::vector<PngSpec> specs;
    for (const auto& kind : kinds) {
        for (bool interlaced : {false, true}) {
            for (int level : {0, 6, 9}) {
                for (int flush : {Z_SYNC_FLUSH, Z_FULL_FLUSH}) {
                    const std::size_t n = specs.size();
                    const int width = widths[n % widths.size()];
                    const int height = width > 100 ? 40 : n % 5 == 4 ? static_cast<int>(1 + n % 11) : 1024;   // a few of 1 to 11
                    const std::string name = kind.name + std::to_string(kind.bits) + "-" + std::to_string(width) + "x" + std::to_string(height) +
                                             (interlaced ? "-interlaced" : "") + "-level" + std::to_string(level) +
                                             (flush == Z_SYNC_FLUSH ? "-flushed-by-libpng" : "-fully-flushed-by-zlib");
                    const int paletteSize = kind.type == PNG_COLOR_TYPE_PALETTE ? 1 << kind.bits : 0;
                    specs.push_back(flushedEveryRow({name, width, height, kind.bits, kind.type, interlaced, paletteSize}, level, flush));
                }
            }
        }
    }
    return specs;
}

// Every kind of PNG keeps the pixels libpng's simplified reader gives it:
// the same transforms (palettes, grey and colour keys expanded; 16-bit
// samples linear light unless gAMA or sRGB says otherwise), whatever the
// chunks the reader skips, and however often its encoder flushed zlib (the
// flushes add to the image data). An interlaced picture gets the pixels its twin
// without interlacing gets: the passes in place. (The simplified reader
// itself garbles an interlaced 16-bit picture.) A picture libpng refuses for
// a wrong checksum is refused, and one padded with more than its rows'
// flushes can write.
TEST(PictureFile, PngPicturesKeepThePixelsLibpngsSimplifiedReaderGives) {
    std::vector<PngSpec> specs = {
        {"grey1", 13, 7, 1, PNG_COLOR_TYPE_GRAY},
        {"grey2", 13, 7, 2, PNG_COLOR_TYPE_GRAY},
        {"grey4-interlaced", 13, 11, 4, PNG_COLOR_TYPE_GRAY, true},
        {"grey8-key", 9, 9, 8, PNG_COLOR_TYPE_GRAY, false, 0, 0, true},
        {"grey16", 9, 5, 16, PNG_COLOR_TYPE_GRAY},
        {"grey16-key-interlaced", 17, 9, 16, PNG_COLOR_TYPE_GRAY, true, 0, 0, true},
        {"grey-alpha8", 9, 5, 8, PNG_COLOR_TYPE_GRAY_ALPHA},
        {"grey-alpha16-interlaced", 9, 9, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true},
        {"rgb8", 11, 6, 8, PNG_COLOR_TYPE_RGB},
        {"rgb8-key", 11, 6, 8, PNG_COLOR_TYPE_RGB, false, 0, 0, true},
        {"rgb16", 11, 6, 16, PNG_COLOR_TYPE_RGB},
        {"rgb16-key-interlaced", 33, 17, 16, PNG_COLOR_TYPE_RGB, true, 0, 0, true},
        {"rgba8", 10, 10, 8, PNG_COLOR_TYPE_RGB_ALPHA},
        {"rgba8-interlaced-1x1", 1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, true},
        {"rgba8-interlaced-1x9", 1, 9, 8, PNG_COLOR_TYPE_RGB_ALPHA, true},
        {"rgba8-interlaced-9x1", 9, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, true},
        {"rgba8-interlaced-3x5", 3, 5, 8, PNG_COLOR_TYPE_RGB_ALPHA, true},
        {"rgba16", 10, 10, 16, PNG_COLOR_TYPE_RGB_ALPHA},
        {"rgba16-interlaced", 19, 23, 16, PNG_COLOR_TYPE_RGB_ALPHA, true},
        {"palette1", 15, 4, 1, PNG_COLOR_TYPE_PALETTE, false, 2},
        {"palette2-interlaced", 15, 9, 2, PNG_COLOR_TYPE_PALETTE, true, 4, 2},
        {"palette4", 15, 4, 4, PNG_COLOR_TYPE_PALETTE, false, 16, 11},
        {"palette8", 40, 48, 8, PNG_COLOR_TYPE_PALETTE, false, 200},
        {"palette8-part-transparent", 40, 8, 8, PNG_COLOR_TYPE_PALETTE, false, 200, 30},
        {"palette8-interlaced", 21, 19, 8, PNG_COLOR_TYPE_PALETTE, true, 256, 256},
        {"rgb8-linear", 11, 6, 8, PNG_COLOR_TYPE_RGB, false, 0, 0, false, 100000},
        {"rgba8-gamma-1.8", 11, 6, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, 0, 0, false, 55556},
        {"rgb16-gamma-sRGB", 11, 6, 16, PNG_COLOR_TYPE_RGB, false, 0, 0, false, 45455},
        {"rgba16-srgb", 11, 6, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, 0, 0, false, 0, true},
        {"rgb16-gamma-chromaticities", 11, 6, 16, PNG_COLOR_TYPE_RGB, false, 0, 0, false, 45455, false, true},
        {"grey16-linear", 11, 6, 16, PNG_COLOR_TYPE_GRAY, false, 0, 0, false, 100000},
        {"palette8-text-and-time", 40, 8, 8, PNG_COLOR_TYPE_PALETTE, false, 200, 30, false, 0, false, false, true},
        {"rgba16-text-and-time", 11, 6, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, 0, 0, false, 0, false, false, true},
        // Flushed by libpng after every row, where the flushes add the most.
        flushedEveryRow({"palette8-8x1024-interlaced-flushed-level6", 8, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 6),
        flushedEveryRow({"palette8-8x1024-interlaced-flushed-level9", 8, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 9),
        flushedEveryRow({"palette8-16x1024-interlaced-flushed-level6", 16, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 6),
        flushedEveryRow({"palette8-16x1024-interlaced-flushed-level9", 16, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 9),
        flushedEveryRow({"palette8-32x1024-interlaced-flushed-level6", 32, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 6),
        flushedEveryRow({"palette8-32x1024-interlaced-flushed-level9", 32, 1024, 8, PNG_COLOR_TYPE_PALETTE, true, 256}, 9),
        flushedEveryRow({"grey8-1x1024-flushed-level0", 1, 1024, 8, PNG_COLOR_TYPE_GRAY}, 0),
        flushedEveryRow({"grey1-100x1024-interlaced-flushed-level9", 100, 1024, 1, PNG_COLOR_TYPE_GRAY, true}, 9),
        // libpng's compression buffer at its smallest and a little larger,
        // where zlib repeats the empty block of a flush until one leaves
        // room in the buffer.
        {.name = "palette8-8x1024-interlaced-flushed-level9-6-byte-buffer", .width = 8, .height = 1024, .bits = 8,
         .type = PNG_COLOR_TYPE_PALETTE, .interlaced = true, .paletteSize = 256, .level = 9, .flush = Z_SYNC_FLUSH, .bufferBytes = 6},
        {.name = "rgba8-3x1024-flushed-level6-7-byte-buffer", .width = 3, .height = 1024, .bits = 8, .type = PNG_COLOR_TYPE_RGB_ALPHA,
         .level = 6, .flush = Z_SYNC_FLUSH, .bufferBytes = 7},
        {.name = "grey8-3x1024-flushed-level0-8-byte-buffer", .width = 3, .height = 1024, .bits = 8, .type = PNG_COLOR_TYPE_GRAY,
         .level = 0, .flush = Z_SYNC_FLUSH, .bufferBytes = 8},
        {.name = "palette8-8x1024-interlaced-flushed-level9-12-byte-buffer", .width = 8, .height = 1024, .bits = 8,
         .type = PNG_COLOR_TYPE_PALETTE, .interlaced = true, .paletteSize = 256, .level = 9, .flush = Z_SYNC_FLUSH, .bufferBytes = 12},
        // Flushed more than once a row.
        {.name = "grey8-34x1024-interlaced-flushed-twice-a-row-level0", .width = 34, .height = 1024, .bits = 8,
         .type = PNG_COLOR_TYPE_GRAY, .interlaced = true, .level = 0, .flush = Z_SYNC_FLUSH, .flushesEachRow = 2},
        {.name = "rgb8-79x400-fully-flushed-four-times-a-row-level9", .width = 79, .height = 400, .bits = 8, .type = PNG_COLOR_TYPE_RGB,
         .level = 9, .flush = Z_FULL_FLUSH, .flushesEachRow = 4},
        {.name = "grey8-8x1024-interlaced-flushed-four-times-a-row-level6", .width = 8, .height = 1024, .bits = 8,
         .type = PNG_COLOR_TYPE_GRAY, .interlaced = true, .level = 6, .flush = Z_SYNC_FLUSH, .flushesEachRow = 4},
        // What a flush may add is not saved up by the rows before it: empty
        // blocks before the last row are refused as they are before the first.
        {.name = "rgba8-1x1024-flushed-padded-before-its-last-row", .width = 1, .height = 1024, .bits = 8,
         .type = PNG_COLOR_TYPE_RGB_ALPHA, .level = 9, .flush = Z_SYNC_FLUSH, .emptyBlocksBeforeTheLastRow = 2000,
         .refusal = "more image data than its 1x1024 pixels can need"},
        // The image data chunk that holds the last row is read to its end for
        // its checksum, as libpng's reader reads it.
        {.name = "rgba8-spoilt-checksum", .width = 10, .height = 10, .bits = 8, .type = PNG_COLOR_TYPE_RGB_ALPHA, .spoiltChecksum = true,
         .refusal = "IDAT: CRC error"},
        {.name = "palette8-interlaced-spoilt-checksum", .width = 21, .height = 19, .bits = 8, .type = PNG_COLOR_TYPE_PALETTE,
         .interlaced = true, .paletteSize = 256, .spoiltChecksum = true, .refusal = "IDAT: CRC error"},
    };
    for (const PngSpec& spec : flushedEveryRowAcrossShapes()) specs.push_back(spec);
    TempFolder folder;
    std::mt19937 random(7);
    for (const PngSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        const std::size_t rowBytes = (static_cast<std::size_t>(spec.width * channelsOf(spec.type) * spec.bits) + 7) / 8;
        Bytes rows(rowBytes * static_cast<std::size_t>(spec.height));
        for (unsigned char& b : rows) b = static_cast<unsigned char>(random());
        if (spec.type == PNG_COLOR_TYPE_PALETTE && spec.bits == 8) {
            for (unsigned char& b : rows) b = static_cast<unsigned char>(b % spec.paletteSize);
        }
        Bytes palette(768), alphas(256);
        for (unsigned char& b : palette) b = static_cast<unsigned char>(random());
        for (unsigned char& b : alphas) b = static_cast<unsigned char>(random());
        const std::string file = folder.file(std::string(spec.name) + ".png");
        ASSERT_TRUE(writeSpecPng(file.c_str(), spec, rows, palette, alphas));

        PngSpec plain = spec;
        plain.interlaced = false;
        const std::string twin = folder.file(std::string(spec.name) + "-not-interlaced.png");
        ASSERT_TRUE(writeSpecPng(twin.c_str(), plain, rows, palette, alphas));
        const Bytes expected = simplifiedRgba(twin);
        ASSERT_EQ(expected.empty(), spec.spoiltChecksum) << "libpng's reader refuses only a spoilt checksum";
        std::string why;
        const auto image = decodeImageFile(file, why);
        if (spec.refusal) {
            EXPECT_FALSE(image);
            EXPECT_NE(why.find(spec.refusal), std::string::npos) << why;
            continue;
        }
        if (!image) {
            ADD_FAILURE() << "refused: " << why;
            continue;
        }
        ASSERT_EQ(expected.size(), 4 * image->colours.size());
        int differ = 0;
        for (std::size_t i = 0; i < image->colours.size(); ++i) {
            const Rgb& c = image->colours[i];
            const bool same = c.r == expected[4 * i] && c.g == expected[4 * i + 1] && c.b == expected[4 * i + 2] &&
                              image->transparent[i] == (expected[4 * i + 3] < 128);
            differ += same ? 0 : 1;
        }
        EXPECT_EQ(differ, 0) << "of " << image->colours.size() << " pixels";
    }
}

// A picture costs its own pixels: a GIF's frame, a PNG's rows (a filter byte
// each, each pass's rows when interlaced); nothing after them is read.
TEST(PictureFile, APictureCostsItsOwnPixelsAndNothingAfterThemIsRead) {
    TempFolder folder;
    const std::vector<Rgb> palette{{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(fixtures::writeGif(folder.file("frame.gif"), 7, 5, palette, std::vector<std::uint8_t>(35, 1)));
    ASSERT_TRUE(fixtures::writePng(folder.file("rows.png"), 7, 5, std::vector<std::uint8_t>(140, 9)));
    const PngSpec interlaced{"passes", 7, 5, 8, PNG_COLOR_TYPE_RGB_ALPHA, true};
    ASSERT_TRUE(writeSpecPng(folder.file("passes.png").c_str(), interlaced, Bytes(140, 9), {}, {}));
    const struct {
        const char* name;
        std::uintmax_t decoded;
    } cases[] = {
        {"frame.gif", 35},
        {"rows.png", 5 * (1 + 28)},
        // Passes of 1, 1, 2, 2, 4, 3 and 7 columns and 1, 1, 1, 2, 1, 3 and 2 rows.
        {"passes.png", 5 + 5 + 9 + 2 * 9 + 17 + 3 * 13 + 2 * 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = fixtures::readBytes(folder.file(c.name));
        const std::size_t size = bytes.size();
        bytes.resize(size + 100000, 0xee);   // and whatever follows
        fixtures::writeBytes(folder.file(c.name), bytes);
        std::string why;
        PictureCost cost;
        ASSERT_TRUE(decodeImageFile(folder.file(c.name), why, &cost)) << why;
        EXPECT_EQ(cost.bytesDecoded, c.decoded);
        EXPECT_LT(cost.bytesRead, size);
    }
}

// A file over the size limit is refused before a byte of it is read; one at
// the limit is read as far as its picture goes.
TEST(PictureFile, AFileOverTheSizeLimitIsRefusedUnread) {
    TempFolder folder;
    for (const char* name : {"at-the-limit.gif", "over-the-limit.gif"}) {
        ASSERT_TRUE(fixtures::writeGif(folder.file(name), 2, 2, {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0}));
    }
    std::filesystem::resize_file(folder.file("at-the-limit.gif"), maxPictureFileBytes);
    std::filesystem::resize_file(folder.file("over-the-limit.gif"), maxPictureFileBytes + 1);
    std::string why;
    PictureCost cost;
    EXPECT_TRUE(decodeImageFile(folder.file("at-the-limit.gif"), why, &cost)) << why;
    EXPECT_LT(cost.bytesRead, 100u);
    EXPECT_FALSE(decodeImageFile(folder.file("over-the-limit.gif"), why, &cost));
    EXPECT_EQ(why, "a file of " + std::to_string(maxPictureFileBytes + 1) + " bytes, more than the " +
                       std::to_string(maxPictureFileBytes) + " a picture may have");
    EXPECT_EQ(cost.bytesRead, 0u);
}

// A pipe would make a plain read wait for a writer for ever; a folder or a
// device is no picture or sound either.
TEST(PictureFile, PathsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("pipe.gif").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.file("pipe.ogg").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.gif"));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.file("pipe.gif"), "pipe"},
        {folder.file("folder.gif"), "folder"},
        {"/dev/zero", "not a regular file"},
        {folder.file("missing.gif"), "No such file"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decodeImageFile(c.path, why)) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    }

    HeadlessPlatform platform(folder.path().string());
    ::testing::internal::CaptureStderr();
    platform.drawImage(platform.loadImage("pipe.gif"), 0, 0);
    platform.playSoundFile("pipe.ogg");
    platform.playSoundFile("pipe.ogg");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("cannot load pipe.gif: a pipe"), std::string::npos) << said;
    EXPECT_NE(said.find("cannot load pipe.ogg: a pipe"), std::string::npos) << said;
}

// A picture swapped for a pipe while it is being loaded: what is checked is
// what was opened, so every load ends, with the picture or with "a pipe".
// (Checked by name and then opened by name, a load now and then opened the
// pipe and waited for a writer for ever.) A load that waits for ever is told
// from a machine that is slow by the loads' progress, not by a deadline:
// each load takes microseconds however busy the machine is, so the loads
// stand still only for a load that waits.
TEST(PictureFile, AFileSwappedForAPipeWhileLoadingNeverBlocks) {
    TempFolder folder;
    ASSERT_TRUE(fixtures::writeGif(folder.file("picture"), 2, 2, {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0}));
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    const std::string swapped = folder.file("swapped.gif");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done) {
            for (const char* name : {"picture", "pipe"}) {
                std::rename(folder.file(name).c_str(), swapped.c_str());
                std::rename(swapped.c_str(), folder.file(name).c_str());
            }
        }
    });
    // Until the loads have met both often enough.
    std::atomic<int> loadsEnded{0};
    auto loads = std::async(std::launch::async, [&] {
        int pictures = 0, pipes = 0;
        for (int i = 0; i < 2000000 && (pictures < 20000 || pipes < 20000); ++i) {
            std::string why;
            if (decodeImageFile(swapped, why)) ++pictures;
            if (why.find("pipe") != std::string::npos) ++pipes;
            ++loadsEnded;
        }
        return std::min(pictures, pipes);
    });
    // Stuck: no load ended for half a minute.
    const auto stuckAfter = std::chrono::seconds(30);
    bool stuck = false;
    auto lastProgress = std::chrono::steady_clock::now();
    for (int seen = 0; !stuck && loads.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;) {
        if (seen != loadsEnded) {
            seen = loadsEnded;
            lastProgress = std::chrono::steady_clock::now();
        }
        stuck = std::chrono::steady_clock::now() - lastProgress > stuckAfter;
    }
    done = true;
    swapper.join();
    if (stuck) {
        // Lets the stuck load go: a writer at last.
        const int writer = ::open(folder.file("pipe").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_FALSE(stuck) << "a load waited on the pipe";
    EXPECT_EQ(loads.get(), 20000);
}

}  // namespace
}  // namespace korvell
