// Every picture of the asset tree, spoilt in many ways, through the real
// decoder: cut short at many lengths, with bytes flipped, and declaring huge
// sizes; then a few of them reshaped: chunks and blocks doubled, moved, lying
// about their lengths, text and colour profiles that inflate to many
// megabytes, megabytes of comments, image data running on past the last row,
// image data of clear codes or empty deflate blocks before the pixels or in
// blocks of the largest Huffman tables, tens of thousands of chunks,
// extensions and sub-blocks, more frames, and pictures at the size limit
// (the widest codes a GIF frame can have, pixels that do not compress). None
// may crash the program or make it allocate more than a picture at the size
// limit needs; each file is opened once however
// often the canvas asks for it, and each refused one gives exactly one line
// naming it; a cut file either is refused or still holds the whole picture;
// a huge declared size is always refused.
//
// What a load costs is counted, not timed: the bytes the reader takes from
// the file (never more than a picture file may have, nor for the variants
// that fill a limit more than that limit lets it), and the bytes decoded,
// both as the reader reports them and as zlib itself counts them. zlib's
// count takes in whatever libpng inflates on its own, text and profiles
// included: a picture decodes at most its own rows, and the reader inflates
// the same image data once more as it counts its deflate blocks.
//
// The process runs under a memory ceiling (an address-space limit, or
// ASan's largest allocation when built with the address sanitizer), so an
// allocation of a declared size over the limit fails the run.
#include <gtest/gtest.h>
#include <zlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "media/Fixtures.h"
#include "media/ImageFile.h"
#include "page/Canvas.h"

namespace {

// Every byte zlib inflates in this program, counted on its way out: libpng
// calls zlib's inflate, and a definition in the program comes before the
// one in zlib's library.
std::uintmax_t inflatedSoFar = 0;

}  // namespace

extern "C" int inflate(z_streamp stream, int flush) {
    using Inflate = int (*)(z_streamp, int);
    static const Inflate zlibs = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    const uInt room = stream->avail_out;
    const int result = zlibs(stream, flush);
    inflatedSoFar += room - stream->avail_out;
    return result;
}

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::LzwCodes;
using fixtures::subBlocks;

constexpr std::uintmax_t unbounded = std::numeric_limits<std::uintmax_t>::max();

void put16le(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<unsigned char>(v & 0xff);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

std::uint32_t get32be(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

Bytes repeated(const Bytes& b, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// --- GIF -------------------------------------------------------------------------

// Where the blocks of a GIF begin and end: its colour table's end, its first
// frame's descriptor, and the end of that frame's image data.
struct GifLayout {
    std::size_t blocks = 0;
    std::size_t frame = 0;
    std::size_t frameEnd = 0;
};

std::size_t subBlocksEnd(const Bytes& b, std::size_t at) {
    while (at < b.size() && b[at] != 0) at += b[at] + 1u;
    return at + 1;
}

GifLayout gifLayout(const Bytes& b) {
    GifLayout g;
    if (b.size() < 13) return g;
    g.blocks = 13;
    if (b[10] & 0x80) g.blocks += 3u << ((b[10] & 7) + 1);
    std::size_t at = g.blocks;
    while (at + 1 < b.size() && b[at] == 0x21) at = subBlocksEnd(b, at + 2);
    if (at + 10 >= b.size() || b[at] != 0x2c) return g;
    g.frame = at;
    at += 10;
    if (b[g.frame + 9] & 0x80) at += 3u << ((b[g.frame + 9] & 7) + 1);
    g.frameEnd = subBlocksEnd(b, at + 1);
    return g;
}

// Where the first frame's descriptor starts in a GIF, or 0.
std::size_t gifFrameAt(const Bytes& b) { return gifLayout(b).frame; }

// The pixels a GIF's first frame declares, or 0 when it is over the limit.
std::uintmax_t gifDeclaredPixels(const Bytes& b) {
    const std::size_t frame = gifFrameAt(b);
    if (frame == 0) return 0;
    const std::uintmax_t w = b[frame + 5] | b[frame + 6] << 8, h = b[frame + 7] | b[frame + 8] << 8;
    return w <= maxPictureSide && h <= maxPictureSide ? w * h : 0;
}

// An extension block: its label, then data in sub-blocks of up to 255 bytes.
Bytes gifExtension(unsigned char label, const Bytes& data) { return Bytes{0x21, label} + subBlocks(data); }

// A frame of `width` x `height` pixels at (left, top) with LZW code size 8
// and the given image data.
Bytes gifFrameOf(int left, int top, int width, int height, const Bytes& code) {
    Bytes out{0x2c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8};
    put16le(out, 1, left);
    put16le(out, 3, top);
    put16le(out, 5, width);
    put16le(out, 7, height);
    return out + subBlocks(code);
}

std::size_t pixelsOf(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

// A frame of pixels of colour 1, its LZW code written without compression:
// 9-bit codes, a clear code before the table would widen them.
Bytes gifFrame(int left, int top, int width, int height) {
    LzwCodes lzw(8);
    for (std::size_t i = 0; i < pixelsOf(width, height); ++i) {
        if (i > 0 && i % 254 == 0) lzw.clear();
        lzw.pixel(1);
    }
    return gifFrameOf(left, top, width, height, lzw.bytes());
}

// The same with a clear code before every pixel: 18 bits a pixel.
Bytes gifFrameClearingEveryPixel(int width, int height) {
    LzwCodes lzw(8);
    for (std::size_t i = 0; i < pixelsOf(width, height); ++i) {
        lzw.clear();
        lzw.pixel(1);
    }
    return gifFrameOf(0, 0, width, height, lzw.bytes());
}

// The same with the table filled and every pixel then a twelve-bit code:
// the widest codes a frame can have, a pixel each.
Bytes gifFrameOfTwelveBitCodes(int width, int height) {
    LzwCodes lzw(8);
    for (std::size_t i = 0; i < pixelsOf(width, height); ++i) lzw.pixel(1);
    return gifFrameOf(0, 0, width, height, lzw.bytes());
}

// --- PNG -------------------------------------------------------------------------

using Chunk = fixtures::PngChunk;
using fixtures::deflated;
using fixtures::inflated;
using fixtures::pngChunksOf;
using fixtures::pngImageData;
using fixtures::pngOf;
using fixtures::pngSignature;

// The chunks, with `extra` put before the first chunk of type `before`.
std::vector<Chunk> withBefore(std::vector<Chunk> chunks, const std::string& before, const std::vector<Chunk>& extra) {
    const auto at = std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.type == before; });
    chunks.insert(at, extra.begin(), extra.end());
    return chunks;
}

std::vector<Chunk> without(std::vector<Chunk> chunks, const std::string& type) {
    std::erase_if(chunks, [&](const Chunk& c) { return c.type == type; });
    return chunks;
}

const Chunk& first(const std::vector<Chunk>& chunks, const std::string& type) {
    return *std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.type == type; });
}

