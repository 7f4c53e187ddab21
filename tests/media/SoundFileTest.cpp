// The one reader of sound files: every sound the game has reads through for
// its use and plays again from its start; every sample format it takes reads
// as the same samples; and whatever it does not read (too large, too long,
// a strange or doubtful layout, damage) is refused with a reason that says
// which, after which it reads nothing more.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/Fixtures.h"
#include "media/SoundFile.h"
#include "media/SoundFixtures.h"
#include "media/VorbisDecoderHeap.h"
#include "media/VorbisHeaders.h"

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::formatBody;
using fixtures::riffChunk;
using fixtures::riffWave;

fs::path soundFolder() { return fs::path(KORVELL_ASSET_ROOT) / "KORVELL" / "sound"; }

std::vector<std::int16_t> readAll(SoundReader& sound) {
    std::vector<std::int16_t> all, block(1024 * static_cast<std::size_t>(sound.channels()));
    for (long n; (n = sound.read(block.data(), 1024)) > 0;) all.insert(all.end(), block.begin(), block.begin() + n * sound.channels());
    return all;
}

TEST(SoundFile, EverySoundOfTheGameReadsThroughForItsUseAndAgainFromItsStart) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(soundFolder())) {
        SCOPED_TRACE(entry.path().string());
        const bool theme = entry.path().filename() == "theme.ogg";
        std::string why;
        auto sound = SoundReader::open(entry.path().string(), theme ? SoundUse::streamed : SoundUse::decodedWhole, why);
        ASSERT_TRUE(sound) << why;
        const std::vector<std::int16_t> first = readAll(*sound);
        EXPECT_GT(first.size(), 1000u);
        EXPECT_EQ(sound->read(nullptr, 0), 0);
        ASSERT_TRUE(sound->rewind()) << sound->why();
        EXPECT_EQ(readAll(*sound), first);
        EXPECT_EQ(sound->why(), "");
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

Bytes wav(const std::vector<Bytes>& chunks) { return riffWave(chunks); }
Bytes plainFormat(int channels = 1, std::uint32_t rate = 44100, int bits = 16) { return riffChunk("fmt ", formatBody(1, channels, rate, bits)); }
Bytes data(std::size_t bytes) { return riffChunk("data", Bytes(bytes, 0x10)); }

// What libvorbisfile's ov_read makes of an Ogg Vorbis file read as a
// stream from its start, as the game read its sounds before.
std::vector<std::int16_t> libvorbisfileSamples(const std::string& file) {
    std::vector<std::int16_t> all;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    const ov_callbacks streamed{[](void* into, std::size_t size, std::size_t count, void* from) { return std::fread(into, size, count, static_cast<std::FILE*>(from)); },
                                nullptr, nullptr, nullptr};
    OggVorbis_File vorbis;
    if (in && ov_open_callbacks(in, &vorbis, nullptr, 0, streamed) == 0) {
        std::vector<std::int16_t> block(4096);
        int part = 0;
        for (long got; (got = ov_read(&vorbis, reinterpret_cast<char*>(block.data()), 8192, std::endian::native == std::endian::big, 2, 1, &part)) != 0;)
            if (got > 0) all.insert(all.end(), block.begin(), block.begin() + got / 2);
        ov_clear(&vorbis);
    }
    if (in) std::fclose(in);
    return all;
}

// Silence of `frames` frames as libvorbis's own encoder writes it, at its
// lowest quality (the quickest to encode and the smallest file): the last
// page's position ends the sound on its last frame, and the rest of the
// last block, which the encoder pads out, is dropped by the decoder.
Bytes encodedSilence(int channels, long rate, long frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, -0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51454e54);
    Bytes out;
    ogg_page page;
    const auto write = [&](int (*pageOut)(ogg_stream_state*, ogg_page*)) {
        while (pageOut(&stream, &page) != 0) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet identification, comments, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &setup);
    for (ogg_packet* header : {&identification, &comments, &setup}) ogg_stream_packetin(&stream, header);
    write(ogg_stream_flush);
    for (long at = 0;;) {
        const int count = static_cast<int>(std::min<long>(4096, frames - at));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int c = 0; c < channels; ++c) std::fill_n(buffer[c], count, 0.0f);
        }
        vorbis_analysis_wrote(&dsp, count);   // 0: the end of the sound
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                write(ogg_stream_pageout);
            }
        }
        if (count == 0) break;
        at += count;
    }
    write(ogg_stream_flush);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Our reader hands libvorbis's own decoder the packets it checked: every
