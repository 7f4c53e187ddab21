// The four fight stages, their three layers each and the two-player banner.
//
// A stage is data: a 16-colour palette and a list of shapes painted back to
// front (sky, far ridges, middle ground, floor, the foreground pieces at the
// edges), then the HUD plates on top. The layers are exact crops of the
// finished picture, so repainting them every frame shows the picture as it
// stands, and the foreground pieces at the edges hide whatever walks there.
#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "assetgen/Assets.h"
#include "assetgen/Inks.h"
#include "assetgen/Paint.h"
#include "assetgen/PixelFont.h"

namespace assetgen {

namespace {

using Points = std::vector<std::pair<double, double>>;

// --- shapes -------------------------------------------------------------------

struct Band {   // full-width rows y0..y1
    int y0, y1;
    Fill fill;
};
struct Glow {   // a soft dithered light disc: sun, halo
    double cx, cy, r;
    Ramp ramp;
    double strength = 1;
};
struct Ridge {   // a skyline of hills or mesas, filled down to bottomY
    int baseY, bottomY;
    double amplitude, wavelength;
    int terraces;   // 0: rolling hills; n: flat-topped mesas in n levels
    std::uint32_t seed;
    Fill fill;
    int rim = -1;   // a lit one-pixel crest
};
struct Blob {
    double cx, cy, rx, ry;
    Fill fill;
};
struct Poly {
    Points points;
    Fill fill;
    double jag = 0;   // how far the edges wander off the straight line, in pixels
};
struct Box {
    int x0, y0, x1, y1;
    Fill fill;
};
struct Tree {   // a trunk that forks into branches
    double x, y, height, thickness, lean;
    int depth;
    std::uint32_t seed;
    Fill fill;
};
struct Cracks {   // short jagged dark lines over the ground
    int x0, y0, x1, y1, count;
    std::uint32_t seed;
    std::uint8_t dark, light;
};
struct Specks {   // scattered pixels or upright blades (height > 1)
    int x0, y0, x1, y1, count;
    std::uint32_t seed;
    Ramp colours;
    int height = 1;
};
struct Tiles {   // a floor of square tiles in perspective
    int yTop, yBottom;
    double horizonY, vanishX, tileSize;
    Fill a, b;
};
struct Bricks {   // mortar joints over a wall
    int x0, y0, x1, y1, w, h;
    std::uint8_t mortar, light;
};
struct Crowd {   // tiers of spectators
    int x0, y0, x1, y1;
    std::uint32_t seed;
    Ramp clothes;
    std::uint8_t skin, shade;
};
struct Drape {   // hanging cloth with vertical folds
    int x, yTop, yBottom, width;
    Fill fill;
};

struct Grove {   // a row of upright trunks between x0 and x1
    int x0, x1, yTop, yBottom, count, widthMin, widthMax;
    std::uint32_t seed;
    Fill fill;
};
struct Foliage {   // clumps of leaves
    int x0, y0, x1, y1, count, radiusMin, radiusMax;
    std::uint32_t seed;
    Fill fill;
};
struct Haze {   // a sparse dithered veil of light over what is there (light shafts, shadows)
    Points points;
    Ramp ramp;
    double strength;
};

using Shape = std::variant<Band, Glow, Ridge, Blob, Poly, Box, Tree, Cracks, Specks, Tiles, Bricks, Crowd, Drape, Grove,
                           Foliage, Haze>;

struct Hud {
    Fill frame;          // the bevelled frames around the pip and score plates
    Ramp pip;            // dark, mid, light, glint
};

struct StageArt {
    std::string name;
    std::vector<Colour> palette;   // 16 entries
    std::uint8_t erase;            // the HUD's background entry
    std::uint8_t seeThrough;       // pure red: the tree layers' see-through colour
    Hud hud;
    std::vector<Shape> shapes;
};

// --- painting -------------------------------------------------------------------

constexpr int pageW = 320, pageH = 200;

void draw(Picture& p, const Band& s) {
    Mask m(pageW, pageH);
    m.rect(0, s.y0, pageW - 1, s.y1);
    paint(p, m, s.fill, static_cast<std::uint32_t>(s.y0));
}

void draw(Picture& p, const Glow& s) {
    for (int y = static_cast<int>(s.cy - s.r); y <= static_cast<int>(s.cy + s.r); ++y)
        for (int x = static_cast<int>(s.cx - s.r); x <= static_cast<int>(s.cx + s.r); ++x) {
            const double t = 1 - std::hypot(x + 0.5 - s.cx, y + 0.5 - s.cy) / s.r;
            if (t > 0 && p.inside(x, y) && t * s.strength > bayer(x, y)) p.at(x, y) = pickShade(s.ramp, t, x, y);
        }
}

double ridgeHeight(const Ridge& s, int x) {
    double n = fractalNoise(x / s.wavelength, 0.5, s.seed, 3);
    if (s.terraces > 0) {
        const double q = n * s.terraces * 1.6;
        const double f = std::clamp((q - std::floor(q) - 0.75) / 0.25, 0.0, 1.0);
        n = (std::floor(q) + f) / (s.terraces * 1.6);
    }
    return s.baseY - s.amplitude * (n * 2 - 0.6);
}

void draw(Picture& p, const Ridge& s) {
    Mask m(pageW, pageH);
    for (int x = 0; x < pageW; ++x) {
        const int top = static_cast<int>(std::lround(ridgeHeight(s, x)));
        m.rect(x, top, x, s.bottomY);
    }
    paint(p, m, s.fill, s.seed);
    if (s.rim < 0) return;
    for (int x = 0; x < pageW; ++x) {
        const int top = static_cast<int>(std::lround(ridgeHeight(s, x)));
        if (p.inside(x, top)) p.at(x, top) = static_cast<std::uint8_t>(s.rim);
    }
}

void draw(Picture& p, const Blob& s) {
    Mask m(pageW, pageH);
    m.ellipse(s.cx, s.cy, s.rx, s.ry);
    paint(p, m, s.fill, static_cast<std::uint32_t>(s.cx * 7 + s.cy));
}

bool onFrame(const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return (a.first <= 0 && b.first <= 0) || (a.first >= pageW - 1 && b.first >= pageW - 1) || (a.second <= 0 && b.second <= 0) ||
           (a.second >= pageH - 1 && b.second >= pageH - 1);
}

// The outline with every edge cut into short steps pushed in and out by
// noise, so rock and bark edges look broken rather than ruled. Edges along
// the picture's frame stay straight.
Points jagged(const Points& points, double jag, std::uint32_t seed) {
    if (jag <= 0) return points;
    Points out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        out.push_back(a);
        if (onFrame(a, b)) continue;
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const int steps = static_cast<int>(length / 3);
        for (int k = 1; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const double push = (fractalNoise((a.first + b.first * 3 + k * 3.0) / 5.0, a.second / 7.0, seed, 2) - 0.5) * 2 * jag;
            out.push_back({a.first + (b.first - a.first) * t - (b.second - a.second) / length * push,
                           a.second + (b.second - a.second) * t + (b.first - a.first) / length * push});
        }
    }
    return out;
}

void draw(Picture& p, const Poly& s) {
    Mask m(pageW, pageH);
    const auto seed = static_cast<std::uint32_t>(s.points.size() * 31 + static_cast<std::size_t>(s.points[0].first));
    m.polygon(jagged(s.points, s.jag, seed));
    paint(p, m, s.fill, seed);
}

void draw(Picture& p, const Grove& s) {
    Rng rng(s.seed);
    for (int i = 0; i < s.count; ++i) {
        const int x = s.x0 + rng.below(s.x1 - s.x0 + 1);
        const int w = s.widthMin + rng.below(s.widthMax - s.widthMin + 1);
        const int top = s.yTop - rng.below(20), bottom = s.yBottom + rng.below(4);
        Mask m(pageW, pageH);
        m.polygon({{x - w / 2.0, top}, {x + w / 2.0, top}, {x + w / 2.0 + 1, bottom - 3}, {x + w / 2.0 + 3, bottom},
                   {x - w / 2.0 - 3, bottom}, {x - w / 2.0 - 1, bottom - 3}});
        paint(p, m, s.fill, s.seed + static_cast<std::uint32_t>(i));
    }
}

void draw(Picture& p, const Foliage& s) {
    Rng rng(s.seed);
    for (int i = 0; i < s.count; ++i) {
        const double x = s.x0 + rng.below(s.x1 - s.x0 + 1), y = s.y0 + rng.below(s.y1 - s.y0 + 1);
        const double r = s.radiusMin + rng.below(s.radiusMax - s.radiusMin + 1);
        Mask m(pageW, pageH);
        m.ellipse(x, y, r * 1.3, r);
        paint(p, m, s.fill, s.seed + static_cast<std::uint32_t>(i));
        // A few leaf flecks break the clump's round edge.
        for (int k = 0; k < static_cast<int>(r) * 3; ++k) {
            const double a = rng.range(0, 6.2832), d = r * rng.range(0.8, 1.15);
            const int fx = static_cast<int>(x + std::cos(a) * d * 1.3), fy = static_cast<int>(y + std::sin(a) * d);
            if (p.inside(fx, fy)) p.at(fx, fy) = pickShade(s.fill.ramp, s.fill.top - 0.1 * std::sin(a), fx, fy);
        }
    }
}

void draw(Picture& p, const Haze& s) {
    Mask m(pageW, pageH);
    m.polygon(s.points);
    if (m.empty()) return;
    for (int y = m.y0(); y <= m.y1(); ++y)
        for (int x = m.x0(); x <= m.x1(); ++x)
            if (m.has(x, y) && bayer(x + 3, y + 5) < s.strength)
                p.at(x, y) = pickShade(s.ramp, 1 - static_cast<double>(y - m.y0()) / std::max(1, m.y1() - m.y0()), x, y);
}

void draw(Picture& p, const Box& s) {
    Mask m(pageW, pageH);
    m.rect(s.x0, s.y0, s.x1, s.y1);
    paint(p, m, s.fill, static_cast<std::uint32_t>(s.x0 * 13 + s.y0));
}

void branch(Mask& m, Rng& rng, double x, double y, double length, double angle, double thickness, int depth) {
    const double x2 = x + std::sin(angle) * length, y2 = y - std::cos(angle) * length;
    m.thickLine(x, y, x2, y2, thickness, thickness * 0.7);
    if (depth <= 0) return;
    const int forks = 2 + (rng.below(3) == 0 ? 1 : 0);
    for (int i = 0; i < forks; ++i) {
        const double spread = rng.range(0.35, 0.8) * (i % 2 == 0 ? -1 : 1);
        branch(m, rng, x2, y2, length * rng.range(0.55, 0.75), angle + spread, thickness * 0.62, depth - 1);
    }
}

void draw(Picture& p, const Tree& s) {
    Mask m(pageW, pageH);
    Rng rng(s.seed);
    branch(m, rng, s.x, s.y, s.height * 0.45, s.lean, s.thickness, s.depth);
    // Roots flare where the trunk meets the ground.
    m.thickLine(s.x - s.thickness * 1.8, s.y, s.x, s.y - s.thickness * 2, 0.8, s.thickness * 0.6);
    m.thickLine(s.x + s.thickness * 1.8, s.y, s.x, s.y - s.thickness * 2, 0.8, s.thickness * 0.6);
    paint(p, m, s.fill, s.seed);
}

void draw(Picture& p, const Cracks& s) {
    Rng rng(s.seed);
    for (int i = 0; i < s.count; ++i) {
        int x = s.x0 + rng.below(s.x1 - s.x0), y = s.y0 + rng.below(s.y1 - s.y0);
        const int steps = 3 + rng.below(6);
        const int reach = 2 + (y - s.y0) * 4 / std::max(1, s.y1 - s.y0);   // nearer cracks are longer
        for (int k = 0; k < steps; ++k) {
            const int dx = (rng.below(2) ? 1 : -1) * (1 + rng.below(reach)), dy = rng.below(3) - 1;
            for (int j = 0; j < std::abs(dx); ++j) {
                x += dx > 0 ? 1 : -1;
                if (!p.inside(x, y) || !p.inside(x, y + 1)) continue;
                p.at(x, y) = s.dark;
                if (p.at(x, y + 1) != s.dark) p.at(x, y + 1) = s.light;
            }
            y += dy;
        }
    }
}

void draw(Picture& p, const Specks& s) {
    Rng rng(s.seed);
    for (int i = 0; i < s.count; ++i) {
        const int x = s.x0 + rng.below(s.x1 - s.x0 + 1), y = s.y0 + rng.below(s.y1 - s.y0 + 1);
        const std::uint8_t c = s.colours[static_cast<std::size_t>(rng.below(static_cast<int>(s.colours.size())))];
        const int h = s.height > 1 ? 1 + rng.below(s.height) : 1;
        const int leanEvery = rng.below(3) - 1;
        for (int k = 0; k < h; ++k) {
            const int px = x + (k >= h / 2 ? leanEvery : 0);
            if (p.inside(px, y - k)) p.at(px, y - k) = c;
        }
    }
}

void draw(Picture& p, const Tiles& s) {
    // Row y lies at a depth of 1 / (y - horizon): tiles are tileSize wide on
    // the bottom row and shrink toward the horizon; rows foreshorten likewise.
    const double nearest = pageH - 1 - s.horizonY;
    const double across = nearest / s.tileSize, down = nearest * nearest / (s.tileSize * 0.45);
    for (int y = s.yTop; y <= s.yBottom; ++y) {
        const double distance = y + 0.5 - s.horizonY;
        const double ty = static_cast<double>(y - s.yTop) / std::max(1, s.yBottom - s.yTop);
        const int row = static_cast<int>(std::floor(down / distance));
        for (int x = 0; x < pageW; ++x) {
            const int column = static_cast<int>(std::floor((x + 0.5 - s.vanishX) / distance * across));
            const Fill& f = ((row + column) & 1) != 0 ? s.b : s.a;
            p.at(x, y) = pickShade(f.ramp, shadeOf(f, x, y, x / double(pageW), ty), x, y);
        }
    }
}

void draw(Picture& p, const Bricks& s) {
    for (int y = s.y0; y <= s.y1; ++y) {
        const int row = (y - s.y0) / s.h, inRow = (y - s.y0) % s.h;
        for (int x = s.x0; x <= s.x1; ++x) {
            const int offset = (row % 2) * (s.w / 2);
            const int inBrick = (x - s.x0 + offset) % s.w;
            if (inRow == s.h - 1 || inBrick == s.w - 1) p.at(x, y) = s.mortar;
            else if (inRow == 0 && inBrick < s.w - 2 && bayer(x, y) < 0.5) p.at(x, y) = s.light;
        }
    }
}

void draw(Picture& p, const Crowd& s) {
    Rng rng(s.seed);
    for (int y = s.y1; y >= s.y0; y -= 6) {   // front tier first, each tier behind sits higher
        for (int x = s.x0 + rng.below(3); x <= s.x1; x += 3 + rng.below(3)) {
            if (rng.below(7) == 0) continue;   // an empty seat
            const std::uint8_t cloth = s.clothes[static_cast<std::size_t>(rng.below(static_cast<int>(s.clothes.size())))];
            const int hy = y - 5 - rng.below(2);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (p.inside(x + dx, hy + 2 + dy)) p.at(x + dx, hy + 2 + dy) = dx == 1 ? s.shade : cloth;
            if (p.inside(x, hy)) p.at(x, hy) = s.skin;
            if (p.inside(x, hy + 1)) p.at(x, hy + 1) = s.skin;
            if (p.inside(x - 1, hy + 1)) p.at(x - 1, hy + 1) = s.skin;
        }
    }
}

void draw(Picture& p, const Drape& s) {
    Mask m(pageW, pageH);
    for (int x = s.x; x < s.x + s.width; ++x) {
        const double t = (x - s.x + 0.5) / s.width;
        const int hem = s.yBottom - static_cast<int>(std::lround(std::abs(t - 0.5) * 10));   // a pointed hem
        m.rect(x, s.yTop, x, hem);
    }
    Fill f = s.fill;
    for (int y = m.y0(); y <= m.y1(); ++y)
        for (int x = m.x0(); x <= m.x1(); ++x) {
            if (!m.has(x, y)) continue;
            const bool edge = !m.has(x - 1, y) || !m.has(x + 1, y) || !m.has(x, y + 1);
            if (edge && f.outline >= 0) {
                p.at(x, y) = static_cast<std::uint8_t>(f.outline);
                continue;
            }
            const double fold = std::sin((x - s.x) * 6.2832 / 7.0 + 0.6) * 0.3;
            const double ty = static_cast<double>(y - s.yTop) / std::max(1, s.yBottom - s.yTop);
            p.at(x, y) = pickShade(f.ramp, shadeOf(f, x, y, (x - s.x) / double(s.width), ty) + fold, x, y);
        }
}

// --- the HUD plates ---------------------------------------------------------

// One energy pip inside its 8x8 cell: a small lit gem.
constexpr const char* pipShape[8] = {
    "........", ".mmmmm..", "mlwlmmd.", "mllmmmd.", "mlmmmdd.", "mmmmddd.", ".ddddd..", "........",
};

void framePlate(Picture& p, int x0, int y0, int x1, int y1, const Hud& hud, std::uint8_t erase) {
    Mask frame(pageW, pageH);
    frame.rect(x0 - 3, std::max(0, y0 - 3), x1 + 3, y1 + 3);
    paint(p, frame, hud.frame);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.at(x, y) = erase;
}

void drawHud(Picture& p, const StageArt& s) {
    // The pip plates: rows 1-2, columns 2-7 and 34-39.
    framePlate(p, 8, 0, 55, 15, s.hud, s.erase);
    framePlate(p, 264, 0, 311, 15, s.hud, s.erase);
    // The score, guardian and timer fields: row 6, columns 12-28.
    framePlate(p, 88, 40, 231, 47, s.hud, s.erase);
    for (int cell = 0; cell < 12; ++cell) {
        const int cx = (cell % 6) * 8, cy = (cell / 6) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const char c = pipShape[y][x];
                if (c == '.') continue;
                const std::uint8_t index = s.hud.pip[c == 'd' ? 0 : c == 'm' ? 1 : c == 'l' ? 2 : 3];
                p.at(8 + cx + x, cy + y) = index;
                p.at(264 + cx + x, cy + y) = index;
            }
    }
}

