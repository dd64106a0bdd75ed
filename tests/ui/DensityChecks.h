// What the attractor-diagram window tests share: the diagram computed straight from the
// inputs at a plot's size, and checks that a diagram and a colour map show what it gives.
#pragma once

#include <QTest>

#include <qcustomplot.h>

#include <map>

#include "modes/AttractorDiagram.h"

namespace orbitscope::test {

// One column per pixel of `plot`'s width, `rows` rows or else one per pixel of its height, on
// one thread.
inline AttractorDiagram DirectDiagram(const FormInputs& inputs, const ParameterSegment& segment,
                                      const QCustomPlot& plot, unsigned rows = 0) {
    AttractorDiagramOptions options;
    options.columns = static_cast<unsigned>(plot.axisRect()->rect().width());
    options.densityRows =
        rows != 0 ? rows : static_cast<unsigned>(plot.axisRect()->rect().height());
    return ComputeAttractorDiagram(inputs, segment, options, RunOptions{});
}

inline void CompareDiagrams(const AttractorDiagram& shown, const AttractorDiagram& direct) {
    QCOMPARE(shown.columns.size(), direct.columns.size());
    for (std::size_t i = 0; i < shown.columns.size(); ++i) {
        QCOMPARE(shown.columns[i].a1, direct.columns[i].a1);
        QCOMPARE(shown.columns[i].a2, direct.columns[i].a2);
    }
    QCOMPARE(shown.minX, direct.minX);
    QCOMPARE(shown.maxX, direct.maxX);
    QCOMPARE(shown.densityRows, direct.densityRows);
    QVERIFY(shown.density == direct.density);
}

// The map has a cell per density cell over the diagram's ranges, clear where no point falls,
// and a shade that grows with the count alone.
inline void CheckMapShows(QCPColorMap& map, const AttractorDiagram& diagram, const QCPRange& keys) {
    QVERIFY(map.visible());
    QCPColorMapData& data = *map.data();
    QCOMPARE(static_cast<std::size_t>(data.keySize()), diagram.columns.size());
    QCOMPARE(static_cast<unsigned>(data.valueSize()), diagram.densityRows);
    QCOMPARE(data.keyRange(), keys);
    QVERIFY(data.valueRange().lower > static_cast<double>(diagram.minX));
    QVERIFY(data.valueRange().upper < static_cast<double>(diagram.maxX));
    std::map<std::uint32_t, double> shades;
    for (unsigned column = 0; column < diagram.columns.size(); ++column) {
        for (unsigned row = 0; row < diagram.densityRows; ++row) {
            const std::uint32_t count = diagram.Density(column, row);
            const double shade = data.cell(static_cast<int>(column), static_cast<int>(row));
            QCOMPARE(shade == 0, count == 0);
            QCOMPARE(shades.emplace(count, shade).first->second, shade);
        }
    }
    QVERIFY(shades.size() > 2);
    double last = -1;
    for (const auto& [count, shade] : shades) {
        QVERIFY(shade > last && shade <= 1);
        last = shade;
    }
}

// Pixels inside the plot, clear of its axes' ticks, in the fullest cells' shade, white.
inline int FullestPixels(QCustomPlot& plot) {
    plot.replot();
    const QImage image = plot.grab().toImage();
    const QRect inside = plot.axisRect()->rect().adjusted(8, 8, -8, -8);
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) ++count;
        }
    }
    return count;
}

}  // namespace orbitscope::test
