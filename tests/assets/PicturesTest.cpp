// The generated KORVELL tree: every picture the game names is there, readable
// through our own image code, at the size the game draws it; and the stage
// layers repaint their bands exactly as the stage picture shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/SpriteTable.h"
#include "media/ImageFile.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

const std::string root = KORVELL_ASSET_ROOT;

std::optional<DecodedImage> decode(const std::string& path) {
    std::string why;
    auto image = decodeImageFile(root + "/" + path, why);
    EXPECT_TRUE(image) << path << ": " << why;
    return image;
}

// Sizes: an exact width and height, or a range for pictures whose size is
// only roughly given.
struct Expected {
    std::string path;
    int minWidth, maxWidth, minHeight, maxHeight;
};

Expected exactly(std::string path, int w, int h) { return {std::move(path), w, w, h, h}; }

void expectSize(const Expected& e) {
    const auto image = decode(e.path);
    if (!image) return;
    EXPECT_GE(image->width, e.minWidth) << e.path;
    EXPECT_LE(image->width, e.maxWidth) << e.path;
    EXPECT_GE(image->height, e.minHeight) << e.path;
    EXPECT_LE(image->height, e.maxHeight) << e.path;
}

const char* const stageNames[] = {"plaine", "foret", "trone", "arene"};

TEST(Pictures, StageAndMenuPicturesExistAtTheirSizes) {
    std::vector<Expected> table{
        exactly("KORVELL/menu/plok.gif", 320, 200),  exactly("KORVELL/menu/titre.gif", 320, 200),
        exactly("KORVELL/menu/icone.gif", 32, 32),   exactly("KORVELL/menu/team.gif", 320, 200),
        {"KORVELL/stage/2PLR.gif", 20, 32, 8, 13},   // drawn at (147, 187): it must end on the page
    };
    for (const std::string stage : stageNames) {
        const std::string base = "KORVELL/stage/" + stage;
        table.push_back(exactly(base + ".gif", 320, 200));
        // Drawn at (48, 96), (0, 96) and (272, 96): each covers its band from y 96 to at least y 191.
        table.push_back({base + "FOND.gif", 224, 224, 96, 104});
        table.push_back({base + "ARBREG.gif", 48, 48, 96, 104});
        table.push_back({base + "ARBRED.gif", 48, 48, 96, 104});
    }
    for (const Expected& e : table) expectSize(e);
}

// The width of the box a mirrored frame is drawn into; a picture of another
// width would be scaled. 0 where the class draws the picture as it stands.
int mirroredBoxWidth(Who fighter, DrawClass c) {
    switch (c) {
        case DrawClass::large1R: case DrawClass::large1: return 48;
        case DrawClass::large3R: case DrawClass::large3: return 64;
        case DrawClass::large4R: case DrawClass::large4: return 73;
        case DrawClass::inverse: return fighter == Who::A ? 40 : 0;
        case DrawClass::normal: return fighter == Who::B ? 40 : 0;
        default: return 0;
    }
}

TEST(Pictures, EveryFrameOfBothSpriteTablesExistsAtItsWidthClass) {
    std::set<std::string> checked;
    for (Who fighter : {Who::A, Who::B})
        for (int f = 1; f <= static_cast<int>(Frame::tombe4R); ++f) {
            const auto& row = spriteRow(fighter, static_cast<Frame>(f));
            if (!row) continue;
            const auto image = decode(row->path);
            ASSERT_TRUE(image.has_value()) << row->path << " is missing or unreadable";
            EXPECT_EQ(image->height, 80) << row->path;
            EXPECT_TRUE(image->width == 40 || image->width == 48 || image->width == 64 || image->width == 73) << row->path;
            if (const int box = mirroredBoxWidth(fighter, row->drawClass)) {
                EXPECT_EQ(image->width, box) << row->path << " is mirrored into a box " << box << " wide";
            }
            EXPECT_GE(image->transparentIndex, 0) << row->path << " needs a see-through colour";
            checked.insert(row->path);
        }
    EXPECT_GE(checked.size(), 2u * 51u + 3u);
}