// Ogg sound of the game, and the theme chained after an effect, comes out
// as libvorbisfile gave it, within the one step its scale of 32768 and ours
// of 32767 can differ by; the ends of each part trimmed the same.
TEST(SoundFile, EveryOggSoundOfTheGameReadsAsLibvorbisfileReadsIt) {
    fixtures::TempFolder folder;
    const Bytes epee = fixtures::readBytes(soundFolder() / "epee.ogg");
    fixtures::writeBytes(folder.file("chained.ogg"), fixtures::joined({epee, fixtures::chained(fixtures::readBytes(soundFolder() / "theme.ogg"), 1)}));
    std::vector<fs::path> files{folder.file("chained.ogg")};
    for (const auto& entry : fs::directory_iterator(soundFolder()))
        if (entry.path().extension() == ".ogg") files.push_back(entry.path());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string why;
        auto sound = SoundReader::open(file.string(), SoundUse::streamed, why);
        ASSERT_TRUE(sound) << why;
        const std::vector<std::int16_t> ours = readAll(*sound), theirs = libvorbisfileSamples(file.string());
        ASSERT_EQ(ours.size(), theirs.size());
        int furthest = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) furthest = std::max(furthest, std::abs(ours[i] - theirs[i]));
        EXPECT_LE(furthest, 1);
    }
}

// Layouts that cost more than they look, all played for what they hold: a
// million empty comments are never read one by one; parts of headers only,
// up to the number allowed; a codebook as large as allowed; a WAV of
// 524,000 empty chunks before its data, walked a window at a time. And
// sounds exactly as long as their use allows: the encoder's streams decode
// a padded last block beyond their end, which counts for nothing once cut.
TEST(SoundFile, CostlyOrStrangeLayoutsWithinTheBoundsPlayWhatTheyHold) {
    const fixtures::VorbisStream plain;
    const std::vector<std::int16_t> silence(static_cast<std::size_t>((plain.audioPackets - 1) * 128), 0);
    const auto quiet = [](std::size_t samples) { return std::vector<std::int16_t>(samples, 0); };
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::int16_t> heard;
        SoundUse use = SoundUse::streamed;
    } cases[] = {
        {"plain", fixtures::vorbisFile(plain), silence},
        {"a million empty comments", fixtures::vorbisFile({.comments = 1000000}), silence},
        {"parts of headers only before the sound", fixtures::headerOnlyParts(maxChainedParts - 1, plain), silence},
        {"the largest codebook allowed", fixtures::vorbisFile({.extraBooks = {{vorbis_bounds::maxUsedEntries, 8, 1}}}), silence},
        {"524,000 empty chunks before the data", fixtures::wavWithEmptyChunks(plainFormat(), 524000, fixtures::pcm16({-32000, -1, 0, 1, 32000})),
         {-32000, -1, 0, 1, 32000}},
        {"an effect of exactly 10 s at 44.1 kHz in stereo", encodedSilence(2, 44100, 441000), quiet(882000), SoundUse::decodedWhole},
        {"a theme of exactly 300 s at 44.1 kHz", encodedSilence(1, 44100, 13230000), quiet(13230000)},
        {"a theme of exactly 300 s at 22.05 kHz", encodedSilence(1, 22050, 6615000), quiet(6615000)},
        {"a WAV effect of exactly 10 s at 44.1 kHz in stereo", wav({plainFormat(2), riffChunk("data", Bytes(1764000, 0))}), quiet(882000), SoundUse::decodedWhole},
    };
    fixtures::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), maxSoundFileBytes);
        fixtures::writeBytes(folder.file("sound"), c.file);
        std::string why;
        auto sound = SoundReader::open(folder.file("sound"), c.use, why);
        ASSERT_TRUE(sound) << why;
        EXPECT_EQ(readAll(*sound), c.heard) << sound->why();
    }
}

