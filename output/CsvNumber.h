// A number of a diagram's CSV: the shortest text that reads back to the same double.
#pragma once

#include <charconv>
#include <string>

#include "platform/FloatingPoint.h"

namespace orbitscope {

inline void PutCsvNumber(std::string& line, Extended value) {
    char text[32];
    line.append(text, std::to_chars(text, text + sizeof text, NarrowToDouble(value)).ptr);
}

}  // namespace orbitscope
