// Chart1's settings and behaviour: Series1 with automatic axis ranges, the title "a2" and the
// foot "a1", the X-value legend, rectangle zoom (towards the lower right zooms in, towards the
// upper left zooms back out, animated), zoom about the pointer with the wheel, panning with the
// right button and the pointer readout, which follows every redraw.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantAnimation>

#include <qcustomplot.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/Plot.h"

class QRubberBand;

namespace orbitscope {

class TPointSeries;
class XValueLegendItem;

class ChartController : public QObject {
    Q_OBJECT
  public:
    explicit ChartController(QCustomPlot* chart);

    QCustomPlot* Plot() const { return chart_; }
    TPointSeries* Series() const { return series_; }
    XValueLegendItem* Legend() const { return legendItem_; }

    void Clear();
    void Append(const PointChunk& chunk);
    void Append(const RasterPiece& piece);
    // Where the points still to come will lie: the automatic ranges cover it too. Cleared by
    // Clear.
    void Expect(const std::optional<PlotBounds>& bounds);
    // Fits the axes to the points unless the user has zoomed or panned, and redraws.
    void Refresh(QCustomPlot::RefreshPriority priority = QCustomPlot::rpQueuedReplot);

    bool Zoomed() const { return zoomed_; }
    // Zooms to a rectangle given in chart pixels; UndoZoom goes back to automatic ranges.
    void ZoomTo(const QRect& pixels);
    void UndoZoom();
    // Drops the zoom at once: the next Refresh fits the axes to the points.
    void ResetZoom();
    // Keeps the axes where they are, as a zoom does, while new points replace the old.
    void HoldView();
    void SetZoomDuration(int milliseconds) { zoomDuration_ = milliseconds; }
    bool ZoomAnimating() const;

    // What the readout says for the pointer at `pos` (chart pixels): the coordinates there and,
    // when a point is drawn within a few pixels, its values and verdict.
    QString ReadoutAt(QPoint pos) const;
    // The index of the point the readout names at `pos`, -1 for none.
    long PointAt(QPoint pos) const;
    // What a view drawn over the chart adds to the readout at the pointer's coordinates, after
    // the parts added before it; an empty text adds nothing.
    using ReadoutPart = std::function<QString(double x, double y)>;
    void AddReadoutPart(ReadoutPart part) { readoutParts_.push_back(std::move(part)); }
    const std::vector<ReadoutPart>& ReadoutParts() const { return readoutParts_; }
    // What follows the verdict text of point `index` in the readout, as the results list writes
    // a number right after it; an empty text adds nothing.
    using PointNote = std::function<QString(long index)>;
    void SetPointNote(PointNote note) { pointNote_ = std::move(note); }
    // Says again what the readout says at the pointer, for a part or a note that has changed.
    void RefreshReadout();

  signals:
    void ReadoutChanged(const QString& text);
    // A right click without dragging, a left one, and a double click, at chart pixels.
    void ContextMenuAt(QPoint pos);
    void ClickedAt(QPoint pos);
    void DoubleClickedAt(QPoint pos);
    // A zoom, a pan or a turn of the wheel has moved the axes and is over.
    void ViewChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Configure();
    void AnimateTo(const QCPRange& x, const QCPRange& y);
    std::size_t LegendRows() const;  // the points the legend lists
    bool OnMouse(QMouseEvent* event);
    // Scales both ranges by `factor` about the coordinates at `pixel`, which stay under it:
    // the mouse wheel's zoom.
    void ZoomAround(QPoint pixel, double factor);

    QCustomPlot* chart_;
    TPointSeries* series_ = nullptr;
    XValueLegendItem* legendItem_ = nullptr;
    QRubberBand* band_ = nullptr;
    QVariantAnimation zoomAnimation_;
    QCPRange fromX_, fromY_, toX_, toY_;
    int zoomDuration_ = 150;
    bool zoomed_ = false;

    enum class Drag { None, Zoom, Pan } drag_ = Drag::None;
    QPoint dragStart_;
    QCPRange panX_, panY_;
    std::optional<QPoint> pointer_;  // over the chart, where the mouse last was
    // What the axes were last fitted to, at which size, and the ranges that fit gave.
    std::optional<PlotBounds> fittedExtent_;
    QSize fittedSize_;
    std::size_t fittedRows_ = 0;
    QCPRange fittedX_, fittedY_;
    // What the last whole redraw showed beside the points: the ranges and the legend's rows.
    QCPRange replottedX_, replottedY_;
    std::size_t replottedRows_ = 0;
    std::vector<ReadoutPart> readoutParts_;
    PointNote pointNote_;
};

}  // namespace orbitscope