// Coming back to the start costs nothing of the headers: a sound of one
// part is read again by the decoder built when it was opened, and only a
// chain builds its parts' decoders again, as each of its passes does. A
// theme no longer than an effect is kept whole by the pass that checks it
// and never decoded again, so that one of a sample (a 4 MB comment beside
// it or not) is not decoded anew for every sample it loops. Every pass
// reads the same samples.
TEST(SoundFile, GoingRoundAgainReadsNoHeadersAndAShortThemeIsDecodedOnce) {
    const Bytes oneSample = fixtures::endingAt(fixtures::vorbisFile({.audioPackets = 2}), 1);
    const Bytes oneSampleLongComment = fixtures::endingAt(fixtures::vorbisFile({.comments = 1000000, .audioPackets = 2}), 1);
    const Bytes theme = fixtures::readBytes(soundFolder() / "theme.ogg");
    // Audio packets on the page the headers end on, which no encoder writes:
    // read again from the start of the file.
    const fixtures::VorbisStream plain;
    std::vector<fixtures::OggPacket> headersAndAudio{{fixtures::vorbisComments(0), 0}, {fixtures::vorbisSetup(plain), 0}};
    for (std::int64_t p = 0; p < 8; ++p) headersAndAudio.push_back({fixtures::vorbisAudio(plain), p * 128});
    const Bytes audioBesideHeaders = fixtures::oggStream(1, {{{fixtures::vorbisIdentification(plain), 0}}, headersAndAudio});
    const struct {
        const char* name;
        Bytes file;
        SoundUse use;
        bool keptWhole;
        std::uint64_t decodersEachPass;   // after the first
    } cases[] = {
        {"a theme of one sample", oneSample, SoundUse::streamed, true, 0},
        {"a theme of one sample and a 4 MB comment", oneSampleLongComment, SoundUse::streamed, true, 0},
        {"an effect of one sample and a 4 MB comment", oneSampleLongComment, SoundUse::decodedWhole, false, 0},
        {"a WAV theme of one sample", riffWave({plainFormat(), riffChunk("data", fixtures::pcm16({1234}))}), SoundUse::streamed, true, 0},
        {"the game's theme", theme, SoundUse::streamed, false, 0},
        {"an effect whose audio begins beside its headers", audioBesideHeaders, SoundUse::decodedWhole, false, 1},
        {"the game's theme chained after an effect", fixtures::joined({fixtures::readBytes(soundFolder() / "epee.ogg"), fixtures::chained(theme, 1)}),
         SoundUse::streamed, false, 2},
    };
    fixtures::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), maxSoundFileBytes);
        fixtures::writeBytes(folder.file("sound"), c.file);
        std::string why;
        std::uint64_t openingCost = 0;
        auto sound = SoundReader::open(folder.file("sound"), c.use, why, &openingCost);
        ASSERT_TRUE(sound) << why;
        EXPECT_EQ(sound->keptWhole(), c.keptWhole);
        const std::vector<std::int16_t> first = readAll(*sound);
        ASSERT_FALSE(first.empty()) << sound->why();
        const std::uint64_t built = sound->decodersBuilt();
        constexpr int passes = 5;
        for (int pass = 1; pass < passes; ++pass) {
            ASSERT_TRUE(sound->rewind()) << sound->why();
            EXPECT_EQ(readAll(*sound), first) << "pass " << pass;
        }
        EXPECT_EQ(sound->decodersBuilt(), built + (passes - 1) * c.decodersEachPass);
        if (c.keptWhole) {
            EXPECT_EQ(sound->samplesDecoded(), openingCost);
        }
    }
}

// A read stops before its next packet once its stop test says so, with the
// frames it has, and says it stopped when it has none; once the test says
// no more, it reads on from there as if it had never stopped. A stop asked
// while a theme is read through as it is opened leaves it unopened, after
// a packet or two, not after the whole theme.
TEST(SoundFile, AReadStopsBetweenPacketsWhenItsStopTestSaysSo) {
    fixtures::TempFolder folder;
    fixtures::writeBytes(folder.file("sound.ogg"), fixtures::vorbisFile({.audioPackets = 640}));
    std::string why;
    auto whole = SoundReader::open(folder.file("sound.ogg"), SoundUse::decodedWhole, why);
    ASSERT_TRUE(whole) << why;
    const std::vector<std::int16_t> expected = readAll(*whole);
    ASSERT_EQ(expected.size(), 639u * 128);

    // Asked before every packet: the first two decoded (the first block
    // gives no samples, the second half of its own), the third stopped.
    int asked = 0;
    bool stopping = true;
    auto sound = SoundReader::open(folder.file("sound.ogg"), SoundUse::decodedWhole, why, nullptr, [&] { return stopping && ++asked >= 3; });
    ASSERT_TRUE(sound) << why;
    std::vector<std::int16_t> heard(4096);
    ASSERT_EQ(sound->read(heard.data(), 4096), 128);
    EXPECT_EQ(sound->samplesDecoded(), 128u);
    EXPECT_EQ(sound->read(heard.data() + 128, 4096 - 128), SoundReader::stopped);
    EXPECT_EQ(sound->samplesDecoded(), 128u);
    EXPECT_EQ(sound->why(), "");
    stopping = false;
    heard.resize(128);
    const std::vector<std::int16_t> rest = readAll(*sound);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard, expected);

    asked = 0;
    stopping = true;
    std::uint64_t openingCost = 0;
    EXPECT_FALSE(SoundReader::open(folder.file("sound.ogg"), SoundUse::streamed, why, &openingCost, [&] { return stopping && ++asked >= 3; }));
    EXPECT_NE(why.find("stopped"), std::string::npos) << why;
    EXPECT_EQ(openingCost, 128u);
}

