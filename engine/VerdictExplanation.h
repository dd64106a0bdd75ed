// Why an orbit got its verdict: the orbit followed again step by step, as the verdict table
// reads, with every iterate kept and, for each verdict, the iteration and the comparisons that
// decided it. It is the slow, plain form of the classifier, kept apart from its fast loop.
#pragma once

#include <string>
#include <vector>

#include "engine/Classifier.h"
#include "engine/Verdict.h"

namespace orbitscope {

struct VerdictReason {
    Verdict verdict;
    unsigned iteration = 0;  // the iterations done when it fell, 1 to 1000
    std::string why;         // the comparisons that held, with their values (Russian)
};

struct OrbitExplanation {
    std::vector<Extended> iterates;      // x(0), x(1), x(2), ... as the orbit computed them
    std::vector<VerdictReason> reasons;  // one, or two when the late test follows a verdict
};

// The orbit of ClassifyOrbit at (a1, a2) with the state's tolerances, from the start boxes.
// Raises what ClassifyOrbit raises, where it raises it.
OrbitExplanation ExplainOrbit(const EngineState& state, OrbitInputs& inputs, Extended a2,
                              Extended a1);

}  // namespace orbitscope
