#include "platform/sdl/SdlSound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/SoundFile.h"

namespace korvell {
namespace {

// Long enough to take the click out of a cut, short enough to keep it a cut.
constexpr int fadeMs = 5;
// A faded sound is halted once the mixer has surely played the fade: it
// runs a buffer (23 ms) at a time.
constexpr Uint32 haltAfterMs = 60;
constexpr int bufferFrames = 1024;

void effectFadeMix(int, void* stream, int bytes, void* fade) {
    int frequency = 0, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    static_cast<FadeOut*>(fade)->apply(stream, bytes, channels);
}

void effectFadeDone(int, void* fade) { static_cast<FadeOut*>(fade)->on = false; }

}  // namespace

void FadeOut::apply(void* stream, int bytes, int channels) {
    if (!on || channels < 1) return;
    auto* samples = static_cast<std::int16_t*>(stream);
    const int frames = bytes / (2 * channels);
    const int total = length;
    int remaining = left;
    for (int f = 0; f < frames; ++f) {
        const float gain = total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f;
        for (int c = 0; c < channels; ++c) {
            std::int16_t& s = samples[f * channels + c];
            s = static_cast<std::int16_t>(static_cast<float>(s) * gain);
        }
        if (remaining > 0) --remaining;
    }
    left = remaining;
}

SdlSound::SdlSound(std::string assetRoot, Warnings& warnings) : assetRoot_(std::move(assetRoot)), warnings_(warnings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0 ||
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        warnings_.once(std::string("no sound: ") + SDL_GetError() + "; the game runs silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(2);   // the effect stream: the newest effect and the one fading out
    int frequency = 44100;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels_);
    fadeFrames_ = std::max(1, frequency * fadeMs / 1000);
    // The theme's fade is the last step of the mix: the effects are silent
    // while the theme plays.
    Mix_SetPostMix([](void* self, Uint8* stream, int bytes) {
        auto* sound = static_cast<SdlSound*>(self);
        sound->themeFade_.apply(stream, bytes, sound->channels_);
    }, this);
    ready_ = true;
}

SdlSound::~SdlSound() {
    if (!ready_) return;
    if (themeHalt_) SDL_RemoveTimer(themeHalt_);
    // The timer thread may be halting the theme this very moment: taking
    // the timers down waits for it, so it never finds this object gone.
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, music] : themes_) {
        if (music) Mix_FreeMusic(music);
    }
    for (auto& [path, chunk] : effects_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

// The file checked for its use, ready for the decoder; nothing, and one line
// naming it, when it cannot be read or is refused.
SDL_RWops* SdlSound::checked(std::string_view path, SoundUse use) {
    std::string why;
    if (SoundFile file = openSoundFile(assetRoot_ + "/" + std::string(path), use, why)) {
        if (SDL_RWops* opened = SDL_RWFromFP(file.get(), SDL_TRUE)) {
            file.release();
            return opened;
        }
        why = SDL_GetError();
    }
    warnings_.cannotLoad(std::string(path), why);
    return nullptr;
}

// Effects are short: decoded once, played from memory.
Mix_Chunk* SdlSound::decoded(std::string_view path) {
    if (!ready_) return nullptr;
    auto found = effects_.find(path);
    if (found != effects_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* file = checked(path, SoundUse::decodedWhole)) {
        chunk = Mix_LoadWAV_RW(file, 1);
        if (!chunk) warnings_.cannotLoad(std::string(path), SDL_GetError());
    }
    effects_.emplace(path, chunk);
    return chunk;
}

// The theme is long: read from its file as it plays.
Mix_Music* SdlSound::streamed(std::string_view path) {
    if (!ready_) return nullptr;
    auto found = themes_.find(path);
    if (found != themes_.end()) return found->second;
    Mix_Music* music = nullptr;
    if (SDL_RWops* file = checked(path, SoundUse::streamed)) {
        music = Mix_LoadMUS_RW(file, 1);
        if (!music) warnings_.cannotLoad(std::string(path), SDL_GetError());
    }
    themes_.emplace(path, music);
    return music;
}

SoundHandle SdlSound::open(const std::string& path) {
    Mix_Music* music = streamed(path);
    if (!music) return 0;
    handles_.push_back(music);
    return static_cast<SoundHandle>(handles_.size());
}

void SdlSound::loop(SoundHandle sound) {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return;
    // A theme still fading out is done with at once (it is all but silent),
    // so the new one never waits for it.
    if (Mix_FadingMusic() == MIX_FADING_OUT || themeFade_.on) Mix_HaltMusic();
    themeFade_.on = false;
    playing_ = handles_[static_cast<std::size_t>(sound - 1)];
    Mix_PlayMusic(playing_, -1);
}

void SdlSound::stop(SoundHandle sound) {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return;
    if (!playing_ || playing_ != handles_[static_cast<std::size_t>(sound - 1)] || !Mix_PlayingMusic()) return;
    playing_ = nullptr;
    themeFade_.start(fadeFrames_);
    if (themeHalt_) SDL_RemoveTimer(themeHalt_);
    themeHalt_ = SDL_AddTimer(haltAfterMs, haltFadedTheme, this);
}

// On SDL's timer thread: halts the theme once its fade has been played, or
// looks again a little later; a theme started again meanwhile is left alone.
Uint32 SdlSound::haltFadedTheme(Uint32, void* self) {
    auto* sound = static_cast<SdlSound*>(self);
    if (!sound->themeFade_.on) return 0;
    if (sound->themeFade_.left > 0) return 20;
    Mix_HaltMusic();
    sound->themeFade_.on = false;
    return 0;
}

// The effect playing fades out on its channel while the new one starts on
// the other: still one effect stream, and the cut does not click.
void SdlSound::play(std::string_view path) {
    Mix_Chunk* chunk = decoded(path);
    if (!chunk) return;
    const int old = effectChannel_;
    if (Mix_Playing(old)) {
        effectFades_[old].start(fadeFrames_);
        Mix_RegisterEffect(old, effectFadeMix, effectFadeDone, &effectFades_[old]);
        Mix_ExpireChannel(old, static_cast<int>(haltAfterMs));
        effectChannel_ = 1 - old;
    }
    Mix_HaltChannel(effectChannel_);
    Mix_PlayChannel(effectChannel_, chunk, 0);
}

}  // namespace korvell