// Bytes that are no Ogg pages, though full of captures "OggS" each of
// which libogg would checksum a 55 KB page for: after the sound, between its
// headers and its audio, or between two parts. Captures of a version other
// than 0 are passed over unchecksummed, and the sound plays all it holds;
// captures of version 0 are checksummed until the pass has checksummed more
// in vain than the file holds, and the sound is refused. Either way a pass
// goes over no more than the file's bytes once to pass them over and once
// more (and a page) to checksum them, and a loop of one part, from its first
// audio page to its last page, goes over them no more.
TEST(SoundFile, BytesThatAreNotPagesCostAPassNoMoreThanTheFileAndALoopNothing) {
    const Bytes sound = fixtures::vorbisFile({.audioPackets = 8000});   // too long to be kept whole
    const Bytes twoParts = fixtures::joined({sound, fixtures::chained(sound, 1)});
    const auto heardIn = [](const Bytes& file) {
        fixtures::TempFolder folder;
        fixtures::writeBytes(folder.file("sound.ogg"), file);
        std::string why;
        auto reader = SoundReader::open(folder.file("sound.ogg"), SoundUse::streamed, why);
        EXPECT_TRUE(reader) << why;
        return reader ? readAll(*reader) : std::vector<std::int16_t>{};
    };
    const std::vector<std::int16_t> heard = heardIn(sound), heardInTwoParts = heardIn(twoParts);
    ASSERT_EQ(heard.size(), 7999u * 128);
    constexpr std::size_t junk = 128 << 10;
    const struct {
        const char* name;
        Bytes file;
        const std::vector<std::int16_t>* plays;   // or refused
        bool loopsGoOverThem;
    } cases[] = {
        {"after the sound", fixtures::joined({sound, fixtures::notPages(junk, 0xff)}), &heard, false},
        {"between its headers and its audio", fixtures::insertedBeforePage(sound, 2, fixtures::notPages(junk, 0xff)), &heard, false},
        {"between two parts", fixtures::joined({sound, fixtures::notPages(junk, 0xff), fixtures::chained(sound, 1)}), &heardInTwoParts, true},
        {"of version 0 after the sound", fixtures::joined({sound, fixtures::notPages(junk, 0)}), nullptr, false},
        {"of version 0 between its headers and its audio", fixtures::insertedBeforePage(sound, 2, fixtures::notPages(junk, 0)), nullptr, false},
        {"of version 0 between two parts", fixtures::joined({sound, fixtures::notPages(junk, 0), fixtures::chained(sound, 1)}), nullptr, false},
    };
    fixtures::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(folder.file("sound.ogg"), c.file);
        const std::uint64_t aPass = 2 * c.file.size() + (64 << 10);
        std::string why;
        auto reader = SoundReader::open(folder.file("sound.ogg"), SoundUse::streamed, why);
        if (!c.plays) {
            EXPECT_FALSE(reader);
            EXPECT_NE(why.find("damaged: more bytes checked in vain as Ogg pages than the file holds"), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(reader) << why;
        const std::uint64_t opening = reader->bytesScannedInVain();
        EXPECT_GE(opening, junk - 16);
        EXPECT_LE(opening, aPass);
        constexpr int passes = 3;
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                ASSERT_TRUE(reader->rewind()) << reader->why();
            }
            EXPECT_EQ(readAll(*reader), *c.plays) << "pass " << pass << ": " << reader->why();
        }
        if (c.loopsGoOverThem)
            EXPECT_LE(reader->bytesScannedInVain(), (1 + passes) * aPass);
        else
            EXPECT_EQ(reader->bytesScannedInVain(), opening);
    }
}

