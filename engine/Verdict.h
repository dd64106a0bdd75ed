// The ten outcomes of one classification, with their results-list texts and plot colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Colour.h"

namespace orbitscope {

enum class Verdict : std::int8_t {
    Cycle2,
    Cycle4,
    Cycle3,
    Cycle6,
    Cycle8,
    Diverging,
    Converging,
    Cycle1,
    Chaotic,
    LateDiverging,
};

inline constexpr int kVerdictCount = 10;

struct VerdictInfo {
    std::string_view member;  // the member's name, as the batch tool writes it
    std::string_view text;    // the results-list line, before any number
    std::string_view name;    // the short name of the window's colour key
    TColor colour;
    bool obeysMemoSilent;  // false: the text is listed even when the list is silent
    bool carriesNumber;    // true: History[8] follows the text
    unsigned period;       // the period of the cycle it names; 0 for none
};

const VerdictInfo& InfoOf(Verdict verdict);

}  // namespace orbitscope
