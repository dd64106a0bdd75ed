// The window's exports: the chart as a PNG or PDF picture, the PNG with the text chunks of the
// batch tool's period maps, and the drawn points, bifurcation curves and manifolds as the batch
// tool's CSV, by the same writers.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/BifurcationCurves.h"
#include "modes/ComputationState.h"
#include "modes/SaddleManifolds.h"
#include "output/PeriodMapPng.h"
#include "platform/Form.h"

class QCustomPlot;
class QWidget;

namespace orbitscope {

class TPointSeries;

// A picture's filters in the save dialog: the PNG at the chart's size, twice and four times
// it, then the PDF, then the PNGs again with the colour key beside the chart.
QStringList PictureFilters();
// The scale of the PNG that filter `filter` asks for; 0 for the PDF.
double PictureScaleOf(int filter);
// Whether filter `filter` puts the colour key beside the chart.
bool PictureWithKey(int filter);
QStringList PointsFilters();

// The chunks of the period map of the run `series` drew (the region scan's raster and grid,
// otherwise the picture's size and the hash of the points' CSV), and the view: the axes'
// ranges. The raster is read on the chart's pool.
PngTexts PictureTexts(const FormInputs& inputs, const ComputationState& state,
                      const TPointSeries& series, const QCustomPlot& chart, double scale);

// With `key`, a PNG holds it right of the chart at the same scale; a PDF never does.
// Raise Exception naming the file and the reason; nothing is left under `path` then.
void SavePicture(QCustomPlot& chart, const QString& path, double scale, const PngTexts& texts,
                 QWidget* key = nullptr);
// The points `series` draws, as the batch tool writes a run's CSV, on the chart's pool.
void SavePointsCsv(const TPointSeries& series, const QString& path);
// The bifurcation curves drawn, as the batch tool writes them.
void SaveCurvesCsv(const CurvesOfCycle& curves, const QString& path);
// The saddle's manifolds drawn, as the batch tool's --mode manifolds writes them.
void SaveManifoldsCsv(const SaddleManifolds& manifolds, const QString& path);

}  // namespace orbitscope
