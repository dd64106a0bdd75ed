// The recurrences x(n+1) = F(x(n), x(n-1)), one entry each in the equation table: everything
// the program knows of an equation stands in its entry, and the rest is derived from it.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/EngineState.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"

namespace orbitscope {

// Each product and sum is formed in Extended. The classifier and the diagrams hand in window
// values rounded to double, which widen exactly; the analyses hand in full Extended values.
// The brackets give the order of evaluation. An equation that does not read x(n-1) or its
// coefficient is handed 0 for it.
using NextIterate = Extended (*)(Extended A1, Extended A2, Extended coefficient, Extended previous,
                                 Extended current);

// The Jacobian's first row, dF/dx(n) and dF/dx(n-1): the map (x(n), x(n-1)) -> (x(n+1), x(n))
// has the Jacobian [[dCurrent, dPrevious], [1, 0]]. In Extended, or in intervals for a proof.
template <class T>
struct SlopesIn {
    T dCurrent;
    T dPrevious;
};
using Slopes = SlopesIn<Extended>;
using SlopesOfF = Slopes (*)(Extended A1, Extended A2, Extended coefficient, Extended previous,
                             Extended current);

// What continuing a cycle in (a1, a2) needs besides the slopes: dF/dA1 and dF/dA2, and the
// slopes' own derivatives by x(n), x(n-1), A1 and A2 (constants of these quadratic maps).
struct Sensitivities {
    Extended dA1;
    Extended dA2;
    Slopes byCurrent;
    Slopes byPrevious;
    Slopes byA1;
    Slopes byA2;
};
using SensitivitiesOfF = Sensitivities (*)(Extended A1, Extended A2, Extended coefficient,
                                           Extended previous, Extended current);

// F's third derivatives by x(n) and x(n-1); its second ones are the slopes' own derivatives in
// Sensitivities. Together they give the normal forms of a cycle's bifurcations.
struct ThirdDerivatives {
    Extended byCurrent3;          // d3F / dx(n)^3
    Extended byCurrent2Previous;  // d3F / dx(n)^2 dx(n-1)
    Extended byCurrentPrevious2;  // d3F / dx(n) dx(n-1)^2
    Extended byPrevious3;         // d3F / dx(n-1)^3
};
using ThirdDerivativesOfF = ThirdDerivatives (*)(Extended A1, Extended A2, Extended coefficient,
                                                 Extended previous, Extended current);
// x(n-1) from x(n+1) and x(n), where F is single-valued in x(n-1) and A1 is not 0: the inverse
// map, through which the stable manifolds grow. Checked, as `next` is.
using PreviousOfF = Extended (*)(Extended A1, Extended A2, Extended coefficient, Extended next,
                                 Extended current);

// Each formula alone, over Extended or an interval type; the table's `next` checks its value
// and its `slopes` theirs. A loop that evaluates ahead and checks the values it narrows itself
// uses the formula, and evaluates again with the check wherever a narrowed value is not finite.
template <class T>
T TestEquation(T A1, T A2, T, T previous, T current) {
    return (A2 * current) + (A1 * previous);
}
template <class T>
SlopesIn<T> TestEquationSlopes(T A1, T A2, T, T, T) {
    return {A2, A1};
}
inline Extended TestEquationPrevious(Extended A1, Extended A2, Extended, Extended next,
                                     Extended current) {
    return Checked((next - (A2 * current)) / A1);
}
inline Sensitivities TestEquationSensitivities(Extended, Extended, Extended, Extended previous,
                                               Extended current) {
    return {previous, current, {0, 0}, {0, 0}, {0, 1}, {1, 0}};
}

template <class T>
T ControlEquation1(T A1, T A2, T, T, T current) {
    const T square = current * current;
    return (A2 * current) + (square * A1);
}
template <class T>
SlopesIn<T> ControlEquation1Slopes(T A1, T A2, T, T, T current) {
    return {A2 + ((T(2) * A1) * current), T(0)};
}
inline Sensitivities ControlEquation1Sensitivities(Extended A1, Extended, Extended, Extended,
                                                   Extended current) {
    return {Checked(current * current), current, {2 * A1, 0}, {0, 0}, {2 * current, 0}, {1, 0}};
}

template <class T>
T ControlEquation2(T A1, T A2, T a11, T previous, T current) {
    const T square = current * current;
    return (a11 * square) + ((A2 * current) + (A1 * previous));
}
template <class T>
SlopesIn<T> ControlEquation2Slopes(T A1, T A2, T a11, T, T current) {
    return {((T(2) * a11) * current) + A2, A1};
}
inline Extended ControlEquation2Previous(Extended A1, Extended A2, Extended a11, Extended next,
                                         Extended current) {
    const Extended square = current * current;
    return Checked(((next - (a11 * square)) - (A2 * current)) / A1);
}
inline Sensitivities ControlEquation2Sensitivities(Extended, Extended, Extended a11,
                                                   Extended previous, Extended current) {
    return {previous, current, {2 * a11, 0}, {0, 0}, {0, 1}, {1, 0}};
}

template <class T>
T ControlEquation3(T A1, T A2, T a22, T previous, T current) {
    const T square = previous * previous;
    return (a22 * square) + ((A2 * current) + (A1 * previous));
}
template <class T>
SlopesIn<T> ControlEquation3Slopes(T A1, T A2, T a22, T previous, T) {
    return {A2, ((T(2) * a22) * previous) + A1};
}
inline Sensitivities ControlEquation3Sensitivities(Extended, Extended, Extended a22,
                                                   Extended previous, Extended current) {
    return {previous, current, {0, 0}, {0, 2 * a22}, {0, 1}, {1, 0}};
}

// Every equation of the table is at most quadratic in x(n) and x(n-1).
inline ThirdDerivatives QuadraticThirdDerivatives(Extended, Extended, Extended, Extended,
                                                  Extended) {
    return {0, 0, 0, 0};
}

// A formula whose value must be finite.
template <NextIterate kFormula>
Extended CheckedNext(Extended A1, Extended A2, Extended coefficient, Extended previous,
                     Extended current) {
    return Checked(kFormula(A1, A2, coefficient, previous, current));
}

// Slopes that must be finite.
template <SlopesOfF kSlopes>
Slopes CheckedSlopes(Extended A1, Extended A2, Extended coefficient, Extended previous,
                     Extended current) {
    const Slopes s = kSlopes(A1, A2, coefficient, previous, current);
    return {Checked(s.dCurrent), Checked(s.dPrevious)};
}

struct Equation {
    std::string_view batchName;         // the batch tool's name for it
    bool readsPrevious;                 // whether F reads x(n-1)
    std::optional<Box> coefficientBox;  // the coefficient's box, when F has one
    std::string_view a2Caption;         // what selecting it labels the a2 row (UTF-8)
    NextIterate formula;                // may give an infinity or NaN
    SlopesOfF slopes;                   // checked
    SensitivitiesOfF sensitivities;
    ThirdDerivativesOfF thirdDerivatives;
    NextIterate next;  // the formula, checked
    // x(n-1) from x(n+1) and x(n); none where F does not read x(n-1) or is not single-valued
    // in it (a square of x(n-1)): preimages are then found by Newton's method.
    PreviousOfF previousOf;
};

// In the order of the equation selector's items.
inline constexpr std::array<Equation, 4> kEquations{{
    {"test", true, std::nullopt, "Пределы a2", TestEquation<Extended>,
     CheckedSlopes<TestEquationSlopes<Extended>>, TestEquationSensitivities,
     QuadraticThirdDerivatives, CheckedNext<TestEquation<Extended>>, TestEquationPrevious},
    {"control1", false, std::nullopt, "Пределы a11", ControlEquation1<Extended>,
     CheckedSlopes<ControlEquation1Slopes<Extended>>, ControlEquation1Sensitivities,
     QuadraticThirdDerivatives, CheckedNext<ControlEquation1<Extended>>, nullptr},
    {"control2", true, kA11Box, "Пределы a2", ControlEquation2<Extended>,
     CheckedSlopes<ControlEquation2Slopes<Extended>>, ControlEquation2Sensitivities,
     QuadraticThirdDerivatives, CheckedNext<ControlEquation2<Extended>>, ControlEquation2Previous},
    {"control3", true, kA22Box, "Пределы a2", ControlEquation3<Extended>,
     CheckedSlopes<ControlEquation3Slopes<Extended>>, ControlEquation3Sensitivities,
     QuadraticThirdDerivatives, CheckedNext<ControlEquation3<Extended>>, nullptr},
}};

inline constexpr int kEquationCount = static_cast<int>(kEquations.size());

constexpr bool IsEquation(int index) {
    return index >= 0 && index < kEquationCount;
}

// The index given to code for a selector index outside the table: it evaluates nothing.
inline constexpr int kNoEquation = -1;

// Calls f with std::integral_constant<int, index>, so that the equation is known at compile
// time in f's body; an index outside the table calls f with kNoEquation.
template <class F>
void WithEquation(int index, F&& f) {
    [&]<int... k>(std::integer_sequence<int, k...>) {
        const bool found = ((index == k && (f(std::integral_constant<int, k>{}), true)) || ...);
        if (!found) f(std::integral_constant<int, kNoEquation>{});
    }
    (std::make_integer_sequence<int, kEquationCount>{});
}

// Whether equation k reads x(n-1); the no-equation index reads nothing.
template <int k>
inline constexpr bool kReadsPrevious = k != kNoEquation&& kEquations[k].readsPrevious;

// A box whose text is converted where the computation reads it. The text cannot change
// during a run, so the value is converted once and kept; a bad text raises at every read.
class BoxValue {
  public:
    BoxValue(const FormInputs& inputs, std::optional<Box> box)
        : text_(box ? inputs.Text(*box) : std::string{}), box_(box) {}

