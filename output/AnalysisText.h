// The analyses beside the verdict as the outputs write them: CSV columns after the verdict's,
// and lines of the results list after an orbit's verdict.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/OrbitAnalysis.h"
#include "engine/Verdict.h"

namespace orbitscope {

// ",lambda1,lambda2" for the exponents, ",period,mu1_re,mu1_im,mu2_re,mu2_im" for the cycle,
// ",regime,rotation" for the regime.
std::string AnalysisHeader(const AnalysisChoice& choice);

// The cells of those columns: numbers in the shortest text that reads back to the same double,
// "-inf" for −∞, and empty cells where there is no value (a diverging orbit, no period).
std::string AnalysisCells(const AnalysisChoice& choice, const OrbitAnalysis& analysis);

// The most characters AnalysisCells writes.
std::size_t LongestAnalysisCells(const AnalysisChoice& choice);

// The lines after an orbit's verdict, in Russian, numbers as the results list writes them; they
// name the verdict where the analyses contradict it: another period, a cycle called chaotic, a
// bounded orbit called diverging or a diverging one called bounded.
std::vector<std::string> AnalysisLines(const AnalysisChoice& choice, const OrbitAnalysis& analysis,
                                       std::optional<Verdict> verdict);

// "Режим: квазипериодический, вращение 0,1150267 (совпадают 14 знаков)", "Режим: цикл, период 3",
// "Режим: хаос, λ1 = 0,69".
std::string RegimeLine(const OrbitRegime& regime);

}  // namespace orbitscope
