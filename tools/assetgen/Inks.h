#pragma once
// The inks every character picture is painted with: the fighters, the
// sorcerer, the princess, the gnome, the blood and the fireball.
//
// In a fight the page holds the stage's 16 colours and every sprite is mapped
// onto them by nearest colour. A stage palette that carries these twelve inks
// (black and white included, which the game needs anyway) shows the
// characters exactly as drawn; the stage is free to use them in its own
// scenery too (browns for earth, greys for stone, blues for sky).

#include "assetgen/Assets.h"

namespace assetgen {

enum Ink : std::uint8_t {
    clearInk = 0,  // the transparent entry of every character picture
    K,   // outline, near black
    W,   // white: blade shine, highlights
    S1,  // skin, shadow
    S2,  // skin, lit
    P,   // pale gold: fighter B's hair, fire, lit fur
    A1,  // dark brown: fighter A's hair, leather
    A2,  // warm brown: fighter A's fur and boots
    B1,  // dark blue: fighter B's clothes, shadow
    B2,  // blue: fighter B's clothes, lit
    M1,  // dark steel: blade edge, shaded metal
    M2,  // light steel: metal, grey cloth
    R,   // red: blood, fire, the gnome's cap
    inkCount
};

// Entry i is the colour of ink i; entry 0 (clear) is a magenta no picture shows.
inline std::vector<Colour> inkPalette() {
    return {
        {255, 0, 255},   // clear
        {16, 12, 20},    // K
        {255, 255, 255}, // W
        {150, 78, 50},   // S1
        {226, 148, 104}, // S2
        {240, 214, 136}, // P
        {78, 44, 24},    // A1
        {156, 92, 40},   // A2
        {32, 44, 104},   // B1
        {72, 112, 196},  // B2
        {84, 92, 112},   // M1
        {164, 172, 188}, // M2
        {196, 28, 24},   // R
    };
}

}  // namespace assetgen
