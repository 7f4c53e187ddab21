#pragma once
// One fighter seen from its own side of the stage. Every movement handler is
// written once, for fighter A facing right in the plain ("normal") words; the
// Side turns that into any of the four cases: A or B, plain or R block.
//
//   - facing: A faces right in the plain words and left in the R words,
//     B the other way round;
//   - columns: an offset o from posX as seen facing right becomes 4 - o
//     facing left (col(o)), so front() is the edge toward the other fighter
//     and back() the edge behind;
//   - steps: forward() is +1 facing right, -1 facing left;
//   - words: a plain state or frame word gets its R twin in an R block.

#include "game/Game.h"

namespace korvell {

// The R twin of a plain state word ("protegeH1" -> "protegeHR1",
// "rouladeAR" -> "rouladeARR"); words without a twin are returned unchanged.
State rTwin(State plain);
// Whether the word is the R twin of another ("deboutR", "protegeDR1").
bool isRTwin(State state);
// The R twin of a base frame ("marche1" -> "marche1R") and of "touche4" and
// "tombe4"; others unchanged.
Frame rTwin(Frame plain);
// A plain word as a block reads it: its R twin in an R block (`r`), else
// itself. In "inverse" every block reads the R words.
inline State rTwinIf(bool r, State plain) { return r ? rTwin(plain) : plain; }
inline Frame rTwinIf(bool r, Frame plain) { return r ? rTwin(plain) : plain; }

class Side {
public:
    // The view of a chain block: `rBlock` is true for the R twins' blocks.
    Side(Game& game, Who who, bool rBlock);
    // The view that the orientation in force gives (readers, choosers,
    // spacing): R words in "inverse".
    static Side current(Game& game, Who who);

    Game& game;
    Fighter& me;
    Fighter& other;

    bool isA() const { return who_ == Who::A; }
    bool isB() const { return who_ == Who::B; }
    bool rBlock() const { return r_; }
    bool facesRight() const { return isA() != r_; }

    // Columns, from the fighter's column.
    int col(int offsetFacingRight) const {
        return me.posX + (facesRight() ? offsetFacingRight : 4 - offsetFacingRight);
    }
    int front() const { return col(4); }
    int back() const { return col(0); }
    int forward() const { return facesRight() ? 1 : -1; }
    // Columns from this fighter to the other, counted forward: negative once
    // it has passed the other.
    int gapAhead() const { return (other.posX - me.posX) * forward(); }
    // The screen word of a step: "droite" for +1, "gauche" for -1.
    static Direction screenWord(int step) { return step > 0 ? Direction::droite : Direction::gauche; }

    // Words: plain in, the block's form out.
    State word(State plain) const { return rTwinIf(r_, plain); }
    Frame word(Frame plain) const { return rTwinIf(r_, plain); }
    bool in(State plain) const { return me.state == word(plain); }

    // Time in the current state.
    int t() const { return game.round.tick - me.stateStart; }

    // "starts": a move that runs to its end.
    void start(State plain) const;
    // "enters": only the state name changes.
    void enter(State plain) const { me.state = word(plain); }
    void show(Frame plain) const { me.sprite = word(plain); }
    void step(int columns) const { me.posX += columns; }

    // Zones and weapon point by offsets as seen facing right.
    void placeZones(int headO, int neckO, int bodyO, int legsO) const;
    void placeZones(int o) const { placeZones(o, o, o, o); }
    void placeWeapon(int o) const { me.blade.col = col(o); }
    void placeWeapon(int o, int row) const {
        me.blade.col = col(o);
        me.blade.row = row;
    }

    // The rest position: zones on the front edge, weapon on the back edge.
    static constexpr int frontEdge = 4;
    static constexpr int backEdge = 0;
    // Weapon row 14 reaches no body zone.
    static constexpr int raisedBlade = 14;
    // The legs' row while the feet are on the floor.
    static constexpr int floorRow = 20;

private:
    Who who_;
    bool r_;
};

}  // namespace korvell
