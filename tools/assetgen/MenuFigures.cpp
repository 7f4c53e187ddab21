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

// The face seen from the front, a little larger than life on the page: head,
// neck and shoulders as shaded capsules, then the features pixel by pixel
// (brows, eyes with their whites, the nose's shadow, the mouth), the hair and
// beard of the look over them.
Picture face(const Look& look) {
    Picture f = clearPicture(portraitWidth, portraitHeight);
    auto put = [&](int x, int y, Ink ink) {
        if (f.inside(x, y)) f.at(x, y) = ink;
    };
    const bool mane = look.hair_ == Look::Hair::longMane;
    // The mane falls behind the head onto the shoulders.
    if (mane) shadedCapsule(f, {20, 15}, {20, 33}, 11.5f, 10.5f, look.hair);
    // Shoulders and chest, then the neck.
    shadedCapsule(f, {5, 47}, {35, 47}, 9.5f, 9.5f, look.chest);
    if (look.shoulderPlate) {
        shadedCapsule(f, {7, 41}, {9, 43}, 4.5f, 4.0f, look.steel);
        shadedCapsule(f, {33, 41}, {31, 43}, 4.5f, 4.0f, look.steel);
    }
    shadedCapsule(f, {20, 28}, {20, 39}, 4.5f, 5.0f, look.skin);
    for (int x = 16; x <= 24; ++x) put(x, 37, look.skin.dark);  // the chin's shadow on the neck
    // The head: broad at the brow, narrowing to the chin; the ears beside it.
    shadedCapsule(f, {11.5f, 20}, {11.5f, 22}, 1.8f, 1.6f, look.skin);
    shadedCapsule(f, {28.5f, 20}, {28.5f, 22}, 1.8f, 1.6f, look.skin);
    shadedCapsule(f, {20, 17}, {20, 26}, 8.5f, 6.2f, look.skin);
    // Hair over the crown, cut straight at the brow with a parted fringe.
    for (int y = 6; y <= 15; ++y)
        for (int x = 10; x <= 30; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 20, dy = static_cast<float>(y) + 0.5f - 17;
            if (dx * dx + dy * dy > 9.4f * 9.4f) continue;
            const int hairline = 13 - (std::abs(x - 20) > 6 ? -2 : (x + y) % 3 == 0 ? 1 : 0);
            if (y > hairline) continue;
            put(x, y, y < 9 && x < 21 ? look.hair.light : (x > 25 ? look.hair.dark : look.hair.mid));
        }
    if (mane)  // locks down the temples, in front of the ears
        for (int y = 14; y <= 24; ++y) {
            put(11, y, look.hair.mid), put(12, y, look.hair.dark);
            put(28, y, look.hair.dark), put(29, y, look.hair.dark);
        }
    // Brows, eyes (white, then the dark of the eye toward the middle), nose, mouth.
    for (int x : {14, 15, 16, 17, 23, 24, 25, 26}) put(x, 16, look.hair.dark);
    put(15, 18, W), put(16, 18, look.eye), put(17, 18, look.eye);
    put(23, 18, look.eye), put(24, 18, look.eye), put(25, 18, W);
    put(15, 19, look.skin.dark), put(16, 19, look.skin.dark), put(24, 19, look.skin.dark), put(25, 19, look.skin.dark);
    for (int y = 19; y <= 22; ++y) put(21, y, look.skin.dark);
    put(19, 23, look.skin.dark), put(20, 23, look.skin.mid), put(21, 23, look.skin.dark), put(22, 23, look.skin.dark);
    if (look.beard) {
        // The beard from cheek to cheek round the chin, the moustache over the mouth.
        for (int y = 22; y <= 33; ++y)
            for (int x = 11; x <= 29; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - 20) / 8.6f, dy = (static_cast<float>(y) + 0.5f - 23) / 10.0f;
                const bool inBeard = dx * dx + dy * dy <= 1 && (y >= 25 || std::abs(x - 20) >= 6);
                if (inBeard && f.at(x, y) != clearInk) put(x, y, x > 23 ? look.hair.dark : look.hair.mid);
            }
        for (int x = 17; x <= 23; ++x) put(x, 25, look.hair.dark);
        for (int x = 18; x <= 22; ++x) put(x, 26, look.skin.dark), put(x, 27, K);
    } else {
        for (int x = 18; x <= 22; ++x) put(x, 26, look.skin.dark);
        put(19, 27, look.skin.mid), put(20, 27, look.skin.mid), put(21, 27, look.skin.mid);
    }
    outline(f);
    return f;
}

