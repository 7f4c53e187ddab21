#pragma once
// Every field of the records by its flat name ("posXA", "stateB", "tick",
// "headHitsB", ...), read as text and written from text. The replay tool and
// traces use it. Values read as the game's words ("-" for an empty text) and
// whole numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvell {

struct Game;

class Field {
public:
    virtual ~Field() = default;
    virtual std::string get(const Game& game) const = 0;
    // False (and nothing written) when the text is no value of the field.
    virtual bool set(Game& game, std::string_view value) const = 0;
    // Whether `value` is a value this field can hold.
    virtual bool accepts(std::string_view value) const = 0;
};

// The field of a flat name, or nullptr.
const Field* findField(std::string_view name);

// Every flat name, in the records' order.
std::vector<std::string_view> fieldNames();

// The text an empty word reads as.
constexpr std::string_view emptyText = "-";

}  // namespace korvell
