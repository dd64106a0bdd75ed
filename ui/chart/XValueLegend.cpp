// The legend entry listing X values, formatted as the results list writes numbers.
#include "ui/chart/XValueLegend.h"

#include <algorithm>

#include "platform/NumberText.h"
#include "ui/chart/Colours.h"
#include "ui/chart/PointSeries.h"

namespace orbitscope {

XValueLegendItem::XValueLegendItem(QCPLegend* legend, const TPointSeries* series)
    : QCPAbstractLegendItem(legend), series_(series) {
    setSelectable(false);
}

int XValueLegendItem::RowHeight() const {
    return QFontMetrics(mFont).height() + 1;
}

int XValueLegendItem::RowsShown() const {
    const int rows = mRect.height() / RowHeight();
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(rows, 0)), series_->Count()));
}

QString XValueLegendItem::RowText(std::size_t row) const {
    return QString::fromStdString(FloatToStr(series_->Point(row).x));
}

void XValueLegendItem::draw(QCPPainter* painter) {
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    const int rowHeight = RowHeight();
    const int square = std::max(rowHeight - 6, 3);
    const int rows = RowsShown();
    for (int i = 0; i < rows; ++i) {
        const PlotPoint& p = series_->Point(static_cast<std::size_t>(i));
        const int top = mRect.top() + i * rowHeight;
        const QRect marker(mRect.left(), top + (rowHeight - square) / 2, square, square);
        painter->fillRect(marker, ToQColor(p.colour));
        painter->setPen(QPen(ToQColor(OutlineFor(p.colour, kLegendColour))));
        painter->drawRect(marker);
        painter->setPen(QPen(mTextColor));
        const QRect text(marker.right() + 4, top, mRect.right() - marker.right() - 4, rowHeight);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          RowText(static_cast<std::size_t>(i)));
    }
}

QSize XValueLegendItem::minimumOuterSizeHint() const {
    const QFontMetrics metrics(mFont);
    const int width = RowHeight() + metrics.horizontalAdvance(QStringLiteral("-0,000000")) + 4;
    return QSize(width + mMargins.left() + mMargins.right(),
                 RowHeight() + mMargins.top() + mMargins.bottom());
}

}  // namespace orbitscope
