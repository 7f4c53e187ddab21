#include "platform/sdl/SdlSound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvell {
namespace {

// Long enough to take the click out of a cut, short enough to keep it a cut.
constexpr int fadeMs = 5;
// A faded effect is halted once the mixer has surely played the fade: it
// runs a buffer (23 ms) at a time.
constexpr int haltAfterMs = 60;
constexpr int bufferFrames = 1024;

void effectFadeMix(int, void* stream, int bytes, void* fade) {
    int frequency = 0, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    static_cast<FadeOut*>(fade)->apply(stream, bytes, channels);
}

void effectFadeDone(int, void* fade) { static_cast<FadeOut*>(fade)->on = false; }

long framesFitting(const std::array<std::int16_t, 4096>& block, const SoundReader& sound) {
    return static_cast<long>(block.size()) / sound.channels();
}

int bytesOf(long frames, const SoundReader& sound) { return static_cast<int>(frames) * sound.channels() * 2; }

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        warnings_.once(std::string("no sound: ") + SDL_GetError() + "; the game runs silently");
        return;
    }
    Mix_AllocateChannels(effectChannels);
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    fadeFrames_ = std::max(1, frequency_ * fadeMs / 1000);
    Mix_HookMusic([](void* self, Uint8* stream, int bytes) { static_cast<SdlSound*>(self)->mixTheme(stream, bytes); }, this);
    ready_ = true;
}

SdlSound::~SdlSound() {
    if (!ready_) return;
    Mix_HookMusic(nullptr, nullptr);   // returns once the audio thread has left the hook
    Mix_HaltChannel(-1);
    for (auto& [path, effect] : effects_) {
        if (effect) Mix_FreeChunk(effect->chunk);
    }
    for (auto& [path, theme] : themes_) {
        if (theme) SDL_FreeAudioStream(theme->converter);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The file read by the reader that will decode it; nothing, and one line
// naming it, when it cannot be read or is refused.
std::unique_ptr<SoundReader> SdlSound::reader(std::string_view path, SoundUse use) {
    std::string why;
    auto sound = SoundReader::open(assetRoot_ + "/" + std::string(path), use, why);
    if (!sound) warnings_.cannotLoad(std::string(path), why);
    return sound;
}

// Turns the reader's samples into the mixer's: its rate, its channels.
SDL_AudioStream* SdlSound::converter(const SoundReader& sound, std::string_view path) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels()), sound.rate(), format_,
                                                 static_cast<Uint8>(channels_), frequency_);
    if (!stream) warnings_.cannotLoad(std::string(path), SDL_GetError());
    return stream;
}

// Effects are short: decoded once, in the mixer's format, played from memory.
const SdlSound::Effect* SdlSound::decoded(std::string_view path) {
    if (!ready_) return nullptr;
    if (auto found = effects_.find(path); found != effects_.end()) return found->second.get();
    std::unique_ptr<Effect>& kept = effects_[std::string(path)];
    std::unique_ptr<SoundReader> sound = reader(path, SoundUse::decodedWhole);
    SDL_AudioStream* convert = sound ? converter(*sound, path) : nullptr;
    if (!convert) return nullptr;
    auto effect = std::make_unique<Effect>();
    std::array<std::int16_t, 4096> block;
    long frames = 0;
    bool converted = true;
    do {
        frames = sound->read(block.data(), framesFitting(block, *sound));
        converted = frames > 0 ? SDL_AudioStreamPut(convert, block.data(), bytesOf(frames, *sound)) == 0 : frames < 0 || SDL_AudioStreamFlush(convert) == 0;
        const std::size_t at = effect->samples.size();
        effect->samples.resize(at + static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(convert))));
        SDL_AudioStreamGet(convert, effect->samples.data() + at, static_cast<int>(effect->samples.size() - at));
    } while (frames > 0 && converted);
    SDL_FreeAudioStream(convert);
    if (frames < 0 || !converted) {
        warnings_.cannotLoad(std::string(path), frames < 0 ? sound->why() : SDL_GetError());
        return nullptr;
    }
    effect->chunk = Mix_QuickLoad_RAW(effect->samples.data(), static_cast<Uint32>(effect->samples.size()));
    if (!effect->chunk) {
        warnings_.cannotLoad(std::string(path), SDL_GetError());
        return nullptr;
    }
    kept = std::move(effect);
    return kept.get();
}

