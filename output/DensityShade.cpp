/*
 * Takes the logarithm of the fullest count once, at construction, so that shading divides by a
 * stored value.
 */
#include "output/DensityShade.h"

#include <algorithm>
#include <cmath>

namespace orbitscope {

DensityShade::DensityShade(const AttractorDiagram& diagram) {
    if (diagram.density.empty()) return;
    const std::uint32_t most = *std::max_element(diagram.density.begin(), diagram.density.end());
    logMost_ = std::log1p(static_cast<double>(most));
}

double DensityShade::Of(std::uint32_t count) const {
    // Testing for zero first avoids 0/0 when the whole grid is empty; with a fullest count of 99,
    // 9 gives ln 10 / ln 100 = 0.5.
    return count == 0 ? 0 : std::log1p(static_cast<double>(count)) / logMost_;
}

}  // namespace orbitscope
