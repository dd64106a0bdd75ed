// The parameter planes the analyses' benchmarks time, one row each, by the argument that names
// them: their equation and boxes, as the window's boxes would hold them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Form.h"

namespace orbitscope::bench {

struct BenchPlane {
    int equation;
    std::array<std::string_view, 11> texts;  // Edit1 to Edit11
};

inline constexpr std::array<BenchPlane, 3> kBenchPlanes{{
    // Control equation 1's square: a1 in -4...0, a2 in 0...4 at 0,004, 10^6 cells.
    {1, {"0,2", "0,2", "-4", "1", "0", "1", "0,000000001", "0,0000000000001", "0,004", "0", "4"}},
    // Control equation 3 over a1 in 0,3...0,7, a2 in 1,1...1,4 at 0,0005.
    {3,
     {"-0,77", "-0,77", "0,3", "1", "1,1", "1", "0,000000001", "0,0000000000001", "0,0005", "0,7",
      "1,4"}},
    // Control equation 2's shrimps: a1 in -0,3...0,7, a2 in -2,1...-1,3, a11 = 1, at 0,002.
    {2,
     {"0,5", "0,6", "-0,3", "1", "-2,1", "1", "0,000000001", "0,0000000000001", "0,002", "0,7",
      "-1,3"}},
}};

inline FormInputs InputsOfPlane(std::int64_t plane) {
    const BenchPlane& row = kBenchPlanes.at(static_cast<std::size_t>(plane));
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = row.equation;
    for (std::size_t i = 0; i < row.texts.size(); ++i) inputs.texts[i] = std::string(row.texts[i]);
    return inputs;
}

}  // namespace orbitscope::bench
