#pragma once
// The looks of the characters: what each is made of and wears, in inks.

#include "assetgen/Figure.h"

namespace assetgen {

// Fighter A: a wild hill warrior, bare-chested, fur kilt and boots, dark mane and beard.
inline Look fighterALook() {
    Look look;
    look.skin = {S1, S2, S2};
    look.hair = {K, A1, A2};
    look.chest = look.skin;
    look.arms = look.skin;
    look.hips = {A1, A2, A2};
    look.legs = look.skin;
    look.boots = {A1, A2, A2};
    look.belt = {K, A1, A2};
    look.steel = {M1, M2, W};
    look.hair_ = Look::Hair::longMane;
    look.beard = true;
    return look;
}

// Fighter B: a swordsman in a blue tunic, grey breeches, steel shoulder
// plates, pale cropped hair.
inline Look fighterBLook() {
    Look look;
    look.skin = {S1, S2, S2};
    look.hair = {M2, P, P};
    look.chest = {B1, B2, B2};
    look.arms = look.skin;
    look.hips = {B1, B1, B2};
    look.legs = {M1, M2, M2};
    look.boots = {K, B1, B1};
    look.belt = {K, M1, M2};
    look.steel = {M1, M2, W};
    look.hair_ = Look::Hair::crop;
    look.shoulderPlate = true;
    return look;
}

// The severed head, one for both fighters: nothing of either's hair or
// beard, a shaven head gone grey in death with its scalp in shadow, so it
// reads as a head cut off whichever fighter lost it.
inline Look severedHeadLook() {
    Look look;
    look.skin = {S1, S2, S2};
    look.hair = {K, K, K};
    look.hair_ = Look::Hair::crop;
    return look;
}

}  // namespace assetgen
