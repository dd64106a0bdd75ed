// The keys beside the plot: they stand one below the other in a column of the chart's row,
// right of the plot, made for the first key and taken away with the last, so that the plot has
// its width back; a key never lies over the plot.
#pragma once

class QCustomPlot;
class QCPLayoutElement;

namespace orbitscope {

// Puts `key` below the keys shown; `stretch` is its share of the column's height.
void AddToKeyColumn(QCustomPlot* chart, QCPLayoutElement* key, double stretch);
// Takes `key` out of the column without deleting it.
void TakeFromKeyColumn(QCustomPlot* chart, QCPLayoutElement* key);

}  // namespace orbitscope
