/*
 * Decodes a picture file into a DecodedImage, choosing the decoder by the file's leading bytes. A
 * GIF goes through giflib record by record and yields only its first frame. A PNG goes through
 * libpng's simplified reader as RGBA and then gets palette indices from indexColours. Both
 * decoders check the declared size against maxPictureSide before allocating pixels; on failure
 * they put a reason in why and return nothing. writePagePng goes the other way, turning a page's
 * palette indices back into RGB and writing a PNG.
 */
#include "platform/ImageFile.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/AssetFile.h"

namespace korvell {
namespace {

// Multiplies in size_t, so pixel counts and row offsets cannot overflow int.
std::size_t area(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

// giflib gives no text for some failures (a file cut inside its header
// leaves the code at 0): say so plainly then.
std::string gifTrouble(int code) {
    const char* text = code != 0 ? GifErrorString(code) : nullptr;
    return text ? text : "damaged or cut short";
}

// Either side over the limit refuses the picture, so 5000x200 fails on its width alone; why then
// names the declared size.
bool withinSizeLimit(long width, long height, std::string& why) {
    if (width <= maxPictureSide && height <= maxPictureSide) return true;
    why = "declares " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
          std::to_string(maxPictureSide) + "x" + std::to_string(maxPictureSide) + " a picture may have";
    return false;
}

// giflib's read callback: DGifOpen keeps the given FILE in UserData, and this returns the bytes
// actually read, which are fewer at the end of the file.
int readGifBytes(GifFileType* gif, GifByteType* into, int count) {
    return static_cast<int>(std::fread(into, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(gif->UserData)));
}

// The first frame, record by record, so that every size is checked before
// anything of that size is allocated (giflib's DGifSlurp would allocate
// whatever the file declares).
std::optional<DecodedImage> decodeGif(std::FILE* file, std::string& why) {
    int error = 0;
    GifFileType* gif = DGifOpen(file, readGifBytes, &error);
    if (!gif) {
        why = gifTrouble(error);
        return std::nullopt;
    }
    // Closes and frees the giflib handle on every return path below.
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    });
    auto failed = [&]() -> std::optional<DecodedImage> {
        why = gifTrouble(gif->Error);
        return std::nullopt;
    };
    if (gif->SWidth <= 0 || gif->SHeight <= 0) {
        why = "no picture in it";
        return std::nullopt;
    }
    if (!withinSizeLimit(gif->SWidth, gif->SHeight, why)) return std::nullopt;

