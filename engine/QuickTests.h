// The classifier's quick tests on eight iterates rounded to double at once, as wide as the
// processor runs them.
#pragma once

namespace orbitscope {

// Of the slots newest[0..7] of one window, each read with the eight slots before it, bit s set
// in
//  - `cycle` unless slot s lies farther than zeroFar from each of slots s-2, s-3, s-4, s-6
//    and s-8, the ones a cycle check compares it with;
//  - `settle` unless it lies farther than widerFar from slot s-1;
//  - `unbounded` unless its magnitude is below 32000.
// A slot that is not finite fails `unbounded`; what the other tests make of it, or of the
// slots read with it, is left open.
struct QuickFailures {
    unsigned cycle;
    unsigned settle;
    unsigned unbounded;
};

// The failures of `count` windows, newest[k] to failures[k]: one call for the orbits in flight.
using QuickTests = void (*)(const double* const* newest, unsigned count, double zeroFar,
                            double widerFar, QuickFailures* failures);

// The tests on two slots at a time (SSE2), and on four (AVX), or none where the processor
// lacks AVX.
QuickTests NarrowQuickTests();
QuickTests WideQuickTests();

// The wide tests where the processor has AVX, else the narrow ones.
QuickTests ChooseQuickTests();

}  // namespace orbitscope
