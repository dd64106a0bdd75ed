// The classifier as it stood before its loop was rebuilt for speed, kept unchanged as the
// reference the rebuilt one is compared with, cell for cell. The growth test, which the
// rebuilding left as it was, is the engine's.
#include "reference/ReferenceClassifier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "engine/Classifier.h"
#include "engine/Verdict.h"
#include "platform/NumberText.h"

namespace orbitscope::reference {

namespace {

// Ten consecutive slots, h[0] the oldest, and their values rounded to double.
using Window = const Extended*;
using RoundedWindow = const double*;

// With the counter tested first, every slot compared but the newest holds an iterate that
// passed the bound 32000, so no difference can overflow.
inline Extended Gap(Extended a, Extended b) {
    return std::fabs(a - b);
}

// The exact tests read 80-bit values, which is slow; most of them fail by a wide margin, and
// that is seen on the values rounded to double. Apart(A, B, t) holds only when the Extended
// values a and b that A and B round have |a - b| >= t for sure: the rounding of a, b, A - B
// and of this bound stays far inside the margins of 2^-50 relative and 2^-1000 absolute. When
// it does not hold, the exact test decides, so the margins change no verdict.
struct Tolerance {
    explicit Tolerance(Extended t)
        : exact(t),
          rounded(t <= 0                       ? -1.0
                  : t >= Extended{DBL_MAX} / 2 ? DBL_MAX
                                               : static_cast<double>(t) * (1 + 0x1p-50)) {}
    Extended exact;
    double rounded;  // not below the exact value; -1 when nothing can be below it
};

inline bool Apart(double a, double b, const Tolerance& t) {
    return std::fabs(a - b) > t.rounded + (std::fabs(a) + std::fabs(b)) * 0x1p-50 + 0x1p-1000;
}

// |a - b| < t, decided on the rounded values where they suffice.
inline bool Below(Window h, RoundedWindow r, int i, int j, const Tolerance& t) {
    return !Apart(r[i], r[j], t) && Gap(h[i], h[j]) < t.exact;
}

// Checks 1 to 5, on the unshifted window; `counter` counts the iterations before this one.
// The conditions have no side effects, so testing the counter first changes no verdict.
[[gnu::always_inline]] inline std::optional<Verdict> CycleCheck(Window h, RoundedWindow r,
                                                                unsigned counter,
                                                                const Tolerance& zero,
                                                                const Tolerance& eps) {
    if (counter <= 10) return std::nullopt;
    const auto moved = [&] { return Gap(h[9], h[8]) > zero.exact; };
    if (Below(h, r, 7, 9, zero) && moved()) return Verdict::Cycle2;
    if (Below(h, r, 5, 9, zero) && Below(h, r, 4, 8, zero) && Gap(h[9], h[7]) > eps.exact &&
        moved())
        return Verdict::Cycle4;
    if (Below(h, r, 6, 9, zero) && Below(h, r, 5, 8, zero) && moved()) return Verdict::Cycle3;
    if (Below(h, r, 3, 9, zero) && Below(h, r, 2, 8, zero) && moved()) return Verdict::Cycle6;
    if (Below(h, r, 1, 9, zero) && moved()) return Verdict::Cycle8;
    return std::nullopt;
}

// The bound is a single-precision constant; its value is exact.
constexpr Extended kDivergenceBound = 32000.0f;

// Checks 6 to 8, on the shifted window; `counter` includes this iteration. As above, the
// counter is tested first. Rounding is monotone, so a rounded magnitude below the bound means
// the exact one is not above it.
[[gnu::always_inline]] inline std::optional<Verdict> LimitCheck(Window h, RoundedWindow r,
                                                                unsigned counter,
                                                                const Tolerance& zero,
                                                                const Tolerance& eps,
                                                                const Tolerance& wider) {
    if (!(std::fabs(r[8]) < 32000.0) && std::fabs(h[8]) > kDivergenceBound)
        return Verdict::Diverging;
    if (counter <= 5 || Apart(r[8], r[7], wider)) return std::nullopt;
    const Extended lastStep = Gap(h[8], h[7]);
    const Extended stepBefore = Gap(h[7], h[6]);
    if (lastStep < eps.exact && stepBefore < eps.exact && lastStep < stepBefore)
        return Verdict::Converging;
    if (lastStep < zero.exact && stepBefore < zero.exact) return Verdict::Cycle1;
    return std::nullopt;
}

void Report(Verdict verdict, const EngineState& state, Extended a2, Extended a1, ResultsList& memo,
            PointSeries& series) {
    const VerdictInfo& info = InfoOf(verdict);
    if (!info.obeysMemoSilent || state.MemoSilent == 0) {
        std::string line(info.text);
        if (info.carriesNumber) line += FloatToStr(state.History[8]);
        memo.Append(std::move(line));
    }
    series.AddXY(
        {NarrowToDouble(a1), NarrowToDouble(a2), info.colour, static_cast<std::int8_t>(verdict)});
}

// The values of one classification that its loop reads and writes.
struct OrbitRun {
    OrbitRun(EngineState& s, OrbitInputs& in, ResultsList& list)
        : state(s), inputs(in), memo(list) {
        std::copy(state.History.begin(), state.History.end(), b);
    }

