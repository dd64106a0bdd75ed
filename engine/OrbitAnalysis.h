// The analyses beside the verdict that a run can add for an orbit: its Lyapunov exponents and
// its true cycle, chosen together with the transient they share, the length of the one and the
// longest period and budget of the other.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

struct AnalysisChoice {
    bool lyapunov = false;
    bool cycles = false;
    unsigned transient = LyapunovOptions{}.transient;
    unsigned length = LyapunovOptions{}.length;
    unsigned longestPeriod = kLongestTruePeriod;
    std::uint64_t periodBudget = kDefaultPeriodBudget;

    bool Any() const { return lyapunov || cycles; }
    PeriodSearch Periods() const { return {transient, longestPeriod, periodBudget}; }
};

struct OrbitAnalysis {
    LyapunovExponents lyapunov;      // when chosen
    std::optional<TrueCycle> cycle;  // when chosen; none: no period
};

OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start);

}  // namespace orbitscope
