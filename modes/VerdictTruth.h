// Where a cell's verdict and its true period disagree, by kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbitscope {

enum class Disagreement : std::uint8_t {
    OtherPeriod,     // the verdict names a period the orbit does not settle on
    NoCycle,         // the verdict names a cycle where the orbit has none
    ChaosOverCycle,  // the verdict says chaos where the orbit settles on a cycle
};

struct DisagreementEntry {
    Disagreement kind;
    std::string_view name;  // as the window's status line counts them
};

inline constexpr std::array<DisagreementEntry, 3> kDisagreements{{
    {Disagreement::OtherPeriod, "другой период"},
    {Disagreement::NoCycle, "цикл, которого нет"},
    {Disagreement::ChaosOverCycle, "хаос вместо цикла"},
}};

// A verdict code (engine/Verdict.h; negative for none) against a true-period code
// (modes/TruePeriodMap.h). Converging names the fixed point, period 1. None where they agree,
// where either is missing, and where neither names a period.
std::optional<Disagreement> DisagreementOf(std::int8_t verdict, std::uint8_t period);

}  // namespace orbitscope
