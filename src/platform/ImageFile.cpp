#include "platform/ImageFile.h"

#include <gif_lib.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace korvell {
namespace {

std::size_t area(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

std::optional<DecodedImage> decodeGif(const std::string& file, std::string& why) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif) {
        why = GifErrorString(error);
        return std::nullopt;
    }
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    });
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        why = GifErrorString(gif->Error);
        return std::nullopt;
    }
    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || gif->SWidth <= 0 || gif->SHeight <= 0) {
        why = "no colour map";
        return std::nullopt;
    }

    DecodedImage out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.indexed = true;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        out.palette[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue};
    }
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) out.transparentIndex = gcb.TransparentColor;

    // The first frame on its logical screen; whatever it leaves uncovered is
    // transparent (or the background colour when the file has no transparency).
    const std::uint8_t fill = static_cast<std::uint8_t>(out.transparentIndex >= 0 ? out.transparentIndex : gif->SBackGroundColor);
    out.indices.assign(area(out.width, out.height), fill);
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
            int sx = d.Left + x, sy = d.Top + y;
            if (sx < 0 || sy < 0 || sx >= out.width || sy >= out.height) continue;
            out.indices[area(out.width, sy) + static_cast<std::size_t>(sx)] = frame.RasterBits[area(d.Width, y) + static_cast<std::size_t>(x)];
        }
    }
    out.colours.resize(out.indices.size());
    out.transparent.resize(out.indices.size());
    for (std::size_t i = 0; i < out.indices.size(); ++i) {
        out.colours[i] = out.palette[out.indices[i]];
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

std::optional<DecodedImage> decodePng(const std::string& file, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        why = image.message;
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
        out.transparent[i] = rgba[4 * i + 3] < 128;
    }
    indexColours(out);
    return out;
}

}  // namespace

std::optional<DecodedImage> decodeImageFile(const std::string& file, std::string& why) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    unsigned char magic[4] = {};
    std::size_t got = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    if (got >= 3 && std::memcmp(magic, "GIF", 3) == 0) return decodeGif(file, why);
    if (got >= 4 && std::memcmp(magic, "\x89PNG", 4) == 0) return decodePng(file, why);
    why = "neither a GIF nor a PNG picture";
    return std::nullopt;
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
