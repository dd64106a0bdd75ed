// The platform's colour value, laid out 0x00BBGGRR (red in the lowest byte), and the named
// colours the program paints with.
#pragma once

#include <array>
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

// "#RRGGBB", as the CSV and the batch tool's help write a colour.
constexpr std::array<char, 7> HexOf(TColor c) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::array<char, 7> text{'#'};
    const int bytes[] = {RedOf(c), GreenOf(c), BlueOf(c)};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[bytes[i] >> 4];
        text[2 + 2 * i] = kHex[bytes[i] & 0xF];
    }
    return text;
}

inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;

}  // namespace orbitscope
