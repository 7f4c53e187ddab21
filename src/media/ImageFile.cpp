#include "media/ImageFile.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "media/AssetFile.h"

namespace korvell {
namespace {

std::size_t area(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

bool withinSizeLimit(long width, long height, std::string& why) {
    if (width <= maxPictureSide && height <= maxPictureSide) return true;
    why = "declares " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
          std::to_string(maxPictureSide) + "x" + std::to_string(maxPictureSide) + " a picture may have";
    return false;
}

// The opened file as the decoders read it: every byte they take is counted,
// and none past the size a picture file may have (a file that grows while it
// is read ends there). A read that comes up short says why, so that the
// refusal names the real cause instead of the decoder's guess at it.
struct Source {
    std::FILE* file;
    PictureCost cost;
    const char* shortRead = nullptr;   // why the last short read was short

    std::size_t take(void* into, std::size_t count) {
        const std::uintmax_t left = maxPictureFileBytes - cost.bytesRead;
        const std::size_t asked = static_cast<std::size_t>(std::min<std::uintmax_t>(count, left));
        const std::size_t got = std::fread(into, 1, asked, file);
        if (got < asked && std::ferror(file)) {
            shortRead = std::strerror(errno);
        } else if (got < asked) {
            shortRead = cost.bytesRead + got == 0 ? "empty file" : "cut short";
        } else if (got < count) {
            static_assert(maxPictureFileBytes == std::uintmax_t{16} << 20);
            shortRead = "runs on past the 16 MiB a picture file may have";
        }
        cost.bytesRead += got;
        return got;
    }

    // Why the decoder failed: the short read that made it fail, if any.
    std::string trouble(std::string decoders) const { return shortRead ? shortRead : decoders; }
};

// "more image data than its 4x4 pixels can need (56 bytes)", and the like.
std::string moreThanItsPixelsCanNeed(const char* what, long width, long height, const std::string& limit) {
    return std::string("more ") + what + " than its " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels can need (" + limit + ")";
}

std::string tooMuchImageData(long width, long height, std::uintmax_t limit) {
    return moreThanItsPixelsCanNeed("image data", width, height, std::to_string(limit) + " bytes");
}

std::string tooManyBlocks(const char* blocks) {
    return "more than " + std::to_string(maxPictureBlocks) + " " + blocks;
}

// --- GIF ----------------------------------------------------------------------------

int readGifBytes(GifFileType* gif, GifByteType* into, int count) {
    return static_cast<int>(static_cast<Source*>(gif->UserData)->take(into, static_cast<std::size_t>(count)));
}

// Why giflib failed with error `code`: the short read that made it fail, if
// any, else giflib's word on it. giflib gives no text for some failures: say
// so plainly then.
std::string gifTrouble(const Source& source, int code) {
    const char* text = code != 0 ? GifErrorString(code) : nullptr;
    return source.trouble(text ? text : "damaged");
}

// The same for a step that says whether it went through: false, and why.
bool gifFailed(const GifFileType* gif, const Source& source, std::string& why) {
    why = gifTrouble(source, gif->Error);
    return false;
}

// A frame's LZW code size is 2 to 8. giflib refuses one over 8 as it reads
// the frame's descriptor; the decoder below checks both ends all the same,
// as its tables hold no wider codes.
constexpr const char* badCodeSize = "an LZW code size outside 2 to 8";

// A frame's LZW code, decoded as its sub-blocks come in, into the frame's
// pixels in the order the file sends them. Our own decoder rather than
// giflib's: giflib clears its whole table of 4096 entries at every clear
// code, so image data of nothing but clear codes cost it a third of a
// microsecond a code (7.4 s for a 16 MiB title), where here a clear code
// costs what any other code does.
class LzwDecoder {
public:
    enum class Outcome { needsMore, complete, damaged, endedEarly };

    LzwDecoder(int codeSize, std::size_t pixels) : clear_(1 << codeSize), codeSize_(codeSize), pixels_(pixels) {
        for (int c = 0; c < clear_; ++c) {
            suffix_[static_cast<std::size_t>(c)] = first_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
            length_[static_cast<std::size_t>(c)] = 1;
        }
        restart();
    }

    Outcome feed(const GifByteType* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            held_ |= std::uint32_t{bytes[i]} << heldBits_;
            for (heldBits_ += 8; heldBits_ >= width_;) {
                const int code = static_cast<int>(held_ & ((1u << width_) - 1));
                held_ >>= width_;
                heldBits_ -= width_;
                const Outcome outcome = take(code);
                if (outcome != Outcome::needsMore) return outcome;
            }
        }
        return Outcome::needsMore;
    }

    std::vector<std::uint8_t>& pixels() { return pixels_; }
    // The pixels written so far.
    std::size_t written() const { return out_; }

private:
    static constexpr int tableSize = 4096;   // codes are at most 12 bits wide

    void restart() {
        next_ = clear_ + 2;
        width_ = codeSize_ + 1;
        previous_ = -1;
    }

    Outcome take(int code) {
        if (code == clear_) {
            restart();
            return Outcome::needsMore;
        }
        if (code == clear_ + 1) return Outcome::endedEarly;
        // A code may name an entry of the table or, the first after a clear
        // code aside, the one it is about to get.
        if (previous_ < 0 ? code > clear_ : code > next_) return Outcome::damaged;
        if (previous_ >= 0 && next_ < tableSize) {
            const std::size_t entry = static_cast<std::size_t>(next_++);
            const std::size_t before = static_cast<std::size_t>(previous_);
            prefix_[entry] = static_cast<std::uint16_t>(previous_);
            first_[entry] = first_[before];
            suffix_[entry] = first_[static_cast<std::size_t>(code == next_ - 1 ? previous_ : code)];
            length_[entry] = static_cast<std::uint16_t>(length_[before] + 1);
            if (next_ == 1 << width_ && width_ < 12) ++width_;
        }
        previous_ = code;
        // The code's string, written from its end back along its prefixes;
        // whatever runs past the frame's last pixel is dropped.
        const std::size_t length = length_[static_cast<std::size_t>(code)];
        for (std::size_t at = out_ + length, c = static_cast<std::size_t>(code); at-- > out_; c = prefix_[c]) {
            if (at < pixels_.size()) pixels_[at] = suffix_[c];
        }
        out_ = std::min(out_ + length, pixels_.size());
        return out_ == pixels_.size() ? Outcome::complete : Outcome::needsMore;
    }

    const int clear_, codeSize_;
    std::vector<std::uint8_t> pixels_;
    std::size_t out_ = 0;
    std::array<std::uint16_t, tableSize> prefix_{}, length_{};
    std::array<std::uint8_t, tableSize> suffix_{}, first_{};
    int next_ = 0, width_ = 0, previous_ = -1;
    std::uint32_t held_ = 0;
    int heldBits_ = 0;
};

// The frame's image data into `lzw`, sub-block by sub-block, up to its last
// pixel; nothing after that is read. Refused as it is read once it holds
// more than its pixels can need. True once the last pixel is in.
bool readImageData(GifFileType* gif, Source& source, LzwDecoder& lzw, GifByteType* block, std::string& why) {
    const GifImageDesc& d = gif->Image;
    const std::uintmax_t limit = gifImageDataLimit(area(d.Width, d.Height));
    std::uintmax_t taken = 0;
    for (;;) {
        if (!block) {
            why = "image data that ends before its last pixel";
            return false;
        }
        taken += block[0];
        if (taken > limit) {
            why = tooMuchImageData(d.Width, d.Height, limit);
            return false;
        }
        switch (lzw.feed(block + 1, block[0])) {
            case LzwDecoder::Outcome::complete:
                return true;
            case LzwDecoder::Outcome::endedEarly:
                why = "image data that ends before its last pixel";
                return false;
            case LzwDecoder::Outcome::damaged:
                why = "damaged image data";
                return false;
            case LzwDecoder::Outcome::needsMore:
                break;
        }
        if (DGifGetCodeNext(gif, &block) != GIF_OK) return gifFailed(gif, source, why);
    }
}

// The frame's pixels in the order the file sends them. Whatever was decoded
// is counted, whether the frame is read whole or refused part-way.
std::optional<std::vector<std::uint8_t>> decodeFrame(GifFileType* gif, Source& source, std::string& why) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) {
        why = gifTrouble(source, gif->Error);
        return std::nullopt;
    }
    if (codeSize < 2 || codeSize > 8) {
        why = badCodeSize;
        return std::nullopt;
    }
    LzwDecoder lzw(codeSize, area(gif->Image.Width, gif->Image.Height));
    const bool whole = readImageData(gif, source, lzw, block, why);
    source.cost.bytesDecoded += lzw.written();
    if (!whole) return std::nullopt;
    return std::move(lzw.pixels());
}