// A stop asked while bytes that are no pages are passed over, on the way to
// the audio, is taken after the first capture among them, not once they
// are all gone over; read again, the sound goes on from there, as after a
// stop between packets.
TEST(SoundFile, AStopIsTakenAmongBytesThatAreNotPagesAndTheReadGoesOnFromThere) {
    const Bytes sound = fixtures::vorbisFile({});
    fixtures::TempFolder folder;
    fixtures::writeBytes(folder.file("sound.ogg"), sound);
    std::string why;
    auto plain = SoundReader::open(folder.file("sound.ogg"), SoundUse::decodedWhole, why);
    ASSERT_TRUE(plain) << why;
    const std::vector<std::int16_t> heard = readAll(*plain);
    ASSERT_FALSE(heard.empty());
    constexpr std::size_t junk = 512 << 10;
    for (const int version : {0xff, 0x00}) {
        SCOPED_TRACE(version);
        fixtures::writeBytes(folder.file("sound.ogg"), fixtures::insertedBeforePage(sound, 2, fixtures::notPages(junk, static_cast<unsigned char>(version))));
        // Asked before the first packet, then among the bytes passed over.
        int asked = 0;
        bool stopping = true;
        auto reader = SoundReader::open(folder.file("sound.ogg"), SoundUse::decodedWhole, why, nullptr, [&] { return stopping && ++asked >= 2; });
        ASSERT_TRUE(reader) << why;
        std::vector<std::int16_t> block(4096);
        EXPECT_EQ(reader->read(block.data(), 4096), SoundReader::stopped);
        EXPECT_LE(reader->bytesScannedInVain(), 16u + (64 << 10));   // a capture passed over, its page checksummed or not
        stopping = false;
        const std::vector<std::int16_t> rest = readAll(*reader);
        if (version == 0) {
            EXPECT_NE(reader->why().find("damaged: more bytes checked in vain"), std::string::npos) << reader->why();
        } else {
            EXPECT_EQ(rest, heard) << reader->why();
        }
    }
}

// The decoder's size is counted before libvorbis builds it: our estimate
// holds what libvorbis really takes from the heap (the setup's own lists
// and the built decoder together, as while it builds), for streams near
// the bounds. Under the address sanitizer malloc's own count reads 0.
TEST(SoundFile, VorbisDecoderEstimateHoldsWhatLibvorbisTakes) {
    const fixtures::VorbisStream streams[] = {
        {.channels = 8, .rate = 192000, .blockExponent = 13},
        {.extraBooks = std::vector<fixtures::VorbisCodebook>(4, {vorbis_bounds::maxUsedEntries, 8, 1})},
        {.extraBooks = std::vector<fixtures::VorbisCodebook>(12, {2048, 8, 2})},
    };
    for (const auto& s : streams) {
        const Bytes id = fixtures::vorbisIdentification(s), setup = fixtures::vorbisSetup(s);
        VorbisFormat format;
        VorbisSetupCost cost;
        ASSERT_EQ(readVorbisIdentification(id.data(), id.size(), format), "");
        ASSERT_EQ(readVorbisSetup(setup.data(), setup.size(), format, cost), "");
        const std::optional<std::uint64_t> heap = fixtures::libvorbisDecoderHeap(id, setup);
        ASSERT_TRUE(heap) << "libvorbis refuses the headers";
        EXPECT_LE(*heap, cost.decoderBytes);
        EXPECT_LE(cost.decoderBytes, vorbis_bounds::maxDecoderBytes);
    }
}

