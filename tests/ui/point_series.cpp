// Series1's drawing: squares of the marker's size in each point's own colour, later points over
// earlier ones at the same place, chunks drawn as one chunk would be, any scale of the axes,
// the readout's record of the point on top, and the legend's X values.
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "WindowTest.h"
#include "engine/Verdict.h"
#include "platform/NumberText.h"
#include "platform/WorkerPool.h"
#include "ui/chart/Chart.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/Colours.h"
#include "ui/chart/PointOutline.h"
#include "ui/chart/XValueLegend.h"

using namespace orbitscope;

namespace {
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kLime = 0x00FF00;
// The chart's background as drawn.
constexpr TColor kPanel = kPanelColour;

QRgb Rgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// A raster of `cells` of a grid in patches of every verdict, so dark cells meet light ones at
// every angle, one cell in 13 plotting twice, in pieces of 1,000 cells: all in one array as a
// scan writes it, or each piece in storage of its own. The last cell's orbit may fail.
std::vector<RasterPiece> PatchRaster(int columns, int rows, int cells, bool lastFails,
                                     bool ownStorage) {
    auto axes = std::make_shared<RasterAxes>();
    for (int c = 0; c < columns; ++c) axes->columns.push_back(-3 + 0.01 * c);
    for (int r = 0; r < rows; ++r) axes->rows.push_back(1 + 0.013 * r);
    for (int v = 0; v < kVerdictCount; ++v) {
        axes->colours.push_back(InfoOf(static_cast<Verdict>(v)).colour);
    }
    auto codes = std::make_shared<std::vector<std::int8_t>>();
    for (int k = 0; k < cells; ++k) {
        const int c = k % columns, r = k / columns;
        codes->push_back(
            static_cast<std::int8_t>((c / 7 + r / 5 * 3 + c * r % 11) % kVerdictCount));
    }
    if (lastFails) (*codes)[static_cast<std::size_t>(cells - 1)] = PlotPoint::kNoVerdict;
    std::vector<RasterPiece> pieces;
    for (int first = 0; first < cells; first += 1000) {
        const auto size = static_cast<std::size_t>(std::min(1000, cells - first));
        auto storage = codes;
        if (ownStorage) {
            storage = std::make_shared<std::vector<std::int8_t>>(codes->begin() + first,
                                                                 codes->begin() + first + size);
        }
        RasterPiece piece{axes,
                          static_cast<std::uint64_t>(first),
                          storage,
                          ownStorage
                              ? std::span(*storage)
                              : std::span(*storage).subspan(static_cast<std::size_t>(first), size),
                          {}};
        for (std::uint64_t cell = piece.firstCell; cell < piece.EndCell(); ++cell) {
            if (cell % 13 == 5 && (*codes)[cell] != PlotPoint::kNoVerdict) {
                piece.extras.push_back({cell, static_cast<std::int8_t>(cell % 26 == 5 ? 2 : 8)});
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<PlotPoint> PointsOf(const std::vector<RasterPiece>& pieces) {
    std::vector<PlotPoint> points;
    for (const RasterPiece& piece : pieces) {
        const std::vector<PlotPoint> some = orbitscope::PointsOf(piece);
        points.insert(points.end(), some.begin(), some.end());
    }
    return points;
}

// A chunk with storage of its own, as the series keeps what it is given.
PointChunk CopyOf(std::span<const PlotPoint> points) {
    auto storage = std::make_shared<const std::vector<PlotPoint>>(points.begin(), points.end());
    return {storage, *storage};
}
}  // namespace

class PointSeriesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QCustomPlot> chart;
    ChartController* controller = nullptr;

    TPointSeries& Series() { return *controller->Series(); }

    QPoint PixelOf(double x, double y) const {
        return QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(x))),
                      static_cast<int>(std::lround(chart->yAxis->coordToPixel(y))));
    }
    QImage Drawn() {
        chart->replot();
        return chart->toPixmap(chart->width(), chart->height()).toImage();
    }
    void Show(std::vector<PlotPoint> points) {
        Series().Append(CopyOf(points));
        controller->Refresh(QCustomPlot::rpImmediateRefresh);
    }

