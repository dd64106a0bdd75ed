// How a cell of the attractor diagram's density grid is shaded: the share of its count in the
// fullest cell's, on a logarithmic scale, so that a chaotic band shows beside a cycle's branch.
// The window's density map and the batch tool's density image both shade by it.
#pragma once

#include <cstdint>

#include "modes/AttractorDiagram.h"

namespace orbitscope {

class DensityShade {
  public:
    explicit DensityShade(const AttractorDiagram& diagram);

    // 0 for an empty cell; above 0 and up to 1, for the fullest cell, for any other.
    double Of(std::uint32_t count) const;

  private:
    double logMost_ = 0;
};

}  // namespace orbitscope
