#pragma once
// The theme, looping, and the effects, as one effect stream where each new
// effect cuts off the one playing. Every sound is read by our own reader
// (SoundFile.h), the one that checked it, on a decoding thread of ours:
// effects are decoded whole ahead of their first play and kept in the
// mixer's format; the theme is checked when it is opened (and kept whole
// then when it is no longer than an effect), then decoded ahead of the mixer
// into a ring, where its loop also comes round. The audio
// thread only mixes what is decoded (SoundMixer.h), so neither the game nor
// the mixer ever waits on a decoder, and every stop, cut and restart fades
// over a few milliseconds of what the mixer played. The decoding thread
// stops between two packets of what it decodes, or among the bytes that are
// no pages it passes over to find the next, once what it decodes is no
// longer wanted (the theme stopped or started again, the program ending),
// so nothing ever waits on it either. SDL_mixer's own file readers never
// see a file. A sound that cannot be read is one line naming it and then
// silence; without an audio device everything here is silent.

#include <SDL_audio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/Screen.h"
#include "base/Warnings.h"
#include "media/SoundFile.h"
#include "media/SoundMixer.h"

namespace korvell {

class SdlSound {
public:
    SdlSound(std::string assetRoot, Warnings& warnings);
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Decodes these effects on the decoding thread, so that their first play
    // finds them ready.
    void prepare(std::span<const std::string_view> paths);
    // The theme's handle at once; its file is checked on the decoding thread
    // and it plays once checked.
    SoundHandle open(const std::string& path);
    void loop(SoundHandle sound);
    void stop(SoundHandle sound);
    // An effect not decoded yet (one never prepared) plays nothing this time.
    void play(std::string_view path);
    // Returns once every sound asked for so far is decoded or refused.
    void waitForDecoding();

    // What reading a theme has cost since it was opened, as its reader
    // counts it (SoundFile.h): the decoders built from its headers and the
    // samples decoded; and the blocks of the ring filled from it. Nothing
    // until it is checked; for the tests.
    struct DecodingCost {
        std::uint64_t decodersBuilt = 0;
        std::uint64_t samplesDecoded = 0;
        std::uint64_t blocksFilled = 0;
    };
    DecodingCost themeCost(SoundHandle sound) const;

private:
    // A theme: its path, from the game thread when it is opened; the rest
    // (its reader, the conversion of what it reads to the mixer's format,
    // and whether it plays) the decoding thread's alone, but for what its
    // reading has cost, which the decoding thread tells after each block.
    struct Theme {
        std::string path;
        bool playable = false;   // checked and not refused since
        std::unique_ptr<SoundReader> reader;
        SDL_AudioStream* converter = nullptr;
        std::atomic<std::uint64_t> decodersBuilt{0};
        std::atomic<std::uint64_t> samplesDecoded{0};
        std::atomic<std::uint64_t> blocksFilled{0};
    };
    // What the decoding thread is asked to do besides the theme's ring.
    struct Job {
        std::string effect;
        Theme* theme = nullptr;
    };
    // The theme asked to loop, and the loop number the mixer gave it.
    struct ThemeWanted {
        Theme* theme = nullptr;
        std::uint64_t loop = 0;
    };
    static constexpr int effectPending = -2;
    static constexpr int effectRefused = -1;

    Theme* handled(SoundHandle sound) const;
    void ask(Job job);
    void wakeDecoder();

    // The decoding thread.
    void decodeAhead();
    void run(const Job& job);
    int decodeEffect(const std::string& path);
    void checkTheme(Theme& theme);
    void fillThemeRing();
    void refuseTheme(Theme& theme, const std::string& why);
    void tellCost(Theme& theme);
    long decodeTheme(Theme& theme, std::int16_t* into, int frames, std::string& why);
    long readRound(SoundReader& sound, std::string& why);
    std::unique_ptr<SoundReader> reader(std::string_view path, SoundUse use);
    SDL_AudioStream* converter(const SoundReader& reader, std::string_view path);

    std::string assetRoot_;
    Warnings& warnings_;
    bool ready_ = false;
    int frequency_ = 44100;
    int channels_ = 2;
    std::unique_ptr<SoundMixer> mixer_;

    // The game thread's.
    std::map<std::string, std::unique_ptr<Theme>, std::less<>> themes_;
    std::vector<Theme*> handles_;   // handle - 1

    // Shared by the game thread and the decoding thread, under `lock_`,
    // which is never held while decoding. The audio thread never takes it.
    std::mutex lock_;
    std::condition_variable decoded_;
    std::deque<Job> jobs_;
    bool working_ = false;
    std::atomic<bool> quitting_{false};   // set under `lock_`; read without it as the readers ask
    std::map<std::string, int, std::less<>> effects_;   // path -> the mixer's number, effectPending or effectRefused
    ThemeWanted wanted_;

    // The decoding thread's own, and how it is woken.
    std::vector<std::vector<std::int16_t>> kept_;   // every effect's samples in the mixer's format, for the mixer
    ThemeWanted filling_;
    bool rewindDue_ = false;
    std::vector<std::int16_t> scratch_;
    std::atomic<std::uint32_t> wakeups_{0};
    std::thread decoder_;
};

}  // namespace korvell
