#pragma once
// What libvorbis's decoder really takes from the heap for a stream's
// headers, to hold our estimate of it (VorbisHeaders.h) against: the bytes
// malloc has handed out, at their most while the decoder is built (the
// setup header's own lists and the built decoder together). Under the
// address sanitizer malloc's count reads 0.

#include <malloc.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace korvell::fixtures {

// Nothing when libvorbis refuses the headers. It is given an empty comment
// header, as the sound reader gives it.
inline std::optional<std::uint64_t> libvorbisDecoderHeap(std::vector<unsigned char> identification, std::vector<unsigned char> setup) {
    unsigned char noComments[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ogg_packet packets[] = {{identification.data(), static_cast<long>(identification.size()), 1, 0, 0, 0},
                            {noComments, static_cast<long>(sizeof noComments), 0, 0, 0, 1},
                            {setup.data(), static_cast<long>(setup.size()), 0, 0, 0, 2}};
    const std::size_t before = mallinfo2().uordblks;
    vorbis_info info;
    vorbis_comment tags;
    vorbis_info_init(&info);
    vorbis_comment_init(&tags);
    std::optional<std::uint64_t> used;
    if (std::all_of(std::begin(packets), std::end(packets), [&](ogg_packet& p) { return vorbis_synthesis_headerin(&info, &tags, &p) == 0; })) {
        const std::size_t headers = mallinfo2().uordblks - before;
        vorbis_dsp_state dsp;
        vorbis_block block;
        if (vorbis_synthesis_init(&dsp, &info) == 0) {
            vorbis_block_init(&dsp, &block);
            used = headers + (mallinfo2().uordblks - before);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
    }
    vorbis_comment_clear(&tags);
    vorbis_info_clear(&info);
    return used;
}

}  // namespace korvell::fixtures
