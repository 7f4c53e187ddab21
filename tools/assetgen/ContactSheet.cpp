// The contact sheet: every picture written so far on one true-colour PNG,
// each labelled with its path, on a neutral grey. Both fighters' frames of
// one name stand side by side; small pictures are doubled so they read well.
#include <algorithm>
#include <map>

#include "assetgen/Assets.h"
#include "assetgen/PixelFont.h"

namespace assetgen {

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

// --- the pose sheet ------------------------------------------------------------

namespace {

// Every move as the game shows it, frame after frame, by picture name.
struct MoveRow {
    const char* move;
    std::vector<const char*> frames;
};

const std::vector<MoveRow> moves = {
    {"stand", {"debout"}},
    {"walk", {"marche1", "marche2", "marche3"}},
    {"idle", {"attente1", "attente2", "attente3"}},
    {"turn, flying spin", {"retourne1", "retourne2", "retourne3"}},
    {"jump", {"saut1", "saut2"}},
    {"crouch", {"assis1", "assis2"}},
    {"head guard", {"protegeH"}},
    {"body guard", {"protegeD"}},
    {"neck chop", {"protegeH", "cou2", "cou3"}},
    {"body chop", {"devant1", "devant2", "devant3"}},
    {"leg chop", {"genou1", "assis2", "genou3"}},
    {"overhead chop", {"front1", "front2", "front3"}},
    {"web spin", {"toile1", "toile2", "toile3", "toile4"}},
    {"head butt", {"tete1", "tete2"}},
    {"kick", {"pied1", "pied2"}},
    {"hit", {"touche1", "touche2"}},
    {"knocked down", {"tombe1", "tombe2", "tombe3"}},
    {"beheaded", {"decap1", "decap2", "decap3", "decap4"}},
    {"dying", {"assis1", "mort2", "mort3", "mort4"}},
    {"roll", {"roulade1", "roulade2", "roulade3", "roulade5"}},
    {"victory", {"vainqueur1", "vainqueur2", "vainqueur3"}},
};

// The zone rows a frame is drawn against (its box's top is the row above
// the head row's two rows above): head, neck, body and legs, as light bands.
struct ZoneBand {
    int y0;
    Colour colour;
};
constexpr ZoneBand zoneBands[] = {
    {16, {124, 118, 104}}, {24, {104, 118, 124}}, {40, {124, 112, 124}}, {56, {108, 124, 108}}};

}  // namespace

void writePoseSheet(const AssetWriter& out, const std::string& path) {
    auto find = [&](const std::string& file) -> const Picture* {
        for (const auto& w : out.pictures())
            if (w.path == file) return &w.picture;
        return nullptr;
    };
    constexpr int scale = 2, frameGap = 6, labelWidth = 80, rowHeight = 80 * scale + gap;
    int width = 0;
    for (const MoveRow& row : moves) {
        int w = 0;
        for (const char* frame : row.frames) w += (find(std::string("spritesA/") + frame + ".gif")->width * scale + frameGap) * 2;
        width = std::max(width, w);
    }
    width += labelWidth + margin * 2 + 2 * gap;
    const int height = margin * 2 + rowHeight * static_cast<int>(moves.size());
    Sheet sheet(width, height);
    int y = margin;
    for (const MoveRow& row : moves) {
        sheet.text(row.move, margin, y + 4, headingColour);
        // Fighter A as drawn facing right, then fighter B as drawn facing left.
        int x = margin + labelWidth;
        for (const char* folder : {"spritesA/", "spritesB/"}) {
            for (const char* frame : row.frames) {
                const Picture* p = find(std::string(folder) + frame + ".gif");
                const Picture shown = folder[7] == 'B' ? mirrored(*p) : *p;
                for (const ZoneBand& band : zoneBands)
                    for (int yy = band.y0 * scale; yy < (band.y0 + 8) * scale; ++yy)
                        for (int xx = 0; xx < shown.width * scale; ++xx) sheet.set(x + xx, y + yy, band.colour);
                sheet.picture(shown, x, y, scale);
                sheet.text(frame, x, y + 80 * scale + 1, labelColour);
                x += shown.width * scale + frameGap;
            }
            x += gap * 2;
        }
        y += rowHeight;
    }
    sheet.write(path);
}

}  // namespace assetgen
