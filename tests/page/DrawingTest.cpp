// The page: palettes, pictures, mirrored boxes, text and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <set>
#include <tuple>

#include "media/Fixtures.h"
#include "media/ImageFile.h"
#include "page/Font.h"
#include "page/Text.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

using fixtures::TempFolder;

// Pure colours that the palette cases expect and that the test pictures are built from.
constexpr Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0};

// A picture whose every column has its own palette index (column c -> c + 1),
// so a drawn pixel tells which picture column it came from.
std::vector<std::uint8_t> columnIndices(int width, int height) {
    // Row-major, one byte per pixel. Indices run from 1 to width and never reach 0, so the palette
    // passed with the picture needs at least width + 1 entries. A width of 40 uses a 64-entry ramp
    // below.
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) indices.push_back(static_cast<std::uint8_t>(x + 1));
    return indices;
}

// Entry i is (i, i, 7). No two entries are alike, and the blue of 7 keeps every entry apart from
// pure black and pure white.
std::vector<Rgb> greyRamp(int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 7});
    return palette;
}

// folder must stay declared above platform: members are built in declaration order, and platform's
// initializer reads folder.path(). Files written with folder.file are then loaded by their bare
// name.
struct PageFixture : ::testing::Test {
    TempFolder folder;
    HeadlessPlatform platform{folder.path().string()};
    // Returns a fresh snapshot by value on every call, so pixel() copies the page once per pixel.
    // Tests that read many pixels take one PageSnapshot and read it instead.
    PageSnapshot page() const { return platform.currentPage(); }
    int pixel(int x, int y) const { return page().at(x, y); }
};

// The mode is set again before every case, so each check reads the table that the mode itself
// installs. Mode 13 is checked across its 256 entries; mode 7 is checked up to index 16.
TEST(Palettes, ModesGiveTheStandardColours) {
    struct Case { int mode; int index; Rgb colour; };
    const Case cases[] = {
        {13, 0, black}, {13, 1, {0, 0, 170}}, {13, 6, {170, 85, 0}}, {13, 15, white},
        {13, 16, black}, {13, 23, {97, 97, 97}}, {13, 31, white},
        {13, 32, {0, 0, 255}}, {13, 40, red}, {13, 44, {255, 255, 0}}, {13, 48, green},
        {13, 56, {125, 125, 255}},                          // bright, half saturated blue
        {13, 104, {0, 0, 113}}, {13, 176, {0, 0, 65}},       // the mid and dark blues
        {13, 247, {45, 49, 65}}, {13, 248, black}, {13, 255, black},
        {7, 6, {170, 85, 0}}, {7, 12, {255, 85, 85}}, {7, 15, white}, {7, 16, black},
    };
    TempFolder folder;
    HeadlessPlatform platform(folder.path().string());
    for (const Case& c : cases) {
        platform.setScreenMode(c.mode);
        EXPECT_EQ(platform.currentPage().palette[static_cast<std::size_t>(c.index)], c.colour)
            << "mode " << c.mode << " index " << c.index;
    }
}