constexpr const char* noPicture = "no picture in it";

// A logical screen's or a frame's size: some pixels, and within the limit.
bool hasPixelsWithinLimit(long width, long height, std::string& why) {
    if (width > 0 && height > 0) return withinSizeLimit(width, height, why);
    why = noPicture;
    return false;
}

// One more block of those a picture file may have besides its pixels' data.
bool countBlock(std::uintmax_t& blocks, std::string& why) {
    if (++blocks <= maxPictureBlocks) return true;
    why = tooManyBlocks("extension blocks");
    return false;
}

// An extension block read through a sub-block at a time, each counted; only
// a graphic control block is looked at, for its transparent index.
bool readExtension(GifFileType* gif, const Source& source, std::uintmax_t& blocks, int& transparentIndex, std::string& why) {
    int code = 0;
    GifByteType* block = nullptr;
    if (!countBlock(blocks, why)) return false;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return gifFailed(gif, source, why);
    GraphicsControlBlock gcb;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
        transparentIndex = gcb.TransparentColor;
    while (block) {
        if (!countBlock(blocks, why)) return false;
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return gifFailed(gif, source, why);
    }
    return true;
}

// The records up to the first frame's descriptor, its extension blocks and
// their sub-blocks at most maxPictureBlocks in all.
bool readUpToTheFirstFrame(GifFileType* gif, const Source& source, int& transparentIndex, std::string& why) {
    std::uintmax_t blocks = 0;
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != IMAGE_DESC_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) != GIF_OK) return gifFailed(gif, source, why);
        if (record == TERMINATE_RECORD_TYPE) {
            why = noPicture;
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE && !readExtension(gif, source, blocks, transparentIndex, why)) return false;
    }
    return true;
}

