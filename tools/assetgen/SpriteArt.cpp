// The other characters and the effects: the sorcerer Morq and the princess
// Velianne (the figure model in robes, turned to face left), the gnome (the
// figure model small, with a big head and a pointed cap), the blood and the
// fireball (shapes in the character inks).
#include <array>
#include <cmath>
#include <string>

#include "assetgen/Assets.h"
#include "assetgen/Figure.h"
#include "assetgen/Looks.h"

namespace assetgen {

namespace {

// --- Morq and Velianne: 40 x 80, facing left ---------------------------------

Look sorcererLook() {
    Look look;
    look.skin = {M1, M2, M2};       // grey, bloodless skin
    look.hair = {K, A1, R};         // the hood
    look.chest = {A1, R, R};        // a crimson robe
    look.arms = {A1, R, R};
    look.hips = {A1, R, R};
    look.legs = {A1, R, R};
    look.boots = {K, A1, A1};
    look.belt = {K, A1, P};
    look.steel = {M1, M2, W};
    look.eye = R;
    look.hair_ = Look::Hair::hood;
    look.robe = true;
    look.blade = false;
    look.staff = true;
    return look;
}

Look princessLook() {
    Look look;
    look.skin = {S1, S2, S2};
    look.hair = {A2, P, P};         // golden hair under a veil
    look.chest = {M2, W, W};        // a white gown
    look.arms = {S1, S2, S2};
    look.hips = {M2, W, W};
    look.legs = {M2, W, W};
    look.boots = {M1, M2, M2};
    look.belt = {A2, P, P};
    look.steel = {A2, P, W};
    look.hair_ = Look::Hair::veil;
    look.robe = true;
    look.blade = false;
    return look;
}

// Morq holds his staff upright, then thrusts it forward to cast.
const Pose sorcererStanding{.hipX = 18, .torso = 178, .head = 176, .nearUpper = 20, .nearFore = 100, .farUpper = -10,
                            .farFore = 20, .blade = 178, .flags = farArmFree};
const Pose sorcererCasting{.hipX = 18, .torso = 170, .head = 166, .nearUpper = 120, .nearFore = 130, .farUpper = 70,
                           .farFore = 95, .blade = 150, .flags = farArmFree | mouthOpen};
// Velianne waits with her hands clasped.
const Pose princessWaiting{.hipX = 19, .torso = 180, .head = 172, .nearUpper = 12, .nearFore = 80, .farUpper = 8,
                           .farFore = 75, .flags = farArmFree};

Picture standingFigure(const Pose& pose, const Look& look) {
    Picture p = clearPicture(40, 80);
    drawFigure(p, pose, look, Build{});
    return mirrored(p);
}

// --- the gnome: about 32 high, facing right -------------------------------------

Look gnomeLook() {
    Look look;
    look.skin = {S1, S2, S2};
    look.hair = {A1, R, R};          // the pointed red cap
    look.chest = {A1, A2, A2};
    look.arms = {A1, A2, A2};
    look.hips = {A1, A2, A2};
    look.legs = {A1, A1, A2};
    look.boots = {K, A1, A1};
    look.belt = {K, K, A1};
    look.steel = {M1, M2, W};
    look.hair_ = Look::Hair::cap;
    look.beard = true;
    look.blade = false;
    return look;
}

Build gnomeBuild() {
    Build b;
    b.scale = 0.5f;
    b.torso = 17;
    b.neck = 1;
    b.headRadius = 8.5f;
    b.upperArm = 10;
    b.foreArm = 9;
    b.thigh = 10;
    b.shin = 9;
    b.foot = 6;
    b.hipRadius = 8;
    b.chestRadius = 8.5f;
    b.upperArmRadius = 3.4f;
    b.foreArmRadius = 3.0f;
    b.handRadius = 3.2f;
    b.thighRadius = 4.4f;
    b.shinRadius = 3.6f;
    b.footRadius = 3;
    b.shoulderWidth = 6;
    b.hipWidth = 3;
    return b;
}

// Four steps of the walk and two of the laugh.
const std::array<Pose, 6> gnomePoses{{
    {.hipX = 11, .torso = 174, .head = 178, .nearUpper = 30, .nearFore = 60, .farUpper = -30, .farFore = -10,
     .nearThigh = 30, .nearShin = 10, .farThigh = -25, .farShin = -30, .flags = farArmFree},
    {.hipX = 11, .torso = 172, .head = 176, .nearUpper = 10, .nearFore = 40, .farUpper = -10, .farFore = 10,
     .nearThigh = 10, .nearShin = -5, .farThigh = 5, .farShin = -40, .flags = farArmFree},
    {.hipX = 11, .torso = 174, .head = 178, .nearUpper = -30, .nearFore = -10, .farUpper = 30, .farFore = 60,
     .nearThigh = -25, .nearShin = -30, .farThigh = 30, .farShin = 10, .flags = farArmFree},
    {.hipX = 11, .torso = 172, .head = 176, .nearUpper = -10, .nearFore = 10, .farUpper = 10, .farFore = 40,
     .nearThigh = 5, .nearShin = -40, .farThigh = 10, .farShin = -5, .flags = farArmFree},
    {.hipX = 11, .torso = 192, .head = 210, .nearUpper = 40, .nearFore = -40, .farUpper = 50, .farFore = -30,
     .nearThigh = 12, .nearShin = 0, .farThigh = -12, .farShin = 0, .flags = farArmFree | mouthOpen | eyesShut},
    {.hipX = 11, .torso = 186, .head = 200, .nearUpper = 140, .nearFore = 170, .farUpper = 150, .farFore = 175,
     .nearThigh = 14, .nearShin = 0, .farThigh = -14, .farShin = 0, .flags = farArmFree | mouthOpen | eyesShut},
}};

// --- blood and fire ---------------------------------------------------------------

void disc(Picture& p, float cx, float cy, float r, Ink ink) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) p.at(x, y) = ink;
        }
}

