// The writer: palette pictures into GIF (giflib) or PNG (libpng) files, byte
// for byte the same on every run. Both formats keep the picture's indices and
// palette as they stand; the transparent index becomes a GIF Graphic Control
// Extension or a PNG tRNS entry.
#include <gif_lib.h>
#include <png.h>

#include "assetgen/Assets.h"

namespace assetgen {

namespace {

// True when `text` ends with `tail`. The size test runs first so the compare never starts before
// the string's beginning; for "a.gif" and ".gif" the compare starts at index 1.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Ends the run through fail before any encoding if the picture cannot be written as it stands. The
// pixel count must equal width times height, and the palette must hold 1 to 256 colours because
// each index is one byte. Every pixel must index inside the palette, and the transparent index
// must be negative (none) or inside it.
void checkPicture(const Picture& p, const std::string& path) {
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != static_cast<std::size_t>(p.width * p.height))
        fail("picture has no pixels or the wrong number of them", path);
    if (p.palette.empty() || p.palette.size() > 256) fail("palette must hold 1 to 256 colours", path);
    for (std::uint8_t index : p.pixels)
        if (index >= p.palette.size()) fail("pixel index beyond the palette", path);
    if (p.transparent >= static_cast<int>(p.palette.size())) fail("transparent index beyond the palette", path);
}

// --- GIF ------------------------------------------------------------------

int appendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    // giflib's output callback: UserData is the byte vector given to EGifOpen, so the whole file
    // is built in memory. Returning `count` tells giflib every byte was taken.
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

std::vector<std::uint8_t> encodeGif(const Picture& p, const std::string& path) {
    // A GIF colour table holds a power of two entries, at least two.
    int tableSize = 2;
    while (tableSize < static_cast<int>(p.palette.size())) tableSize *= 2;
    // Entries past the palette stay black; no pixel reaches them, since checkPicture kept every
    // index inside the palette.
    std::vector<GifColorType> colours(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < p.palette.size(); ++i)
        colours[i] = GifColorType{p.palette[i].r, p.palette[i].g, p.palette[i].b};

    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (!gif) fail("cannot start a GIF", path);
    // Asks for GIF89, the version that carries the Graphic Control Extension written below.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(tableSize, colours.data());
    // Each later step runs only while `ok` holds, so the first failure skips the rest but still
    // reaches the close and free below.
    bool ok = map && EGifPutScreenDesc(gif, p.width, p.height, map->BitsPerPixel, 0, map) == GIF_OK;
    // The transparency extension must come before the image descriptor it applies to.
    if (ok && p.transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = p.transparent;
        GifByteType extension[4];
        std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    // One image covering the whole screen from 0,0, not interlaced, with no local table, so the
    // screen's table is used.
    ok = ok && EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(p.width));
    for (int y = 0; ok && y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x)] = p.at(x, y);
        ok = EGifPutLine(gif, row.data(), p.width) == GIF_OK;
    }
    // The close is attempted whatever `ok` is, so the handle is released on every path; a failed
    // close also fails the file.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) fail("cannot encode the GIF", path);
    return bytes;
}

// --- PNG ------------------------------------------------------------------

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    // Same sink as the GIF writer; the io pointer is the vector passed to png_set_write_fn.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes only to a vector, so there is nothing to flush.
void flushNothing(png_structp) {}

std::vector<std::uint8_t> encodePng(const Picture& p, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) fail("cannot start a PNG", path);
    // libpng reports errors by jumping back here with setjmp returning nonzero; the structs are
    // destroyed, then fail ends the run.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fail("cannot encode the PNG", path);
    }
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    // Eight-bit palette indices, one byte per pixel, matching the rows built below.
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const Colour& c : p.palette) colours.push_back(png_color{c.r, c.g, c.b});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    std::vector<png_byte> alpha;
    if (p.transparent >= 0) {
        // tRNS gives alpha for indices 0 to `transparent` only, e.g. transparent 3 gives {255,
        // 255, 255, 0}. Indices past it count as opaque in PNG.
        alpha.assign(static_cast<std::size_t>(p.transparent + 1), 255);
        alpha.back() = 0;
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x)] = p.at(x, y);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

AssetWriter::AssetWriter(std::string root) : root_(std::move(root)) {}

void AssetWriter::picture(const std::string& relativePath, const Picture& p) {
    // The file lands under the root's KORVELL folder. The check runs before the extension picks
    // the encoder.
    const std::string file = root_ + "/KORVELL/" + relativePath;
    checkPicture(p, file);
    if (endsWith(relativePath, ".gif")) writeFile(file, encodeGif(p, file));
    else if (endsWith(relativePath, ".png")) writeFile(file, encodePng(p, file));
    else fail("a picture must be .gif or .png", file);
    // Recorded only after a successful write, because every failure above exits.
    pictures_.push_back({relativePath, p});
}

// Writes an RGB picture as a true-colour PNG (the contact sheet).
void writeRgbPng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgb) {
    // `rgb` must hold width times height times 3 bytes, rows top to bottom. The PNG is built in
    // memory, then writeFile makes the folders and writes it.
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) fail("cannot start a PNG", file);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fail("cannot encode the PNG", file);
    }
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    writeFile(file, bytes);
}

}  // namespace assetgen