Picture paintStage(const StageArt& s) {
    Picture p(pageW, pageH, s.palette, s.erase);
    for (const Shape& shape : s.shapes) std::visit([&](const auto& each) { draw(p, each); }, shape);
    drawHud(p, s);
    return p;
}

// --- the stages ---------------------------------------------------------------

Fill ramp(Ramp r, double top, double bottom) {
    Fill f;
    f.ramp = std::move(r);
    f.top = top, f.bottom = bottom;
    return f;
}

Fill with(Fill f, double cylinder, double ball, double noise, double noiseScale, double noiseScaleY, int outline) {
    f.cylinder = cylinder, f.ball = ball, f.noise = noise, f.noiseScale = noiseScale, f.noiseScaleY = noiseScaleY;
    f.outline = outline;
    return f;
}

Fill lit(Fill f, std::vector<Fill::Light> lights) {
    f.lights = std::move(lights);
    return f;
}

Fill rock(Fill f, double strata) {
    f.strata = strata;
    return f;
}

// An arch: straight sides from yBottom up to the spring line, a half circle over it.
Points arch(double x0, double x1, double yTop, double yBottom) {
    const double r = (x1 - x0) / 2, cx = (x0 + x1) / 2, spring = yTop + r;
    Points p{{x0, yBottom}, {x0, spring}};
    for (int k = 1; k < 12; ++k) {
        const double a = 3.14159265 * k / 12;
        p.push_back({cx - std::cos(a) * r, spring - std::sin(a) * r});
    }
    p.push_back({x1, spring});
    p.push_back({x1, yBottom});
    return p;
}

