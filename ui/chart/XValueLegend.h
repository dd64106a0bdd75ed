// The legend's one entry: the X values of Series1's points, first to last, each beside a
// square in the point's colour, as many as the legend's height holds.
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
    // The text of row `row`, the X value of point `row`.
    QString RowText(std::size_t row) const;

    QSize minimumOuterSizeHint() const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    int RowHeight() const;
    const TPointSeries* series_;
};

}  // namespace orbitscope