// The rows a PNG declares in its header, their bytes each, a filter byte
// each (each pass's rows when interlaced): what reading its pixels
// inflates. None for a size over the limit, or no header where it belongs.
std::vector<std::size_t> pngDeclaredRows(const Bytes& png) {
    if (png.size() < 29 || std::string(png.begin() + 12, png.begin() + 16) != "IHDR") return {};
    const std::uintmax_t w = get32be(png, 16), h = get32be(png, 20);
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned type = png[25];
    if (w > maxPictureSide || h > maxPictureSide || type > 6) return {};
    const std::size_t bits = std::size_t{png[24]} * static_cast<std::size_t>(channels[type]);
    return fixtures::pngRowSizes(w, h, bits, png[28] != 0);
}

std::uintmax_t pngDeclaredRowBytes(const Bytes& png) {
    const std::vector<std::size_t> rows = pngDeclaredRows(png);
    return std::accumulate(rows.begin(), rows.end(), std::uintmax_t{0});
}

// A PNG of `width` x `height` pixels in `bits` a sample (8 or 16) and colour
// type `type`, interlaced or not: zeros, or random bytes as zlib at its
// smallest memory setting writes them, the most image data pixels that do
// not compress come to; or with `flush` after every row, stored, where a
// flush adds the most to a row of a few bytes.
Bytes pngOfZeros(int width, int height, int bits, int type, bool interlaced, bool noise = false, int flush = Z_NO_FLUSH) {
    Bytes header(13);
    put32be(header, 0, static_cast<std::uint32_t>(width));
    put32be(header, 4, static_cast<std::uint32_t>(height));
    header[8] = static_cast<unsigned char>(bits);
    header[9] = static_cast<unsigned char>(type);
    header[12] = interlaced ? 1 : 0;
    Bytes png = pngSignature + fixtures::pngChunk("IHDR", header);
    Bytes rows(static_cast<std::size_t>(pngDeclaredRowBytes(png)), 0);
    if (!noise) return png + fixtures::pngChunk("IDAT", deflated(rows)) + fixtures::pngChunk("IEND", {});
    std::mt19937 random(11);
    for (unsigned char& b : rows) b = static_cast<unsigned char>(random());
    const std::vector<std::size_t> sizes = pngDeclaredRows(png);
    for (std::size_t at = 0, row = 0; at < rows.size(); at += sizes[row++]) rows[at] = 0;   // no filter
    if (flush != Z_NO_FLUSH) {
        return png + fixtures::pngChunk("IDAT", fixtures::deflatedRowByRow(rows, sizes, flush, 0, 1)) + fixtures::pngChunk("IEND", {});
    }
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15, 1, Z_DEFAULT_STRATEGY);
    const Bytes packed = deflated(rows, Z_FINISH, &z);
    deflateEnd(&z);
    return png + fixtures::pngChunk("IDAT", packed) + fixtures::pngChunk("IEND", {});
}

