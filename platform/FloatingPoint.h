// The numeric environment: x87 control word, trapped faults and checked narrowing to double.
#pragma once

#include <cmath>

#include "platform/Errors.h"
#include "platform/Extended.h"

namespace orbitscope {

// Sets the x87 unit to 64-bit precision, round to nearest, faults masked. Faults are detected
// by the checks below instead of hardware traps, so that they surface as C++ exceptions.
// Call at start-up, at the start of every thread that computes, and after an error.
void SetNumericEnvironment();

[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowInvalidOperation();

// A computed value must be finite: an infinity means an overflow, a NaN an invalid operation.
// x - x is zero exactly for finite x; the test needs no 80-bit constant from memory.
inline Extended Checked(Extended value) {
    if (!(value - value == 0)) [[unlikely]] {
        if (std::isnan(value)) ThrowInvalidOperation();
        ThrowOverflow();
    }
    return value;
}

// Rounds to the nearest double; a value beyond the double range is an overflow.
inline double NarrowToDouble(Extended value) {
    const double narrowed = static_cast<double>(value);
    if (!std::isfinite(narrowed)) [[unlikely]] {
        if (std::isnan(narrowed)) ThrowInvalidOperation();
        ThrowOverflow();
    }
    return narrowed;
}

}  // namespace orbitscope
