#pragma once
// Small pictures written by the tests themselves, in a fresh temporary folder
// (or a GIF's image data written code by code), and whole files read and
// written as bytes.

#include <gif_lib.h>
#include <png.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "page/Canvas.h"

namespace korvell::fixtures {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvell-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

using Bytes = std::vector<unsigned char>;

inline Bytes readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 32-bit value appended most significant byte first.
inline void appendBe32(Bytes& b, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(value >> shift));
}

// One PNG chunk: its length, its type, its data and its checksum, appended
// to room set aside for them all (GCC 12 at -O3 reads the type's copy into a
// vector that grew by single bytes as a write past its end).
inline Bytes pngChunk(const std::string& type, const Bytes& data) {
    Bytes out;
    out.reserve(12 + data.size());
    appendBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4))));
    return out;
}

const Bytes pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct PngChunk {
    std::string type;
    Bytes data;
};

// A PNG's chunks after its signature, as far as they are whole.
inline std::vector<PngChunk> pngChunksOf(const Bytes& png) {
    std::vector<PngChunk> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 | png[at + 3];
        if (at + 12 + length > png.size()) break;
        const auto data = png.begin() + static_cast<long>(at + 8);
        out.push_back({std::string(data - 4, data), Bytes(data, data + static_cast<long>(length))});
        at += 12 + length;
    }
    return out;
}

inline Bytes pngOf(const std::vector<PngChunk>& chunks) {
    Bytes out = pngSignature;
    for (const PngChunk& c : chunks) {
        const Bytes chunk = pngChunk(c.type, c.data);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// The image data of a PNG: all its IDAT chunks' data, one zlib stream.
inline Bytes pngImageData(const std::vector<PngChunk>& chunks) {
    Bytes out;
    for (const PngChunk& c : chunks) {
        if (c.type == "IDAT") out.insert(out.end(), c.data.begin(), c.data.end());
    }
    return out;
}

// `raw` deflated by zlib: a whole stream at level 9, or, through a stream
// already going, with the flush given.
inline Bytes deflated(const Bytes& raw, int flush = Z_FINISH, z_stream* going = nullptr) {
    z_stream own{};
    z_stream& z = going ? *going : own;
    if (!going) deflateInit(&z, 9);
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
    z.next_in = const_cast<unsigned char*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    if (!going) deflateEnd(&z);
    return out;
}

inline Bytes inflated(const Bytes& packed) {
    Bytes out(1 << 16);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<unsigned char*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    for (;;) {
        const std::size_t had = out.size();
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        if (inflate(&z, Z_NO_FLUSH) != Z_OK) break;
        if (z.avail_out == 0) out.resize(had * 2);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// The bytes of each row of a PNG of `width` x `height` pixels of
// `bitsPerPixel` bits, in the order its image data holds them: a filter byte
// each, and when interlaced each pass's rows in turn, every 8th, 4th or 2nd
// row and column from its own start (a pass with no columns has no rows).
inline std::vector<std::size_t> pngRowSizes(std::size_t width, std::size_t height, std::size_t bitsPerPixel, bool interlaced) {
    struct Pass {
        std::size_t x0, dx, y0, dy;
    };
    static constexpr Pass whole[] = {{0, 1, 0, 1}};
    static constexpr Pass adam7[] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::vector<std::size_t> sizes;
    for (const Pass& p : interlaced ? std::span<const Pass>(adam7) : std::span<const Pass>(whole)) {
        const std::size_t columns = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const std::size_t rows = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        if (columns > 0) sizes.insert(sizes.end(), rows, 1 + (columns * bitsPerPixel + 7) / 8);
    }
    return sizes;
}

// Rows (of the sizes given, one after another in `rows`) deflated by zlib at
// `level` and `memLevel`, with `flush` after every row, then ended; with
// `emptyBlocks` empty stored blocks, as a sync or full flush writes them,
// before the last row (after the flush before it, where the stream is at a
// whole byte).
inline Bytes deflatedRowByRow(const Bytes& rows, const std::vector<std::size_t>& sizes, int flush, int level, int memLevel = 8,
                              std::size_t emptyBlocks = 0) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, memLevel, Z_DEFAULT_STRATEGY);
    Bytes out;
    std::size_t at = 0;
    for (std::size_t row = 0; row < sizes.size(); ++row) {
        const std::size_t size = sizes[row];
        for (std::size_t i = 0; row + 1 == sizes.size() && i < emptyBlocks; ++i) out.insert(out.end(), {0, 0, 0, 0xff, 0xff});
        const Bytes part = deflated(Bytes(rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + size)), flush, &z);
        out.insert(out.end(), part.begin(), part.end());
        at += size;
    }
    const Bytes end = deflated({}, Z_FINISH, &z);
    out.insert(out.end(), end.begin(), end.end());
    deflateEnd(&z);
    return out;
}

// A GIF of `width` x `height` palette indices over `palette` (up to 256
// colours), with an optional transparent index.
inline bool writeGif(const std::string& file, int width, int height, const std::vector<Rgb>& palette,
                     const std::vector<std::uint8_t>& indices, int transparentIndex = -1) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) return false;
    int size = 2;
    while (size < static_cast<int>(palette.size())) size *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
        GifByteType extension[4];
        std::size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        std::memcpy(row.data(), indices.data() + static_cast<std::size_t>(y * width), row.size());
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// LZW codes as a GIF frame's image data, each as wide as a decoder reads it:
// one bit over the code size after a clear code, a bit wider each time the
// table's next entry needs it, up to twelve bits once the table is full.
class LzwCodes {
public:
    explicit LzwCodes(int codeSize) : clear_(1u << codeSize), codeSize_(codeSize), width_(codeSize + 1) { clear(); }

