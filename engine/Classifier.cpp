// The classifier's loop and its checks, in the order the verdict table gives them.
#include "engine/Classifier.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Verdict.h"
#include "platform/NumberText.h"

namespace orbitscope {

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
//
// Far, one subtraction and comparison, comes first. For |b| <= 32000, as every slot compared
// but the newest holds, fl(A - B) > far gives |a - b| >= t: with g = |a - b|, the roundings
// give g >= |A - B| (1 - 3 2^-53) - (|a| + |b|) 2^-53 - 2^-1074, and |a| + |b| <= 64000 + g,
// so g >= |A - B| (1 - 2^-51) - 2^-37; `far` covers that, the Extended gap's own rounding and
// the rounding of `far` to double with room to spare. A newest value beyond the double range
// rounds to infinity, which is far from every finite tolerance it passes.
struct Tolerance {
    explicit Tolerance(Extended t)
        : exact(t),
          rounded(t <= 0                       ? -1.0
                  : t >= Extended{DBL_MAX} / 2 ? DBL_MAX
                                               : static_cast<double>(t) * (1 + 0x1p-50)),
          far(FarOf(t)) {}
    Extended exact;
    double rounded;  // not below the exact value; -1 when nothing can be below it
    double far;      // a rounded gap above it is no exact gap below t; -1 when none is

