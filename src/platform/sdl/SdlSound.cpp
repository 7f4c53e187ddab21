#include "platform/sdl/SdlSound.h"

#include <SDL.h>

#include "platform/ImageFile.h"

namespace korvell {
namespace {

constexpr int themeChannel = 0;
constexpr int effectChannel = 1;

}  // namespace

SdlSound::SdlSound(std::string assetRoot, Warnings& warnings) : assetRoot_(std::move(assetRoot)), warnings_(warnings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warnings_.once(std::string("no sound: ") + SDL_GetError() + "; the game runs silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(2);
    ready_ = true;
}

SdlSound::~SdlSound() {
    if (!ready_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : byPath_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* SdlSound::decoded(std::string_view path) {
    if (!ready_) return nullptr;
    auto found = byPath_.find(path);
    if (found != byPath_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    const std::string file = assetRoot_ + "/" + std::string(path);
    std::string why;
    if (!isRegularFile(file, why)) {
        warnings_.cannotLoad(std::string(path), why);
    } else {
        if (SDL_RWops* opened = SDL_RWFromFile(file.c_str(), "rb")) chunk = Mix_LoadWAV_RW(opened, 1);
        if (!chunk) warnings_.cannotLoad(std::string(path), SDL_GetError());
    }
    byPath_.emplace(path, chunk);
    return chunk;
}

SoundHandle SdlSound::open(const std::string& path) {
    Mix_Chunk* chunk = decoded(path);
    if (!chunk) return 0;
    handles_.push_back(chunk);
    return static_cast<SoundHandle>(handles_.size());
}

void SdlSound::loop(SoundHandle sound) {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return;
    Mix_PlayChannel(themeChannel, handles_[static_cast<std::size_t>(sound - 1)], -1);
}

void SdlSound::stop(SoundHandle sound) {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return;
    if (Mix_GetChunk(themeChannel) == handles_[static_cast<std::size_t>(sound - 1)]) Mix_HaltChannel(themeChannel);
}

void SdlSound::play(std::string_view path) {
    if (Mix_Chunk* chunk = decoded(path)) Mix_PlayChannel(effectChannel, chunk, 0);
}

}  // namespace korvell