TEST_F(PageFixture, ScreenModeGivesAFreshPageAndClearingKeepsTheTextState) {
    platform.setTextColour(4);
    platform.setPrintMode(PrintMode::keepBackground);
    // Text rows and columns are 1-based: printAt(r, c) paints the 8x8 cell at x = (c - 1) * 8, y =
    // (r - 1) * 8. (1, 1) therefore covers pixels 0..7 both ways, and (3, 0) lies in its top row.
    platform.printAt(1, 1, "A");
    // clearScreen empties the pixels but keeps colour 4 and the kept-background mode, as the print
    // that follows shows.
    platform.clearScreen();
    EXPECT_EQ(pixel(3, 0), 0);
    platform.printAt(1, 1, "A");          // still colour 4, background kept
    EXPECT_EQ(pixel(3, 0), 4);
    // A one-pixel line in colour 4, so that the mode change below can be seen to wipe it.
    platform.drawLine(0, 100, 0, 100);
    // A mode change gives a fresh page and puts the text state back to colour 15 with the
    // background filled with 0.
    platform.setScreenMode(7);
    EXPECT_EQ(pixel(0, 100), 0);
    platform.printAt(1, 1, "A");          // colour 15 on background 0 again
    EXPECT_EQ(pixel(3, 0), 15);
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(PageFixture, NearestColourSearchesTheEntriesTheModeUses) {
    platform.setScreenMode(13);
    EXPECT_EQ(platform.nearestColourIndex(255, 0, 0), 40);   // the bright red of the ramps
    // Entries 15 and 31 are both white in mode 13, and the search keeps the lower index on a tie.
    EXPECT_EQ(platform.nearestColourIndex(250, 250, 250), 15);     // the first of two whites wins
    EXPECT_EQ(platform.nearestColourIndex(0, 0, 0), 0);
    platform.setScreenMode(7);
    EXPECT_EQ(platform.nearestColourIndex(255, 80, 80), 12);
    EXPECT_EQ(platform.nearestColourIndex(160, 90, 10), 6);
    // In mode 7 only entries 0..15 are searched, so an exact match at 40 loses to black at 0.
    platform.setPaletteEntry(40, 1, 2, 3);                          // beyond the 16: never chosen
    EXPECT_EQ(platform.nearestColourIndex(1, 2, 3), 0);
    // Inside the 16 the exact match wins at distance 0.
    platform.setPaletteEntry(9, 1, 2, 3);
    EXPECT_EQ(platform.nearestColourIndex(1, 2, 3), 9);
}

TEST_F(PageFixture, LoadImageMapsToThePagePaletteAndNeverDrawsTransparentPixels) {
    // Index 0 transparent; 1 near-red; 2 near-white; 3 pure black.
    const std::vector<Rgb> palette{{9, 9, 9}, {250, 80, 80}, {240, 240, 240}, black};
    // The last argument is the file's transparent index, 0 here.
    ASSERT_TRUE(fixtures::writeGif(folder.file("a.gif"), 4, 1, palette, {0, 1, 2, 3}, 0));
    platform.setScreenMode(7);
    platform.setTextColour(5);
    // Pixels 0..7 of the top row are painted colour 5 first, so a skipped pixel shows 5.
    for (int x = 0; x < 8; ++x) platform.drawLine(x, 0, x, 0);
    ImageHandle img = platform.loadImage("a.gif");
    platform.drawImage(img, 0, 0);
    EXPECT_EQ(pixel(0, 0), 5);    // transparent: untouched
    // (250, 80, 80) is nearest to entry 12, (255, 85, 85).
    EXPECT_EQ(pixel(1, 0), 12);
    EXPECT_EQ(pixel(2, 0), 15);
    EXPECT_EQ(pixel(3, 0), 0);    // black is drawn: only the file's transparency is skipped
    // The clear colour is a page index: the pixel that was mapped to 12 is now skipped too, while
    // the one mapped to 15 is still drawn.
    platform.setClearColour(img, 12);
    platform.drawImage(img, 4, 0);
    EXPECT_EQ(pixel(5, 0), 5);
    EXPECT_EQ(pixel(6, 0), 15);
}

TEST_F(PageFixture, PngPicturesLoadWithTheirTransparency) {
    // Three pixels, four bytes each. The middle one has alpha 0 and must leave the colour 3 line
    // showing.
    const std::vector<std::uint8_t> rgba{255, 85, 85, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(fixtures::writePng(folder.file("p.png"), 3, 1, rgba));
    platform.setScreenMode(7);
    platform.setTextColour(3);
    platform.drawLine(0, 0, 2, 0);
    platform.drawImage(platform.loadImage("p.png"), 0, 0);
    EXPECT_EQ(pixel(0, 0), 12);
    EXPECT_EQ(pixel(1, 0), 3);
    EXPECT_EQ(pixel(2, 0), 15);
}

// A picture of 16384 colours, each twice (the second time after many others),
// in both modes: every pixel gets the entry nearest its colour (squared
// distance, the lowest index winning a tie, over the entries the mode uses),
// however the colours share the slots of the table that keeps them.
TEST(LoadingManyColours, EveryPixelGetsTheEntryNearestItsColour) {
    // y0 = y % 64 makes rows 64..127 repeat rows 0..63. Red comes from x and green from y0, so the
    // 256 * 64 = 16384 colours are all distinct, and each appears twice.
    constexpr int w = 256, h = 128;
    const auto colourOf = [](int x, int y) {
        const int y0 = y % 64;
        return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y0 * 4), static_cast<std::uint8_t>((x * 7 + y0 * 13) & 255)};
    };
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = colourOf(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        }
    }
    TempFolder folder;
    ASSERT_TRUE(fixtures::writePng(folder.file("many.png"), w, h, rgba));
    for (int mode : {13, 7}) {
        SCOPED_TRACE(mode);
        Warnings warnings;
        Canvas canvas(folder.path().string(), warnings);
        canvas.setScreenMode(mode);
        // Entry 3 is made equal to entry 1, so a colour nearest to (0, 0, 170) must go to 1, the
        // lower index.
        canvas.setPaletteEntry(3, 0, 0, 170);   // ties with entry 1
        // Entry 200 is a candidate in mode 13 only. Mode 7 searches just the first 16 entries.
        canvas.setPaletteEntry(200, 17, 200, 90);
        // Taken after both edits, so the reference search below uses the same table the load maps
        // against.
        const Palette& palette = canvas.page().palette;
        const Image* image = canvas.image(canvas.loadImage("many.png"));
        ASSERT_TRUE(image);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb c = colourOf(x, y);
                // Brute-force reference search. best starts at 2^30, above any squared distance
                // (at most 3 * 255^2 = 195075). The strict < keeps the lowest index on a tie.
                int nearest = 0, best = 1 << 30;
                for (int i = 0; i < (mode == 7 ? 16 : 256); ++i) {
                    const Rgb& p = palette[static_cast<std::size_t>(i)];
                    const int d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
                    if (d < best) std::tie(nearest, best) = std::pair{i, d};
                }
                // Mismatches are counted rather than asserted one by one, so a failure reports a
                // single total instead of up to 32768 messages.
                wrong += image->at(x, y) == nearest ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PageFixture, PaletteChangesEmptyTheCacheButKeepHandlesDrawableUntilTheModeChanges) {
    ASSERT_TRUE(fixtures::writeGif(folder.file("w.gif"), 1, 1, {white, black}, {0}));
    platform.setScreenMode(7);
    ImageHandle first = platform.loadImage("w.gif");
    // Same file, same palette: the cache hands back the same handle.
    EXPECT_EQ(platform.loadImage("w.gif"), first);
    // Either palette edit empties the cache. The next load maps again and gets a new handle, while
    // first stays drawable.
    platform.setPaletteEntry(15, 0, 0, 0);
    platform.setPaletteEntry(4, 255, 255, 255);
    ImageHandle second = platform.loadImage("w.gif");
    EXPECT_NE(second, first);
    platform.drawImage(first, 0, 0);
    platform.drawImage(second, 1, 0);
    // first keeps the mapping of its own load, index 15, even though entry 15 is now black.
    EXPECT_EQ(pixel(0, 0), 15);   // mapped to the palette of its own load
    // With entry 15 black, white now maps to entry 4.
    EXPECT_EQ(pixel(1, 0), 4);
    // A mode change ends every handle: none of the three draws below puts anything on the fresh
    // page.
    platform.setScreenMode(7);
    platform.drawImage(first, 0, 0);
    platform.drawImage(second, 1, 0);
    // 0 is the handle a refused load returns, as the refused-picture test shows.
    platform.drawImage(0, 2, 0);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(1, 0), 0);
}

