// The classifier's loop as one orbit and the orbits in flight share it: an orbit's slots, the
// checks in the order the verdict table gives them, and the quick tests in front of them.
#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/Classifier.h"
#include "engine/EngineState.h"
#include "engine/Equations.h"
#include "engine/QuickTests.h"
#include "engine/Verdict.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope::loop {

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

// Checks 1 to 5, on the unshifted window, from iteration kFirstCycleCheck on. The conditions have
// no side effects, so testing the counter first changes no verdict.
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

// Checks 7 and 8, on the shifted window, from iteration kFirstSettleCheck on.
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

inline bool WritesLine(Verdict verdict, const EngineState& state) {
    return !InfoOf(verdict).obeysMemoSilent || state.MemoSilent == 0;
}

inline void WriteLine(Verdict verdict, const EngineState& state, ResultsList& memo) {
    if (!WritesLine(verdict, state)) return;
    const VerdictInfo& info = InfoOf(verdict);
    std::string line(info.text);
    if (info.carriesNumber) line += FloatToStr(state.History[8]);
    memo.Append(std::move(line));
}

inline void Plot(Verdict verdict, double a1, double a2, PointSeries& series) {
    series.AddXY({a1, a2, InfoOf(verdict).colour, static_cast<std::int8_t>(verdict)});
}

inline void Report(Verdict verdict, const EngineState& state, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series) {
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
    if (first >= kFirstCycleCheck - 1 && first + kAhead < kMaxIterations) {
        return fails.cycle | fails.settle | fails.unbounded;
    }
    return (fails.cycle & FromIteration(kFirstCycleCheck, first)) |
           (fails.settle & FromIteration(kFirstSettleCheck, first)) | fails.unbounded |
           FromIteration(kMaxIterations, first);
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
    double r[kWindowLength + kMaxIterations + kAhead];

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
    // The iteration is counter + 1.
    if (counter >= kFirstCycleCheck - 1 && !NoCycleCanHold(rounded, t.zero)) {
        o.verdict = CycleCheck(Window{o, counter}, rounded, t.zero, t.eps);
        o.cycled = o.verdict.has_value();
        if (o.cycled) return true;
    }
    o.counter = counter + 1;
    if (!(std::fabs(rounded[9]) < double{kDivergenceBound}) &&
        std::fabs(o.Evaluate(counter + 9)) > Extended{kDivergenceBound}) {
        o.verdict = Verdict::Diverging;
        return true;
    }
    // Neither check 7 nor 8 can hold when the last step is far above both tolerances.
    if (counter + 1 >= kFirstSettleCheck && !(std::fabs(rounded[9] - rounded[8]) > t.wider.far)) {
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

// The growth test on the seven iterates before the newest, rounded to double.
bool GrowthOf(const double (&rounded)[7]);

}  // namespace orbitscope::loop
