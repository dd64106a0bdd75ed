#include "ui/export/Export.h"

#include <QImageWriter>

#include <qcustomplot.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "modes/SpreadCells.h"
#include "modes/VerdictRaster.h"
#include "modes/WorkModes.h"
#include "output/PointsCsv.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"
#include "ui/chart/ChartPool.h"
#include "ui/chart/PointSeries.h"
#include "ui/export/SaveTarget.h"

namespace orbitscope {

namespace {

constexpr std::array<double, 4> kFilterScales{1, 2, 4, 0};

std::string RangeText(const QCPRange& range) {
    return QString::number(range.lower, 'g', 17).toStdString() + " " +
           QString::number(range.upper, 'g', 17).toStdString();
}

// The PDF writer reports no write that failed on the way, as a full disk's: a whole file ends
// with its trailer's last line.
bool EndsAsAPdf(const QString& path) {
    QFile file(path);
    constexpr qint64 kTail = 16;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - kTail))) {
        return false;
    }
    return file.readAll().trimmed().endsWith("%%EOF");
}

}  // namespace

QStringList PictureFilters() {
    return {QStringLiteral("PNG, размер графика (*.png)"),
            QStringLiteral("PNG, вдвое больше (*.png)"),
            QStringLiteral("PNG, вчетверо больше (*.png)"), QStringLiteral("PDF (*.pdf)")};
}

double PictureScaleOf(int filter) {
    return filter >= 0 && filter < static_cast<int>(kFilterScales.size())
               ? kFilterScales[static_cast<std::size_t>(filter)]
               : 1;
}

QStringList PointsFilters() {
    return {QStringLiteral("CSV (*.csv)")};
}

PngTexts PictureTexts(const FormInputs& inputs, const ComputationState& state,
                      const TPointSeries& series, const QCustomPlot& chart, double scale) {
    PngTexts texts;
    if (inputs.workMode == kSolutionRegion) {
        const VerdictRaster raster = RasterOf(state.sweep, series.Raster()->Pieces(), &ChartPool());
        // The hash is one pass that no thread can share: it is taken on one of the pool's.
        std::string hash;
        RunOptions run;
        run.pool = &ChartPool();
        SpreadCells(1, run, [&](std::uint64_t) { hash = RasterHash(raster); });
        texts = ProvenanceOf(kWindowProgram, inputs, kWorkModes[inputs.workMode].batchName,
                             raster.columns, raster.rows, hash);
    } else {
        std::ostringstream csv;
        WritePointsCsv(csv, series.Points().Chunks());
        const std::string bytes = csv.str();
        const auto pixels = [scale](int size) {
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

void SavePicture(QCustomPlot& chart, const QString& path, double scale, const PngTexts& texts) {
    WriteReplacing(path, [&](const QString& temporary) -> QString {
        if (scale <= 0) {
            return chart.savePdf(
                       temporary, 0, 0, QCP::epAllowCosmetic,
                       QString::fromUtf8(kWindowProgram.data(),
                                         static_cast<qsizetype>(kWindowProgram.size()))) &&
                           EndsAsAPdf(temporary)
                       ? QString()
                       : QStringLiteral("PDF не записан");
        }
        QImage image = chart.toPixmap(0, 0, scale).toImage();
        for (const auto& [key, text] : texts) {
            image.setText(QString::fromStdString(key), QString::fromStdString(text));
        }
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly)) return file.errorString();
        QImageWriter writer(&file, "png");
        const bool written = writer.write(image);
        file.close();
        if (!written) return writer.errorString();
        // The writer does not see a write that fails on the way, as a full disk's does.
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    });
}

void SavePointsCsv(const TPointSeries& series, const QString& path) {
    WriteReplacing(path, [&](const QString& temporary) -> QString {
        std::ofstream out(QFile::encodeName(temporary).toStdString(), std::ios::binary);
        // The drawn order: the raster's points, then any others.
        WritePointsCsvHeader(out);
        WriteRasterCsvLines(out, series.Raster()->Pieces(), &ChartPool());
        WritePointsCsvLines(out, series.Points().Chunks(), &ChartPool());
        out.close();
        return out ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    });
}

}  // namespace orbitscope
