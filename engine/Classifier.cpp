// One orbit at a time: its loop, the window it leaves, and the growth test.
#include "engine/Classifier.h"

#include <array>
#include <cstring>
#include <optional>

#include "engine/OrbitLoop.h"

namespace orbitscope {

namespace loop {

namespace {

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
using LeftWindow = std::array<Extended, kWindowLength>;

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

}  // namespace

bool GrowthOf(const double (&rounded)[7]) {
    GrowthWindow value;
    for (int k = 0; k < 7; ++k) value[k] = Extended{rounded[k]};
    return GrowsSteadily(value) || GrowsAsALinearRecurrence(value);
}

}  // namespace loop

void ClassifyOrbit(EngineState& state, OrbitInputs& inputs, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series) {
    state.History[7] = inputs.lambda0.Value();
    state.History[8] = inputs.lambda1.Value();
    memo.Clear();

    std::optional<Verdict> verdict;
    unsigned counter = 0;
    WithEquation(inputs.equation, [&](auto equation) {
        constexpr int k = decltype(equation)::value;
        verdict = state.MemoSilent == 0 ? loop::Iterate<k, true>(state, inputs, memo, counter)
                                        : loop::Iterate<k, false>(state, inputs, memo, counter);
    });

    if (verdict) loop::Report(*verdict, state, a2, a1, memo, series);
    if (counter >= kMaxIterations - 1)
        loop::Report(GrowthTest(state) ? Verdict::LateDiverging : Verdict::Chaotic, state, a2, a1,
                     memo, series);
}

bool GrowthTest(const EngineState& state) {
    double rounded[7];
    for (int k = 0; k < 7; ++k) rounded[k] = NarrowToDouble(state.History[k + 1]);
    return loop::GrowthOf(rounded);
}

}  // namespace orbitscope
