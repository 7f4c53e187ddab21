// The sound writer: mono float samples at 44.1 kHz into Ogg Vorbis or 16-bit
// PCM WAV. The bytes depend on the samples alone: the Ogg stream's serial
// number is fixed and nothing reads the clock.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "assetgen/Assets.h"

namespace assetgen {

namespace {

constexpr int oggSerialNumber = 0x4B4F5256;   // "KORV"
constexpr float vorbisQuality = 0.4f;          // about 80 kbit/s for mono: plenty for chip sounds
constexpr int encodeChunk = 1024;

// An Ogg file's bytes, a page at a time.
class OggBytes {
public:
    void write(const ogg_page& page) {
        bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
        bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The libvorbis encoder's state, released in one place.
struct VorbisEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};

    VorbisEncoder() {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, 1, sampleRate, vorbisQuality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error("the Vorbis encoder refused its settings");
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, oggSerialNumber);
    }
    ~VorbisEncoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void writeHeaders(OggBytes& out) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        // The audio starts on a fresh page, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) out.write(page);
    }

    // Hands `count` samples to the encoder (0 marks the end of the sound)
    // and writes every page that is ready.
    void encode(const float* samples, int count, OggBytes& out) {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            std::copy(samples, samples + count, buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, count);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) out.write(page);
            }
        }
    }

    void finish(OggBytes& out) {
        encode(nullptr, 0, out);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) out.write(page);
    }
};

void writeOgg(const std::filesystem::path& path, const std::vector<float>& samples) {
    OggBytes out;
    VorbisEncoder encoder;
    encoder.writeHeaders(out);
    for (std::size_t at = 0; at < samples.size(); at += encodeChunk) {
        const std::size_t count = std::min<std::size_t>(encodeChunk, samples.size() - at);
        encoder.encode(samples.data() + at, static_cast<int>(count), out);
    }
    encoder.finish(out);
    writeFile(path, out.bytes());
}

void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A byte at a time: GCC 12 takes four bytes copied whole into a vector that
// grew by single bytes for a write past its end.
void putTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

void writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    constexpr std::uint32_t bytesPerSample = 2;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::vector<std::uint8_t> bytes;
    putTag(bytes, "RIFF");
    putLittleEndian(bytes, 36 + dataSize, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittleEndian(bytes, 16, 4);                              // format chunk size
    putLittleEndian(bytes, 1, 2);                               // PCM
    putLittleEndian(bytes, 1, 2);                               // mono
    putLittleEndian(bytes, sampleRate, 4);
    putLittleEndian(bytes, sampleRate * bytesPerSample, 4);     // bytes per second
    putLittleEndian(bytes, bytesPerSample, 2);                  // block align
    putLittleEndian(bytes, 16, 2);                              // bits per sample
    putTag(bytes, "data");
    putLittleEndian(bytes, dataSize, 4);
    for (float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        putLittleEndian(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
    writeFile(path, bytes);
}

}  // namespace

void AssetWriter::sound(const std::string& relativePath, const std::vector<float>& samples) {
    const std::filesystem::path path = std::filesystem::path(root_) / "KORVELL" / relativePath;
    const std::string extension = path.extension().string();
    if (extension == ".ogg")
        writeOgg(path, samples);
    else if (extension == ".wav")
        writeWav(path, samples);
    else
        fail("a sound must be .ogg or .wav", path.string());
}

}  // namespace assetgen
