// A box's text converted to the width it is stored in; an error names the box.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Box.h"
#include "platform/Extended.h"
#include "platform/Form.h"

namespace orbitscope {

// StrToFloat, its ConvertError naming `box`.
Extended BoxToFloat(std::string_view text, std::optional<Box> box);
Extended BoxToFloat(const FormInputs& inputs, Box box);

// BoxToFloat of a text whose value must also fit a double: beyond the double range it raises
// the floating-point overflow error, quoting the text and naming `box`.
Extended BoxToFloatWithinDouble(std::string_view text, std::optional<Box> box);

// The box's value rounded to the nearest double. A value beyond the double range raises the
// floating-point overflow error, quoting the text and naming the box.
double BoxToDouble(const FormInputs& inputs, Box box);

}  // namespace orbitscope
