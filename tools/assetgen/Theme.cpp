// The theme: a brooding march in D minor for four chip voices, written as a
// score (one row per bar) and played by a small set of instruments.
//
//   lead      pulse wave, its duty cycle narrowing as each note sounds, a
//             little delayed vibrato
//   arpeggio  a second, thinner pulse cycling through the bar's chord at
//             50 steps a second, the home computers' way of playing chords
//   bass      triangle wave, root/fifth/octave figures on the bar's chord
//   drums     noise: kick (with a falling triangle thump), snare, hi-hat
//
// The loop is rendered round a circle: whatever rings past the last bar is
// added to the first, so the end flows into the beginning without a seam.
#include "assetgen/Theme.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace assetgen {

namespace {

using namespace synth;

constexpr int beatsPerMinute = 100;
constexpr int stepsPerBar = 16;  // a step is a sixteenth note
static_assert(sampleRate * 60 % (beatsPerMinute * 4) == 0, "a step must be a whole number of samples");
constexpr int samplesPerStep = sampleRate * 60 / (beatsPerMinute * 4);
constexpr double stepSeconds = double(samplesPerStep) / sampleRate;

// Bass figures: semitones above the chord's root, each with its length in steps.
constexpr const char* gallop = "0:2 0:1 0:1 7:2 0:2 12:2 0:1 0:1 7:2 0:2";
constexpr const char* drive = "0:2 12:2 0:2 12:2 0:2 12:2 7:2 12:2";

// Drum patterns, one character per step: K kick, S snare, h hi-hat, . nothing.
constexpr const char* march = "K.h.S.h.K.hKS.h.";
constexpr const char* charge = "K.hhS.hhK.hKS.hS";
constexpr const char* roll = "K.h.S.hKS.SSSSSS";

struct Bar {
    const char* chord;   // root, and "m" for minor: the bass and the arpeggio follow it
    const char* melody;  // notes as name, octave, ':' length in steps; "r" rests
    const char* bass;
    const char* drums;
    bool arpeggio;       // whether the second pulse voice plays the chord
};

// Two halves: the march states the tune low; the charge takes it up an
// octave over a driving bass. Both end on the dominant, A major, whose
// leading tone C# resolves into the next half's D.
constexpr Bar score[] = {
    {"Dm", "D4:3 D4:1 A4:4 G4:2 F4:2 E4:4", gallop, march, false},
    {"Dm", "F4:3 E4:1 D4:4 A3:8", gallop, march, false},
    {"Bb", "Bb3:3 C4:1 D4:4 F4:4 D4:4", gallop, march, false},
    {"C", "E4:3 D4:1 C4:4 G4:8", gallop, march, false},
    {"Dm", "D4:3 D4:1 A4:4 C5:2 Bb4:2 A4:4", gallop, march, true},
    {"Gm", "G4:3 A4:1 Bb4:4 D5:4 Bb4:4", gallop, march, true},
    {"A", "A4:4 E4:4 C#4:4 E4:4", gallop, march, true},
    {"A", "A4:8 C#5:4 E5:4", drive, roll, true},

    {"Bb", "F5:6 D5:2 Bb4:4 D5:4", drive, charge, true},
    {"C", "E5:6 C5:2 G4:4 C5:4", drive, charge, true},
    {"Dm", "D5:3 C5:1 D5:4 F5:4 A5:4", drive, charge, true},
    {"Dm", "A5:8 G5:2 F5:2 E5:2 D5:2", drive, charge, true},
    {"Gm", "D5:3 C5:1 Bb4:4 G4:4 Bb4:4", drive, charge, true},
    {"Bb", "D5:3 C5:1 Bb4:4 F4:4 D5:4", drive, charge, true},
    {"A", "C#5:6 A4:2 E4:4 G4:4", drive, charge, true},
    {"A", "A4:6 G4:2 F4:2 E4:2 C#4:4", drive, roll, true},
};
constexpr int barCount = int(std::size(score));

// Voice levels in the mix.
constexpr float leadLevel = 0.30f;
constexpr float arpeggioLevel = 0.09f;
constexpr float bassLevel = 0.42f;
constexpr float kickLevel = 0.50f;
constexpr float snareLevel = 0.26f;
constexpr float hatLevel = 0.08f;
constexpr double toneCutoff = 9000.0;  // the chips' output filter softens the top
constexpr float themePeak = 0.70f;     // headroom for the encoder's small overshoots

// ---- reading the score --------------------------------------------------

struct Note {
    int step;       // from the start of the bar
    int steps;      // length
    bool rest;
    int pitch;      // MIDI note, or semitones for a bass figure
};

int pitchClass(std::string_view name, std::size_t& at) {
    static constexpr int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + std::string(name));
    int semitone = letters[name[0] - 'A'];
    at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    return (semitone + 12) % 12;
}

