// The parameters of consecutive grid points, as the classifier takes them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Classifier.h"
#include "modes/ScanGrid.h"

namespace orbitscope {

// Replaces `cells` by those of grid points first..end-1, in grid order.
void FillScanCells(const ScanGrid& grid, std::uint64_t first, std::uint64_t end,
                   std::vector<OrbitCell>& cells);

}  // namespace orbitscope
