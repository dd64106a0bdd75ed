// The batch tool's options, one row each: its name, how its value is taken, the kinds of work
// it belongs to, its help and what it sets. The parser, the help and the usage errors are
// derived from the rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "batch/BatchOnlyModes.h"
#include "modes/WorkModes.h"
#include "platform/Box.h"
#include "platform/Extended.h"

namespace orbitscope {

struct BatchOptions;

// Kinds of work, a bit each: the window's modes by their index, then the batch tool's own.
struct ModeSet {
    std::uint16_t bits = 0;

    constexpr bool Has(int mode) const { return ((bits >> mode) & 1u) != 0; }
    constexpr bool One() const { return bits != 0 && (bits & (bits - 1)) == 0; }
    friend constexpr ModeSet operator|(ModeSet a, ModeSet b) {
        return {static_cast<std::uint16_t>(a.bits | b.bits)};
    }
};

inline constexpr int kModeCount = kWorkModeCount + static_cast<int>(kBatchOnlyModes.size());
static_assert(kModeCount <= 16, "a ModeSet holds a bit per kind of work");

constexpr ModeSet ModeBit(WorkMode mode) {
    return {static_cast<std::uint16_t>(1u << mode)};
}
constexpr ModeSet ModeBit(BatchOnlyMode mode) {
    return {static_cast<std::uint16_t>(1u << (kWorkModeCount + static_cast<int>(mode)))};
}
inline constexpr ModeSet kEveryMode{static_cast<std::uint16_t>((1u << kModeCount) - 1)};

// The kind of work the options choose, as its bit's index.
int ChosenMode(const BatchOptions& options);

// "region", "region и orbit", "region, orbit и attractor".
std::string ModeNames(ModeSet modes);

// How an option's value is taken. A flag has none; a box's text and a TakesText are kept
// as given (the run converts them, as Start converts the window's boxes); a count is a whole
// number within limits; a TakesParsed is read by its own function, which names the option in
// its errors; a TakesCountOrNumber is a count but for the kinds of work that read a number.
struct TakesNothing {
    void (*set)(BatchOptions& options);
};
struct TakesBox {
    Box box;
};
struct TakesText {
    void (*set)(BatchOptions& options, const std::string& value);
};
// A path kept where the row says: a map's picture names its field in the maps' table.
struct TakesFile {
    std::optional<std::string> BatchOptions::*file;
};
struct TakesCount {
    unsigned least;
    unsigned most;
    void (*set)(BatchOptions& options, unsigned value);
};
struct TakesParsed {
    void (*set)(BatchOptions& options, std::string_view option, const std::string& value);
};
// A finite number above zero, with a comma or a point, for the kinds of work in `numbered`.
struct TakesCountOrNumber {
    TakesCount count;
    ModeSet numbered;
    void (*setNumber)(BatchOptions& options, Extended value);
};
using OptionValue = std::variant<TakesNothing, TakesBox, TakesText, TakesFile, TakesCount,
                                 TakesParsed, TakesCountOrNumber>;

// Where the help lists an option.
enum class HelpSection { Boxes, Selectors, ModeOptions, Output };

struct OptionRow {
    std::string_view name;
    std::string_view alias;        // a short name, as -h for --help; empty for most
    OptionValue value;             // none, or how it is read and what it sets
    std::string_view placeholder;  // the value as the help writes it: ТЕКСТ, N, ФАЙЛ
    ModeSet modes = kEveryMode;    // the kinds of work that take it
    HelpSection section = HelpSection::Output;
    std::string help;         // the help's lines after the name; a box's omit its number
    bool withReplay = false;  // may be added to --replay

    bool IsFlag() const { return std::holds_alternative<TakesNothing>(value); }
};

std::span<const OptionRow> OptionRows();

// The row of the option named `name` (or its alias), or none.
const OptionRow* OptionNamed(std::string_view name);

// Reads `value` as the row takes it and sets what the row sets; raises UsageError for a value
// the row does not take. A flag's value is ignored. A TakesCountOrNumber reads its value for
// the kind of work `mode`, and is left unread without one.
void ApplyOption(const OptionRow& row, BatchOptions& options, const std::string& value,
                 std::optional<int> mode);

}  // namespace orbitscope
