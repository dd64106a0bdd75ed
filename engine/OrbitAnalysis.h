// The analyses beside the verdict that a run can add for an orbit: its Lyapunov exponents, its
// true cycle and its regime, chosen together with the transient they share, the length of the
// exponents and the regime's stretches, and the longest period and budget of the cycle's search.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Lyapunov.h"
#include "engine/Regime.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

struct AnalysisChoice {
    bool lyapunov = false;
    bool cycles = false;
    bool regime = false;
    unsigned transient = LyapunovOptions{}.transient;
    unsigned length = LyapunovOptions{}.length;
    unsigned longestPeriod = kLongestTruePeriod;
    std::uint64_t periodBudget = kDefaultPeriodBudget;

    bool Any() const { return lyapunov || cycles || regime; }
    PeriodSearch Periods() const { return {transient, longestPeriod, periodBudget}; }
    RegimeOptions Regimes() const { return {transient, length, longestPeriod, periodBudget}; }
};

struct OrbitAnalysis {
    LyapunovExponents lyapunov;         // when chosen
    std::optional<TrueCycle> cycle;     // when chosen; none: no period
    std::optional<TrueCycle> unstable;  // without a period, an unstable cycle the orbit passed
    std::optional<OrbitRegime> regime;  // when chosen
};

OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start);

}  // namespace orbitscope
