// The platform's colour value, laid out 0x00BBGGRR (red in the lowest byte).
#pragma once

#include <cstdint>

namespace orbitscope {

using TColor = std::uint32_t;

constexpr int RedOf(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace orbitscope
