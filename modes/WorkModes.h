// The kinds of work, one entry each in the work-mode table in the order of the work-mode
// selector's items: what the batch tool calls it, what selecting it does to the results
// list, which boxes give its parameters, and the run that Start makes of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "modes/ComputationState.h"
#include "modes/Diagrams.h"
#include "modes/ParticularSolution.h"
#include "modes/RunOptions.h"
#include "modes/ScanRegion.h"
#include "platform/Form.h"

namespace orbitscope {

// The work-mode selector's item indices.
enum WorkMode : int {
    kSolutionRegion = 0,
    kParticularSolution = 1,
    kBifurcation = 2,
    kPoincare = 3
};

using ModeRun = void (*)(ComputationState& state, const Form& form, const RunOptions& options);

// Where a mode takes a parameter from: one box's value, or a sweep from that box's value by
// the step while below the value of `to`.
struct ParameterSource {
    Box from;
    std::optional<Box> to;
};

struct WorkModeEntry {
    WorkMode mode;
    std::string_view batchName;
    // What selecting the mode sets MemoSilent to; none: it stays as it was.
    std::optional<std::uint8_t> memoSilent;
    ParameterSource a1;
    ParameterSource a2;
    ModeRun run;
    // What its points are, as the window's colour key names them (Russian); empty for the
    // modes whose points carry verdicts.
    std::string_view points = {};
};

// The diagrams take a1 from the box of a2's lower limit, and the Poincaré diagram its a2 from
// the box of a1's.
inline constexpr std::array<WorkModeEntry, 4> kWorkModes{{
    {kSolutionRegion, "region", 1, {kA1FromBox, kA1ToBox}, {kA2FromBox, kA2ToBox}, ScanRegion},
    {kParticularSolution,
     "orbit",
     0,
     {kA1FromBox, std::nullopt},
     {kA2FromBox, std::nullopt},
     RunParticularSolution},
    {kBifurcation,
     "bifurcation",
     std::nullopt,
     {kA2FromBox, std::nullopt},
     {kA2FromBox, kA2ToBox},
     PlotBifurcation,
     "x(n) при каждом a2"},
    {kPoincare,
     "poincare",
     std::nullopt,
     {kA2FromBox, std::nullopt},
     {kA1FromBox, std::nullopt},
     PlotPoincare,
     "пары (x(n), x(n+1))"},
}};

inline constexpr int kWorkModeCount = static_cast<int>(kWorkModes.size());

constexpr bool IsWorkMode(int index) {
    return index >= 0 && index < kWorkModeCount;
}

constexpr bool InSelectorOrder() {
    for (int i = 0; i < kWorkModeCount; ++i) {
        if (kWorkModes[i].mode != i) return false;
    }
    return true;
}
static_assert(InSelectorOrder(), "each work mode stands at its selector index");

// MemoSilent once `workMode` is selected, from `current` before: the particular solution lists
// its iterates, the solution region is silent, the diagrams leave it as it was.
constexpr std::uint8_t MemoSilentAfter(int workMode, std::uint8_t current) {
    if (!IsWorkMode(workMode)) return current;
    return kWorkModes[workMode].memoSilent.value_or(current);
}

}  // namespace orbitscope
