// Measures the streams libvorbis's own encoder writes against the bounds our
// sound reader sets on a Vorbis setup header (src/media/VorbisHeaders.h):
// the headers of every quality from -0.1 to 1.0 at every common rate from
// 8 to 192 kHz on 1 to 8 channels, read by our reader's header code, each
// bound's largest value printed beside the bound; and libvorbis's decoder
// built from each, its heap measured against our estimate of it.
// Fails (exit 1) when the encoder writes a stream the reader would refuse,
// or a decoder larger than its estimate.
//   korvell_vorbis_bounds            the table
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "media/VorbisDecoderHeap.h"
#include "media/VorbisHeaders.h"

namespace {

using korvell::VorbisFormat;
using korvell::VorbisSetupCost;
namespace bounds = korvell::vorbis_bounds;

// One encoder setting, and the label it goes by in every printed line; the label is cut to fit 63
// characters.
struct Setting {
    int channels;
    long rate;
    float quality;
    std::string name() const {
        char text[64];
        std::snprintf(text, sizeof text, "%d ch %ld Hz q%.1f", channels, rate, static_cast<double>(quality));
        return text;
    }
};

struct Headers {
    std::vector<unsigned char> identification, comment, setup;
};

// Fills `out` with the three header packets libvorbis writes for the setting, or returns false
// when vorbis_encode_init_vbr will not take it, clearing the info it set up first.
bool encoderHeaders(const Setting& s, Headers& out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, s.channels, s.rate, s.quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    ogg_packet id, co, setup;
    vorbis_analysis_headerout(&dsp, &comment, &id, &co, &setup);
    // The packets are copied out before vorbis_dsp_clear, which frees the memory they point into.
    out.identification.assign(id.packet, id.packet + id.bytes);
    out.comment.assign(co.packet, co.packet + co.bytes);
    out.setup.assign(setup.packet, setup.packet + setup.bytes);
    // The states are cleared in the reverse of the order they were set up.
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

// One bound and the most extreme value any accepted stream reached against it, with `where` naming
// the first setting that reached it.
struct Maximum {
    using Measure = std::function<double(const VorbisFormat&, const VorbisSetupCost&)>;
    // The starting value is 0 for a bound from above and 1e30 for one from below, so the first
    // accepted stream always replaces it.
    Maximum(const char* what_, Measure of_, double bound_, bool lowest_ = false)
        : what(what_), of(std::move(of_)), bound(bound_), lowest(lowest_), value(lowest_ ? 1e30 : 0) {}
    const char* what;
    Measure of;
    double bound;
    bool lowest;   // a bound from below
    double value;
    std::string where;
};

}  // namespace

int main() {
    // Rows marked "format:" compare against the Vorbis format's own fixed limit, not one of our
    // reader's bounds. Rows passing true are bounds from below, where the encoder's least value is
    // the one that matters.
    std::vector<Maximum> maxima = {
        {"codebooks (format: 256)", [](auto&, auto& c) { return c.books; }, 256},
        {"entries of a codebook", [](auto&, auto& c) { return static_cast<double>(c.maxEntries); }, bounds::maxEntries},
        {"dimensions of a codebook", [](auto&, auto& c) { return static_cast<double>(c.maxDimensions); }, bounds::maxDimensions},
        {"values a lookup lists", [](auto&, auto& c) { return static_cast<double>(c.maxLookupValues); }, bounds::maxLookupValues},
        {"codewords of a book", [](auto&, auto& c) { return static_cast<double>(c.maxUsedEntries); }, bounds::maxUsedEntries},
        {"codewords x dimensions of a book", [](auto&, auto& c) { return static_cast<double>(c.maxBookValues); }, bounds::maxBookValues},
        {"floors", [](auto&, auto& c) { return c.floors; }, bounds::maxFloors},
        {"posts of a floor (format: 65)", [](auto&, auto& c) { return c.maxFloorPosts; }, 65},
        {"classes of a floor (format: 16)", [](auto&, auto& c) { return c.maxFloorClasses; }, 16},
        {"residues", [](auto&, auto& c) { return c.residues; }, bounds::maxResidues},
        {"samples a residue partition, least", [](auto&, auto& c) { return c.minSamplesPerPartition; }, bounds::minSamplesPerPartition, true},
        {"classifications of a residue (format: 64)", [](auto&, auto& c) { return c.maxClassifications; }, 64},
        {"class combinations of a residue", [](auto&, auto& c) { return static_cast<double>(c.maxPartitionValues); }, bounds::maxPartitionValues},
        {"passes of a residue (format: 8)", [](auto&, auto& c) { return c.maxStages; }, 8},
        {"mappings", [](auto&, auto& c) { return c.mappings; }, bounds::maxMappings},
        {"submaps of a mapping (format: 16)", [](auto&, auto& c) { return c.maxSubmaps; }, 16},
        {"coupling steps of a mapping", [](auto&, auto& c) { return c.maxCouplingSteps; }, bounds::maxCouplingSteps},
        {"modes", [](auto&, auto& c) { return c.modes; }, bounds::maxModes},
        {"short block, least (samples)", [](auto& f, auto&) { return f.blockSizes[0]; }, bounds::minBlockSize, true},
        {"decoder estimate (bytes)", [](auto&, auto& c) { return static_cast<double>(c.decoderBytes); }, static_cast<double>(bounds::maxDecoderBytes)},
    };

    // 14 rates, 12 qualities and 8 channel counts: 1344 settings tried in all.
    const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000};
    int streams = 0, unsupported = 0, refused = 0, underestimated = 0;
    double worstRatio = 0;
    std::string worstRatioWhere;
    for (int channels = 1; channels <= 8; ++channels) {
        for (long rate : rates) {
            // q runs from -1 to 10, so quality goes from -0.1 to 1.0 in steps of 0.1.
            for (int q = -1; q <= 10; ++q) {
                const Setting setting{channels, rate, static_cast<float>(q) / 10.0f};
                Headers h;
                if (!encoderHeaders(setting, h)) {
                    ++unsupported;
                    continue;
                }
                ++streams;
                VorbisFormat format;
                VorbisSetupCost cost;
                // Each reader runs only while the one before returned an empty string. A non-empty
                // string is the reason the reader refuses, and the stream is then left out of the
                // maxima and the heap measure.
                std::string why = korvell::readVorbisIdentification(h.identification.data(), h.identification.size(), format);
                if (why.empty()) why = korvell::checkVorbisComment(h.comment.data(), h.comment.size());
                if (why.empty()) why = korvell::readVorbisSetup(h.setup.data(), h.setup.size(), format, cost);
                if (!why.empty()) {
                    std::printf("REFUSED %s: %s\n", setting.name().c_str(), why.c_str());
                    ++refused;
                    continue;
                }
                for (Maximum& m : maxima) {
                    const double v = m.of(format, cost);
                    // The comparison is strict, so a later setting that only ties the value does
                    // not replace `where`.
                    if (m.lowest ? v < m.value : v > m.value) m.value = v, m.where = setting.name();
                }
                // A heap that could not be measured counts as 0, so it neither raises the worst
                // ratio nor counts as larger than its estimate.
                const std::uint64_t heap = korvell::fixtures::libvorbisDecoderHeap(h.identification, h.setup).value_or(0);
                // For example, a heap of 90000 bytes against an estimate of 100000 gives 0.90.
                const double ratio = static_cast<double>(heap) / static_cast<double>(cost.decoderBytes);
                if (ratio > worstRatio) worstRatio = ratio, worstRatioWhere = setting.name() + ", " + std::to_string(heap) + " bytes";
                if (heap > cost.decoderBytes) ++underestimated;
            }
        }
    }
    // `unsupported` counts settings the encoder would not take; they do not make the run fail.
    std::printf("%d encoder streams (%d settings the encoder does not take)\n\n", streams, unsupported);
    std::printf("%-44s %12s %12s %8s  %s\n", "", "encoder", "bound", "headroom", "encoder's largest at");
    for (const Maximum& m : maxima) {
        // Headroom is how far the encoder stays from the bound: the bound over the value for a
        // bound from above, the value over the bound for one from below. For example, a bound of
        // 256 against a largest value of 64 prints 4.0x.
        const double headroom = m.lowest ? m.value / m.bound : m.bound / m.value;
        std::printf("%-44s %12.0f %12.0f %7.1fx  %s\n", m.what, m.value, m.bound, headroom, m.where.c_str());
    }
    // worstRatio stays 0 only when every measured heap read 0.
    if (worstRatio > 0)
        std::printf("\nlibvorbis's decoder heap against our estimate: at most %.2f of it (%s)\n", worstRatio, worstRatioWhere.c_str());
    else
        std::printf("\nlibvorbis's decoder heap not measured: malloc's count reads 0 (as under the address sanitizer)\n");
    std::printf("%d streams refused, %d decoders larger than their estimate\n", refused, underestimated);
    // The exit status is 0 only when no stream was refused and no decoder outgrew its estimate.
    return refused == 0 && underestimated == 0 ? 0 : 1;
}
