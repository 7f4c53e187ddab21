#include "media/SoundMixer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace korvell {
namespace {

// The audio thread mixes this many frames at a time, on its own stack.
constexpr int chunkFrames = 256;
constexpr int maxDeviceChannels = 8;

// A sample at the fade's gain: `left` frames of `length` still to go.
std::int32_t faded(std::int16_t sample, int left, int length) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(sample) * left / length);
}

std::int16_t saturated(std::int32_t sum) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

ThemeRing::ThemeRing(int channels, int blockFrames, int blocks) : blocks_(static_cast<std::size_t>(blocks)), blockFrames_(blockFrames) {
    for (Block& block : blocks_) block.samples.resize(static_cast<std::size_t>(blockFrames * channels));
}

ThemeRing::Block* ThemeRing::nextToWrite(std::uint64_t loop) {
    const std::size_t written = written_.load(std::memory_order_relaxed);
    const std::size_t read = read_.load(std::memory_order_acquire);
    if (loop != writing_) {
        writing_ = loop;
        writingFrom_ = written;
    }
    if (written - read == blocks_.size() || written - std::max(read, writingFrom_) >= blocks_.size() / 2) return nullptr;
    Block& block = blocks_[written % blocks_.size()];
    block.loop = loop;
    return &block;
}

void ThemeRing::publish() { written_.fetch_add(1, std::memory_order_release); }

const ThemeRing::Block* ThemeRing::next(std::size_t after) const {
    const std::size_t read = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) - read <= after) return nullptr;
    return &blocks_[(read + after) % blocks_.size()];
}

void ThemeRing::done() { read_.fetch_add(1, std::memory_order_release); }

SoundMixer::SoundMixer(int channels, int fadeFrames, int blockFrames, int ringBlocks, int maxEffects)
    : channels_(std::clamp(channels, 1, maxDeviceChannels)),
      fadeFrames_(std::max(1, fadeFrames)),
      ring_(channels_, blockFrames, ringBlocks),
      effects_(static_cast<std::size_t>(std::clamp(maxEffects, 1, 0xffff))) {}

int SoundMixer::keepEffect(DecodedSamples samples) {
    const int number = effectsKept_.fetch_add(1);
    if (number >= static_cast<int>(effects_.size())) return -1;
    effects_[static_cast<std::size_t>(number)] = samples;
    return number;
}

void SoundMixer::playEffect(int effect) {
    if (effect < 0 || effect >= static_cast<int>(effects_.size())) return;
    effectWanted_.store(++effectSerial_ << 16 | static_cast<std::uint64_t>(effect), std::memory_order_release);
}

std::uint64_t SoundMixer::loopTheme() {
    ++themeLoops_;
    themeWanted_.store(themeLoops_ << 1 | 1, std::memory_order_release);
    return themeLoops_;
}

void SoundMixer::stopTheme() { themeWanted_.store(themeLoops_ << 1, std::memory_order_release); }

void SoundMixer::fadeOutForGood() { endWanted_.store(true, std::memory_order_release); }

std::uint64_t SoundMixer::themeLoopWanted() const {
    const std::uint64_t wanted = themeWanted_.load(std::memory_order_acquire);
    return (wanted & 1) != 0 && !endWanted_.load(std::memory_order_acquire) ? wanted >> 1 : 0;
}

bool SoundMixer::mix(std::int16_t* out, int frames) {
    bool tookBlock = false;
    std::array<std::int32_t, chunkFrames * maxDeviceChannels> sum;
    for (int done = 0; done < frames;) {
        const int n = std::min(chunkFrames, frames - done);
        std::fill_n(sum.begin(), n * channels_, 0);
        takeRequests();
        mixEffects(sum.data(), n);
        tookBlock |= mixTheme(sum.data(), n);
        std::int16_t* into = out + static_cast<std::ptrdiff_t>(done) * channels_;
        for (int i = 0; i < n * channels_; ++i) into[i] = saturated(sum[static_cast<std::size_t>(i)]);
        done += n;
    }
    if (ending_ && !current_.effect && themeLoop_ == 0 &&
        std::none_of(std::begin(fading_), std::end(fading_), [](const Voice& v) { return v.effect != nullptr; })) {
        silentForGood_.store(true, std::memory_order_release);
    }
    return tookBlock;
}

// The newest effect asked for cuts off the one sounding; those asked for
// and cut since the last call were never heard and are not now.
void SoundMixer::takeRequests() {
    if (!ending_ && endWanted_.load(std::memory_order_acquire)) {
        ending_ = true;
        startFade(current_);
    }
    const std::uint64_t wanted = effectWanted_.load(std::memory_order_acquire);
    if (ending_ || wanted >> 16 == effectTaken_) return;
    effectTaken_ = wanted >> 16;
    startFade(current_);
    current_ = Voice{&effects_[wanted & 0xffff], 0, 0};
}

// A voice that has sounded fades out on a voice of its own; one that has
// not is dropped, unheard. With every fading voice taken (only a device
// buffer far shorter than a fade can do that), the one nearest its end
// makes room.
void SoundMixer::startFade(Voice& voice) {
    if (voice.effect && voice.at > 0 && voice.at < voice.effect->frames) {
        Voice* slot = std::min_element(std::begin(fading_), std::end(fading_), [](const Voice& a, const Voice& b) {
            return (a.effect ? a.fadeLeft : -1) < (b.effect ? b.fadeLeft : -1);
        });
        *slot = Voice{voice.effect, voice.at, fadeFrames_};
    }
    voice = Voice{};
}

void SoundMixer::mixEffects(std::int32_t* sum, int frames) {
    mixVoice(current_, sum, frames);
    for (Voice& voice : fading_) mixVoice(voice, sum, frames);
}

