// What the window's views of an exponent share: the range their colours and axes span, and how
// the exponent and a set of its values are written in the readout and on the status line.
#pragma once

#include <QString>

#include <span>

#include "modes/LargestExponents.h"

namespace orbitscope {

// The finite values from the 1st to the 99th percentile, widened to hold 0: a few cells near a
// superstable orbit, with a very negative exponent, would otherwise leave the rest a pale middle.
// [-1, 1] when no value is finite.
struct ExponentSpan {
    double low = -1;
    double high = 1;
};
ExponentSpan MiddleSpan(std::span<const OrbitExponent> values);

// An exponent in Russian: "−∞", or the value to three decimals.
QString ExponentText(const Exponent& exponent);

// "λ1 … ; расходятся k из n" (`which` names the exponent): the whole range of the values and
// how many diverge.
QString ExponentsSummary(std::span<const OrbitExponent> values, const ExponentChoice& which);

}  // namespace orbitscope