TEST_F(PageFixture, LoadImageWithPaletteKeepsTheFilesIndicesAndPalette) {
    std::vector<Rgb> palette = greyRamp(16);
    palette[3] = red;
    // The last argument is 5, the transparent index; palette[3] is red so that copyPalette can be
    // seen later.
    ASSERT_TRUE(fixtures::writeGif(folder.file("stage.gif"), 3, 1, palette, {3, 5, 9}, 5));
    platform.setScreenMode(7);
    ImageHandle img = platform.loadImageWithPalette("stage.gif");
    EXPECT_EQ(platform.loadImageWithPalette("stage.gif"), img);
    // Indexed and mapped loads of one file are cached separately and never share a handle.
    EXPECT_NE(platform.loadImage("stage.gif"), img);   // the two kinds cache apart
    platform.setTextColour(1);
    platform.drawLine(0, 0, 2, 0);
    platform.drawImage(img, 0, 0);
    EXPECT_EQ(pixel(0, 0), 3);
    // Pixel 1 holds index 5, the transparent one, so the colour 1 line stays.
    EXPECT_EQ(pixel(1, 0), 1);    // the transparent index is the clear colour
    EXPECT_EQ(pixel(2, 0), 9);
    // copyPalette writes the file's palette into the page, which also counts as a palette change.
    platform.copyPalette(img);
    EXPECT_EQ(page().palette[3], red);
    EXPECT_EQ(page().palette[9], palette[9]);
    EXPECT_NE(platform.loadImageWithPalette("stage.gif"), img);   // copyPalette emptied the cache
}

