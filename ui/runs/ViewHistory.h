// The pictures the chart has shown, kept in memory for going back and forth: each Start's and
// each recompute's, with the ranges it was shown at and the results list beside it, the last
// 16 of them.
#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcustomplot.h>

#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "platform/Plot.h"
#include "platform/PointChunks.h"
#include "ui/chart/RasterCells.h"
#include "ui/runs/Picture.h"

namespace orbitscope {

struct ChartView {
    FormInputs inputs;
    ComputationState state;
    std::shared_ptr<const RasterCells> raster;  // the chart's own, shared, never copied
    std::vector<PointChunk> points;
    QCPRange x, y;
    bool tiled = false;  // a recompute's cells
    bool fromStart = false;
    QString status;
    QString results;  // Memo1's text
    // What the views computed over it, by their place in the chart's menu.
    std::map<std::size_t, std::shared_ptr<const ViewResult>> views;
};

// «Назад», «Вперёд» and «Исходный вид».
enum class ViewMove { Back, Forward, Home };

class ViewHistory {
  public:
    static constexpr std::size_t kKept = 16;

    // A new picture, now the one shown: those ahead of the one shown before are dropped.
    void Add(ChartView view);
    // The chart shows a picture that is not kept, as a run ended by an error leaves it: Back
    // goes to the one shown before it, Home to the Start's even from there.
    void SetAside();
    // The picture the chart shows; none when it is not kept.
    const ChartView* Shown() const;
    // Keeps what view `view` computed over the picture shown, if it is kept.
    void KeepView(std::size_t view, std::shared_ptr<const ViewResult> result);

    // Back and Forward step to the picture before and after the one shown; Home goes to the
    // newest Start's picture where it stands, so the pictures after it stay ahead. The newest
    // Start's picture is never the one the limit drops. None where there is nothing to go to:
    // at either end, or Home on that picture.
    bool CanGo(ViewMove move) const;
    // The picture `move` brings, now the one shown.
    const ChartView* Go(ViewMove move);

  private:
    std::optional<std::size_t> Target(ViewMove move) const;
    std::optional<std::size_t> NewestStart() const;

    std::deque<ChartView> views_;
    std::size_t current_ = 0;
    bool aside_ = false;
};

}  // namespace orbitscope
