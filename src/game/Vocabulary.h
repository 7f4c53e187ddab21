#pragma once
// The game's own words. Every state, frame, stage, mode, direction, status and
// draw class is an enumerator named exactly as the word, so a misspelt word is
// a compile error. Each type's first enumerator, `unset`, is the empty text
// that a field holds before anything has written it.
//
// Each list is written once, as an X-macro, and gives both the enum and the
// text table that traces, scripts and file paths use.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace korvell {

#define KORVELL_FLAGS(X) X(non) X(oui)

#define KORVELL_STATES(X)                                                                          \
    X(attente) X(attenteR) X(debout) X(deboutR)                                                    \
    X(avance) X(avance1) X(avance2) X(avance3) X(avance4)                                          \
    X(avanceR) X(avance1R) X(avance2R) X(avance3R) X(avance4R)                                     \
    X(recule) X(recule1) X(recule2) X(recule3) X(recule4)                                          \
    X(reculeR) X(recule1R) X(recule2R) X(recule3R) X(recule4R)                                     \
    X(saute) X(sauteR) X(assis) X(assis2) X(releve) X(assisR) X(assis2R) X(releveR)                \
    X(rouladeAV) X(finderoulade) X(rouladeAVR) X(finderouladeR) X(rouladeAR) X(rouladeARR)         \
    X(protegeH1) X(protegeH) X(protegeHR1) X(protegeHR)                                            \
    X(protegeD1) X(protegeD) X(protegeDR1) X(protegeDR)                                            \
    X(cou) X(couR) X(devant) X(devantR) X(genou) X(genouR)                                         \
    X(araignee) X(araigneeR) X(coupdepied) X(coupdepiedR) X(coupdetete) X(coupdeteteR)             \
    X(decapite) X(decapiteR) X(front) X(frontR) X(retourne) X(retourneR)                           \
    X(vainqueur) X(vainqueurR) X(vainqueurKO) X(vainqueurKOR)                                      \
    X(touche) X(touche1) X(toucheR) X(touche1R) X(tombe) X(tombe1) X(tombeR) X(tombe1R)            \
    X(clingD) X(clingH)                                                                            \
    X(mort) X(mortR) X(mortdecap) X(mortdecapR) X(mortSORCIER)                                     \
    X(victoire) X(sorcier) X(fini) X(sorcierFINI)

// The 59 base frame names, in the sprite tables' order; each has an R twin.
#define KORVELL_BASE_FRAMES(X)                                                                     \
    X(debout) X(assis1) X(assis2) X(attente1) X(attente2) X(attente3)                              \
    X(cou1) X(cou2) X(cou3) X(devant1) X(devant2) X(devant3) X(genou1) X(genou2) X(genou3)         \
    X(marche1) X(marche2) X(marche3) X(saut1) X(saut2)                                             \
    X(vainqueur1) X(vainqueur2) X(vainqueur3) X(retourne1) X(retourne2) X(retourne3)               \
    X(front1) X(front2) X(front3) X(toile1) X(toile2) X(toile3) X(toile4)                          \
    X(tombe1) X(tombe2) X(tombe3) X(protegeD) X(protegeH) X(tete1) X(tete2)                        \
    X(touche1) X(touche2) X(touche3) X(pied1) X(pied2)                                             \
    X(decap1) X(decap2) X(decap3) X(decap4) X(mort1) X(mort2) X(mort3) X(mort4)                    \
    X(roulade1) X(roulade2) X(roulade3) X(roulade4) X(roulade5) X(roulade6)


#define KORVELL_STAGES(X) X(plaine) X(foret) X(trone) X(arene)
#define KORVELL_MODES(X) X(solo) X(vs)
#define KORVELL_ORIENTATIONS(X) X(normal) X(inverse)
#define KORVELL_STATUSES(X) X(encours) X(gagne) X(perdu)
#define KORVELL_SORCERER_STATES(X) X(non) X(oui) X(mort)
#define KORVELL_DIRECTIONS(X) \
    X(neutre) X(haut) X(bas) X(gauche) X(droite) X(hautG) X(hautD) X(basG) X(basD)
#define KORVELL_DRAW_CLASSES(X) \
    X(normal) X(inverse) X(large1R) X(large3R) X(large4R) X(large1) X(large3) X(large4)

