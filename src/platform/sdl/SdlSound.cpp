#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace korvell {
namespace {

// Long enough to take the click out of a cut, short enough to keep it a cut.
constexpr int fadeMs = 5;
constexpr int bufferFrames = 1024;
// The quit waits this long at most for the mixer to play the last fades: a
// buffer or two, or a call a loaded machine makes a quarter of a second
// late and more, unless the device has stopped calling.
constexpr auto lastFadeWait = std::chrono::seconds(1);
// What the reader hands the converter at a time, in samples.
constexpr std::size_t scratchSamples = 4096;

long framesFitting(const std::vector<std::int16_t>& block, const SoundReader& sound) {
    return static_cast<long>(block.size()) / sound.channels();
}

int bytesOf(long frames, int channels) { return static_cast<int>(frames) * channels * 2; }

// Adds what the converter holds to `samples`; false, with SDL's error, when
// it cannot be taken out.
bool takeConverted(SDL_AudioStream* converter, std::vector<std::int16_t>& samples) {
    const int bytes = SDL_AudioStreamAvailable(converter);
    if (bytes <= 0) return bytes == 0;
    const std::size_t at = samples.size();
    samples.resize(at + static_cast<std::size_t>(bytes) / 2);
    return SDL_AudioStreamGet(converter, samples.data() + at, bytes) == bytes;
}

// SDL chooses its sample converters the first time one is made, from the
// CPU's features, which it works out the first time anything asks for them;
// neither under a lock. A converter made while another thread is still
// working out the features can find none ("No conversion from source format
// to float available"). One made here, before the decoding thread starts and
// before the game's threads do, settles both for good.
void settleSdlConverters() {
    if (SDL_AudioStream* first = SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100)) SDL_FreeAudioStream(first);
}

}  // namespace

SdlSound::SdlSound(std::string assetRoot, Warnings& warnings) : assetRoot_(std::move(assetRoot)), warnings_(warnings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        warnings_.once(std::string("no sound: ") + SDL_GetError() + "; the game runs silently");
        return;
    }
    // Everything is mixed by our mixer, in the music hook: none of SDL_mixer's channels.
    Mix_AllocateChannels(0);
    // Mix_OpenAudio lets the device change the rate and the channels, never
    // the format: 16-bit samples, as our mixer writes them.
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    mixer_ = std::make_unique<SoundMixer>(channels_, std::max(1, frequency_ * fadeMs / 1000));
    scratch_.resize(scratchSamples);
    settleSdlConverters();
    decoder_ = std::thread([this] { decodeAhead(); });
    Mix_HookMusic(
        [](void* self, Uint8* stream, int bytes) {
            auto& sound = *static_cast<SdlSound*>(self);
            if (sound.mixer_->mix(reinterpret_cast<std::int16_t*>(stream), bytes / (2 * sound.channels_))) sound.wakeDecoder();
        },
        this);
    ready_ = true;
}

