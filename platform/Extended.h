// The 80-bit x87 extended-precision real that carries every orbit value.
#pragma once

#include <cfloat>

namespace orbitscope {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format (64-bit mantissa)");

}  // namespace orbitscope