struct Drop {
    float x, y, r;
};

// A splash where a blow lands: a burst of drops around a wet core.
Picture bloodSplash() {
    Picture p = clearPicture(16, 16);
    const Drop drops[] = {{8, 8, 3.2f}, {4, 5, 1.6f}, {12.5f, 4.5f, 1.5f}, {3, 11, 1.3f}, {12, 11.5f, 1.8f},
                          {8, 2, 1.1f}, {1.5f, 8, 1}, {14.5f, 8, 1}, {8, 14, 1.2f}, {5.5f, 13.5f, 0.8f}};
    for (const Drop& d : drops) disc(p, d.x, d.y, d.r, R);
    disc(p, 7.3f, 7.3f, 1.2f, S2);  // a wet gleam
    outline(p, A1);
    return p;
}

// The spurt from a beheaded body's neck, rising from the bottom middle of a
// 22 x 16 picture (where the neck stands when it is drawn) in three heights.
Picture neckSpurt(int frame) {
    Picture p = clearPicture(22, 16);
    const float height = 5.0f + 4.5f * static_cast<float>(frame);
    // The jet: a column from the neck, fanning out toward its top.
    for (float t = 0; t <= 1.0f; t += 0.04f) {
        const float y = 15.5f - height * t;
        const float spread = 0.9f + 2.6f * t * t;
        disc(p, 11, y, spread * 0.8f, R);
    }
    // Drops falling away on both sides.
    const float h = height;
    const Drop drops[] = {{11 - 0.35f * h, 15.5f - 0.8f * h, 1.1f}, {11 + 0.4f * h, 15.5f - 0.7f * h, 1.0f},
                          {11 - 0.55f * h, 15.5f - 0.35f * h, 0.9f}, {11 + 0.6f * h, 15.5f - 0.3f * h, 1.0f}};
    for (int i = 0; i < frame + 1 && i < 4; ++i) disc(p, drops[i].x, drops[i].y, drops[i].r, R);
    outline(p, A1);
    return p;
}

// The fireball flying left: a white-hot core in a gold flame with a red
// tail that flickers from frame to frame, ringed in black so that it stands
// out on sand, stone and foliage alike.
Picture fireball(int frame) {
    Picture p = clearPicture(12, 9);
    const float wobble[3] = {0, 0.8f, -0.6f};
    const float w = wobble[frame - 1];
    for (int i = 0; i < 4; ++i) {
        const float x = 4.6f + 1.5f * static_cast<float>(i);
        const float y = 4.5f + (i % 2 == 0 ? w : -w) * 0.6f;
        disc(p, x, y, 3.4f - 0.7f * static_cast<float>(i), R);
    }
    disc(p, 4.2f, 4.5f, 2.6f, P);
    disc(p, 3.8f, 4.4f + w * 0.3f, 1.5f, W);
    outline(p, K);
    return p;
}

}  // namespace

void generateSprites(AssetWriter& out) {
    out.picture("sprites/morq1.gif", standingFigure(sorcererStanding, sorcererLook()));
    out.picture("sprites/morq2.gif", standingFigure(sorcererCasting, sorcererLook()));
    out.picture("sprites/velianne.gif", standingFigure(princessWaiting, princessLook()));

    out.picture("sprites/sang.gif", bloodSplash());
    for (int frame = 1; frame <= 3; ++frame) {
        out.picture("sprites/gicle" + std::to_string(frame) + ".gif", neckSpurt(frame));
        out.picture("sprites/feu" + std::to_string(frame) + ".gif", fireball(frame));
    }

    const char* gnomeNames[6] = {"gnome1", "gnome2", "gnome3", "gnome4", "gnomerire1", "gnomerire2"};
    for (std::size_t i = 0; i < gnomePoses.size(); ++i) {
        Picture p = clearPicture(24, 32);
        drawFigure(p, gnomePoses[i], gnomeLook(), gnomeBuild());
        out.picture(std::string("sprites/") + gnomeNames[i] + ".gif", p);
    }
}

}  // namespace assetgen
