/*
 * Builds the axis values and colour table that a scan's raster pieces refer to, so that a cell
 * itself need hold only its verdict code.
 */
#include "modes/ScanRaster.h"

#include "engine/Verdict.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

std::vector<double> Narrowed(const SweepAxis& axis) {
    std::vector<double> values;
    values.reserve(axis.values.size());
    for (const Extended value : axis.values) values.push_back(NarrowToDouble(value));
    return values;
}

}  // namespace

std::shared_ptr<const RasterAxes> RasterAxesOf(const ScanGrid& grid) {
    auto axes = std::make_shared<RasterAxes>();
    axes->columns = Narrowed(grid.columns);
    axes->rows = Narrowed(grid.rows);
    // Pushed in code order, so a verdict's code is its index: code 2 finds its colour at
    // colours[2].
    for (int code = 0; code < kVerdictCount; ++code) {
        axes->colours.push_back(InfoOf(static_cast<Verdict>(code)).colour);
    }
    return axes;
}

}  // namespace orbitscope
