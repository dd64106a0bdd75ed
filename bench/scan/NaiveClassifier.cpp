/*
 * Runs the orbit of each cell to its verdict, one cell at a time, and tallies the steps and
 * points. ScanNaively sets the tolerances once; for each cell Classify then repeats a step, the
 * cycle checks, the shift and the limit checks. The cells share one EngineState, so the window
 * carries over from one orbit to the next.
 */
#include "NaiveClassifier.h"

#include <cmath>

#include "engine/Classifier.h"
#include "modes/RunningSum.h"
#include "platform/BoxText.h"

namespace orbitscope::bench {

namespace {

Extended Gap(Extended a, Extended b) {
    return std::fabs(a - b);
}

// Checks 1 to 5 on History, before the shift.
std::optional<Verdict> CycleOf(const EngineState& s) {
    const auto& h = s.History;
    const auto near = [&](int i, int j) { return Gap(h[i], h[j]) < s.Zero; };
    const bool moved = Gap(h[9], h[8]) > s.Zero;
    // Shorter periods come first: a 2-cycle also repeats after 4, 6 and 8 steps. `moved` keeps out
    // a settled orbit, which would pass every closeness test.
    if (near(7, 9) && moved) return Verdict::Cycle2;
    if (near(5, 9) && near(4, 8) && Gap(h[9], h[7]) > s.Eps && moved) return Verdict::Cycle4;
    if (near(6, 9) && near(5, 8) && moved) return Verdict::Cycle3;
    if (near(3, 9) && near(2, 8) && moved) return Verdict::Cycle6;
    if (near(1, 9) && moved) return Verdict::Cycle8;
    return std::nullopt;
}

// Checks 6 to 8 on History, after the shift.
std::optional<Verdict> LimitOf(const EngineState& s, unsigned counter) {
    const auto& h = s.History;
    if (std::fabs(h[8]) > 32000) return Verdict::Diverging;
    if (counter <= 5) return std::nullopt;
    const Extended lastStep = Gap(h[8], h[7]);
    const Extended stepBefore = Gap(h[7], h[6]);
    // Shrinking gaps win over Cycle1; two gaps of 0 do not shrink and go on to the next check.
    if (lastStep < s.Eps && stepBefore < s.Eps && lastStep < stepBefore) return Verdict::Converging;
    if (lastStep < s.Zero && stepBefore < s.Zero) return Verdict::Cycle1;
    return std::nullopt;
}

void Classify(EngineState& s, OrbitInputs& in, NaiveScan& scan) {
    // The older slots still hold the last orbit's values. The cycle checks wait for the 12th step,
    // when h[1] already holds this orbit's 4th.
    s.History[7] = in.lambda0.Value();
    s.History[8] = in.lambda1.Value();
    unsigned counter = 0;
    std::optional<Verdict> verdict;
    for (;;) {
        StepOrbit(s, in);
        ++scan.steps;
        if (counter > 10) verdict = CycleOf(s);
        if (verdict) break;
        ShiftHistory(s);
        ++counter;
        verdict = LimitOf(s, counter);
        if (verdict || counter >= kMaxIterations) break;
    }
    if (verdict) ++scan.points[static_cast<std::size_t>(*verdict)];
    // Not an else: a verdict reached with the counter at kMaxIterations - 1 or more gets a second
    // point here, so the points can outnumber the cells.
    if (counter >= kMaxIterations - 1) {
        ++scan.points[static_cast<std::size_t>(GrowthTest(s) ? Verdict::LateDiverging
                                                             : Verdict::Chaotic)];
    }
}

}  // namespace

NaiveScan ScanNaively(int equation) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = equation;
    OrbitInputs orbit(inputs);
    EngineState engine;
    engine.Eps = BoxToFloat(inputs, kEpsBox);
    engine.Zero = BoxToFloat(inputs, kZeroBox);
    const SweepAxis axis = WalkAxis(-5, 5, 0.01);
    NaiveScan scan;
    for (const Extended a2 : axis.values) {
        for (const Extended a1 : axis.values) {
            engine.A1 = a1;
            engine.A2 = a2;
            Classify(engine, orbit, scan);
        }
    }
    return scan;
}

}  // namespace orbitscope::bench