Points mirrored(const Points& points) {
    Points out;
    for (const auto& [x, y] : points) out.push_back({pageW - 1 - x, y});
    return out;
}

void add(std::vector<Shape>& shapes, std::vector<Shape> more) {
    for (Shape& s : more) shapes.push_back(std::move(s));
}

// Each stage's palette carries the twelve inks of the characters, so the
// fighters keep their colours on every stage, and paints its scenery from
// those same colours plus a few of its own. Entry 14 is pure red, the tree
// layers' see-through colour, which no pixel shows; entry 15 is white.
Colour ink(Ink i) { return inkPalette()[i]; }
constexpr Colour seeThroughRed{255, 0, 0}, white{255, 255, 255};

namespace dusk {   // the plain at sunset
enum : std::uint8_t { night, nightBlue, violet, mauve, peach, paleGold, rust, darkEarth, earth, umber, steel, silver, blue, red, seeThrough, shine };
}

StageArt plaine() {
    using namespace dusk;
    StageArt s{"plaine",
               {ink(K), ink(B1), {66, 46, 92}, {128, 74, 104}, ink(S2), ink(P), ink(S1), ink(A1), ink(A2), {112, 72, 50},
                ink(M1), ink(M2), ink(B2), ink(R), seeThroughRed, white},
               night, seeThrough, {}, {}};
    s.hud = {with(ramp({night, darkEarth, umber, rust}, 0.8, 0.3), 0, 0, 0, 0, 0, 0), {rust, peach, paleGold, shine}};
    const Fill spire = rock(with(ramp({night, darkEarth, umber, rust, earth}, 0.55, 0.3), 0.9, 0, 0.35, 14, 4, 0), 0.18);
    const Fill boulder = with(ramp({night, darkEarth, umber, rust, earth}, 0.5, 0.4), 0, 1.0, 0.2, 5, 0, 0);
    const Fill pebble = with(ramp({darkEarth, umber, rust}, 0.5, 0.5), 0, 0.6, 0, 6, 0, 0);
    s.shapes = {
        Band{0, 130, lit(ramp({nightBlue, violet, mauve, peach, paleGold}, 0.0, 1.0), {{206, 104, 90, 0.35}})},
        Specks{0, 0, 319, 40, 34, 11, {steel, silver, shine}},
        Blob{206, 102, 13, 13, ramp({peach, paleGold, shine}, 0.9, 0.5)},
        Ridge{96, 140, 24, 54, 3, 7, with(ramp({nightBlue, violet, steel}, 0.75, 0.15), 0, 0, 0.25, 5, 2, -1), mauve},
        Ridge{120, 140, 9, 30, 0, 19, with(ramp({night, violet, darkEarth}, 0.7, 0.3), 0, 0, 0.3, 4, 2, -1), darkEarth},
        // A small ruin far off on the mesa's flat top, dim against the sky and
        // well above the fighters' heads.
        Poly{{{138, 81}, {138, 71}, {141, 69}, {142, 73}, {145, 67}, {147, 72}, {149, 72}, {149, 81}},
             ramp({nightBlue, violet}, 0.55, 0.35)},
        Poly{arch(141, 145, 74, 81), ramp({violet}, 0.5, 0.5)},
        Tree{118, 131, 34, 2.0, 0.1, 3, 5, ramp({night}, 0, 0)},
        Tree{236, 128, 22, 1.4, -0.15, 3, 9, ramp({night}, 0, 0)},
        Band{128, 199, with(ramp({night, darkEarth, umber, rust, earth}, 0.66, 0.3), 0, 0, 0.35, 16, 3, -1)},
        Cracks{40, 138, 280, 196, 26, 3, darkEarth, earth},
        Specks{0, 132, 319, 199, 160, 21, {darkEarth, umber, earth}},
        Blob{150, 186, 10, 4, pebble},
        Blob{84, 146, 6, 3, pebble},
        Blob{226, 152, 5, 2, pebble},
        // The left spire and its boulders. From the fighters' top row down the
        // rock is wider than the edge layer's strip, so whoever walks behind
        // it goes behind rock.
        Poly{{{0, 199}, {0, 44}, {5, 40}, {12, 38}, {18, 42}, {22, 50}, {27, 58}, {31, 70}, {36, 80}, {44, 88},
              {52, 96}, {55, 110}, {55, 140}, {53, 170}, {52, 199}},
             spire, 2.5},
        Tree{13, 42, 30, 1.8, -0.25, 3, 31, ramp({night}, 0, 0)},
        Blob{24, 188, 26, 13, boulder},
        Blob{58, 193, 12, 8, boulder},
        // The right spire, a dead tree leaning out of it, and boulders.
        Poly{{{319, 199}, {319, 34}, {313, 30}, {305, 36}, {299, 48}, {294, 62}, {289, 76}, {282, 86}, {273, 91},
              {266, 96}, {264, 110}, {264, 140}, {266, 170}, {267, 199}},
             spire, 2.5},
        Tree{302, 44, 38, 2.2, -0.5, 3, 41, ramp({night}, 0, 0)},
        Blob{298, 190, 24, 12, boulder},
        Blob{260, 194, 10, 7, boulder},
    };
    return s;
}

