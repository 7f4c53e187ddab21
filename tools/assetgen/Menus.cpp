// The menu pictures: the studio splash, the title with the game's name, the
// window icon and the credits picture. They are shown on the 256-colour page
// (mapped by nearest colour), so each has a small palette of its own.
#include <algorithm>
#include <cmath>

#include "assetgen/Assets.h"
#include "assetgen/Paint.h"
#include "assetgen/PixelFont.h"

namespace assetgen {

namespace {

constexpr int W = 320, H = 200;

// Entries shared by the menu pictures.
enum : std::uint8_t {
    black, night, dusk, wine, crimson, ember, glow, moon,
    steelDark, steel, steelLight, steelShine, goldDark, gold, goldLight, white, silhouette,
};

const std::vector<Colour> menuPalette{
    {0, 0, 0},        {20, 12, 36},     {44, 20, 60},     {88, 28, 64},    {148, 40, 52},  {212, 84, 48},
    {248, 168, 80},   {252, 236, 180},  {30, 30, 40},     {70, 80, 104},   {130, 150, 180}, {210, 226, 240},
    {96, 64, 20},     {184, 132, 40},   {248, 212, 96},   {255, 255, 255}, {12, 8, 16},
};

Fill shaded(Ramp r, double top, double bottom) {
    Fill f;
    f.ramp = std::move(r);
    f.top = top, f.bottom = bottom;
    return f;
}

// Big lettering: the 5x7 glyphs blown up, with a drop shadow, a dark
// outline, a metal face graded top to bottom and a bevel of light on the
// upper-left edges.
void letters(Picture& p, const std::string& text, int centreX, int y, int scale, const Ramp& face, std::uint8_t outline,
             std::uint8_t shadow) {
    const PixelFont& font = bigFont();
    const int x0 = centreX - font.textWidth(text, scale) / 2;
    Mask m(p.width, p.height);
    font.forEachPixel(text, x0, y, scale, [&](int x, int yy) { m.set(x, yy); });
    if (m.empty()) return;
    // Glyph pixels that touch only at a corner are joined by a band as wide
    // as a stroke, so slanted strokes (the legs of R and K, the point of V)
    // stay one stroke when blown up instead of falling apart into steps.
    const double half = scale / 2.0;
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int gy = 0; gy + 1 < font.glyphHeight; ++gy)
            for (int gx = 0; gx < font.glyphWidth; ++gx) {
                if (!font.pixel(text[i], gx, gy)) continue;
                for (int side : {-1, 1}) {
                    const int nx = gx + side;
                    if (!font.pixel(text[i], nx, gy + 1) || font.pixel(text[i], nx, gy) || font.pixel(text[i], gx, gy + 1))
                        continue;
                    const double cx = x0 + (static_cast<double>(i) * font.advance + gx) * scale + half;
                    const double cy = y + gy * scale + half;
                    m.thickLine(cx, cy, cx + side * scale, cy + scale, half * 0.9, half * 0.9);
                }
            }
    Mask rim(p.width, p.height);
    for (int yy = m.y0() - 2; yy <= m.y1() + 2; ++yy)
        for (int x = m.x0() - 2; x <= m.x1() + 2; ++x)
            for (int d = 0; d < 9; ++d)
                if (m.has(x + d % 3 - 1, yy + d / 3 - 1)) rim.set(x, yy);
    for (int yy = rim.y0(); yy <= rim.y1(); ++yy)
        for (int x = rim.x0(); x <= rim.x1(); ++x)
            if (rim.has(x, yy) && p.inside(x + 3, yy + 3)) p.at(x + 3, yy + 3) = shadow;
    for (int yy = rim.y0(); yy <= rim.y1(); ++yy)
        for (int x = rim.x0(); x <= rim.x1(); ++x)
            if (rim.has(x, yy)) p.at(x, yy) = outline;
    const double h = std::max(1, m.y1() - m.y0());
    for (int yy = m.y0(); yy <= m.y1(); ++yy)
        for (int x = m.x0(); x <= m.x1(); ++x) {
            if (!m.has(x, yy)) continue;
            // Chrome: bright sky above the horizon line, dark ground just under it, rising again.
            const double t = (yy - m.y0()) / h;
            double v = t < 0.48 ? 0.95 - t * 0.9 : 0.2 + (t - 0.48) * 1.2;
            if (!m.has(x - 1, yy) || !m.has(x, yy - 1)) v += 0.35;
            if (!m.has(x + 1, yy) || !m.has(x, yy + 1)) v -= 0.3;
            p.at(x, yy) = pickShade(face, v, x, yy);
        }
}

// A warrior in silhouette, rim-lit from one side: joints of one pose, limbs
// as capsules, the long blade bright.
struct Warrior {
    double x, feetY;
    int facing;   // +1 right, -1 left
    double bladeAngle;   // radians from straight up, toward the facing
};

void drawWarrior(Picture& p, const Warrior& w, std::uint8_t body, std::uint8_t rim, const Ramp& blade) {
    const double f = w.facing, s = 1.0;
    auto X = [&](double dx) { return w.x + dx * f; };
    const double hipY = w.feetY - 46 * s, shoulderY = hipY - 34 * s;
    const double handX = X(20), handY = shoulderY + 12;
    Mask m(p.width, p.height);
    m.thickLine(X(-2), hipY, X(10), hipY + 22, 5, 4);          // front thigh
    m.thickLine(X(10), hipY + 22, X(16), w.feetY - 2, 4, 3.5);   // front shin
    m.thickLine(X(-2), hipY, X(-12), hipY + 24, 5, 4);         // back thigh
    m.thickLine(X(-12), hipY + 24, X(-18), w.feetY - 2, 4, 3.5);
    m.thickLine(X(16), w.feetY - 2, X(22), w.feetY - 2, 2.5, 2.5);
    m.thickLine(X(-18), w.feetY - 2, X(-12), w.feetY - 2, 2.5, 2.5);
    m.thickLine(X(-2), hipY, X(0), shoulderY, 8, 10);          // torso
    m.disc(X(2), shoulderY - 10, 6.5);                          // head
    m.thickLine(X(-6), shoulderY - 14, X(-16), shoulderY - 2, 3, 1);   // hair
    m.thickLine(X(2), shoulderY + 2, X(14), shoulderY + 14, 4, 3.5);   // arm
    m.thickLine(X(14), shoulderY + 14, handX, handY, 3.5, 3);
    m.thickLine(X(-4), shoulderY + 2, X(8), shoulderY + 18, 3.5, 3);   // other arm
    m.thickLine(X(8), shoulderY + 18, handX, handY + 2, 3, 3);
    for (int y = m.y0(); y <= m.y1(); ++y)
        for (int x = m.x0(); x <= m.x1(); ++x) {
            if (!m.has(x, y)) continue;
            const bool lit = !m.has(x + w.facing, y) || !m.has(x + w.facing, y - 1);
            p.at(x, y) = lit ? rim : body;
        }
    // The blade: hilt, then a long bright edge with a darker back.
    const double dx = std::sin(w.bladeAngle) * f, dy = -std::cos(w.bladeAngle);
    for (int k = -6; k < 70; ++k) {
        const int x = static_cast<int>(std::lround(handX + dx * k)), y = static_cast<int>(std::lround(handY + dy * k));
        if (!p.inside(x, y)) continue;
        if (k < 0) {
            p.at(x, y) = blade[0];
            continue;
        }
        p.at(x, y) = blade[2];
        if (p.inside(x + 1, y)) p.at(x + 1, y) = blade[1];
    }
    // The cross-guard.
    for (int k = -5; k <= 5; ++k) {
        const int x = static_cast<int>(std::lround(handX - dy * k)), y = static_cast<int>(std::lround(handY + dx * k));
        if (p.inside(x, y)) p.at(x, y) = blade[0];
    }
}

void skyAndLand(Picture& p, int horizon) {
    Mask sky(W, H);
    sky.rect(0, 0, W - 1, horizon);
    Fill f = shaded({black, night, dusk, wine, crimson, ember}, 0.0, 1.0);
    f.lights = {{160, 70, 120, 0.25}};
    paint(p, sky, f);
    Mask moonDisc(W, H);
    moonDisc.disc(160, 66, 44);
    Fill m = shaded({wine, ember, glow, moon}, 1.0, 0.55);
    m.noise = 0.25, m.noiseScale = 7;
    paint(p, moonDisc, m, 5);
    Rng rng(3);
    for (int i = 0; i < 60; ++i) {
        const int x = rng.below(W), y = rng.below(horizon / 2);
        if (std::hypot(x - 160, y - 66) > 48) p.at(x, y) = rng.below(4) == 0 ? white : steelLight;
    }
    // Far mountains, then the near ridge in silhouette.
    Mask far(W, H), near(W, H);
    for (int x = 0; x < W; ++x) {
        const double h1 = horizon - 22 - 26 * fractalNoise(x / 40.0, 0.3, 11, 3);
        const double h2 = horizon - 4 - 12 * fractalNoise(x / 22.0, 0.7, 12, 3);
        far.rect(x, static_cast<int>(h1), x, H - 1);
        near.rect(x, static_cast<int>(h2), x, H - 1);
    }
    paint(p, far, shaded({night, dusk, wine}, 0.6, 0.1));
    paint(p, near, shaded({silhouette, black}, 0.0, 1.0));
}

Picture title() {
    Picture p(W, H, menuPalette, black);
    skyAndLand(p, 186);
    drawWarrior(p, {30, 196, 1, 0.55}, silhouette, ember, {goldDark, steel, steelShine});
    drawWarrior(p, {290, 196, -1, 0.3}, silhouette, ember, {goldDark, steel, steelShine});
    const Ramp chrome{steelDark, steel, steelLight, steelShine};
    const Ramp goldFace{goldDark, gold, goldLight, white};
    letters(p, "GRULM VANTH", 160, 6, 3, goldFace, black, wine);
    letters(p, "KORVELL", 160, 34, 6, chrome, black, wine);
    return p;
}

Picture splash() {
    Picture p(W, H, menuPalette, black);
    // The studio's mark: a blade standing in a ring, over a diamond.
    Mask diamond(W, H);
    diamond.polygon({{160, 22}, {204, 66}, {160, 110}, {116, 66}});
    Fill d = shaded({night, dusk, wine, crimson}, 0.9, 0.2);
    d.outline = goldDark;
    paint(p, diamond, d);
    Mask ring(W, H), hole(W, H);
    ring.disc(160, 66, 30);
    hole.disc(160, 66, 25);
    for (int y = ring.y0(); y <= ring.y1(); ++y)
        for (int x = ring.x0(); x <= ring.x1(); ++x)
            if (ring.has(x, y) && !hole.has(x, y))
                p.at(x, y) = pickShade({goldDark, gold, goldLight, white}, 0.9 - (y - 36) / 80.0 - (x - 130) / 160.0, x, y);
    Mask blade(W, H);
    blade.polygon({{157, 40}, {160, 32}, {163, 40}, {163, 88}, {157, 88}});
    paint(p, blade, shaded({steelDark, steel, steelLight, steelShine}, 0.95, 0.4));
    for (int y = 40; y < 88; ++y) p.at(160, y) = steelShine;
    Mask guard(W, H);
    guard.rect(146, 86, 174, 89);
    guard.rect(158, 90, 162, 100);
    guard.disc(160, 103, 3.5);
    paint(p, guard, shaded({goldDark, gold, goldLight}, 0.9, 0.3));
    letters(p, "TARVIK", 160, 122, 5, {goldDark, gold, goldLight, white}, night, black);
    const std::string word = "S O F T W A R E";
    smallFont().forEachPixel(word, 160 - smallFont().textWidth(word, 2) / 2, 170, 2,
                             [&](int x, int y) { p.at(x, y) = steelLight; });
    return p;
}

Picture icon() {
    Picture p(32, 32, menuPalette, black);
    p.transparent = black;
    Mask shield(32, 32);
    shield.disc(16, 16, 15);
    Fill f = shaded({night, dusk, wine, crimson}, 0.8, 0.2);
    f.outline = goldDark;
    paint(p, shield, f);
    for (int k = 5; k <= 26; ++k) {   // two crossed blades
        p.at(k, 31 - k) = steelShine, p.at(k + 1 < 32 ? k + 1 : k, 31 - k) = steel;
        p.at(k, k) = steelShine, p.at(k, k + 1 < 32 ? k + 1 : k) = steel;
    }
    for (int k = -3; k <= 3; ++k) {
        p.at(8 + k, 23 + k) = gold, p.at(23 + k, 23 - k) = gold;
    }
    return p;
}

// The credits picture: the two warriors' duel framed in gold, on black. The
// right-hand column and the bottom rows stay black for the credit text.
Picture team() {
    Picture p(W, H, menuPalette, black);
    Picture scene(W, H, menuPalette, black);
    skyAndLand(scene, 146);
    drawWarrior(scene, {82, 150, 1, 0.9}, silhouette, ember, {goldDark, steel, steelShine});
    drawWarrior(scene, {160, 150, -1, 0.75}, silhouette, ember, {goldDark, steel, steelShine});
    const int x0 = 8, y0 = 8, x1 = 227, y1 = 151;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const bool frame = x < x0 + 3 || x > x1 - 3 || y < y0 + 3 || y > y1 - 3;
            const int sx = x - x0 + 50, sy = y - y0 + 4;
            p.at(x, y) = frame ? pickShade({goldDark, gold, goldLight}, 0.9 - (x + y) / 400.0, x, y) : scene.at(sx, sy);
        }
    return p;
}

}  // namespace

void generateMenus(AssetWriter& out) {
    out.picture("menu/plok.gif", splash());
    out.picture("menu/titre.gif", title());
    out.picture("menu/icone.gif", icon());
    out.picture("menu/team.gif", team());
}

}  // namespace assetgen