TEST(Pictures, SpritesHeadsAndPortraitsExist) {
    std::vector<Expected> table{{"KORVELL/spritesA/teteombre.gif", 6, 24, 2, 16}};
    for (int i = 1; i <= 6; ++i) table.push_back({"KORVELL/spritesA/tetedecap" + std::to_string(i) + ".gif", 12, 20, 12, 20});
    table.push_back(exactly("KORVELL/sprites/morq1.gif", 40, 80));
    table.push_back(exactly("KORVELL/sprites/morq2.gif", 40, 80));
    table.push_back(exactly("KORVELL/sprites/velianne.gif", 40, 80));
    for (const char* name : {"sang", "gicle1", "gicle2", "gicle3", "feu1", "feu2", "feu3"})
        table.push_back({std::string("KORVELL/sprites/") + name + ".gif", 2, 64, 2, 64});
    for (const char* name : {"gnome1", "gnome2", "gnome3", "gnome4", "gnomerire1", "gnomerire2"})
        table.push_back({std::string("KORVELL/sprites/") + name + ".gif", 8, 48, 24, 40});
    table.push_back({"KORVELL/menu/playerA.png", 40, 40, 16, 200});
    table.push_back({"KORVELL/menu/playerB.png", 40, 40, 16, 200});
    table.push_back({"KORVELL/menu/controls1.gif", 16, 220, 16, 160});
    table.push_back({"KORVELL/menu/controls2.gif", 16, 220, 16, 160});
    for (const Expected& e : table) expectSize(e);
}

// --- the stage pictures' contract with the round set-up and the HUD -----------

int eraseIndex(const std::string& stage) { return stage == "foret" ? 2 : 0; }

TEST(Pictures, StagePalettesKeepTheHudAndTheSeeThroughColourApart) {
    for (const std::string stage : stageNames) {
        const auto image = decode("KORVELL/stage/" + stage + ".gif");
        ASSERT_TRUE(image && image->indexed);
        // The game sets entry 15 to white (and 10, 11 to salmon on the arena): the picture already shows them so.
        EXPECT_EQ(image->palette[15], (Rgb{255, 255, 255})) << stage;
        if (stage == "arene") {
            EXPECT_EQ(image->palette[10], (Rgb{255, 144, 128}));
            EXPECT_EQ(image->palette[11], (Rgb{255, 144, 128}));
        }
        const int erase = eraseIndex(stage);
        auto at = [&](int x, int y) { return static_cast<int>(image->indices[static_cast<std::size_t>(y * 320 + x)]); };
        // Pure red is the left layer's see-through colour: nothing in the picture shows it.
        for (std::size_t i = 0; i < image->colours.size(); ++i)
            ASSERT_NE(image->colours[i], (Rgb{255, 0, 0})) << stage << " pixel " << i;
        // Row 6, columns 12-28: the score, guardian and timer fields lie on plain erase colour.
        for (int y = 40; y < 48; ++y)
            for (int x = 88; x < 232; ++x) ASSERT_EQ(at(x, y), erase) << stage << " (" << x << ", " << y << ")";
        // Rows 1-2, columns 2-7 and 34-39: one pip per cell, on erase colour, so a
        // full block in erase colour removes it without a trace.
        for (int cell = 0; cell < 24; ++cell) {
            const int x0 = (cell % 12 < 6 ? 8 : 264) + (cell % 6) * 8, y0 = (cell / 12) * 8;
            int pip = 0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x < x0 + 8; ++x) pip += at(x, y) != erase;
            EXPECT_GE(pip, 20) << stage << " pip cell at (" << x0 << ", " << y0 << ")";
            for (int k = 0; k < 8; ++k) EXPECT_EQ(at(x0 + 7, y0 + k), erase) << stage << " pip cell edge";
        }
    }
}

