#pragma once
// Reading GIF and PNG pictures into plain pixels, and writing a page as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "base/Screen.h"

namespace korvell {

// A picture as its file holds it. Every picture comes with palette indices:
// a GIF keeps its own; a PNG, palette or not, gets a palette of its distinct
// colours in the order they first appear, its transparent pixels on an index
// of their own (when it has more than 256, `indexed` is false and only
// `colours` is to be trusted).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colours;            // width * height, row by row
    std::vector<bool> transparent;       // width * height
    std::vector<std::uint8_t> indices;   // width * height, when indexed
    Palette palette{};
    int transparentIndex = -1;
    bool indexed = false;
};

// The largest width and height a picture may declare: far above what the
// 320x200 page can show (the game's largest pictures are 320x200), far below
// what would strain memory or time, and no larger than an X server takes as a
// window icon. The declared size is checked before a single pixel is
// allocated.
constexpr int maxPictureSide = 1024;

// The largest picture file: any picture within the side limit fits, even
// 16 bits a sample with alpha and not compressed at all (8.4 MB), while the
// game's own pictures are all under 16 KB. It bounds the bytes read: the
// chunks and blocks a picture does not need are read through (a PNG's for
// their checksums), never decompressed or kept.
constexpr std::uintmax_t maxPictureFileBytes = std::uintmax_t{16} << 20;

// The most blocks a picture file may hold besides its pixels' data: a PNG's
// chunks, a GIF's extension blocks and their sub-blocks, each counted as it
// is read. Far more than any encoder writes (libpng puts image data in chunks
// of 8 KB; a comment of 4 MB is 16,500 sub-blocks), and few enough that
// reading through them all costs milliseconds: a 16 MiB file of empty ones
// is a million blocks or more, 80 to 300 ms a load.
constexpr std::uintmax_t maxPictureBlocks = 65536;

// The most image data a picture may have for its pixels; reading stops with
// a refusal as soon as more is read.
// A GIF frame of `pixels` pixels: three bytes a pixel, room for a twelve-bit
// code for every pixel and a clear code beside each (an encoder that keeps
// its codes short clears its table every few codes, never for every pixel),
// and a few bytes for the first clear code and the end code.
std::uintmax_t gifImageDataLimit(std::uintmax_t pixels);
// A PNG of `rowBytes` bytes of rows (a filter byte each, each pass's rows
// when interlaced): the most zlib's deflate makes of the rows at any of its
// settings, which is what its deflateBound gives for settings other than its
// defaults (compressBound holds for the defaults only: at its smallest
// memory setting zlib ends a block every 127 bytes, and pixels that do not
// compress come out 4% over it), and the 8 KB libpng reads at a time. The
// flushes after the rows add to it as the image data has them: see
// pngFlushMarks.
std::uintmax_t pngImageDataLimit(std::uintmax_t rowBytes);
// What flushes can add to a PNG's image data. An encoder may flush zlib
// after every row (libpng's png_set_flush, a sync or a full flush), or
// several times a row: the block that makes the rows ends there, and an
// empty block follows, the flush's mark: stored, 3 bits, up to 7 of padding
// and 00 00 FF FF, or, for a partial flush, 10 bits of fixed codes. zlib
// writes the mark again whenever it has just filled the output buffer it
// was given: now and then with any buffer, up to seven times in a row with
// the 6 bytes libpng's buffer can be at the least. The block the flush
// ended and the block after the mark have an end and a header of their
// own, which deflate's bound counts once for every 127 bytes or so but a
// row of a few bytes does not share: an end code of 7 bits and a header of
// 3 with fixed codes, no end code and as many bits as the mark when stored
// (with codes of its own, an end code of up to 15 bits and a larger header,
// but zlib chooses such a block only where it comes out smaller than
// stored, which deflate's bound allows for).
// So each mark after a row adds to the image data limit what the flush
// took: the end code before the first mark, the mark's bits and the header
// of the block after the marks, each up to pngFlushMarkBits, for up to
// pngFlushMarks marks from one row's end to the next's. Not saved up: a
// mark before the first row adds nothing, as a flush follows a row, nor do
// marks past pngFlushMarks, and what a flush did not take is not carried
// over, so empty blocks before the last row are refused as early as before
// the first.
constexpr std::uintmax_t pngFlushMarks = 8;
constexpr std::uintmax_t pngFlushMarkBits = 42;
// The most deflate blocks a PNG's image data may have for `rows` rows of
// `rowBytes` bytes in all: one for every 127 bytes (zlib at its smallest
// memory setting ends a block every 127 codes, a byte or more each),
// pngFlushMarks a row (an encoder that flushes after each row ends two: the
// row's and the mark; marks repeat, and a few flushes a row end a block and
// a mark each) and a few more. zlib builds each block's tables, up to three
// microseconds, however little the block holds: at one for every 64 bytes,
// 16-bit pixels at the side limit could hold 131,000 blocks of the largest
// tables, 0.6 to 1 s a load; at one for every 127, 0.3 to 0.5 s, beside
// 0.25 to 0.33 s for what zlib at its smallest memory setting itself makes
// of pixels that seldom repeat.
std::uintmax_t pngDeflateBlockLimit(std::uintmax_t rowBytes, std::uintmax_t rows);
// Of those, the most that make nothing: pngFlushMarks a row and a few more.
std::uintmax_t pngEmptyDeflateBlockLimit(std::uintmax_t rows);

// What reading a picture cost, in counts: the bytes taken from the file, and
// the bytes decoded (a GIF's pixels out of its LZW code, a PNG's rows out of
// zlib, a filter byte each).
struct PictureCost {
    std::uintmax_t bytesRead = 0;
    std::uintmax_t bytesDecoded = 0;
};

// Reads a GIF (its first frame) or a PNG (its pixels, transparency and the
// chunks that say what its colour values mean), by its contents. On failure
// returns nothing and puts the reason in `why`: a file cut short, damaged,
// too large, with more image data or blocks than its pixels can need, one
// the system cannot read, or not a regular file (a FIFO or a device would
// make the read wait for ever).
// What the reading cost goes in `cost`, when given, whether it succeeds or not.
std::optional<DecodedImage> decodeImageFile(const std::string& file, std::string& why, PictureCost* cost = nullptr);

// Writes the page, through its palette, as an RGB PNG.
bool writePagePng(const std::string& file, const PageSnapshot& page);

}  // namespace korvell
