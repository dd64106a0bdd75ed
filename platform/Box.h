// The window's eleven edit boxes, by number and by what they hold.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The name each face gives a box's value: the batch tool's option, which the error messages
// of every face but the window name, and what the box means there.
struct BoxOption {
    Box box;
    std::string_view name;
    std::string_view meaning;
};

// In the order the batch tool's help lists them.
inline constexpr std::array<BoxOption, 11> kBoxOptions{{
    {kLambda0Box, "--lambda0", "начальное значение x(0)"},
    {kLambda1Box, "--lambda1", "начальное значение x(1)"},
    {kA1FromBox, "--a1", "a1: нижний предел или значение"},
    {kA1ToBox, "--a1-to", "верхний предел a1"},
    {kA2FromBox, "--a2", "a2: нижний предел или значение"},
    {kA2ToBox, "--a2-to", "верхний предел a2"},
    {kA11Box, "--a11", "коэффициент a11, уравнение 2"},
    {kA22Box, "--a22", "коэффициент a22, уравнение 3"},
    {kEpsBox, "--eps", "точность eps"},
    {kZeroBox, "--zero", "численный ноль"},
    {kStepBox, "--step", "шаг перебора"},
}};

// The option that sets `box`'s text, as the messages name the box.
constexpr std::string_view OptionOf(Box box) {
    for (const BoxOption& option : kBoxOptions) {
        if (option.box == box) return option.name;
    }
    return {};
}

}  // namespace orbitscope
