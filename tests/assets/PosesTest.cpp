// The fighters' frames read at a glance: each strike frame shows its blade
// tip on the row of the zone it hits, reaching the column the blow is pushed
// to; frames of different moves are different pictures, not one pose twice;
// the jump leaves the ground, the crouch is low, the idle frames show the
// blade. Checked on both fighters' pictures as written (facing right).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/ImageFile.h"

namespace korvell {
namespace {

const std::string root = KORVELL_ASSET_ROOT;
const char* const folders[] = {"KORVELL/spritesA/", "KORVELL/spritesB/"};

struct Frame {
    std::string path;
    DecodedImage image;
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < image.width && y < image.height &&
               !image.transparent[static_cast<std::size_t>(y * image.width + x)];
    }
    Rgb colour(int x, int y) const { return image.colours[static_cast<std::size_t>(y * image.width + x)]; }
};

Frame load(const std::string& folder, const std::string& picture) {
    std::string why;
    const std::string path = folder + picture + ".gif";
    auto image = decodeImageFile(root + "/" + path, why);
    EXPECT_TRUE(image) << path << ": " << why;
    return {path, image ? std::move(*image) : DecodedImage{}};
}

// The blade's bright line and its tip: white and light steel.
bool bladeColour(const Rgb& c) { return c == Rgb{255, 255, 255} || c == Rgb{164, 172, 188}; }

// A zone row's pixel rows inside the 80-pixel box, whose top lies two rows
// above the head row (15): row r covers y (r - 13) * 8 to that + 7.
int rowTop(int zoneRow) { return (zoneRow - 13) * 8; }

TEST(Poses, EachStrikeFrameShowsItsBladeTipOnTheRowItHits) {
    const struct {
        const char* picture;
        int zoneRow;      // head 15, neck 16, body 18, legs 20
        int blowColumn;   // columns ahead of the fighter's own that the blow is pushed to
    } strikes[] = {
        {"cou3", 16, 7},    // neck chop
        {"devant3", 18, 6}, // body chop
        {"front3", 15, 7},  // overhead chop, down onto the head
        {"genou3", 20, 7},  // leg chop
        {"toile4", 18, 5},  // web spin
    };
    for (const char* folder : folders)
        for (const auto& strike : strikes) {
            const Frame f = load(folder, strike.picture);
            // The tip: the frontmost opaque pixel, which must be the blade's.
            int tipX = -1, tipY = -1;
            for (int x = f.image.width - 1; x >= 0 && tipX < 0; --x)
                for (int y = 0; y < f.image.height; ++y)
                    if (f.opaque(x, y)) {
                        tipX = x, tipY = y;
                        break;
                    }
            ASSERT_GE(tipX, 0) << f.path << " is empty";
            EXPECT_TRUE(bladeColour(f.colour(tipX, tipY))) << f.path << ": the frontmost pixel is not the blade";
            EXPECT_GE(tipY, rowTop(strike.zoneRow)) << f.path << ": tip above zone row " << strike.zoneRow;
            EXPECT_LE(tipY, rowTop(strike.zoneRow) + 7) << f.path << ": tip below zone row " << strike.zoneRow;
            EXPECT_GE(tipX, strike.blowColumn * 8) << f.path << ": the tip falls short of the struck column";
        }
}

// How far apart two frames read, compared as the game draws them (from the
// box's left edge and top), in two parts that the eye reads apart: the body
// and the blade's bright line. For each, the share of its pixels in either
// frame with none of the other frame's within two pixels; the larger share
// counts, so a pose that differs only in where the blade is still differs.
double partDifference(const Frame& a, const Frame& b, bool blade) {
    auto in = [&](const Frame& f, int x, int y) {
        return f.opaque(x, y) && bladeColour(f.colour(x, y)) == blade && (!blade || f.colour(x, y) == Rgb{255, 255, 255});
    };
    auto near = [&](const Frame& f, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (in(f, x + dx, y + dy)) return true;
        return false;
    };
    int all = 0, apart = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < std::max(a.image.width, b.image.width); ++x) {
            if (in(a, x, y)) ++all, apart += !near(b, x, y);
            if (in(b, x, y)) ++all, apart += !near(a, x, y);
        }
    return all == 0 ? 0 : static_cast<double>(apart) / all;
}