namespace woods {   // the forest, with a path through a clearing
enum : std::uint8_t { shade, moss, black, leaf, nightBlue, mist, paleMist, darkBark, rust, bark, peach, sunlight, blue, red, seeThrough, shine };
}

StageArt foret() {
    using namespace woods;
    StageArt s{"foret",
               {{16, 32, 24}, {40, 78, 44}, ink(K), {98, 142, 56}, ink(B1), ink(M1), ink(M2), ink(A1), ink(S1), ink(A2), ink(S2),
                ink(P), ink(B2), ink(R), seeThroughRed, white},
               black, seeThrough, {}, {}};
    s.hud = {with(ramp({black, darkBark, rust, bark}, 0.8, 0.3), 0, 0, 0, 0, 0, black), {moss, leaf, sunlight, shine}};
    const Fill bigTrunk = with(ramp({black, darkBark, rust, bark}, 0.5, 0.4), 1.0, 0, 0.45, 3, 16, black);
    const Fill leaves = with(ramp({shade, moss, leaf}, 0.5, 0.4), 0, 0.9, 0.2, 4, 0, -1);
    const Fill litLeaves = with(ramp({shade, moss, leaf, sunlight}, 0.45, 0.3), 0, 0.9, 0.2, 4, 0, -1);
    s.shapes = {
        Band{0, 160, lit(ramp({shade, moss, mist, paleMist, sunlight}, 0.05, 0.4), {{164, 104, 120, 0.55}})},
        Grove{40, 280, 20, 150, 16, 3, 6, 3, with(ramp({shade, mist}, 0.45, 0.6), 0.5, 0, 0, 6, 0, -1)},
        Haze{{{112, 0}, {140, 0}, {214, 160}, {176, 160}}, {paleMist, sunlight}, 0.22},
        Haze{{{190, 0}, {206, 0}, {262, 150}, {240, 150}}, {paleMist, sunlight}, 0.16},
        Grove{24, 296, 10, 152, 7, 8, 13, 5, with(ramp({shade, darkBark, rust, mist}, 0.35, 0.3), 0.9, 0, 0.3, 3, 12, shade)},
        Foliage{0, 0, 319, 26, 40, 6, 14, 8, leaves},
        Foliage{30, 10, 290, 40, 14, 4, 9, 9, with(ramp({shade, moss, leaf}, 0.45, 0.4), 0, 0.9, 0.2, 4, 0, -1)},
        Band{148, 199, with(ramp({shade, moss, darkBark, leaf}, 0.5, 0.35), 0, 0, 0.5, 9, 3, -1)},
        Poly{{{150, 148}, {178, 148}, {252, 199}, {70, 199}}, with(ramp({darkBark, rust, bark, peach}, 0.65, 0.5), 0, 0, 0.35, 6, 2, -1), 3},
        Specks{0, 150, 319, 199, 260, 13, {moss, leaf, sunlight, shade}, 4},
        Specks{90, 160, 240, 199, 40, 17, {darkBark, peach}},
        Specks{0, 164, 319, 199, 14, 43, {red, shine}},
        Foliage{40, 148, 280, 156, 12, 3, 6, 19, with(ramp({shade, moss, leaf}, 0.4, 0.3), 0, 0.9, 0.2, 4, 0, -1)},
        // The two great trunks at the edges, their roots and the ferns at their
        // feet. From the fighters' top row down each trunk is wider than the
        // edge layer's strip, so whoever walks behind it goes behind bark.
        Poly{{{0, 0}, {36, 0}, {38, 40}, {44, 76}, {52, 96}, {54, 130}, {55, 160}, {58, 178}, {66, 199}, {0, 199}}, bigTrunk, 2},
        Poly{mirrored({{0, 0}, {34, 0}, {36, 40}, {43, 76}, {52, 96}, {54, 130}, {55, 160}, {58, 178}, {66, 199}, {0, 199}}),
             bigTrunk, 2},
        Foliage{0, 178, 40, 199, 6, 5, 9, 23, litLeaves},
        Foliage{280, 180, 319, 199, 6, 5, 9, 29, litLeaves},
        Foliage{0, 0, 60, 22, 8, 7, 12, 37, litLeaves},
        Foliage{260, 0, 319, 22, 8, 7, 12, 41, litLeaves},
    };
    return s;
}

