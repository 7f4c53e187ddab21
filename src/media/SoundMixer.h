#pragma once
// What the audio thread does, and all it does: it copies samples that are
// already decoded into the device's buffer and fades them. Three threads
// meet here, and none of them ever waits on another:
//   - the game thread asks for an effect, or for the theme to loop or stop;
//   - a decoding thread of ours fills the theme's ring a block at a time;
//   - the audio thread mixes: no file, no decoder, no allocation, no lock.
// Every stop, cut and restart fades over the same few milliseconds, counted
// in the frames this mixer has played, however late or early its calls come;
// so does the theme into a gap where its decoding fell behind, and out of it.
// No SDL here: the sound layer hands the device's buffer to `mix`.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvell {

// Decoded samples in the device's format: 16-bit, interleaved, `frames`
// frames of the device's channels. Kept, unchanged, for as long as the mixer.
struct DecodedSamples {
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
};

// The theme's samples on their way from the decoding thread to the audio
// thread: a ring of blocks, one writer and one reader. Each block carries
// the loop it was decoded for, so that what was decoded ahead for a theme
// since stopped or restarted is passed over, never played. A loop fills
// half the ring at most: the other half is room for a restart's first
// blocks while the mixer still fades out what was decoded before it.
class ThemeRing {
public:
    struct Block {
        std::uint64_t loop = 0;
        int frames = 0;
        std::vector<std::int16_t> samples;
    };

    ThemeRing(int channels, int blockFrames, int blocks);

    // The writer's side: the next block to write for `loop`, or nothing while
    // that loop holds half the ring; `publish` hands it over once filled.
    Block* nextToWrite(std::uint64_t loop);
    void publish();
    // The reader's side: the oldest block handed over, or the one `after`
    // places after it, or nothing.
    const Block* next(std::size_t after = 0) const;
    void done();

    int blockFrames() const { return blockFrames_; }

private:
    std::vector<Block> blocks_;
    int blockFrames_;
    std::atomic<std::size_t> written_{0};   // blocks published, ever
    std::atomic<std::size_t> read_{0};      // blocks done with, ever
    std::uint64_t writing_ = 0;             // the writer's loop, and where its blocks begin
    std::size_t writingFrom_ = 0;
};

class SoundMixer {
public:
    // A fade lasts `fadeFrames`; the theme's ring holds `ringBlocks` blocks of
    // `blockFrames`; up to `maxEffects` different effects can be kept.
    SoundMixer(int channels, int fadeFrames, int blockFrames = 1024, int ringBlocks = 48, int maxEffects = 1024);

    // --- any thread but the audio thread ---------------------------------------
    // Keeps an effect for playing and gives its number, or -1 with every
    // place taken. `samples` must outlive the mixer.
    int keepEffect(DecodedSamples samples);
    // The game thread: the effect starts at once and cuts off the one
    // playing, which fades out. An effect cut before the mixer played any of
    // it is never heard.
    void playEffect(int effect);
    // The game thread: the theme from its start, looping; a theme playing
    // fades out first. Returns the number of this loop: the decoding thread
    // tags the blocks it decodes for it with that number.
    std::uint64_t loopTheme();
    void stopTheme();
    // At the end of the program: everything fades out and stays silent.
    void fadeOutForGood();
    // True once the audio thread has played every fade to its end after
    // `fadeOutForGood`.
    bool silentForGood() const { return silentForGood_.load(std::memory_order_acquire); }

    // The decoding thread: the loop the audio thread is asking for, 0 for
    // none, and where it writes the theme's samples.
    std::uint64_t themeLoopWanted() const;
    ThemeRing& themeRing() { return ring_; }

    // --- the audio thread ------------------------------------------------------
    // Fills `frames` frames of `out` with every sound playing, mixed; silence
    // where nothing plays. The theme's samples not decoded yet are silence,
    // never a wait: the theme fades out over the last frames the ring holds
    // and, once it holds more, fades back in from the frame after them.
    // Returns true when it took a block of the theme's ring, so that the
    // decoding thread may be woken to fill it again.
    bool mix(std::int16_t* out, int frames);

private:
    // An effect sounding, from `at` on; fading out while `fadeLeft` > 0.
    struct Voice {
        const DecodedSamples* effect = nullptr;
        std::size_t at = 0;
        int fadeLeft = 0;
    };
    static constexpr int fadingVoices = 4;

    // Adds `frames` frames of `from` into `sum`: at full gain, or, with
    // `fadeLeft` frames of a fade to go, at the fade's gain falling a frame at a time.
    void add(std::int32_t* sum, const std::int16_t* from, int frames, int fadeLeft) const;
    void takeRequests();
    void startFade(Voice& voice);
    void mixEffects(std::int32_t* sum, int frames);
    void mixVoice(Voice& voice, std::int32_t* sum, int frames);
    bool mixTheme(std::int32_t* sum, int frames);
    // Copies up to `frames` of the loop playing out of the ring, fading
    // them while the theme fades; returns the frames copied before the ring
    // ran dry.
    int copyTheme(std::int32_t* sum, int frames, bool& tookBlock);
    // The frames of the loop playing that the ring holds from where it is,
    // counted up to `enough`.
    int themeFramesInHand(int enough) const;
    void passOverStaleBlocks(bool& tookBlock);
    // The theme's request taken up once nothing of the theme sounds.
    void takeThemeRequest();

    int channels_;
    int fadeFrames_;
    ThemeRing ring_;

    // Written by other threads, read by the audio thread.
    std::vector<DecodedSamples> effects_;
    std::atomic<int> effectsKept_{0};
    std::atomic<std::uint64_t> effectWanted_{0};   // serial << 16 | effect number
    std::atomic<std::uint64_t> themeWanted_{0};    // loop number << 1 | 1 while it should play
    std::atomic<bool> endWanted_{false};
    std::atomic<bool> silentForGood_{false};
    std::uint64_t effectSerial_ = 0;               // the game thread's
    std::uint64_t themeLoops_ = 0;                 // the game thread's

    // The audio thread's own.
    std::uint64_t effectTaken_ = 0;
    Voice current_;
    Voice fading_[fadingVoices];
    std::uint64_t themeTaken_ = 0;     // the request being played or faded
    std::uint64_t themeLoop_ = 0;      // the loop number playing, 0 for none
    int themeFadeLeft_ = 0;            // > 0 while the theme fades out
    int themeLevel_ = 0;               // its gain as the ring runs dry and fills: fadeFrames_ is full
    std::size_t blockAt_ = 0;          // frames already played of the ring's next block
    bool ending_ = false;
};

}  // namespace korvell