// The first frame's descriptor, and its colour map (or the file's) into
// `palette`.
bool readFrameDescriptor(GifFileType* gif, const Source& source, Palette& palette, std::string& why) {
    if (DGifGetImageDesc(gif) != GIF_OK) {
        // giflib refuses an LZW code size over 8 as if a read had failed.
        if (gif->Error != D_GIF_ERR_READ_FAILED || source.shortRead) return gifFailed(gif, source, why);
        why = badCodeSize;
        return false;
    }
    const GifImageDesc& d = gif->Image;
    if (!hasPixelsWithinLimit(d.Width, d.Height, why)) return false;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) {
        why = "no colour map";
        return false;
    }
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue};
    }
    return true;
}

// The frame described by `d`, its pixels in the order the file sends them,
// on the logical screen; whatever it leaves uncovered is `fill`. An
// interlaced frame sends its rows in four passes.
void placeOnTheScreen(const GifImageDesc& d, const std::vector<std::uint8_t>& frame, std::uint8_t fill, DecodedImage& out) {
    out.indices.assign(area(out.width, out.height), fill);
    struct Pass {
        int first, step;
    };
    static constexpr Pass interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass progressive[] = {{0, 1}};
    const std::uint8_t* row = frame.data();
    for (const Pass& pass : d.Interlace ? std::span<const Pass>(interlaced) : std::span<const Pass>(progressive)) {
        for (int y = pass.first; y < d.Height; y += pass.step, row += d.Width) {
            const int sy = d.Top + y;
            if (sy < 0 || sy >= out.height) continue;
            for (int x = 0; x < d.Width; ++x) {
                const int sx = d.Left + x;
                if (sx >= 0 && sx < out.width) out.indices[area(out.width, sy) + static_cast<std::size_t>(sx)] = row[x];
            }
        }
    }
}

// Each pixel's colour and transparency, from its palette index.
void colourTheIndices(DecodedImage& out) {
    out.colours.resize(out.indices.size());
    out.transparent.resize(out.indices.size());
    for (std::size_t i = 0; i < out.indices.size(); ++i) {
        out.colours[i] = out.palette[out.indices[i]];
        out.transparent[i] = out.indices[i] == out.transparentIndex;
    }
}