namespace hall {   // the throne hall by night
enum : std::uint8_t { black, darkStone, nightBlue, steel, silver, blue, wine, red, rust, darkGold, bronze, gold, paleGold, flame, seeThrough, shine };
}

std::vector<Shape> torch(double x, double y) {
    using namespace hall;
    return {
        Box{static_cast<int>(x) - 1, static_cast<int>(y), static_cast<int>(x) + 1, static_cast<int>(y) + 12, ramp({black, darkGold}, 0.6, 0.2)},
        Poly{{{x - 4, y - 2}, {x + 4, y - 2}, {x + 2, y + 2}, {x - 2, y + 2}}, with(ramp({black, darkGold, bronze}, 0.7, 0.3), 0, 0, 0, 4, 0, -1)},
        Blob{x, y - 7, 3, 6, ramp({red, flame, paleGold, shine}, 0.95, 0.25)},
    };
}

std::vector<Shape> pillar(int x0, int x1, const Fill& stone, const Fill& cloth, const Fill& gilt) {
    using namespace hall;
    const int cx = (x0 + x1) / 2;
    const Ramp masonry{black, darkStone, steel, silver};
    return {
        Box{x0 + 4, 26, x1 - 4, 188, stone},
        Box{x0, 14, x1, 25, with(ramp(masonry, 0.8, 0.4), 0.8, 0, 0.1, 4, 0, black)},
        Box{x0 + 2, 8, x1 - 2, 14, with(ramp(masonry, 0.7, 0.5), 0.8, 0, 0.1, 4, 0, black)},
        Box{x0, 186, x1, 199, with(ramp(masonry, 0.8, 0.3), 0.8, 0, 0.1, 4, 0, black)},
        Drape{cx - 11, 30, 132, 22, cloth},
        Blob{static_cast<double>(cx), 52, 6, 6, with(gilt, 0, 1, 0, 4, 0, black)},
        Box{cx - 11, 30, cx + 10, 33, with(gilt, 0, 0, 0, 4, 0, -1)},
    };
}

