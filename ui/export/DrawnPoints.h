// What the chart draws, as the outputs take it: the series' points copied into one chunk that
// owns them, so they stay as they were while a save or an orbit reads them.
#pragma once

#include "platform/PointChunks.h"

namespace orbitscope {

class TPointSeries;

PointChunks DrawnPoints(const TPointSeries& series);

}  // namespace orbitscope