void SoundMixer::add(std::int32_t* sum, const std::int16_t* from, int frames, int fadeLeft) const {
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c) {
            const std::int16_t sample = from[f * channels_ + c];
            sum[f * channels_ + c] += fadeLeft > 0 ? faded(sample, fadeLeft - f, fadeFrames_) : sample;
        }
    }
}

void SoundMixer::mixVoice(Voice& voice, std::int32_t* sum, int frames) {
    if (!voice.effect) return;
    const std::size_t left = voice.effect->frames - voice.at;
    const bool fading = voice.fadeLeft > 0;
    int n = static_cast<int>(std::min<std::size_t>(left, static_cast<std::size_t>(frames)));
    if (fading) n = std::min(n, voice.fadeLeft);
    add(sum, voice.effect->samples + voice.at * static_cast<std::size_t>(channels_), n, voice.fadeLeft);
    voice.at += static_cast<std::size_t>(n);
    if (fading) voice.fadeLeft -= n;
    if ((fading && voice.fadeLeft == 0) || voice.at >= voice.effect->frames) voice = Voice{};
}

void SoundMixer::takeThemeRequest() {
    const std::uint64_t wanted = ending_ ? themeTaken_ & ~std::uint64_t{1} : themeWanted_.load(std::memory_order_acquire);
    if (wanted == themeTaken_) return;
    if (themeLoop_ != 0) {
        if (themeFadeLeft_ == 0) themeFadeLeft_ = fadeFrames_;
        return;
    }
    themeTaken_ = wanted;
    themeLoop_ = (wanted & 1) != 0 ? wanted >> 1 : 0;
    themeLevel_ = fadeFrames_;
}

// What was decoded for loops before the one playing (or for any, while
// none plays) is passed over.
void SoundMixer::passOverStaleBlocks(bool& tookBlock) {
    const std::uint64_t newest = themeLoop_ != 0 ? themeLoop_ : themeTaken_ >> 1;
    for (const ThemeRing::Block* block = ring_.next(); block && (block->loop < newest || (themeLoop_ == 0 && block->loop <= newest));
         block = ring_.next()) {
        ring_.done();
        blockAt_ = 0;
        tookBlock = true;
    }
}

int SoundMixer::themeFramesInHand(int enough) const {
    int frames = 0;
    for (std::size_t after = 0; frames < enough; ++after) {
        const ThemeRing::Block* block = ring_.next(after);
        if (!block || block->loop != themeLoop_) break;
        frames += block->frames - (after == 0 ? static_cast<int>(blockAt_) : 0);
    }
    return frames;
}

// Each frame's gain is the lowest of the theme's fade, when it fades, and
// its level, which falls a step a frame so as to reach silence on the last
// frame the ring holds, and rises a step a frame once it holds more: the
// frames about a gap are all played, in order, faded, none twice.
int SoundMixer::copyTheme(std::int32_t* sum, int frames, bool& tookBlock) {
    const int inHand = themeFramesInHand(frames + fadeFrames_), playable = std::min(frames, inHand);
    int copied = 0;
    while (copied < playable) {
        const ThemeRing::Block* block = ring_.next();
        const int n = std::min(playable - copied, block->frames - static_cast<int>(blockAt_));
        const std::int16_t* from = block->samples.data() + blockAt_ * static_cast<std::size_t>(channels_);
        // At full level, with a fade's frames in hand beyond them: added as they are.
        const int full = themeFadeLeft_ == 0 && themeLevel_ == fadeFrames_ ? std::clamp(inHand - copied - fadeFrames_ + 1, 0, n) : 0;
        add(sum + static_cast<std::ptrdiff_t>(copied) * channels_, from, full, 0);
        for (int f = full; f < n; ++f) {
            const int at = copied + f;
            themeLevel_ = std::min({fadeFrames_, themeLevel_ + 1, inHand - at});
            const int gain = themeFadeLeft_ > 0 ? std::min(themeLevel_, themeFadeLeft_ - at) : themeLevel_;
            for (int c = 0; c < channels_; ++c) {
                const std::int16_t sample = from[f * channels_ + c];
                sum[at * channels_ + c] += gain == fadeFrames_ ? sample : faded(sample, gain, fadeFrames_);
            }
        }
        copied += n;
        blockAt_ += static_cast<std::size_t>(n);
        if (static_cast<int>(blockAt_) >= block->frames) {
            ring_.done();
            blockAt_ = 0;
            tookBlock = true;
        }
    }
    if (copied < frames) themeLevel_ = 0;   // dry: silent until the ring fills
    return copied;
}

// The theme, then, once a fade has run out, whatever was asked for since:
// a restart begins on the frame after its fade. While the ring is dry the
// theme is silent, a fade counting on through the silence.
bool SoundMixer::mixTheme(std::int32_t* sum, int frames) {
    bool tookBlock = false;
    for (int at = 0; at < frames;) {
        takeThemeRequest();
        passOverStaleBlocks(tookBlock);
        if (themeLoop_ == 0) break;
        const int n = themeFadeLeft_ > 0 ? std::min(frames - at, themeFadeLeft_) : frames - at;
        const int copied = copyTheme(sum + static_cast<std::ptrdiff_t>(at) * channels_, n, tookBlock);
        if (themeFadeLeft_ == 0) {
            if (copied < n) break;   // the decoding thread is behind: silence for now
            at += n;
            continue;
        }
        themeFadeLeft_ -= n;
        at += n;
        if (themeFadeLeft_ == 0) themeLoop_ = 0;
    }
    return tookBlock;
}

}  // namespace korvell