// The areas that the sorcerer round and the ending paint over on the arena,
// row by row: the sorcerer's niche and the princess's cell.
struct Span {
    int y, x0, x1;
};
std::vector<Span> rowsOf(int y0, int y1, int x0, int x1) {
    std::vector<Span> out;
    for (int y = y0; y <= y1; ++y) out.push_back({y, x0, x1});
    return out;
}
std::vector<Span> joined(std::initializer_list<std::vector<Span>> parts) {
    std::vector<Span> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Once the sorcerer has come down, and once the princess has been freed, the
// game blacks out where each of them stood: the arena shows each figure in a
// dark opening of exactly that shape, framed by stone that stays.
TEST(Pictures, ArenaFiguresStandInTheDarkOpeningsTheGameBlacksOut) {
    const auto image = decode("KORVELL/stage/arene.gif");
    ASSERT_TRUE(image && image->indexed);
    auto at = [&](int x, int y) { return static_cast<int>(image->indices[static_cast<std::size_t>(y * 320 + x)]); };
    const struct {
        const char* who;
        std::vector<Span> area;
    } openings[] = {
        {"sorcerer", joined({rowsOf(71, 71, 123, 133), rowsOf(72, 95, 112, 143), rowsOf(96, 101, 113, 143)})},
        {"princess", joined({rowsOf(70, 71, 190, 200), rowsOf(72, 79, 184, 207), rowsOf(80, 95, 176, 207),
                             rowsOf(96, 99, 174, 207), rowsOf(100, 101, 170, 207)})},
    };
    for (const auto& opening : openings) {
        std::set<std::pair<int, int>> inside;
        int dark = 0;
        for (const Span& run : opening.area)
            for (int x = run.x0; x <= run.x1; ++x) {
                inside.insert({x, run.y});
                dark += at(x, run.y) == 0;
            }
        const int total = static_cast<int>(inside.size());
        EXPECT_GE(dark * 10, total * 4) << opening.who << ": the opening is not a dark niche";
        EXPECT_GE((total - dark) * 100, total * 15) << opening.who << ": no figure for the blackout to take away";
        // The frame: pixels up to two steps outside the opening are mostly stone, not dark.
        std::set<std::pair<int, int>> ring;
        for (const auto& [x, y] : inside)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (!inside.count({x + dx, y + dy})) ring.insert({x + dx, y + dy});
        int stone = 0;
        for (const auto& [x, y] : ring) stone += at(x, y) != 0;
        EXPECT_GE(stone * 10, static_cast<int>(ring.size()) * 6) << opening.who << ": the opening has no frame";
    }
}

// The round set-up's loading, then a frame's drawing over scribbled bands:
// the back layer and both tree layers must leave the rows 96-191 exactly as
// the stage picture shows them.
TEST(Pictures, LayersRepaintTheirBandsExactlyAsThePictureShows) {
    for (const std::string stage : stageNames) {
        HeadlessPlatform platform(root);
        platform.setScreenMode(7);
        platform.clearScreen();
        const std::string base = "KORVELL/stage/" + stage;
        const ImageHandle picture = platform.loadImageWithPalette(base + ".gif");
        platform.copyPalette(picture);
        platform.drawImageStretched(picture);
        const bool mapped = stage == "plaine";
        auto load = [&](const std::string& path) {
            return mapped ? platform.loadImage(path) : platform.loadImageWithPalette(path);
        };
        const ImageHandle back = load(base + "FOND.gif");
        const ImageHandle left = load(base + "ARBREG.gif");
        const ImageHandle right = load(base + "ARBRED.gif");
        const PageSnapshot expected = platform.currentPage();
        for (int scribble : {14, 3}) {
            platform.setTextColour(scribble);
            for (int y = 96; y <= 191; ++y) platform.drawLine(0, y, 319, y);
            platform.drawImage(back, 48, 96);
            platform.setClearColour(left, platform.nearestColourIndex(255, 0, 0));
            platform.drawImage(left, 0, 96);
            platform.drawImage(right, 272, 96);
            const PageSnapshot page = platform.currentPage();
            int wrong = 0;
            for (int y = 96; y <= 191; ++y)
                for (int x = 0; x < 320; ++x) wrong += page.colourAt(x, y) != expected.colourAt(x, y);
            EXPECT_EQ(wrong, 0) << stage << ": pixels of the bands not repainted as the picture shows them";
        }
    }
}

}  // namespace
}  // namespace korvell