// The first frame, record by record, so that every size is checked before
// anything of that size is allocated (giflib's DGifSlurp would allocate
// whatever the file declares). Extension blocks before the frame are read
// through a sub-block at a time, at most maxPictureBlocks of them, only a
// graphic control block looked at; the frame's image data gives exactly its
// own pixels; nothing after the frame is read.
std::optional<DecodedImage> decodeGif(Source& source, std::string& why) {
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readGifBytes, &error);
    if (!gif) {
        why = gifTrouble(source, error);
        return std::nullopt;
    }
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    });
    if (!hasPixelsWithinLimit(gif->SWidth, gif->SHeight, why)) return std::nullopt;
    DecodedImage out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.indexed = true;
    if (!readUpToTheFirstFrame(gif, source, out.transparentIndex, why)) return std::nullopt;
    if (!readFrameDescriptor(gif, source, out.palette, why)) return std::nullopt;
    const auto frame = decodeFrame(gif, source, why);
    if (!frame) return std::nullopt;
    // Uncovered pixels are transparent, or the background colour when the
    // file has no transparency.
    const int fill = out.transparentIndex >= 0 ? out.transparentIndex : gif->SBackGroundColor;
    placeOnTheScreen(gif->Image, *frame, static_cast<std::uint8_t>(fill), out);
    colourTheIndices(out);
    return out;
}

// Gives a true-colour picture a palette of its distinct colours, in the
// order they first appear, with the transparent pixels on an index of their own.
void indexColours(DecodedImage& out) {
    std::map<std::uint32_t, std::uint8_t> seen;
    int next = 0;
    bool anyTransparent = false;
    for (bool t : out.transparent) anyTransparent = anyTransparent || t;
    if (anyTransparent) {
        out.transparentIndex = next++;
    }
    out.indices.resize(out.colours.size());
    for (std::size_t i = 0; i < out.colours.size(); ++i) {
        if (out.transparent[i]) {
            out.indices[i] = static_cast<std::uint8_t>(out.transparentIndex);
            continue;
        }
        const Rgb& c = out.colours[i];
        std::uint32_t key = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        auto found = seen.find(key);
        if (found == seen.end()) {
            if (next == 256) {
                out.indexed = false;
                return;
            }
            found = seen.emplace(key, static_cast<std::uint8_t>(next)).first;
            out.palette[static_cast<std::size_t>(next++)] = c;
        }
        out.indices[i] = found->second;
    }
    out.indexed = true;
}

// --- PNG ----------------------------------------------------------------------------
//
// libpng's full reader, so that it reads no more than the picture needs: the
// chunks that do not change its pixels (text, colour profiles, times, and
// anything unknown) are read through for their checksums but never inflated
// or kept, and the inflating stops at the last row, before libpng would go
// on to inflate whatever image data runs on after it; the rest of the chunk
// that holds the last row is read through for its checksum, and nothing
// after it.
//
// libpng reports a failure with a longjmp back to the setjmp of
// readPngHeader or readPngRows. Neither holds anything that needs a
// destructor, and the callbacks libpng calls in between allocate nothing and
// throw nothing, so the jump never skips a clean-up.

// Kept besides the chunks libpng always reads (IHDR, PLTE, tRNS, IDAT,
// IEND): the three that say what the colour values mean, which the
// transforms below take into account (a 16-bit picture's values are linear
// light unless a gAMA or sRGB chunk says otherwise). Each is a few bytes,
// never compressed.
constexpr png_byte colourChunks[] = {'g', 'A', 'M', 'A', '\0', 's', 'R', 'G', 'B', '\0', 'c', 'H', 'R', 'M', '\0'};

// A row of `columns` pixels as the image data holds it: its filter byte and
// its pixels' bits in whole bytes.
std::uintmax_t rowBytesOf(std::uintmax_t columns, std::uintmax_t bitsPerPixel) { return 1 + (columns * bitsPerPixel + 7) / 8; }

// The rows libpng hands over: the picture's, or each pass's (a pass with no
// columns has no rows), in the order the image data holds them.
class PngRows {
public:
    PngRows() = default;
    PngRows(png_uint_32 width, png_uint_32 height, std::uintmax_t bitsPerPixel, bool interlaced) {
        if (!interlaced) add(width, height, bitsPerPixel);
        for (int pass = 0; interlaced && pass < 7; ++pass) add(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass), bitsPerPixel);
    }

    std::size_t count() const { return count_; }
    std::uintmax_t bytes() const { return bytes_; }   // a filter byte each

    // The rows whole within their first `bytes` bytes.
    std::uintmax_t within(std::uintmax_t bytes) const {
        std::uintmax_t rows = 0;
        for (std::size_t i = 0; i < passes_; ++i) {
            const Pass& p = pass_[i];
            if (bytes < p.rows * p.rowBytes) return rows + bytes / p.rowBytes;
            rows += p.rows;
            bytes -= p.rows * p.rowBytes;
        }
        return rows;
    }