// The theme is long: read as it plays.
SdlSound::Theme* SdlSound::streamed(std::string_view path) {
    if (!ready_) return nullptr;
    if (auto found = themes_.find(path); found != themes_.end()) return found->second.get();
    std::unique_ptr<Theme>& kept = themes_[std::string(path)];
    if (std::unique_ptr<SoundReader> sound = reader(path, SoundUse::streamed)) {
        if (SDL_AudioStream* convert = converter(*sound, path)) kept.reset(new Theme{std::move(sound), convert});
    }
    return kept.get();
}

SdlSound::Theme* SdlSound::handled(SoundHandle sound) const {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return nullptr;
    return handles_[static_cast<std::size_t>(sound - 1)];
}

SoundHandle SdlSound::open(const std::string& path) {
    Theme* theme = streamed(path);
    if (!theme) return 0;
    handles_.push_back(theme);
    return static_cast<SoundHandle>(handles_.size());
}

// Always from the start. A theme still fading out is done with at once (it
// is all but silent), so the new one never waits for it.
void SdlSound::loop(SoundHandle sound) {
    Theme* theme = handled(sound);
    if (!theme) return;
    std::lock_guard lock(themeLock_);
    themeFade_.on = false;
    SDL_AudioStreamClear(theme->converter);
    playing_ = theme->reader->rewind() ? theme : nullptr;
}

void SdlSound::stop(SoundHandle sound) {
    Theme* theme = handled(sound);
    std::lock_guard lock(themeLock_);
    if (theme && playing_ == theme && !themeFade_.on) themeFade_.start(fadeFrames_);
}

// On the audio thread, into a buffer of silence: the theme's samples as the
// converter gives them, fed a block at a time from the reader, which starts
// over at the end. A theme that stops reading (it read through when it was
// opened, so only a file changed since can do that) falls silent.
void SdlSound::mixTheme(Uint8* stream, int bytes) {
    std::lock_guard lock(themeLock_);
    if (!playing_) return;
    SoundReader& sound = *playing_->reader;
    int filled = 0;
    bool fromStart = false;
    while (filled < bytes) {
        const int got = SDL_AudioStreamGet(playing_->converter, stream + filled, bytes - filled);
        if (got < 0) break;
        filled += got;
        if (filled == bytes) break;
        const long frames = sound.read(themeSamples_.data(), framesFitting(themeSamples_, sound));
        if (frames > 0 && SDL_AudioStreamPut(playing_->converter, themeSamples_.data(), bytesOf(frames, sound)) == 0) {
            fromStart = false;
        } else if (frames != 0 || fromStart || !sound.rewind()) {
            break;
        } else {
            fromStart = true;
        }
    }
    themeFade_.apply(stream, filled, channels_);
    if (filled < bytes || (themeFade_.on && themeFade_.left == 0)) {
        playing_ = nullptr;
        themeFade_.on = false;
    }
}

// Every effect still sounding fades out on its channel while the new one
// starts on another: still one effect stream, and no cut clicks, however
// close together the effects come (a fade is only played when the mixer
// next runs, so an effect cut twice before that must not be halted dead).
// Only with every channel taken is one halted: the furthest faded.
void SdlSound::play(std::string_view path) {
    const Effect* effect = decoded(path);
    if (!effect) return;
    for (int c = 0; c < effectChannels; ++c) {
        FadeOut& fade = effectFades_[c];
        if (Mix_Playing(c) && !fade.on) {
            fade.start(fadeFrames_);
            Mix_RegisterEffect(c, effectFadeMix, effectFadeDone, &fade);
            Mix_ExpireChannel(c, haltAfterMs);
        }
    }
    int channel = 0;
    for (int c = 0; c < effectChannels; ++c) {
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
        if (effectFades_[c].left < effectFades_[channel].left) channel = c;
    }
    Mix_HaltChannel(channel);
    // A fade registered on it as it ended by itself would still be there.
    Mix_UnregisterAllEffects(channel);
    Mix_PlayChannel(channel, effect->chunk, 0);
}

}  // namespace korvell
