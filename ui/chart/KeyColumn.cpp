/*
 * Stacks keys in a nested grid to the right of the plot. No state is kept between calls: the grid
 * is found again by its object name in the layout around the axis rect, made for the first key and
 * removed with the last.
 */
#include "ui/chart/KeyColumn.h"

#include <qcustomplot.h>

namespace orbitscope {

namespace {

constexpr int kGap = 4;
constexpr const char* kColumn = "keys";

// The row of the plot and the legend, as the chart's set-up left it.
QCPLayoutGrid* BodyOf(QCustomPlot* chart) {
    return qobject_cast<QCPLayoutGrid*>(chart->axisRect()->layout());
}

QCPLayoutGrid* ColumnOf(QCustomPlot* chart) {
    QCPLayoutGrid* body = BodyOf(chart);
    for (int i = 0; i < body->elementCount(); ++i) {
        auto* column = qobject_cast<QCPLayoutGrid*>(body->elementAt(i));
        if (column != nullptr && column->objectName() == QString::fromUtf8(kColumn)) return column;
    }
    return nullptr;
}

// The row of the plot itself: below a title row, where a chart has one.
int RowOfPlot(QCustomPlot* chart) {
    QCPLayoutGrid* body = BodyOf(chart);
    for (int row = 0; row < body->rowCount(); ++row) {
        if (body->element(row, 0) == chart->axisRect()) return row;
    }
    return 0;
}

}  // namespace

void AddToKeyColumn(QCustomPlot* chart, QCPLayoutElement* key, double stretch) {
    QCPLayoutGrid* column = ColumnOf(chart);
    if (column == nullptr) {
        column = new QCPLayoutGrid;
        column->setObjectName(QString::fromUtf8(kColumn));
        column->setRowSpacing(kGap);
        QCPLayoutGrid* body = BodyOf(chart);
        body->insertColumn(1);
        body->addElement(RowOfPlot(chart), 1, column);
        // Far below the default factor of 1, so spare width goes to the plot.
        body->setColumnStretchFactor(1, 0.01);
    }
    column->addElement(column->rowCount(), 0, key);
    // The count has grown by one with the key, so its row is the last.
    column->setRowStretchFactor(column->rowCount() - 1, stretch);
}

void TakeFromKeyColumn(QCustomPlot* chart, QCPLayoutElement* key) {
    QCPLayoutGrid* column = ColumnOf(chart);
    if (column == nullptr || !column->take(key)) return;
    // Drops the emptied row, so the remaining keys close up.
    column->simplify();
    if (column->elementCount() > 0) return;
    QCPLayoutGrid* body = BodyOf(chart);
    // This deletes the grid, but the key was already taken out and survives.
    body->remove(column);
    body->simplify();
}

}  // namespace orbitscope
