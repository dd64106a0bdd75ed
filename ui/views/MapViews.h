// The chart's views drawn in a plot of their own: for each view that has drawn a layer, its
// image of the cells, its outlines, its strip under the plot and its key beside the plot, in the
// plot that shows the same picture. The layers are shared as the views made them, so that the plot
// draws them without a pass over the cells; while an image covers the cells the points are hidden,
// as on the chart.
#pragma once

#include <QObject>

#include <array>
#include <memory>

#include "ui/views/ExponentStrip.h"
#include "ui/views/SideScale.h"
#include "ui/views/ViewLayers.h"

class QCustomPlot;

namespace orbitscope {

class TPointSeries;

class MapViews : public QObject {
    Q_OBJECT
  public:
    MapViews(QCustomPlot* plot, TPointSeries* points, ColourKey* key, const ViewLayers& layers);
    ~MapViews() override;

    const CellImage& Image(ViewId id) const { return *drawn_[Index(id)].image; }
    const CellOutlines& Outlines(ViewId id) const { return *drawn_[Index(id)].outlines; }
    const CountKey& Counts(ViewId id) const { return *drawn_[Index(id)].counts; }
    const SideScale& Scale(ViewId id) const { return *drawn_[Index(id)].scale; }
    const ExponentStrip& Strip(ViewId id) const { return *drawn_[Index(id)].strip; }
    const AxesImage& Density(ViewId id) const { return *drawn_[Index(id)].density; }

    // Draws every view's layer as it stands, after the picture under them has been drawn anew.
    void Redraw();

  private:
    static std::size_t Index(ViewId id) { return static_cast<std::size_t>(id); }

    struct Drawn {
        CellImage* image = nullptr;
        CellOutlines* outlines = nullptr;
        AxesImage* density = nullptr;
        std::unique_ptr<CountKey> counts;
        std::unique_ptr<SideScale> scale;
        std::unique_ptr<ExponentStrip> strip;
    };
    QCustomPlot* plot_;
    TPointSeries* points_;
    ColourKey* key_;
    const ViewLayers& layers_;
    std::array<Drawn, kChartViews.size()> drawn_;
};

}  // namespace orbitscope