    DecodedImage out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.indexed = true;
    // Records before the first image descriptor are skipped, except graphics control extensions,
    // whose transparent colour is kept (a later one replaces an earlier one). Reaching the end
    // record first means the file has no frame.
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != IMAGE_DESC_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) != GIF_OK) return failed();
        if (record == TERMINATE_RECORD_TYPE) {
            why = "no picture in it";
            return std::nullopt;
        }
        if (record != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return failed();
        GraphicsControlBlock gcb;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            out.transparentIndex = gcb.TransparentColor;
        // The extension's remaining sub-blocks must be drained before the next record can be read;
        // block becomes null after the last one.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) return failed();
        }
    }
    if (DGifGetImageDesc(gif) != GIF_OK) return failed();
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0) {
        why = "no picture in it";
        return std::nullopt;
    }
    if (!withinSizeLimit(d.Width, d.Height, why)) return std::nullopt;
    // A local colour map wins over the global one, and at most 256 entries are copied.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) {
        why = "no colour map";
        return std::nullopt;
    }
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        out.palette[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue};
    }

    // The first frame on its logical screen; whatever it leaves uncovered is
    // transparent (or the background colour when the file has no transparency).
    // An interlaced frame sends its rows in four passes.
    const std::uint8_t fill = static_cast<std::uint8_t>(out.transparentIndex >= 0 ? out.transparentIndex : gif->SBackGroundColor);
    // Every pixel starts as the fill, so any part of the screen that a smaller or offset frame
    // leaves uncovered keeps it.
    out.indices.assign(area(out.width, out.height), fill);
    struct Pass {
        int first, step;
    };
    // With a height of 10, rows arrive as 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7, 9: each
    // row once.
    static constexpr Pass interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass progressive[] = {{0, 1}};
    std::vector<GifPixelType> row(static_cast<std::size_t>(d.Width));
    for (const Pass& pass : d.Interlace ? std::span<const Pass>(interlaced) : std::span<const Pass>(progressive)) {
        for (int y = pass.first; y < d.Height; y += pass.step) {
            if (DGifGetLine(gif, row.data(), d.Width) != GIF_OK) return failed();
            const int sy = d.Top + y;
            // Every row and column is still read from the decoder so it stays in step; only those
            // that fall on the logical screen are stored.
            if (sy < 0 || sy >= out.height) continue;
            for (int x = 0; x < d.Width; ++x) {
                const int sx = d.Left + x;
                if (sx >= 0 && sx < out.width) out.indices[area(out.width, sy) + static_cast<std::size_t>(sx)] = row[static_cast<std::size_t>(x)];
            }
        }
    }
    out.colours.resize(out.indices.size());
    out.transparent.resize(out.indices.size());
    for (std::size_t i = 0; i < out.indices.size(); ++i) {
        out.colours[i] = out.palette[out.indices[i]];
        // With no transparency, transparentIndex is -1, which no index 0..255 equals, so no pixel
        // is marked transparent.
        out.transparent[i] = out.indices[i] == out.transparentIndex;
    }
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
    // For example, red, transparent, blue, red gives transparentIndex 0, red 1 and blue 2, and
    // indices 1, 0, 2, 1.
    for (std::size_t i = 0; i < out.colours.size(); ++i) {
        if (out.transparent[i]) {
            out.indices[i] = static_cast<std::uint8_t>(out.transparentIndex);
            continue;
        }
        const Rgb& c = out.colours[i];
        std::uint32_t key = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        auto found = seen.find(key);
        if (found == seen.end()) {
            // Needing a 257th slot, the transparent one included, ends indexing: indexed becomes
            // false and indices is left only partly filled.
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

// Every PNG, palette or not, is converted by libpng to 8-bit RGBA and then re-indexed by
// indexColours.
std::optional<DecodedImage> decodePng(std::FILE* file, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        why = image.message;
        return std::nullopt;
    }
    // The size comes from the header before any pixel buffer exists; png_image_free releases what
    // begin_read set up.
    if (!withinSizeLimit(image.width, image.height, why)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.colours.resize(area(out.width, out.height));
    out.transparent.resize(out.colours.size());
    for (std::size_t i = 0; i < out.colours.size(); ++i) {
        out.colours[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
        // Alpha is cut at half: 0..127 is transparent, 128..255 is opaque.
        out.transparent[i] = rgba[4 * i + 3] < 128;
    }
    indexColours(out);
    return out;
}

}  // namespace

// The first four bytes pick the decoder, not the file's name, and the file is rewound so the
// decoder reads from its start. openAssetFile fills why when the file cannot be opened.
std::optional<DecodedImage> decodeImageFile(const std::string& file, std::string& why) {
    std::uintmax_t size = 0;
    AssetFile f = openAssetFile(file, size, why);
    if (!f) return std::nullopt;
    unsigned char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, f.get());
    std::rewind(f.get());
    if (got >= 3 && std::memcmp(magic, "GIF", 3) == 0) return decodeGif(f.get(), why);
    if (got >= 4 && std::memcmp(magic, "\x89PNG", 4) == 0) return decodePng(f.get(), why);
    why = got == 0 ? "empty file" : "neither a GIF nor a PNG picture";
    return std::nullopt;
}

// Each page pixel indexes the page palette and is expanded to three bytes, in row order, into a
// buffer sized for the full screen. Returns whether libpng wrote the file.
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