private:
    struct Pass {
        std::uintmax_t rows = 0, rowBytes = 0;
    };

    void add(png_uint_32 columns, png_uint_32 rows, std::uintmax_t bitsPerPixel) {
        if (columns == 0 || rows == 0) return;
        const Pass pass{rows, rowBytesOf(columns, bitsPerPixel)};
        pass_[passes_++] = pass;
        count_ += rows;
        bytes_ += pass.rows * pass.rowBytes;
    }

    std::array<Pass, 7> pass_{};
    std::size_t passes_ = 0;
    std::size_t count_ = 0;
    std::uintmax_t bytes_ = 0;
};

// The image data's deflate blocks, counted as the data is read: zlib's
// inflate runs over the same bytes a second time, what it inflates thrown
// away, and stops at the end of each block and of each block's header.
// zlib builds a block's Huffman tables, up to three microseconds, whatever
// the block holds, so image data of blocks that hold little costs it far
// more than rows do: 16-bit pixels at the side limit may have 9.6 MB of
// image data, room for 800,000 empty blocks and 0.7 s a load.
//
// Blocks that make nothing are counted apart: a flush writes one (see
// pngFlushMarks), and what each of those after a row takes, with the header
// of the block after it, is what the image data may have besides what its
// rows can need.
class DeflateBlocks {
public:
    DeflateBlocks() { inflateInit(&z_); }
    ~DeflateBlocks() { inflateEnd(&z_); }
    DeflateBlocks(const DeflateBlocks&) = delete;
    DeflateBlocks& operator=(const DeflateBlocks&) = delete;

    // The blocks ended so far (and the stream's header).
    std::uintmax_t count() const { return count_; }
    // Those of them that made nothing.
    std::uintmax_t empty() const { return empty_; }
    // The bytes of rows they have given so far.
    std::uintmax_t inflated() const { return z_.total_out; }
    // What the flushes after the rows given so far took, as far as they may:
    // whole bytes.
    std::uintmax_t flushBytes() const { return (flushBits_ + 7) / 8; }

    // Counts on through `data`, up to the block that inflates to the last
    // byte of `rows`: libpng inflates no further.
    void read(const unsigned char* data, std::size_t size, const PngRows& rows) {
        z_.next_in = const_cast<unsigned char*>(data);
        z_.avail_in = static_cast<uInt>(size);
        while (z_.avail_in > 0 && !ended_ && z_.total_out < rows.bytes()) {
            z_.next_out = scratch_.data();
            z_.avail_out = static_cast<uInt>(scratch_.size());
            const int result = inflate(&z_, Z_TREES);
            // At the stream's end or at damage (which libpng reports), the
            // counting ends.
            ended_ = result != Z_OK && result != Z_BUF_ERROR;
            if (ended_) break;
            if ((z_.data_type & 256) != 0) headerEnd_ = bitsTaken();
            if ((z_.data_type & 128) != 0) blockEnded(rows);
        }
    }

private:
    // How far inflate has taken the image data, in bits: the bits it holds
    // are not taken yet.
    std::uintmax_t bitsTaken() const { return 8 * std::uintmax_t{z_.total_in} - (z_.data_type & 63); }

    void blockEnded(const PngRows& rows) {
        const std::uintmax_t end = bitsTaken();
        if (count_++ > 0 && z_.total_out == madeBefore_) {
            emptyBlockEnded(end, rows);
        } else {
            const std::uintmax_t headerBits = headerEnd_ - lastEnd_;
            // The header of the block after a flush's mark.
            if (afterAMark_) flushBits_ += std::min(headerBits, pngFlushMarkBits);
            afterAMark_ = false;
            // Its end code, before a mark that may follow: 7 bits with
            // fixed codes (a header of 3 bits), none when stored (a header
            // of at most pngFlushMarkBits), up to 15 with codes of its own.
            endCodeBits_ = headerBits == 3 ? 7 : headerBits <= pngFlushMarkBits ? 0 : 15;
        }
        lastEnd_ = end;
        madeBefore_ = z_.total_out;
    }

