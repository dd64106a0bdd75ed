// The analyses beside the verdict that a run can add for an orbit: its Lyapunov exponents and
// its true cycle, chosen together with the transient and length they share.
#pragma once

#include <optional>

#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

struct AnalysisChoice {
    bool lyapunov = false;
    bool cycles = false;
    unsigned transient = LyapunovOptions{}.transient;
    unsigned length = LyapunovOptions{}.length;

    bool Any() const { return lyapunov || cycles; }
};

struct OrbitAnalysis {
    LyapunovExponents lyapunov;      // when chosen
    std::optional<TrueCycle> cycle;  // when chosen; none: no period
};

OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start);

}  // namespace orbitscope
