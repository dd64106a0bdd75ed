/*
 * Writes the chart as a PNG or PDF and its points, curves and manifolds as CSV. Each save hands
 * WriteReplacing a function that fills a temporary file and returns an empty string on success or
 * the reason for failure. For pictures, a filter's index gives the scale and whether the key is
 * drawn, and PictureTexts builds the provenance texts that SavePicture puts into a PNG.
 */
#include "ui/export/Export.h"

#include <QImageWriter>
#include <QPainter>
#include <QWidget>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "modes/SpreadCells.h"
#include "modes/VerdictRaster.h"
#include "modes/WorkModes.h"
#include "output/CurvesCsv.h"
#include "output/ManifoldsCsv.h"
#include "output/PointsCsv.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"
#include "ui/chart/ChartPool.h"
#include "ui/chart/PointSeries.h"
#include "ui/export/SaveTarget.h"

namespace orbitscope {

namespace {

struct PictureFilter {
    const char* name;
    double scale;  // 0 for the PDF
    bool key;
};

// A filter's place here is the index that PictureScaleOf and PictureWithKey take, and
// PictureFilters lists the names in the same order.
constexpr std::array<PictureFilter, 7> kPictureFilters{{
    {"PNG, размер графика (*.png)", 1, false},
    {"PNG, вдвое больше (*.png)", 2, false},
    {"PNG, вчетверо больше (*.png)", 4, false},
    {"PDF (*.pdf)", 0, false},
    {"PNG с цветовой шкалой, размер графика (*.png)", 1, true},
    {"PNG с цветовой шкалой, вдвое больше (*.png)", 2, true},
    {"PNG с цветовой шкалой, вчетверо больше (*.png)", 4, true},
}};

// Null for an index outside the table, such as -1 or 7; the callers then fall back to scale 1
// without the key.
const PictureFilter* FilterAt(int filter) {
    return filter >= 0 && filter < static_cast<int>(kPictureFilters.size())
               ? &kPictureFilters[static_cast<std::size_t>(filter)]
               : nullptr;
}

// The chart at `scale` with `key` rendered right of it at the same scale, on white.
QImage ChartWithKey(QCustomPlot& chart, double scale, QWidget& key) {
    const QPixmap plot = chart.toPixmap(0, 0, scale);
    // The plot's pixels are scaled already, the key's size is not: a key 90 wide adds 180 at scale
    // 2. The taller of the two sets the height.
    const QSize size(plot.width() + static_cast<int>(std::lround(key.width() * scale)),
                     std::max(plot.height(), static_cast<int>(std::lround(key.height() * scale))));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, plot);
    // The shift comes before the scaling because it is in image pixels; after it, the offset would
    // be multiplied by the scale too.
    painter.translate(plot.width(), 0);
    painter.scale(scale, scale);
    // Only the children are drawn, without the key's window background, so the white fill stays
    // behind them.
    key.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

std::string RangeText(const QCPRange& range) {
    // 17 significant digits are enough to read the same double back.
    return QString::number(range.lower, 'g', 17).toStdString() + " " +
           QString::number(range.upper, 'g', 17).toStdString();
}

// The PDF writer reports no write that failed on the way, as a full disk's: a whole file ends
// with its trailer's last line.
bool EndsAsAPdf(const QString& path) {
    QFile file(path);
    constexpr qint64 kTail = 16;
    // A file shorter than the tail is read from its start; an empty one then fails the test below.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - kTail))) {
        return false;
    }
    return file.readAll().trimmed().endsWith("%%EOF");
}

// A CSV file written by `write` under `path`, replacing any there only once it is whole.
void SaveCsv(const QString& path, const std::function<void(std::ostream&)>& write) {
    WriteReplacing(path, [&](const QString& temporary) -> QString {
        std::ofstream out(QFile::encodeName(temporary).toStdString(), std::ios::binary);
        write(out);
        // Closing flushes what is still buffered, so a write that fails only at the end shows in
        // the stream's state tested next. A failed open shows there as well.
        out.close();
        return out ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    });
}

}  // namespace

QStringList PictureFilters() {
    QStringList filters;
    for (const PictureFilter& filter : kPictureFilters) filters << QString::fromUtf8(filter.name);
    return filters;
}

double PictureScaleOf(int filter) {
    const PictureFilter* chosen = FilterAt(filter);
    return chosen != nullptr ? chosen->scale : 1;
}

bool PictureWithKey(int filter) {
    const PictureFilter* chosen = FilterAt(filter);
    return chosen != nullptr && chosen->key;
}

