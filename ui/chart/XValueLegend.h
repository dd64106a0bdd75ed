// The legend's one entry: the X values of Series1's points, first to last, each beside a
// square in the point's colour, as many as the legend's height holds; a value too long for the
// legend's width is shortened to the digits that fit, never cut off, and the tooltip says what
// the list is and gives the value under the pointer in full.
#pragma once

#include <qcustomplot.h>

namespace orbitscope {

class TPointSeries;

class XValueLegendItem : public QCPAbstractLegendItem {
    Q_OBJECT
  public:
    XValueLegendItem(QCPLegend* legend, const TPointSeries* series);

    // How many rows fit in the item's current height.
    int RowsShown() const;
    // The text of row `row`, the X value of point `row` to as many digits as fit.
    QString RowText(std::size_t row) const;
    // What the list is, and the full X value of the row at `pos` (chart pixels) if there is one.
    QString ToolTipAt(QPoint pos) const;

    QSize minimumOuterSizeHint() const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    int RowHeight() const;
    int SquareSide() const;
    int TextWidth() const;  // beside the squares
    const TPointSeries* series_;
};

}  // namespace orbitscope
