// The contact sheet: every picture written so far on one true-colour PNG,
// each labelled with its path, on a neutral grey. Both fighters' frames of
// one name stand side by side; small pictures are doubled so they read well.
#include <algorithm>
#include <map>

#include "assetgen/Assets.h"
#include "assetgen/PixelFont.h"

namespace assetgen {

void writeRgbPng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgb);

namespace {

constexpr int sheetWidth = 1400;
constexpr int margin = 8;
constexpr int gap = 10;
constexpr int labelHeight = 9;
constexpr Colour background{112, 112, 112};
constexpr Colour labelColour{240, 240, 232};
constexpr Colour headingColour{255, 224, 96};

// One cell of the sheet: one picture, or both fighters' frames of one name.
struct Cell {
    std::string label;
    std::vector<const Picture*> pictures;
    int scale = 1;
    int pictureWidth() const {
        int w = 0;
        for (const Picture* p : pictures) w += p->width * scale;
        return w + (static_cast<int>(pictures.size()) - 1) * 4;
    }
    int pictureHeight() const {
        int h = 0;
        for (const Picture* p : pictures) h = std::max(h, p->height * scale);
        return h;
    }
    int width() const { return std::max(pictureWidth(), smallFont().textWidth(label)); }
    int height() const { return pictureHeight() + labelHeight; }
};

struct Section {
    std::string folder;
    std::vector<Cell> cells;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sections in the order their first picture was written; spritesB frames
// that have a spritesA frame of the same name join that frame's cell.
std::vector<Section> arrange(const std::vector<AssetWriter::Written>& written) {
    std::map<std::string, const Picture*> framesB;
    for (const auto& w : written)
        if (folderOf(w.path) == "spritesB") framesB[nameOf(w.path)] = &w.picture;
    std::vector<Section> sections;
    auto sectionFor = [&](const std::string& folder) -> Section& {
        for (Section& s : sections)
            if (s.folder == folder) return s;
        sections.push_back({folder, {}});
        return sections.back();
    };
    for (const auto& w : written) {
        const std::string folder = folderOf(w.path);
        const std::string name = nameOf(w.path);
        Cell cell{w.path, {&w.picture}, w.picture.width <= 160 && w.picture.height <= 160 ? 2 : 1};
        if (folder == "spritesB" && written.end() != std::find_if(written.begin(), written.end(), [&](const auto& a) {
                return a.path == "spritesA/" + name;
            }))
            continue;   // drawn beside fighter A's frame
        if (folder == "spritesA" && framesB.count(name)) {
            cell.label = "spritesA|B/" + name;
            cell.pictures.push_back(framesB[name]);
            sectionFor("spritesA + spritesB").cells.push_back(cell);
            continue;
        }
        sectionFor(folder).cells.push_back(cell);
    }
    return sections;
}

class Sheet {
public:
    Sheet(int width, int height) : width_(width), height_(height), rgb_(static_cast<std::size_t>(width * height * 3)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) set(x, y, background);
    }
    void set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        auto* p = &rgb_[static_cast<std::size_t>((y * width_ + x) * 3)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    void text(const std::string& s, int x, int y, Colour c) {
        smallFont().forEachPixel(s, x, y, 1, [&](int px, int py) { set(px, py, c); });
    }
    void picture(const Picture& p, int x0, int y0, int scale) {
        for (int y = 0; y < p.height * scale; ++y)
            for (int x = 0; x < p.width * scale; ++x) {
                const int index = p.at(x / scale, y / scale);
                if (index != p.transparent) set(x0 + x, y0 + y, p.palette[static_cast<std::size_t>(index)]);
            }
    }
    void write(const std::string& path) const { writeRgbPng(path, width_, height_, rgb_); }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgb_;
};

// Flows the cells of each section into rows; returns every cell's top-left
// corner (and each section heading's) through `place`, and the sheet height.
template <class Place, class Heading>
int layOut(const std::vector<Section>& sections, Place place, Heading heading) {
    int y = margin;
    for (const Section& section : sections) {
        heading(section, y);
        y += labelHeight + 2;
        int x = margin, rowHeight = 0;
        for (const Cell& cell : section.cells) {
            if (x > margin && x + cell.width() > sheetWidth - margin) {
                x = margin;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            place(cell, x, y);
            x += cell.width() + gap;
            rowHeight = std::max(rowHeight, cell.height());
        }
        y += rowHeight + gap * 2;
    }
    return y;
}

}  // namespace

void writeContactSheet(const AssetWriter& out, const std::string& path) {
    const std::vector<Section> sections = arrange(out.pictures());
    const int height = std::max(layOut(sections, [](const Cell&, int, int) {}, [](const Section&, int) {}), margin * 2);
    Sheet sheet(sheetWidth, height);
    layOut(
        sections,
        [&](const Cell& cell, int x, int y) {
            int px = x;
            for (const Picture* p : cell.pictures) {
                sheet.picture(*p, px, y, cell.scale);
                px += p->width * cell.scale + 4;
            }
            sheet.text(cell.label, x, y + cell.pictureHeight() + 2, labelColour);
        },
        [&](const Section& section, int y) { sheet.text(section.folder, margin, y, headingColour); });
    sheet.write(path);
}

}  // namespace assetgen
