#include "engine/OrbitAnalysis.h"

namespace orbitscope {

OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start) {
    OrbitAnalysis analysis;
    if (choice.lyapunov) {
        analysis.lyapunov = ComputeLyapunov(map, start, {choice.transient, choice.length});
    }
    if (choice.cycles) {
        PeriodFound found = SearchTrueCycle(map, start, choice.Periods());
        analysis.cycle = std::move(found.cycle);
        analysis.unstable = std::move(found.unstable);
    }
    if (choice.regime) analysis.regime = FindRegime(map, start, choice.Regimes());
    return analysis;
}

}  // namespace orbitscope
