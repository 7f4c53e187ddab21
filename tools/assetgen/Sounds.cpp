// The sounds of the game: the theme and the fight's effects, synthesised.
//
// Every effect is a few layers laid over each other in time, each layer one
// of four kinds of sound: a whoosh (noise through a moving band-pass), a
// thump (a sine falling in pitch, with a puff of low noise), a ring
// (inharmonic partials decaying fast, like struck metal) and a grunt (a buzz
// through the formants of a voice). The effects are then brought to one
// loudness, so that none stands out from the others.
#include <algorithm>
#include <cmath>

#include "assetgen/Assets.h"
#include "assetgen/Synth.h"
#include "assetgen/Theme.h"

namespace assetgen {

namespace {

using namespace synth;

// ---- the four kinds of sound ---------------------------------------------

// Noise through a band-pass whose centre rises to its peak and falls again,
// swelling and fading with it: the air a blade cuts.
struct Whoosh {
    double seconds;
    double startHz, peakHz, endHz;
    double peakAt;      // 0..1 of the length
    double resonance;
    std::uint32_t seed;
};

Samples whoosh(const Whoosh& w) {
    Samples out(static_cast<std::size_t>(samplesFor(w.seconds)));
    Noise noise(w.seed);
    Filter band;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = double(i) / double(out.size());
        const bool rising = x < w.peakAt;
        const double along = rising ? x / w.peakAt : (x - w.peakAt) / (1.0 - w.peakAt);
        const double centre = rising ? w.startHz * std::pow(w.peakHz / w.startHz, along)
                                     : w.peakHz * std::pow(w.endHz / w.peakHz, along);
        const double swell = rising ? std::sin(0.5 * pi * along) : std::pow(std::cos(0.5 * pi * along), 2.0);
        band.tune(centre, w.resonance);
        out[i] = static_cast<float>(band.bandpass(noise.next()) * swell / w.resonance);
    }
    return out;
}

// A sine dropping in pitch under a puff of low-passed noise: a weight landing.
struct Thump {
    double seconds;
    double startHz, endHz, pitchTime;
    double decay;
    double noiseLevel, noiseCutoff;
    std::uint32_t seed;
};

Samples thump(const Thump& th) {
    Samples out(static_cast<std::size_t>(samplesFor(th.seconds)));
    Sine body;
    Noise noise(th.seed);
    Filter dull;
    dull.tune(th.noiseCutoff, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const double tone = body.next(glide(t, th.startHz, th.endHz, th.pitchTime)) * attackDecay(t, 0.001, th.decay);
        const double puff = dull.lowpass(noise.next()) * attackDecay(t, 0.0005, th.decay * 0.4) * th.noiseLevel;
        out[i] = static_cast<float>(tone + puff);
    }
    return out;
}

// Struck metal: partials at no harmonic ratio, the high ones dying first,
// after a bright tick of noise.
struct Partial {
    double hz, level, decay;
};

Samples ring(const std::vector<Partial>& partials, double seconds, std::uint32_t seed) {
    Samples out(static_cast<std::size_t>(samplesFor(seconds)));
    Noise noise(seed);
    Filter tick;
    tick.tune(6000.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        double sum = tick.highpass(noise.next()) * expDecay(t, 0.003) * 0.8;
        for (const Partial& p : partials) sum += std::sin(2.0 * pi * p.hz * t) * p.level * attackDecay(t, 0.0005, p.decay);
        out[i] = static_cast<float>(sum);
    }
    return out;
}

// A throat's buzz (a narrow pulse with a little breath and a wavering pitch)
// through three formant band-passes: a short, falling "uhh".
struct Grunt {
    double seconds;
    double startHz, endHz;
    double formants[3];
    std::uint32_t seed;
};

Samples grunt(const Grunt& g) {
    constexpr double formantLevels[3] = {1.0, 0.6, 0.25};
    constexpr double formantResonance = 6.0;
    Samples out(static_cast<std::size_t>(samplesFor(g.seconds)));
    Pulse throat;
    Noise breath(g.seed);
    ChipNoise waver(g.seed ^ 0x9e3779b9u);
    Smoother smoothWaver(12.0);
    Filter formant[3];
    for (int f = 0; f < 3; ++f) formant[f].tune(g.formants[f], formantResonance);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const double x = t / g.seconds;
        const double pitch = (g.startHz + (g.endHz - g.startHz) * x) * (1.0 + 0.06 * smoothWaver.next(waver.next(40.0)));
        const float source = throat.next(pitch, 0.12) + 0.25f * breath.next();
        double voice = 0.0;
        for (int f = 0; f < 3; ++f) voice += formant[f].bandpass(source) * formantLevels[f];
        const double shape = std::min(1.0, t / 0.02) * std::pow(1.0 - x, 1.5);
        out[i] = static_cast<float>(voice * shape / formantResonance);
    }
    return out;
}

// Wet, lumpy noise under a resonant low-pass sweeping down: flesh giving way.
Samples squelch(double seconds, std::uint32_t seed) {
    Samples out(static_cast<std::size_t>(samplesFor(seconds)));
    Noise noise(seed);
    ChipNoise lumps(seed ^ 0x51ed270bu);
    Smoother smoothLumps(150.0);
    Filter wet;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        wet.tune(glide(t, 2200.0, 300.0, 0.08), 5.0);
        const double lump = 0.3 + std::abs(smoothLumps.next(lumps.next(70.0))) * 1.4;
        out[i] = static_cast<float>(wet.lowpass(noise.next()) * lump * attackDecay(t, 0.004, 0.09) / 3.0);
    }
    return out;
}

