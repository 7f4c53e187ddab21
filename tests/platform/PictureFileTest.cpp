// Picture files that are cut short, oversized or not files at all: each one is
// refused with its reason, before anything of the declared size is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/Fixtures.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ImageFile.h"

namespace korvell {
namespace {

using Bytes = std::vector<unsigned char>;
using fixtures::TempFolder;

void put16(Bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void put32be(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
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
    put32be(b, static_cast<std::uint32_t>(data.size()));
    Bytes chunk(type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    b.insert(b.end(), chunk.begin(), chunk.end());
    put32be(b, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
}

// A PNG declaring the given size over one compressed zero byte: 69 bytes,
// every checksum right.
Bytes pngDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32be(header, width);
    put32be(header, height);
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

void write(const std::string& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
        write(folder.file(c.name), c.bytes);
        std::string why;
        EXPECT_FALSE(decodeImageFile(folder.file(c.name), why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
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
// pipe and waited for a writer for ever.)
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
    auto loads = std::async(std::launch::async, [&] {
        int pictures = 0, pipes = 0;
        for (int i = 0; i < 2000000 && (pictures < 20000 || pipes < 20000); ++i) {
            std::string why;
            if (decodeImageFile(swapped, why)) ++pictures;
            if (why.find("pipe") != std::string::npos) ++pipes;
        }
        return std::min(pictures, pipes);
    });
    const bool ended = loads.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    done = true;
    swapper.join();
    if (!ended) {
        // Lets the stuck load go: a writer at last.
        const int writer = ::open(folder.file("pipe").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_TRUE(ended) << "a load waited on the pipe";
    EXPECT_EQ(loads.get(), 20000);
}

}  // namespace
}  // namespace korvell
