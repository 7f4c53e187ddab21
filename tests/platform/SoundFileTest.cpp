// Sound files checked before the decoder sees them: every sound the game
// has passes for its use, and a file too large, an effect too long (as
// declared or as it decodes), a strange format or something that is not a
// sound at all is refused with a reason that says which.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Fixtures.h"
#include "platform/SoundFile.h"
#include "platform/SoundFixtures.h"

namespace korvell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// The game's own sounds are read from the asset root given at build time, under KORVELL/sound.
fs::path soundFolder() { return fs::path(KORVELL_ASSET_ROOT) / "KORVELL" / "sound"; }

// theme.ogg is opened as streamed and every other entry as decoded whole, so each sound is held to
// the limits of the use it really has.
TEST(SoundFile, EverySoundOfTheGamePassesForItsUse) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(soundFolder())) {
        const bool theme = entry.path().filename() == "theme.ogg";
        std::string why;
        SoundFile file = openSoundFile(entry.path().string(), theme ? SoundUse::streamed : SoundUse::decodedWhole, why);
        ASSERT_TRUE(file) << entry.path() << ": " << why;
        // A position of 0 means that whatever the checks read, the decoder is handed the file from
        // its first byte.
        EXPECT_EQ(std::ftell(file.get()), 0) << "handed over at its start";
        ++checked;
    }
    // Ten or more files must pass, so a wrong or empty folder cannot succeed with the loop never
    // run.
    EXPECT_GE(checked, 10);
}

TEST(SoundFile, RefusesWhatIsTooLargeTooLongOrNoSoundWithItsReason) {
    const Bytes epee = fixtures::readBytes(soundFolder() / "epee.ogg");
    const Bytes theme = fixtures::readBytes(soundFolder() / "theme.ogg");
    // 1100 << 20 is 1153433600 data bytes; with the 44-byte header the file is 1153433644 bytes,
    // and at 44100 mono 16-bit samples (88200 bytes a second) that data lasts about 13077.5
    // seconds, reported as 13078.
    const Bytes declaredHuge = fixtures::wavHeader(1100u << 20);
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
        // Set in only two cases, which reach their sizes on disk while writing just the header (44
        // bytes) or the first 8192 bytes of the theme.
        std::uintmax_t sparseSize;   // the file extended to this size without writing it, when not 0
        SoundUse use;
        const char* why;
    };
    // Worked example for "slow WAV": wavHeader(22050, 1) declares 22050 data bytes at 1 sample a
    // second, 2 bytes a frame, so 11025 seconds.
    const Case cases[] = {
        {"1.1 GiB WAV on disk", [&] { return declaredHuge; }, 44 + (1100u << 20), SoundUse::decodedWhole, "a file of 1153433644 bytes, more than the 4194304"},
        {"1.1 GiB WAV declared", [&] { return declaredHuge; }, 0, SoundUse::decodedWhole, "declares 13078 seconds or more of sound"},
        {"slow WAV", [] { Bytes b = fixtures::wavHeader(22050, 1); b.resize(44 + 22050); return b; }, 0, SoundUse::decodedWhole, "declares 11025 seconds"},
        {"long chained effect", [&] { return fixtures::chained(epee, 40); }, 0, SoundUse::decodedWhole, "holds 11 seconds or more of sound"},
        {"64 MiB theme", [&] { return Bytes(theme.begin(), theme.begin() + 8192); }, 64u << 20, SoundUse::streamed, "a file of 67108864 bytes"},
        {"damaged codebook", [] { return fixtures::withDamagedCodebook(fixtures::readBytes(soundFolder() / "cling.ogg")); }, 0, SoundUse::streamed, "damaged: the sound cannot be decoded past 0 seconds"},
        {"overlong theme", [&] { return fixtures::chained(theme, 8); }, 0, SoundUse::streamed, "holds 301 seconds or more of sound, longer than the 300 seconds the theme may last"},
        {"effect too fast", [&] { return fixtures::withVorbisRate(epee, 0x7fffffff); }, 0, SoundUse::decodedWhole, "declares 2147483647 samples a second"},
        {"theme too fast", [&] { return fixtures::withVorbisRate(theme, 0x7fffffff); }, 0, SoundUse::streamed, "declares 2147483647 samples a second"},
        {"WAV of 9 channels", [] { Bytes b = fixtures::wavHeader(18, 44100, 9); b.resize(62); return b; }, 0, SoundUse::decodedWhole, "declares 9 channels"},
        {"WAV cut in its header", [] { Bytes b = fixtures::wavHeader(100); b.resize(30); return b; }, 0, SoundUse::decodedWhole, "damaged or cut short"},
        {"Ogg cut in its header", [&] { return Bytes(epee.begin(), epee.begin() + 40); }, 0, SoundUse::streamed, "damaged or cut short"},
        {"a picture", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}; }, 0, SoundUse::decodedWhole, "neither an Ogg Vorbis nor a WAV sound"},
        {"empty", [] { return Bytes{}; }, 0, SoundUse::streamed, "empty file"},
    };
    fixtures::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same name, and the removal at the end keeps a sparse gigabyte file
        // from outliving its case.
        const std::string file = folder.file("sound");
        fixtures::writeBytes(file, c.bytes());
        // resize_file grows the file without writing its bytes, so the size check sees the full
        // declared length.
        if (c.sparseSize) fs::resize_file(file, c.sparseSize);
        std::string why;
        EXPECT_FALSE(openSoundFile(file, c.use, why));
        // Only a part of each reason is matched, so the words around it may change.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        fs::remove(file);
    }
}

}  // namespace
}  // namespace korvell