    EngineState& state;
    OrbitInputs& inputs;
    ResultsList& memo;
    // The orbit is laid out in one array instead of shifting the window: before iteration i
    // the window is b[i..i+9], and the shift is the move to i+1. History[9] is b[newest].
    Extended b[10 + reference::kMaxIterations];
    // b rounded to double, for the quick tests. The slots before the first step are never
    // read: the counter conditions keep the tests on iterates of this orbit.
    double r[10 + reference::kMaxIterations];
    std::size_t newest = 9;
    unsigned counter = 0;

    // The window goes back into the state however the orbit ends.
    ~OrbitRun() {
        std::copy(b + counter, b + counter + 9, state.History.begin());
        state.History[9] = b[newest];
    }
};

// The step of equation kEquation from the narrowed window values; kNoEquation evaluates
// nothing.
template <int kEquation>
Extended Evaluate(OrbitRun& run, Extended A1, Extended A2, double previous, double current,
                  std::size_t newest) {
    if constexpr (kEquation == kNoEquation) {
        return run.b[newest];
    } else {
        return NextOf<kEquation>(A1, A2, run.inputs, previous, current);
    }
}

// The loop of StepOrbit, checks and ShiftHistory. The newest iterate is carried in a register
// from one step to the next rather than read back from the window, and the loop's counters
// are locals, handed back to the run when the loop ends, however it ends.
template <int kEquation, bool kVerbose>
std::optional<Verdict> Iterate(OrbitRun& run) {
    constexpr bool kEvaluates = kEquation != kNoEquation;
    const EngineState& state = run.state;
    const Extended A1 = state.A1, A2 = state.A2;
    const Tolerance zero(state.Zero), eps(state.Eps);
    const Tolerance wider(std::max(state.Zero, state.Eps));
    unsigned counter = 0;
    std::size_t newest = run.newest;
    std::optional<Verdict> verdict;
    try {
        double previous = kReadsPrevious<kEquation> ? NarrowToDouble(run.b[7]) : 0;
        double current = kEvaluates ? NarrowToDouble(run.b[8]) : 0;
        for (;;) {
            const Extended next = Evaluate<kEquation>(run, A1, A2, previous, current, newest);
            Extended* window = run.b + counter;
            double* rounded = run.r + counter;
            window[9] = next;
            rounded[9] = static_cast<double>(next);
            newest = counter + 9;
            if constexpr (kVerbose) run.memo.Append(FloatToStr(next));
            verdict = CycleCheck(window, rounded, counter, zero, eps);
            if (verdict) break;
            ++counter;
            verdict = LimitCheck(window + 1, rounded + 1, counter, zero, eps, wider);
            if (verdict || counter >= reference::kMaxIterations) break;
            // The next step narrows the iterate just computed; it passed the bound, so it fits.
            previous = current;
            current = kEvaluates ? NarrowToDouble(next) : 0;
        }
    } catch (...) {
        run.counter = counter;
        run.newest = newest;
        throw;
    }
    run.counter = counter;
    run.newest = newest;
    return verdict;
}

template <int kEquation>
std::optional<Verdict> Iterate(OrbitRun& run) {
    return run.state.MemoSilent == 0 ? Iterate<kEquation, true>(run)
                                     : Iterate<kEquation, false>(run);
}

}  // namespace

void ClassifyOrbit(EngineState& state, OrbitInputs& inputs, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series) {
    state.History[7] = inputs.lambda0.Value();
    state.History[8] = inputs.lambda1.Value();
    memo.Clear();

    std::optional<Verdict> verdict;
    unsigned counter = 0;
    {
        OrbitRun run(state, inputs, memo);
        WithEquation(inputs.equation,
                     [&](auto equation) { verdict = Iterate<decltype(equation)::value>(run); });
        counter = run.counter;
    }

    if (verdict) Report(*verdict, state, a2, a1, memo, series);
    if (counter >= reference::kMaxIterations - 1)
        Report(orbitscope::GrowthTest(state) ? Verdict::LateDiverging : Verdict::Chaotic, state, a2,
               a1, memo, series);
}

}  // namespace orbitscope::reference
