// A scan of what the chart shows: the inputs of the last Start with the limits and the step
// replaced by texts that cover the visible rectangle at about a cell per one to two pixels,
// and the status line's account of such a scan.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

#include "platform/Form.h"

class QCustomPlot;

namespace orbitscope {

struct VisibleRange {
    double lower = 0, upper = 0;
    int pixels = 0;  // the chart's length along it
};

// The inputs as the boxes would hold them for a Start that scans the rectangle; `last` gives
// everything else. Cells' centres start half a step in, so that the cells tile the view. None
// for a range that is empty.
std::optional<FormInputs> ViewScanInputs(const FormInputs& last, const VisibleRange& a1,
                                         const VisibleRange& a2);

// The same for the rectangle that the chart's plot shows, at its size in pixels.
std::optional<FormInputs> ViewScanInputs(const FormInputs& last, const QCustomPlot& chart);

// "a1 … ; a2 … ; шаг …; ячеек …" of the scan `inputs` describe.
QString ViewScanStatus(const FormInputs& inputs, std::size_t cells);

}  // namespace orbitscope
