#pragma once
// The theme, looping on the music stream of its own, and the effects, as one
// effect stream where each new effect cuts off the one playing. Every sound
// is read by our own reader (SoundFile.h), the one that checked it: an effect
// is decoded whole once and kept by path as samples in the mixer's format;
// the theme is decoded as it plays, on the audio thread, through the mixer's
// music hook. SDL_mixer's own file readers never see a file. A stopped theme
// and a cut effect fade out over a few milliseconds instead of stopping dead,
// which would click, however close together the cuts come. A sound that cannot be read is one line naming it and
// then silence; without an audio device everything here is silent.

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/SoundFile.h"
#include "platform/Warnings.h"

namespace korvell {

// A gain ramp down to silence over `length` sample frames, then silence.
// Started by the game's side, played and ended by the audio thread.
struct FadeOut {
    std::atomic<bool> on{false};
    std::atomic<int> left{0};
    std::atomic<int> length{0};
    void start(int frames) {
        length = frames;
        left = frames;
        on = true;
    }
    // Ramps 16-bit interleaved samples in place.
    void apply(void* stream, int bytes, int channels);
};

class SdlSound {
public:
    SdlSound(std::string assetRoot, Warnings& warnings);
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    SoundHandle open(const std::string& path);
    void loop(SoundHandle sound);
    void stop(SoundHandle sound);
    void play(std::string_view path);

private:
    // An effect's samples in the mixer's format, and the chunk that plays them.
    struct Effect {
        std::vector<Uint8> samples;
        Mix_Chunk* chunk = nullptr;
    };
    // A theme: its reader, and the conversion of what it reads to the mixer's format.
    struct Theme {
        std::unique_ptr<SoundReader> reader;
        SDL_AudioStream* converter = nullptr;
    };

    std::unique_ptr<SoundReader> reader(std::string_view path, SoundUse use);
    SDL_AudioStream* converter(const SoundReader& reader, std::string_view path);
    const Effect* decoded(std::string_view path);
    Theme* streamed(std::string_view path);
    Theme* handled(SoundHandle sound) const;
    // On the audio thread: the playing theme into the mixer's buffer.
    void mixTheme(Uint8* stream, int bytes);

    std::string assetRoot_;
    Warnings& warnings_;
    bool ready_ = false;
    int frequency_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
    int fadeFrames_ = 0;
    std::map<std::string, std::unique_ptr<Effect>, std::less<>> effects_;   // nullptr: could not be read
    std::map<std::string, std::unique_ptr<Theme>, std::less<>> themes_;     // nullptr: could not be read
    std::vector<Theme*> handles_;                                          // handle - 1
    // The effect stream's channels: the newest effect and those fading out.
    // The game plays up to three effects in one frame, each cutting off the
    // one before, all inside one buffer of the mixer.
    static constexpr int effectChannels = 4;
    FadeOut effectFades_[effectChannels];

    // Shared with the audio thread, under the lock.
    std::mutex themeLock_;
    Theme* playing_ = nullptr;   // the theme looping, if any
    FadeOut themeFade_;
    std::array<std::int16_t, 4096> themeSamples_{};
};

}  // namespace korvell