#define KORVELL_ENUMERATOR(name) name,
#define KORVELL_TWIN_ENUMERATOR(name) name##R,
#define KORVELL_NAME(name) #name,
#define KORVELL_TWIN_NAME(name) #name "R",

enum class Flag { unset, KORVELL_FLAGS(KORVELL_ENUMERATOR) };
enum class State { unset, KORVELL_STATES(KORVELL_ENUMERATOR) };
// Base frames, then their R twins in the same order, then fighter B's three
// extra frames, then the four frames that no sprite table row names.
enum class Frame {
    unset,
    KORVELL_BASE_FRAMES(KORVELL_ENUMERATOR)
    KORVELL_BASE_FRAMES(KORVELL_TWIN_ENUMERATOR)
    sorcier1, sorcier2, velianne,
    touche4, touche4R, tombe4, tombe4R
};
enum class Stage { unset, KORVELL_STAGES(KORVELL_ENUMERATOR) };
enum class Mode { unset, KORVELL_MODES(KORVELL_ENUMERATOR) };
enum class Orientation { unset, KORVELL_ORIENTATIONS(KORVELL_ENUMERATOR) };
enum class GameStatus { unset, KORVELL_STATUSES(KORVELL_ENUMERATOR) };
enum class SorcererState { unset, KORVELL_SORCERER_STATES(KORVELL_ENUMERATOR) };
enum class Direction { unset, KORVELL_DIRECTIONS(KORVELL_ENUMERATOR) };
enum class DrawClass { unset, KORVELL_DRAW_CLASSES(KORVELL_ENUMERATOR) };

// The text table of each word type: names[e] is the word of enumerator e.
template <class E>
struct Words;

#define KORVELL_WORDS(Type, LIST)                                                                  \
    template <>                                                                                    \
    struct Words<Type> {                                                                           \
        static constexpr std::string_view names[] = {"", LIST(KORVELL_NAME)};                      \
    };

KORVELL_WORDS(Flag, KORVELL_FLAGS)
KORVELL_WORDS(State, KORVELL_STATES)
KORVELL_WORDS(Stage, KORVELL_STAGES)
KORVELL_WORDS(Mode, KORVELL_MODES)
KORVELL_WORDS(Orientation, KORVELL_ORIENTATIONS)
KORVELL_WORDS(GameStatus, KORVELL_STATUSES)
KORVELL_WORDS(SorcererState, KORVELL_SORCERER_STATES)
KORVELL_WORDS(Direction, KORVELL_DIRECTIONS)
KORVELL_WORDS(DrawClass, KORVELL_DRAW_CLASSES)

template <>
struct Words<Frame> {
    static constexpr std::string_view names[] = {
        "",
        KORVELL_BASE_FRAMES(KORVELL_NAME)
        KORVELL_BASE_FRAMES(KORVELL_TWIN_NAME)
        "sorcier1", "sorcier2", "velianne",
        "touche4", "touche4R", "tombe4", "tombe4R"};
};

#undef KORVELL_WORDS

constexpr int baseFrameCount = 59;

template <class E>
constexpr std::size_t wordCount() {
    return std::size(Words<E>::names);
}

// The word of an enumerator ("" for unset).
template <class E>
constexpr std::string_view text(E e) {
    return Words<E>::names[static_cast<std::size_t>(e)];
}

// The enumerator of a word, exactly and with case; "" gives unset.
template <class E>
constexpr std::optional<E> parseWord(std::string_view word) {
    for (std::size_t i = 0; i < wordCount<E>(); ++i) {
        if (Words<E>::names[i] == word) return static_cast<E>(i);
    }
    return std::nullopt;
}

constexpr Flag flagOf(bool b) { return b ? Flag::oui : Flag::non; }

// The ways a fighter lies dead: killed by blows ("mort", "mortR") or
// beheaded ("mortdecap", "mortdecapR").
constexpr bool isKilledByBlows(State s) { return s == State::mort || s == State::mortR; }
constexpr bool isBeheaded(State s) { return s == State::mortdecap || s == State::mortdecapR; }
constexpr bool isDead(State s) { return isKilledByBlows(s) || isBeheaded(s); }

}  // namespace korvell
