// The four recurrences x(n+1) = F(x(n), x(n-1)) and the single step of the chosen one.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "engine/EngineState.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"
#include "platform/NumberText.h"

namespace orbitscope {

// A box whose text is converted where the computation reads it. The text cannot change
// during a run, so the value is converted once and kept; a bad text raises at every read.
class BoxValue {
  public:
    explicit BoxValue(std::string text) : text_(std::move(text)) {}

    Extended Value() {
        if (!value_) value_ = StrToFloat(text_);
        return *value_;
    }

  private:
    std::string text_;
    std::optional<Extended> value_;
};

// What an orbit reads of the window: the start-value boxes, the equation selector and the
// two coefficient boxes.
struct OrbitInputs {
    explicit OrbitInputs(const FormInputs& inputs)
        : lambda0(inputs.Text(Box::Edit1)),
          lambda1(inputs.Text(Box::Edit2)),
          equation(inputs.equation),
          a11(inputs.Text(Box::Edit4)),
          a22(inputs.Text(Box::Edit6)) {}

    BoxValue lambda0;
    BoxValue lambda1;
    int equation;
    BoxValue a11;
    BoxValue a22;
};

// Each product and sum is formed in Extended: A1 and A2 are Extended, so every operation
// with a double operand is widened first. The brackets give the order of evaluation.
inline Extended TestEquation(Extended A1, Extended A2, double previous, double current) {
    return Checked((A2 * current) + (A1 * previous));
}

inline Extended ControlEquation1(Extended A1, Extended A2, double current) {
    const Extended square = Extended{current} * current;
    return Checked((A2 * current) + (square * A1));
}

inline Extended ControlEquation2(Extended A1, Extended A2, Extended a11, double previous,
                                 double current) {
    const Extended square = Extended{current} * current;
    return Checked((a11 * square) + ((A2 * current) + (A1 * previous)));
}

inline Extended ControlEquation3(Extended A1, Extended A2, Extended a22, double previous,
                                 double current) {
    const Extended square = Extended{previous} * previous;
    return Checked((a22 * square) + ((A2 * current) + (A1 * previous)));
}

// Evaluates the chosen equation on window[7] and window[8] and writes window[9]. Window values
// enter rounded to double, the ones the equation reads, oldest first; a coefficient box is
// converted after them. Any other equation index evaluates nothing.
inline void StepOrbit(Extended* window, Extended A1, Extended A2, OrbitInputs& in) {
    switch (in.equation) {
        case 0: {
            const double previous = NarrowToDouble(window[7]);
            window[9] = TestEquation(A1, A2, previous, NarrowToDouble(window[8]));
            break;
        }
        case 1:
            window[9] = ControlEquation1(A1, A2, NarrowToDouble(window[8]));
            break;
        case 2: {
            const double previous = NarrowToDouble(window[7]);
            const double current = NarrowToDouble(window[8]);
            window[9] = ControlEquation2(A1, A2, in.a11.Value(), previous, current);
            break;
        }
        case 3: {
            const double previous = NarrowToDouble(window[7]);
            const double current = NarrowToDouble(window[8]);
            window[9] = ControlEquation3(A1, A2, in.a22.Value(), previous, current);
            break;
        }
        default:
            break;
    }
}

inline void StepOrbit(EngineState& s, OrbitInputs& in) {
    StepOrbit(s.History.data(), s.A1, s.A2, in);
}

// Moves History[1..9] down to History[0..8], each value's bytes unchanged; History[9] stays.
inline void ShiftHistory(EngineState& s) {
    std::memmove(&s.History[0], &s.History[1], 9 * sizeof(Extended));
}

}  // namespace orbitscope