StageArt trone() {
    using namespace hall;
    StageArt s{"trone",
               {ink(K), {40, 38, 54}, ink(B1), ink(M1), ink(M2), ink(B2), {100, 16, 34}, ink(R), ink(S1), ink(A1), ink(A2),
                {214, 166, 62}, ink(P), ink(S2), seeThroughRed, white},
               black, seeThrough, {}, {}};
    s.hud = {with(ramp({black, darkGold, bronze, gold}, 0.8, 0.3), 0, 0, 0, 0, 0, 0), {wine, red, paleGold, shine}};
    const Ramp masonry{black, darkStone, steel, silver};
    const Fill gilt = ramp({darkGold, bronze, gold, paleGold}, 0.6, 0.4);
    const Fill cloth = with(ramp({black, wine, red}, 0.75, 0.5), 0, 0, 0, 4, 0, black);
    const Fill stone = with(ramp(masonry, 0.6, 0.45), 1.0, 0, 0.12, 3, 20, black);
    const Fill throneGold = ramp({black, darkGold, bronze, gold}, 0.8, 0.4);
    const std::vector<Fill::Light> torchLight{{100, 84, 44, 0.45}, {220, 84, 44, 0.45}, {160, 80, 90, 0.2}};
    s.shapes = {
        Band{0, 140, lit(with(ramp({black, darkStone, steel}, 0.15, 0.6), 0, 0, 0.15, 5, 0, -1), torchLight)},
        Bricks{0, 0, 319, 139, 16, 8, black, steel},
        Poly{arch(60, 90, 28, 104), ramp({darkStone, steel, silver}, 0.45, 0.45)},
        Poly{arch(64, 86, 32, 100), lit(ramp({nightBlue, darkStone, steel}, 0.0, 0.4), {{70, 44, 20, 0.3}})},
        Poly{arch(230, 260, 28, 104), ramp({darkStone, steel, silver}, 0.45, 0.45)},
        Poly{arch(234, 256, 32, 100), lit(ramp({nightBlue, darkStone, steel}, 0.0, 0.4), {{240, 44, 20, 0.3}})},
        Specks{66, 42, 84, 96, 6, 5, {silver, shine}},
        Specks{236, 42, 254, 96, 6, 7, {silver, shine}},
        Box{74, 32, 75, 100, ramp({darkStone, steel}, 0.5, 0.5)},
        Box{244, 32, 245, 100, ramp({darkStone, steel}, 0.5, 0.5)},
        Drape{122, 0, 112, 76, cloth},
        Box{122, 0, 197, 5, with(gilt, 0, 0, 0, 4, 0, black)},
        // The dais, the throne and the carpet.
        Box{100, 130, 219, 141, with(ramp(masonry, 0.55, 0.3), 0, 0, 0.1, 4, 0, black)},
        Box{112, 122, 207, 130, with(ramp(masonry, 0.65, 0.35), 0, 0, 0.1, 4, 0, black)},
        Box{124, 114, 195, 122, with(ramp(masonry, 0.75, 0.4), 0, 0, 0.1, 4, 0, black)},
        Poly{{{142, 34}, {160, 20}, {178, 34}, {180, 116}, {140, 116}}, with(ramp({black, darkGold, bronze, gold}, 0.55, 0.4), 0.8, 0, 0, 4, 0, black)},
        Box{147, 42, 173, 96, with(ramp({black, wine, red}, 0.75, 0.45), 0.7, 0, 0, 4, 0, black)},
        Box{136, 94, 183, 104, with(throneGold, 0, 0, 0, 4, 0, black)},
        Box{132, 78, 140, 114, with(ramp({black, darkGold, bronze, gold}, 0.6, 0.4), 0.8, 0, 0, 4, 0, black)},
        Box{180, 78, 188, 114, with(ramp({black, darkGold, bronze, gold}, 0.6, 0.4), 0.8, 0, 0, 4, 0, black)},
        Blob{160, 20, 4, 4, with(gilt, 0, 1, 0, 4, 0, black)},
        Blob{160, 58, 5, 5, with(gilt, 0, 1, 0, 4, 0, black)},
        Tiles{141, 199, 60, 160, 34, lit(ramp({darkStone, steel, silver}, 0.25, 0.55), torchLight),
              lit(ramp({black, nightBlue, darkStone}, 0.3, 0.6), torchLight)},
        Poly{{{150, 114}, {169, 114}, {174, 141}, {196, 199}, {124, 199}, {145, 141}},
             with(ramp({wine, red}, 0.4, 0.55), 0, 0, 0.15, 6, 2, -1)},
        Box{148, 114, 171, 115, gilt},
    };
    add(s.shapes, torch(100, 84));
    add(s.shapes, torch(220, 84));
    // The pillars' shafts fill the edge layers' strips from side to side.
    add(s.shapes, pillar(-4, 51, stone, cloth, gilt));
    add(s.shapes, pillar(268, 323, stone, cloth, gilt));
    return s;
}

Fill solid(std::uint8_t entry) { return ramp({entry}, 0, 0); }

namespace circus {   // the arena under a blue sky; the game sets both salmon entries
enum : std::uint8_t { black, darkEarth, stone, steel, silver, nightBlue, blue, rust, earth, peach, salmon, salmon2, paleGold, red, seeThrough, shine };
}

