// A number of a diagram's CSV: the shortest text that reads back to the same double.
#pragma once

#include <charconv>
#include <initializer_list>
#include <string>

#include "platform/FloatingPoint.h"

namespace orbitscope {

inline void PutCsvNumber(std::string& line, Extended value) {
    char text[32];
    line.append(text, std::to_chars(text, text + sizeof text, NarrowToDouble(value)).ptr);
}

// Numbers of one row, a comma between them.
inline void PutCsvNumbers(std::string& line, std::initializer_list<Extended> values) {
    bool first = true;
    for (const Extended value : values) {
        if (!first) line += ',';
        first = false;
        PutCsvNumber(line, value);
    }
}

}  // namespace orbitscope
