#pragma once
// The theme, streamed from its file and looping on the music stream of its
// own, and the effects, decoded once and kept by path, as one effect stream
// where each new effect cuts off the one playing. A stopped theme and a cut
// effect fade out over a few milliseconds instead of stopping dead, which
// would click. Every file is checked before the decoder sees it (size,
// format, length: SoundFile.h); one that fails, or that the decoder refuses,
// is one line naming it and then silence. Without an audio device
// everything here is silent.

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/SoundFile.h"
#include "platform/Warnings.h"

namespace korvell {

// A gain ramp down to silence over `length` sample frames, then silence.
// Started and ended by the game's side, played by the audio thread.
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
    Mix_Chunk* decoded(std::string_view path);
    Mix_Music* streamed(std::string_view path);
    SDL_RWops* checked(std::string_view path, SoundUse use);
    static Uint32 haltFadedTheme(Uint32 interval, void* self);

    std::string assetRoot_;
    Warnings& warnings_;
    bool ready_ = false;
    int channels_ = 2;
    int fadeFrames_ = 0;
    std::map<std::string, Mix_Chunk*, std::less<>> effects_;   // nullptr: could not be read
    std::map<std::string, Mix_Music*, std::less<>> themes_;    // nullptr: could not be read
    std::vector<Mix_Music*> handles_;                         // handle - 1
    Mix_Music* playing_ = nullptr;                            // the theme looping, if any
    SDL_TimerID themeHalt_ = 0;                               // halts the theme once faded
    int effectChannel_ = 0;                                   // the channel of the newest effect
    FadeOut themeFade_;
    FadeOut effectFades_[2];
};

}  // namespace korvell
