// The pictures the chart has shown, kept in memory for going back and forth: each Start's and
// each recompute's, with the ranges it was shown at, the last 16 of them.
#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include <qcustomplot.h>

#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "platform/Plot.h"
#include "platform/RasterPiece.h"

namespace orbitscope {

struct ChartView {
    FormInputs inputs;
    ComputationState state;
    std::vector<RasterPiece> raster;  // shares the storage the run filled
    std::vector<PointChunk> points;
    QCPRange x, y;
    bool tiled = false;  // a recompute's cells
    bool fromStart = false;
    QString status;
};

class ViewHistory {
  public:
    static constexpr std::size_t kKept = 16;

    // A new picture: the ones ahead of the current one are dropped.
    void Add(ChartView view);
    // The picture before or after the current one, which it becomes; none at either end.
    const ChartView* Back();
    const ChartView* Forward();
    // The last Start's picture, made the newest.
    const ChartView* Home();

  private:
    std::deque<ChartView> views_;
    std::size_t current_ = 0;
    std::optional<ChartView> start_;
};

}  // namespace orbitscope
