// «Карта» (F11): the chart's picture in a window of its own, resized as the user likes, with its
// key beside the plot, the readout and the status line in full. Its zooms move the chart, F5
// there scans at its own pixels, the history's keys work in it on the one history, the chart's
// bifurcation curves are drawn in it too, a segment drawn on either shows on both, the chart's
// views are drawn in it cell for cell with their keys beside the plot, those it does not draw
// are named, and a save from it writes the picture at its size with the key.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "BistablePlane.h"
#include "ChosenFile.h"
#include "WindowTest.h"
#include "modes/LargestExponents.h"
#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/CurvesPlot.h"
#include "ui/tools/ChartCurves.h"
#include "ui/tools/MapWindow.h"
#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDiagrams.h"
#include "ui/tools/SegmentDrag.h"
#include "ui/views/BifurcationAttractors.h"
#include "ui/views/ChartViews.h"
#include "ui/views/LyapunovViews.h"
#include "ui/views/MapViews.h"
#include "ui/views/MultistabilityView.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

constexpr QSize kMapSize(1400, 900);

// The plot's pixel along each axis, in plane units.
QPointF PixelSize(const QCustomPlot& plot) {
    const QRect area = plot.axisRect()->rect();
    return {plot.xAxis->range().size() / area.width(), plot.yAxis->range().size() / area.height()};
}

// The point the readout names, "точка (a1; a2): verdict", to as many digits as the plot's
// pixels call for: its coordinates and its verdict.
struct NamedPoint {
    double a1 = 0, a2 = 0;
    QString verdict;
};
NamedPoint PointNamed(const QString& readout) {
    const qsizetype open = readout.indexOf(QStringLiteral("точка ("));
    const qsizetype close = readout.indexOf(QStringLiteral("): "), open);
    const QStringList at = readout.mid(open + 7, close - open - 7).split(QStringLiteral("; "));
    if (open < 0 || close < 0 || at.size() != 2) return {};
    const auto number = [](const QString& text) {
        return static_cast<double>(StrToFloat(text.toStdString()));
    };
    return {number(at[0]), number(at[1]), readout.mid(close + 3)};
}

}  // namespace

class MapWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    // F11 pressed in the main window; the map shown at kMapSize and laid out.
    MapWindow* OpenMap() {
        QTest::keyClick(form->Button1, Qt::Key_F11);
        MapWindow* map = form->Explore().Map();
        if (map == nullptr || !QTest::qWaitForWindowExposed(map)) return nullptr;
        map->resize(kMapSize);
        if (!QTest::qWaitFor([map] { return map->size() == kMapSize; })) return nullptr;
        map->Chart().SetZoomDuration(1);
        map->Chart().Plot()->replot(QCustomPlot::rpImmediateRefresh);
        return map;
    }
    bool SameRanges(const MapWindow& map) const {
        const QCustomPlot& plot = *map.Chart().Plot();
        return plot.xAxis->range() == form->Chart1->xAxis->range() &&
               plot.yAxis->range() == form->Chart1->yAxis->range();
    }
    bool SamePicture(const MapWindow& map) const {
        return map.Chart().Series()->Raster() == form->Series1->Raster() &&
               map.Chart().Series()->Count() == form->Series1->Count();
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void showsThePictureBesideItsKey() {
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QCOMPARE(map->windowTitle(), QStringLiteral("Карта"));
        QVERIFY(SamePicture(*map));
        QVERIFY(SameRanges(*map));
        QCustomPlot& plot = *map->Chart().Plot();
        // The plot takes what the window's size gives; the key stands right of it.
        QVERIFY(plot.axisRect()->rect().width() > 2 * form->Chart1->axisRect()->rect().width());
        QVERIFY(plot.axisRect()->rect().height() > 2 * form->Chart1->axisRect()->rect().height());
        QVERIFY(map->Key()->geometry().left() >= plot.geometry().right());
        QCOMPARE(map->Key()->Entries().size(), form->Explore().Key()->Entries().size());
        for (std::size_t i = 0; i < map->Key()->Entries().size(); ++i) {
            QCOMPARE(map->Key()->Entries()[i].count, form->Explore().Key()->Entries()[i].count);
        }
        // The pointer on a cell names the cell the chart names at the same place of the plane.
        const PlotPoint cell = form->Series1->Point(form->Series1->Count() / 3);
        const QPoint onMap(qRound(plot.xAxis->coordToPixel(cell.x)),
                           qRound(plot.yAxis->coordToPixel(cell.y)));
        // Straight to the plot: the map may lie beyond the offscreen screen's edge.
        QMouseEvent move(QEvent::MouseMove, onMap, plot.mapToGlobal(onMap), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
        QVERIFY(map->Readout()->text().contains("точка"));
        const QPoint onChart(qRound(form->Chart1->xAxis->coordToPixel(cell.x)),
                             qRound(form->Chart1->yAxis->coordToPixel(cell.y)));
        const NamedPoint onMapNamed = PointNamed(map->Readout()->text());
        const NamedPoint onChartNamed = PointNamed(form->Chart().ReadoutAt(onChart));
        QVERIFY(!onMapNamed.verdict.isEmpty());
        QCOMPARE(onMapNamed.verdict, onChartNamed.verdict);
        // Within a cell's tenth: the same cell of the 0,25 grid.
        QVERIFY(std::abs(onMapNamed.a1 - onChartNamed.a1) < 0.025);
        QVERIFY(std::abs(onMapNamed.a2 - onChartNamed.a2) < 0.025);
        QVERIFY(map->Readout()->wordWrap() && map->Status()->wordWrap());
        QCOMPARE(errors->messages, QStringList());
    }

    void zoomRecomputeAndHistoryActOnTheOnePicture() {
        QVERIFY(StartAndWait(*form));
        const QCPRange startX = form->Chart1->xAxis->range();
        const auto startRaster = form->Series1->Raster();
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QCustomPlot& plot = *map->Chart().Plot();
        const QRect area = plot.axisRect()->rect();
        const QRect zoom(area.topLeft() + QPoint(area.width() / 4, area.height() / 4),
                         area.size() / 3);
        QTest::mousePress(&plot, Qt::LeftButton, {}, zoom.topLeft());
        QTest::mouseMove(&plot, zoom.bottomRight());
        QTest::mouseRelease(&plot, Qt::LeftButton, {}, zoom.bottomRight());
        QVERIFY(QTest::qWaitFor([map] { return !map->Chart().ZoomAnimating(); }));
        QVERIFY(plot.xAxis->range().size() < startX.size() / 2);
        QVERIFY(SameRanges(*map));

        // F5 in the map: a cell a pixel of it along both axes, one step for both, over at least
        // what it showed.
        const QCPRange zoomedX = plot.xAxis->range(), zoomedY = plot.yAxis->range();
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QTest::keyClick(map, Qt::Key_F5);
        QVERIFY(finished.wait(120000));
        const auto step = static_cast<double>(StrToFloat(form->Runs().RunInputs().Text(kStepBox)));
        const QPointF mapPixel = PixelSize(plot);
        for (const double pixel : {mapPixel.x(), mapPixel.y()}) {
            QVERIFY2(std::abs(step - pixel) <= 0.01 * pixel, qPrintable(QString::number(pixel)));
        }
        const ScanGrid grid = GridOfBoxes(form->Runs().RunInputs());
        const QRect scanned = plot.axisRect()->rect();
        QCOMPARE(grid.columns.values.size(), std::size_t(scanned.width()));
        QCOMPARE(grid.rows.values.size(), std::size_t(scanned.height()));
        QCOMPARE(form->Series1->CellCount(), std::size_t(scanned.width()) * scanned.height());
        QVERIFY(plot.xAxis->range().lower <= zoomedX.lower &&
                plot.xAxis->range().upper >= zoomedX.upper);
        QVERIFY(plot.yAxis->range().lower <= zoomedY.lower &&
                plot.yAxis->range().upper >= zoomedY.upper);
        const QPointF chartPixel = PixelSize(*form->Chart1);
        QVERIFY(step < std::max(chartPixel.x(), chartPixel.y()));
        QVERIFY(SamePicture(*map));
        QVERIFY(SameRanges(*map));
        QVERIFY(!form->RunStatus->text().isEmpty());
        QCOMPARE(map->Status()->text(), form->RunStatus->text());

        // Back, from the map's keys: both show the Start's picture again.
        QTest::keyClick(map, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form->Series1->Raster(), startRaster);
        QVERIFY(SamePicture(*map));
        QCOMPARE(form->Chart1->xAxis->range(), startX);
        QVERIFY(SameRanges(*map));
        QCOMPARE(map->Status()->text(), form->RunStatus->text());
        QTest::keyClick(map, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(form->Series1->Raster() != startRaster);
        QVERIFY(SamePicture(*map));
        QCOMPARE(errors->messages, QStringList());
    }

    void drawsTheChartsViewsBesideTheirKeys_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<int>("equation");
        QTest::addColumn<QStringList>("boxes");  // Edit1 ... Edit11, empty: as they are
        QTest::newRow("periods") << static_cast<int>(ViewId::TruePeriod) << "период" << 0
                                 << QStringList();
        QTest::newRow("lambda") << static_cast<int>(ViewId::LyapunovMap) << "λ1" << 0
                                << QStringList();
        // Past control equation 3's Neimark–Sacker point: the rotations' scale is fitted to the
        // invariant circles' rotations.
        QTest::newRow("regimes") << static_cast<int>(ViewId::Regimes) << "режим" << 3
                                 << QStringList{"-0,77", "-0,77", "0,499", "",      "1,25", "1",
                                                "",      "",      "0,001", "0,501", "1,35"};
    }
    void drawsTheChartsViewsBesideTheirKeys() {
        QFETCH(int, view);
        QFETCH(QString, readout);
        QFETCH(int, equation);
        QFETCH(QStringList, boxes);
        const auto id = static_cast<ViewId>(view);
        Select(form->Group1(), equation);
        SetBoxes(*form, boxes);
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QAction* action = form->Explore().Views().Action(id);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        action->trigger();
        QVERIFY(ended.wait(120000));
        const std::shared_ptr<const ViewLayer> layer = form->Explore().Views().Layers().Of(id);
        QVERIFY(layer != nullptr);
        QVERIFY(map->ViewsNote()->isHidden());
        const MapViews& views = *form->Explore().MapLayers();
        // The chart's image itself, not a copy of it.
        QCOMPARE(views.Image(id).Image().cacheKey(), layer->image.cacheKey());
        QVERIFY(!map->Chart().Series()->visible());

        // Cell for cell the map paints what the chart paints: both drawn enlarged, so that a cell
        // is at least four pixels wide in each.
        QCustomPlot& plot = *map->Chart().Plot();
        QCustomPlot& chart = *form->Chart1;
        plot.replot(QCustomPlot::rpImmediateRefresh);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const CellFrame& frame = layer->frame;
        QVERIFY(frame.columns > 2 && frame.rows > 2);
        const auto enlargement = [&frame](const QCustomPlot& shown) {
            const QPointF pixel = PixelSize(shown);
            return std::ceil(4 * std::max(pixel.x(), pixel.y()) / frame.step);
        };
        const double mapScale = enlargement(plot), chartScale = enlargement(chart);
        const QImage onMap = plot.toPixmap(0, 0, mapScale).toImage();
        const QImage onChart = chart.toPixmap(0, 0, chartScale).toImage();
        const std::uint64_t acrossColumns = std::max<std::uint64_t>(1, frame.columns / 20);
        const std::uint64_t acrossRows = std::max<std::uint64_t>(1, frame.rows / 20);
        // The map draws the layer's cell exactly; the chart, whose cells are finer than its
        // pixels, draws the cell or, where a pixel's rounding lands beside it, a neighbour.
        const auto colourOf = [&layer, &frame](std::uint64_t c, std::uint64_t r) {
            return QColor::fromRgba(layer->image.pixel(int(c), int(frame.rows - 1 - r)));
        };
        int compared = 0;
        for (std::uint64_t r = 1; r + 1 < frame.rows; r += acrossRows) {
            for (std::uint64_t c = 1; c + 1 < frame.columns; c += acrossColumns) {
                const double a1 = frame.a1 + static_cast<double>(c) * frame.step;
                const double a2 = frame.a2 + static_cast<double>(r) * frame.step;
                const QPoint mapPixel(qRound(mapScale * plot.xAxis->coordToPixel(a1)),
                                      qRound(mapScale * plot.yAxis->coordToPixel(a2)));
                const QPoint chartPixel(qRound(chartScale * chart.xAxis->coordToPixel(a1)),
                                        qRound(chartScale * chart.yAxis->coordToPixel(a2)));
                QCOMPARE(onMap.pixelColor(mapPixel), colourOf(c, r));
                bool nearby = false;
                for (std::uint64_t dr = 0; dr < 3; ++dr) {
                    for (std::uint64_t dc = 0; dc < 3; ++dc) {
                        nearby = nearby ||
                                 onChart.pixelColor(chartPixel) == colourOf(c + dc - 1, r + dr - 1);
                    }
                }
                QVERIFY2(nearby, qPrintable(onChart.pixelColor(chartPixel).name()));
                ++compared;
            }
        }
        QVERIFY(compared >= 8);

        // Its key stands right of the plot: the count of periods, or the scale of λ1 or of the
        // rotations, and the regimes' entries in the colour key's place.
        const int right = plot.axisRect()->rect().right();
        if (layer->counts) QVERIFY(views.Counts(id).Rect().left() > right);
        if (layer->scale) QVERIFY(views.Scale(id).Scale()->outerRect().left() > right);
        if (layer->ownKey) {
            QVERIFY(map->Key()->ShowsOwn());
            QCOMPARE(map->Key()->Entries().size(), form->Explore().Key()->Entries().size());
        }
        QVERIFY(layer->counts || layer->scale);

        // The readout names what the view holds under the pointer.
        const QPoint centre = plot.axisRect()->rect().center();
        QMouseEvent move(QEvent::MouseMove, centre, plot.mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
        QVERIFY2(map->Readout()->text().contains(readout), qPrintable(map->Readout()->text()));

        // Unchecked on the chart, it goes from the map too.
        action->trigger();
        QVERIFY(views.Image(id).Image().isNull());
        QVERIFY(map->Chart().Series()->visible());
        QVERIFY(!map->Key()->ShowsOwn());
        QCOMPARE(errors->messages, QStringList());
    }

    // After F5 in the map, a cell a pixel of it and finer than the chart's pixels, a view
    // computes on the picture's own cells; with the map closed, at the chart's pixels.
    void aViewComputesOnThePicturesOwnCellsWhereTheMapHasThePixels() {
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QTest::keyClick(map, Qt::Key_F5);
        QVERIFY(finished.wait(120000));
        const ScanGrid own = GridOfBoxes(form->Runs().RunInputs());
        QAction* periods = form->Explore().Views().Action(ViewId::TruePeriod);
        const ViewLayers& layers = form->Explore().Views().Layers();
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        periods->trigger();
        QVERIFY(ended.wait(120000));
        const std::shared_ptr<const ViewLayer> layer = layers.Of(ViewId::TruePeriod);
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->frame.columns, std::uint64_t(own.columns.values.size()));
        QCOMPARE(layer->frame.rows, std::uint64_t(own.rows.values.size()));
        QCOMPARE(layer->frame.a1, static_cast<double>(own.columns.values.front()));
        QCOMPARE(layer->frame.a2, static_cast<double>(own.rows.values.front()));
        periods->trigger();

        map->close();
        periods->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY(layers.Of(ViewId::TruePeriod) != nullptr);
        const CellFrame& chartCells = layers.Of(ViewId::TruePeriod)->frame;
        QVERIFY(chartCells.rows <= std::uint64_t(form->Chart1->axisRect()->rect().height()));
        QVERIFY(chartCells.rows < own.rows.values.size());
        QCOMPARE(errors->messages, QStringList());
    }

    // The count of attractors hatches the same cells in the map as on the chart, over the
    // verdicts, from the layer made with the count.
    void hatchesTheMultistableCellsAsTheChartDoes() {
        QVERIFY(ScanBistablePlane(*form, "-1,5", "0", "4", "5,5", "0,05"));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QAction* multistable = form->Explore().Views().Action(ViewId::Multistability);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        multistable->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY(form->Explore().Views().Layers().Of(ViewId::Multistability) != nullptr);
        QVERIFY(map->ViewsNote()->isHidden());
        QVERIFY(map->Chart().Series()->visible());
        const std::vector<std::uint64_t>& hatched =
            form->Explore().Views().Of<MultistabilityView>(ViewId::Multistability).Hatched();
        QVERIFY(!hatched.empty());
        QCustomPlot& plot = *map->Chart().Plot();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        const QString drawn = HatchedAsCounted(*form, plot, plot.grab().toImage(), hatched);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
        SaveArtifact(*map, QStringLiteral("map-multistability.png"));

        multistable->trigger();
        QVERIFY(form->Explore().Views().Layers().Of(ViewId::Multistability) == nullptr);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY2(HatchedAsCounted(*form, plot, plot.grab().toImage(), {}).isEmpty(),
                 "hatching left in the map");
        QCOMPARE(errors->messages, QStringList());
    }

    // Control equation 1's bifurcation diagram at a1 = −1, the logistic map's.
    bool StartLogisticDiagram() {
        Select(form->Group1(), 1);
        Select(form->Group2(), kBifurcation);
        SetBoxes(*form, {"0,2", "0,2", "", "", "-1", "", "", "", "0,005", "", "4"});
        return StartAndWait(*form);
    }

    // λ(a2) under the map's diagram as under the chart's, the same values along the same a2,
    // edge to edge with the map's plot; unchecked, the map's plot has its height back.
    void drawsTheStripUnderTheDiagramAsTheChartDoes() {
        QVERIFY(StartLogisticDiagram());
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QCustomPlot& plot = *map->Chart().Plot();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        // The plot's margins alone: the labels under the plot may take another line meanwhile.
        const QMargins alone(plot.axisRect()->rect().left(), plot.axisRect()->rect().top(),
                             plot.width() - plot.axisRect()->rect().right(),
                             plot.height() - plot.axisRect()->rect().bottom());
        QAction* strip = form->Explore().Views().Action(ViewId::LyapunovStrip);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        strip->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY(map->ViewsNote()->isHidden());
        const ExponentStrip& onMap = form->Explore().MapLayers()->Strip(ViewId::LyapunovStrip);
        const ExponentStrip& onChart =
            form->Explore().Views().Of<LyapunovStripView>(ViewId::LyapunovStrip).Strip();
        QVERIFY(onMap.Shown() && onChart.Shown());
        QCOMPARE(onMap.Pieces().size(), onChart.Pieces().size());
        QVERIFY(!onMap.Pieces().empty());
        for (std::size_t i = 0; i < onMap.Pieces().size(); ++i) {
            const QCPGraphDataContainer& mapped = *onMap.Pieces()[i]->data();
            const QCPGraphDataContainer& charted = *onChart.Pieces()[i]->data();
            QCOMPARE(mapped.size(), charted.size());
            for (int k = 0; k < mapped.size(); ++k) {
                QCOMPARE(mapped.at(k)->key, charted.at(k)->key);
                QCOMPARE(mapped.at(k)->value, charted.at(k)->value);
            }
        }
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(plot.axisRectCount(), 2);
        QCOMPARE(onMap.Rect()->axis(QCPAxis::atBottom)->range(), plot.xAxis->range());
        QVERIFY(onMap.Rect()->rect().top() > plot.axisRect()->rect().bottom());
        QCOMPARE(onMap.Rect()->rect().left(), plot.axisRect()->rect().left());
        QCOMPARE(onMap.Rect()->rect().right(), plot.axisRect()->rect().right());
        SaveArtifact(*map, QStringLiteral("map-lyapunov-strip.png"));

        strip->trigger();
        QVERIFY(!onMap.Shown());
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(plot.axisRectCount(), 1);
        const QMargins after(plot.axisRect()->rect().left(), plot.axisRect()->rect().top(),
                             plot.width() - plot.axisRect()->rect().right(),
                             plot.height() - plot.axisRect()->rect().bottom());
        QCOMPARE(after, alone);
        QCOMPARE(errors->messages, QStringList());
    }

    // The attractor diagram in the map in place of the iterates, cell for cell in the colours
    // of the chart's density map, from the image made with the diagram.
    void drawsTheAttractorDiagramAsTheChartDoes() {
        QVERIFY(StartLogisticDiagram());
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QAction* attractors = form->Explore().Views().Action(ViewId::AttractorDiagram);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        attractors->trigger();
        QVERIFY(ended.wait(120000));
        const std::shared_ptr<const ViewLayer> layer =
            form->Explore().Views().Layers().Of(ViewId::AttractorDiagram);
        QVERIFY(layer != nullptr && layer->density.has_value());
        QVERIFY(!map->Chart().Series()->visible());
        const MapViews& views = *form->Explore().MapLayers();
        QCOMPARE(views.Density(ViewId::AttractorDiagram).Image().cacheKey(),
                 layer->density->image.cacheKey());

        // Each cell of the image in the colour the chart's map gives it.
        QCPColorMap& chartMap =
            *form->Explore().Views().Of<BifurcationAttractors>(ViewId::AttractorDiagram).Map();
        QCPColorMapData& data = *chartMap.data();
        QCPColorGradient gradient = chartMap.gradient();
        const QImage& image = layer->density->image;
        QCOMPARE(image.width(), data.keySize());
        QCOMPARE(image.height(), data.valueSize());
        int lit = 0;
        for (int r = 0; r < data.valueSize(); ++r) {
            for (int c = 0; c < data.keySize(); ++c) {
                const QRgb expected = gradient.color(data.cell(c, r), chartMap.dataRange());
                QCOMPARE(image.pixel(c, data.valueSize() - 1 - r), expected);
                lit += qAlpha(expected) == 255 ? 1 : 0;
            }
        }
        QVERIFY(lit > data.keySize());

        // In the map, an opaque cell amid four of its colour shows it at its centre.
        QCustomPlot& plot = *map->Chart().Plot();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        const QImage shown = plot.grab().toImage();
        const auto at = [&](int c, int r) { return image.pixel(c, data.valueSize() - 1 - r); };
        int probed = 0;
        for (int r = 1; r + 1 < data.valueSize(); r += 3) {
            for (int c = 1; c + 1 < data.keySize(); c += 3) {
                const QRgb colour = at(c, r);
                if (qAlpha(colour) != 255 || at(c - 1, r) != colour || at(c + 1, r) != colour ||
                    at(c, r - 1) != colour || at(c, r + 1) != colour) {
                    continue;
                }
                double key = 0, value = 0;
                data.cellToCoord(c, r, &key, &value);
                const QPoint pixel(qRound(plot.xAxis->coordToPixel(key)),
                                   qRound(plot.yAxis->coordToPixel(value)));
                QCOMPARE(shown.pixel(pixel), colour);
                ++probed;
            }
        }
        QVERIFY(probed > 0);
        QVERIFY(map->ViewsNote()->isHidden());
        SaveArtifact(*map, QStringLiteral("map-attractor-diagram.png"));

        attractors->trigger();
        QVERIFY(views.Density(ViewId::AttractorDiagram).Image().isNull());
        QVERIFY(map->Chart().Series()->visible());
        QCOMPARE(errors->messages, QStringList());
    }

    // The map draws every view of a diagram, together as on the chart: the line over the
    // readout names none of them.
    void namesNoViewItDraws() {
        QVERIFY(StartLogisticDiagram());
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        for (const ViewId id : {ViewId::AttractorDiagram, ViewId::LyapunovStrip}) {
            form->Explore().Views().Action(id)->trigger();
            QVERIFY(ended.wait(120000));
            QVERIFY(form->Explore().Views().Action(id)->isChecked());
            QVERIFY(form->Explore().Views().Layers().Of(id) != nullptr);
            QVERIFY2(map->ViewsNote()->isHidden(), qPrintable(map->ViewsNote()->text()));
        }
        QVERIFY(form->Explore().Views().Action(ViewId::AttractorDiagram)->isChecked());
        QVERIFY(form->Explore().MapLayers()->Strip(ViewId::LyapunovStrip).Shown());
        QVERIFY(!form->Explore().MapLayers()->Density(ViewId::AttractorDiagram).Image().isNull());
        QCOMPARE(errors->messages, QStringList());
    }

    void drawsTheChartsCurvesBesideThePlot() {
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        const CurvesPlot& chart = form->Explore().Curves().Plot();
        QSignalSpy ended(&form->Explore().Curves(), &ChartCurves::Ended);
        form->Explore().Curves().Trace({-0.3L, 0.5L});  // the fixed point's stability triangle
        QVERIFY(ended.wait(60000));
        QVERIFY(chart.Shown().has_value());
        const std::vector<std::vector<QCPCurve*>>& lines = map->Curves().Lines();
        QVERIFY(!lines.empty());
        QCOMPARE(lines.size(), chart.Lines().size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].size(), chart.Lines()[i].size());
            for (std::size_t j = 0; j < lines[i].size(); ++j) {
                QCOMPARE(lines[i][j]->data()->size(), chart.Lines()[i][j]->data()->size());
                QCOMPARE(lines[i][j]->pen(), chart.Lines()[i][j]->pen());
            }
        }
        QCustomPlot& plot = *map->Chart().Plot();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(map->Curves().Key()->visible());
        QVERIFY(map->Curves().Key()->outerRect().left() >= plot.axisRect()->rect().right());
        // Another equation's picture takes them away from both.
        Select(form->Group1(), 1);
        QVERIFY(StartAndWait(*form));
        QVERIFY(!chart.Shown().has_value());
        QVERIFY(!map->Curves().Shown().has_value());
        QVERIFY(map->Curves().Lines().empty());
        QCOMPARE(errors->messages, QStringList());
    }

    void aSegmentDrawnOnEitherShowsOnBoth() {
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QCustomPlot& plot = *map->Chart().Plot();
        const QRect area = plot.axisRect()->rect();
        const QPoint from = area.center() - QPoint(area.width() / 4, 0);
        const QPoint to = area.center() + QPoint(0, area.height() / 4);
        QTest::mousePress(&plot, Qt::LeftButton, Qt::ShiftModifier, from);
        QTest::mouseMove(&plot, to);
        QTest::mouseRelease(&plot, Qt::LeftButton, Qt::ShiftModifier, to);
        SegmentDiagramWindow* window = form->Explore().Segments()->Window();
        QVERIFY(window != nullptr);
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        QCOMPARE(form->Chart1->itemCount(), 1);
        const auto* line = qobject_cast<QCPItemLine*>(form->Chart1->item(0));
        QVERIFY(line != nullptr);
        QCOMPARE(line->start->coords().x(), plot.xAxis->pixelToCoord(from.x()));
        QCOMPARE(line->start->coords().y(), plot.yAxis->pixelToCoord(from.y()));
        QCOMPARE(line->end->coords().x(), plot.xAxis->pixelToCoord(to.x()));
        QCOMPARE(line->end->coords().y(), plot.yAxis->pixelToCoord(to.y()));
        QVERIFY(form->Explore().Segments()->OtherDrag()->LineShown());
        QVERIFY(ended.wait(60000));
        // A new picture takes it from both.
        QVERIFY(StartAndWait(*form));
        QVERIFY(!form->Explore().Segments()->Drag()->LineShown());
        QVERIFY(!form->Explore().Segments()->OtherDrag()->LineShown());
        QCOMPARE(errors->messages, QStringList());
    }

    void savesThePictureAtItsSizeWithTheKey() {
        QVERIFY(StartAndWait(*form));
        MapWindow* map = OpenMap();
        QVERIFY(map != nullptr);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("map.png"));
        {
            ChosenFile chosen(path, 4);  // PNG with the colour key, at the plot's size
            QTest::keyClick(map, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(chosen.titles.size(), 1);
        }
        const QImage saved(path);
        QVERIFY(!saved.isNull());
        const QCustomPlot& plot = *map->Chart().Plot();
        QCOMPARE(saved.width(), plot.width() + map->Key()->width());
        QCOMPARE(saved.height(), std::max(plot.height(), map->Key()->height()));
        QCOMPARE(errors->messages, QStringList());
    }
};

QTEST_MAIN(MapWindowTest)
#include "map_window.moc"