TEST(SoundFile, RefusesWhatIsTooLargeTooLongStrangeOrDamagedWithItsReason) {
    const Bytes epee = fixtures::readBytes(soundFolder() / "epee.ogg");
    const Bytes theme = fixtures::readBytes(soundFolder() / "theme.ogg");
    const Bytes declaredHuge = fixtures::wavHeader(1100u << 20);
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
        std::uintmax_t sparseSize;   // the file extended to this size without writing it, when not 0
        SoundUse use;
        const char* why;
    };
    const Case cases[] = {
        {"1.1 GiB WAV on disk", [&] { return declaredHuge; }, 44 + (1100u << 20), SoundUse::decodedWhole, "a file of 1153433644 bytes, more than the 4194304"},
        {"1.1 GiB WAV declared", [&] { return declaredHuge; }, 0, SoundUse::decodedWhole, "declares more than the 10 seconds of sound an effect may last"},
        {"WAV of 1 Hz", [] { return wav({plainFormat(1, 1), data(300)}); }, 0, SoundUse::streamed, "declares 1 samples a second; a sound may have 8000 to 192000"},
        {"effect of 8 channels at 192 kHz for 0.7 s", [] { return wav({plainFormat(8, 192000), data(192000 * 16 * 7 / 10)}); }, 0, SoundUse::decodedWhole, "declares more than the 960000 samples (10 seconds of 48 kHz stereo) an effect may hold"},
        {"effect of 8.8 s at 192 kHz", [&] { return fixtures::withVorbisRate(theme, 192000); }, 0, SoundUse::decodedWhole, "holds more than the 960000 samples"},
        {"long effect", [&] { return theme; }, 0, SoundUse::decodedWhole, "holds more than the 10 seconds of sound an effect may last"},
        {"more parts than a real file has", [&] { return fixtures::chained(epee, maxChainedParts + 1); }, 0, SoundUse::decodedWhole, "a chain of more than 8 parts"},
        {"64 MiB theme", [&] { return Bytes(theme.begin(), theme.begin() + 8192); }, 64u << 20, SoundUse::streamed, "a file of 67108864 bytes"},
        {"damaged codebook", [] { return fixtures::withDamagedCodebook(fixtures::readBytes(soundFolder() / "cling.ogg")); }, 0, SoundUse::streamed, "damaged: the sound cannot be decoded past 0 seconds"},
        {"overlong theme", [&] { return fixtures::chained(theme, 8); }, 0, SoundUse::streamed, "holds more than the 300 seconds of sound the theme may last"},
        // A frame or a block past the limit, the encoder's padding after it.
        {"effect a frame over 10 s", [] { return encodedSilence(2, 44100, 441001); }, 0, SoundUse::decodedWhole, "holds more than the 10 seconds of sound an effect may last"},
        {"effect a block over 10 s", [] { return encodedSilence(2, 44100, 441000 + 1024); }, 0, SoundUse::decodedWhole, "holds more than the 10 seconds of sound an effect may last"},
        {"theme a frame over 300 s", [] { return encodedSilence(1, 22050, 6615001); }, 0, SoundUse::streamed, "holds more than the 300 seconds of sound the theme may last"},
        {"WAV effect a frame over 10 s", [] { return wav({plainFormat(2), riffChunk("data", Bytes(1764004, 0))}); }, 0, SoundUse::decodedWhole, "declares more than the 10 seconds of sound an effect may last"},
        {"effect too fast", [&] { return fixtures::withVorbisRate(epee, 0x7fffffff); }, 0, SoundUse::decodedWhole, "declares 2147483647 samples a second"},
        {"theme too fast", [&] { return fixtures::withVorbisRate(theme, 0x7fffffff); }, 0, SoundUse::streamed, "declares 2147483647 samples a second"},
        {"WAV of 9 channels", [] { return wav({plainFormat(9), data(18)}); }, 0, SoundUse::decodedWhole, "declares 9 channels"},
        {"WAV cut in its header", [] { Bytes b = fixtures::wavHeader(100); b.resize(30); return b; }, 0, SoundUse::decodedWhole, "damaged or cut short"},
        {"WAV cut in its data", [] { Bytes b = fixtures::wavHeader(1000); b.resize(54); return b; }, 0, SoundUse::decodedWhole, "cut short: its data is declared as 1000 bytes, and the file ends 10 bytes after its start"},
        {"Ogg cut in its header", [&] { return Bytes(epee.begin(), epee.begin() + 40); }, 0, SoundUse::streamed, "damaged or cut short"},
        {"a picture", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}; }, 0, SoundUse::decodedWhole, "neither an Ogg Vorbis nor a WAV sound"},
        {"empty", [] { return Bytes{}; }, 0, SoundUse::streamed, "empty file"},
        {"no samples", [] { return wav({plainFormat(), data(0)}); }, 0, SoundUse::decodedWhole, "holds no sound"},
        // Layouts that another reader would read another way: one format
        // for the length, another for the samples.
        {"two formats, 8 kHz first", [] { return wav({plainFormat(1, 8000, 8), riffChunk("fmt ", formatBody(1, 8, 192000, 32)), data(4000000)}); }, 0, SoundUse::decodedWhole, "a WAV file with two formats"},
        {"two formats, 100 Hz first", [] { return wav({plainFormat(1, 100, 8), riffChunk("fmt ", formatBody(1, 8, 192000, 32)), data(1217402)}); }, 0, SoundUse::decodedWhole, "declares 100 samples a second"},
        {"a format after the data", [] { return wav({plainFormat(), data(100), plainFormat(2)}); }, 0, SoundUse::streamed, "its format after its data"},
        {"data before the format", [] { return wav({data(100), plainFormat()}); }, 0, SoundUse::decodedWhole, "its data before its format"},
        {"two data chunks", [] { return wav({plainFormat(), data(100), data(100)}); }, 0, SoundUse::decodedWhole, "two data chunks"},
        {"frames declared too small", [] { return wav({riffChunk("fmt ", formatBody(1, 2, 44100, 16, 1)), data(100)}); }, 0, SoundUse::decodedWhole, "declaring frames of 1 bytes, where its 2 channels of 16 bits take 4"},
        {"ADPCM", [] { return wav({riffChunk("fmt ", formatBody(2, 1, 44100, 4, 1)), data(100)}); }, 0, SoundUse::decodedWhole, "a WAV sound of format 2 with samples of 4 bits"},
        {"Opus multiplexed in front", [&] { return fixtures::withOpusInFront(epee); }, 0, SoundUse::decodedWhole, "other streams multiplexed with its Vorbis sound"},
        {"parts of two formats", [&] { Bytes b = epee; Bytes second = fixtures::chained(fixtures::withVorbisRate(epee, 22050), 1); b.insert(b.end(), second.begin(), second.end()); return b; }, 0, SoundUse::decodedWhole, "changes its sample format from one part to the next"},
        // Headers that would make libvorbis's decoder huge, overflow its
        // stack, or cost many times an encoder's stream a sample; each was
        // taken before, the first bringing the program down.
        {"a codebook of 2^20 entries", [] { return fixtures::vorbisFile({.extraBooks = {{1 << 20}}}); }, 0, SoundUse::decodedWhole, "a Vorbis codebook of 1048576 entries, more than the 65536"},
        {"a codebook of 16385 codewords", [] { return fixtures::vorbisFile({.extraBooks = {{16385}}}); }, 0, SoundUse::decodedWhole, "of 16385 codewords, more than the 16384 a codebook may have: building it takes 12 bytes of stack"},
        {"a lookup of 4095 x 4095", [] { return fixtures::vorbisFile({.extraBooks = {{4095, 4095, 1}}}); }, 0, SoundUse::streamed, "a Vorbis codebook of 4095 dimensions, more than the 32"},
        {"a lookup of 16 x 16384 values", [] { return fixtures::vorbisFile({.extraBooks = {{16384, 16, 1}}}); }, 0, SoundUse::streamed, "a Vorbis codebook of 16384 codewords of 16 values, more than the 131072"},
        {"many large codebooks", [] { return fixtures::vorbisFile({.extraBooks = std::vector<fixtures::VorbisCodebook>(40, {16384, 8, 1})}); }, 0, SoundUse::streamed, "bytes, more than the 4194304 a sound may need"},
        // Floor 0 at its highest order: its coefficients from a codebook of
        // infinity times zero, every sample NaN, which ov_read played as
        // full scale.
        {"floor 0 of NaN", [] { return fixtures::vorbisFile({.floorType = 0, .nan = true}); }, 0, SoundUse::decodedWhole, "a Vorbis floor of type 0"},
        {"blocks of 64 samples", [] { return fixtures::vorbisFile({.blockExponent = 6, .partitionSize = 16}); }, 0, SoundUse::decodedWhole, "blocks of 64 samples, fewer than the 128"},
        {"residue partitions of 2 samples", [] { return fixtures::vorbisFile({.partitionSize = 2}); }, 0, SoundUse::decodedWhole, "a partition every 2 samples, fewer than the 8"},
        {"17 floors", [] { return fixtures::vorbisFile({.floors = 17}); }, 0, SoundUse::decodedWhole, "17 Vorbis floors, more than the 16 a stream may have"},
        {"parts of headers only", [] { return fixtures::headerOnlyParts(20); }, 0, SoundUse::streamed, "a chain of more than 8 parts"},
    };
    fixtures::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file("sound");
        fixtures::writeBytes(file, c.bytes());
        if (c.sparseSize) fs::resize_file(file, c.sparseSize);
        std::string why;
        auto sound = SoundReader::open(file, c.use, why);
        // An effect is refused as it is read; the theme when it is opened.
        if (sound) {
            EXPECT_EQ(c.use, SoundUse::decodedWhole);
            readAll(*sound);
            why = sound->why();
        }
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        fs::remove(file);
    }
}

