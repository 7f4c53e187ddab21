#pragma once
// The theme on a channel of its own and the effects on one channel, where
// each new effect cuts off the one playing. Sounds are decoded once and kept
// by path. Without an audio device everything here is silent.

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Warnings.h"

namespace korvell {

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

    std::string assetRoot_;
    Warnings& warnings_;
    bool ready_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> byPath_;   // nullptr: could not be read
    std::vector<Mix_Chunk*> handles_;             // handle - 1
};

}  // namespace korvell