// Eight empty deflate blocks of dynamic Huffman codes, each as small as such a
// block can be (92 bits, so eight make whole bytes): its header, code lengths
// that give the end-of-block code one bit and no other code any, and that
// code. zlib builds each block's tables, a microsecond, whatever it holds.
Bytes emptyDynamicBlocks() {
    Bytes out;
    std::uint32_t bits = 0;
    int held = 0;
    const auto put = [&](std::uint32_t value, int count) {   // least significant bit first
        bits |= value << held;
        for (held += count; held >= 8; held -= 8, bits >>= 8) out.push_back(static_cast<unsigned char>(bits & 0xff));
    };
    const auto code = [&](std::uint32_t value, int count) {   // a Huffman code: most significant bit first
        for (int i = count - 1; i >= 0; --i) put(value >> i & 1, 1);
    };
    for (int block = 0; block < 8; ++block) {
        put(0, 1);   // not the last block
        put(2, 2);   // dynamic Huffman codes
        put(0, 5);   // 257 literal and length codes
        put(0, 5);   // one distance code
        put(14, 4);  // 18 code length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
        for (int length : {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) put(static_cast<std::uint32_t>(length), 3);
        code(0, 1);  // 18: 138 zero lengths
        put(127, 7);
        code(0, 1);  // 18: 118 more, up to the end-of-block code
        put(107, 7);
        code(3, 2);  // 1: the end-of-block code is one bit
        code(2, 2);  // 0: no distance code
        code(0, 1);  // the end of the block
    }
    return out;
}

Bytes compressedText(const std::string& keyword, const Bytes& header, const Bytes& text) {
    Bytes data(keyword.begin(), keyword.end());
    data.push_back(0);
    return data + header + deflated(text);
}

// A colour profile of `size` bytes, well formed enough for libpng to inflate
// all of it: an RGB display profile without tags.
Bytes colourProfile(std::size_t size) {
    Bytes p(size);
    put32be(p, 0, static_cast<std::uint32_t>(size));
    put32be(p, 8, 0x02100000);
    const auto tag = [&](std::size_t at, const char* text) { std::copy(text, text + 4, p.begin() + static_cast<long>(at)); };
    tag(12, "mntr");
    tag(16, "RGB ");
    tag(20, "XYZ ");
    tag(36, "acsp");
    put32be(p, 68, 0x0000f6d6);
    put32be(p, 72, 0x00010000);
    put32be(p, 76, 0x0000d32d);
    return p;
}

// --- variants ----------------------------------------------------------------------

struct Variant {
    std::string name;
    Bytes bytes;
    enum class Must { either, load, refuse, loadWhole } must = Must::either;
    std::uintmax_t readAtMost = unbounded;   // bytes the reader may take from the file
    std::uintmax_t sparseSize = 0;           // extended to this size on disk, when not 0
};
using Must = Variant::Must;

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

std::vector<Variant> spoiltVariantsOf(const Bytes& original, bool gif, unsigned seed) {
    std::vector<Variant> out;
    const std::string ext = gif ? ".gif" : ".png";
    // Every length through the header and colour table, then spread over the rest.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < std::min<std::size_t>(original.size(), 64); ++n) lengths.push_back(n);
    for (std::size_t i = 0; i < 64; ++i) lengths.push_back(64 + (original.size() - 64) * i / 64);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (std::size_t n : lengths) {
        // A file cut after its last pixel still holds the whole picture.
        if (n < original.size()) out.push_back({"cut" + std::to_string(n) + ext, slice(original, 0, n), Must::either});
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
    for (Bytes& b : hugeDeclarations(original, gif)) out.push_back({"huge" + std::to_string(n++) + ext, std::move(b), Must::refuse});
    return out;
}

// A palette PNG reshaped: chunks doubled and moved, lengths that lie, text
// and colour profiles inflating to megabytes, image data that runs on.
std::vector<Variant> reshapedPng(const Bytes& original) {
    const std::vector<Chunk> chunks = pngChunksOf(original);
    const Chunk& header = first(chunks, "IHDR");
    const Chunk& palette = first(chunks, "PLTE");
    const Chunk transparency{"tRNS", {0, 128, 255}};
    const Bytes rows = inflated(pngImageData(chunks));
    const Bytes noIdat = pngOf(without(without(chunks, "IDAT"), "IEND"));
    const Bytes end = fixtures::pngChunk("IEND", {});
    const auto idatOf = [](const Bytes& data) { return fixtures::pngChunk("IDAT", data); };

    std::vector<Variant> out;
    const auto add = [&](const std::string& name, Bytes bytes, Must must = Must::either, std::uintmax_t readAtMost = unbounded) {
        out.push_back({name + ".png", std::move(bytes), must, readAtMost});
    };
    add("ihdr-twice", pngOf(withBefore(chunks, "PLTE", {header})), Must::refuse);
    add("plte-twice", pngOf(withBefore(chunks, "IDAT", {palette})), Must::refuse);
    add("trns-twice", pngOf(withBefore(chunks, "IDAT", {transparency, transparency})), Must::load);
    add("plte-after-idat", pngOf(withBefore(without(chunks, "PLTE"), "IEND", {palette})), Must::refuse);
    add("trns-before-plte", pngOf(withBefore(chunks, "PLTE", {transparency})), Must::load);
    add("iend-early", pngOf(withBefore(chunks, "PLTE", {{"IEND", {}}})), Must::refuse);
    add("iend-only", pngSignature + fixtures::pngChunk("IHDR", header.data) + end, Must::refuse);
    add("unknown-critical-chunk", pngOf(withBefore(chunks, "IDAT", {{"CRIT", Bytes(16, 1)}})), Must::refuse);

    // The image data a byte a chunk, and with empty chunks between: still the picture.
    const Bytes data = pngImageData(chunks);
    Bytes byByte = noIdat, withEmpty = noIdat;
    for (unsigned char c : data) {
        byByte = byByte + idatOf({c});
        withEmpty = withEmpty + idatOf({c}) + idatOf({});
    }
    add("idat-a-byte-a-chunk", byByte + end, Must::loadWhole);
    add("idat-empty-chunks-between", withEmpty + end, Must::loadWhole);

    // Lengths that lie: longer than the file, over 31 bits, shorter than the data.
    const std::size_t idatAt = noIdat.size();
    const auto lying = [&](std::uint32_t length) {
        Bytes b = original;
        put32be(b, idatAt, length);
        return b;
    };
    add("idat-length-beyond-the-file", lying(0x7fffffff), Must::refuse);
    add("idat-length-over-31-bits", lying(0xffffffff), Must::refuse);
    add("idat-length-short", lying(static_cast<std::uint32_t>(data.size() / 2)), Must::refuse);
    Bytes lyingText = noIdat + fixtures::pngChunk("tEXt", Bytes(64, 'a'));
    put32be(lyingText, noIdat.size(), 0x7ffffff0);
    add("text-length-beyond-the-file", lyingText + idatOf(data) + end, Must::refuse);
    add("big-unknown-chunk", noIdat + fixtures::pngChunk("prVt", Bytes(std::size_t{4} << 20, 7)) + idatOf(data) + end, Must::loadWhole);

    // Text and profiles inflating to many megabytes each, and many of them.
    const Bytes megabytes(std::size_t{4} << 20, 'A');
    const Bytes zeros(std::size_t{256} << 10, 0);
    const Bytes textBomb = fixtures::pngChunk("zTXt", compressedText("Comment", {0}, megabytes));
    const Bytes zeroText = fixtures::pngChunk("zTXt", compressedText("Comment", {0}, zeros)) +
                           fixtures::pngChunk("iTXt", compressedText("Comment", {1, 0, 0, 0}, zeros));
    add("ztxt-bomb", noIdat + repeated(textBomb, 4) + idatOf(data) + end, Must::loadWhole);
    add("ztxt-bomb-after-the-image", noIdat + idatOf(data) + repeated(textBomb, 4) + end, Must::loadWhole, original.size());
    add("zero-text-many", noIdat + repeated(zeroText, 100) + idatOf(data) + end, Must::loadWhole);
    // (libpng looks at a profile in full only in a true-colour picture.)
    const std::vector<Chunk> rgb = pngChunksOf(pngOfZeros(64, 64, 8, 2, false));
    const Bytes profile = fixtures::pngChunk("iCCP", compressedText("bomb", {0}, colourProfile(std::size_t{1} << 20)));
    add("iccp-bomb", pngOf(without(without(rgb, "IDAT"), "IEND")) + repeated(profile, 20) + idatOf(pngImageData(rgb)) + end, Must::load);

    // Image data running on past the last row, in the same stream: 16 MB of
    // zeros in 16 KB of file, read through to the checksum of the chunk that
    // holds the last row but not inflated; and the same in chunks of its
    // own, not read.
    const Bytes runOn(std::size_t{16} << 20, 0);
    const Bytes runningOn = noIdat + idatOf(deflated(rows + runOn));
    add("trailing-zeros", runningOn + end, Must::loadWhole, runningOn.size());
    z_stream z{};
    deflateInit(&z, 9);
    const Bytes rowsFlushed = deflated(rows, Z_FULL_FLUSH, &z);
    const Bytes rest = deflated(runOn, Z_FINISH, &z);
    deflateEnd(&z);
    Bytes ownChunks = noIdat + idatOf(rowsFlushed);
    const std::size_t rowsEnd = ownChunks.size();
    for (std::size_t at = 0; at < rest.size(); at += 1024) ownChunks = ownChunks + idatOf(slice(rest, at, std::min(rest.size(), at + 1024)));
    add("trailing-zeros-in-chunks-of-their-own", ownChunks + end, Must::loadWhole, rowsEnd);

    // Image data past what the rows can need: a hundred thousand empty
    // deflate blocks before them (1.1 MB), refused once the image data read
    // is past the limit.
    const std::uintmax_t dataLimit = pngImageDataLimit(pngDeclaredRowBytes(original));
    const Bytes emptyBlocks = slice(data, 0, 2) + repeated(emptyDynamicBlocks(), 12500) + slice(data, 2, data.size());
    add("empty-deflate-blocks-before-the-rows", noIdat + idatOf(emptyBlocks) + end, Must::refuse, noIdat.size() + 8 + dataLimit);
    // Chunks past their count: empty ones of no meaning, or of image data.
    const std::uintmax_t most = maxPictureBlocks;
    add("empty-chunks-many", noIdat + repeated(fixtures::pngChunk("prVt", {}), static_cast<int>(most)) + idatOf(data) + end,
        Must::refuse, noIdat.size() + 12 * most);
    add("empty-image-data-chunks-many",
        noIdat + idatOf(slice(data, 0, 1)) + repeated(idatOf({}), static_cast<int>(most)) + idatOf(slice(data, 1, data.size())) + end,
        Must::refuse, noIdat.size() + 12 * most + 1);
    return out;
}

// A GIF reshaped: many and huge extension blocks, more frames, frames
// larger than or outside the logical screen, LZW code sizes that lie.
std::vector<Variant> reshapedGif(const Bytes& original) {
    const GifLayout g = gifLayout(original);
    const Bytes head = slice(original, 0, g.blocks), before = slice(original, g.blocks, g.frame);
    const Bytes frame = slice(original, g.frame, g.frameEnd), tail = slice(original, g.frameEnd, original.size());
    const int screenW = original[6] | original[7] << 8, screenH = original[8] | original[9] << 8;

    std::vector<Variant> out;
    const auto add = [&](const std::string& name, Bytes bytes, Must must = Must::either, std::uintmax_t readAtMost = unbounded) {
        out.push_back({name + ".gif", std::move(bytes), must, readAtMost});
    };
    const Bytes comment = gifExtension(0xfe, Bytes(10, 'c'));
    const Bytes application = gifExtension(0xff, Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
    add("comments-many", head + repeated(comment, 10000) + before + frame + tail, Must::loadWhole);
    add("comment-bomb", head + gifExtension(0xfe, Bytes(std::size_t{4} << 20, 'c')) + before + frame + tail, Must::loadWhole);
    add("application-blocks", head + repeated(application, 1000) + gifExtension(0xff, Bytes(std::size_t{1} << 20, 'x')) + before + frame + tail,
        Must::loadWhole);
    add("unknown-extension", head + gifExtension(0x99, Bytes(1000, 'u')) + before + frame + tail, Must::loadWhole);
    add("frames-many", head + before + frame + repeated(before + frame, 200) + tail, Must::loadWhole, g.frameEnd);
    add("comments-after-the-frame", head + before + frame + repeated(gifExtension(0xfe, Bytes(std::size_t{1} << 20, 'c')), 4) + tail,
        Must::loadWhole, g.frameEnd);
    add("frame-larger-than-the-screen", head + before + gifFrame(0, 0, screenW + 64, screenH + 64) + tail, Must::load);
    add("frame-at-the-side-limit", head + before + gifFrame(0, 0, maxPictureSide, maxPictureSide) + tail, Must::load);
    add("frame-outside-the-screen", head + before + gifFrame(60000, 60000, 64, 64) + tail, Must::load);
    add("frame-partly-outside", head + before + gifFrame(screenW - 8, screenH - 8, 64, 64) + tail, Must::load);
    add("no-frame", head + before + tail, Must::refuse);
    add("no-trailer", head + before + frame, Must::loadWhole);
    const std::size_t codeSizeAt = g.frame + 10 + ((original[g.frame + 9] & 0x80) ? 3u << ((original[g.frame + 9] & 7) + 1) : 0);
    for (int size : {0, 1, 2, 9, 12, 255}) {
        Bytes b = original;
        b[codeSizeAt] = static_cast<unsigned char>(size);
        add("lzw-code-size-" + std::to_string(size), b, size < 2 || size > 8 ? Must::refuse : Must::either);
    }

    // Clear codes at any rate an encoder might write them, and twelve-bit
    // codes for every pixel, load; 4 MiB of clear codes before the frame's
    // own codes are refused once the image data read is past the limit.
    add("frame-clearing-before-every-pixel", head + before + gifFrameClearingEveryPixel(maxPictureSide, maxPictureSide) + tail, Must::load);
    add("frame-of-twelve-bit-codes", head + before + gifFrameOfTwelveBitCodes(maxPictureSide, maxPictureSide) + tail, Must::load);
    const int codeSize = original[codeSizeAt];
    LzwCodes eightClears(codeSize);
    for (int i = 1; i < 8; ++i) eightClears.clear();
    Bytes ownCodes;
    for (std::size_t at = codeSizeAt + 1; original[at] != 0; at += original[at] + 1u) ownCodes = ownCodes + slice(original, at + 1, at + 1 + original[at]);
    const Bytes upToTheCodes = slice(original, 0, codeSizeAt + 1);
    const std::uintmax_t dataLimit = gifImageDataLimit(gifDeclaredPixels(original));
    add("clear-codes-before-the-pixels", upToTheCodes + subBlocks(repeated(eightClears.bytes(false), (4 << 20) / (codeSize + 1)) + ownCodes) + tail,
        Must::refuse, upToTheCodes.size() + dataLimit + dataLimit / 255 + 256);
    add("image-data-a-byte-a-sub-block", upToTheCodes + subBlocks(ownCodes, 1) + tail, Must::loadWhole);

    // Extension blocks and sub-blocks past their count.
    const std::uintmax_t most = maxPictureBlocks;
    add("empty-extensions-many", head + repeated({0x21, 0xfe, 0}, static_cast<int>(most + 1)) + before + frame + tail, Must::refuse,
        g.blocks + 3 * (most + 1));
    add("sub-blocks-many", head + Bytes{0x21, 0xfe} + repeated({1, 'c'}, static_cast<int>(most)) + Bytes{0} + before + frame + tail,
        Must::refuse, g.blocks + 2 + 2 * most + 1);
    return out;
}

// 16-bit pixels at the side limit, their rows behind 200,000 empty deflate
// blocks: 2.3 MB, within the 8.4 MB of image data such rows may have, but
// more blocks than they can need, and more empty ones than their flushes
// can write, refused once libpng's read that passes that count is read.
Variant emptyDeflateBlocksWithinTheDataLimit() {
    const Bytes zeros = pngOfZeros(maxPictureSide, maxPictureSide, 16, 6, false);
    const std::vector<Chunk> chunks = pngChunksOf(zeros);
    const Bytes data = pngImageData(chunks), noIdat = pngOf(without(without(chunks, "IDAT"), "IEND"));
    const std::uintmax_t rowBytes = pngDeclaredRowBytes(zeros), emptyLimit = pngEmptyDeflateBlockLimit(maxPictureSide);
    const Bytes blocks = slice(data, 0, 2) + repeated(emptyDynamicBlocks(), 25000) + slice(data, 2, data.size());
    EXPECT_LT(blocks.size(), pngImageDataLimit(rowBytes));
    return {"limit-rgba16-empty-deflate-blocks.png", noIdat + fixtures::pngChunk("IDAT", blocks) + fixtures::pngChunk("IEND", {}),
            Must::refuse, noIdat.size() + 8 + (emptyLimit + 1) * 12 + 8192};
}

// Deflate's bits: values least significant bit first, Huffman codes most
// significant bit first.
class DeflateBits {
public:
    void put(std::uint32_t value, int count) {
        bits_ |= value << held_;
        for (held_ += count; held_ >= 8; held_ -= 8, bits_ >>= 8) out_.push_back(static_cast<unsigned char>(bits_ & 0xff));
    }
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put(value >> i & 1, 1);
    }
    // Zeros up to a whole byte.
    void toWholeByte() {
        if (held_ > 0) put(0, 8 - held_);
    }
    // The bits so far; whole bytes only when they fill them.
    const Bytes& bytes() const { return out_; }

private:
    Bytes out_;
    std::uint32_t bits_ = 0;
    int held_ = 0;
};

// A deflate block of dynamic Huffman codes with a code for every literal,
// length and distance (286 of 8 and 9 bits, 30 of 4 and 5), the largest
// tables inflate builds, in 236 bits with the end-of-block code; it makes
// `zeros` zero bytes, a literal and then matches at distance 1, or nothing.
void putBlockOfFullTables(DeflateBits& w, std::size_t zeros) {
    w.put(0, 1);   // not the last block
    w.put(2, 2);   // dynamic Huffman codes
    w.put(29, 5);  // 286 literal and length codes
    w.put(29, 5);  // 30 distance codes
    w.put(8, 4);   // 12 code length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4
    for (int length : {1, 0, 0, 0, 3, 0, 3, 0, 0, 3, 0, 3}) w.put(static_cast<std::uint32_t>(length), 3);
    // Code length codes: 16 (repeat the last length 3 to 6 times) is 0,
    // lengths 4, 5, 8 and 9 are 100, 101, 110 and 111.
    const auto lengths = [&](std::uint32_t length, int times) {   // a length, then repeated
        w.code(length == 4 ? 4 : length == 5 ? 5 : length == 8 ? 6 : 7, 3);
        for (int left = times - 1; left > 0; left -= std::min(left, 6)) {
            w.code(0, 1);
            w.put(static_cast<std::uint32_t>(std::min(left, 6) - 3), 2);
        }
    };
    lengths(8, 226);   // literals 0 to 225: codes 0 to 225
    lengths(9, 60);    // 226 to 285: codes 452 to 511 (the end of block, 256, is 482)
    lengths(4, 1);     // distance codes 0 and 1: 0 and 1
    lengths(4, 1);
    lengths(5, 28);    // the others: 4 to 31
    if (zeros > 0) w.code(0, 8);   // a zero
    static constexpr int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (std::size_t left = zeros > 0 ? zeros - 1 : 0; left > 0;) {
        if (left < 3) {   // too few for a match
            w.code(0, 8);
            --left;
            continue;
        }
        // Matches of 258 while the rest allows one of 3 or more after them.
        const int length = static_cast<int>(left <= 258 ? left : left - 258 >= 3 ? 258 : left - 3);
        int c = 28;
        while (base[c] > length) --c;
        w.code(static_cast<std::uint32_t>(452 + 257 + c - 226), 9);   // the length's symbol, 257 + c
        w.put(static_cast<std::uint32_t>(length - base[c]), extra[c]);
        w.code(0, 4);   // distance 1
        left -= static_cast<std::size_t>(length);
    }
    w.code(482, 9);   // the end of the block
}

// 16-bit pixels at the side limit (zeros) in deflate blocks of the largest
// tables inflate builds, each a few hundred bits, all within the image data
// and block limits of before, which let such a picture cost more than ten
// times what its pixels cost as zlib writes them. Blocks that make nothing, before the
// rows: refused once they are past what the rows' flushes can need. Blocks
// that make 64 bytes each: refused once past the blocks the rows can need,
// one for every 127 bytes as zlib ends them.
std::vector<Variant> costlyBlocksAtTheSideLimit() {
    const Bytes zeros = pngOfZeros(maxPictureSide, maxPictureSide, 16, 6, false);
    const std::vector<Chunk> chunks = pngChunksOf(zeros);
    const Bytes data = pngImageData(chunks), noIdat = pngOf(without(without(chunks, "IDAT"), "IEND"));
    const std::uintmax_t rowBytes = pngDeclaredRowBytes(zeros);
    const std::uintmax_t emptyLimit = pngEmptyDeflateBlockLimit(maxPictureSide), blockLimit = pngDeflateBlockLimit(rowBytes, maxPictureSide);
    const auto png = [&](const Bytes& imageData) { return noIdat + fixtures::pngChunk("IDAT", imageData) + fixtures::pngChunk("IEND", {}); };

    // 135,176 blocks of 236 bits, eight to 236 whole bytes; then the rows
    // as zlib writes them.
    DeflateBits empty;
    for (int i = 0; i < 8; ++i) putBlockOfFullTables(empty, 0);
    const Bytes emptyBlocks = slice(data, 0, 2) + repeated(empty.bytes(), 135176 / 8) + slice(data, 2, data.size());
    EXPECT_LT(emptyBlocks.size(), pngImageDataLimit(rowBytes));

    DeflateBits making64;
    for (std::uintmax_t made = 0; made < rowBytes; made += 64) putBlockOfFullTables(making64, 64);
    making64.put(3, 3);   // the last block: fixed codes, nothing in it
    making64.put(0, 7);
    making64.toWholeByte();
    Bytes blocksOf64 = Bytes{0x78, 0x01} + making64.bytes();
    fixtures::appendBe32(blocksOf64, static_cast<std::uint32_t>(adler32(1, Bytes(rowBytes, 0).data(), static_cast<uInt>(rowBytes))));
    EXPECT_EQ(fixtures::inflated(blocksOf64).size(), rowBytes);
    EXPECT_LT(blocksOf64.size(), pngImageDataLimit(rowBytes));

    return {
        {"limit-rgba16-empty-blocks-of-full-tables.png", png(emptyBlocks), Must::refuse, noIdat.size() + 8 + (emptyLimit + 1) * 30 + 8192},
        {"limit-rgba16-blocks-of-full-tables-making-64-bytes.png", png(blocksOf64), Must::refuse,
         noIdat.size() + 8 + (blockLimit + 1) * 33 + 8192},
    };
}

// Legal pictures at the side limit, each the largest of its kind.
std::vector<Variant> atTheSideLimit() {
    const int side = maxPictureSide;
    return {
        {"limit-rgba16.png", pngOfZeros(side, side, 16, 6, false), Must::load},
        {"limit-rgba16-interlaced.png", pngOfZeros(side, side, 16, 6, true), Must::load},
        {"limit-wide-grey.png", pngOfZeros(side, 1, 8, 0, false), Must::load},
        {"limit-tall-grey-interlaced.png", pngOfZeros(1, side, 8, 0, true), Must::load},
        {"limit-rgba16-noise.png", pngOfZeros(side, side, 16, 6, false, true), Must::load},
        {"limit-rgba16-interlaced-noise-flushed-every-row.png", pngOfZeros(side, side, 16, 6, true, true, Z_SYNC_FLUSH), Must::load},
        {"limit-tall-grey-interlaced-noise-fully-flushed-every-row.png", pngOfZeros(1, side, 8, 0, true, true, Z_FULL_FLUSH), Must::load},
        emptyDeflateBlocksWithinTheDataLimit(),
    };
}

// --- loading -----------------------------------------------------------------------

struct Loads {
    std::vector<std::string> refused;
    std::map<std::string, std::uintmax_t> inflated;   // by zlib, while each variant loaded
};

// Loads every variant twice through the canvas, opening its file on the
// first only (the second time from its cache, a refused picture as well as
// one that loads; `opens` watches the canvas's folder): each loaded picture is within the limits and goes to `check`; each
// refused one is one line naming it.
Loads loadEach(Canvas& canvas, fixtures::OpenCounter& opens, const std::vector<Variant>& variants,
               const std::function<void(const Variant&, const Image&)>& check) {
    Loads loads;
    opens.opened();
    ::testing::internal::CaptureStderr();
    for (const Variant& v : variants) {
        const std::uintmax_t before = inflatedSoFar;
        for (int again = 0; again < 2; ++again) {
            const Image* image = canvas.image(canvas.loadImage(v.name));
            if (again == 0) loads.inflated[v.name] = inflatedSoFar - before;
            if (!image) {
                if (again == 0) loads.refused.push_back(v.name);
                continue;
            }
            EXPECT_TRUE(image->width <= maxPictureSide && image->height <= maxPictureSide) << v.name;
            EXPECT_EQ(image->indices.size(), static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
            if (again == 0) check(v, *image);
        }
        EXPECT_EQ(opens.opened()[v.name], 1) << v.name;
        canvas.setScreenMode(13);   // lets go of the pictures loaded so far
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(loads.refused.size())) << said;
    for (const std::string& name : loads.refused) EXPECT_NE(said.find("cannot load " + name + ": "), std::string::npos) << name;
    for (const Variant& v : variants) {
        const bool refused = std::find(loads.refused.begin(), loads.refused.end(), v.name) != loads.refused.end();
        EXPECT_TRUE(v.must != Must::refuse || refused) << v.name << " was not refused";
        EXPECT_TRUE(v.must == Must::refuse || v.must == Must::either || !refused) << v.name << " was refused";
    }
    return loads;
}

// What a load may decode: the picture's own rows (a PNG's as its header
// declares them, a filter byte each; a GIF's first frame), and a little slack.
std::uintmax_t decodesAtMost(const Bytes& bytes) {
    const bool gif = bytes.size() >= 3 && bytes[0] == 'G';
    return (gif ? gifDeclaredPixels(bytes) : pngDeclaredRowBytes(bytes)) + 1024;
}

// What zlib may inflate for a load: the rows libpng inflates, and the same
// again as the reader counts the image data's deflate blocks (up to the
// block that reaches the last row, 16 KB at a time).
std::uintmax_t inflatesAtMost(const Bytes& bytes) { return 2 * decodesAtMost(bytes) + 16384; }

std::vector<fs::path> assetPictures() {
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVELL_ASSET_ROOT) / "KORVELL")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".gif" || ext == ".png")) pictures.push_back(entry.path());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