// The same six samples in every layout the reader takes, loop tables and
// other chunks around them, read back exactly (8-bit samples keep the top
// byte, floating-point ones are scaled by 32767).
TEST(SoundFile, ReadsEverySampleFormatItTakesAsTheSameSamples) {
    const std::vector<std::int16_t> samples{-32512, -256, 0, 256, 12288, 32512};
    const auto encoded = [&](int bits, bool floating) {
        Bytes b;
        for (std::int16_t s : samples) {
            if (floating && bits == 32) {
                const auto v = std::bit_cast<std::uint32_t>(static_cast<float>(s / 32767.0));
                for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
            } else if (floating) {
                const auto v = std::bit_cast<std::uint64_t>(s / 32767.0);
                for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
            } else if (bits == 8) {
                b.push_back(static_cast<unsigned char>(s / 256 + 128));
            } else {
                for (int i = 0; i < bits / 8 - 2; ++i) b.push_back(0x5a);   // the low bytes a 16-bit sample leaves out
                b.push_back(static_cast<unsigned char>(s & 0xff));
                b.push_back(static_cast<unsigned char>((s >> 8) & 0xff));
            }
        }
        return riffChunk("data", b);
    };
    Bytes loops(36, 0);
    fixtures::putLe(loops, 28, 0x0aaaaaab, 4);   // loops declared; none held
    const struct {
        const char* name;
        Bytes file;
        int channels;
    } cases[] = {
        {"8-bit", wav({plainFormat(1, 8000, 8), encoded(8, false)}), 1},
        {"16-bit stereo", wav({plainFormat(2, 44100, 16), encoded(16, false)}), 2},
        {"24-bit", wav({plainFormat(1, 48000, 24), encoded(24, false)}), 1},
        {"32-bit of 6 channels", wav({plainFormat(6, 96000, 32), encoded(32, false)}), 6},
        {"32-bit float", wav({riffChunk("fmt ", formatBody(3, 1, 192000, 32)), encoded(32, true)}), 1},
        {"64-bit float of 3 channels", wav({riffChunk("fmt ", formatBody(3, 3, 22050, 64)), encoded(64, true)}), 3},
        {"extensible float", wav({riffChunk("fmt ", formatBody(0xfffe, 2, 44100, 32)), encoded(32, true)}), 2},
        {"with a list, a loop table claiming 0x0aaaaaab loops, and an odd chunk at the end",
         wav({riffChunk("LIST", Bytes(7, 'x')), plainFormat(1, 44100, 16), encoded(16, false), riffChunk("smpl", loops), riffChunk("junk", {}, 0xfffffff0u)}), 1},
    };
    fixtures::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(folder.file("sound.wav"), c.file);
        for (SoundUse use : {SoundUse::decodedWhole, SoundUse::streamed}) {
            std::string why;
            auto sound = SoundReader::open(folder.file("sound.wav"), use, why);
            ASSERT_TRUE(sound) << why;
            EXPECT_EQ(sound->channels(), c.channels);
            EXPECT_EQ(readAll(*sound), samples) << sound->why();
        }
    }
}

