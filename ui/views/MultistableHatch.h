// The hatching of the view «Мультистабильность»: diagonal lines over the cells of a region
// scan where two or more attractors coexist, drawn above the verdict cells without hiding them.
#pragma once

#include <QPainterPath>

#include <cstdint>
#include <vector>

#include "platform/Colour.h"

namespace orbitscope {

// Fuchsia is no verdict's colour, and stands out from all of them and from the panel.
constexpr TColor kHatchColour = 0xFF00FF;

// `cells` (grid indices, row by row, ascending) of a grid `columns` wide as one path in cell
// coordinates, a rectangle a run of neighbours in a row, so that the lines run on unbroken
// across them.
QPainterPath HatchPathOf(const std::vector<std::uint64_t>& cells, std::uint64_t columns);

}  // namespace orbitscope