    Extended Value() {
        if (!value_) value_ = BoxToFloat(text_, box_);
        return *value_;
    }

  private:
    std::string text_;
    std::optional<Box> box_;  // none: never read
    std::optional<Extended> value_;
};

// What an orbit reads of the window: the start-value boxes, the equation selector and the
// box of the chosen equation's coefficient.
struct OrbitInputs {
    explicit OrbitInputs(const FormInputs& inputs)
        : lambda0(inputs, kLambda0Box),
          lambda1(inputs, kLambda1Box),
          equation(inputs.equation),
          coefficient(inputs, CoefficientBox(inputs.equation)) {}

    BoxValue lambda0;
    BoxValue lambda1;
    int equation;
    BoxValue coefficient;  // read only by an equation that has one

  private:
    static std::optional<Box> CoefficientBox(int equation) {
        return IsEquation(equation) ? kEquations[equation].coefficientBox : std::nullopt;
    }
};

// The next iterate of equation k from window values already narrowed to double; the
// coefficient box is converted after them.
template <int k>
inline Extended NextOf(Extended A1, Extended A2, OrbitInputs& in, double previous, double current) {
    constexpr Equation equation = kEquations[k];
    const Extended coefficient = equation.coefficientBox ? in.coefficient.Value() : Extended{0};
    return equation.next(A1, A2, coefficient, previous, current);
}

// Evaluates the chosen equation on window[7] and window[8] and writes window[9]. Window values
// enter rounded to double, the ones the equation reads, oldest first; a coefficient box is
// converted after them. Any other equation index evaluates nothing.
inline void StepOrbit(Extended* window, Extended A1, Extended A2, OrbitInputs& in) {
    WithEquation(in.equation, [&](auto index) {
        constexpr int k = decltype(index)::value;
        if constexpr (k != kNoEquation) {
            const double previous = kReadsPrevious<k> ? NarrowToDouble(window[7]) : 0;
            const double current = NarrowToDouble(window[8]);
            window[9] = NextOf<k>(A1, A2, in, previous, current);
        }
    });
}

inline void StepOrbit(EngineState& s, OrbitInputs& in) {
    StepOrbit(s.History.data(), s.A1, s.A2, in);
}

// Moves History[1..9] down to History[0..8], each value's bytes unchanged; History[9] stays.
inline void ShiftHistory(EngineState& s) {
    std::memmove(&s.History[0], &s.History[1], 9 * sizeof(Extended));
}

}  // namespace orbitscope
