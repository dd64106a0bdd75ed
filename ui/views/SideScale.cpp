/*
 * Places a colour scale in the chart's layout and removes it again. Show clears an earlier scale
 * first, so at most one column is ever added, and Hide does nothing when no scale is shown.
 */
#include "ui/views/SideScale.h"

#include <qcustomplot.h>

#include "ui/chart/AxisStyle.h"

namespace orbitscope {

namespace {

constexpr int kScaleWidth = 12;

// The row of the plot and the legend, as the chart's set-up left it.
QCPLayoutGrid* BodyOf(QCustomPlot* chart) {
    return qobject_cast<QCPLayoutGrid*>(chart->axisRect()->layout());
}

}  // namespace

QCPColorScale* SideScale::Show(const QString& label) {
    Hide();
    scale_ = new QCPColorScale(chart_);
    scale_->setType(QCPAxis::atRight);
    scale_->setBarWidth(kScaleWidth);
    scale_->setRangeDrag(false);
    scale_->setRangeZoom(false);
    StyleAxis(scale_->axis(), chart_->font());
    scale_->setLabel(label);
    QCPLayoutGrid* body = BodyOf(chart_);
    // The new column 1 pushes the legend to column 2; the tiny stretch factor leaves the spare
    // width to the plot.
    body->insertColumn(1);
    body->addElement(0, 1, scale_);
    body->setColumnStretchFactor(1, 0.01);
    rows_ = new QCPMarginGroup(chart_);
    chart_->axisRect()->setMarginGroup(QCP::msTop | QCP::msBottom, rows_);
    scale_->setMarginGroup(QCP::msTop | QCP::msBottom, rows_);
    return scale_;
}

void SideScale::Hide() {
    if (scale_ == nullptr) return;
    chart_->axisRect()->setMarginGroup(QCP::msTop | QCP::msBottom, nullptr);
    QCPLayoutGrid* body = BodyOf(chart_);
    body->remove(scale_);
    // remove deletes the scale but leaves its cell empty; simplify drops the empty column.
    body->simplify();
    scale_ = nullptr;
    delete rows_;
    rows_ = nullptr;
}

}  // namespace orbitscope
