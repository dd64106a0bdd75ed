// Conversions between number texts of the window and Extended values.
#pragma once

#include <string>
#include <string_view>

#include "platform/Extended.h"

namespace orbitscope {

// Accepts surrounding spaces, an optional sign, digits with a comma or a point as decimal
// separator and an optional exponent (e or E, optional sign). Returns the correctly rounded
// Extended value; anything else, or a value beyond the Extended range, raises ConvertError.
Extended StrToFloat(std::string_view text);

// Up to 15 significant digits with a comma as decimal separator; exponent form ("1,5E-7",
// "2E20") below 1e-4 and from 1e15 in magnitude. The text reads back through StrToFloat.
std::string FloatToStr(Extended value);

}  // namespace orbitscope