// The emperor's box: a raised stone balcony in the middle of the stands with
// two dark openings. The left one is the sorcerer's throne niche, the right
// one the cell where the princess is held under a raised portcullis. Each
// opening is exactly the area that the game blacks out once the sorcerer has
// come down to fight and once the princess has been freed, so the figures go
// and the empty dark openings stay, framed by stone that nothing covers.
std::vector<Shape> emperorsBox() {
    using namespace circus;
    const Fill body = with(ramp({darkEarth, stone, silver}, 0.4, 0.6), 0, 0, 0.15, 4, 0, -1);
    const Fill carved = with(ramp({darkEarth, stone, silver}, 0.75, 0.45), 0.6, 0, 0.1, 3, 0, black);
    const Fill iron = ramp({black, steel}, 0.8, 0.4);
    return {
        Box{100, 58, 219, 111, body},
        Bricks{100, 58, 219, 101, 12, 7, darkEarth, silver},
        Poly{{{96, 60}, {223, 60}, {213, 52}, {106, 52}}, with(ramp({red, salmon}, 0.3, 0.9), 0, 0, 0, 4, 0, black)},
        Box{98, 61, 221, 61, solid(darkEarth)},
        // The sorcerer's niche: carved jambs and lintel, a red stone over the
        // opening, the opening with the dark throne inside.
        Box{107, 63, 148, 103, carved},
        Blob{128, 66.5, 3, 2.5, with(ramp({black, red, salmon, shine}, 0.5, 0.5), 0, 1, 0, 4, 0, black)},
        Box{123, 71, 133, 71, solid(black)},
        Box{112, 72, 143, 101, solid(black)},
        Box{119, 75, 137, 97, ramp({black, darkEarth, stone}, 0.45, 0.1)},
        Box{119, 73, 120, 74, solid(stone)},
        Box{136, 73, 137, 74, solid(stone)},
        // The princess's cell: a plain jamb on the right, the pier's stepped
        // courses on the left, the portcullis's bar and teeth under the lintel.
        Box{166, 62, 213, 67, carved},
        Box{208, 62, 213, 103, carved},
        Box{182, 68, 209, 69, iron},
        Box{182, 70, 207, 71, solid(black)},
        Box{184, 70, 184, 71, solid(steel)},
        Box{187, 70, 187, 71, solid(steel)},
        Box{203, 70, 203, 71, solid(steel)},
        Box{206, 70, 206, 71, solid(steel)},
        Box{184, 72, 207, 79, solid(black)},
        Box{176, 80, 207, 95, solid(black)},
        Box{174, 96, 207, 99, solid(black)},
        Box{170, 100, 207, 101, solid(black)},
        // The pier's courses step out over the cell, the highest the furthest.
        Poly{{{166, 68}, {184, 68}, {184, 80}, {176, 80}, {176, 96}, {174, 96}, {174, 100}, {170, 100}, {170, 102}, {166, 102}},
             carved},
        Box{167, 79, 182, 79, solid(darkEarth)},
        Box{167, 95, 174, 95, solid(darkEarth)},
        // A banner on the pier between the two openings.
        Drape{152, 64, 100, 12, with(ramp({red, salmon}, 0.6, 0.5), 0, 0, 0, 4, 0, -1)},
        Box{151, 63, 164, 64, ramp({black, earth, paleGold}, 0.6, 0.6)},
        // The balustrade along the front of the balcony.
        Box{100, 102, 219, 103, ramp({stone, silver}, 0.8, 0.8)},
        Bricks{100, 104, 219, 110, 4, 8, darkEarth, silver},
        Box{100, 111, 219, 111, solid(darkEarth)},
    };
}

// The sorcerer in his niche, hooded and robed, a staff with a red orb in his
// hand; his hood's point rises into the notch at the top of the opening.
std::vector<Shape> sorcererInHisNiche() {
    using namespace circus;
    const Fill robe = with(ramp({black, red, salmon}, 0.36, 0.26), 0.7, 0, 0.1, 3, 0, -1);
    return {
        Box{117, 75, 118, 101, ramp({darkEarth, earth}, 0.6, 0.4)},
        Blob{117.5, 74, 2.2, 2.2, with(ramp({red, salmon, shine}, 0.6, 0.4), 0, 1, 0, 4, 0, -1)},
        Poly{{{124, 80}, {132, 80}, {137, 90}, {140, 101}, {116, 101}, {119, 90}}, robe},
        Blob{128, 80, 6, 3.5, robe},
        Poly{{{123, 79}, {127, 81}, {121, 89}, {118, 87}}, robe},
        Blob{119, 87, 1.6, 1.6, ramp({rust, peach}, 0.6, 0.4)},
        Poly{{{128, 71}, {133, 76}, {134, 82}, {122, 82}, {123, 76}}, robe},
        Blob{128, 78.5, 2.6, 2.8, solid(black)},
        Box{127, 78, 127, 78, solid(salmon)},
        Box{129, 78, 129, 78, solid(salmon)},
    };
}

// The princess in her cell, in a white gown whose train spreads to the left.
std::vector<Shape> princessInHerCell() {
    using namespace circus;
    const Fill gown = with(ramp({stone, silver, shine}, 0.8, 0.5), 0.8, 0, 0, 4, 0, -1);
    const Fill hair = with(ramp({earth, paleGold}, 0.85, 0.6), 0, 0.8, 0, 4, 0, -1);
    const Fill sleeve = with(ramp({stone, silver}, 0.6, 0.4), 0, 0, 0, 4, 0, -1);
    return {
        Blob{195, 77, 4.5, 7, hair},
        Poly{{{191, 80}, {199, 80}, {202, 90}, {205, 101}, {178, 101}, {186, 92}}, gown},
        Blob{195, 81, 4.5, 2.5, gown},
        Poly{{{190, 81}, {192, 81}, {196, 87}, {193, 88}}, sleeve},
        Poly{{{198, 81}, {200, 81}, {197, 88}, {194, 87}}, sleeve},
        Blob{195.5, 87.5, 1.5, 1.5, solid(peach)},
        Blob{195, 75, 2.5, 3, solid(peach)},
        Box{194, 75, 194, 75, solid(rust)},
        Box{196, 75, 196, 75, solid(rust)},
        Blob{195, 71.8, 3.4, 1.9, hair},
    };
}

