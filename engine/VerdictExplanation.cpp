// The checks in the order of the verdict table, each on the window of the ten newest iterates:
// before the shift for the cycles, after it for the limits. The window holds x(n - 9) ... x(n)
// with x(n) the newest, so slot k of the unshifted window is x(n - 9 + k).
#include "engine/VerdictExplanation.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/VerdictLimits.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// Holds a reference to the history, so a window reads whatever the array contains at that moment
// and must not outlive it.
struct Window {
    const std::array<Extended, kWindowLength>& h;
    // After the shift the caller passes n + 1, though slot 9 is then not read, so that slot 8 is
    // still named x(n).
    std::size_t newest;  // the index n of h[9]

    Extended Gap(int i, int j) const { return std::fabs(h[i] - h[j]); }
    // The unsigned subtraction may wrap early in an orbit, and adding the slot wraps it back: with
    // newest = 3, slot 8 gives x(2).
    std::string X(int slot) const { return "x(" + std::to_string(newest - 9 + slot) + ")"; }
    // "|x(14) − x(12)| = 3,1E-15"
    std::string GapText(int i, int j) const {
        return "|" + X(i) + " − " + X(j) + "| = " + FloatToStr(Gap(i, j));
    }
};

// Only words a comparison; the caller has already found it true. Gap is symmetric, so the text may
// put the newer iterate first whatever order the test used.
std::string Below(const Window& w, int i, int j, const char* name, Extended tolerance) {
    return w.GapText(i, j) + " < " + name + " = " + FloatToStr(tolerance);
}
std::string Above(const Window& w, int i, int j, const char* name, Extended tolerance) {
    return w.GapText(i, j) + " > " + name + " = " + FloatToStr(tolerance);
}

std::optional<VerdictReason> CycleCheck(const Window& w, unsigned counter, Extended zero,
                                        Extended eps) {
    // The counter has not yet been raised for the current step, hence the + 1. The first check
    // comes at counter 11, when the window holds x(4) to x(13).
    if (counter + 1 < kFirstCycleCheck) return std::nullopt;
    // Required by every cycle verdict: an orbit at rest also repeats after 2, 3 or 8 steps, and is
    // left to the limit checks.
    const bool moved = w.Gap(9, 8) > zero;
    const std::string movedText = "; " + Above(w, 9, 8, "ноль", zero);
    const unsigned iteration = counter + 1;
    if (w.Gap(7, 9) < zero && moved) {
        return VerdictReason{Verdict::Cycle2, iteration, Below(w, 9, 7, "ноль", zero) + movedText};
    }
    // A 2-cycle repeats after 4 steps as well, so x(n) must also lie further than eps from x(n -
    // 2).
    if (w.Gap(5, 9) < zero && w.Gap(4, 8) < zero && w.Gap(9, 7) > eps && moved) {
        return VerdictReason{Verdict::Cycle4, iteration,
                             Below(w, 9, 5, "ноль", zero) + "; " + Below(w, 8, 4, "ноль", zero) +
                                 "; " + Above(w, 9, 7, "eps", eps) + movedText};
    }
    if (w.Gap(6, 9) < zero && w.Gap(5, 8) < zero && moved) {
        return VerdictReason{
            Verdict::Cycle3, iteration,
            Below(w, 9, 6, "ноль", zero) + "; " + Below(w, 8, 5, "ноль", zero) + movedText};
    }
    // Must follow the 3-cycle check, because a 3-cycle repeats after 6 steps too.
    if (w.Gap(3, 9) < zero && w.Gap(2, 8) < zero && moved) {
        return VerdictReason{
            Verdict::Cycle6, iteration,
            Below(w, 9, 3, "ноль", zero) + "; " + Below(w, 8, 2, "ноль", zero) + movedText};
    }
    if (w.Gap(1, 9) < zero && moved) {
        return VerdictReason{Verdict::Cycle8, iteration, Below(w, 9, 1, "ноль", zero) + movedText};
    }
    return std::nullopt;
}

// On the shifted window: slot k is now x(n - 8 + k), so the newest is slot 8.
std::optional<VerdictReason> LimitCheck(const Window& w, unsigned counter, Extended zero,
                                        Extended eps) {
    // Applies from the first iteration, unlike the settling checks below. A magnitude of exactly
    // 32000 does not diverge.
    if (std::fabs(w.h[8]) > Extended{kDivergenceBound}) {
        return VerdictReason{Verdict::Diverging, counter,
                             "|" + w.X(8) + "| = " + FloatToStr(std::fabs(w.h[8])) + " > " +
                                 std::to_string(static_cast<int>(kDivergenceBound))};
    }
    if (counter < kFirstSettleCheck) return std::nullopt;
    const Extended last = w.Gap(8, 7), before = w.Gap(7, 6);
    // The last step must be strictly shorter than the one before. Two steps of 0 fail this and
    // fall through to the 1-cycle check, which accepts them when the zero tolerance is positive.
    if (last < eps && before < eps && last < before) {
        return VerdictReason{
            Verdict::Converging, counter,
            Below(w, 8, 7, "eps", eps) + "; " + Below(w, 7, 6, "eps", eps) + "; шаг уменьшился"};
    }
    if (last < zero && before < zero) {
        return VerdictReason{Verdict::Cycle1, counter,
                             Below(w, 8, 7, "ноль", zero) + "; " + Below(w, 7, 6, "ноль", zero)};
    }
    return std::nullopt;
}

}  // namespace

OrbitExplanation ExplainOrbit(const EngineState& start, OrbitInputs& inputs, Extended a2,
                              Extended a1) {
    // Works on a copy, so the caller's state keeps its own history and parameters.
    EngineState s = start;
    s.A1 = a1;
    s.A2 = a2;
    s.History[7] = inputs.lambda0.Value();
    s.History[8] = inputs.lambda1.Value();
    OrbitExplanation explanation;
    explanation.iterates = {s.History[7], s.History[8]};
    unsigned counter = 0;
    for (;;) {
        StepOrbit(s, inputs);
        explanation.iterates.push_back(s.History[9]);
        const std::size_t newest = explanation.iterates.size() - 1;
        // Has to run before the shift, since its slot numbers take the newest iterate to be in
        // slot 9.
        if (auto reason = CycleCheck({s.History, newest}, counter, s.Zero, s.Eps)) {
            explanation.reasons.push_back(*reason);
            break;
        }
        ShiftHistory(s);
        ++counter;
        if (auto reason = LimitCheck({s.History, newest + 1}, counter, s.Zero, s.Eps)) {
            explanation.reasons.push_back(*reason);
            break;
        }
        // Tested after both checks, so iteration 1000 can still give a verdict of its own.
        if (counter >= kMaxIterations) break;
    }
    // A cycle verdict leaves the loop before the counter is raised, so one at iteration 1000
    // arrives here with 999. The growth test then adds a second reason, as it does after a limit
    // verdict at 999 or 1000.
    if (counter >= kMaxIterations - 1) {
        const bool grows = GrowthTest(s);
        explanation.reasons.push_back(
            {grows ? Verdict::LateDiverging : Verdict::Chaotic, counter,
             std::to_string(kMaxIterations) +
                 (grows ? " итераций прошли, семь значений до последнего растут (правило роста)"
                        : " итераций прошли без вердикта, и правило роста не выполнено")});
    }
    return explanation;
}

}  // namespace orbitscope
