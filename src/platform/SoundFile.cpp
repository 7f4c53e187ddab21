#include "platform/SoundFile.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/AssetFile.h"

namespace korvell {
namespace {

// The sample formats a sound may declare: any real recording fits, and a
// decoder's work for a second of sound stays bounded.
constexpr long maxSampleRate = 192000;
constexpr int maxChannels = 8;

std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

bool readAt(std::FILE* file, std::uintmax_t at, unsigned char* into, std::size_t count) {
    return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 && std::fread(into, 1, count, file) == count;
}

bool plausibleFormat(long channels, long rate, std::string& why) {
    if (channels < 1 || channels > maxChannels) {
        why = "declares " + std::to_string(channels) + " channels; a sound may have 1 to " + std::to_string(maxChannels);
        return false;
    }
    if (rate < 1 || rate > maxSampleRate) {
        why = "declares " + std::to_string(rate) + " samples a second; a sound may have 1 to " + std::to_string(maxSampleRate);
        return false;
    }
    return true;
}

int secondsAllowed(SoundUse use) { return use == SoundUse::streamed ? maxThemeSeconds : maxEffectSeconds; }

std::string tooLong(double seconds, SoundUse use, const char* how) {
    return std::string(how) + " " + std::to_string(static_cast<long long>(std::ceil(seconds))) + " seconds or more of sound, longer than the " +
           std::to_string(secondsAllowed(use)) + " seconds " + (use == SoundUse::streamed ? "the theme" : "an effect") + " may last";
}

// A RIFF WAVE file: its format, and the length its data chunk declares, read
// from the chunk headers alone.
bool checkWav(std::FILE* file, std::uintmax_t size, SoundUse use, std::string& why) {
    std::optional<std::array<unsigned char, 16>> format;
    std::optional<std::uint32_t> dataBytes;
    for (std::uintmax_t at = 12; at + 8 <= size && !(format && dataBytes);) {
        unsigned char chunk[8];
        if (!readAt(file, at, chunk, sizeof chunk)) break;
        const std::uint32_t length = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && (length < 16 || !readAt(file, at + 8, format.emplace().data(), 16))) {
            format.reset();
            break;
        }
        if (std::memcmp(chunk, "data", 4) == 0) dataBytes = length;
        at += 8 + std::uintmax_t{length} + (length & 1);
    }
    if (!format || !dataBytes) {
        why = "damaged or cut short: a WAV file without its format or its data";
        return false;
    }
    const std::uint32_t channels = le16(format->data() + 2), rate = le32(format->data() + 4), bits = le16(format->data() + 14);
    if (!plausibleFormat(channels, rate, why)) return false;
    if (bits == 0) {
        why = "damaged: a WAV file declaring samples of 0 bits";
        return false;
    }
    const double seconds = static_cast<double>(*dataBytes) * 8.0 / (static_cast<double>(bits) * channels * rate);
    if (seconds <= secondsAllowed(use)) return true;
    why = tooLong(seconds, use, "declares");
    return false;
}

std::size_t readFile(void* into, std::size_t size, std::size_t count, void* file) {
    return std::fread(into, size, count, static_cast<std::FILE*>(file));
}

// An Ogg Vorbis file, read as a stream from its start (opening it for
// seeking would have the decoder look through the whole file) and decoded
// until it ends, faults or passes its length: the length its pages declare
// need not be what it holds.
bool checkOggVorbis(std::FILE* file, SoundUse use, std::string& why) {
    OggVorbis_File vorbis;
    const ov_callbacks stream{readFile, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, stream) != 0) {
        why = "no Vorbis sound in this Ogg file, or damaged or cut short";
        return false;
    }
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> closer(&vorbis, ov_clear);
    double seconds = 0;
    std::array<char, 8192> pcm;
    for (;;) {
        const vorbis_info* info = ov_info(&vorbis, -1);   // the part being read: a chained file may change format
        if (!info || !plausibleFormat(info->channels, info->rate, why)) return false;
        int part = 0;
        const long bytes = ov_read(&vorbis, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &part);
        if (bytes == 0) return true;
        if (bytes == OV_HOLE) continue;   // a gap in the data, as between the parts of a chained file
        if (bytes < 0) {
            why = "damaged: the sound cannot be decoded past " + std::to_string(static_cast<long long>(seconds)) + " seconds";
            return false;
        }
        seconds += static_cast<double>(bytes) / (2.0 * info->channels * static_cast<double>(info->rate));
        if (seconds > secondsAllowed(use)) {
            why = tooLong(seconds, use, "holds");
            return false;
        }
    }
}

}  // namespace

SoundFile openSoundFile(const std::string& file, SoundUse use, std::string& why) {
    SoundFile none(nullptr, std::fclose);
    std::uintmax_t size = 0;
    SoundFile opened = openAssetFile(file, size, why);
    if (!opened) return none;
    if (size > maxSoundFileBytes) {
        why = "a file of " + std::to_string(size) + " bytes, more than the " + std::to_string(maxSoundFileBytes) +
              " a sound may have";
        return none;
    }
    unsigned char magic[12] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, opened.get());
    bool fine = false;
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
        std::rewind(opened.get());
        fine = checkOggVorbis(opened.get(), use, why);
    } else if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        fine = checkWav(opened.get(), size, use, why);
    } else {
        why = got == 0 ? "empty file" : "neither an Ogg Vorbis nor a WAV sound";
    }
    if (!fine) return none;
    std::rewind(opened.get());
    return opened;
}

}  // namespace korvell