    // A block that made nothing: after a row, one of a flush's marks, up to
    // pngFlushMarks of them before the next row ends, with the end code of
    // the block the flush ended before the first.
    void emptyBlockEnded(std::uintmax_t end, const PngRows& rows) {
        ++empty_;
        const std::uintmax_t rowsGiven = rows.within(z_.total_out);
        if (rowsGiven != marksAfterRow_) {
            marksAfterRow_ = rowsGiven;
            marks_ = 0;
        }
        const std::uintmax_t endCodeBits = std::exchange(endCodeBits_, 0);
        if (rowsGiven == 0 || marks_ == pngFlushMarks) return;
        ++marks_;
        flushBits_ += endCodeBits + std::min(end - lastEnd_, pngFlushMarkBits);
        afterAMark_ = true;
    }

    z_stream z_{};
    std::array<unsigned char, 16384> scratch_{};
    std::uintmax_t count_ = 0, empty_ = 0;
    std::uintmax_t lastEnd_ = 0, headerEnd_ = 0;   // in bits: the last block's end, the last header's
    std::uintmax_t madeBefore_ = 0;                // the bytes of rows made by the end of the last block
    std::uintmax_t marksAfterRow_ = 0, marks_ = 0; // the flushes' marks after that many rows
    std::uintmax_t flushBits_ = 0;
    std::uintmax_t endCodeBits_ = 0;   // of the last block, when it made rows
    bool afterAMark_ = false;          // the last blocks were marks, after a row
    bool ended_ = false;
};

// The image data chunk being read, for its checksum: libpng checks it once
// it has read the whole chunk, and the reading stops at the last row.
struct ImageDataChunk {
    std::uintmax_t left = 0;   // bytes of its data not read yet
    uLong crc = 0;             // of its type and its data read so far

    void begin(const png_byte header[8]) {
        left = png_get_uint_32(header);
        crc = crc32(0, header + 4, 4);
    }
    void read(const png_byte* data, std::size_t count) {
        left -= count;
        crc = crc32(crc, data, static_cast<uInt>(count));
    }
};

struct PngReading {
    Source& source;
    DecodedImage& out;
    bool interlaced = false;
    std::uintmax_t bitsPerPixel = 0;   // as the file holds them
    std::size_t rowsLeft = 0;          // of every pass
    std::uintmax_t chunks = 0;
    ImageDataChunk chunk{};
    std::uintmax_t imageData = 0;        // bytes of IDAT data read
    PngRows rows{};                      // these three set once the header is read
    std::uintmax_t blockLimit = 0, emptyBlockLimit = 0;
    DeflateBlocks blocks{};
    // The refusals a read may end in, worked out beforehand: nothing called
    // from inside libpng allocates what a jump out of it would leak. The
    // limit of image data grows with the flushes it has, so its refusal
    // keeps the limit passed, to be worded once libpng has let go.
    std::string tooManyChunks = tooManyBlocks("chunks");
    std::string tooManyDeflateBlocks{}, tooManyEmptyDeflateBlocks{};
    std::uintmax_t imageDataLimitPassed = 0;
    char trouble[160] = "";            // libpng's word on a failure

    // The image data the rows may have, with what the flushes after them
    // have added so far.
    std::uintmax_t imageDataLimit() const { return pngImageDataLimit(rows.bytes()) + blocks.flushBytes(); }
};

PngReading& readingOf(png_structp png) { return *static_cast<PngReading*>(png_get_error_ptr(png)); }

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    std::snprintf(readingOf(png).trouble, sizeof readingOf(png).trouble, "%s", message);
    png_longjmp(png, 1);
}

// Warnings leave the picture as it is (a damaged text chunk, say) and are
// not the player's business.
void pngWarned(png_structp, png_const_charp) {}

constexpr png_uint_32 imageDataChunk = 0x49444154;   // IDAT

