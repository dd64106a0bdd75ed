// What the views of the true period draw over the plot, each on a layer of its own above the
// points: the cells as an image of a pixel a cell, and outlines about chosen cells with a colour
// for each set; both made off the window's thread, so that a redraw costs what the chart
// paints, not what the grid holds. The outlines lie above the image.
#pragma once

#include <QImage>
#include <QPainterPath>

#include <vector>

#include "platform/Colour.h"
#include "ui/chart/AxisRectLayerable.h"
#include "ui/views/CellFrame.h"

namespace orbitscope {

class CellImage : public AxisRectLayerable {
  public:
    static constexpr const char* kLayer = "cell image";

    explicit CellImage(QCustomPlot* chart);

    // Draws `image` (the highest row on top) over the cells of `frame`; the caller redraws.
    void Show(const CellFrame& frame, QImage image);
    void Clear();
    bool Shown() const { return !image_.isNull(); }
    const QImage& Image() const { return image_; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    CellFrame frame_;
    QImage image_;
};

// An image over a rectangle of the axes' coordinates, cut at another, on the cell image's layer.
class AxesImage : public AxisRectLayerable {
  public:
    explicit AxesImage(QCustomPlot* chart);

    // Draws `image` over `edges`, within `shown`; the caller redraws.
    void Show(QImage image, const QRectF& edges, const QRectF& shown);
    void Clear();
    const QImage& Image() const { return image_; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    QImage image_;
    QRectF edges_, shown_;
};

struct CellOutline {
    TColor colour = 0;
    QPainterPath path;     // in cell coordinates
    bool hatched = false;  // filled with diagonal lines instead of drawn round
};

class CellOutlines : public AxisRectLayerable {
  public:
    explicit CellOutlines(QCustomPlot* chart);

    // Draws `outlines` over the cells of `frame`; the caller redraws.
    void Show(const CellFrame& frame, std::vector<CellOutline> outlines);
    void Clear();

  protected:
    void draw(QCPPainter* painter) override;

  private:
    CellFrame frame_;
    std::vector<CellOutline> outlines_;
};

}  // namespace orbitscope