  private:
    static double FarOf(Extended t) {
        if (t <= 0) return -1.0;
        const Extended bound = ((t * (1 + 0x1p-60L)) + 0x1p-37L) * (1 + 0x1p-48L);
        if (!(bound < Extended{DBL_MAX})) return HUGE_VAL;
        return static_cast<double>(bound);
    }
};

inline bool Apart(double a, double b, const Tolerance& t) {
    return std::fabs(a - b) > t.rounded + (std::fabs(a) + std::fabs(b)) * 0x1p-50 + 0x1p-1000;
}

// |a - b| < t, decided on the rounded values where they suffice.
inline bool Below(Window h, RoundedWindow r, int i, int j, const Tolerance& t) {
    return !Apart(r[i], r[j], t) && Gap(h[i], h[j]) < t.exact;
}

// Checks 1 to 5, on the unshifted window, from the 12th iteration on. The conditions have no
// side effects, so testing the counter first changes no verdict.
std::optional<Verdict> CycleCheck(Window h, RoundedWindow r, const Tolerance& zero,
                                  const Tolerance& eps) {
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

// Check 6 on the newest value. Rounding is monotone, so a rounded magnitude below the bound
// means the exact one is not above it.
[[gnu::always_inline]] inline bool Diverges(Extended newest, double rounded) {
    return !(std::fabs(rounded) < 32000.0) && std::fabs(newest) > kDivergenceBound;
}

// Checks 7 and 8, on the shifted window, from the 6th iteration on.
std::optional<Verdict> SettleCheck(Window h, RoundedWindow r, const Tolerance& zero,
                                   const Tolerance& eps, const Tolerance& wider) {
    if (Apart(r[8], r[7], wider)) return std::nullopt;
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
    Extended b[10 + kMaxIterations];
    // b rounded to double, for the quick tests. The slots before the first step are never
    // read: the counter conditions keep the tests on iterates of this orbit.
    double r[10 + kMaxIterations];
    std::size_t newest = 9;
    unsigned counter = 0;

    // The window goes back into the state however the orbit ends.
    ~OrbitRun() {
        std::copy(b + counter, b + counter + 9, state.History.begin());
        state.History[9] = b[newest];
    }
};

// The coefficient box is read after the start values are narrowed, as the step reads it.
template <int kEquation>
Extended CoefficientOf(OrbitInputs& inputs) {
    if constexpr (kEquation != kNoEquation) {
        if constexpr (kEquations[kEquation].coefficientBox.has_value()) {
            return inputs.coefficient.Value();
        }
    }
    return 0;
}

// The compiler keeps a double it has just narrowed in an xmm register, and the x87 unit can
// read it only through memory: a second store and load on the chain from one iterate to the
// next. Telling it the slot may change makes it narrow straight into the slot, and each reader
// loads it from there.
inline void InMemory(double& slot) {
    asm("" : "+m"(slot));
}

// None of checks 1 to 5 can hold: each needs the newest value within zero of one of
// History[7], [6], [5], [3] or [1], and all five are far from it.
[[gnu::always_inline]] inline bool NoCycleCanHold(RoundedWindow r, const Tolerance& zero) {
    const double newest = r[9];
    const double nearest =
        std::min(std::min(std::min(std::fabs(newest - r[7]), std::fabs(newest - r[6])),
                          std::min(std::fabs(newest - r[5]), std::fabs(newest - r[3]))),
                 std::fabs(newest - r[1]));
    return nearest > zero.far;
}

// The loop of StepOrbit, checks and ShiftHistory. Each iterate is narrowed once, into the
// rounded window, and the next step widens it from there: the value the step reads is the
// one StepOrbit would read, and it leaves the x87 unit only once. The quick tests come first
// and the exact checks run only where they do not settle it. The loop's counters are locals,
// handed back to the run when the loop ends, however it ends.
template <int kEquation, bool kVerbose>
std::optional<Verdict> Iterate(OrbitRun& run) {
    const EngineState& state = run.state;
    const Extended A1 = state.A1, A2 = state.A2;
    const Tolerance zero(state.Zero), eps(state.Eps);
    const Tolerance wider(std::max(state.Zero, state.Eps));
    unsigned counter = 0;
    std::size_t newest = run.newest;
    std::optional<Verdict> verdict;
    try {
        // The start values are checked as they narrow; every later iterate passed the bound.
        Extended previous = kReadsPrevious<kEquation> ? NarrowToDouble(run.b[7]) : 0;
        Extended current = kEquation != kNoEquation ? NarrowToDouble(run.b[8]) : 0;
        const Extended coefficient = CoefficientOf<kEquation>(run.inputs);
        for (;;) {
            Extended* window = run.b + counter;
            double* rounded = run.r + counter;
            Extended next;
            if constexpr (kEquation == kNoEquation) {
                next = run.b[newest];
            } else {
                next = kEquations[kEquation].next(A1, A2, coefficient, previous, current);
            }
            window[9] = next;
            rounded[9] = static_cast<double>(next);
            InMemory(rounded[9]);
            const Extended widened = rounded[9];
            InMemory(rounded[9]);
            newest = counter + 9;
            if constexpr (kVerbose) run.memo.Append(FloatToStr(next));
            if (counter > 10 && !NoCycleCanHold(rounded, zero)) {
                verdict = CycleCheck(window, rounded, zero, eps);
                if (verdict) break;
            }
            ++counter;
            if (Diverges(next, rounded[9])) {
                verdict = Verdict::Diverging;
                break;
            }
            // Neither check 7 nor 8 can hold when the last step is far above both tolerances.
            if (counter > 5 && !(std::fabs(rounded[9] - rounded[8]) > wider.far)) {
                verdict = SettleCheck(window + 1, rounded + 1, zero, eps, wider);
                if (verdict) break;
            }
            if (counter >= kMaxIterations) break;
            previous = current;
            current = widened;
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

// The growth test's two rules, on the seven iterates before the newest, rounded to double.
using GrowthWindow = Extended[7];

bool GrowsSteadily(const GrowthWindow& value) {
    Extended previousRise = 0;
    for (int k = 1; k < 7; ++k) {
        const Extended rise = std::fabs(value[k]) - std::fabs(value[k - 1]);
        if (!(rise > 0)) return false;
        if (k > 1 && (rise > 2 * previousRise || 2 * rise < previousRise)) return false;
        previousRise = rise;
    }
    return true;
}

// The rounding of an iterate to double leaves a residual near 2^-53 of the terms; a fit
// within 2^-48 of them is exact, while a nonlinear orbit misses by far more.
constexpr Extended kExactFit = 0x1p-48L;
// Below this squared sine of the angle between the two columns of the fit, the window is one
// geometric sequence (or turns too slowly) and p and q are not determined by it.
constexpr Extended kWellPosed = 0x1p-20L;
// How far outside the stability triangle (p, q) must lie; the fitted coefficients are
// accurate to about 2^-40 on a well-posed window.
constexpr Extended kOutside = 0x1p-30L;

// Fits x(k) = p x(k-1) + q x(k-2), k = 2..6, by least squares and holds when the fit is exact
// and a root of z^2 = p z + q lies outside the unit circle, that is, (p, q) lies outside the
// triangle |q| < 1, |p| < 1 - q. With |x| at most 32000 no product leaves the Extended range.
bool GrowsAsALinearRecurrence(const GrowthWindow& value) {
    Extended a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (int k = 2; k < 7; ++k) {
        a11 += value[k - 1] * value[k - 1];
        a12 += value[k - 1] * value[k - 2];
        a22 += value[k - 2] * value[k - 2];
        b1 += value[k] * value[k - 1];
        b2 += value[k] * value[k - 2];
    }
    const Extended determinant = (a11 * a22) - (a12 * a12);
    if (!(determinant > kWellPosed * (a11 * a22))) return false;
    const Extended p = ((b1 * a22) - (b2 * a12)) / determinant;
    const Extended q = ((a11 * b2) - (a12 * b1)) / determinant;
    Extended residual = 0, scale = 0;
    for (int k = 2; k < 7; ++k) {
        const Extended miss = value[k] - (p * value[k - 1]) - (q * value[k - 2]);
        const Extended terms =
            std::fabs(value[k]) + std::fabs(p * value[k - 1]) + std::fabs(q * value[k - 2]);
        residual += miss * miss;
        scale += terms * terms;
    }
    if (!(residual <= (kExactFit * kExactFit) * scale)) return false;
    return std::fabs(q) > 1 + kOutside || std::fabs(p) > (1 - q) + kOutside;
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
    if (counter >= kMaxIterations - 1)
        Report(GrowthTest(state) ? Verdict::LateDiverging : Verdict::Chaotic, state, a2, a1, memo,
               series);
}

bool GrowthTest(const EngineState& state) {
    Extended value[7];
    for (int k = 0; k < 7; ++k) value[k] = Extended{NarrowToDouble(state.History[k + 1])};
    return GrowsSteadily(value) || GrowsAsALinearRecurrence(value);
}

namespace {

// Orbits in flight at once: enough to hide the latency of the chain from one iterate to the
// next behind the others' work, few enough for their windows to stay in the first caches.
constexpr int kLanes = 4;

// One orbit in flight. Its window is laid out as in OrbitRun, but its slots before the start
// values are not its own: they come from the state when its outcome goes out, in order.
struct Lane {
    Extended A1 = 0, A2 = 0;
    std::size_t cell = 0;
    unsigned counter = 0;
    std::size_t newest = 9;
    bool stepped = false;  // b[9] onwards hold its own iterates
    bool busy = false;
    std::optional<Verdict> verdict;
    Extended b[10 + kMaxIterations];
    double r[10 + kMaxIterations];
};

// How an orbit ended, kept until the outcomes of the cells before it have gone out.
struct Ending {
    std::optional<Verdict> verdict;
    unsigned counter = 0;
    bool stepped = false;
    bool failed = false;  // raised an error: the cell is classified again, alone, to raise it
    std::array<Extended, 10> window;  // b[counter..counter+8] and the newest iterate
};

struct Tolerances {
    explicit Tolerances(const EngineState& state)
        : zero(state.Zero), eps(state.Eps), wider(std::max(state.Zero, state.Eps)) {}
    Tolerance zero, eps, wider;
};

// One step of the lane and its checks, as in Iterate; true when the orbit has ended.
template <int kEquation>
[[gnu::always_inline]] inline bool Advance(Lane& lane, const Tolerances& t, Extended coefficient) {
    const unsigned counter = lane.counter;
    Extended* window = lane.b + counter;
    double* rounded = lane.r + counter;
    const Extended next =
        kEquations[kEquation].next(lane.A1, lane.A2, coefficient, rounded[7], rounded[8]);
    window[9] = next;
    rounded[9] = static_cast<double>(next);
    InMemory(rounded[9]);
    lane.newest = counter + 9;
    lane.stepped = true;
    if (counter > 10 && !NoCycleCanHold(rounded, t.zero)) {
        lane.verdict = CycleCheck(window, rounded, t.zero, t.eps);
        if (lane.verdict) return true;
    }
    lane.counter = counter + 1;
    if (Diverges(next, rounded[9])) {
        lane.verdict = Verdict::Diverging;
        return true;
    }
    if (counter + 1 > 5 && !(std::fabs(rounded[9] - rounded[8]) > t.wider.far)) {
        lane.verdict = SettleCheck(window + 1, rounded + 1, t.zero, t.eps, t.wider);
        if (lane.verdict) return true;
    }
    return counter + 1 >= kMaxIterations;
}

// The orbits of the cells, kLanes at a time, each lane taking the next cell as its orbit
// ends; their endings in cell order.
template <int kEquation>
std::vector<Ending> RunLanes(const EngineState& state, OrbitInputs& inputs,
                             std::span<const OrbitCell> cells) {
    std::vector<Ending> endings(cells.size());
    Extended lambda0 = 0, lambda1 = 0, coefficient = 0;
    double previous = 0, current = 0;
    try {
        lambda0 = inputs.lambda0.Value();
        lambda1 = inputs.lambda1.Value();
        if constexpr (kReadsPrevious<kEquation>) previous = NarrowToDouble(lambda0);
        current = NarrowToDouble(lambda1);
        coefficient = CoefficientOf<kEquation>(inputs);
    } catch (...) {  // every cell raises it; the first does so when classified alone
        for (Ending& ending : endings) ending.failed = true;
        return endings;
    }
    const Tolerances tolerances(state);
    const auto lanes = std::make_unique_for_overwrite<Lane[]>(kLanes);
    std::size_t nextCell = 0;
    const auto take = [&](Lane& lane) {
        lane.busy = nextCell < cells.size();
        if (!lane.busy) return;
        lane.cell = nextCell++;
        lane.A1 = cells[lane.cell].a1;
        lane.A2 = cells[lane.cell].a2;
        lane.counter = 0;
        lane.newest = 9;
        lane.stepped = false;
        lane.verdict.reset();
        lane.b[7] = lambda0;
        lane.b[8] = lambda1;
        lane.r[7] = previous;
        lane.r[8] = current;
    };
    // Only its own slots: the others are filled in as its outcome goes out.
    const auto end = [&](Lane& lane, bool failed) {
        Ending& ending = endings[lane.cell];
        ending.verdict = lane.verdict;
        ending.counter = lane.counter;
        ending.stepped = lane.stepped;
        ending.failed = failed;
        for (std::size_t i = 0; i < 9; ++i) {
            if (lane.counter + i >= 7) ending.window[i] = lane.b[lane.counter + i];
        }
        if (lane.stepped) ending.window[9] = lane.b[lane.newest];
        take(lane);
    };
    int busy = 0;
    for (int k = 0; k < kLanes; ++k) {
        take(lanes[k]);
        busy += lanes[k].busy ? 1 : 0;
    }
    while (busy > 0) {
        for (int k = 0; k < kLanes; ++k) {
            Lane& lane = lanes[k];
            if (!lane.busy) continue;
            bool ended = false, failed = false;
            try {
                ended = Advance<kEquation>(lane, tolerances, coefficient);
            } catch (...) {
                ended = failed = true;
            }
            if (!ended) continue;
            end(lane, failed);
            if (!lane.busy) --busy;
        }
    }
    return endings;
}

// The outcome of one cell, as ClassifyOrbit gives it, from the lane's ending.
void GoOut(EngineState& state, OrbitInputs& inputs, const OrbitCell& cell, const Ending& ending,
           ResultsList& memo, PointSeries& series) {
    state.A2 = cell.a2;
    state.A1 = cell.a1;
    if (ending.failed) {
        ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
        return;
    }
    state.History[7] = inputs.lambda0.Value();
    state.History[8] = inputs.lambda1.Value();
    memo.Clear();
    // The slots before the start values come from the window the cell before left.
    for (std::size_t i = 0; i < 9; ++i) {
        const std::size_t slot = ending.counter + i;
        state.History[i] = slot >= 7 ? ending.window[i] : state.History[slot];
    }
    if (ending.stepped) state.History[9] = ending.window[9];
    if (ending.verdict) Report(*ending.verdict, state, state.A2, state.A1, memo, series);
    if (ending.counter >= kMaxIterations - 1)
        Report(GrowthTest(state) ? Verdict::LateDiverging : Verdict::Chaotic, state, state.A2,
               state.A1, memo, series);
}

}  // namespace

void ClassifyOrbits(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                    ResultsList& memo, PointSeries& series,
                    const std::function<void(std::size_t)>& begin) {
    std::vector<Ending> endings;
    if (state.MemoSilent != 0) {
        WithEquation(inputs.equation, [&](auto equation) {
            constexpr int k = decltype(equation)::value;
            if constexpr (k != kNoEquation) endings = RunLanes<k>(state, inputs, cells);
        });
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        begin(i);
        if (endings.empty()) {
            state.A2 = cells[i].a2;
            state.A1 = cells[i].a1;
            ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
        } else {
            GoOut(state, inputs, cells[i], endings[i], memo, series);
        }
    }
}

}  // namespace orbitscope