TEST(PictureFuzz, SpoiltPicturesAreRefusedOnceEachAndNeverCrashOrOverallocate) {
    const std::vector<fs::path> pictures = assetPictures();
    ASSERT_GT(pictures.size(), 100u);

    std::size_t variants = 0, refused = 0;
    fixtures::OpenCounter opens;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        SCOPED_TRACE(pictures[p].string());
        const Bytes original = fixtures::readBytes(pictures[p]);
        ASSERT_GT(original.size(), 64u);
        fixtures::TempFolder folder;
        opens.watch(folder.path());
        Warnings warnings;
        Canvas canvas(folder.path().string(), warnings);
        const auto spoilt = spoiltVariantsOf(original, pictures[p].extension() == ".gif", static_cast<unsigned>(p));
        for (const Variant& v : spoilt) fixtures::writeBytes(folder.file(v.name), v.bytes);
        fixtures::writeBytes(folder.file("whole"), original);
        const Image* whole = canvas.image(canvas.loadImage("whole"));
        ASSERT_TRUE(whole);
        const std::vector<std::uint8_t> wholeIndices = whole->indices;

        const Loads loads = loadEach(canvas, opens, spoilt, [&](const Variant& v, const Image& image) {
            if (v.name.starts_with("cut")) {
                EXPECT_EQ(image.indices, wholeIndices) << v.name;
            }
        });
        for (const Variant& v : spoilt) EXPECT_LE(loads.inflated.at(v.name), inflatesAtMost(v.bytes)) << v.name;
        variants += spoilt.size();
        refused += loads.refused.size();
    }
    std::printf("%zu pictures, %zu spoilt variants, %zu refused\n", pictures.size(), variants, refused);
}

