#pragma once
// Painting tools for the stage and menu pictures: shapes become masks, and a
// mask is filled from a ramp of palette entries (dark to light) with ordered
// (Bayer) dithering between neighbouring entries, so gradients and round
// shading read as 8-bit art rather than flat fills.

#include <cstdint>
#include <utility>
#include <vector>

#include "assetgen/Assets.h"

namespace assetgen {

// A deterministic pseudo-random sequence (splitmix64) for noise and scatter.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }   // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

// The 8x8 Bayer threshold of a pixel, in [0, 1).
double bayer(int x, int y);
// Smooth value noise in [0, 1], the same for the same (x, y, seed).
double valueNoise(double x, double y, std::uint32_t seed);
// Value noise summed over `octaves`, halving the size each time; in [0, 1].
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);

using Ramp = std::vector<std::uint8_t>;   // palette entries, dark to light

// Picks the ramp entry for shade v (0 darkest, 1 lightest) at a pixel, with
// ordered dithering between the two nearest entries.
std::uint8_t pickShade(const Ramp& ramp, double v, int x, int y);

// How a shape is filled: a vertical gradient across its box, plus optional
// round shading (light from the upper left), noise texture and outline.
struct Fill {
    Ramp ramp;
    double top = 0.5, bottom = 0.5;   // shade at the top and bottom of the box
    double left = 0, right = 0;       // added shade at the left and right edges (a horizontal gradient)
    double cylinder = 0;              // how strongly the shape reads as an upright cylinder
    double ball = 0;                  // ... or as a ball
    double noise = 0;                 // amplitude of a rough texture
    double noiseScale = 6;            // its grain across, in pixels
    double noiseScaleY = 0;           // its grain down (0: the same as across)
    int outline = -1;                 // a one-pixel outline in this entry, or none
    double strata = 0;                // darkening of wavy horizontal layers (rock beds)
    struct Light {
        double x, y, radius, amount;
    };
    std::vector<Light> lights;        // added light around points (a sun, torches)
};

// A set of pixels of a picture, with its bounding box.
class Mask {
public:
    Mask(int width, int height) : width_(width), height_(height), on_(static_cast<std::size_t>(width * height)) {}
    void set(int x, int y);
    bool has(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && on_[static_cast<std::size_t>(y * width_ + x)];
    }
    bool empty() const { return x1_ < x0_; }
    int x0() const { return x0_; }
    int y0() const { return y0_; }
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void disc(double cx, double cy, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void rect(int x0, int y0, int x1, int y1);   // corners included
    void polygon(const std::vector<std::pair<double, double>>& points);
    void thickLine(double xa, double ya, double xb, double yb, double ra, double rb);

private:
    int width_, height_;
    std::vector<bool> on_;
    int x0_ = 1 << 20, y0_ = 1 << 20, x1_ = -1, y1_ = -1;
};

// The shade of a fill at a pixel whose place in the shape's box is (tx, ty),
// each 0..1.
double shadeOf(const Fill& fill, int x, int y, double tx, double ty, std::uint32_t seed = 1);

// Paints the mask's pixels with the fill; `seed` varies the texture.
void paint(Picture& picture, const Mask& mask, const Fill& fill, std::uint32_t seed = 1);

}  // namespace assetgen