    // `other` draws as the chart does, whole and zoomed in: pixel for pixel and, with
    // `owners`, the point that owns each pixel.
    void CompareWholeAndZoomed(QCustomPlot& other, const TPointSeries* owners) {
        for (const char* view : {"whole", "zoomed"}) {
            if (view[0] == 'z') {
                for (QCustomPlot* c : {chart.get(), &other}) {
                    c->xAxis->setRange(-2.9, -2.75);
                    c->yAxis->setRange(1.05, 1.2);
                }
            }
            other.replot();
            const QImage expected = Drawn();
            const QImage drawn = other.toPixmap(chart->width(), chart->height()).toImage();
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const bool same =
                        drawn.pixel(x, y) == expected.pixel(x, y) &&
                        (owners == nullptr || owners->PointNear(QPointF(x, y), 0) ==
                                                  Series().PointNear(QPointF(x, y), 0));
                    if (!same) {
                        QFAIL(qPrintable(QString("%1: pixel %2, %3").arg(view).arg(x).arg(y)));
                    }
                }
            }
        }
    }

  private slots:
    void init() {
        chart = std::make_unique<QCustomPlot>();
        chart->resize(721, 385);
        chart->setViewport(QRect(0, 0, 721, 385));
        controller = new ChartController(chart.get());
    }
    void cleanup() { chart.reset(); }

    void laterPointCoversEarlier_data() {
        QTest::addColumn<TColor>("first");
        QTest::addColumn<TColor>("second");
        QTest::newRow("red, then blue") << kRed << kBlue;
        QTest::newRow("blue, then red") << kBlue << kRed;
    }
    void laterPointCoversEarlier() {
        QFETCH(TColor, first);
        QFETCH(TColor, second);
        Show({{-1, -1, kLime, 7}, {0, 0, first, 0}, {1, 1, kLime, 7}, {0, 0, second, 4}});
        const QImage image = Drawn();
        QCOMPARE(image.pixel(PixelOf(0, 0)), Rgb(second));
        QCOMPARE(Series().PointNear(PixelOf(0, 0), 4), 3L);
    }

    void markersAreFiveSquarePixels() {
        Show({{-1, -1, kRed, 0}, {0, 0, kLime, 7}, {1, 1, kRed, 0}});
        const QImage image = Drawn();
        const QPoint c = PixelOf(0, 0);
        QRect lime;
        for (int y = c.y() - 6; y <= c.y() + 6; ++y)
            for (int x = c.x() - 6; x <= c.x() + 6; ++x)
                if (image.pixel(x, y) == Rgb(kLime)) lime |= QRect(x, y, 1, 1);
        QCOMPARE(lime.size(), QSize(5, 5));
        QCOMPARE(lime.center(), c);
        for (int y = lime.top(); y <= lime.bottom(); ++y)
            for (int x = lime.left(); x <= lime.right(); ++x)
                QCOMPARE(image.pixel(x, y), Rgb(kLime));
        // Whole markers at the ends of the automatic ranges.
        const QPoint corner = PixelOf(1, 1);
        QCOMPARE(image.pixel(corner + QPoint(2, -2)), Rgb(kRed));
        QVERIFY(chart->axisRect()->rect().contains(corner + QPoint(2, -2)));
    }

    void contrastRatiosAsDefined_data() {
        QTest::addColumn<TColor>("a");
        QTest::addColumn<TColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << clBlack << clWhite << 21.0;
        QTest::newRow("the same colour") << clSilver << clSilver << 1.0;
        QTest::newRow("red on white") << clRed << clWhite << 3.998;
        QTest::newRow("blue on white") << clBlue << clWhite << 8.592;
        QTest::newRow("white on grey 767676") << clWhite << TColor{0x767676} << 4.542;
        QTest::newRow("lime on black, either way") << clBlack << clLime << 15.304;
    }
    void contrastRatiosAsDefined() {
        QFETCH(TColor, a);
        QFETCH(TColor, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.001,
                 qPrintable(QString::number(ContrastRatio(a, b))));
    }

    // Each verdict's marker as drawn: a 5 x 5 square whose fill stands out by 3 : 1 from what
    // touches it, its outline if it has one or else the panel, and whose outline stands out
    // from the panel. The legend's markers likewise on the legend's box.
    void everyVerdictStandsOut_data() {
        QTest::addColumn<int>("verdict");
        for (int v = 0; v < kVerdictCount; ++v) {
            QTest::newRow(std::string(InfoOf(static_cast<Verdict>(v)).member).c_str()) << v;
        }
    }
    void everyVerdictStandsOut() {
        QFETCH(int, verdict);
        const TColor fill = InfoOf(static_cast<Verdict>(verdict)).colour;
        for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) axis->grid()->setVisible(false);
        Show({{0.3, 0.7, fill, static_cast<std::int8_t>(verdict)}});
        const QImage image = Drawn();
        const QPoint c = PixelOf(0.3, 0.7);
        const QRgb outline = image.pixel(c + QPoint(-2, -2));
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const int ring = std::max(std::abs(dx), std::abs(dy));
                const QRgb expected = ring <= 1 ? Rgb(fill) : ring == 2 ? outline : Rgb(kPanel);
                QCOMPARE(image.pixel(c + QPoint(dx, dy)), expected);
            }
        }
        const TColor drawnOutline = qRed(outline) | qGreen(outline) << 8 | qBlue(outline) << 16;
        const TColor around = drawnOutline == fill ? kPanel : drawnOutline;
        QVERIFY2(ContrastRatio(fill, around) >= 3, qPrintable(QString::number(fill, 16)));
        QVERIFY(ContrastRatio(around, kPanel) >= 3 || around == kPanel);

        const TColor legendOutline = OutlineFor(fill, kLegendColour);
        QVERIFY(ContrastRatio(fill, legendOutline == fill ? kLegendColour : legendOutline) >= 3);
    }

    // A later marker's outline stops where an earlier point's fill is; its fill covers it.
    void outlineNeverCoversAPoint() {
        Show({{-1, -1, kRed, 0}, {0, 0, kLime, 7}, {1, 1, kRed, 0}});
        (void)Drawn();
        const QPoint c = PixelOf(0, 0);
        const double right = chart->xAxis->pixelToCoord(c.x() + 3);
        QVERIFY(OutlineFor(kBlue, kPanel) != kBlue);  // blue needs an outline on the panel
        Series().Append(CopyOf(std::vector<PlotPoint>{{right, 0, kBlue, 4}}));
        controller->Refresh(QCustomPlot::rpImmediateRefresh);
        const QImage image = Drawn();
        QCOMPARE(PixelOf(right, 0), c + QPoint(3, 0));
        for (int dy = -2; dy <= 2; ++dy) {
            QCOMPARE(image.pixel(c + QPoint(1, dy)), Rgb(kLime));
            QCOMPARE(image.pixel(c + QPoint(2, dy)), dy == -2 || dy == 2 ? Rgb(kLime) : Rgb(kBlue));
            QCOMPARE(image.pixel(c + QPoint(5, dy)), Rgb(OutlineFor(kBlue, kPanel)));
        }
    }

    void chunksDrawAsOne() {
        // The extremes come first, so later chunks leave the axes as they are and are painted
        // over what is already drawn.
        std::vector<PlotPoint> points{{-5, -4, kRed, 0}, {5, 4, kRed, 0}};
        for (int i = 0; i < 3000; ++i) {
            points.push_back({std::sin(i * 0.7) * 4, std::cos(i * 1.3) * 3,
                              static_cast<TColor>(0x10101 * (i % 200)), 0});
        }
        Show(points);
        const QImage once = Drawn();
        Series().Clear();
        Show({points.begin(), points.begin() + 1000});
        (void)Drawn();
        const QCPRange x = chart->xAxis->range();
        for (std::size_t from = 1000; from < points.size(); from += 1000) {
            Series().Append(CopyOf(std::span(points).subspan(
                from, std::min<std::size_t>(1000, points.size() - from))));
            controller->Refresh(QCustomPlot::rpImmediateRefresh);
        }
        QCOMPARE(chart->xAxis->range(), x);
        QCOMPARE(Drawn(), once);
    }

    void anyScaleOfAxes_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("tiny") << 1e-30;
        QTest::newRow("unit") << 1.0;
        QTest::newRow("huge") << 1e22;
        QTest::newRow("far from zero") << 1e15;
    }
    void anyScaleOfAxes() {
        QFETCH(double, scale);
        const double offset = scale == 1e15 ? 1e15 : 0;
        Show({{offset - scale, -scale, kRed, 0},
              {offset + scale, scale, kBlue, 4},
              {offset, 0, kLime, 7}});
        const QImage image = Drawn();
        QCOMPARE(image.pixel(PixelOf(offset - scale, -scale)), Rgb(kRed));
        QCOMPARE(image.pixel(PixelOf(offset + scale, scale)), Rgb(kBlue));
        QCOMPARE(Series().PointNear(PixelOf(offset + scale, scale), 2), 1L);
        const QPoint low = PixelOf(offset - scale, -scale), high = PixelOf(offset + scale, scale);
        QVERIFY(high.x() - low.x() > 500);  // spread over the plot, not piled at one pixel
    }

    // A raster draws as the squares of its points painted one by one: grids whose squares
    // overlap and grids whose squares stand apart, dark colours with outlines, cells that plot
    // twice, a last row cut short and a last cell without a point; after a zoom too.
    void rasterDrawsAsItsSquares_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cells");  // how many the run reached
        QTest::addColumn<bool>("lastFails");
        QTest::addColumn<bool>("ownStorage");  // each piece apart, not one array
        QTest::addColumn<bool>("piecemeal");   // redrawn after each piece, at fixed ranges
        QTest::newRow("apart") << 12 << 7 << 84 << false << false << false;
        QTest::newRow("overlapping") << 400 << 150 << 60000 << false << false << false;
        QTest::newRow("denser than pixels") << 1500 << 900 << 1350000 << false << false << false;
        QTest::newRow("cut short in a row") << 90 << 40 << 2000 << false << false << false;
        QTest::newRow("the last orbit failed") << 300 << 100 << 12345 << true << false << false;
        QTest::newRow("a storage a piece") << 300 << 100 << 12345 << true << true << false;
        QTest::newRow("drawn as it grows") << 400 << 150 << 45678 << false << false << true;
        QTest::newRow("dense, as it grows") << 1500 << 900 << 800000 << false << true << true;
    }
    void rasterDrawsAsItsSquares() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, cells);
        QFETCH(bool, lastFails);
        QFETCH(bool, ownStorage);
        QFETCH(bool, piecemeal);
        const std::vector<RasterPiece> pieces =
            PatchRaster(columns, rows, cells, lastFails, ownStorage);
        const std::vector<PlotPoint> points = PointsOf(pieces);

        QCustomPlot rasterChart;
        rasterChart.resize(chart->size());
        rasterChart.setViewport(chart->viewport());
        auto* rasterController = new ChartController(&rasterChart);
        if (piecemeal) {
            // As a scan draws: the ranges set for the whole grid, a redraw after each piece.
            const PlotBounds grid{-3, -3 + 0.01 * (columns - 1), 1, 1 + 0.013 * (rows - 1)};
            controller->Expect(grid);
            rasterController->Expect(grid);
            for (const RasterPiece& piece : pieces) {
                rasterController->Append(piece);
                rasterController->Refresh(QCustomPlot::rpQueuedReplot);
                QCoreApplication::processEvents();
            }
        } else {
            for (const RasterPiece& piece : pieces) rasterController->Append(piece);
        }
        rasterController->Refresh(QCustomPlot::rpImmediateRefresh);
        Show(points);
        TPointSeries& raster = *rasterController->Series();
        QCOMPARE(raster.Count(), points.size());
        for (std::size_t i = 0; i < points.size(); i += 1 + i / 50) {
            QVERIFY2(raster.Point(i) == points[i], qPrintable(QString::number(i)));
        }
        CompareWholeAndZoomed(rasterChart, &raster);
    }

    // The key's counts and a verdict's outline read the raster's cells: the same as counting
    // and outlining its points one by one, with cells plotting twice and a last orbit that
    // failed, on grids sparser and denser than the pixels; after a zoom too.
    void rasterCountsAndOutlinesAsItsPoints_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("ownStorage");
        QTest::newRow("apart") << 30 << 20 << 600 << false;
        QTest::newRow("overlapping, cut short") << 400 << 150 << 45678 << true;
        QTest::newRow("denser than pixels") << 1500 << 900 << 1350000 << false;
    }
    void rasterCountsAndOutlinesAsItsPoints() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, cells);
        QFETCH(bool, ownStorage);
        const std::vector<RasterPiece> pieces = PatchRaster(columns, rows, cells, true, ownStorage);
        const std::vector<PlotPoint> points = PointsOf(pieces);
        QCustomPlot rasterChart;
        rasterChart.resize(chart->size());
        rasterChart.setViewport(chart->viewport());
        auto* rasterController = new ChartController(&rasterChart);
        for (const RasterPiece& piece : pieces) rasterController->Append(piece);
        rasterController->Refresh(QCustomPlot::rpImmediateRefresh);
        Show(points);
        const TPointSeries& raster = *rasterController->Series();

        std::vector<std::uint64_t> expected(kVerdictCount);
        for (const PlotPoint& p : points) ++expected[static_cast<std::size_t>(p.verdict)];
        WorkerPool pool(4);
        const DrawnCounts counted = CountsOf(raster, pool);
        QCOMPARE(counted.byVerdict, expected);
        QCOMPARE(counted.total, points.size());
        QCOMPARE(counted.firstColour, points.front().colour);
        QCOMPARE(CountsOf(Series(), pool).byVerdict, expected);

        // A verdict of cells that plot twice (8) and one of their first points' (3).
        std::vector<bool> chosen(kVerdictCount);
        chosen[3] = chosen[8] = true;
        std::vector<QPointF> outlined;
        for (const PlotPoint& p : points) {
            if (chosen[static_cast<std::size_t>(p.verdict)]) outlined.emplace_back(p.x, p.y);
        }
        QVERIFY(!outlined.empty());
        (new PointOutline(&rasterChart))->Show(raster.Raster(), chosen, {}, outlined.size());
        (new PointOutline(chart.get()))->Show(nullptr, {}, outlined, outlined.size());
        CompareWholeAndZoomed(rasterChart, nullptr);
    }

    // The cell under a place of the plane, as a view drawn in the verdicts' place asks for it:
    // the nearest column and row, the later point of a cell that plots twice, none past half a
    // cell beyond the grid, in a row not reached yet or on the cell whose orbit failed.
    void pointAtPlaceIsTheCellHoldingIt() {
        const int columns = 30, rows = 20, cells = 425;
        RasterCells raster;
        for (const RasterPiece& piece : PatchRaster(columns, rows, cells, true, false))
            raster.Append(piece);
        const auto expected = [&](double x, double y) -> std::optional<std::size_t> {
            const long c = std::lround((x + 3) / 0.01), r = std::lround((y - 1) / 0.013);
            if (c < 0 || c >= columns || r < 0 || r >= rows) return std::nullopt;
            const std::size_t cell = static_cast<std::size_t>(r * columns + c);
            if (cell + 1 >= static_cast<std::size_t>(cells)) return std::nullopt;
            // The points before it: a cell each, and a second for each cell at 5 mod 13 before.
            const std::size_t twiceBefore = cell >= 5 ? (cell - 5 + 12) / 13 : 0;
            return cell + twiceBefore + (cell % 13 == 5 ? 1 : 0);
        };
        for (double x = -3.012; x < -3 + 0.01 * columns; x += 0.0013) {
            for (double y = 0.9925; y < 1 + 0.013 * rows; y += 0.0017) {
                const std::optional<std::size_t> at = raster.PointAtPlace(x, y);
                QVERIFY2(at == expected(x, y), qPrintable(QString("%1, %2").arg(x).arg(y)));
                if (at) {
                    const PlotPoint p = raster.Point(*at);
                    QVERIFY(std::abs(p.x - x) <= 0.005 + 1e-12 &&
                            std::abs(p.y - y) <= 0.0065 + 1e-12);
                }
            }
        }
    }

    void nothingNearAfterClear() {
        Show({{0, 0, kBlue, 4}, {1, 1, kRed, 0}});
        (void)Drawn();
        QVERIFY(Series().PointNear(PixelOf(0, 0), 4) >= 0);
        controller->Clear();
        const QImage image = Drawn();
        QCOMPARE(Series().Count(), std::size_t{0});
        QCOMPARE(Series().PointNear(PixelOf(0, 0), 4), -1L);
        QVERIFY(image.pixel(PixelOf(0, 0)) != Rgb(kBlue));
    }

    void legendListsXValuesInOrder() {
        std::vector<PlotPoint> points;
        for (int i = 0; i < 1000; ++i) points.push_back({-5 + 0.25 * i, 0, kRed, 0});
        Show(points);
        (void)Drawn();
        XValueLegendItem* legend = controller->Legend();
        QVERIFY(legend->RowsShown() > 10);
        QVERIFY(legend->RowsShown() < 1000);
        QCOMPARE(legend->RowText(0), QStringLiteral("-5"));
        QCOMPARE(legend->RowText(1), QStringLiteral("-4,75"));
        QCOMPARE(legend->RowText(21), QStringLiteral("0,25"));
        Series().Clear();
        Show({{2.5, 1, kBlue, 4}});
        (void)Drawn();
        QCOMPARE(legend->RowsShown(), 1);
    }

    // A value longer than the legend is wide is written to the digits that fit, never cut off;
    // the tooltip says what the list is, and gives the value under the pointer in full.
    void legendValuesFitAndTheTooltipSaysWhatTheyAre() {
        const double longest = -4.694638000000012, shortest = 0.25;
        Show({{longest, 0, kRed, 0}, {shortest, 0, kBlue, 4}, {-123456789.125, 1, kRed, 0}});
        (void)Drawn();
        XValueLegendItem* legend = controller->Legend();
        QCOMPARE(legend->RowsShown(), 3);
        const QFontMetrics metrics(legend->font());
        const QRect rect = legend->rect();
        for (std::size_t row = 0; row < 3; ++row) {
            const QString text = legend->RowText(row);
            QVERIFY2(metrics.horizontalAdvance(text) < rect.width() - 8, qPrintable(text));
        }
        QCOMPARE(legend->RowText(1), QStringLiteral("0,25"));
        QVERIFY(legend->RowText(0).startsWith(QStringLiteral("-4,69")));
        QVERIFY(std::abs(static_cast<double>(StrToFloat(legend->RowText(0).toStdString())) -
                         longest) < 1e-3);

        const QPoint onFirst(rect.center().x(), rect.top() + 3);
        QHelpEvent help(QEvent::ToolTip, onFirst, chart->mapToGlobal(onFirst));
        QCoreApplication::sendEvent(chart.get(), &help);
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("Значения X точек, в порядке их добавления: первые 3 из 3\n"
                                "точка 1: X = -4,69463800000001"));
        QToolTip::hideText();
    }
};

QTEST_MAIN(PointSeriesTest)
#include "point_series.moc"
