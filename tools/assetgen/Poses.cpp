// Every fighter picture as one pose of the figure model. Angles are absolute
// degrees: 0 down, 90 forward, 180 up, -90 back. Poses stand on the bottom
// row unless `ungrounded`; `lift` raises them (the jump).
//
// What the pictures must reach: the fighter's own column is the picture's
// leftmost 8 pixels and its front edge the pixels 32-39; a blow's blade tip
// lies on the aimed zone's row (head y 16-23, neck 24-31, body 40-47, legs
// 56-63) and reaches the column the attack strikes (neck, leg and overhead
// chops from x 56, body chop from 48, web spin and kick from 40).
//
// Each move reads at a glance: the neck chop swings level at neck height,
// the body chop at the waist, the overhead chop comes down from above the
// head onto it (faint blades fan down behind it), the leg chop kneels low;
// the web spin fans its blade round, the turn (and the flying neck chop's
// spin) whirls it flat at neck height; the guards hold it across, over the
// head or down before the body; the jump tucks its feet clear of the floor,
// the crouch sits low on it; every idle frame shows the blade.
#include "assetgen/Poses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assetgen {

namespace {

// The tucked ball of the roll, turned by `spin` for each phase.
constexpr Pose tuck(float spin) {
    // Every roll frame shares this one curled body, with both thighs raised high, the torso tipped
    // forward and the blade tucked behind, and only `spin` differs, so the four roulade rows are
    // the same ball turned to different angles; being constexpr, it builds its Pose while the
    // table is initialised, and the fields it does not name (such as `lift`) keep Pose's default
    // member initialisers.
    return {.hipX = 20, .torso = 128, .head = 100, .nearUpper = 115, .nearFore = 40, .farUpper = 0, .farFore = 0,
            .nearThigh = 160, .nearShin = 25, .farThigh = 145, .farShin = 15, .blade = 265, .yaw = 0, .spin = spin,
            .flags = bladeBehind};
}

// Each row holds a picture name, the width of the picture it is drawn into, and the pose, with
// designated initialisers that must follow Pose's declaration order or the row will not compile;
// unnamed fields take their defaults. Angles follow the file's convention, so torso 176 in
// "debout" is upright tipped 4 degrees forward, and blade 90 in "cou2" and "cou3" points straight
// forward, giving the level neck swing. Names are looked up by exact match, and a repeated name
// would leave its later rows unreachable.
const std::vector<PoseRow> table = {
    // --- standing, walking, idling ----------------------------------------------
    {"debout", 40, {.hipX = 16, .torso = 176, .head = 182, .nearUpper = 22, .nearFore = 78, .nearThigh = 22,
                    .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = 168}},
    {"marche1", 40, {.hipX = 17, .torso = 174, .head = 180, .nearUpper = 10, .nearFore = 60, .nearThigh = 45,
                 .nearShin = 8, .farThigh = -10, .farShin = -12, .blade = 160}},
    {"marche2", 40, {.hipX = 17, .torso = 174, .head = 180, .nearUpper = 14, .nearFore = 62, .nearThigh = 30,
                 .nearShin = 18, .farThigh = -26, .farShin = -32, .blade = 180}},
    {"marche3", 40, {.hipX = 17, .torso = 175, .head = 181, .nearUpper = 5, .nearFore = 75, .nearThigh = 2,
                 .nearShin = -2, .farThigh = 38, .farShin = -48, .blade = 188}},
    {"attente1", 40, {.hipX = 17, .torso = 181, .head = 184, .nearUpper = 12, .nearFore = 45, .nearThigh = 9,
                      .nearShin = 0, .farThigh = -9, .farShin = 0, .blade = 22}},
    {"attente2", 48, {.hipX = 17, .torso = 184, .head = 192, .nearUpper = 20, .nearFore = 60, .nearThigh = 9,
                  .nearShin = 0, .farThigh = -9, .farShin = 0, .blade = -28}},
    {"attente3", 48, {.hipX = 17, .torso = 178, .head = 172, .nearUpper = 20, .nearFore = 140, .nearThigh = 10,
                  .nearShin = 0, .farThigh = -8, .farShin = 0, .blade = 190, .yaw = 40}},
    {"retourne1", 40, {.hipX = 19, .torso = 178, .head = 180, .nearUpper = 70, .nearFore = 118, .nearThigh = 12,
                   .nearShin = 0, .farThigh = -12, .farShin = 0, .blade = 92, .yaw = 60, .whirl = true}},
    {"retourne2", 40, {.hipX = 20, .torso = 180, .head = 180, .nearUpper = 60, .nearFore = 100, .nearThigh = 10,
                   .nearShin = 0, .farThigh = -10, .farShin = 0, .blade = 92, .yaw = 95, .whirl = true}},
    {"retourne3", 40, {.hipX = 21, .torso = 178, .head = 180, .nearUpper = 70, .nearFore = 118, .nearThigh = 12,
                   .nearShin = 0, .farThigh = -12, .farShin = 0, .blade = 92, .yaw = 125, .whirl = true}},

    // --- jump and crouch ----------------------------------------------------------
    {"saut1", 48, {.hipX = 17, .lift = 14, .torso = 172, .head = 178, .nearUpper = 40, .nearFore = 120, .nearThigh = 110,
               .nearShin = 15, .farThigh = 90, .farShin = -15, .blade = 165}},
    {"saut2", 48, {.hipX = 17, .lift = 26, .torso = 168, .head = 176, .nearUpper = 40, .nearFore = 90, .nearThigh = 135,
               .nearShin = 5, .farThigh = 120, .farShin = -25, .blade = 170}},
    {"assis1", 40, {.hipX = 16, .torso = 166, .head = 178, .nearUpper = 40, .nearFore = 120, .nearThigh = 88,
                .nearShin = -35, .farThigh = 62, .farShin = -62, .blade = 175}},
    {"assis2", 40, {.hipX = 14, .torso = 160, .head = 172, .nearUpper = 50, .nearFore = 120, .nearThigh = 105,
                .nearShin = -40, .farThigh = 85, .farShin = -80, .blade = 180}},

    // --- guards ---------------------------------------------------------------------
    {"protegeH", 48, {.hipX = 17, .torso = 184, .head = 184, .nearUpper = 129, .nearFore = 159, .nearThigh = 20,
                  .nearShin = -2, .farThigh = -14, .farShin = -6, .blade = -97, .flags = bendUp}},
    {"protegeD", 48, {.hipX = 16, .torso = 172, .head = 178, .nearUpper = 45, .nearFore = 105, .nearThigh = 22,
                      .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = 4}},

    // --- blade chops ----------------------------------------------------------------
    {"cou2", 48, {.hipX = 17, .torso = 182, .head = 178, .nearUpper = -54, .nearFore = 151, .nearThigh = 20,
              .nearShin = -4, .farThigh = -18, .farShin = -8, .blade = 90}},
    {"cou3", 73, {.hipX = 15, .torso = 168, .head = 172, .nearUpper = 77, .nearFore = 136, .nearThigh = 52,
              .nearShin = 4, .farThigh = -38, .farShin = -30, .blade = 90}},
    {"devant1", 40, {.hipX = 17, .torso = 184, .head = 180, .nearUpper = -72, .nearFore = 31, .nearThigh = 18,
                 .nearShin = -4, .farThigh = -18, .farShin = -8, .blade = 125}},
    {"devant2", 40, {.hipX = 16, .torso = 176, .head = 178, .nearUpper = 50, .nearFore = 110, .nearThigh = 26,
                 .nearShin = 0, .farThigh = -20, .farShin = -10, .blade = 180}},
    {"devant3", 64, {.hipX = 12, .torso = 165, .head = 172, .nearUpper = 12, .nearFore = 102, .nearThigh = 45,
                 .nearShin = 2, .farThigh = -32, .farShin = -25, .blade = 84}},
    {"genou1", 40, {.hipX = 16, .torso = 186, .head = 180, .nearUpper = 5, .nearFore = 150, .nearThigh = 88,
                    .nearShin = 0, .farThigh = 8, .farShin = -90, .blade = 215, .flags = bladeBehind}},
    {"genou3", 64, {.hipX = 18, .torso = 190, .head = 182, .nearUpper = 28, .nearFore = 42, .nearThigh = 85,
                    .nearShin = 0, .farThigh = 5, .farShin = -90, .blade = 91, .flags = bladeLow}},
    {"front1", 48, {.hipX = 17, .torso = 184, .head = 182, .nearUpper = 40, .nearFore = 120, .nearThigh = 18,
                .nearShin = -4, .farThigh = -18, .farShin = -8, .blade = -150, .flags = bendUp}},
    {"front2", 48, {.hipX = 16, .torso = 192, .head = 190, .nearUpper = 134, .nearFore = 175, .nearThigh = 20,
                .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = -120, .flags = bendUp}},
    {"front3", 64, {.hipX = 14, .torso = 165, .head = 170, .nearUpper = 135, .nearFore = 171, .nearThigh = 45,
                .nearShin = 2, .farThigh = -32, .farShin = -25, .blade = 80, .trailFrom = 178, .trailBlades = 3}},

    // --- web spin, head butt, kick --------------------------------------------------
    {"toile1", 48, {.hipX = 15, .torso = 190, .head = 184, .nearUpper = 60, .nearFore = 130, .nearThigh = 22,
                    .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = 140}},
    {"toile2", 48, {.hipX = 15, .torso = 192, .head = 184, .nearUpper = 50, .nearFore = 80, .nearThigh = 22,
                .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = 40, .trailFrom = 140, .trailBlades = 3}},
    {"toile3", 48, {.hipX = 15, .torso = 190, .head = 184, .nearUpper = 40, .nearFore = 70, .nearThigh = 22,
                .nearShin = -2, .farThigh = -16, .farShin = -6, .blade = -40, .flags = bladeLow, .trailFrom = 40,
                .trailBlades = 3}},
    {"toile4", 64, {.hipX = 14, .torso = 194, .head = 182, .nearUpper = 24, .nearFore = 75, .nearThigh = 30,
                .nearShin = 4, .farThigh = -14, .farShin = -8, .blade = 92, .trailFrom = 200, .trailBlades = 4}},
    {"tete1", 48, {.hipX = 14, .torso = 196, .head = 200, .nearUpper = 35, .nearFore = 70, .nearThigh = 20,
                   .nearShin = -2, .farThigh = -14, .farShin = -6, .blade = 62}},
    {"tete2", 40, {.hipX = 15, .torso = 138, .head = 128, .nearUpper = -35, .nearFore = -20, .nearThigh = 38,
                   .nearShin = 8, .farThigh = -38, .farShin = -42, .blade = -110, .flags = bladeBehind}},
    {"pied1", 48, {.hipX = 15, .torso = 190, .head = 184, .nearUpper = 60, .nearFore = 150, .nearThigh = 100,
                   .nearShin = 10, .farThigh = -4, .farShin = 0, .blade = 200, .flags = bladeBehind}},
    {"pied2", 48, {.hipX = 16, .torso = 196, .head = 186, .nearUpper = 40, .nearFore = 150, .nearThigh = 50,
                   .nearShin = 66, .farThigh = -6, .farShin = 0, .blade = 210, .flags = bladeBehind}},

    // --- hit, knocked down ----------------------------------------------------------
    {"touche1", 40, {.hipX = 19, .torso = 198, .head = 200, .nearUpper = 50, .nearFore = 110, .nearThigh = 20,
                     .nearShin = 5, .farThigh = -25, .farShin = -10, .blade = 130, .flags = mouthOpen}},
    {"touche2", 40, {.hipX = 20, .torso = 206, .head = 218, .nearUpper = 70, .nearFore = 140, .nearThigh = 30,
                     .nearShin = 20, .farThigh = -15, .farShin = -5, .blade = 120, .flags = mouthOpen | eyesShut}},
    {"tombe1", 48, {.hipX = 18, .torso = 180, .head = 195, .nearUpper = 80, .nearFore = 130, .nearThigh = 70,
                    .nearShin = 40, .farThigh = 60, .farShin = 20, .blade = 120, .spin = -40, .flags = mouthOpen}},
    {"tombe2", 64, {.hipX = 32, .torso = 180, .head = 185, .nearUpper = 100, .nearFore = 120, .nearThigh = 30,
                    .nearShin = -10, .farThigh = 10, .farShin = 0, .blade = 140, .spin = -88, .flags = eyesShut}},
    {"tombe3", 64, {.hipX = 16, .torso = 160, .head = 170, .nearUpper = 40, .nearFore = 70, .nearThigh = 80,
                    .nearShin = 0, .farThigh = 10, .farShin = -90, .blade = 40, .flags = bladeLow}},

    // --- dying ------------------------------------------------------------------------
    {"decap1", 40, {.hipX = 20, .torso = 178, .head = 180, .nearUpper = 15, .nearFore = 40, .nearThigh = 14,
                    .nearShin = -2, .farThigh = -12, .farShin = -4, .blade = 30, .flags = headless}},
    {"decap2", 40, {.hipX = 17, .torso = 172, .head = 180, .nearUpper = 5, .nearFore = 20, .nearThigh = 5,
                    .nearShin = -90, .farThigh = -5, .farShin = -95, .blade = 70, .flags = headless}},
    {"decap3", 48, {.hipX = 22, .torso = 172, .head = 180, .nearUpper = 40, .nearFore = 60, .nearThigh = 5,
                    .nearShin = -90, .farThigh = -5, .farShin = -95, .blade = 80, .spin = 45, .flags = headless}},
    {"decap4", 64, {.hipX = 28, .torso = 180, .head = 180, .nearUpper = 150, .nearFore = 170, .nearThigh = -5,
                    .nearShin = -10, .farThigh = 5, .farShin = 0, .blade = 170, .spin = 90, .flags = headless}},
    {"mort2", 48, {.hipX = 17, .torso = 150, .head = 120, .nearUpper = 10, .nearFore = 30, .nearThigh = 60,
                   .nearShin = -90, .farThigh = 20, .farShin = -95, .blade = 80, .flags = eyesShut | bladeLow}},
    {"mort3", 48, {.hipX = 20, .torso = 170, .head = 150, .nearUpper = 80, .nearFore = 100, .nearThigh = 70,
                   .nearShin = 10, .farThigh = 40, .farShin = -20, .blade = 20, .spin = -60, .flags = eyesShut}},
    {"mort4", 64, {.hipX = 32, .torso = 180, .head = 190, .nearUpper = 130, .nearFore = 150, .nearThigh = 12,
                   .nearShin = -4, .farThigh = -6, .farShin = 0, .blade = 100, .spin = -90, .flags = eyesShut}},

    // --- rolling ------------------------------------------------------------------------
    {"roulade1", 40, tuck(40)},
    {"roulade2", 40, tuck(115)},
    {"roulade3", 40, tuck(180)},
    {"roulade5", 40, tuck(0)},

    // --- victory --------------------------------------------------------------------------
    {"vainqueur1", 40, {.hipX = 17, .torso = 180, .head = 184, .nearUpper = 25, .nearFore = 60, .nearThigh = 10,
                        .nearShin = 0, .farThigh = -10, .farShin = 0, .blade = 2}},
    {"vainqueur2", 40, {.hipX = 17, .torso = 182, .head = 190, .nearUpper = 30, .nearFore = 165, .farUpper = 160,
                        .farFore = 175, .nearThigh = 10, .nearShin = 0, .farThigh = -10, .farShin = 0, .blade = 215,
                        .flags = mouthOpen | farArmFree | bladeBehind}},
    {"vainqueur3", 40, {.hipX = 17, .torso = 184, .head = 198, .nearUpper = 25, .nearFore = 60, .farUpper = 165,
                        .farFore = 178, .nearThigh = 12, .nearShin = 0, .farThigh = -12, .farShin = 0, .blade = 4,
                        .flags = mouthOpen | farArmFree}},
};

}  // namespace

// Hands out the whole table, in declaration order, by const reference; the vector lives for the
// whole run, so the reference never dangles.
const std::vector<PoseRow>& fighterPoses() { return table; }

// Looks up a pose by its picture name, without ".gif", with an exact, case-sensitive match;
// `picture` must be a null-terminated string.
const PoseRow& fighterPose(const char* picture) {
    // A linear scan in table order, which is cheap for a table of about fifty rows; iterating by
    // reference lets the returned reference point into the table itself.
    for (const PoseRow& row : table)
        if (std::strcmp(row.picture, picture) == 0) return row;
    // An unknown name is fatal rather than reported to the caller, so every caller receives a real
    // row and needs no not-found check.
    std::fprintf(stderr, "korvell_assetgen: no pose named %s\n", picture);
    // `std::exit` does not return, so no return statement is needed after it; the tool stops with
    // status 1, which marks the run as failed.
    std::exit(1);
}

}  // namespace assetgen
