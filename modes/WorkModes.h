// The kinds of work, one entry each in the work-mode table in the order of the work-mode
// selector's items: what the batch tool calls it, what selecting it does to the results
// list, and the run that Start makes of it.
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

struct WorkModeEntry {
    WorkMode mode;
    std::string_view batchName;
    // What selecting the mode sets MemoSilent to; none: it stays as it was.
    std::optional<std::uint8_t> memoSilent;
    ModeRun run;
};

inline constexpr std::array<WorkModeEntry, 4> kWorkModes{{
    {kSolutionRegion, "region", 1, ScanRegion},
    {kParticularSolution, "orbit", 0, RunParticularSolution},
    {kBifurcation, "bifurcation", std::nullopt, PlotBifurcation},
    {kPoincare, "poincare", std::nullopt, PlotPoincare},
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