Picture portrait(const Look& look, Ink panelDark, Ink panelLight) {
    Picture p = clearPicture(portraitWidth, portraitHeight);
    // The panel: dark at the top, lighter toward the bottom, in a 2x2 ordered dither.
    constexpr int bayer[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < portraitHeight; ++y)
        for (int x = 0; x < portraitWidth; ++x) {
            const int level = y * 5 / portraitHeight;  // 0..4
            p.at(x, y) = (level > bayer[y % 2][x % 2] + 1) ? panelLight : panelDark;
        }
    stamp(p, face(look), 0, 0);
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

// What the chart adds around a figure to show a blade in motion, drawn in
// dark steel behind the figure: earlier positions of the blade, fanned out
// from the hands.
struct Trail {
    float from = 0, to = 0;  // the blade's earlier directions, in pose degrees
    int blades = 0;          // how many faint blades between them (0: none)
    bool ring = false;       // a flat ring at the tip's height: the blade whirled round the body
};

struct ChartFigure {
    Pose pose;
    Trail trail;
};

ChartFigure frameOf(const char* picture, Trail trail = {}) { return {fighterPose(picture).pose, trail}; }

// The overhead chop at the top of its swing: both hands above the head, the
// blade coming down forward from behind the head.
constexpr Pose overheadChop{.hipX = 16, .torso = 168, .head = 174, .nearUpper = 160, .nearFore = 140,
                            .nearThigh = 50, .nearShin = 2, .farThigh = -40, .farShin = -32, .blade = 125,
                            .flags = bendUp};

// The flying neck chop in mid-spin: half turned, the blade held out flat at
// neck height.
constexpr Pose flyingSpin{.hipX = 18, .torso = 176, .head = 178, .nearUpper = 95, .nearFore = 92, .nearThigh = 30,
                          .nearShin = 4, .farThigh = -24, .farShin = -20, .blade = 92, .yaw = 55};

// The web spin: the blade whirled round in front, held out at arm's length.
constexpr Pose webSpin{.hipX = 15, .torso = 188, .head = 184, .nearUpper = 75, .nearFore = 95, .nearThigh = 22,
                       .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = 150};

constexpr float bladeReach = 0.5f * (2.6f + 31);  // grip to tip at the chart's half scale

// Faint blades fanned out from the hands, only on clear pixels so the figure
// stays in front of them.
void drawTrail(Picture& figure, const Landmarks& marks, float blade, const Trail& trail) {
    constexpr float degrees = 3.14159265f / 180;
    if (trail.ring) {
        // Seen from the side the whirl is a flat ellipse round the neck; its
        // near half passes in front of the figure.
        const float across = std::fabs(marks.bladeTip.x - marks.neck.x), y0 = marks.bladeTip.y;
        for (int step = 0; step < 72; step += 1) {
            const float a = static_cast<float>(step) * 5 * degrees;
            const int x = static_cast<int>(std::lround(marks.neck.x + std::cos(a) * across));
            const int y = static_cast<int>(std::lround(y0 + std::sin(a) * 2.5f));
            const bool inFront = std::sin(a) > 0;
            if (figure.inside(x, y) && (inFront || figure.at(x, y) == clearInk)) figure.at(x, y) = inFront ? M2 : M1;
        }
    }
    if (trail.blades == 0) return;
    const Point hand{marks.bladeTip.x - std::sin(blade * degrees) * bladeReach,
                     marks.bladeTip.y - std::cos(blade * degrees) * bladeReach};
    for (int b = 0; b < trail.blades; ++b) {
        const float share = trail.blades == 1 ? 0 : static_cast<float>(b) / static_cast<float>(trail.blades - 1);
        const float angle = (trail.from + (trail.to - trail.from) * share) * degrees;
        for (float r = 3; r <= bladeReach; r += 0.5f) {
            const int x = static_cast<int>(std::lround(hand.x + std::sin(angle) * r));
            const int y = static_cast<int>(std::lround(hand.y + std::cos(angle) * r));
            if (figure.inside(x, y) && figure.at(x, y) == clearInk) figure.at(x, y) = M1;
        }
    }
}

constexpr int headroom = 8;

Picture chart(const std::array<ChartFigure, 8>& figures) {
    Picture p = clearPicture(chartSize, chartSize);
    Build small;
    small.scale = 0.5f;
    for (std::size_t i = 0; i < places.size(); ++i) {
        Pose pose = figures[i].pose;
        pose.lift *= small.scale;  // a jump rises as far as the figure is tall
        // Room above the 40 x 40 box for a blade raised over the head.
        Picture figure = clearPicture(40, 40 + headroom);
        const Landmarks marks = drawFigure(figure, pose, fighterALook(), small, -pose.hipX * 0.5f + 4, 0);
        drawTrail(figure, marks, pose.blade, figures[i].trail);
        stamp(p, figure, places[i].x, places[i].y - headroom);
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
    out.picture("menu/controls1.gif", chart({frameOf("saut2"), frameOf("protegeH"), frameOf("protegeD"),
                                             frameOf("marche3"), frameOf("marche2"), frameOf("roulade2"),
                                             frameOf("roulade1"), frameOf("assis2")}));
    out.picture("menu/controls2.gif", chart({frameOf("cou3"), {webSpin, {30, 110, 3}}, frameOf("tete2"),
                                             {flyingSpin, {.ring = true}}, frameOf("devant3"), {overheadChop, {160, 200, 3}},
                                             frameOf("pied2"), frameOf("genou3")}));
}

}  // namespace assetgen
