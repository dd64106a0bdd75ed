// The attractor diagram's density grid as a grey PNG: a pixel per cell, x upward, darker where
// more points fall (by the shade the window's density map uses), white where none do. Its text
// chunks are the run's, with the SHA-256 of the counts.
#pragma once

#include <ostream>
#include <string_view>

#include "modes/AttractorDiagram.h"
#include "platform/Form.h"

namespace orbitscope {

// `program` and `mode` as ProvenanceOf names them.
void WriteDensityPng(std::ostream& out, const AttractorDiagram& diagram, std::string_view program,
                     const FormInputs& inputs, std::string_view mode);

// The grey level of a cell whose shade is `shade` (DensityShade): 255 for an empty cell, from
// 230 down to 0 for the fullest.
std::uint8_t DensityGrey(double shade);

}  // namespace orbitscope