TEST(PictureFuzz, ReshapedPicturesCostNoMoreThanTheirOwnPixels) {
    const fs::path root = fs::path(KORVELL_ASSET_ROOT) / "KORVELL";
    const Bytes png = fixtures::readBytes(root / "menu" / "playerA.png");
    const Bytes gif = fixtures::readBytes(root / "menu" / "titre.gif");
    std::vector<Variant> reshaped = reshapedPng(png);
    for (Variant& v : reshapedGif(gif)) reshaped.push_back(std::move(v));
    for (Variant& v : atTheSideLimit()) reshaped.push_back(std::move(v));
    for (Variant& v : costlyBlocksAtTheSideLimit()) reshaped.push_back(std::move(v));
    reshaped.push_back({"over-the-file-size-limit.png", png, Must::refuse, 0, maxPictureFileBytes + 1});
    reshaped.push_back({"over-the-file-size-limit.gif", gif, Must::refuse, 0, maxPictureFileBytes + 1});

    fixtures::TempFolder folder;
    for (const Variant& v : reshaped) {
        fixtures::writeBytes(folder.file(v.name), v.bytes);
        if (v.sparseSize) fs::resize_file(folder.file(v.name), v.sparseSize);
    }
    Warnings warnings;
    Canvas canvas(folder.path().string(), warnings);
    std::map<std::string, std::vector<std::uint8_t>> wholes;
    for (const char* name : {"playerA.png", "titre.gif"}) {
        fixtures::writeBytes(folder.file(name), name[0] == 'p' ? png : gif);
        const std::uintmax_t before = inflatedSoFar;
        const Image* whole = canvas.image(canvas.loadImage(name));
        ASSERT_TRUE(whole);
        wholes[name[0] == 'p' ? ".png" : ".gif"] = whole->indices;
        if (name[0] == 'p') {
            ASSERT_GT(inflatedSoFar, before) << "zlib's count misses what libpng inflates";
        }
    }

    fixtures::OpenCounter opens(folder.path());
    const Loads loads = loadEach(canvas, opens, reshaped, [&](const Variant& v, const Image& image) {
        if (v.must == Must::loadWhole) {
            EXPECT_EQ(image.indices, wholes[fs::path(v.name).extension().string()]) << v.name;
        }
    });
    for (const Variant& v : reshaped) {
        SCOPED_TRACE(v.name);
        std::string why;
        PictureCost cost;
        decodeImageFile(folder.file(v.name), why, &cost);
        EXPECT_LE(cost.bytesRead, std::min<std::uintmax_t>(v.bytes.size(), maxPictureFileBytes));
        EXPECT_LE(cost.bytesRead, v.readAtMost);
        EXPECT_LE(cost.bytesDecoded, decodesAtMost(v.bytes));
        EXPECT_LE(loads.inflated.at(v.name), inflatesAtMost(v.bytes));
    }
    std::printf("%zu reshaped variants, %zu refused\n", reshaped.size(), loads.refused.size());
}

}  // namespace
}  // namespace korvell
