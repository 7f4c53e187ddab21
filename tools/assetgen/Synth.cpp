/*
 * Implements the synthesiser's voices, filters, envelopes and mix helpers as arithmetic done one
 * sample at a time. Each oscillator keeps a phase in 0..1, and advance moves it on by frequency
 * times the sample time. Pulse also rounds off its two edges with polyBlep. A Filter is tuned
 * first, and then lowpass, bandpass or highpass each run the shared step and read one of its three
 * states.
 */
#include "assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen::synth {

namespace {

constexpr double sampleTime = 1.0 / sampleRate;

// Advances a phase in 0..1 by one sample of `frequency`; true when it wrapped.
bool advance(double& phase, double frequency) {
    phase += frequency * sampleTime;
    if (phase < 1.0) return false;
    // Subtracting the floor rather than 1 keeps the phase in 0..1 even when one sample spans more
    // than a whole cycle, which happens whenever frequency exceeds sampleRate.
    phase -= std::floor(phase);
    return true;
}

// The PolyBLEP correction for a unit step at phase 0 of a wave advancing
// `dt` per sample: it rounds the step off over the two samples around it.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        // Just after the step, t runs 0..1 and the correction rises from -1 to 0; for example, t =
        // 0.5 gives -0.25.
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        // Just before the step, t runs -1..0 and the correction rises from 0 to 1; for example, t
        // = -0.5 gives 0.25.
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

int samplesFor(double seconds) { return static_cast<int>(std::lround(seconds * sampleRate)); }
double secondsOf(int sampleIndex) { return sampleIndex * sampleTime; }
double noteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto -1..1; the state is never zero, because the constructor turns a
    // zero seed into 1 and an xorshift step keeps a nonzero state nonzero.
    return static_cast<float>(state_ * (2.0 / 4294967295.0) - 1.0);
}

float ChipNoise::next(double rate) {
    // phase_ starts at 1.0, so the first call draws a fresh level rather than returning the
    // initial 0.
    if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
        level_ = noise_.next();
    }
    phase_ += rate * sampleTime;
    return level_;
}

float Pulse::next(double frequency, double duty) {
    // dt is capped at 0.5 so the two smoothing regions cannot overlap, and clamping duty to
    // dt..1-dt keeps the falling edge clear of the rising one.
    const double dt = std::min(frequency * sampleTime, 0.5);
    duty = std::clamp(duty, dt, 1.0 - dt);
    double value = phase_ < duty ? 1.0 : -1.0;
    value += polyBlep(phase_, dt);                       // rising edge at phase 0
    double fall = phase_ - duty;
    // Wraps the distance past the falling edge into 0..1; for example, phase 0.1 with duty 0.5
    // gives 0.6.
    if (fall < 0.0) fall += 1.0;
    value -= polyBlep(fall, dt);                         // falling edge at phase `duty`
    advance(phase_, frequency);
    // Centre the wave, so that a change of duty does not shift its level.
    return static_cast<float>(value - (2.0 * duty - 1.0));
}

float Triangle::next(double frequency) {
    // Phases 0 and 1 give -1, phase 0.5 gives +1, and phase 0.25 gives 0.
    const double value = 1.0 - 4.0 * std::abs(phase_ - 0.5);
    advance(phase_, frequency);
    return static_cast<float>(value);
}

float Sine::next(double frequency) {
    const double value = std::sin(2.0 * pi * phase_);
    advance(phase_, frequency);
    return static_cast<float>(value);
}

void Filter::tune(double frequency, double resonance) {
    // Two passes per sample: the coefficient is for half the sample time.
    const double limited = std::min(frequency, sampleRate * 0.24);
    f_ = 2.0 * std::sin(pi * limited / (2.0 * sampleRate));
    // A resonance below 0.5 is raised to 0.5, so damping never exceeds 2; a resonance of 10 gives
    // 0.1.
    damping_ = 1.0 / std::max(resonance, 0.5);
}

void Filter::step(float in) {
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass updates low from the old band, then high from the new low, then band from the
        // new high.
        low_ += f_ * band_;
        high_ = in - low_ - damping_ * band_;
        band_ += f_ * high_;
    }
}

// Each of lowpass, bandpass and highpass steps the filter, so calling two of them for one sample
// advances it twice.
float Filter::lowpass(float in) {
    step(in);
    return static_cast<float>(low_);
}

float Filter::bandpass(float in) {
    step(in);
    return static_cast<float>(band_);
}

float Filter::highpass(float in) {
    step(in);
    return static_cast<float>(high_);
}

Smoother::Smoother(double cutoff) : a_(1.0 - std::exp(-2.0 * pi * cutoff * sampleTime)) {}

float Smoother::next(float in) {
    state_ += a_ * (in - state_);
    return static_cast<float>(state_);
}

double expDecay(double t, double timeConstant) { return t < 0.0 ? 0.0 : std::exp(-t / timeConstant); }

double attackDecay(double t, double attack, double timeConstant) {
    if (t < 0.0) return 0.0;
    // With an attack of 0 this test never holds, so the division by zero is never reached.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / timeConstant);
}

double noteEnvelope(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double at) {
        if (at < attack) return at / attack;
        return sustain + (1.0 - sustain) * std::exp(-(at - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    // Release falls linearly from the level held at the gate, so a note released during its attack
    // fades from below 1.
    if (t < gate + release) return held(gate) * (1.0 - (t - gate) / release);
    return 0.0;
}

double glide(double t, double from, double to, double timeConstant) {
    // Returns from at t = 0; after one time constant, about 37% of the gap remains.
    return to + (from - to) * std::exp(-t / timeConstant);
}

void mixInto(Samples& target, const Samples& source, int offset, float gain) {
    // offset must be non-negative, since it is converted to size_t.
    const std::size_t end = static_cast<std::size_t>(offset) + source.size();
    if (target.size() < end) target.resize(end, 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[static_cast<std::size_t>(offset) + i] += gain * source[i];
}

void mixIntoLoop(Samples& target, const Samples& source, int offset, float gain) {
    const std::size_t length = target.size();
    // Indices wrap modulo the target length, so target must not be empty; a source longer than
    // target wraps around more than once.
    for (std::size_t i = 0; i < source.size(); ++i)
        target[(static_cast<std::size_t>(offset) + i) % length] += gain * source[i];
}

float peakOf(const Samples& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

float loudnessOf(const Samples& samples, double windowSeconds) {
    const std::size_t window = static_cast<std::size_t>(samplesFor(windowSeconds));
    double sum = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        // sum holds the energy of the last window samples only; the sample leaving the window is
        // subtracted as each new one enters.
        if (i >= window) sum -= double(samples[i - window]) * samples[i - window];
        loudest = std::max(loudest, sum);
    }
    // Divides by the window length, or by the sample count when the buffer is shorter than the
    // window.
    const double count = static_cast<double>(std::min(window, std::max<std::size_t>(samples.size(), 1)));
    return static_cast<float>(std::sqrt(std::max(loudest, 0.0) / count));
}

void scale(Samples& samples, float gain) {
    for (float& s : samples) s *= gain;
}

}  // namespace assetgen::synth
