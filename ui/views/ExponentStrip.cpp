// The strip in the chart library's terms: an axis rect under the diagram's in a column that
// takes the diagram's place, its left and right edges kept at the diagram's.
#include "ui/views/ExponentStrip.h"

#include <qcustomplot.h>

#include "platform/FloatingPoint.h"
#include "ui/chart/AxisStyle.h"
#include "ui/chart/Colours.h"
#include "ui/views/ExponentValues.h"

namespace orbitscope {

namespace {

constexpr double kStripShare = 0.3;  // of the diagram's height
constexpr double kPadding = 0.1;     // of the value range, above and below

// The grid that holds `element`, and its cell there.
struct Place {
    QCPLayoutGrid* grid = nullptr;
    int row = 0, column = 0;
};
Place PlaceOf(QCPLayoutElement* element) {
    Place place;
    place.grid = qobject_cast<QCPLayoutGrid*>(element->layout());
    for (int i = 0; i < place.grid->elementCount(); ++i) {
        if (place.grid->elementAt(i) == element)
            place.grid->indexToRowCol(i, place.row, place.column);
    }
    return place;
}

}  // namespace

void ExponentStrip::Show(std::span<const Extended> a2, std::span<const OrbitExponent> largest) {
    Hide();
    QCPAxisRect* diagram = chart_->axisRect();
    rect_ = new QCPAxisRect(chart_);
    rect_->setBackground(Qt::NoBrush);
    QCPAxis* x = rect_->axis(QCPAxis::atBottom);
    QCPAxis* y = rect_->axis(QCPAxis::atLeft);
    for (QCPAxis* axis : {x, y}) StyleAxis(axis, chart_->font());
    y->setLabel(QString::fromUtf8(kLargestExponent.name));
    y->grid()->setZeroLinePen(QPen(ToQColor(kPanelInk)));
    y->ticker()->setTickCount(3);
    // The diagram and the strip share the diagram's place, so that nothing beside it moves.
    const Place place = PlaceOf(diagram);
    place.grid->take(diagram);
    column_ = new QCPLayoutGrid;
    place.grid->addElement(place.row, place.column, column_);
    column_->addElement(0, 0, diagram);
    column_->addElement(1, 0, rect_);
    column_->setRowStretchFactor(1, kStripShare);
    edges_ = new QCPMarginGroup(chart_);
    diagram->setMarginGroup(QCP::msLeft | QCP::msRight, edges_);
    rect_->setMarginGroup(QCP::msLeft | QCP::msRight, edges_);
    x->setRange(chart_->xAxis->range());
    QObject::connect(chart_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), x,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));

    const ExponentSpan span = MiddleSpan(largest);
    const double pad = kPadding * (span.high - span.low);
    y->setRange(span.low - pad, span.high + pad);
    // Below the strip, so that the curve dips out of it.
    const double belowStrip = span.low - 2 * (span.high - span.low);
    // Each stretch between gaps is one graph, handed its points at once.
    QVector<double> keys, values;
    const auto endPiece = [&] {
        if (keys.isEmpty()) return;
        QCPGraph* piece = chart_->addGraph(x, y);
        piece->removeFromLegend();
        piece->setPen(QPen(ToQColor(kPanelInk)));
        piece->setData(keys, values, true);
        pieces_.push_back(piece);
        keys.clear();
        values.clear();
    };
    for (std::size_t k = 0; k < largest.size(); ++k) {
        if (!largest[k]) {
            endPiece();
            continue;
        }
        keys.push_back(NarrowToDouble(a2[k]));
        values.push_back(largest[k]->minusInfinity ? belowStrip
                                                   : NarrowToDouble(largest[k]->value));
    }
    endPiece();
}

void ExponentStrip::Hide() {
    if (rect_ == nullptr) return;
    for (QCPGraph* piece : pieces_) chart_->removeGraph(piece);
    pieces_.clear();
    QCPAxisRect* diagram = chart_->axisRect();
    diagram->setMarginGroup(QCP::msLeft | QCP::msRight, nullptr);
    column_->take(diagram);
    const Place place = PlaceOf(column_);
    place.grid->remove(column_);  // and the strip in it
    place.grid->addElement(place.row, place.column, diagram);
    column_ = nullptr;
    rect_ = nullptr;
    delete edges_;
    edges_ = nullptr;
}

}  // namespace orbitscope
