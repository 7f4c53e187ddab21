#pragma once
// A Vorbis stream's three headers, read from their bits by our own code
// before libvorbis sees them: the identification (channels, rate, block
// sizes), the comment header (its signature only: nothing plays from
// comments) and the setup header (codebooks, floors, residues, mappings,
// modes). What the setup asks of libvorbis's decoder is counted as it is
// read: its size in memory, the stack it takes to build a codebook, and
// what each sample costs to decode. Whatever is out of proportion to the
// streams libvorbis's own encoder writes, at every rate, channel count and
// quality, is refused with the reason; so is a header that breaks the format.
// tools/vorbisbounds measures the encoder's streams against these bounds.

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvell {

// What the identification header declares.
struct VorbisFormat {
    int channels = 0;
    long rate = 0;
    int blockSizes[2] = {0, 0};   // short and long blocks, in samples
};

// What a setup header asks of the decoder: the largest of each kind of
// thing it declares, the counts, and libvorbis's memory for all of it.
struct VorbisSetupCost {
    int books = 0, floors = 0, residues = 0, mappings = 0, modes = 0;
    long maxEntries = 0;           // in one codebook
    long maxDimensions = 0;        // of a codebook
    long maxLookupValues = 0;      // values a codebook's lookup table lists
    long maxUsedEntries = 0;       // entries given a codeword, in one codebook: 12 bytes of stack each to build it
    long maxBookValues = 0;        // codewords x dimensions of one codebook with values
    int maxFloorPosts = 0;         // points of a floor's curve, its two ends included
    int maxFloorClasses = 0;
    int minSamplesPerPartition = 0;   // a block's samples over the residue partitions it decodes
    int maxClassifications = 0;    // of a residue
    long maxPartitionValues = 0;   // the classifications one class codeword can name
    int maxStages = 0;             // residue passes over one partition
    int maxSubmaps = 0;
    int maxCouplingSteps = 0;
    std::uint64_t decoderBytes = 0;   // libvorbis's decoder in memory, estimated from above
};

// The bounds, set well above every stream libvorbis's encoder writes (its
// largest of each is in the comment beside) and far below trouble. The
// codebooks are as many as the format allows (256): the decoder's size
// bounds what they cost.
namespace vorbis_bounds {
constexpr int minBlockSize = 128;                   // encoder: 256
constexpr long maxEntries = 65536;                  // encoder: 6561
constexpr long maxUsedEntries = 16384;              // encoder: 3125; libvorbis takes 12 bytes of stack a codeword
constexpr long maxDimensions = 32;                  // encoder: 8; libvorbis counts a lookup's values in a long, past 62 wrongly
constexpr long maxLookupValues = 16384;             // encoder: 49
constexpr long maxBookValues = 131072;              // encoder: 15625
constexpr int maxFloors = 16;                       // encoder: 3
constexpr int maxResidues = 16;                     // encoder: 3
constexpr int maxMappings = 16;                     // encoder: 2
constexpr int maxModes = 16;                        // encoder: 2
constexpr int minSamplesPerPartition = 8;           // encoder: 16
constexpr long maxPartitionValues = 4096;           // encoder: 100
constexpr int maxCouplingSteps = 32;                // encoder: 4
constexpr std::uint64_t maxDecoderBytes = std::uint64_t{4} << 20;   // encoder: 0.96 MB
}  // namespace vorbis_bounds

// Each reads one header packet; each returns "" or the reason it is refused.
std::string readVorbisIdentification(const unsigned char* packet, std::size_t size, VorbisFormat& format);
std::string checkVorbisComment(const unsigned char* packet, std::size_t size);
// The setup of a stream of `format`: reads it whole, counting what it costs
// into `cost`, and refuses it when it breaks the format or any bound.
std::string readVorbisSetup(const unsigned char* packet, std::size_t size, const VorbisFormat& format, VorbisSetupCost& cost);

}  // namespace korvell
