// The classifier's loop and its checks, in the order the verdict table gives them.
#include "engine/Classifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/QuickTests.h"
#include "engine/Verdict.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// Ten consecutive slots, h[0] the oldest, their exact values read as h[i] by the checks, which
// take them as a template's Window; and their values rounded to double.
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
template <class Window>
inline bool Below(const Window& h, RoundedWindow r, int i, int j, const Tolerance& t) {
    return !Apart(r[i], r[j], t) && Gap(h[i], h[j]) < t.exact;
}

// Checks 1 to 5, on the unshifted window, from the 12th iteration on. The conditions have no
// side effects, so testing the counter first changes no verdict.
template <class Window>
std::optional<Verdict> CycleCheck(const Window& h, RoundedWindow r, const Tolerance& zero,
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

// The bound is a single-precision constant; its value is exact. Rounding is monotone, so a
// rounded magnitude below the bound means the exact one is not above it.
constexpr Extended kDivergenceBound = 32000.0f;

// Checks 7 and 8, on the shifted window, from the 6th iteration on.
template <class Window>
std::optional<Verdict> SettleCheck(const Window& h, RoundedWindow r, const Tolerance& zero,
                                   const Tolerance& eps, const Tolerance& wider) {
    if (Apart(r[8], r[7], wider)) return std::nullopt;
    const Extended lastStep = Gap(h[8], h[7]);
    const Extended stepBefore = Gap(h[7], h[6]);
    if (lastStep < eps.exact && stepBefore < eps.exact && lastStep < stepBefore)
        return Verdict::Converging;
    if (lastStep < zero.exact && stepBefore < zero.exact) return Verdict::Cycle1;
    return std::nullopt;
}

bool WritesLine(Verdict verdict, const EngineState& state) {
    return !InfoOf(verdict).obeysMemoSilent || state.MemoSilent == 0;
}

void WriteLine(Verdict verdict, const EngineState& state, ResultsList& memo) {
    if (!WritesLine(verdict, state)) return;
    const VerdictInfo& info = InfoOf(verdict);
    std::string line(info.text);
    if (info.carriesNumber) line += FloatToStr(state.History[8]);
    memo.Append(std::move(line));
}

void Plot(Verdict verdict, double a1, double a2, PointSeries& series) {
    series.AddXY({a1, a2, InfoOf(verdict).colour, static_cast<std::int8_t>(verdict)});
}

void Report(Verdict verdict, const EngineState& state, Extended a2, Extended a1, ResultsList& memo,
            PointSeries& series) {
    WriteLine(verdict, state, memo);
    const double x = NarrowToDouble(a1);
    Plot(verdict, x, NarrowToDouble(a2), series);
}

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
// next. Telling it the slot may change makes it narrow straight into the slot, and Widen
// loads it from there onto the x87 stack.
inline void InMemory(double& slot) {
    asm("" : "+m"(slot));
}

inline Extended Widen(const double& slot) {
    Extended value;
    asm("fldl %1" : "=t"(value) : "m"(slot));
    return value;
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

// How many iterates an orbit in flight is evaluated ahead of its checks: the steps of the
// orbits interleave without a branch between them, the quick tests run on several slots at once,
// and an orbit that ends wastes only a few evaluations.
constexpr unsigned kAhead = 8;

// The slots s < 8 from which a check applies, the iteration first + s + 1 being the
// `from`th or later.
constexpr unsigned FromIteration(unsigned from, unsigned first) {
    return first + 1 >= from       ? 0xffu
           : from - first - 1 >= 8 ? 0u
                                   : (0xffu << (from - first - 1)) & 0xffu;
}

// Bit s set unless the iteration first + s + 1, which gave slot s of the eight the quick tests
// looked at, passes every quick test that NoCycleCanHold, the rounded divergence test and the
// rounded settling test make, each where it applies, and ends no orbit by its count.
inline unsigned QuickTestsFailing(const QuickFailures& fails, unsigned first) {
    static_assert(kAhead == 8);
    // Most blocks lie where every test applies and none ends the orbit by its count.
    if (first >= 11 && first + kAhead < kMaxIterations) {
        return fails.cycle | fails.settle | fails.unbounded;
    }
    return (fails.cycle & FromIteration(12, first)) | (fails.settle & FromIteration(6, first)) |
           fails.unbounded | FromIteration(kMaxIterations, first);
}

// The parameters of an orbit as they are held: whole, or split into two doubles that the x87
// unit adds back exactly from two plain loads, where an 80-bit load is slow (microcoded) and
// several orbits in flight cannot all keep theirs in the eight x87 registers.
struct WholeParameters {
    Extended a1 = 0, a2 = 0, c = 0;
    Extended A1() const { return a1; }
    Extended A2() const { return a2; }
    Extended Coefficient() const { return c; }
};

class SplitValue {
  public:
    SplitValue() = default;
    // Whether the value splits: its two parts must add back to it. Equal values of the x87
    // unit's arithmetic have equal bits but for the sign of a zero, which a zero's two zero
    // parts keep.
    bool Set(const Extended& value) {
        if (!(std::fabs(value) <= Extended{DBL_MAX})) return false;
        high_ = static_cast<double>(value);
        InMemory(high_);
        low_ = static_cast<double>(value == 0 ? value : value - Widen(high_));
        InMemory(low_);
        return Value() == value;
    }
    Extended Value() const { return Widen(high_) + Widen(low_); }
    // The value rounded to double.
    double Rounded() const { return high_; }

  private:
    double high_ = 0, low_ = 0;
};

struct SplitParameters {
    SplitValue a1, a2, c;
    Extended A1() const { return a1.Value(); }
    Extended A2() const { return a2.Value(); }
    Extended Coefficient() const { return c.Value(); }
};

struct Tolerances {
    explicit Tolerances(const EngineState& state)
        : zero(state.Zero), eps(state.Eps), wider(std::max(state.Zero, state.Eps)) {}
    Tolerance zero, eps, wider;
};

// One orbit of StepOrbit, checks and ShiftHistory, laid out in one array instead of shifting
// the window: before iteration i the window is slots i..i+9. Only the iterates rounded to
// double are kept, as the step reads them; an exact iterate is evaluated again from the two
// slots before it where a check or the window needs it, which gives the same bits. Slots
// before 7 are not the orbit's own: they are left-over values of the state's window.
template <int kEquation, class Parameters>
struct Orbit {
    Parameters p;
    Extended start0 = 0, start1 = 0;  // slots 7 and 8
    Extended carried = 0;             // History[9] before the orbit: a step without equation
    unsigned counter = 0;             // iterations done
    bool cycled = false;              // a cycle check ended it, before the count went up
    std::optional<Verdict> verdict;
    double r[10 + kMaxIterations + kAhead];

    // Narrows the start values the step reads; then the coefficient box is read.
    Extended Start(OrbitInputs& inputs) {
        counter = 0;
        cycled = false;
        verdict.reset();
        std::fill(r, r + 7, 0.0);  // read by quick tests that do not apply yet
        r[7] = kReadsPrevious<kEquation> ? NarrowToDouble(start0) : 0;
        r[8] = kEquation != kNoEquation ? NarrowToDouble(start1) : 0;
        return CoefficientOf<kEquation>(inputs);
    }
    // A slot's exact value, checked unless the slot passed its iteration's checks: then its
    // value is finite, as the value it rounds to is or the divergence check found.
    template <bool kChecked = true>
    Extended Evaluate(std::size_t slot) const {
        if constexpr (kEquation == kNoEquation) {
            return carried;
        } else {
            constexpr Equation equation = kEquations[kEquation];
            return (kChecked ? equation.next : equation.formula)(
                p.A1(), p.A2(), p.Coefficient(), Widen(r[slot - 2]), Widen(r[slot - 1]));
        }
    }
    template <bool kChecked = true>
    Extended Exact(std::size_t slot) const {
        return slot == 7 ? start0 : slot == 8 ? start1 : Evaluate<kChecked>(slot);
    }
    // Whether the newest slot is the orbit's own, and which it is: the last step counted,
    // unless a cycle check ended the orbit, and none when the first step raised an error.
    bool Stepped() const { return counter > 0 || cycled; }
    std::size_t Newest() const { return counter + (cycled ? 9 : 8); }
    // The window from `first`, each exact value evaluated where a check reads it: most checks
    // read few. Only slots 7 on are read by the checks.
    struct WindowFrom {
        const Orbit& o;
        std::size_t first;
        Extended operator[](std::size_t i) const { return first + i >= 7 ? o.Exact(first + i) : 0; }
    };
};

// The checks of the iteration that gave slot counter + 9; true when the orbit has ended. The
// quick tests come first and the exact checks run only where they do not settle it. A slot
// that is not finite fails the quick divergence test.
template <int kEquation, class Parameters>
[[gnu::always_inline]] inline bool Check(Orbit<kEquation, Parameters>& o, const Tolerances& t) {
    const unsigned counter = o.counter;
    const double* rounded = o.r + counter;
    using Window = typename Orbit<kEquation, Parameters>::WindowFrom;
    if (counter > 10 && !NoCycleCanHold(rounded, t.zero)) {
        o.verdict = CycleCheck(Window{o, counter}, rounded, t.zero, t.eps);
        o.cycled = o.verdict.has_value();
        if (o.cycled) return true;
    }
    o.counter = counter + 1;
    if (!(std::fabs(rounded[9]) < 32000.0) &&
        std::fabs(o.Evaluate(counter + 9)) > kDivergenceBound) {
        o.verdict = Verdict::Diverging;
        return true;
    }
    // Neither check 7 nor 8 can hold when the last step is far above both tolerances.
    if (counter + 1 > 5 && !(std::fabs(rounded[9] - rounded[8]) > t.wider.far)) {
        o.verdict = SettleCheck(Window{o, counter + 1}, rounded + 1, t.zero, t.eps, t.wider);
        if (o.verdict) return true;
    }
    return counter + 1 >= kMaxIterations;
}

// The checks of the kAhead iterations evaluated ahead, whose quick tests found `fails`; true
// when the orbit ended in one. Only the iterations that fail a quick test are checked.
template <int kEquation, class Parameters>
[[gnu::always_inline]] inline bool CheckAhead(Orbit<kEquation, Parameters>& o, const Tolerances& t,
                                              const QuickFailures& fails) {
    const unsigned first = o.counter;
    for (unsigned failing = QuickTestsFailing(fails, first); failing != 0; failing &= failing - 1) {
        o.counter = first + static_cast<unsigned>(std::countr_zero(failing));
        if (Check(o, t)) return true;
    }
    o.counter = first + kAhead;
    return false;
}

// One iteration and its checks; true when the orbit has ended.
template <int kEquation, bool kVerbose, class Parameters>
[[gnu::always_inline]] inline bool Advance(Orbit<kEquation, Parameters>& o, const Tolerances& t,
                                           ResultsList& memo) {
    double& newest = o.r[o.counter + 9];
    const Extended next = o.Evaluate(o.counter + 9);
    newest = static_cast<double>(next);
    InMemory(newest);
    if constexpr (kVerbose) memo.Append(FloatToStr(next));
    return Check(o, t);
}

// The window the orbit leaves in the state however it ended; `window` holds its slots
// counter..counter+8 from 7 on and its newest slot.
using LeftWindow = std::array<Extended, 10>;

template <class AnOrbit>
void KeepWindow(const AnOrbit& o, LeftWindow& window) {
    for (std::size_t i = 0; i < 9; ++i) {
        if (o.counter + i >= 7) window[i] = o.template Exact<false>(o.counter + i);
    }
    if (o.Stepped()) window[9] = o.template Exact<false>(o.Newest());
}

// Slots before 7 come from the window the state held before the orbit.
// The values are copied as bytes: an 80-bit load and store are slow (microcoded).
void LeaveWindow(EngineState& state, unsigned counter, bool stepped, const LeftWindow& window) {
    if (counter >= 7) {
        std::memcpy(state.History.data(), window.data(), 9 * sizeof(Extended));
        if (stepped) std::memcpy(&state.History[9], &window[9], sizeof(Extended));
        return;
    }
    for (std::size_t i = 0; i < 9; ++i) {
        const std::size_t slot = counter + i;
        state.History[i] = slot >= 7 ? window[i] : state.History[slot];
    }
    if (stepped) state.History[9] = window[9];
}

template <class AnOrbit>
void LeaveWindow(EngineState& state, const AnOrbit& o) {
    LeftWindow window{};
    KeepWindow(o, window);
    LeaveWindow(state, o.counter, o.Stepped(), window);
}

// The orbit at the state's parameters from its window's start values, to its end.
template <int kEquation, bool kVerbose>
std::optional<Verdict> Iterate(EngineState& state, OrbitInputs& inputs, ResultsList& memo,
                               unsigned& counter) {
    Orbit<kEquation, WholeParameters> o;
    o.p.a1 = state.A1;
    o.p.a2 = state.A2;
    o.start0 = state.History[7];
    o.start1 = state.History[8];
    o.carried = state.History[9];
    try {
        o.p.c = o.Start(inputs);
        const Tolerances tolerances(state);
        while (!Advance<kEquation, kVerbose>(o, tolerances, memo)) {
        }
    } catch (...) {
        LeaveWindow(state, o);
        throw;
    }
    LeaveWindow(state, o);
    counter = o.counter;
    return o.verdict;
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

// The growth test on the seven iterates before the newest, rounded to double.
bool GrowthOf(const double (&rounded)[7]) {
    GrowthWindow value;
    for (int k = 0; k < 7; ++k) value[k] = Extended{rounded[k]};
    return GrowsSteadily(value) || GrowsAsALinearRecurrence(value);
}

}  // namespace

void ClassifyOrbit(EngineState& state, OrbitInputs& inputs, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series) {
    state.History[7] = inputs.lambda0.Value();
    state.History[8] = inputs.lambda1.Value();
    memo.Clear();

    std::optional<Verdict> verdict;
    unsigned counter = 0;
    WithEquation(inputs.equation, [&](auto equation) {
        constexpr int k = decltype(equation)::value;
        verdict = state.MemoSilent == 0 ? Iterate<k, true>(state, inputs, memo, counter)
                                        : Iterate<k, false>(state, inputs, memo, counter);
    });

    if (verdict) Report(*verdict, state, a2, a1, memo, series);
    if (counter >= kMaxIterations - 1)
        Report(GrowthTest(state) ? Verdict::LateDiverging : Verdict::Chaotic, state, a2, a1, memo,
               series);
}

bool GrowthTest(const EngineState& state) {
    double rounded[7];
    for (int k = 0; k < 7; ++k) rounded[k] = NarrowToDouble(state.History[k + 1]);
    return GrowthOf(rounded);
}

namespace {

// Orbits in flight at once: enough to hide the latency of the chain from one iterate to the
// next behind the others' work, few enough for their windows to stay in the first caches.
constexpr int kLanes = 8;

// The first of the rounded slots an orbit that ended keeps: two before its window, which its
// window's exact values are evaluated from.
constexpr std::size_t FirstKept(unsigned counter) {
    return counter >= 2 ? counter - 2 : 0;
}

// How an orbit ended, kept until the outcomes of the cells before it have gone out. Its exact
// window is evaluated from its rounded slots, to the same bits, only where something reads it.
struct Ending {
    std::optional<Verdict> verdict;
    unsigned counter = 0;
    bool cycled = false;
    bool alone = false;     // raised an error, or its parameters do not split: classified alone
    double a1 = 0, a2 = 0;  // the cell's parameters rounded, as plotted
    double rounded[12];     // slots FirstKept(counter) on

    bool Stepped() const { return counter > 0 || cycled; }
    std::size_t Newest() const { return counter + (cycled ? 9 : 8); }
};

// What every orbit of the lanes starts from.
struct LaneStart {
    Extended start0 = 0, start1 = 0, coefficient = 0;
};

// The exact value of an ending's slot, from the two rounded slots before it, as the orbit
// evaluated it: the same bits.
template <int kEquation>
Extended ExactSlot(const Ending& ending, const OrbitCell& cell, const LaneStart& start,
                   std::size_t slot) {
    if (slot == 7) return start.start0;
    if (slot == 8) return start.start1;
    const double* r = ending.rounded + (slot - 2 - FirstKept(ending.counter));
    return kEquations[kEquation].formula(cell.a1, cell.a2, start.coefficient, Widen(r[0]),
                                         Widen(r[1]));
}

// An 80-bit value's bytes, copied or compared as integers: an 80-bit load and store are slow.
inline bool SameBits(const Extended& a, const Extended& b) {
    return std::memcmp(&a, &b, 10) == 0;
}

inline void CopyBits(Extended& to, const Extended& from) {
    std::memcpy(&to, &from, 10);
}

// A cell's parameters as an orbit in flight holds them, and whether they split.
struct SplitCell {
    SplitValue a1, a2;
    bool splits = false;
};

// All cells' parameters split in one pass, where the splits of one cell do not wait for those
// of the cell before; the cells of a grid's row share their a2, split once.
std::unique_ptr<SplitCell[]> SplitCells(std::span<const OrbitCell> cells) {
    auto split = std::make_unique_for_overwrite<SplitCell[]>(cells.size());
    SplitValue a2;
    bool a2Splits = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || !SameBits(cells[i].a2, cells[i - 1].a2)) a2Splits = a2.Set(cells[i].a2);
        split[i].a2 = a2;
        split[i].splits = a2Splits && split[i].a1.Set(cells[i].a1);
    }
    return split;
}

// Evaluates kAhead slots of each lane from at[k] on, from the parameters held[k], the lanes'
// steps interleaved in lock-step with no branch between them; an idle lane evaluates zeros.
// Unchecked: with parameters split into doubles, as in flight, no formula leaves the Extended
// range (three factors of at most DBL_MAX make 2^3072); were one to, its checks would see a
// rounded value that is not finite, and its exact value, evaluated with the check, would
// raise the error.
template <int kEquation>
[[gnu::always_inline]] inline void StepAhead(const SplitParameters (&held)[kLanes],
                                             double* const (&at)[kLanes]) {
    for (unsigned s = 0; s < kAhead; ++s) {
        for (int k = 0; k < kLanes; ++k) {
            double* slot = at[k] + s;
            *slot = static_cast<double>(
                kEquations[kEquation].formula(held[k].A1(), held[k].A2(), held[k].Coefficient(),
                                              Widen(slot[-2]), Widen(slot[-1])));
            InMemory(*slot);
        }
    }
}

// The orbits of the cells, kLanes at a time, each lane taking the next cell as its orbit
// ends; their endings in cell order.
template <int kEquation>
std::unique_ptr<Ending[]> RunLanes(const EngineState& state, OrbitInputs& inputs,
                                   std::span<const OrbitCell> cells, LaneStart& start) {
    auto endings = std::make_unique_for_overwrite<Ending[]>(cells.size());
    using Lane = Orbit<kEquation, SplitParameters>;
    const auto lanes = std::make_unique_for_overwrite<Lane[]>(kLanes);
    bool splits = true;
    try {
        start.start0 = inputs.lambda0.Value();
        start.start1 = inputs.lambda1.Value();
        for (int k = 0; k < kLanes; ++k) {
            lanes[k].start0 = start.start0;
            lanes[k].start1 = start.start1;
            start.coefficient = lanes[k].Start(inputs);
            splits = lanes[k].p.c.Set(start.coefficient) && splits;
        }
    } catch (...) {  // every cell raises it: the first does so when classified alone
        splits = false;
    }
    if (!splits) {
        for (std::size_t i = 0; i < cells.size(); ++i) endings[i].alone = true;
        return endings;
    }
    const std::unique_ptr<SplitCell[]> split = SplitCells(cells);
    const Tolerances tolerances(state);
    static const QuickTests tests = ChooseQuickTests();
    std::size_t nextCell = 0;
    std::size_t cellOf[kLanes];
    // The lanes' parameters beside each other, where the steps in lock-step read them; an
    // idle lane's are zeros, and so are the slots it evaluates.
    SplitParameters held[kLanes];
    double idle[9 + kAhead] = {};
    int busy = 0;
    const auto take = [&](int k) {
        Lane& lane = lanes[k];
        for (;;) {
            if (nextCell == cells.size()) return false;
            cellOf[k] = nextCell++;
            const SplitCell& cell = split[cellOf[k]];
            if (cell.splits) {
                lane.p.a1 = cell.a1;
                lane.p.a2 = cell.a2;
                break;
            }
            endings[cellOf[k]].alone = true;
        }
        lane.counter = 0;
        lane.cycled = false;
        lane.verdict.reset();
        held[k] = lane.p;
        return true;
    };
    bool busyLane[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        busyLane[k] = take(k);
        if (busyLane[k]) ++busy;
    }
    while (busy > 0) {
        double* at[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            at[k] = busyLane[k] ? lanes[k].r + lanes[k].counter + 9 : idle + 9;
        }
        StepAhead<kEquation>(held, at);
        // The quick tests of every lane in one call.
        const double* newest[kLanes];
        int laneOf[kLanes];
        unsigned count = 0;
        for (int k = 0; k < kLanes; ++k) {
            if (!busyLane[k]) continue;
            newest[count] = lanes[k].r + lanes[k].counter + 9;
            laneOf[count++] = k;
        }
        QuickFailures fails[kLanes];
        tests(newest, count, tolerances.zero.far, tolerances.wider.far, fails);
        for (unsigned i = 0; i < count; ++i) {
            const int k = laneOf[i];
            Lane& lane = lanes[k];
            bool failed = false;
            try {
                if (!CheckAhead(lane, tolerances, fails[i])) continue;
            } catch (...) {
                failed = true;
            }
            Ending& ending = endings[cellOf[k]];
            ending.alone = failed;
            if (!failed) {
                ending.verdict = lane.verdict;
                ending.counter = lane.counter;
                ending.cycled = lane.cycled;
                ending.a1 = lane.p.a1.Rounded();
                ending.a2 = lane.p.a2.Rounded();
                std::memcpy(ending.rounded, lane.r + FirstKept(lane.counter),
                            sizeof ending.rounded);
            }
            busyLane[k] = take(k);
            if (!busyLane[k]) {
                held[k] = {};
                --busy;
            }
        }
    }
    return endings;
}

// The state's window as the endings gone out leave it, brought up to date only where it is
// read: until then each of its slots is known by where it comes from, a slot of an ending or
// of the state's window.
template <int kEquation>
class LaneWindow {
  public:
    LaneWindow(EngineState& state, std::span<const OrbitCell> cells, const Ending* endings,
               const LaneStart& start)
        : state_(state), cells_(cells), endings_(endings), start_(start) {
        for (std::size_t i = 0; i < 10; ++i) window_[i] = {kState, i};
    }

    // As LeaveWindow moves the state's window. Most orbits leave a window all their own.
    void Leave(std::size_t cell) {
        const Ending& ending = endings_[cell];
        if (ending.counter >= 7 && ending.Stepped()) {
            whole_ = cell;
            return;
        }
        Spell();
        const std::size_t counter = ending.counter;
        Source left[10];
        for (std::size_t i = 0; i < 9; ++i) {
            left[i] = counter + i >= 7 ? Source{cell, counter + i} : window_[counter + i];
        }
        left[9] = ending.Stepped() ? Source{cell, ending.Newest()} : window_[9];
        std::copy_n(left, 10, window_);
    }
    void Update() {
        Spell();
        Extended values[10];
        for (std::size_t i = 0; i < 10; ++i) {
            const Source& from = window_[i];
            if (from.cell == kState) {
                CopyBits(values[i], state_.History[from.slot]);
            } else {
                values[i] =
                    ExactSlot<kEquation>(endings_[from.cell], cells_[from.cell], start_, from.slot);
            }
        }
        for (std::size_t i = 0; i < 10; ++i) {
            CopyBits(state_.History[i], values[i]);
            window_[i] = {kState, i};
        }
    }

  private:
    static constexpr std::size_t kState = SIZE_MAX;
    struct Source {
        std::size_t cell;  // kState: the state's window
        std::size_t slot;
    };

    // The slots of the window all of one ending, one by one.
    void Spell() {
        if (whole_ == kState) return;
        const Ending& ending = endings_[whole_];
        for (std::size_t i = 0; i < 9; ++i) window_[i] = {whole_, ending.counter + i};
        window_[9] = {whole_, ending.Newest()};
        whole_ = kState;
    }

    EngineState& state_;
    std::span<const OrbitCell> cells_;
    const Ending* endings_;
    const LaneStart& start_;
    Source window_[10];
    std::size_t whole_ = kState;  // the ending whose window it is, when all its own
};

// The outcome of one cell, as ClassifyOrbit gives it, from the lane's ending.
template <int kEquation>
void GoOut(EngineState& state, OrbitInputs& inputs, const OrbitCell& cell, std::size_t i,
           const Ending& ending, LaneWindow<kEquation>& window, ResultsList& memo,
           PointSeries& series) {
    CopyBits(state.A2, cell.a2);
    CopyBits(state.A1, cell.a1);
    if (ending.alone) {
        window.Update();
        ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
        return;
    }
    memo.Clear();  // the window's start values are overwritten by the window left
    window.Leave(i);
    const auto report = [&](Verdict verdict) {
        if (WritesLine(verdict, state)) {
            if (InfoOf(verdict).carriesNumber) window.Update();
            WriteLine(verdict, state, memo);
        }
        Plot(verdict, ending.a1, ending.a2, series);
    };
    if (ending.verdict) report(*ending.verdict);
    if (ending.counter >= kMaxIterations - 1) {
        // The seven iterates before the newest: slots counter + 1 to counter + 7.
        double seven[7];
        std::copy_n(ending.rounded + (ending.counter + 1 - FirstKept(ending.counter)), 7, seven);
        report(GrowthOf(seven) ? Verdict::LateDiverging : Verdict::Chaotic);
    }
}

template <int kEquation>
void ClassifyInFlight(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                      ResultsList& memo, PointSeries& series,
                      const std::function<void(std::size_t)>& begin) {
    LaneStart start;
    const std::unique_ptr<Ending[]> endings = RunLanes<kEquation>(state, inputs, cells, start);
    LaneWindow<kEquation> window(state, cells, endings.get(), start);
    try {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            begin(i);
            GoOut(state, inputs, cells[i], i, endings[i], window, memo, series);
        }
    } catch (...) {
        window.Update();
        throw;
    }
    window.Update();
}

}  // namespace

void ClassifyOrbits(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                    ResultsList& memo, PointSeries& series,
                    const std::function<void(std::size_t)>& begin) {
    bool inFlight = false;
    if (state.MemoSilent != 0) {
        WithEquation(inputs.equation, [&](auto equation) {
            constexpr int k = decltype(equation)::value;
            if constexpr (k != kNoEquation) {
                inFlight = true;
                ClassifyInFlight<k>(state, inputs, cells, memo, series, begin);
            }
        });
    }
    if (inFlight) return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        begin(i);
        state.A2 = cells[i].a2;
        state.A1 = cells[i].a1;
        ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
    }
}

}  // namespace orbitscope