StageArt arene() {
    using namespace circus;
    StageArt s{"arene",
               {ink(K), ink(A1), {128, 110, 100}, ink(M1), ink(M2), ink(B1), ink(B2), ink(S1), ink(A2), ink(S2), {255, 144, 128},
                {255, 144, 128}, ink(P), ink(R), seeThroughRed, white},
               black, seeThrough, {}, {}};
    s.hud = {with(ramp({black, darkEarth, stone, silver}, 0.8, 0.3), 0, 0, 0, 0, 0, 0), {red, salmon, paleGold, shine}};
    const Ramp masonry{black, darkEarth, stone, silver};
    const Fill wall = with(ramp(masonry, 0.5, 0.62), 0, 0, 0.2, 6, 0, -1);
    const Fill tower = with(ramp(masonry, 0.48, 0.42), 0.9, 0, 0.15, 5, 0, black);
    const Fill stripe = with(ramp({red, salmon}, 0.6, 0.5), 0, 0, 0, 4, 0, -1);
    s.shapes = {
        Band{0, 64, ramp({blue, silver, shine}, 0.0, 0.8)},
        Blob{70, 22, 26, 5, ramp({silver, shine}, 0.6, 0.2)},
        Blob{96, 18, 16, 4, ramp({silver, shine}, 0.9, 0.3)},
        Blob{236, 30, 30, 5, ramp({silver, shine}, 0.6, 0.2)},
        Band{46, 118, lit(ramp({black, darkEarth, stone}, 0.45, 0.85), {{160, 118, 140, 0.15}})},
        Crowd{0, 58, 319, 114, 3, {stone, silver, earth, peach, red, nightBlue, blue, paleGold, darkEarth, rust}, salmon, darkEarth},
        // The awning over the stands: salmon and sand stripes, scalloped.
        Band{40, 50, ramp({paleGold}, 0.5, 0.5)},
        Bricks{0, 40, 319, 50, 12, 11, salmon, salmon},
        Poly{{{0, 50}, {319, 50}, {319, 53}, {0, 53}}, ramp({red}, 0, 0)},
        // The arena wall with its gates.
        Box{0, 112, 319, 142, wall},
        Bricks{0, 112, 319, 142, 14, 6, darkEarth, silver},
        Box{0, 112, 319, 114, ramp({stone, silver}, 0.8, 0.8)},
        Poly{arch(68, 92, 118, 142), ramp({black, darkEarth}, 0.2, 0.6)},
        Poly{arch(228, 252, 118, 142), ramp({black, darkEarth}, 0.2, 0.6)},
        Box{70, 130, 90, 142, ramp({darkEarth, rust, earth}, 0.2, 0.5)},
        Box{230, 130, 250, 142, ramp({darkEarth, rust, earth}, 0.2, 0.5)},
        Band{143, 199, with(ramp({earth, peach, paleGold}, 0.5, 0.75), 0, 0, 0.3, 14, 2, -1)},
        Haze{{{0, 143}, {319, 143}, {319, 150}, {0, 154}}, {earth}, 0.5},
        Specks{0, 150, 319, 199, 120, 9, {earth, paleGold, rust}},
        // The gate towers at the edges, hung with banners.
        Poly{{{0, 30}, {8, 30}, {8, 24}, {16, 24}, {16, 30}, {26, 30}, {26, 24}, {34, 24}, {34, 30}, {47, 30}, {47, 199}, {0, 199}},
             tower},
        Bricks{0, 32, 47, 199, 12, 8, black, stone},
        Poly{{{272, 30}, {284, 30}, {284, 24}, {292, 24}, {292, 30}, {302, 30}, {302, 24}, {310, 24}, {310, 30}, {319, 30}, {319, 199}, {272, 199}},
             tower},
        Bricks{272, 32, 319, 199, 12, 8, black, stone},
        Drape{12, 40, 128, 22, stripe},
        Drape{286, 40, 128, 22, stripe},
        Box{12, 40, 33, 43, ramp({black, earth, paleGold}, 0.6, 0.6)},
        Box{286, 40, 307, 43, ramp({black, earth, paleGold}, 0.6, 0.6)},
    };
    add(s.shapes, emperorsBox());
    add(s.shapes, sorcererInHisNiche());
    add(s.shapes, princessInHerCell());
    return s;
}

// --- writing ----------------------------------------------------------------

Picture crop(const Picture& p, int x0, int y0, int w, int h) {
    Picture c(w, h, p.palette);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.at(x, y) = p.at(x0 + x, y0 + y);
    return c;
}

// The layers' rows: from the top of the fighters' box to the last row that
// anything moving reaches.
constexpr int layerTop = 96, layerHeight = 96;

void writeStage(AssetWriter& out, const StageArt& art) {
    const Picture picture = paintStage(art);
    const std::string base = "stage/" + art.name;
    out.picture(base + ".gif", picture);
    out.picture(base + "FOND.gif", crop(picture, 48, layerTop, 224, layerHeight));
    Picture left = crop(picture, 0, layerTop, 48, layerHeight);
    left.transparent = art.seeThrough;
    out.picture(base + "ARBREG.gif", left);
    Picture right = crop(picture, 272, layerTop, 48, layerHeight);
    right.transparent = art.seeThrough;
    out.picture(base + "ARBRED.gif", right);
}

// "2PLR" on a small framed plate. The top rows are see-through: the back
// layer repaints them every frame, so the plate sits on the rows below it.
Picture twoPlayerBanner() {
    Picture p(26, 12, {{255, 0, 0}, {0, 0, 0}, {255, 255, 255}, {150, 150, 150}, {230, 180, 60}}, 0);
    p.transparent = 0;
    for (int y = 5; y < 12; ++y)
        for (int x = 0; x < 26; ++x) {
            const bool border = y == 5 || y == 11 || x == 0 || x == 25;
            const bool corner = (y == 5 || y == 11) && (x == 0 || x == 25);
            if (!corner) p.at(x, y) = border ? 4 : 1;
        }
    smallFont().forEachPixel("2PLR", 6, 6, 1, [&](int x, int y) { p.at(x, y) = 2; });
    return p;
}

}  // namespace

void generateStages(AssetWriter& out) {
    for (const StageArt& art : {plaine(), foret(), trone(), arene()}) writeStage(out, art);
    out.picture("stage/2PLR.gif", twoPlayerBanner());
}

}  // namespace assetgen
