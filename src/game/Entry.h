#pragma once
// Control flow as values. Every place the game can go on from is an Entry; a
// step does its work and returns the Entry where the program goes on. The
// program is one loop over that, from StartUp to ProgramExit.

namespace korvell {

struct Game;

enum class Entry {
    // start-up and pages
    StartUp,
    TitleScreen,
    MainMenu,
    MainMenuLoop,           // the menu's rows again, over the page as it stands
    StageSelect,
    SoundOptions,
    DisplayOptions,
    CreditsScreen,
    ControlsKeysPage,
    MovingControlsPage,
    FightingControlsPage,
    StoryScreen,
    ProgramExit,

    // a round
    RoundSetup,
    FramePass,              // top of a pass: tick + 1, then the round-state dispatcher

    // fighter A
    FighterAHitTests,
    FighterABusyGate,
    FighterAInput,
    FighterANeutralCheck,
    FighterAMoveChooser,
    FighterAStateDispatch,
    FighterAUpdateEnd,

    // fighter B
    FighterBBladeHitTest,
    FighterBBusyGate,
    FighterBInput,
    ComputerOpponent,
    FighterBNeutralCheck,
    FighterBMoveChooser,
    FighterBStateDispatch,
    FighterBUpdateEnd,

    // after both fighters
    FighterSpacing,
    HeadFlight,
    GnomePhaseUpdate,
    SceneDraw,
    PassEnd,                // present, hold the rate, read one typed key
};

// How a state handler hands the tick over.
enum class Flow {
    EndUpdate,      // the fighter's update is over for this tick
    Redispatch,     // run the fighter's chain again from its first test
    FallThrough,    // go on with the next test of the chain
    JumpToDrawing,  // skip the rest of the fighter part: SceneDraw
};

// Runs one step and returns where the program goes on.
Entry runEntry(Game& game, Entry entry);

}  // namespace korvell
