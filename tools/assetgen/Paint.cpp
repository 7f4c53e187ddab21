// Dithered fills, noise and shape masks for the stage and menu pictures.
#include "assetgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Adds a fixed odd step to the state, then scrambles it with xor-shifts and multiplies, so a given
// seed always yields the same sequence of 64-bit values.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns an 8x8 ordered-dither threshold that tiles every 8 pixels; the +0.5 keeps it strictly
// inside (0, 1), from 0.5/64 to 63.5/64.
double bayer(int x, int y) {
    static constexpr int matrix[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
    };
    return (matrix[y & 7][x & 7] + 0.5) / 64.0;
}

namespace {

// Unsigned arithmetic wraps on purpose; the low 24 bits are divided by their maximum, giving a
// repeatable value in [0, 1] for each lattice point and seed.
double hashUnit(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Eases 0..1 with zero slope at both ends, so the noise has no visible creases along lattice
// lines.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double valueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
    const double c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corner values with eased weights; at an integer point it returns
    // that corner's hash exactly, and the result stays in [0, 1].
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed and twice the frequency at half the weight; for 3 octaves
        // the weights 1, 0.5 and 0.25 sum to 1.75, and dividing by that keeps the result in [0,
        // 1].
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 101u) * weight;
        total += weight;
        x *= 2, y *= 2, weight *= 0.5;
    }
    return sum / total;
}

std::uint8_t pickShade(const Ramp& ramp, double v, int x, int y) {
    const int last = static_cast<int>(ramp.size()) - 1;
    // The clamped shade is scaled to a ramp index; the fraction past the floor is dithered against
    // the Bayer threshold. With 4 entries and v = 0.5, s = 1.5, so roughly half the pixels take
    // entry 2 and the rest entry 1.
    const double s = std::clamp(v, 0.0, 1.0) * last;
    int i = static_cast<int>(std::floor(s));
    if (s - i > bayer(x, y)) ++i;
    return ramp[static_cast<std::size_t>(std::min(i, last))];
}

// Points off the mask are dropped silently; the bounding box kept here limits the loops in paint
// and the callers.
void Mask::set(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    on_[static_cast<std::size_t>(y * width_ + x)] = true;
    x0_ = std::min(x0_, x), y0_ = std::min(y0_, y), x1_ = std::max(x1_, x), y1_ = std::max(y1_, y);
}

void Mask::ellipse(double cx, double cy, double rx, double ry) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // Tests pixel centres, so a disc of radius r covers about pi r squared pixels whatever
            // its fractional position.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(x, y);
        }
}

void Mask::disc(double cx, double cy, double r) { ellipse(cx, cy, r, r); }

void Mask::rect(int xa, int ya, int xb, int yb) {
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) set(x, y);
}

void Mask::polygon(const std::vector<std::pair<double, double>>& points) {
    double minY = 1e9, maxY = -1e9;
    for (const auto& p : points) minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        // Each row is sampled at its pixel centres; the half-open test below counts a vertex lying
        // exactly on the scanline once, so crossings stay paired for even-odd filling.
        const double sy = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            if ((a.second <= sy) != (b.second <= sy))
                crossings.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x + 0.5 <= crossings[i + 1]; ++x) set(x, y);
    }
}

void Mask::thickLine(double xa, double ya, double xb, double yb, double ra, double rb) {
    const double length = std::hypot(xb - xa, yb - ya);
    // Discs are stamped every half pixel along the line with the radius interpolated from ra to rb
    // (at least 0.5), making a tapered capsule with no gaps.
    const int steps = std::max(1, static_cast<int>(length * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        disc(xa + (xb - xa) * t, ya + (yb - ya) * t, std::max(0.5, ra + (rb - ra) * t));
    }
}

double shadeOf(const Fill& fill, int x, int y, double tx, double ty, std::uint32_t seed) {
    double v = fill.top + (fill.bottom - fill.top) * ty + fill.left + (fill.right - fill.left) * tx;
    const double nx = 2 * tx - 1;
    if (fill.cylinder != 0) {
        // Treats tx as the position across a cylinder and shades it by its normal against a light
        // from one side and the front; the 0.45 offset recentres the result.
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx));
        v += fill.cylinder * ((-0.6 * nx + 0.8 * nz) - 0.45);
    }
    if (fill.ball != 0) {
        const double ny = 2 * ty - 1;
        const double nz = std::sqrt(std::max(0.0, 1 - std::min(1.0, nx * nx + ny * ny)));
        v += fill.ball * ((-0.5 * nx - 0.6 * ny + 0.62 * nz) - 0.35);
    }
    if (fill.strata != 0) {
        // Bands repeat every 7 rows, wobbled by noise: the first row of each band is darkened, the
        // second lightened; the +64 keeps fmod's argument positive for small negative offsets.
        const double bed = std::fmod(y + 6 * fractalNoise(x / 23.0, 0.5, seed + 7, 2) + 64.0, 7.0);
        if (bed < 1.0) v -= fill.strata;
        else if (bed < 2.0) v += fill.strata * 0.4;
    }
    for (const Fill::Light& light : fill.lights) {
        const double d = std::hypot(x + 0.5 - light.x, y + 0.5 - light.y) / light.radius;
        // Falls off quadratically to nothing at the light's radius.
        if (d < 1) v += light.amount * (1 - d) * (1 - d);
    }
    // Noise is centred on zero; without a vertical scale the horizontal one is used for both axes.
    if (fill.noise != 0) v += fill.noise * (fractalNoise(x / fill.noiseScale, y / (fill.noiseScaleY > 0 ? fill.noiseScaleY : fill.noiseScale), seed, 3) - 0.5);
    return v;
}

void paint(Picture& picture, const Mask& mask, const Fill& fill, std::uint32_t seed) {
    if (mask.empty()) return;
    // At least 1 so a one-pixel-wide or one-pixel-tall mask does not divide by zero below.
    const double w = std::max(1, mask.x1() - mask.x0()), h = std::max(1, mask.y1() - mask.y0());
    for (int y = mask.y0(); y <= mask.y1(); ++y)
        for (int x = mask.x0(); x <= mask.x1(); ++x) {
            if (!mask.has(x, y) || !picture.inside(x, y)) continue;
            // Past the picture's edge counts as inside, so shapes cut by the frame get no outline there.
            auto in = [&](int px, int py) { return !picture.inside(px, py) || mask.has(px, py); };
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            // A negative outline means none, and edge pixels are shaded like the rest.
            if (edge && fill.outline >= 0) {
                picture.at(x, y) = static_cast<std::uint8_t>(fill.outline);
                continue;
            }
            const double tx = (x - mask.x0()) / w, ty = (y - mask.y0()) / h;
            picture.at(x, y) = pickShade(fill.ramp, shadeOf(fill, x, y, tx, ty, seed), x, y);
        }
}

}  // namespace assetgen