// The last fades are played before the device closes, so the quit does not
// click either. The decoding thread stops at once, between two packets or
// among bytes passed over on the way to the next: the fades play what the
// mixer already has.
SdlSound::~SdlSound() {
    if (!ready_) return;
    mixer_->fadeOutForGood();
    {
        std::lock_guard lock(lock_);
        quitting_ = true;
    }
    wakeDecoder();
    const auto giveUp = std::chrono::steady_clock::now() + lastFadeWait;
    while (!mixer_->silentForGood() && std::chrono::steady_clock::now() < giveUp) SDL_Delay(1);
    decoder_.join();
    Mix_HookMusic(nullptr, nullptr);   // returns once the audio thread has left the hook
    Mix_CloseAudio();
    for (auto& [path, theme] : themes_) SDL_FreeAudioStream(theme->converter);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::wakeDecoder() {
    wakeups_.fetch_add(1, std::memory_order_release);
    wakeups_.notify_one();
}

void SdlSound::ask(Job job) {
    {
        std::lock_guard lock(lock_);
        jobs_.push_back(std::move(job));
    }
    wakeDecoder();
}

void SdlSound::prepare(std::span<const std::string_view> paths) {
    if (!ready_) return;
    for (std::string_view path : paths) {
        bool asked = false;
        {
            std::lock_guard lock(lock_);
            asked = !effects_.try_emplace(std::string(path), effectPending).second;
        }
        if (!asked) ask(Job{std::string(path)});
    }
}

SdlSound::Theme* SdlSound::handled(SoundHandle sound) const {
    if (sound < 1 || sound > static_cast<int>(handles_.size())) return nullptr;
    return handles_[static_cast<std::size_t>(sound - 1)];
}

SoundHandle SdlSound::open(const std::string& path) {
    if (!ready_) return 0;
    auto [found, added] = themes_.try_emplace(path);
    if (added) {
        found->second = std::make_unique<Theme>();
        found->second->path = path;
        ask(Job{"", found->second.get()});
    }
    handles_.push_back(found->second.get());
    return static_cast<SoundHandle>(handles_.size());
}

// Always from the start, once the theme playing has faded out.
void SdlSound::loop(SoundHandle sound) {
    Theme* theme = handled(sound);
    if (!theme) return;
    {
        std::lock_guard lock(lock_);
        wanted_ = ThemeWanted{theme, mixer_->loopTheme()};
    }
    wakeDecoder();
}

void SdlSound::stop(SoundHandle sound) {
    Theme* theme = handled(sound);
    std::lock_guard lock(lock_);
    if (!theme || wanted_.theme != theme) return;
    mixer_->stopTheme();
    wanted_ = ThemeWanted{};
}

void SdlSound::play(std::string_view path) {
    if (!ready_) return;
    int number = effectPending;
    bool asked = true;
    {
        std::lock_guard lock(lock_);
        auto [found, added] = effects_.try_emplace(std::string(path), effectPending);
        number = found->second;
        asked = !added;
    }
    if (!asked) ask(Job{std::string(path)});
    mixer_->playEffect(number);
}

SdlSound::DecodingCost SdlSound::themeCost(SoundHandle sound) const {
    const Theme* theme = handled(sound);
    if (!theme) return {};
    return {theme->decodersBuilt.load(std::memory_order_relaxed), theme->samplesDecoded.load(std::memory_order_relaxed),
            theme->blocksFilled.load(std::memory_order_relaxed)};
}

void SdlSound::waitForDecoding() {
    std::unique_lock lock(lock_);
    decoded_.wait(lock, [this] { return quitting_ || (jobs_.empty() && !working_); });
}

// The decoding thread: the theme's ring kept full first, so that the mixer
// never runs dry, then the sounds asked for, one at a time; asleep when
// there is nothing to do, until the game asks for something or the mixer
// takes a block of the ring.
void SdlSound::decodeAhead() {
    for (;;) {
        const std::uint32_t seen = wakeups_.load(std::memory_order_acquire);
        fillThemeRing();
        std::optional<Job> job;
        {
            std::lock_guard lock(lock_);
            if (quitting_) break;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            working_ = job.has_value();
        }
        if (job) {
            run(*job);
            continue;
        }
        decoded_.notify_all();
        wakeups_.wait(seen, std::memory_order_acquire);
    }
    decoded_.notify_all();
    // SDL keeps an error buffer for each thread that calls it; this one's goes with it.
    SDL_TLSCleanup();
}

void SdlSound::run(const Job& job) {
    if (job.theme) {
        checkTheme(*job.theme);
    } else {
        const int number = decodeEffect(job.effect);
        std::lock_guard lock(lock_);
        effects_[job.effect] = number;
    }
    {
        std::lock_guard lock(lock_);
        working_ = false;
    }
    decoded_.notify_all();
}

// The file read by the reader that will decode it; nothing, and one line
// naming it, when it cannot be read or is refused. Its reading stops
// between packets (or among bytes passed over on the way to the next) once
// the program is ending, and says nothing then.
std::unique_ptr<SoundReader> SdlSound::reader(std::string_view path, SoundUse use) {
    std::string why;
    auto sound = SoundReader::open(assetRoot_ + "/" + std::string(path), use, why, nullptr,
                                   [this] { return quitting_.load(std::memory_order_relaxed); });
    if (!sound && !quitting_) warnings_.cannotLoad(std::string(path), why);
    return sound;
}

// Turns the reader's samples into the mixer's: its rate, its channels.
SDL_AudioStream* SdlSound::converter(const SoundReader& sound, std::string_view path) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels()), sound.rate(), AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels_), frequency_);
    if (!stream) warnings_.cannotLoad(std::string(path), SDL_GetError());
    return stream;
}

// An effect decoded whole, in the mixer's format, and kept by the mixer:
// its number there, or effectRefused.
int SdlSound::decodeEffect(const std::string& path) {
    std::unique_ptr<SoundReader> sound = reader(path, SoundUse::decodedWhole);
    SDL_AudioStream* convert = sound ? converter(*sound, path) : nullptr;
    if (!convert) return effectRefused;
    std::vector<std::int16_t> samples;
    long frames = 0;
    bool converted = true;
    do {
        frames = sound->read(scratch_.data(), framesFitting(scratch_, *sound));
        if (frames > 0) {
            converted = SDL_AudioStreamPut(convert, scratch_.data(), bytesOf(frames, sound->channels())) == 0;
        } else if (frames == 0) {
            converted = SDL_AudioStreamFlush(convert) == 0;
        }
        if (frames >= 0 && converted) converted = takeConverted(convert, samples);
    } while (frames > 0 && converted);
    SDL_FreeAudioStream(convert);
    if (frames == SoundReader::stopped) return effectRefused;   // the program is ending
    if (frames < 0 || !converted) {
        warnings_.cannotLoad(path, frames < 0 ? sound->why() : SDL_GetError());
        return effectRefused;
    }
    // The vector's buffer stays where it is when the vector is moved into kept_.
    const int number = mixer_->keepEffect(DecodedSamples{samples.data(), samples.size() / static_cast<std::size_t>(channels_)});
    if (number < 0) {
        warnings_.cannotLoad(path, "more different effects than the mixer keeps");
        return effectRefused;
    }
    kept_.push_back(std::move(samples));
    return number;
}

