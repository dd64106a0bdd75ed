#include "output/AnalysisText.h"

namespace orbitscope {

namespace {

// Whether λ1 < 0: the orbit settles on a stable cycle or point. An orbit that stays below the
// bound with λ1 >= 0 may still grow, only too slowly to pass it within the steps followed.
bool Contracts(const LyapunovExponents& e) {
    return !e.diverges && (e.largest.minusInfinity || e.largest.value < 0);
}

// Whether the analyses contradict the verdict: a bounded orbit called diverging or a diverging
// one called anything else, a cycle called chaotic, another period than the verdict's own, or a
// converging orbit that settles on a longer cycle than a fixed point. A limit approached too
// slowly for the search, or one of a line of fixed points, has no period and still converges.
bool Disagree(Verdict verdict, const AnalysisChoice& choice, const OrbitAnalysis& analysis) {
    const bool exponents = choice.Has(OrbitAnalysisId::Lyapunov);
    const bool bounded = analysis.cycle.has_value() || (exponents && Contracts(analysis.lyapunov));
    if (verdict == Verdict::Diverging || verdict == Verdict::LateDiverging) {
        return bounded;
    }
    if (exponents && analysis.lyapunov.diverges) return true;
    if (!choice.Has(OrbitAnalysisId::Cycles)) return false;
    const unsigned period = analysis.cycle ? analysis.cycle->period : 0;
    if (verdict == Verdict::Chaotic) return period != 0;
    if (verdict == Verdict::Converging) return period > 1;
    return InfoOf(verdict).period != period;
}

}  // namespace

std::string AnalysisHeader(const AnalysisChoice& choice) {
    std::string header;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (choice.Has(entry.id)) header += entry.columns;
    }
    return header;
}

std::size_t LongestAnalysisCells(const AnalysisChoice& choice) {
    std::size_t longest = 0;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (choice.Has(entry.id)) longest += entry.longestCells;
    }
    return longest;
}

std::string AnalysisCells(const AnalysisChoice& choice, const OrbitAnalysis& analysis) {
    std::string cells;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (choice.Has(entry.id)) entry.cells(analysis, cells);
    }
    return cells;
}

std::vector<std::string> AnalysisLines(const AnalysisChoice& choice, const OrbitAnalysis& analysis,
                                       std::optional<Verdict> verdict) {
    // The verdict is named where the analyses contradict it, on the line of the last chosen
    // analysis that names it: the true period's when there is one.
    const std::string note = verdict && Disagree(*verdict, choice, analysis)
                                 ? " (вердикт: " + std::string(InfoOf(*verdict).text) + ")"
                                 : "";
    const OrbitAnalysisEntry* noted = nullptr;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (choice.Has(entry.id) && entry.namesVerdict) noted = &entry;
    }
    std::vector<std::string> lines;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (!choice.Has(entry.id) || entry.lines == nullptr) continue;
        entry.lines(analysis, &entry == noted ? note : std::string(), lines);
    }
    return lines;
}

}  // namespace orbitscope
