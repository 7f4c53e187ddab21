#pragma once
// One figure model for every character: a skeleton (hips, torso, neck, head,
// two arms, two legs, a long blade in the hands) posed by joint angles and
// drawn as shaded capsules with a dark outline, in palette inks, no
// anti-aliasing.
//
// Angles are in degrees and absolute: 0 points straight down, 90 forward
// (toward the picture's right), 180 straight up, -90 backward. The figure
// faces right; `yaw` turns it about its upright axis (90: facing the viewer,
// 180: facing left, 270: showing its back).

#include <string>
#include <vector>

#include "assetgen/Inks.h"

namespace assetgen {

// Three shades of one material under one light: shadow, middle, lit.
struct Shade {
    Ink dark, mid, light;
};

// What a character is made of and wears.
struct Look {
    Shade skin, hair, chest, arms, hips, legs, boots, belt, steel;
    Ink eye = K;
    enum class Hair { longMane, crop, hood, veil, cap } hair_ = Hair::longMane;
    bool shoulderPlate = false;  // a steel plate on each shoulder
    bool beard = false;
    bool robe = false;           // a robe down to the feet instead of legs
    bool blade = true;           // carries the long blade
    bool staff = false;          // carries a staff in place of the blade
};

// Lengths and thicknesses of the skeleton, in pixels.
struct Build {
    float torso = 20, neck = 3.0f, headRadius = 5.0f;
    float upperArm = 11, foreArm = 10, thigh = 15.5f, shin = 15, foot = 4.5f;
    float hipRadius = 4.6f, chestRadius = 6.2f;
    float upperArmRadius = 2.6f, foreArmRadius = 2.1f, handRadius = 2.0f;
    float thighRadius = 3.3f, shinRadius = 2.4f, footRadius = 1.8f;
    float shoulderWidth = 4.5f, hipWidth = 2.5f;
    float bladeLength = 31, gripLength = 4, guardHalf = 3;
    float scale = 1;  // all of the above multiplied by this
};

enum PoseFlag : unsigned {
    noFlags = 0,
    bladeBehind = 1u << 0,   // the blade passes behind the body
    farArmFree = 1u << 1,    // the far hand leaves the grip and takes its own angles
    headless = 1u << 2,      // beheaded: a bleeding stump instead of neck and head
    noBlade = 1u << 3,       // the blade is not drawn (it lies elsewhere)
    ungrounded = 1u << 4,    // keep the hips where given instead of standing on the ground
    bendUp = 1u << 5,        // the far arm's elbow bends upward when it reaches the grip
    eyesShut = 1u << 6,      // dead or dazed
    mouthOpen = 1u << 7,     // shouting
    bladeLow = 1u << 8,      // the blade drawn just above the near leg, under the near arm
};

// One pose: the hip position and the angle of every limb. A grounded pose
// is moved up or down so that its lowest point stands on the bottom row,
// `lift` pixels above it.
struct Pose {
    float hipX = 19, lift = 0;
    float torso = 180, head = 180;    // absolute directions hip->shoulder, neck->head
    float nearUpper = 20, nearFore = 60;  // near arm: shoulder->elbow, elbow->hand
    float farUpper = 20, farFore = 60;    // far arm (used when it is free)
    float nearThigh = 10, nearShin = 0;   // near leg: hip->knee, knee->ankle
    float farThigh = -10, farShin = -5;   // far leg
    float blade = 150;                    // blade direction from the grip
    float yaw = 0;
    float spin = 0;                       // the whole figure turned clockwise about its middle (rolls, falls)
    unsigned flags = noFlags;
    float hipY = 48;                      // used with `ungrounded`
    // The blade in motion: faint blades fanned from the hands between
    // `trailFrom` and `blade` (how many: `trailBlades`), and a flat ring
    // round the body at the tip's height where the blade is whirled round.
    float trailFrom = 0;
    int trailBlades = 0;
    bool whirl = false;
};

struct Point {
    float x = 0, y = 0;
};

// Where the pose put things, for checks and for effects placed on the figure.
struct Landmarks {
    Point bladeTip, neck, head, hips;
    int top = 0, bottom = 0;
};

// Draws the figure onto a clear picture (all entries clearInk). `originX`
// and `originY` shift the whole figure, e.g. to place it on a larger sheet.
Landmarks drawFigure(Picture& picture, const Pose& pose, const Look& look, const Build& build,
                     float originX = 0, float originY = 0);

// A severed head, its neck pointing away from `angle` (180: upright), its
// centre at `centre`.
void drawSeveredHead(Picture& picture, Point centre, float angle, const Look& look);

// A fresh picture in the character inks with every pixel clear.
Picture clearPicture(int width, int height);

// --- shapes shared with the other character pictures -----------------------

// A filled capsule shaded by the common light, without outline.
void shadedCapsule(Picture& picture, Point a, Point b, float ra, float rb, Shade shade);
// A one-pixel dark outline around every opaque pixel that touches a clear one.
void outline(Picture& picture, Ink ink = K);

}  // namespace assetgen