// Every read libpng makes: each chunk counted as its header is read, and the
// image data counted against what the rows can need, its bytes before they
// are read and its deflate blocks before libpng inflates them.
void readPngBytes(png_structp png, png_bytep into, std::size_t count) {
    PngReading& r = readingOf(png);
    const png_uint_32 where = png_get_io_state(png) & PNG_IO_MASK_LOC;
    const bool imageData = where == PNG_IO_CHUNK_DATA && png_get_io_chunk_type(png) == imageDataChunk;
    if (where == PNG_IO_CHUNK_HDR && ++r.chunks > maxPictureBlocks) png_error(png, r.tooManyChunks.c_str());
    if (imageData) {
        const std::uintmax_t limit = r.imageDataLimit();
        if ((r.imageData += count) > limit) {
            r.imageDataLimitPassed = limit;
            png_error(png, "too much image data");
        }
    }
    if (r.source.take(into, count) != count) png_error(png, r.source.shortRead);
    if (where == PNG_IO_CHUNK_HDR) r.chunk.begin(into);
    if (imageData) {
        r.chunk.read(into, count);
        r.blocks.read(into, count, r.rows);
    }
    if (r.blocks.count() > r.blockLimit) png_error(png, r.tooManyDeflateBlocks.c_str());
    if (r.blocks.empty() > r.emptyBlockLimit) png_error(png, r.tooManyEmptyDeflateBlocks.c_str());
}

// Takes each row as libpng hands it over, as 8-bit RGBA, and puts its pixels
// in place: an interlaced picture comes in seven passes, each of every 8th,
// 4th or 2nd row and column. After the last row it leaves libpng at once,
// with a longjmp as a failure would: png_read_row would otherwise go on to
// inflate all the image data that remains, however much that is.
void takePngRow(png_structp png, png_row_infop row, png_bytep rgba) {
    PngReading& r = readingOf(png);
    const png_byte pass = png_get_current_pass_number(png);
    const png_uint_32 number = png_get_current_row_number(png);
    const std::size_t y = r.interlaced ? PNG_ROW_FROM_PASS_ROW(number, pass) : number;
    for (png_uint_32 i = 0; i < row->width; ++i, rgba += 4) {
        const std::size_t x = r.interlaced ? PNG_COL_FROM_PASS_COL(i, pass) : i;
        const std::size_t at = y * static_cast<std::size_t>(r.out.width) + x;
        r.out.colours[at] = {rgba[0], rgba[1], rgba[2]};
        r.out.transparent[at] = rgba[3] < 128;
    }
    r.source.cost.bytesDecoded += rowBytesOf(row->width, r.bitsPerPixel);
    if (--r.rowsLeft == 0) png_longjmp(png, 1);
}

// The signature and every chunk up to the image data; the chunks the picture
// does not need are skipped.
bool readPngHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, nullptr, readPngBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, colourChunks, sizeof colourChunks / 5);
    png_read_info(png, info);
    return true;
}

// The transforms libpng's simplified reader sets for 8-bit RGBA (the game
// read pictures with it before), so that every picture keeps its pixels:
// palettes, grey and tRNS expanded, 16-bit samples (linear light unless the
// file says otherwise) made 8-bit sRGB like all the rest, an opaque alpha
// where the file has none.
void asRgba(png_structp png, png_infop info) {
    const png_byte type = png_get_color_type(png, info);
    const bool sixteen = png_get_bit_depth(png, info) == 16;
    png_set_expand(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // Twice, as the simplified reader calls it: png_set_alpha_mode sets the
    // output's gamma every time, but the gamma of a file that gives none
    // only while none is set (libpng's manual says so). The first call
    // makes such a file's 16-bit samples linear light, the second the
    // output sRGB; for 8-bit samples both ask for sRGB.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteen ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    if (sixteen) png_set_scale_16(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
}

// Row by row into r.out, sized beforehand. True once the last row is in.
bool readPngRows(png_structp png, png_infop info, PngReading& r) {
    if (setjmp(png_jmpbuf(png))) return r.rowsLeft == 0;
    asRgba(png, info);
    png_set_read_user_transform_fn(png, takePngRow);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4) png_error(png, "not readable as 8-bit RGBA");
    while (r.rowsLeft > 0) png_read_row(png, nullptr, nullptr);
    return true;
}

// The rest of the image data chunk that holds the last row, read through
// (not inflated) for its checksum, which libpng checks at the chunk's end,
// past the last row. True when the checksum is right.
bool imageDataChunkChecksums(PngReading& r, std::string& why) {
    std::array<png_byte, 4096> data;
    while (r.chunk.left > 0) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uintmax_t>(r.chunk.left, data.size()));
        if (r.source.take(data.data(), count) != count) {
            why = r.source.shortRead;
            return false;
        }
        r.chunk.read(data.data(), count);
    }
    if (r.source.take(data.data(), 4) != 4) {
        why = r.source.shortRead;
        return false;
    }
    if (png_get_uint_32(data.data()) == r.chunk.crc) return true;
    why = "IDAT: CRC error";
    return false;
}