int midiNote(std::string_view name) {
    std::size_t at = 0;
    const int semitone = pitchClass(name, at);
    const int octave = std::stoi(std::string(name.substr(at)));
    // Written B#/Cb would cross an octave; the score uses neither.
    return 12 * (octave + 1) + semitone;
}

int semitones(std::string_view text) { return std::stoi(std::string(text)); }

// Splits "D4:3 r:1 ..." into notes and checks that they fill exactly one bar.
template <typename PitchReader>
std::vector<Note> readBar(std::string_view text, int barNumber, PitchReader readPitch) {
    std::vector<Note> notes;
    int step = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view token = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (token.empty()) continue;
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) throw std::runtime_error("note without length: " + std::string(token));
        const std::string_view name = token.substr(0, colon);
        const int steps = std::stoi(std::string(token.substr(colon + 1)));
        const bool rest = name == "r";
        notes.push_back({step, steps, rest, rest ? 0 : readPitch(name)});
        step += steps;
    }
    if (step != stepsPerBar)
        throw std::runtime_error("bar " + std::to_string(barNumber) + " holds " + std::to_string(step) + " steps");
    return notes;
}

struct Chord {
    int root;  // pitch class
    bool minor;
};

Chord readChord(std::string_view name) {
    std::size_t at = 0;
    const int root = pitchClass(name, at);
    return {root, name.substr(at) == "m"};
}

// The register each voice plays its chord in.
int bassRoot(const Chord& chord) { return 33 + (chord.root + 3) % 12; }       // A1 .. G#2
int arpeggioRoot(const Chord& chord) { return 57 + (chord.root + 3) % 12; }   // A3 .. G#4

// ---- the instruments ---------------------------------------------------

Samples leadNote(int note, int steps) {
    constexpr double release = 0.012;
    const double gate = steps * stepSeconds - release;
    Samples out(static_cast<std::size_t>(steps * samplesPerStep));
    Pulse pulse;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const double vibrato = 0.15 * std::clamp((t - 0.12) / 0.2, 0.0, 1.0) * std::sin(2.0 * pi * 5.5 * t);
        const double duty = 0.22 + 0.28 * expDecay(t, 0.25);
        const double level = noteEnvelope(t, gate, 0.004, 0.2, 0.6, release);
        out[i] = static_cast<float>(pulse.next(noteFrequency(note + vibrato), duty) * level);
    }
    return out;
}

Samples bassNote(int note, int steps) {
    constexpr double release = 0.015;
    const double gate = steps * stepSeconds - 0.025;
    Samples out(static_cast<std::size_t>(steps * samplesPerStep));
    Triangle triangle;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        out[i] = static_cast<float>(triangle.next(noteFrequency(note)) *
                                    noteEnvelope(t, gate, 0.003, 0.1, 0.8, release));
    }
    return out;
}

// One beat of the chord, its tones cycling every 20 ms, swelling on the beat.
Samples arpeggioBeat(const Chord& chord) {
    constexpr double release = 0.01;
    constexpr int beatSteps = 4;
    constexpr int samplesPerTone = sampleRate / 50;
    const int root = arpeggioRoot(chord);
    const int tones[] = {root, root + (chord.minor ? 3 : 4), root + 7};
    const double gate = beatSteps * stepSeconds - release;
    Samples out(static_cast<std::size_t>(beatSteps * samplesPerStep));
    Pulse pulse;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const int tone = tones[(i / samplesPerTone) % std::size(tones)];
        out[i] = static_cast<float>(pulse.next(noteFrequency(tone), 0.125) *
                                    noteEnvelope(t, gate, 0.002, 0.12, 0.35, release));
    }
    return out;
}

