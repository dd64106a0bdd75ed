// The axes' look in the chart library's terms.
#include "ui/chart/AxisStyle.h"

#include <qcustomplot.h>

#include "ui/chart/Colours.h"

namespace orbitscope {

void StyleAxis(QCPAxis* axis, const QFont& font) {
    const QColor ink = ToQColor(kPanelInk);
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
    axis->setNumberFormat(QStringLiteral("g"));
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    axis->grid()->setPen(QPen(ToQColor(kPanelGrid), 0, Qt::DotLine));
    // Without a style the pen is solid, which sets the zero line apart from the dotted grid.
    axis->grid()->setZeroLinePen(QPen(ToQColor(kPanelGrid)));
    axis->setBasePen(QPen(ink));
    axis->setTickPen(QPen(ink));
    axis->setSubTickPen(QPen(ink));
    axis->setTickLabelColor(ink);
    axis->setLabelColor(ink);
    // The first length points into the plot, the second out of it.
    axis->setTickLength(0, 4);
    axis->setSubTickLength(0, 2);
}

}  // namespace orbitscope