// The theme read through once, so that whatever lies deep in it is refused
// now, with one line, rather than met while it plays (and a short one kept
// whole, never to be decoded again). From then on its reading stops between
// packets once the loop it is read for is no longer the one the mixer wants.
void SdlSound::checkTheme(Theme& theme) {
    theme.reader = reader(theme.path, SoundUse::streamed);
    theme.converter = theme.reader ? converter(*theme.reader, theme.path) : nullptr;
    theme.playable = theme.converter != nullptr;
    if (!theme.reader) return;
    theme.reader->stopWhen([this] { return quitting_.load(std::memory_order_relaxed) || mixer_->themeLoopWanted() != filling_.loop; });
    tellCost(theme);
}

// Keeps the ring full of the loop the mixer asks for, from its start, and
// round again at its end; the converter carries on across the seam, so the
// loop has none. A theme whose reading fails (a file changed since it was
// checked) falls silent, with one line.
void SdlSound::fillThemeRing() {
    const std::uint64_t loop = mixer_->themeLoopWanted();
    if (loop != filling_.loop) {
        std::lock_guard lock(lock_);
        if (wanted_.loop != loop) return;   // the game is asking for another right now: next time round
        filling_ = wanted_;
        rewindDue_ = true;
    }
    Theme* theme = filling_.theme;
    if (loop == 0 || !theme || !theme->playable) return;
    if (rewindDue_) {
        SDL_AudioStreamClear(theme->converter);
        rewindDue_ = false;
        if (!theme->reader->rewind()) return refuseTheme(*theme, theme->reader->why());
    }
    ThemeRing& ring = mixer_->themeRing();
    for (ThemeRing::Block* block = ring.nextToWrite(loop); block && mixer_->themeLoopWanted() == loop; block = ring.nextToWrite(loop)) {
        std::string why;
        const long frames = decodeTheme(*theme, block->samples.data(), ring.blockFrames(), why);
        tellCost(*theme);
        // Stopped: the block is left unwritten, and the next loop rewinds.
        if (frames == SoundReader::stopped) return;
        if (frames < 0) return refuseTheme(*theme, why);
        block->frames = static_cast<int>(frames);
        ring.publish();
        theme->blocksFilled.fetch_add(1, std::memory_order_relaxed);
    }
}

void SdlSound::refuseTheme(Theme& theme, const std::string& why) {
    warnings_.cannotLoad(theme.path, why);
    theme.playable = false;
}

void SdlSound::tellCost(Theme& theme) {
    theme.decodersBuilt.store(theme.reader->decodersBuilt(), std::memory_order_relaxed);
    theme.samplesDecoded.store(theme.reader->samplesDecoded(), std::memory_order_relaxed);
}

// The `frames` of the theme's block in the mixer's format: `frames`, -1
// with the reason in `why` once it cannot be read or converted, or
// SoundReader::stopped once its stop test says so.
long SdlSound::decodeTheme(Theme& theme, std::int16_t* into, int frames, std::string& why) {
    const int wanted = bytesOf(frames, channels_);
    int got = 0;
    for (;;) {
        const int n = SDL_AudioStreamGet(theme.converter, reinterpret_cast<Uint8*>(into) + got, wanted - got);
        if (n < 0) {
            why = SDL_GetError();
            return -1;
        }
        got += n;
        if (got == wanted) return frames;
        const long read = readRound(*theme.reader, why);
        if (read < 0) return read;
        if (SDL_AudioStreamPut(theme.converter, scratch_.data(), bytesOf(read, theme.reader->channels())) != 0) {
            why = SDL_GetError();
            return -1;
        }
    }
}

// Fills the scratch with the theme from where its reader is, round to its
// start again at each end: however short the theme, the converter is handed
// a scratch of it at a time. Returns the frames, -1 with the reason in `why`
// once the reader refuses it (or reads nothing from its start), or
// SoundReader::stopped.
long SdlSound::readRound(SoundReader& sound, std::string& why) {
    const long room = framesFitting(scratch_, sound);
    long filled = 0;
    bool fromStart = false;
    while (filled < room) {
        const long n = sound.read(scratch_.data() + filled * sound.channels(), room - filled);
        if (n == SoundReader::stopped) return n;
        if (n < 0) {
            why = sound.why();
            return -1;
        }
        if (n > 0) {
            filled += n;
            fromStart = false;
            continue;
        }
        if (fromStart) {
            why = "nothing to read from its start";
            return -1;
        }
        if (!sound.rewind()) {
            why = sound.why();
            return -1;
        }
        fromStart = true;
    }
    return filled;
}

}  // namespace korvell
