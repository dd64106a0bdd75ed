// The legend entry listing X values, formatted as the results list writes numbers.
#include "ui/chart/XValueLegend.h"

#include <QLocale>

#include <algorithm>

#include "platform/NumberText.h"
#include "ui/chart/Colours.h"
#include "ui/chart/PointSeries.h"

namespace orbitscope {

namespace {
constexpr int kTextGap = 4;      // between a square and its value
constexpr int kFullDigits = 15;  // as FloatToStr writes them
}  // namespace

// The series is held by a plain pointer and read again at each paint and tooltip, so it must
// outlive the legend item.
XValueLegendItem::XValueLegendItem(QCPLegend* legend, const TPointSeries* series)
    : QCPAbstractLegendItem(legend), series_(series) {
    setSelectable(false);
}

// The row pitch, one pixel more than the font's height. RowsShown, ToolTipAt and draw all take it
// from here, which is what makes the tooltip name the row painted under the pointer.
int XValueLegendItem::RowHeight() const {
    return QFontMetrics(mFont).height() + 1;
}

int XValueLegendItem::RowsShown() const {
    // Whole rows only: a height of 100 with rows of 17 gives 5, or fewer when the series has fewer
    // points. A negative height is raised to 0 before the cast to an unsigned type, where it would
    // become a huge count.
    const int rows = mRect.height() / RowHeight();
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(rows, 0)), series_->Count()));
}

int XValueLegendItem::SquareSide() const {
    // Three pixels stay free above and below the square: a row of 17 gives a square of 11, and a
    // row of 9 or less the smallest, 3.
    return std::max(RowHeight() - 6, 3);
}

int XValueLegendItem::TextWidth() const {
    return mRect.width() - SquareSide() - kTextGap;
}

QString XValueLegendItem::RowText(std::size_t row) const {
    const double x = series_->Point(row).x;
    const QFontMetrics metrics(mFont);
    QString text = QString::fromStdString(FloatToStr(x));
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    // The full text is measured first, then ever fewer significant digits from 15 down until one
    // fits. One digit is the last try and is kept even if it is still too wide.
    for (int digits = kFullDigits; digits > 0 && metrics.horizontalAdvance(text) > TextWidth();
         --digits) {
        text = russian.toString(x, 'g', digits);
    }
    return text;
}

QString XValueLegendItem::ToolTipAt(QPoint pos) const {
    QString tip = QStringLiteral("Значения X точек, в порядке их добавления: первые %1 из %2")
                      .arg(RowsShown())
                      .arg(series_->Count());
    // Division truncates towards zero, so a pointer 5 pixels above the list would also give row 0;
    // the contains() test below rejects it.
    const int row = (pos.y() - mRect.top()) / RowHeight();
    if (mRect.contains(pos) && row < RowsShown()) {
        const auto index = static_cast<std::size_t>(row);
        tip += QStringLiteral("\nточка %1: X = %2")
                   .arg(index + 1)
                   .arg(QString::fromStdString(FloatToStr(series_->Point(index).x)));
    }
    return tip;
}

void XValueLegendItem::draw(QCPPainter* painter) {
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    const int rowHeight = RowHeight();
    const int square = SquareSide();
    const int rows = RowsShown();
    for (int i = 0; i < rows; ++i) {
        const PlotPoint& p = series_->Point(static_cast<std::size_t>(i));
        const int top = mRect.top() + i * rowHeight;
        const QRect marker(mRect.left(), top + (rowHeight - square) / 2, square, square);
        painter->fillRect(marker, ToQColor(p.colour));
        painter->setPen(QPen(ToQColor(OutlineFor(p.colour, kLegendColour))));
        painter->drawRect(marker);
        // drawText uses the painter's pen, so the outline's colour has to be replaced before the
        // value is written.
        painter->setPen(QPen(mTextColor));
        const QRect text(marker.right() + kTextGap, top, TextWidth(), rowHeight);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          RowText(static_cast<std::size_t>(i)));
    }
}

QSize XValueLegendItem::minimumOuterSizeHint() const {
    const QFontMetrics metrics(mFont);
    // The square takes RowHeight() - 6 and the gap 4, so with rows of 9 pixels or more this width
    // leaves TextWidth() 6 pixels more than the sample number needs. The height asks for one row.
    const int width = RowHeight() + metrics.horizontalAdvance(QStringLiteral("-0,000000")) + 4;
    return QSize(width + mMargins.left() + mMargins.right(),
                 RowHeight() + mMargins.top() + mMargins.bottom());
}

}  // namespace orbitscope
