// The fighters on the menu pages: the two portraits of the controls page and
// the two charts of the stick's eight directions, each a pose from the
// fighters' pose table drawn at another scale.
#include <array>
#include <cmath>
#include <string>

#include "assetgen/Assets.h"
#include "assetgen/Figure.h"
#include "assetgen/Looks.h"
#include "assetgen/Poses.h"

namespace assetgen {

namespace {

// Copies the opaque pixels of `from` onto `onto` with its top-left at (x, y).
void stamp(Picture& onto, const Picture& from, int x, int y) {
    for (int j = 0; j < from.height; ++j)
        for (int i = 0; i < from.width; ++i)
            if (from.at(i, j) != clearInk && onto.inside(x + i, y + j)) onto.at(x + i, y + j) = from.at(i, j);
}

// --- portraits: head and shoulders, 40 x 48, on a framed panel ----------------

constexpr int portraitWidth = 40, portraitHeight = 48;

Picture portrait(const Look& look, Ink panelDark, Ink panelLight) {
    Picture p = clearPicture(portraitWidth, portraitHeight);
    // The panel: dark at the top, lighter toward the bottom, in a 2x2 ordered dither.
    constexpr int bayer[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < portraitHeight; ++y)
        for (int x = 0; x < portraitWidth; ++x) {
            const int level = y * 5 / portraitHeight;  // 0..4
            p.at(x, y) = (level > bayer[y % 2][x % 2] + 1) ? panelLight : panelDark;
        }
    Build big;
    big.scale = 2.0f;
    Pose bust{.hipX = 15, .torso = 178, .head = 184, .nearUpper = 10, .nearFore = 60, .farUpper = -10, .farFore = 20,
              .blade = 205, .flags = ungrounded | bladeBehind | farArmFree, .hipY = 72};
    drawFigure(p, bust, look, big);
    for (int x = 0; x < portraitWidth; ++x) p.at(x, 0) = p.at(x, portraitHeight - 1) = M2;
    for (int y = 0; y < portraitHeight; ++y) p.at(0, y) = p.at(portraitWidth - 1, y) = M2;
    p.transparent = -1;
    return p;
}

// --- the controls charts ----------------------------------------------------------

// Where each stick direction's figure stands on the chart (its 40 x 40 box's
// top-left), so that the labels printed around the chart stand beside it.
struct Place {
    int x, y;
    int dx, dy;  // the stick direction, for the arrow
};
constexpr std::array<Place, 8> places{{
    {40, 0, 0, -1},    // up
    {8, 4, -1, -1},    // up and back
    {76, 4, 1, -1},    // up and forward
    {2, 40, -1, 0},    // back
    {80, 40, 1, 0},    // forward
    {8, 78, -1, 1},    // down and back
    {76, 78, 1, 1},    // down and forward
    {40, 80, 0, 1},    // down
}};

constexpr int chartSize = 120;

void arrow(Picture& p, int cx, int cy, int dx, int dy) {
    // A short shaft and a head, in white on a dark edge.
    for (int i = 6; i <= 11; ++i) {
        p.at(cx + dx * i, cy + dy * i) = W;
    }
    const int hx = cx + dx * 12, hy = cy + dy * 12;
    p.at(hx, hy) = W;
    // The head's two barbs, turned back from the tip.
    const int bx1 = dx == 0 ? -1 : (dy == 0 ? -dx : 0), by1 = dy == 0 ? -1 : (dx == 0 ? -dy : -dy);
    const int bx2 = dx == 0 ? 1 : (dy == 0 ? -dx : -dx), by2 = dy == 0 ? 1 : (dx == 0 ? -dy : 0);
    p.at(hx + bx1, hy + by1) = W;
    p.at(hx + bx2, hy + by2) = W;
}

void joystick(Picture& p, int cx, int cy) {
    shadedCapsule(p, {static_cast<float>(cx) - 5, static_cast<float>(cy) + 4}, {static_cast<float>(cx) + 5, static_cast<float>(cy) + 4},
                  3.5f, 3.5f, Shade{K, M1, M2});
    shadedCapsule(p, {static_cast<float>(cx), static_cast<float>(cy) + 3}, {static_cast<float>(cx), static_cast<float>(cy) - 3},
                  1.0f, 1.0f, Shade{K, M1, M2});
    shadedCapsule(p, {static_cast<float>(cx), static_cast<float>(cy) - 4}, {static_cast<float>(cx), static_cast<float>(cy) - 4},
                  2.4f, 2.4f, Shade{R, R, P});
}

Picture chart(const std::array<const char*, 8>& pictures) {
    Picture p = clearPicture(chartSize, chartSize);
    Build small;
    small.scale = 0.5f;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const PoseRow& row = fighterPose(pictures[i]);
        Picture figure = clearPicture(40, 40);
        drawFigure(figure, row.pose, fighterALook(), small, -row.pose.hipX * 0.5f + 4, 0);
        stamp(p, figure, places[i].x, places[i].y);
    }
    const int cx = chartSize / 2, cy = chartSize / 2;
    joystick(p, cx, cy);
    for (const Place& place : places) arrow(p, cx, cy, place.dx, place.dy);
    outline(p);
    return p;
}

}  // namespace

void generatePortraits(AssetWriter& out) {
    out.picture("menu/playerA.png", portrait(fighterALook(), K, A1));
    out.picture("menu/playerB.png", mirrored(portrait(fighterBLook(), K, B1)));
    out.picture("menu/controls1.gif", chart({"saut2", "protegeH", "protegeD", "marche3", "marche2", "roulade2",
                                             "roulade1", "assis2"}));
    out.picture("menu/controls2.gif", chart({"cou3", "toile4", "tete2", "retourne2", "devant3", "front3", "pied2",
                                             "genou3"}));
}

}  // namespace assetgen
