// The 80-bit x87 extended-precision real that carries every orbit value.
#pragma once

#include <cfloat>
#include <cstring>

namespace orbitscope {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format (64-bit mantissa)");

// An Extended's 80 bits, compared or copied as integers: the padding after them is no part of
// the value, and the x87 unit's 80-bit loads and stores are slow.
inline bool SameBits(const Extended& a, const Extended& b) {
    return std::memcmp(&a, &b, 10) == 0;
}

inline void CopyBits(Extended& to, const Extended& from) {
    std::memcpy(&to, &from, 10);
}

}  // namespace orbitscope