Samples kick() {
    Samples out(static_cast<std::size_t>(samplesFor(0.18)));
    Triangle body;
    ChipNoise click(0x6b69636b);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const double thump = body.next(glide(t, 180.0, 48.0, 0.03)) * attackDecay(t, 0.002, 0.07);
        const double attack = click.next(8000.0) * attackDecay(t, 0.001, 0.004) * 0.5;
        out[i] = static_cast<float>(thump + attack);
    }
    return out;
}

Samples snare() {
    Samples out(static_cast<std::size_t>(samplesFor(0.2)));
    ChipNoise rattle(0x736e6172);
    Triangle body;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        const double noise = rattle.next(14000.0) * attackDecay(t, 0.001, 0.055);
        const double tone = body.next(glide(t, 230.0, 170.0, 0.02)) * expDecay(t, 0.035) * 0.6;
        out[i] = static_cast<float>(noise + tone);
    }
    return out;
}

Samples hat() {
    Samples out(static_cast<std::size_t>(samplesFor(0.06)));
    ChipNoise hiss(0x68617421);
    Filter bright;
    bright.tune(7000.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsOf(int(i));
        out[i] = static_cast<float>(bright.highpass(hiss.next(40000.0)) * attackDecay(t, 0.0005, 0.014));
    }
    return out;
}

// ---- the arrangement ---------------------------------------------------

void playLead(Samples& loop, const Bar& bar, int barStart, int barNumber) {
    for (const Note& note : readBar(bar.melody, barNumber, midiNote))
        if (!note.rest) mixIntoLoop(loop, leadNote(note.pitch, note.steps), (barStart + note.step) * samplesPerStep, leadLevel);
}

void playBass(Samples& loop, const Bar& bar, int barStart, int barNumber) {
    const int root = bassRoot(readChord(bar.chord));
    for (const Note& note : readBar(bar.bass, barNumber, semitones))
        if (!note.rest)
            mixIntoLoop(loop, bassNote(root + note.pitch, note.steps), (barStart + note.step) * samplesPerStep, bassLevel);
}

void playArpeggio(Samples& loop, const Bar& bar, int barStart) {
    if (!bar.arpeggio) return;
    const Samples beat = arpeggioBeat(readChord(bar.chord));
    for (int step = 0; step < stepsPerBar; step += 4) mixIntoLoop(loop, beat, (barStart + step) * samplesPerStep, arpeggioLevel);
}

struct Drum {
    char symbol;
    Samples sound;
    float level;
};

void playDrums(Samples& loop, const Bar& bar, int barStart, int barNumber, const std::vector<Drum>& kit) {
    const std::string_view pattern = bar.drums;
    if (pattern.size() != stepsPerBar) throw std::runtime_error("drums of bar " + std::to_string(barNumber) + " are not one bar");
    for (int step = 0; step < stepsPerBar; ++step)
        for (const Drum& drum : kit)
            if (pattern[static_cast<std::size_t>(step)] == drum.symbol)
                mixIntoLoop(loop, drum.sound, (barStart + step) * samplesPerStep, drum.level);
}

// The output filter, run round the loop twice so that its state at the
// start is the one the end leaves behind.
void softenTop(Samples& loop) {
    Smoother smoother(toneCutoff);
    for (float s : loop) smoother.next(s);
    for (float& s : loop) s = smoother.next(s);
}

}  // namespace

Samples renderTheme() {
    Samples loop(static_cast<std::size_t>(barCount * stepsPerBar * samplesPerStep), 0.0f);
    const std::vector<Drum> kit = {{'K', kick(), kickLevel}, {'S', snare(), snareLevel}, {'h', hat(), hatLevel}};
    for (int index = 0; index < barCount; ++index) {
        const Bar& bar = score[index];
        const int barStart = index * stepsPerBar;
        playLead(loop, bar, barStart, index + 1);
        playArpeggio(loop, bar, barStart);
        playBass(loop, bar, barStart, index + 1);
        playDrums(loop, bar, barStart, index + 1, kit);
    }
    softenTop(loop);
    scale(loop, themePeak / peakOf(loop));
    return loop;
}

}  // namespace assetgen