// Once the decoder has reported damage it is never asked to go on: on past
// the damage, libvorbis can divide by zero. Here the damage is in the
// second part, met as the sound is read.
TEST(SoundFile, AfterDamageNothingMoreIsRead) {
    fixtures::TempFolder folder;
    const Bytes cling = fixtures::readBytes(soundFolder() / "cling.ogg");
    fixtures::writeBytes(folder.file("damaged.ogg"), fixtures::joined({cling, fixtures::chained(fixtures::withDamagedCodebook(cling), 1)}));
    std::string why;
    auto sound = SoundReader::open(folder.file("damaged.ogg"), SoundUse::decodedWhole, why);
    ASSERT_TRUE(sound) << why;
    std::vector<std::int16_t> block(4096);
    long n = 0;
    while ((n = sound->read(block.data(), 1024)) > 0) {
    }
    EXPECT_EQ(n, -1);
    const std::uint64_t decoded = sound->samplesDecoded();
    EXPECT_EQ(sound->read(block.data(), 1024), -1);
    EXPECT_FALSE(sound->rewind());
    EXPECT_EQ(sound->read(block.data(), 1024), -1);
    EXPECT_EQ(sound->samplesDecoded(), decoded);
    EXPECT_NE(sound->why().find("damaged"), std::string::npos) << sound->why();
}

}  // namespace
}  // namespace korvell
