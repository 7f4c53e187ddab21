/*
 * Builds, on first use, one table of named text accessors over the Game records, and answers
 * lookups by name against it. Each entry wraps an accessor lambda in a MemberField. The member's
 * type, deduced from what the lambda returns, picks how it is read and written: whole numbers
 * through to_string and from_chars, other types through text and parseWord. Fighter members are
 * registered twice through addFighter, under name + "A" for A and name + "B" for B. findField and
 * fieldNames only read the finished table.
 */
#include "game/Fields.h"

#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "game/Game.h"

namespace korvell {

namespace {

// --- values as text ---------------------------------------------------------

std::string toText(int n) { return std::to_string(n); }

// An empty word becomes emptyText, so the printed value is never blank; the matching fromText
// turns emptyText back into an empty word.
template <class E>
std::string toText(E e) {
    const std::string_view word = text(e);
    return std::string(word.empty() ? emptyText : word);
}

// The pointer argument is unused and only picks this overload. All of s must be consumed: "12"
// gives 12 and "-5" gives -5. "12x", " 5", "+5", an empty string and a value beyond int's range
// all give nullopt.
std::optional<int> fromText(std::string_view s, int*) {
    int n = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// This mirrors toText: emptyText is handed to parseWord as an empty view, so a value that get
// printed as emptyText reads back as the empty word.
template <class E>
std::optional<E> fromText(std::string_view s, E*) {
    return parseWord<E>(s == emptyText ? std::string_view{} : s);
}

// --- one field: an accessor from the game (const or not) to the member -------

template <class T, class Access>
class MemberField final : public Field {
public:
    // Access is one of the generic lambdas from add, so the same stored accessor serves the const
    // Game in get and the mutable Game in set.
    explicit MemberField(Access access) : access_(std::move(access)) {}

    std::string get(const Game& game) const override {
        return toText(access_(game));
    }
    // The text is parsed before anything is written, so a rejected value leaves the game
    // unchanged.
    bool set(Game& game, std::string_view value) const override {
        const std::optional<T> parsed = fromText(value, static_cast<T*>(nullptr));
        if (!parsed) return false;
        access_(game) = *parsed;
        return true;
    }
    // The same parse as set, without the write.
    bool accepts(std::string_view value) const override {
        return fromText(value, static_cast<T*>(nullptr)).has_value();
    }

private:
    Access access_;
};

using Registry = std::vector<std::pair<std::string, std::unique_ptr<Field>>>;

// T is found by calling the accessor on a non-const Game and stripping the reference. For posXA
// the accessor yields int&, so T is int and the whole-number overloads apply.
template <class Access>
void add(Registry& registry, std::string name, Access access) {
    using T = std::remove_reference_t<decltype(access(std::declval<Game&>()))>;
    registry.emplace_back(std::move(name), std::make_unique<MemberField<T, Access>>(std::move(access)));
}

// A fighter field under two flat names, ending in A and in B.
template <class Member>
void addFighter(Registry& registry, const std::string& name, Member member) {
    // The member lambda is captured by value and applied to g.A and then to g.B, so "energy"
    // registers "energyA" and then "energyB", in that order.
    add(registry, name + "A", [member](auto& g) -> auto& { return member(g.A); });
    add(registry, name + "B", [member](auto& g) -> auto& { return member(g.B); });
}

// Both macros name the local r, so they only work inside buildRegistry; they are undefined right
// after it.
#define KORVELL_FIGHTER(name, expr) addFighter(r, name, [](auto& f) -> auto& { return f.expr; })
#define KORVELL_FIELD(name, expr) add(r, name, [](auto& g) -> auto& { return g.expr; })

// The order of the calls here is the order fieldNames reports: each fighter name as its A entry
// and then its B entry, followed by the single-record fields.
Registry buildRegistry() {
    Registry r;
    KORVELL_FIGHTER("posX", posX);
    KORVELL_FIGHTER("state", state);
    KORVELL_FIGHTER("stateStart", stateStart);
    KORVELL_FIGHTER("busy", busy);
    KORVELL_FIGHTER("headCol", head.col);
    KORVELL_FIGHTER("headRow", head.row);
    KORVELL_FIGHTER("neckCol", neck.col);
    KORVELL_FIGHTER("neckRow", neck.row);
    KORVELL_FIGHTER("bodyCol", body.col);
    KORVELL_FIGHTER("bodyRow", body.row);
    KORVELL_FIGHTER("legsCol", legs.col);
    KORVELL_FIGHTER("legsRow", legs.row);
    KORVELL_FIGHTER("bladeCol", blade.col);
    KORVELL_FIGHTER("bladeRow", blade.row);
    KORVELL_FIGHTER("decapitable", decapitable);
    KORVELL_FIGHTER("energy", energy);
    KORVELL_FIGHTER("idleTicks", idleTicks);
    KORVELL_FIGHTER("drawClass", drawClass);
    KORVELL_FIGHTER("fwdStep", fwdStep);
    KORVELL_FIGHTER("backStep", backStep);
    KORVELL_FIGHTER("bleed", bleed);
    KORVELL_FIGHTER("spurtFrame", spurtFrame);
    KORVELL_FIGHTER("guardHReady", guardHReady);
    KORVELL_FIGHTER("guardDReady", guardDReady);
    KORVELL_FIGHTER("crouchHeld", crouchHeld);
    KORVELL_FIGHTER("stickX", stickX);
    KORVELL_FIGHTER("stickY", stickY);
    KORVELL_FIGHTER("direction", direction);
    KORVELL_FIGHTER("fire", fire);
    KORVELL_FIGHTER("exitWalk", exitWalk);
    KORVELL_FIGHTER("timeBonus", timeBonus);
    // Registered with the single-field macro on A alone, so there is a name enterFromLeftA but no
    // enterFromLeftB.
    KORVELL_FIELD("enterFromLeftA", A.enterFromLeft);  // fighter A only
    KORVELL_FIGHTER("sprite", sprite);
    KORVELL_FIGHTER("spriteImg", spriteImg);
    KORVELL_FIGHTER("spriteCol", spriteCol);
    KORVELL_FIGHTER("spriteRow", spriteRow);
    KORVELL_FIGHTER("pixelX", pixelX);
    KORVELL_FIGHTER("pixelY", pixelY);

    KORVELL_FIELD("gameMode", match.gameMode);
    KORVELL_FIELD("stage", match.stage);
    KORVELL_FIELD("opponentNumber", match.opponentNumber);
    KORVELL_FIELD("sorcererState", match.sorcererState);
    KORVELL_FIELD("princessScene", match.princessScene);
    KORVELL_FIELD("scoreA", match.scoreA);
    KORVELL_FIELD("scoreB", match.scoreB);

    KORVELL_FIELD("tick", round.tick);
    KORVELL_FIELD("orientation", round.orientation);
    KORVELL_FIELD("gameStatus", round.gameStatus);
    KORVELL_FIELD("roundTimer", round.roundTimer);
    KORVELL_FIELD("lastTimerTick", round.lastTimerTick);
    KORVELL_FIELD("entranceWalk", round.entranceWalk);
    KORVELL_FIELD("timeUpExit", round.timeUpExit);
    KORVELL_FIELD("roundEndWait", round.roundEndWait);
    KORVELL_FIELD("roundEndDone", round.roundEndDone);
    KORVELL_FIELD("distance", round.distance);
    KORVELL_FIELD("showVersion", round.showVersion);

    KORVELL_FIELD("fullScreenOn", options.fullScreenOn);
    KORVELL_FIELD("musicOn", options.musicOn);
    KORVELL_FIELD("creditsThemeOn", options.creditsThemeOn);
    KORVELL_FIELD("themeHandle", options.themeHandle);

    KORVELL_FIELD("aiStep", ai.aiStep);
    KORVELL_FIELD("headHitsB", ai.headHitsB);
    KORVELL_FIELD("neckHitsB", ai.neckHitsB);
    KORVELL_FIELD("legsHitsB", ai.legsHitsB);

    KORVELL_FIELD("headX", head.headX);
    KORVELL_FIELD("headY", head.headY);
    KORVELL_FIELD("headFrame", head.headFrame);
    KORVELL_FIELD("headKicked", head.headKicked);
    KORVELL_FIELD("headImg", head.headImg);
    KORVELL_FIELD("headShadowImg", head.headShadowImg);

    KORVELL_FIELD("postRoundActive", gnome.postRoundActive);
    KORVELL_FIELD("gnomeX", gnome.gnomeX);
    KORVELL_FIELD("gnomeFrame", gnome.gnomeFrame);
    KORVELL_FIELD("gnomeAtBody", gnome.gnomeAtBody);
    KORVELL_FIELD("gnomeLaughDone", gnome.gnomeLaughDone);
    KORVELL_FIELD("gnomeImg", gnome.gnomeImg);

    KORVELL_FIELD("spurtX", blood.spurtX);
    KORVELL_FIELD("spurtY", blood.spurtY);
    KORVELL_FIELD("splashCol", blood.splashCol);
    KORVELL_FIELD("splashRow", blood.splashRow);
    KORVELL_FIELD("splashX", blood.splashX);
    KORVELL_FIELD("splashY", blood.splashY);
    KORVELL_FIELD("effectImg", blood.effectImg);

    KORVELL_FIELD("fireballX", fireball.fireballX);
    KORVELL_FIELD("fireballY", fireball.fireballY);
    KORVELL_FIELD("fireballImg", fireball.fireballImg);

    KORVELL_FIELD("pictureImg", images.pictureImg);
    KORVELL_FIELD("backLayerImg", images.backLayerImg);
    KORVELL_FIELD("leftTreesImg", images.leftTreesImg);
    KORVELL_FIELD("rightTreesImg", images.rightTreesImg);
    return r;
}

#undef KORVELL_FIGHTER
#undef KORVELL_FIELD

// The function-local static is built once, on the first call from findField or fieldNames, and the
// language makes that first initialisation happen only once even across threads.
const Registry& registry() {
    static const Registry r = buildRegistry();
    return r;
}

}  // namespace

// A linear scan in registration order, so if a name appeared twice the first entry would win. The
// returned Field is owned by the static table and outlives every caller.
const Field* findField(std::string_view name) {
    for (const auto& [fieldName, field] : registry()) {
        if (fieldName == name) return field.get();
    }
    return nullptr;
}

// The views point into the names held by the static table, so they stay valid for the rest of the
// program.
std::vector<std::string_view> fieldNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : registry()) names.emplace_back(entry.first);
    return names;
}

}  // namespace korvell