// ---- the effects: layers in time ------------------------------------------

struct Layer {
    double at;  // seconds
    Samples sound;
    float level;
};

Samples layered(const std::vector<Layer>& layers) {
    Samples out;
    for (const Layer& layer : layers) mixInto(out, layer.sound, samplesFor(layer.at), layer.level);
    return out;
}

Samples bladeSwing() {
    return layered({
        {0.0, whoosh({0.30, 450.0, 2400.0, 800.0, 0.45, 2.5, 0x65706565}), 1.0f},
        {0.02, whoosh({0.26, 900.0, 4200.0, 1500.0, 0.45, 9.0, 0x73776973}), 0.35f},  // the edge's whistle
    });
}

Samples bladeClash() {
    const std::vector<Partial> steel = {
        {1873.0, 1.00, 0.16}, {1881.0, 0.60, 0.15},  // a close pair beats: the shimmer of steel
        {2419.0, 0.80, 0.13}, {3311.0, 0.70, 0.11}, {4127.0, 0.55, 0.08},
        {5293.0, 0.45, 0.06}, {6877.0, 0.30, 0.045}, {8011.0, 0.25, 0.035},
    };
    return ring(steel, 0.7, 0x636c696e);
}

Samples bodyFall() {
    return layered({
        {0.0, thump({0.40, 110.0, 42.0, 0.06, 0.12, 0.7, 400.0, 0x746f6d62}), 1.0f},
        {0.09, thump({0.30, 90.0, 40.0, 0.05, 0.09, 0.6, 350.0, 0x626f6479}), 0.6f},  // the shoulders land after the hips
        {0.01, grunt({0.28, 128.0, 84.0, {640.0, 1190.0, 2390.0}, 0x756868}), 0.55f},
    });
}

Samples beheading() {
    return layered({
        {0.0, whoosh({0.14, 1500.0, 4500.0, 2000.0, 0.3, 1.5, 0x736c6173}), 0.5f},
        {0.05, squelch(0.35, 0x73717565), 1.4f},
        {0.22, thump({0.30, 95.0, 45.0, 0.05, 0.10, 0.6, 380.0, 0x64726f70}), 1.0f},
    });
}

Samples headThud() {
    return layered({
        {0.0, thump({0.20, 210.0, 95.0, 0.02, 0.045, 0.4, 1200.0, 0x74657465}), 1.0f},
        {0.0, ring({{620.0, 1.0, 0.012}, {1370.0, 0.4, 0.008}}, 0.08, 0x6b6e6f63), 0.35f},  // the skull's hollow knock
    });
}

Samples headButt() {
    return layered({
        {0.0, thump({0.30, 160.0, 55.0, 0.035, 0.08, 0.5, 900.0, 0x62757474}), 1.0f},
        {0.0, ring({{410.0, 1.0, 0.018}, {1030.0, 0.5, 0.01}}, 0.1, 0x63726163), 0.45f},
    });
}

Samples kickImpact() {
    return layered({
        {0.0, thump({0.25, 190.0, 70.0, 0.025, 0.06, 0.7, 2500.0, 0x6b69636b}), 1.0f},
        {0.0, whoosh({0.03, 2500.0, 1800.0, 1200.0, 0.1, 1.2, 0x736c6170}), 0.8f},  // the slap of the foot
    });
}

Samples silence() { return Samples(static_cast<std::size_t>(samplesFor(0.05)), 0.0f); }

// ---- levels --------------------------------------------------------------

constexpr float effectPeakLimit = 0.89f;  // headroom for the encoder's overshoots

// Brings an effect to `loudness` (its loudest 30 ms, RMS), as far as the
// peak limit allows, and fades its last milliseconds so it ends on silence.
void level(Samples& effect, float loudness) {
    const float measured = loudnessOf(effect);
    if (measured <= 0.0f) return;
    scale(effect, std::min(loudness / measured, effectPeakLimit / peakOf(effect)));
    const std::size_t fade = std::min(effect.size(), static_cast<std::size_t>(samplesFor(0.01)));
    for (std::size_t i = 0; i < fade; ++i) effect[effect.size() - 1 - i] *= float(i) / float(fade);
}

struct Effect {
    const char* path;
    Samples (*make)();
    float loudness;
};

// The swing comes in every exchange, so it sits a little below the blows.
constexpr Effect effects[] = {
    {"sound/epee.ogg", bladeSwing, 0.20f},
    {"sound/cling.ogg", bladeClash, 0.24f},
    {"sound/tombe.ogg", bodyFall, 0.30f},
    {"sound/decapite.ogg", beheading, 0.30f},
    {"sound/tete.ogg", headThud, 0.28f},
    {"sound/coupdetete.ogg", headButt, 0.30f},
    {"sound/rien.wav", kickImpact, 0.30f},
    {"sound/rien.ogg", kickImpact, 0.30f},
    {"sound/nothing.ogg", silence, 0.0f},
};

}  // namespace

void generateSounds(AssetWriter& out) {
    out.sound("sound/theme.ogg", renderTheme());
    for (const Effect& effect : effects) {
        Samples samples = effect.make();
        level(samples, effect.loudness);
        out.sound(effect.path, samples);
    }
}

}  // namespace assetgen
