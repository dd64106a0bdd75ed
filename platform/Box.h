// The window's eleven edit boxes, by number and by what they hold.
#pragma once

#include <cstdint>

namespace orbitscope {

// Edit1 ... Edit11, numbered as on the window.
enum class Box : std::uint8_t {
    Edit1 = 1,
    Edit2,
    Edit3,
    Edit4,
    Edit5,
    Edit6,
    Edit7,
    Edit8,
    Edit9,
    Edit10,
    Edit11
};

// The boxes by what they hold in the solution-region mode.
inline constexpr Box kLambda0Box = Box::Edit1;
inline constexpr Box kLambda1Box = Box::Edit2;
inline constexpr Box kA1FromBox = Box::Edit3;
inline constexpr Box kA11Box = Box::Edit4;
inline constexpr Box kA2FromBox = Box::Edit5;
inline constexpr Box kA22Box = Box::Edit6;
inline constexpr Box kEpsBox = Box::Edit7;
inline constexpr Box kZeroBox = Box::Edit8;
inline constexpr Box kStepBox = Box::Edit9;
inline constexpr Box kA1ToBox = Box::Edit10;
inline constexpr Box kA2ToBox = Box::Edit11;

}  // namespace orbitscope
