#pragma once
// The synthesiser's building blocks: band-limited chip voices (pulse,
// triangle, noise), a tunable filter, envelopes and a few mixing helpers.
// Everything is plain arithmetic on mono float samples at 44.1 kHz, with
// seeded noise, so a sound renders to the same samples on every run.

#include <cstdint>
#include <vector>

#include "assetgen/Assets.h"

namespace assetgen::synth {

using Samples = std::vector<float>;

constexpr double pi = 3.14159265358979323846;

int samplesFor(double seconds);
double secondsOf(int sampleIndex);
// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(double midiNote);

// White noise from a seeded xorshift generator: the same seed, the same noise.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();  // -1..1
private:
    std::uint32_t state_;
};

// Noise as a chip makes it: a new random level at `rate` Hz, held between.
// Low rates give a rumble, high rates a hiss.
class ChipNoise {
public:
    explicit ChipNoise(std::uint32_t seed) : noise_(seed) {}
    float next(double rate);
private:
    Noise noise_;
    double phase_ = 1.0;
    float level_ = 0.0f;
};

// A pulse wave with a variable duty cycle, its edges smoothed (PolyBLEP) so
// that high notes do not alias into a hiss.
class Pulse {
public:
    float next(double frequency, double duty);
private:
    double phase_ = 0.0;
};

// A triangle wave; its harmonics fall fast enough that it needs no smoothing.
class Triangle {
public:
    float next(double frequency);
private:
    double phase_ = 0.0;
};

// A sine whose frequency may change every sample without a click.
class Sine {
public:
    float next(double frequency);
private:
    double phase_ = 0.0;
};

// A state-variable filter (Chamberlin, oversampled twice for stability at
// high cut-offs). Tune it every sample for sweeps.
class Filter {
public:
    void tune(double frequency, double resonance);  // resonance: 0.5 mild .. 10 sharp
    float lowpass(float in);
    float bandpass(float in);
    float highpass(float in);
private:
    void step(float in);
    double f_ = 0.1, damping_ = 1.0;
    double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

// A one-pole low-pass: a gentle roll-off of the top end.
class Smoother {
public:
    explicit Smoother(double cutoff);
    float next(float in);
private:
    double a_;
    double state_ = 0.0;
};

// Envelopes over time in seconds.
double expDecay(double t, double timeConstant);                      // 1 at t = 0
double attackDecay(double t, double attack, double timeConstant);    // linear rise, then exponential fall
// A gated note: linear attack, a fall towards `sustain` while held, a
// linear release after `gate` seconds that reaches zero `release` later.
double noteEnvelope(double t, double gate, double attack, double decay, double sustain, double release);
// Glide from `from` to `to` with the given time constant (pitch drops).
double glide(double t, double from, double to, double timeConstant);

// Adds `source` x `gain` into `target` from `offset`, growing `target` if needed.
void mixInto(Samples& target, const Samples& source, int offset, float gain = 1.0f);
// Adds `source` x `gain` into `target` from `offset`, wrapping past the end to
// the beginning: for loops, whose tails must ring on into their start.
void mixIntoLoop(Samples& target, const Samples& source, int offset, float gain = 1.0f);

float peakOf(const Samples& samples);
// The loudest RMS over any window of `windowSeconds`: a fair measure of how
// loud a short effect sounds.
float loudnessOf(const Samples& samples, double windowSeconds = 0.03);
void scale(Samples& samples, float gain);

}  // namespace assetgen::synth
