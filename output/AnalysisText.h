// The analyses beside the verdict as the outputs write them: CSV columns after the verdict's,
// and lines of the results list after an orbit's verdict, each analysis's from its entry of
// kOrbitAnalyses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/OrbitAnalysis.h"
#include "engine/Verdict.h"

namespace orbitscope {

// The chosen analyses' columns, as ",lambda1,lambda2,period,...".
std::string AnalysisHeader(const AnalysisChoice& choice);

// The cells of those columns.
std::string AnalysisCells(const AnalysisChoice& choice, const OrbitAnalysis& analysis);

// The most characters AnalysisCells writes.
std::size_t LongestAnalysisCells(const AnalysisChoice& choice);

// The lines after an orbit's verdict, in Russian, numbers as the results list writes them; they
// name the verdict where the analyses contradict it: another period, a cycle called chaotic, a
// bounded orbit called diverging or a diverging one called bounded.
std::vector<std::string> AnalysisLines(const AnalysisChoice& choice, const OrbitAnalysis& analysis,
                                       std::optional<Verdict> verdict);

}  // namespace orbitscope
