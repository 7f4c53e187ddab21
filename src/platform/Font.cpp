/*
 * Maps a code to its glyph: solid for 219, one hollow box for 33 to 126, blank otherwise, space
 * included.
 */
#include "platform/Font.h"

namespace korvell {

const Glyph& glyph(unsigned char code) {
    static const Glyph blank{};
    static const Glyph block{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    static const Glyph box{0x00, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x00};
    if (code == 219) return block;
    if (code > 32 && code < 127) return box;
    return blank;
}

}  // namespace korvell
