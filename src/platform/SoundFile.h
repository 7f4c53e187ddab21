#pragma once
// Sound files are checked before any decoder sees them, as pictures are: a
// file too large, an effect too long, or a file that is neither Ogg Vorbis
// nor WAV is refused with the reason, and the game plays silence for it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace korvell {

// The theme is streamed from its file as it plays; an effect is decoded
// whole into memory before it plays. Each has a length of its own allowed.
enum class SoundUse { streamed, decodedWhole };

// Far above any sound the game has (the theme, the largest, is under half a
// megabyte and lasts 38 seconds; every effect lasts under two seconds), far
// below trouble: the decoder looks through a whole Ogg file when it opens
// it, and an effect takes about 176 KB a second once decoded.
constexpr std::uintmax_t maxSoundFileBytes = std::uintmax_t{4} << 20;
constexpr int maxEffectSeconds = 10;
constexpr int maxThemeSeconds = 300;

using SoundFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens `file` and checks it for `use`: a regular file of at most
// maxSoundFileBytes, holding WAV or Ogg Vorbis sound of 1 to 8 channels at
// up to 192 kHz, no longer than its use allows (maxEffectSeconds for an
// effect, maxThemeSeconds for the theme). A WAV file is measured by what its
// header declares; an Ogg Vorbis file by decoding it, which must reach its
// end without a fault: a damaged stream can bring the decoder down when it
// is asked to go on past the damage. Returns the file at its start, or
// nothing with the reason in `why`.
SoundFile openSoundFile(const std::string& file, SoundUse use, std::string& why);

}  // namespace korvell