QStringList PointsFilters() {
    return {QStringLiteral("CSV (*.csv)")};
}

// Builds the texts for a picture of the current run. A region scan is identified by its raster's
// columns, rows and hash; any other mode by the picture's size and the SHA-256 of the points' CSV.
// The view's ranges are added in both cases.
PngTexts PictureTexts(const FormInputs& inputs, const ComputationState& state,
                      const TPointSeries& series, const QCustomPlot& chart, double scale) {
    PngTexts texts;
    if (inputs.workMode == kSolutionRegion) {
        const VerdictRaster raster = RasterOf(state.sweep, series.Raster()->Pieces(), &ChartPool());
        // The hash is one pass that no thread can share: it is taken on one of the pool's.
        std::string hash;
        RunOptions run;
        run.pool = &ChartPool();
        // One cell makes one task, which fills `hash` by reference; it must be done before the
        // next statement reads it.
        SpreadCells(1, run, [&](std::uint64_t) { hash = RasterHash(raster); });
        texts = ProvenanceOf(kWindowProgram, inputs, kWorkModes[inputs.workMode].batchName,
                             raster.columns, raster.rows, hash);
    } else {
        std::ostringstream csv;
        WritePointsCsv(csv, series.Points().Chunks());
        const std::string bytes = csv.str();
        const auto pixels = [scale](int size) {
            // The PDF's scale of 0 counts as 1 here: a chart 800 wide gives 800 for the PDF and
            // 1600 at scale 2. The key's width is not included.
            return static_cast<std::uint64_t>(std::lround(size * std::max(scale, 1.0)));
        };
        texts = ProvenanceOf(kWindowProgram, inputs, kWorkModes[inputs.workMode].batchName,
                             pixels(chart.width()), pixels(chart.height()),
                             Sha256Hex(bytes.data(), bytes.size()));
    }
    texts.emplace_back("orbitscope view", "x " + RangeText(chart.xAxis->range()) + "; y " +
                                              RangeText(chart.yAxis->range()));
    return texts;
}

void SavePicture(QCustomPlot& chart, const QString& path, double scale, const PngTexts& texts,
                 QWidget* key) {
    WriteReplacing(path, [&](const QString& temporary) -> QString {
        // Scale 0 selects the PDF, which takes neither `texts` nor `key`. Its ending is checked
        // only once savePdf has reported success.
        if (scale <= 0) {
            return chart.savePdf(
                       temporary, 0, 0, QCP::epAllowCosmetic,
                       QString::fromUtf8(kWindowProgram.data(),
                                         static_cast<qsizetype>(kWindowProgram.size()))) &&
                           EndsAsAPdf(temporary)
                       ? QString()
                       : QStringLiteral("PDF не записан");
        }
        QImage image = key != nullptr ? ChartWithKey(chart, scale, *key)
                                      : chart.toPixmap(0, 0, scale).toImage();
        // The texts have to be on the image before it is written, as the PNG writer takes them
        // from there.
        for (const auto& [name, text] : texts) {
            image.setText(QString::fromStdString(name), QString::fromStdString(text));
        }
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly)) return file.errorString();
        // The format is named outright, so the temporary file's suffix plays no part.
        QImageWriter writer(&file, "png");
        const bool written = writer.write(image);
        // Closed before either result is looked at: the close flushes the last bytes, and only
        // then does the file's error cover the whole write.
        file.close();
        if (!written) return writer.errorString();
        // The writer does not see a write that fails on the way, as a full disk's does.
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    });
}

void SavePointsCsv(const TPointSeries& series, const QString& path) {
    SaveCsv(path, [&series](std::ostream& out) {
        // The drawn order: the raster's points, then any others.
        WritePointsCsvHeader(out);
        // The header is written once above, and the raster's lines and the other points' lines
        // follow it as one table.
        WriteRasterCsvLines(out, series.Raster()->Pieces(), &ChartPool());
        WritePointsCsvLines(out, series.Points().Chunks(), &ChartPool());
    });
}

void SaveCurvesCsv(const CurvesOfCycle& curves, const QString& path) {
    SaveCsv(path, [&curves](std::ostream& out) { WriteCurvesCsv(out, curves); });
}

void SaveManifoldsCsv(const SaddleManifolds& manifolds, const QString& path) {
    // A stream that fails while the manifolds are written is reported through SaveCsv, so the
    // writer itself returns nothing.
    SaveCsv(path, [&manifolds](std::ostream& out) { WriteManifoldsCsv(out, manifolds); });
}

}  // namespace orbitscope
