#include "media/VorbisHeaders.h"

#include <algorithm>
#include <cstring>
#include <bit>
#include <vector>

namespace korvell {
namespace {

// A packet's bits, read as Vorbis packs them: the lowest bit of each byte
// first, a number's lowest bit first. Reading past the end gives 0 and
// marks the packet as cut short.
class Bits {
public:
    Bits(const unsigned char* data, std::size_t size) : data_(data), bits_(std::uint64_t{size} * 8) {}

    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            if (at_ >= bits_) {
                short_ = true;
                return 0;
            }
            value |= std::uint32_t{(data_[at_ >> 3] >> (at_ & 7)) & 1u} << i;
        }
        return value;
    }
    void skip(std::uint64_t count) {
        if (count > bits_ - std::min(at_, bits_)) short_ = true;
        at_ = std::min(at_ + count, bits_);
    }
    bool cutShort() const { return short_; }

private:
    const unsigned char* data_;
    std::uint64_t bits_;
    std::uint64_t at_ = 0;
    bool short_ = false;
};

// The bits of the largest number below `v` (ilog in the format's terms).
int bitsOf(std::uint64_t v) {
    int bits = 0;
    for (; v; v >>= 1) ++bits;
    return bits;
}

// The values a type-1 lookup lists: the largest r whose power `dimensions`
// is at most `entries`.
long lookup1Values(long entries, long dimensions) {
    const auto fits = [&](long r) {
        long power = 1;
        for (long d = 0; d < dimensions; ++d)
            if ((power *= r) > entries) return false;
        return true;
    };
    long low = 0, high = entries;   // fits(low) always; the answer lies in [low, high]
    while (low < high) {
        const long middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

bool startsWith(const unsigned char* packet, std::size_t size, unsigned char type) {
    return size >= 7 && packet[0] == type && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

// What libvorbis keeps in memory for a stream, from its decoder's code:
// its fixed state, every codebook's tables (and, while it builds them, the
// lists the setup header gave), each floor, residue, mapping and mode,
// the transforms of both block sizes and a few long blocks a channel.
namespace memory {
constexpr std::uint64_t fixedBytes = 64 << 10;
constexpr std::uint64_t tableBytes = 4 << 10;   // a floor, residue or mapping's own settings and look-up
constexpr std::uint64_t allocationBytes = 32;    // what one small allocation costs beside its bytes
}  // namespace memory

constexpr const char* endsEarly = "damaged or cut short: a Vorbis setup header that ends early";

// Reads a setup header, keeping the codebooks' sizes for the floors and
// residues that name them, and counting what it costs as it goes.
class SetupReader {
public:
    SetupReader(const unsigned char* packet, std::size_t size, const VorbisFormat& format, VorbisSetupCost& cost)
        : bits_(packet + 7, size - 7), format_(format), cost_(cost) {}

    std::string read() {
        cost_ = VorbisSetupCost{};
        cost_.minSamplesPerPartition = 1 << 24;
        cost_.decoderBytes = memory::fixedBytes;
        if (!codebooks() || !timeDomains() || !floors() || !residues() || !mappings() || !modes()) return why_;
        if (bits_.read(1) != 1 || bits_.cutShort()) return endsEarly;
        for (int size : format_.blockSizes) cost_.decoderBytes += std::uint64_t{8} * static_cast<std::uint64_t>(size);
        cost_.decoderBytes += std::uint64_t{12} * static_cast<std::uint64_t>(format_.channels) * static_cast<std::uint64_t>(format_.blockSizes[1]);
        if (!within(cost_.decoderBytes, vorbis_bounds::maxDecoderBytes, "a Vorbis decoder of about ", " bytes", "a sound may need")) return why_;
        return "";
    }

private:
    struct Book {
        long entries = 0;
        long dimensions = 0;
    };

    bool refuse(std::string why) {
        why_ = std::move(why);
        return false;
    }
    // True while the header has not run out; false, refusing it, once it has.
    bool intact() { return !bits_.cutShort() || refuse(endsEarly); }
    // True when `value` is within `bound`; refuses it otherwise, saying
    // "<what><value><unit>, more than the <bound> <allowed>".
    bool within(std::uint64_t value, std::uint64_t bound, const std::string& what, const std::string& unit, const char* allowed) {
        return value <= bound || refuse(what + std::to_string(value) + unit + ", more than the " + std::to_string(bound) + " " + allowed);
    }
    bool count(int& into, int bound, const char* what) {
        into = static_cast<int>(bits_.read(6)) + 1;
        return within(static_cast<std::uint64_t>(into), static_cast<std::uint64_t>(bound), "", std::string(" Vorbis ") + what, "a stream may have");
    }

    bool codebooks() {
        cost_.books = static_cast<int>(bits_.read(8)) + 1;
        for (int b = 0; b < cost_.books; ++b)
            if (!codebook()) return false;
        return true;
    }

    bool codebook() {
        if (bits_.read(24) != 0x564342) return intact() && refuse("damaged: a Vorbis codebook without its sync pattern");
        Book book;
        book.dimensions = bits_.read(16);
        book.entries = bits_.read(24);
        if (!intact()) return false;
        if (!within(static_cast<std::uint64_t>(book.entries), vorbis_bounds::maxEntries, "a Vorbis codebook of ", " entries", "a codebook may have") ||
            !within(static_cast<std::uint64_t>(book.dimensions), vorbis_bounds::maxDimensions, "a Vorbis codebook of ", " dimensions", "a codebook may have"))
            return false;
        const long used = codewordLengths(book.entries);
        if (used < 0 || !within(static_cast<std::uint64_t>(used), vorbis_bounds::maxUsedEntries, "a Vorbis codebook of ", " codewords",
                                "a codebook may have: building it takes 12 bytes of stack a codeword"))
            return false;

        std::uint64_t lookupValues = 0;
        const std::uint32_t lookup = bits_.read(4);
        if (lookup == 1 || lookup == 2) {
            if (book.dimensions == 0) return refuse("damaged: a Vorbis codebook of values without dimensions");
            bits_.skip(64);   // the least value and the step between values
            const int valueBits = static_cast<int>(bits_.read(4)) + 1;
            bits_.skip(1);   // whether the values add up along a vector
            lookupValues = static_cast<std::uint64_t>(lookup == 1 ? lookup1Values(book.entries, book.dimensions) : book.entries * book.dimensions);
            if (!within(lookupValues, vorbis_bounds::maxLookupValues, "a Vorbis codebook listing ", " values", "a codebook may list")) return false;
            // The decoder keeps a vector for every codeword.
            const auto values = static_cast<std::uint64_t>(used * book.dimensions);
            if (values > static_cast<std::uint64_t>(vorbis_bounds::maxBookValues))
                return refuse("a Vorbis codebook of " + std::to_string(used) + " codewords of " + std::to_string(book.dimensions) +
                              " values, more than the " + std::to_string(vorbis_bounds::maxBookValues) + " values a codebook may hold");
            bits_.skip(lookupValues * static_cast<std::uint64_t>(valueBits));
            cost_.maxLookupValues = std::max(cost_.maxLookupValues, static_cast<long>(lookupValues));
            cost_.maxBookValues = std::max(cost_.maxBookValues, static_cast<long>(values));
        } else if (lookup != 0) {
            return intact() && refuse("damaged: a Vorbis codebook of lookup type " + std::to_string(lookup));
        }
        if (!intact()) return false;

        // While it reads the setup, libvorbis keeps a byte a length and a
        // long a listed value; the decoder's book holds a codeword, an
        // index, a length and the vector of every entry used, and a table
        // of up to 256 first codewords; while it builds one it takes 12
        // bytes an entry of stack and 4 of heap.
        const auto usedEntries = static_cast<std::uint64_t>(used);
        const std::uint64_t vector = lookup ? 4 * static_cast<std::uint64_t>(book.dimensions) : 0;
        cost_.decoderBytes += static_cast<std::uint64_t>(book.entries) + 8 * lookupValues + usedEntries * (9 + vector) + 1024 + 4 * usedEntries +
                              5 * memory::allocationBytes;
        cost_.maxEntries = std::max(cost_.maxEntries, book.entries);
        cost_.maxDimensions = std::max(cost_.maxDimensions, book.dimensions);
        cost_.maxUsedEntries = std::max(cost_.maxUsedEntries, used);
        books_.push_back(book);
        return true;
    }

    // Reads the codeword lengths of `entries`; returns the entries used, or
    // -1 once refused.
    long codewordLengths(long entries) {
        long used = 0;
        if (bits_.read(1) == 0) {
            const bool sparse = bits_.read(1) != 0;
            for (long e = 0; e < entries && !bits_.cutShort(); ++e) {
                if (sparse && bits_.read(1) == 0) continue;
                bits_.read(5);
                ++used;
            }
        } else {
            // By lengths in order: how many entries of each length.
            long length = static_cast<long>(bits_.read(5)) + 1;
            for (long e = 0; e < entries && !bits_.cutShort(); ++length) {
                const long number = bits_.read(bitsOf(static_cast<std::uint64_t>(entries - e)));
                if (length > 32 || number > entries - e) {
                    refuse("damaged: a Vorbis codebook whose codeword lengths do not add up");
                    return -1;
                }
                e += number;
            }
            used = entries;
        }
        return intact() ? used : -1;
    }

    bool timeDomains() {
        const int count = static_cast<int>(bits_.read(6)) + 1;
        bits_.skip(16 * static_cast<std::uint64_t>(count));   // placeholders, 0 in every stream
        return intact();
    }

    bool floors() {
        if (!count(cost_.floors, vorbis_bounds::maxFloors, "floors")) return false;
        for (int f = 0; f < cost_.floors; ++f) {
            const std::uint32_t type = bits_.read(16);
            if (type == 0)
                return intact() && refuse("a Vorbis floor of type 0, which costs many times what the encoder's own floors do to decode; only type 1 is decoded");
            if (type != 1) return intact() && refuse("damaged: a Vorbis floor of type " + std::to_string(type));
            if (!floor1()) return false;
        }
        return true;
    }

    bool floor1() {
        const int partitions = static_cast<int>(bits_.read(5));
        int classOf[31] = {}, classes = 0;
        for (int p = 0; p < partitions; ++p) {
            classOf[p] = static_cast<int>(bits_.read(4));
            classes = std::max(classes, classOf[p] + 1);
        }
        int dimensions[16] = {};
        for (int c = 0; c < classes; ++c) {
            dimensions[c] = static_cast<int>(bits_.read(3)) + 1;
            const int subclasses = static_cast<int>(bits_.read(2));
            if (subclasses) bits_.skip(8);           // the master book
            bits_.skip(8u << subclasses);          // a book for each subclass
        }
        bits_.skip(2);                           // the multiplier
        const int rangeBits = static_cast<int>(bits_.read(4));
        int posts = 2;
        for (int p = 0; p < partitions; ++p) posts += dimensions[classOf[p]];
        bits_.skip(static_cast<std::uint64_t>(posts - 2) * static_cast<std::uint64_t>(rangeBits));
        cost_.maxFloorPosts = std::max(cost_.maxFloorPosts, posts);
        cost_.maxFloorClasses = std::max(cost_.maxFloorClasses, classes);
        cost_.decoderBytes += 2 * memory::tableBytes;
        return intact();
    }

    bool residues() {
        if (!count(cost_.residues, vorbis_bounds::maxResidues, "residues")) return false;
        for (int r = 0; r < cost_.residues; ++r) {
            const std::uint32_t type = bits_.read(16);
            if (type > 2) return intact() && refuse("damaged: a Vorbis residue of type " + std::to_string(type));
            const long begin = bits_.read(24), end = bits_.read(24);
            const int partitionSize = static_cast<int>(bits_.read(24)) + 1;
            const int classifications = static_cast<int>(bits_.read(6)) + 1;
            const std::uint32_t classBook = bits_.read(8);
            int stages = 0, books = 0;
            for (int c = 0; c < classifications; ++c) {
                std::uint32_t cascade = bits_.read(3);
                if (bits_.read(1)) cascade |= bits_.read(5) << 3;
                stages = std::max(stages, bitsOf(cascade));
                books += std::popcount(cascade);
            }
            bits_.skip(8 * static_cast<std::uint64_t>(books));
            if (!intact()) return false;
            if (classBook >= books_.size()) return refuse("damaged: a Vorbis residue naming a codebook the stream does not have");
            // A block's residue is decoded a partition at a time: what a
            // sample costs follows from how many partitions a block holds.
            for (int blockSize : format_.blockSizes) {
                const long half = blockSize / 2, partitions = (std::min(end, half) - begin) / partitionSize;
                if (partitions > 0) cost_.minSamplesPerPartition = std::min(cost_.minSamplesPerPartition, static_cast<int>(half / partitions));
            }
            if (cost_.minSamplesPerPartition < vorbis_bounds::minSamplesPerPartition)
                return refuse("a Vorbis residue of a partition every " + std::to_string(cost_.minSamplesPerPartition) + " samples, fewer than the " +
                              std::to_string(vorbis_bounds::minSamplesPerPartition) + " a partition may cover");

            // One class codeword names a classification for each dimension
            // of its book: libvorbis keeps a table of every combination.
            const Book& book = books_[classBook];
            long combinations = 1;
            for (long d = 0; d < book.dimensions && combinations <= book.entries; ++d) combinations *= classifications;
            if (book.dimensions == 0 || combinations > book.entries)
                return refuse("damaged: a Vorbis residue whose classes do not fit its class codebook");
            if (!within(static_cast<std::uint64_t>(combinations), vorbis_bounds::maxPartitionValues, "a Vorbis residue of ", " combinations of classes",
                        "a residue may have"))
                return false;
            cost_.maxClassifications = std::max(cost_.maxClassifications, classifications);
            cost_.maxPartitionValues = std::max(cost_.maxPartitionValues, combinations);
            cost_.maxStages = std::max(cost_.maxStages, stages);
            cost_.decoderBytes += 2 * memory::tableBytes + static_cast<std::uint64_t>(classifications) * (8 + 8 * static_cast<std::uint64_t>(stages)) +
                                  static_cast<std::uint64_t>(combinations) * (8 + 4 * static_cast<std::uint64_t>(book.dimensions) + memory::allocationBytes);
        }
        return true;
    }

    bool mappings() {
        if (!count(cost_.mappings, vorbis_bounds::maxMappings, "mappings")) return false;
        const int channelBits = bitsOf(static_cast<std::uint64_t>(format_.channels - 1));
        for (int m = 0; m < cost_.mappings; ++m) {
            const std::uint32_t type = bits_.read(16);
            if (type != 0) return intact() && refuse("damaged: a Vorbis mapping of type " + std::to_string(type));
            const int submaps = bits_.read(1) ? static_cast<int>(bits_.read(4)) + 1 : 1;
            const int couplingSteps = bits_.read(1) ? static_cast<int>(bits_.read(8)) + 1 : 0;
            bits_.skip(2 * static_cast<std::uint64_t>(couplingSteps) * static_cast<std::uint64_t>(channelBits));
            bits_.skip(2);   // reserved
            if (submaps > 1) bits_.skip(4 * static_cast<std::uint64_t>(format_.channels));
            bits_.skip(24 * static_cast<std::uint64_t>(submaps));   // a time, floor and residue for each
            if (!intact()) return false;
            if (!within(static_cast<std::uint64_t>(couplingSteps), vorbis_bounds::maxCouplingSteps, "a Vorbis mapping of ", " coupling steps",
                        "a mapping may have"))
                return false;
            cost_.maxSubmaps = std::max(cost_.maxSubmaps, submaps);
            cost_.maxCouplingSteps = std::max(cost_.maxCouplingSteps, couplingSteps);
            cost_.decoderBytes += memory::tableBytes;
        }
        return true;
    }

    bool modes() {
        if (!count(cost_.modes, vorbis_bounds::maxModes, "modes")) return false;
        bits_.skip(41 * static_cast<std::uint64_t>(cost_.modes));   // block flag, window and transform types, mapping
        cost_.decoderBytes += 64 * static_cast<std::uint64_t>(cost_.modes);
        return intact();
    }

    Bits bits_;
    const VorbisFormat& format_;
    VorbisSetupCost& cost_;
    std::vector<Book> books_;
    std::string why_;
};

}  // namespace

std::string readVorbisIdentification(const unsigned char* packet, std::size_t size, VorbisFormat& format) {
    if (!startsWith(packet, size, 1) || size < 30) return "damaged or cut short: no Vorbis identification header";
    Bits bits(packet + 7, size - 7);
    const std::uint32_t version = bits.read(32);
    format.channels = static_cast<int>(bits.read(8));
    format.rate = static_cast<long>(bits.read(32));
    bits.skip(96);   // bit rates
    const int shortExponent = static_cast<int>(bits.read(4)), longExponent = static_cast<int>(bits.read(4));
    const bool framed = bits.read(1) == 1;
    if (version != 0) return "a Vorbis stream of version " + std::to_string(version) + "; only version 0 is decoded";
    if (!framed || shortExponent < 6 || longExponent > 13 || shortExponent > longExponent)
        return "damaged: a Vorbis identification header of block sizes 2^" + std::to_string(shortExponent) + " and 2^" + std::to_string(longExponent);
    format.blockSizes[0] = 1 << shortExponent;
    format.blockSizes[1] = 1 << longExponent;
    if (format.blockSizes[0] < vorbis_bounds::minBlockSize)
        return "a Vorbis stream of blocks of " + std::to_string(format.blockSizes[0]) + " samples, fewer than the " +
               std::to_string(vorbis_bounds::minBlockSize) + " a block may have: each block costs as much to decode as a longer one";
    return "";
}

std::string checkVorbisComment(const unsigned char* packet, std::size_t size) {
    return startsWith(packet, size, 3) ? "" : "damaged or cut short: no Vorbis comment header";
}

std::string readVorbisSetup(const unsigned char* packet, std::size_t size, const VorbisFormat& format, VorbisSetupCost& cost) {
    if (!startsWith(packet, size, 5)) return "damaged or cut short: no Vorbis setup header";
    return SetupReader(packet, size, format, cost).read();
}

}  // namespace korvell