std::optional<DecodedImage> decodePng(Source& source, std::string& why) {
    DecodedImage out;
    PngReading r{source, out};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct Destroyer {
        png_structp& png;
        png_infop& info;
        ~Destroyer() { png_destroy_read_struct(&png, &info, nullptr); }
    } destroyer{png, info};
    const auto failed = [&]() -> std::optional<DecodedImage> {
        why = r.trouble[0] != '\0' ? r.trouble : "damaged";
        return std::nullopt;
    };
    if (!info) {
        why = "out of memory";
        return std::nullopt;
    }
    if (!readPngHeader(png, info)) return failed();
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!withinSizeLimit(width, height, why)) return std::nullopt;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.colours.resize(area(out.width, out.height));
    out.transparent.resize(out.colours.size());
    r.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    r.bitsPerPixel = std::uintmax_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
    r.rows = PngRows(width, height, r.bitsPerPixel, r.interlaced);
    r.rowsLeft = r.rows.count();
    r.blockLimit = pngDeflateBlockLimit(r.rows.bytes(), r.rows.count());
    r.emptyBlockLimit = pngEmptyDeflateBlockLimit(r.rows.count());
    r.tooManyDeflateBlocks = moreThanItsPixelsCanNeed("deflate blocks", width, height, std::to_string(r.blockLimit));
    r.tooManyEmptyDeflateBlocks = moreThanItsPixelsCanNeed("empty deflate blocks", width, height, std::to_string(r.emptyBlockLimit));
    if (!readPngRows(png, info, r)) {
        if (r.imageDataLimitPassed == 0) return failed();
        why = tooMuchImageData(width, height, r.imageDataLimitPassed);
        return std::nullopt;
    }
    if (!imageDataChunkChecksums(r, why)) return std::nullopt;
    indexColours(out);
    return out;
}

}  // namespace

std::uintmax_t gifImageDataLimit(std::uintmax_t pixels) { return 3 * pixels + 8; }

std::uintmax_t pngImageDataLimit(std::uintmax_t rowBytes) {
    return rowBytes + (rowBytes + 7) / 8 + (rowBytes + 63) / 64 + 5 + 6 + PNG_IDAT_READ_SIZE;
}

std::uintmax_t pngDeflateBlockLimit(std::uintmax_t rowBytes, std::uintmax_t rows) { return rowBytes / 127 + pngEmptyDeflateBlockLimit(rows); }

std::uintmax_t pngEmptyDeflateBlockLimit(std::uintmax_t rows) { return pngFlushMarks * rows + 16; }

std::optional<DecodedImage> decodeImageFile(const std::string& file, std::string& why, PictureCost* cost) {
    if (cost) *cost = {};
    std::uintmax_t size = 0;
    AssetFile f = openAssetFile(file, size, why);
    if (!f) return std::nullopt;
    if (size > maxPictureFileBytes) {
        why = "a file of " + std::to_string(size) + " bytes, more than the " + std::to_string(maxPictureFileBytes) +
              " a picture may have";
        return std::nullopt;
    }
    unsigned char magic[4] = {};
    Source probe{f.get(), {}};
    const std::size_t got = probe.take(magic, sizeof magic);
    std::rewind(f.get());
    Source source{f.get(), {}};
    std::optional<DecodedImage> decoded;
    if (got >= 3 && std::memcmp(magic, "GIF", 3) == 0) {
        decoded = decodeGif(source, why);
    } else if (got >= 4 && std::memcmp(magic, "\x89PNG", 4) == 0) {
        decoded = decodePng(source, why);
    } else {
        why = got == 0 ? probe.shortRead : "neither a GIF nor a PNG picture";
    }
    if (cost) *cost = source.cost;
    return decoded;
}

bool writePagePng(const std::string& file, const PageSnapshot& page) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(screenWidth * screenHeight * 3));
    for (std::size_t i = 0; i < page.pixels.size(); ++i) {
        const Rgb& c = page.palette[page.pixels[i]];
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = screenWidth;
    image.height = screenHeight;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace korvell
