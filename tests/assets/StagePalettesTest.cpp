// In a fight every character picture is mapped onto the stage's 16 colours by
// nearest colour. Each stage palette must carry every colour the characters
// are drawn with: each one lands on a page colour close to it, and no two of
// them land on the same entry (fighter B's two blues, the skin and the pale
// gold, the brown and the skin shadow stay apart), so both fighters look as
// drawn and are told apart at a glance on every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/SpriteTable.h"
#include "media/ImageFile.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {
namespace {

const std::string root = KORVELL_ASSET_ROOT;

// How far, in any channel, a drawn colour may move when mapped to the page.
constexpr int tolerance = 24;

std::uint32_t key(const Rgb& c) { return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b); }

int channelDistance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Every frame of both fighters' tables, and the other characters of a fight.
std::vector<std::string> characterPictures() {
    std::set<std::string> paths;
    for (Who fighter : {Who::A, Who::B})
        for (int f = 1; f <= static_cast<int>(Frame::tombe4R); ++f)
            if (const auto& row = spriteRow(fighter, static_cast<Frame>(f))) paths.insert(row->path);
    for (const char* name : {"morq1", "morq2", "velianne", "sang", "gicle1", "gicle2", "gicle3", "feu1", "feu2", "feu3",
                             "gnome1", "gnome2", "gnome3", "gnome4", "gnomerire1", "gnomerire2"})
        paths.insert(std::string("KORVELL/sprites/") + name + ".gif");
    std::vector<std::string> present;
    for (const std::string& path : paths)
        if (std::filesystem::exists(root + "/" + path)) present.push_back(path);
    return present;
}

// The page as a fight sets it up: the stage picture's palette, then the
// entries the game fixes over it.
void setUpFightPalette(HeadlessPlatform& platform, const std::string& stage) {
    platform.setScreenMode(7);
    platform.copyPalette(platform.loadImageWithPalette("KORVELL/stage/" + stage + ".gif"));
    platform.setPaletteEntry(15, 255, 255, 255);
    if (stage == "arene") {
        platform.setPaletteEntry(10, 255, 144, 128);
        platform.setPaletteEntry(11, 255, 144, 128);
    }
}

TEST(StagePalettes, CharactersKeepTheirColoursOnEveryStage) {
    const std::vector<std::string> pictures = characterPictures();
    ASSERT_GE(pictures.size(), 100u) << "the fighter frames are missing";
    for (const std::string stage : {"plaine", "foret", "trone", "arene"}) {
        HeadlessPlatform platform(root);
        setUpFightPalette(platform, stage);
        std::map<std::uint32_t, int> entryOf;   // drawn colour -> page entry it is shown in
        std::map<std::uint32_t, Rgb> drawnColour;
        for (const std::string& path : pictures) {
            std::string why;
            const auto decoded = decodeImageFile(root + "/" + path, why);
            ASSERT_TRUE(decoded) << path << ": " << why;
            // Drawn on a cleared page through the game's own loading, each
            // opaque pixel shows the page entry its colour was mapped to.
            platform.clearScreen();
            platform.drawImage(platform.loadImage(path), 0, 0);
            const PageSnapshot page = platform.currentPage();
            for (int y = 0; y < decoded->height; ++y)
                for (int x = 0; x < decoded->width; ++x) {
                    const auto i = static_cast<std::size_t>(y * decoded->width + x);
                    if (decoded->transparent[i]) continue;
                    const Rgb& drawn = decoded->colours[i];
                    const int entry = page.at(x, y);
                    const auto [where, added] = entryOf.emplace(key(drawn), entry);
                    drawnColour[key(drawn)] = drawn;
                    if (!added) continue;
                    EXPECT_LE(channelDistance(drawn, page.palette[static_cast<std::size_t>(entry)]), tolerance)
                        << stage << ": " << describe(drawn) << " of " << path << " is shown as entry " << entry << " "
                        << describe(page.palette[static_cast<std::size_t>(entry)]);
                }
        }
        EXPECT_GE(entryOf.size(), 10u) << stage << ": the characters are drawn with fewer colours than expected";
        std::map<int, std::uint32_t> colourOf;
        for (const auto& [colour, entry] : entryOf) {
            const auto [other, added] = colourOf.emplace(entry, colour);
            EXPECT_TRUE(added) << stage << ": " << describe(drawnColour[colour]) << " and " << describe(drawnColour[other->second])
                               << " both become entry " << entry;
        }
    }
}

}  // namespace
}  // namespace korvell