    void clear() {
        put(clear_);
        next_ = clear_ + 2;
        width_ = codeSize_ + 1;
        first_ = true;
    }
    void pixel(std::uint32_t index) {
        put(index);
        if (!first_ && next_ < 4096 && ++next_ == 1u << width_ && width_ < 12) ++width_;
        first_ = false;
    }
    // Ended with the end code; the bytes so far when `end` is false (whole
    // bytes only when the codes so far fill them).
    Bytes bytes(bool end = true) {
        if (end) put(clear_ + 1);
        Bytes out = code_;
        if (end && held_ > 0) out.push_back(static_cast<unsigned char>(bits_ & 0xff));
        return out;
    }

private:
    void put(std::uint32_t c) {
        bits_ |= c << held_;
        for (held_ += width_; held_ >= 8; held_ -= 8, bits_ >>= 8) code_.push_back(static_cast<unsigned char>(bits_ & 0xff));
    }

    const std::uint32_t clear_;
    const int codeSize_;
    std::uint32_t next_ = 0, bits_ = 0;
    int width_, held_ = 0;
    bool first_ = true;
    Bytes code_;
};

// Data in sub-blocks of `size` bytes, and the empty one that ends them.
inline Bytes subBlocks(const Bytes& data, std::size_t size = 255) {
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += size) {
        const std::size_t n = std::min(size, data.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
    return out;
}

// A true-colour PNG; alpha 0 marks a transparent pixel.
inline bool writePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// Counts the opens of each file of the folders watched as the kernel reports
// them: what a test of a cache counts, rather than timing it. Closes are
// watched too, only so that the kernel does not merge one open with the
// next. (Each counter costs the kernel tens of milliseconds to let go of:
// one for a whole test, watching each new folder.)
class OpenCounter {
public:
    OpenCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    explicit OpenCounter(const std::filesystem::path& folder) : OpenCounter() { watch(folder); }
    ~OpenCounter() { ::close(fd_); }
    void watch(const std::filesystem::path& folder) { inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens of each file (by its name) since the last call.
    std::map<std::string, int> opened() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_OPEN)) ++opens[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd_;
};

}  // namespace korvell::fixtures
