/*
 * Tells whether a finished region scan left points on the chart.
 */
#include "ui/runs/ViewHost.h"

#include "ui/chart/PointSeries.h"

namespace orbitscope {

bool ViewHost::ShowsScannedPoints() const {
    return Shows(kSolutionRegion) && Series().Count() > 0;
}

}  // namespace orbitscope