TEST_F(PageFixture, DrawImageClipsAtEveryEdge) {
    const int w = 6, h = 4;
    ASSERT_TRUE(fixtures::writeGif(folder.file("c.gif"), w, h, greyRamp(8), columnIndices(w, h)));
    struct Case { int x, y; };
    // Each case crosses one edge, two edges at a corner, or lies wholly off the page: (320, 0)
    // sits just past the right edge and (0, -4) just above the top.
    const Case cases[] = {{-3, 10}, {317, 10}, {10, -2}, {10, 198}, {-5, -3}, {316, 197}, {320, 0}, {0, -4}};
    for (const Case& c : cases) {
        // The mode is reset on every case to clear the page. Since that also ends the old handle,
        // the picture is loaded again.
        platform.setScreenMode(13);
        ImageHandle img = platform.loadImageWithPalette("c.gif");
        platform.drawImage(img, c.x, c.y);
        PageSnapshot p = page();
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                const bool inside = x >= c.x && x < c.x + w && y >= c.y && y < c.y + h;
                // Inside the picture the page shows column index x - c.x + 1. For example, at (-3,
                // 10) page x 0 shows picture column 3, which is index 4.
                ASSERT_EQ(p.at(x, y), inside ? x - c.x + 1 : 0) << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(PageFixture, DrawImageStretchedCoversThePage) {
    // A 2x2 picture on the 320x200 page: each picture pixel covers a 160x100 quarter.
    ASSERT_TRUE(fixtures::writeGif(folder.file("s.gif"), 2, 2, greyRamp(8), {1, 2, 3, 4}));
    platform.drawImageStretched(platform.loadImageWithPalette("s.gif"));
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(159, 99), 1);
    // x 160 is the first column of the right half.
    EXPECT_EQ(pixel(160, 99), 2);
    EXPECT_EQ(pixel(0, 100), 3);
    EXPECT_EQ(pixel(319, 199), 4);
}

// The fighters' boxes: the picture's left column on x1, its right column on
// x2, every box column taking a picture column that never goes backward.
TEST_F(PageFixture, DrawImageMirroredFillsEachBoxMirrored) {
    // A 40-column, 80-row picture in a box of rows 96..175, which is also 80 rows, so rows map one
    // to one and only the width is scaled.
    ASSERT_TRUE(fixtures::writeGif(folder.file("f.gif"), 40, 80, greyRamp(64), columnIndices(40, 80)));
    struct Case { int width; int x1; };
    const Case cases[] = {{40, 139}, {48, 139}, {64, 140}, {73, 141}};
    for (const Case& c : cases) {
        platform.setScreenMode(13);
        // x2 lies left of x1; for example, width 48 at x1 139 gives x2 = 92.
        const int x2 = c.x1 - c.width + 1;
        platform.drawImageMirrored(platform.loadImageWithPalette("f.gif"), c.x1, 96, x2, 175);
        PageSnapshot p = page();
        EXPECT_EQ(p.at(c.x1, 96), 1) << c.width;
        EXPECT_EQ(p.at(x2, 175), 40) << c.width;
        // Nothing is drawn one pixel outside the box on any side.
        EXPECT_EQ(p.at(c.x1 + 1, 100), 0) << c.width;
        EXPECT_EQ(p.at(x2 - 1, 100), 0) << c.width;
        EXPECT_EQ(p.at(c.x1, 95), 0) << c.width;
        EXPECT_EQ(p.at(c.x1, 176), 0) << c.width;
        int previous = 0;
        std::set<int> columns;
        // The walk goes leftward from x1, the picture's first column, so the column index must
        // never fall.
        for (int x = c.x1; x >= x2; --x) {
            const int column = p.at(x, 130);
            EXPECT_GE(column, previous) << c.width;
            if (c.width == 40) {
                EXPECT_EQ(column, c.x1 - x + 1);   // copied pixel for pixel
            }
            // columnIndices is constant down each column, so every row of a box column must show
            // the same index.
            for (int y = 96; y <= 175; ++y) ASSERT_EQ(p.at(x, y), column);
            previous = column;
            columns.insert(column);
        }
        // Widening the box must not drop a column: all 40 picture columns show in each box width
        // tried.
        EXPECT_EQ(columns.size(), 40u) << "every picture column shows in a box of " << c.width;
    }
}

TEST_F(PageFixture, DrawImageMirroredScalesHeightAndSkipsTheClearColour) {
    // Picture row 0 is {1, 2} and row 1 is {0, 3}.
    ASSERT_TRUE(fixtures::writeGif(folder.file("t.gif"), 2, 2, greyRamp(8), {1, 2, 0, 3}));
    platform.setTextColour(7);
    // An 8x8 square of colour 7 lies under the box, so that skipped pixels show 7.
    for (int y = 0; y < 8; ++y) platform.drawLine(0, y, 7, y);
    ImageHandle img = platform.loadImageWithPalette("t.gif");
    platform.setClearColour(img, 0);
    // The left picture column goes to x 3 and 2 and the right one to x 1 and 0, giving row 0 = {2,
    // 2, 1, 1}. In rows 2..3 the left column holds index 0, the clear colour, so 7 stays there.
    platform.drawImageMirrored(img, 3, 0, 0, 3);   // 4 x 4: each pixel doubled
    const int expected[4][4] = {{2, 2, 1, 1}, {2, 2, 1, 1}, {3, 3, 7, 7}, {3, 3, 7, 7}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST_F(PageFixture, DrawImageMirroredClipsAtEveryEdge) {
    ASSERT_TRUE(fixtures::writeGif(folder.file("f.gif"), 40, 80, greyRamp(64), columnIndices(40, 80)));
    struct Case { int x1, y1, x2, y2; };
    const Case cases[] = {
        {41, 96, -31, 175},     // the wide box at column 1 reaches left of the page
        {345, 96, 273, 175},    // and at column 39 right of it
        {139, -30, 100, 49},    // above the top
        {139, 150, 100, 229},   // below the bottom
    };
    for (const Case& c : cases) {
        // Inside the page each pixel shows the picture column of its place in the box.
        const int w = c.x1 - c.x2 + 1;
        platform.setScreenMode(13);
        platform.drawImageMirrored(platform.loadImageWithPalette("f.gif"), c.x1, c.y1, c.x2, c.y2);
        PageSnapshot p = page();
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                const bool inside = x <= c.x1 && x >= c.x2 && y >= c.y1 && y <= c.y2;
                // The box column counted from x1 is scaled to the picture's 40 columns. For
                // example, in the first case page x 0 gives 41 * 40 / 73 = 22, so index 23.
                const int expected = inside ? (c.x1 - x) * 40 / w + 1 : 0;
                ASSERT_EQ(p.at(x, y), expected) << "box " << c.x1 << "," << c.y1 << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(PageFixture, PrintAtPaintsCellsInBothModes) {
    const Glyph& a = glyph('A');
    // A stripe of colour 9 under row 2, columns 3 and 4 of the text grid.
    platform.setTextColour(9);
    // Pixel rows 8..15 and x 16..31 are text row 2, columns 3 and 4.
    for (int y = 8; y < 16; ++y) platform.drawLine(16, y, 31, y);
    platform.setTextColour(14);
    platform.setPrintMode(PrintMode::keepBackground);
    // "A" lands in column 3 and the space in column 4.
    platform.printAt(2, 3, "A ");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The leftmost pixel of a glyph row is its most significant bit.
            const bool ink = (a[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            ASSERT_EQ(pixel(16 + x, 8 + y), ink ? 14 : 9);
            ASSERT_EQ(pixel(24 + x, 8 + y), 9);   // a kept space changes nothing
        }
    platform.setPrintMode(PrintMode::fillBackground);
    platform.printAt(2, 3, "A ");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool ink = (a[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            // With fillBackground every unset pixel of the cell is painted 0, over the stripe, and
            // so is the whole space cell.
            ASSERT_EQ(pixel(16 + x, 8 + y), ink ? 14 : 0);
            ASSERT_EQ(pixel(24 + x, 8 + y), 0);
        }
    // The cells reach x 16..31 and no further.
    EXPECT_EQ(pixel(15, 8), 0);
    EXPECT_EQ(pixel(32, 8), 0);
}

TEST(Font, CoversTheCharactersTheGameUses) {
    auto inked = [](unsigned char code) {
        int n = 0;
        for (std::uint8_t row : glyph(code)) n += std::popcount(row);
        return n;
    };
    EXPECT_EQ(inked(' '), 0);
    // Code 219 fills all 64 pixels of its cell.
    EXPECT_EQ(inked(219), 64);
    for (int code : {24, 25, 26, 27}) EXPECT_GT(inked(static_cast<unsigned char>(code)), 8) << code;
    std::set<Glyph> distinct;
    // Codes 33..126 are the 94 printable ASCII characters. Each must carry ink, and no two may
    // share a glyph.
    for (int code = 33; code < 127; ++code) {
        EXPECT_GT(inked(static_cast<unsigned char>(code)), 3) << code;
        distinct.insert(glyph(static_cast<unsigned char>(code)));
    }
    EXPECT_EQ(distinct.size(), 94u);
    // Codes outside the covered set draw as blank cells.
    EXPECT_EQ(inked(1), 0);
    EXPECT_EQ(inked(200), 0);
}

TEST_F(PageFixture, DrawLineIncludesBothEnds) {
    platform.setTextColour(2);
    platform.drawLine(10, 10, 14, 10);
    // Drawn from bottom to top: the order of the ends does not matter.
    platform.drawLine(20, 14, 20, 10);
    platform.drawLine(30, 10, 33, 13);
    // Only x 0..2 of this line fall on the page, and they are drawn.
    platform.drawLine(-5, 199, 2, 199);   // clipped, no harm
    for (int x = 10; x <= 14; ++x) EXPECT_EQ(pixel(x, 10), 2);
    EXPECT_EQ(pixel(9, 10), 0);
    EXPECT_EQ(pixel(15, 10), 0);
    for (int y = 10; y <= 14; ++y) EXPECT_EQ(pixel(20, y), 2);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(pixel(30 + i, 10 + i), 2);
    EXPECT_EQ(pixel(2, 199), 2);
}

TEST(TextHelpers, FormatNumberRepeatCharAndCharFromCode) {
    struct Case { int n; const char* text; };
    // A number that is not negative gets a leading space in place of the sign.
    for (const Case& c : {Case{0, " 0"}, Case{7, " 7"}, Case{1200, " 1200"}, Case{-3, "-3"}})
        EXPECT_EQ(formatNumber(c.n), c.text);
    EXPECT_EQ(repeatChar(3, '\xdb'), "\xdb\xdb\xdb");
    // A count of zero or less gives an empty string.
    EXPECT_EQ(repeatChar(0, 'x'), "");
    EXPECT_EQ(repeatChar(-2, 'x'), "");
    EXPECT_EQ(charFromCode(27), "\x1b");
    EXPECT_EQ(charFromCode(219), "\xdb");
}

TEST_F(PageFixture, AMissingOrBrokenPictureDrawsNothingAfterOneWarning) {
    std::FILE* f = std::fopen(folder.file("broken.gif").c_str(), "wb");
    // A GIF header followed by text, so the file opens but cannot be decoded.
    std::fputs("GIF89a, but nothing after", f);
    std::fclose(f);
    // One file that does not exist and one that cannot be decoded take the same path.
    for (const char* path : {"KORVELL/menu/none.gif", "broken.gif"}) {
        ::testing::internal::CaptureStderr();
        ImageHandle first = platform.loadImage(path);
        platform.drawImage(first, 0, 0);
        platform.drawImageMirrored(first, 39, 0, 0, 79);
        platform.drawImageStretched(platform.loadImageWithPalette(path));
        // Loading again after a mode change still warns no more than once.
        platform.setScreenMode(13);
        platform.drawImage(platform.loadImage(path), 0, 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // One line on stderr means one warning for all the loads of that path.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        PageSnapshot p = platform.currentPage();
        EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](std::uint8_t v) { return v == 0; }));
        // The path is kept in missingFiles as well as being warned about.
        EXPECT_TRUE(platform.missingFiles().contains(path));
    }
}

// A picture that cannot be loaded is kept as one that can: asked for every
// pass (a fighter's sprite is), it is read once for each kind of load until
// the mode or the palette changes; then it is read again, and a file mended
// meanwhile loads. It is said once, as every file that cannot be loaded is.
TEST_F(PageFixture, ARefusedPictureIsReadOnceUntilTheModeOrThePaletteChanges) {
    // Only the six header bytes, so every load of this file is refused.
    fixtures::writeBytes(folder.file("sprite.gif"), {'G', 'I', 'F', '8', '9', 'a'});
    // Counts the opens of files under the folder.
    fixtures::OpenCounter opens(folder.path());
    ::testing::internal::CaptureStderr();
    for (int pass = 0; pass < 100; ++pass) {
        platform.drawImage(platform.loadImage("sprite.gif"), 0, 0);
        platform.drawImageStretched(platform.loadImageWithPalette("sprite.gif"));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Two opens in 200 passes: one for each kind of load; every later ask reuses the refusal.
    EXPECT_EQ(opens.opened()["sprite.gif"], 2);

    ASSERT_TRUE(fixtures::writeGif(folder.file("sprite.gif"), 1, 1, {white, black}, {0}));
    // Reading the counts starts them afresh, as the later checks of 0 and 1 rely on.
    opens.opened();
    // The mended file is still refused without being opened, because the refusal is kept.
    EXPECT_EQ(platform.loadImage("sprite.gif"), 0);
    EXPECT_EQ(platform.loadImageWithPalette("sprite.gif"), 0);
    EXPECT_EQ(opens.opened()["sprite.gif"], 0);
    // A palette change drops the refusal: the next load reads the file again, and the load after
    // that comes from the cache.
    platform.setPaletteEntry(1, 10, 20, 30);
    EXPECT_NE(platform.loadImage("sprite.gif"), 0);
    EXPECT_NE(platform.loadImage("sprite.gif"), 0);
    EXPECT_EQ(opens.opened()["sprite.gif"], 1);

    fixtures::writeBytes(folder.file("sprite.gif"), {'G', 'I', 'F', '8', '9', 'a'});
    opens.opened();
    // Each mode change drops the refusal once more: ten loads, one open per mode.
    for (const int mode : {13, 7}) {
        platform.setScreenMode(mode);
        for (int pass = 0; pass < 10; ++pass) EXPECT_EQ(platform.loadImage("sprite.gif"), 0);
        EXPECT_EQ(opens.opened()["sprite.gif"], 1) << "mode " << mode;
    }
}

TEST_F(PageFixture, PresentedPageIsWrittenAsPng) {
    platform.setScreenMode(7);
    platform.printAt(1, 1, "Hi");
    platform.setTextColour(12);
    platform.drawLine(0, 199, 319, 199);
    // presentPage takes the page as it stands; what happens afterward does not reach the presented
    // copy.
    platform.presentPage();
    platform.clearScreen();   // after presenting: not in the picture
    ASSERT_TRUE(platform.writePresentedPng(folder.file("page.png")));
    std::string why;
    auto back = decodeImageFile(folder.file("page.png"), why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->width, 320);
    ASSERT_EQ(back->height, 200);
    // Row 199 was drawn in colour 12, which mode 7 shows as (255, 85, 85).
    EXPECT_EQ(back->colours[199 * 320 + 5], (Rgb{255, 85, 85}));
    const PageSnapshot& shown = platform.presented();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(back->colours[static_cast<std::size_t>(y * 320 + x)], shown.colourAt(x, y));
    EXPECT_EQ(platform.presentCount(), 1);
}

}  // namespace
}  // namespace korvell

namespace korvell {
namespace {

// Every way of drawing, compared pixel by pixel over the whole page with what
// the picture's own pixels say, for a picture with see-through pixels spread
// over it, rows with nothing drawn and clear colours that come and go: the
// unscaled draw, the mirrored box (same size, wider, narrower) and the
// stretched page, at and across every edge.
TEST(DrawingEveryPixel, DrawsExactlyThePicturesOwnPixelsWhereverItLands) {
    constexpr int w = 13, h = 9;
    // Colours 9..14; the page background below uses 1..8, so a drawn pixel can never be taken for
    // background.
    auto colourOf = [](int x, int y) { return 9 + (x * 7 + y * 3) % 6; };   // EGA 9..14
    // Row 4 is wholly see-through and row 6 not at all; elsewhere a pixel is see-through when (5x
    // + 11y) % 7 is 0, as at (0, 0).
    auto seeThrough = [](int x, int y) { return y == 4 || (y != 6 && (x * 5 + y * 11) % 7 == 0); };
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The colours are taken from the mode 7 palette itself; the expectations below require
            // each opaque pixel to come back as exactly its index.
            const Rgb c = egaPalette()[static_cast<std::size_t>(colourOf(x, y))];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(seeThrough(x, y) ? 0 : 255)});
        }
    }
    fixtures::TempFolder folder;
    ASSERT_TRUE(fixtures::writePng(folder.file("p.png"), w, h, rgba));

    enum class Kind { plain, mirrored, stretched };
    struct Case {
        const char* what;
        Kind kind;
        int x1, y1, x2, y2;   // plain: x1, y1 is the top-left corner
        int clear;            // -1: only the file's see-through pixels are skipped
    };
    const Case cases[] = {
        {"inside", Kind::plain, 100, 50, 0, 0, -1},
        {"across the left and top", Kind::plain, -5, -3, 0, 0, -1},
        {"across the right and bottom", Kind::plain, 312, 195, 0, 0, 11},
        {"off the page", Kind::plain, 320, 10, 0, 0, -1},
        {"mirrored, same size", Kind::mirrored, 112, 60, 100, 68, -1},
        {"mirrored, same size, clear colour", Kind::mirrored, 112, 60, 100, 68, 12},
        {"mirrored, wider and taller", Kind::mirrored, 140, 20, 100, 48, -1},
        {"mirrored, narrower and shorter", Kind::mirrored, 108, 20, 100, 24, 9},
        {"mirrored across the left edge", Kind::mirrored, 6, 100, -30, 120, -1},
        {"mirrored across the right edge", Kind::mirrored, 330, 100, 300, 110, 13},
        {"mirrored across top and bottom", Kind::mirrored, 50, -4, 30, 205, -1},
        {"mirrored off the page", Kind::mirrored, -1, 10, -20, 20, -1},
        {"stretched", Kind::stretched, 0, 0, 0, 0, -1},
        {"stretched, clear colour", Kind::stretched, 0, 0, 0, 0, 14},
    };
    for (const Case& c : cases) {
        Warnings warnings;
        Canvas canvas(folder.path().string(), warnings);
        canvas.setScreenMode(7);
        // Each page row gets its own background colour, y % 8 + 1, so a wrong row or an undrawn
        // pixel is seen.
        for (int y = 0; y < screenHeight; ++y) {
            canvas.setTextColour(y % 8 + 1);
            canvas.drawLine(0, y, screenWidth - 1, y);
        }
        const ImageHandle img = canvas.loadImage("p.png");
        // The picture goes through other clear colours between the draws,
        // coming back to the case's one, as a stage layer does every pass.
        for (int clear : {c.clear, 10, -1, c.clear, 9, 11, 12, 13, 14, c.clear}) {
            canvas.setClearColour(img, clear);
            if (clear != c.clear) continue;
            switch (c.kind) {
                case Kind::plain: canvas.drawImage(img, c.x1, c.y1); break;
                case Kind::mirrored: canvas.drawImageMirrored(img, c.x1, c.y1, c.x2, c.y2); break;
                case Kind::stretched: canvas.drawImageStretched(img); break;
            }
        }
        // The picture pixel each page pixel shows, if any.
        auto source = [&](int px, int py, int& ix, int& iy) {
            switch (c.kind) {
                case Kind::plain:
                    ix = px - c.x1, iy = py - c.y1;
                    return ix >= 0 && ix < w && iy >= 0 && iy < h;
                case Kind::mirrored: {
                    const int boxW = c.x1 - c.x2 + 1, boxH = c.y2 - c.y1 + 1;
                    ix = (c.x1 - px) * w / boxW, iy = (py - c.y1) * h / boxH;
                    return px <= c.x1 && px >= c.x2 && py >= c.y1 && py <= c.y2;
                }
                case Kind::stretched: ix = px * w / screenWidth, iy = py * h / screenHeight; return true;
            }
            return false;
        };
        const PageSnapshot& page = canvas.page();
        for (int py = 0; py < screenHeight; ++py) {
            for (int px = 0; px < screenWidth; ++px) {
                int ix = 0, iy = 0;
                int expected = py % 8 + 1;
                // The picture pixel shows only if it is opaque and not the clear colour; otherwise
                // the row's background stays.
                if (source(px, py, ix, iy) && !seeThrough(ix, iy) && colourOf(ix, iy) != c.clear) expected = colourOf(ix, iy);
                ASSERT_EQ(page.at(px, py), expected) << c.what << ": pixel " << px << "," << py;
            }
        }
    }
}

}  // namespace
}  // namespace korvell