double difference(const Frame& a, const Frame& b) {
    return std::max(partDifference(a, b, false), partDifference(a, b, true));
}

TEST(Poses, FramesOfDifferentMovesAreDifferentPictures) {
    // Each picture under the one move it belongs to (a picture that several
    // moves show, such as the head guard that opens the neck chop, is listed once).
    const std::vector<std::vector<const char*>> moves = {
        {"debout"},
        {"marche1", "marche2", "marche3"},
        {"attente1", "attente2", "attente3"},
        {"retourne1", "retourne2", "retourne3"},
        {"saut1", "saut2"},
        {"assis1", "assis2"},
        {"protegeH"},
        {"protegeD"},
        {"cou2", "cou3"},
        {"devant1", "devant2", "devant3"},
        {"genou1", "genou3"},
        {"front1", "front2", "front3"},
        {"toile1", "toile2", "toile3", "toile4"},
        {"tete1", "tete2"},
        {"pied1", "pied2"},
        {"touche1", "touche2"},
        {"tombe1", "tombe2", "tombe3"},
        {"decap1", "decap2", "decap3", "decap4"},
        {"mort2", "mort3", "mort4"},
        {"roulade1", "roulade2", "roulade3", "roulade5"},
        {"vainqueur1", "vainqueur2", "vainqueur3"},
    };
    // Below this share two frames read as one pose: the head guard and the
    // raised overhead chop, or three wind-ups with the blade over the shoulder,
    // differed by less than that.
    constexpr double leastDifference = 0.15;
    for (const char* folder : folders) {
        std::vector<std::pair<std::size_t, Frame>> frames;
        for (std::size_t m = 0; m < moves.size(); ++m)
            for (const char* picture : moves[m]) frames.push_back({m, load(folder, picture)});
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j) {
                if (frames[i].first == frames[j].first) continue;
                const double d = difference(frames[i].second, frames[j].second);
                EXPECT_GE(d, leastDifference) << frames[i].second.path << " and " << frames[j].second.path
                                              << " are nearly the same picture (" << d << ")";
            }
    }
}

// The highest and lowest rows of a frame's body, the blade left out.
std::pair<int, int> verticalExtent(const Frame& f) {
    int top = 80, bottom = -1;
    for (int y = 0; y < f.image.height; ++y)
        for (int x = 0; x < f.image.width; ++x)
            if (f.opaque(x, y) && !bladeColour(f.colour(x, y)) && !(f.colour(x, y) == Rgb{84, 92, 112}))
                top = std::min(top, y), bottom = std::max(bottom, y);
    return {top, bottom};
}

TEST(Poses, TheJumpLeavesTheGroundTheCrouchStaysLowAndTheIdleBladeShows) {
    for (const char* folder : folders) {
        for (const char* jump : {"saut1", "saut2"}) {
            const Frame f = load(folder, jump);
            EXPECT_LE(verticalExtent(f).second, 79 - 12) << f.path << ": the feet are not clear of the floor";
        }
        for (const char* crouch : {"assis2"}) {
            const Frame f = load(folder, crouch);
            const auto [top, bottom] = verticalExtent(f);
            EXPECT_EQ(bottom, 79) << f.path << ": the crouch stands on the floor";
            EXPECT_GE(top, rowTop(16)) << f.path << ": the crouching head is not below the standing head's rows";
        }
        for (const char* idle : {"attente1", "attente2", "attente3"}) {
            const Frame f = load(folder, idle);
            int blade = 0;
            for (int y = 0; y < f.image.height; ++y)
                for (int x = 0; x < f.image.width; ++x) blade += f.opaque(x, y) && f.colour(x, y) == Rgb{255, 255, 255};
            EXPECT_GE(blade, 18) << f.path << ": too little of the blade shows";
        }
    }
}

}  // namespace
}  // namespace korvell
