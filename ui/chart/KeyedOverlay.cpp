#include "ui/chart/KeyedOverlay.h"

#include <qcustomplot.h>

#include "ui/chart/KeyColumn.h"

namespace orbitscope {

namespace {

constexpr double kKeyStretch = 0.01;

}  // namespace

KeyedOverlay::KeyedOverlay(QCustomPlot* chart, const QString& layer)
    : QObject(chart),
      chart_(chart),
      layer_(layer),
      key_(new QCPLegend),
      keyPlace_(new QCPLayoutGrid) {
    if (chart->layer(layer) == nullptr) {
        chart->addLayer(layer, chart->layer(QStringLiteral("axes")), QCustomPlot::limBelow);
    }
    // In the column of keys beside the plot while shown, at its own height above a space that
    // takes the rest of its share. A layout gives the two the chart for good, as their owner
    // and their plot: put in one and taken out at once.
    keyPlace_->addElement(0, 0, key_);
    keyPlace_->addElement(1, 0, new QCPLayoutElement(chart));
    keyPlace_->setRowStretchFactor(0, kKeyStretch);
    chart->axisRect()->insetLayout()->addElement(keyPlace_, Qt::AlignTop | Qt::AlignRight);
    chart->axisRect()->insetLayout()->take(keyPlace_);
    key_->setLayer(QStringLiteral("legend"));
    key_->setFont(chart->font());
    key_->setBrush(Qt::white);
    key_->setVisible(false);
}

QCPCurve* KeyedOverlay::NewCurve(const QPen& pen) {
    auto* curve = new QCPCurve(chart_->xAxis, chart_->yAxis);
    curve->setLayer(layer_);
    curve->setPen(pen);
    curve->setSelectable(QCP::stNone);
    curve->removeFromLegend();
    return curve;
}

void KeyedOverlay::ShowKey() {
    key_->setVisible(key_->itemCount() > 0);
    if (key_->visible()) AddToKeyColumn(chart_, keyPlace_, kKeyStretch);
}

void KeyedOverlay::HideKey() {
    // The key's items name the curves: they go before the curves.
    key_->clearItems();
    key_->setVisible(false);
    TakeFromKeyColumn(chart_, keyPlace_);
}

}  // namespace orbitscope
