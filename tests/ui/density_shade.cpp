// The window's density map and the batch tool's density image shade the same diagram alike:
// each cell of the map is clear exactly where the image is white, and the image's grey is the
// map's shade, row for row (the image's top row the map's highest).
#include <QImage>
#include <QTest>

#include <qcustomplot.h>

#include <set>
#include <sstream>

#include "modes/AttractorDiagram.h"
#include "output/DensityPng.h"
#include "output/Provenance.h"
#include "ui/chart/DensityMap.h"

using namespace orbitscope;

class DensityShadeTest : public QObject {
    Q_OBJECT

  private slots:
    // The logistic diagonal from r = 2,8 to 4: a fixed point, its doublings and chaos, so the
    // counts run from one point in a cell to a whole column's.
    void MapAndImageShadeAlike() {
        FormInputs inputs = DefaultFormInputs();
        inputs.equation = 1;
        AttractorDiagramOptions options;
        options.columns = 80;
        options.densityRows = 40;
        options.recorded = 200;
        const AttractorDiagram diagram =
            ComputeAttractorDiagram(inputs, {-2.8L, 2.8L, -4, 4}, options, RunOptions{});

        QCustomPlot plot;
        QCPColorMap* map = NewDensityMap(plot.xAxis, plot.yAxis);
        SetDensity(*map, diagram, 0, 1);
        std::ostringstream png;
        WriteDensityPng(png, diagram, kWindowProgram, inputs, "attractor");
        const std::string bytes = png.str();
        const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                              static_cast<int>(bytes.size()), "PNG");
        QCOMPARE(image.width(), 80);
        QCOMPARE(image.height(), 40);

        std::set<int> greys;
        for (int column = 0; column < 80; ++column) {
            for (int row = 0; row < 40; ++row) {
                const double shade = map->data()->cell(column, row);
                const int grey = qGray(image.pixel(column, 39 - row));
                const std::uint32_t count =
                    diagram.Density(static_cast<unsigned>(column), static_cast<unsigned>(row));
                QCOMPARE(shade == 0, count == 0);
                QCOMPARE(grey, static_cast<int>(DensityGrey(shade)));
                greys.insert(grey);
            }
        }
        QVERIFY(greys.contains(255));
        QVERIFY(greys.contains(0));
        QVERIFY(greys.size() > 10);
    }
};

QTEST_MAIN(DensityShadeTest)
#include "density_shade.moc"
