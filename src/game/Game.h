#pragma once
// The whole game state: one instance of every record, owned by one Game and
// passed by reference to every part. Field names are the game's flat names
// without their A/B ending (A.posX is posXA). Numbers are whole: int.

#include "game/Vocabulary.h"
#include "platform/Platform.h"

namespace korvell {

struct BodyZone {
    int col = 0;
    int row = 0;
};

// The cell that a fighter's blade, head or foot reaches this tick.
struct WeaponPoint {
    int col = 0;
    int row = 0;
};

struct Fighter {
    int posX = 0;                 // sprite cell column, 1..39
    State state = State::unset;
    int stateStart = 0;           // tick at which `state` began
    Flag busy = Flag::unset;      // oui: the move runs to its end
    BodyZone head, neck, body, legs;
    WeaponPoint blade;
    Flag decapitable = Flag::unset;
    int energy = 0;
    int idleTicks = 0;
    DrawClass drawClass = DrawClass::unset;
    int fwdStep = 0;
    int backStep = 0;
    Flag bleed = Flag::unset;
    int spurtFrame = 0;
    Flag guardHReady = Flag::unset;
    Flag guardDReady = Flag::unset;
    Flag crouchHeld = Flag::unset;
    int stickX = 0;               // 6 left, 7 centre, 8 right
    int stickY = 0;               // 6 up, 7 centre, 8 down
    Direction direction = Direction::unset;
    Flag fire = Flag::unset;
    Flag exitWalk = Flag::unset;
    Flag timeBonus = Flag::unset;
    Flag enterFromLeft = Flag::unset;  // fighter A only
    Frame sprite = Frame::unset;
    ImageHandle spriteImg = 0;
    int spriteCol = 0;
    int spriteRow = 0;
    int pixelX = 0;
    int pixelY = 0;
};

// The guardians of a solo game are numbered 0 to lastGuardian; the sorcerer
// comes after the last.
constexpr int lastGuardian = 7;

// What survives a round set-up.
struct MatchState {
    Mode gameMode = Mode::unset;
    Stage stage = Stage::unset;
    int opponentNumber = 0;       // guardian 0..lastGuardian
    SorcererState sorcererState = SorcererState::unset;
    Flag princessScene = Flag::unset;
    int scoreA = 0;
    int scoreB = 0;
};

// A two-player round's timer at its start: a unit goes every 101 ticks.
constexpr int roundTimerStart = 60;

// The round in progress.
struct RoundState {
    int tick = 0;
    Orientation orientation = Orientation::unset;
    GameStatus gameStatus = GameStatus::unset;
    int roundTimer = 0;
    int lastTimerTick = 0;
    Flag entranceWalk = Flag::unset;
    Flag timeUpExit = Flag::unset;
    Flag roundEndWait = Flag::unset;
    Flag roundEndDone = Flag::unset;
    int distance = 0;
    Flag showVersion = Flag::unset;
};

struct Options {
    Flag fullScreenOn = Flag::unset;
    Flag musicOn = Flag::unset;
    Flag creditsThemeOn = Flag::unset;
    SoundHandle themeHandle = 0;
};

// The computer opponent's memory.
struct AiMemory {
    int aiStep = 0;
    int headHitsB = 0;
    int neckHitsB = 0;
    int legsHitsB = 0;
};

struct SeveredHead {
    int headX = 0;
    int headY = 0;
    int headFrame = 0;
    Flag headKicked = Flag::unset;
    ImageHandle headImg = 0;
    ImageHandle headShadowImg = 0;
};

struct Gnome {
    Flag postRoundActive = Flag::unset;
    int gnomeX = 0;
    int gnomeFrame = 0;
    Flag gnomeAtBody = Flag::unset;
    Flag gnomeLaughDone = Flag::unset;
    ImageHandle gnomeImg = 0;
};

struct Fireball {
    int fireballX = 0;
    int fireballY = 0;
    ImageHandle fireballImg = 0;
};

struct BloodEffects {
    int spurtX = 0;
    int spurtY = 0;
    int splashCol = 0;
    int splashRow = 0;
    int splashX = 0;
    int splashY = 0;
    ImageHandle effectImg = 0;
};

struct StageImages {
    ImageHandle pictureImg = 0;
    ImageHandle backLayerImg = 0;
    ImageHandle leftTreesImg = 0;
    ImageHandle rightTreesImg = 0;
};

// Fighter A or fighter B: picks a fighter's record, sprite table, chain and
// steps.
enum class Who { A, B };

constexpr Who otherOf(Who who) { return who == Who::A ? Who::B : Who::A; }

// Every record the game keeps from pass to pass: plain values, so a copy of
// them is a moment of the game that can be put back.
struct GameRecords {
    Fighter A;
    Fighter B;
    MatchState match;
    RoundState round;
    Options options;
    AiMemory ai;
    SeveredHead head;
    Gnome gnome;
    Fireball fireball;
    BloodEffects blood;
    StageImages images;
};

struct Game : GameRecords {
    explicit Game(Platform& p) : platform(p) {}

    Fighter& fighter(Who who) { return who == Who::A ? A : B; }
    const Fighter& fighter(Who who) const { return who == Who::A ? A : B; }

    Platform& platform;
};

}  // namespace korvell
