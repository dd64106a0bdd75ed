// The chart's maps of the exponents: «Показатель Ляпунова» (L) shades the visible region by λ1,
// «Показатель Ляпунова λ2» by λ2, each with the values the computation gives for the same grid and
// hides the verdicts, which come back exactly as they were (its key, Esc and a new picture as every
// map view: map_views.cpp). «λ(a2)» adds a strip under the bifurcation diagram with λ1 at one a2
// per pixel, and taking it away gives the diagram its place back.
#include <QAction>
#include <QDir>
#include <QLineEdit>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "WindowTest.h"
#include "engine/MapOrbit.h"
#include "engine/OrbitAnalysis.h"
#include "modes/LargestExponents.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/runs/ViewScan.h"
#include "ui/views/ChartViews.h"
#include "ui/views/ExponentValues.h"
#include "ui/views/LyapunovViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// White, to the steps of the ramp's colour table.
bool NearlyWhite(QRgb colour) {
    // The colour table has a limited number of steps, so the entry nearest 0 may miss pure white
    // by a little. Each channel may therefore lie anywhere from 241 to 255.
    return qRed(colour) > 0xF0 && qGreen(colour) > 0xF0 && qBlue(colour) > 0xF0;
}

// Replots at once instead of queueing it, so the saved picture shows the state the test has just
// checked. The result is false when the folder cannot be made or the file cannot be written, and
// callers wrap it in QVERIFY.
bool SaveShot(TForm1& form, const char* name) {
    form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    return QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)) &&
           form.grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/") + name);
}

// The (a2, λ1) the strip's pieces draw, left to right.
std::vector<std::pair<double, double>> PointsOf(const ExponentStrip& strip) {
    // The pieces are joined into one list, so the breaks between them are lost here. A test that
    // cares about gaps has to look at Pieces() as well.
    std::vector<std::pair<double, double>> drawn;
    for (const QCPGraph* piece : strip.Pieces()) {
        for (auto point = piece->data()->constBegin(); point != piece->data()->constEnd();
             ++point) {
            drawn.emplace_back(point->key, point->value);
        }
    }
    return drawn;
}

}  // namespace

// Most checks here compare the window with the same computation called directly, or with a picture
// taken before the view was switched on. The second kind holds only if nothing else changes the
// chart in between, so the pictures, rectangles and status texts are captured before the action is
// triggered.
class LyapunovViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // Holds the messages raised while the window is in use; the tests read it after an analysis to
    // make sure that none came.
    std::unique_ptr<CapturedErrors> errors;

    QAction* MapAction(ViewId id) { return form->Explore().Views().Action(id); }
    QAction* StripAction() { return form->Explore().Views().Action(ViewId::LyapunovStrip); }
    // Refers to the view's own map, not to a copy. The test keeps the reference and asks Shown()
    // again after switching off, so the map object has to outlive its display.
    const ExponentMap& Map(ViewId id) {
        return form->Explore().Views().Of<LyapunovMapView>(id).Map();
    }
    const ExponentStrip& Strip() {
        return form->Explore().Views().Of<LyapunovStripView>(ViewId::LyapunovStrip).Strip();
    }

  private slots:
    // Qt Test calls this before each test function and each data row, so every row starts with a
    // newly opened window. If it fails, the row's test body is not run.
    void init() { QVERIFY(OpenWindow(errors, form)); }
    // The window goes first, while the object that captures errors still exists. Left to the
    // members' own destruction, the order would be the reverse.
    void cleanup() {
        form.reset();
        errors.reset();
    }

    // Two views times two setups give four rows. The zoomed rows check that the map follows the
    // visible region and not the whole plane of the run.
    void mapShadesTheViewAndGivesTheVerdictsBack_data() {
        QTest::addColumn<int>("exponentView");
        QTest::addColumn<int>("equation");
        QTest::addColumn<QStringList>("boxes");  // Edit1 ... Edit11, empty: as they are
        QTest::addColumn<QRect>("zoom");         // empty: the Start's picture
        QTest::addColumn<QString>("shot");
        const QStringList control2{"0,5", "0,6", "-1", "0,8", "-2", "", "", "", "0,05", "0", "3"};
        for (const auto& [id, name] : {std::pair{ViewId::LyapunovMap, "lambda1"},
                                       std::pair{ViewId::SecondExponentMap, "lambda2"}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, test equation, default plane").arg(name)))
                << static_cast<int>(id) << 0 << QStringList() << QRect()
                << QStringLiteral("%1-map-test.png").arg(name);
            QTest::newRow(qPrintable(QStringLiteral("%1, control equation 2, zoomed").arg(name)))
                << static_cast<int>(id) << 2 << control2 << QRect(120, 60, 300, 200)
                << QStringLiteral("%1-map-control2.png").arg(name);
        }
    }
    // Goes once round: capture the chart, switch the map on, compare its layer, scale, status and
    // readout with values computed here, then switch it off and compare with the capture.
    void mapShadesTheViewAndGivesTheVerdictsBack() {
        QFETCH(int, exponentView);
        QFETCH(int, equation);
        QFETCH(QStringList, boxes);
        QFETCH(QRect, zoom);
        QFETCH(QString, shot);
        const ViewId id = static_cast<ViewId>(exponentView);
        // The one choice drives both the expected values and the name looked for in the status,
        // the scale's label and the readout, so a view showing the other exponent fails.
        const ExponentChoice& which =
            id == ViewId::LyapunovMap ? kLargestExponent : kSmallestExponent;
        const QString name = QString::fromUtf8(which.name);
        QVERIFY(StartZoomed(*form, equation, boxes, zoom));
        const QImage verdicts = ChartImage(*form);
        const QRect plot = form->Chart1->axisRect()->rect();
        // Read before the map is switched on: these are the inputs that describe the region
        // visible now, and the expected grid is built from them.
        const std::optional<ViewRecompute> view =
            ViewRecomputeOf(form->Runs().RunInputs(), form->Runs().State(), *form->Chart1);
        QVERIFY(view.has_value());
        const std::optional<FormInputs> inputs = view->inputs;
        const QString statusBefore = form->RunStatus->text();

        QVERIFY(TriggerAndWait(*form, MapAction(id)));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(MapAction(id)->isChecked());
        const ExponentMap& map = Map(id);
        QVERIFY(map.Shown());
        QVERIFY(!form->Series1->visible());

        // Cell for cell the values of the computation over the grid of the visible rectangle.
        const ScanGrid grid = GridOfBoxes(*inputs);
        // Computed apart from the window, row after row from the first row of the grid, so the
        // cell at row r and column c is element r * columns + c.
        const std::vector<OrbitExponent> expected =
            ExponentsOver(grid, *inputs, {}, AllThreads(), which);
        const ViewLayer& layer = *map.Layer();
        const int columns = static_cast<int>(grid.columns.values.size());
        const int rows = static_cast<int>(grid.rows.values.size());
        QCOMPARE(layer.image.width(), columns);
        QCOMPARE(layer.image.height(), rows);
        // The layer is anchored at the first column and the first row, the grid's long values
        // narrowed to double in the same way as here, which makes an exact comparison possible.
        QCOMPARE(layer.frame.a1, NarrowToDouble(grid.columns.values.front()));
        QCOMPARE(layer.frame.a2, NarrowToDouble(grid.rows.values.front()));
        QVERIFY(map.Cells().Image() == layer.image);
        const QCPRange scale = map.Scale()->dataRange();
        // Zero has to lie strictly inside the scale, since the next check reads the colour there
        // and both halves of the ramp need some width.
        QVERIFY(scale.lower < 0 && scale.upper > 0);
        QVERIFY(NearlyWhite(map.Scale()->gradient().color(0, scale)));
        // Each cell's pixel (the highest row on top) in its value's colour on the scale shown,
        // −∞ at its lowest end, diverging cells dark grey.
        QCPColorGradient ramp = map.Scale()->gradient();
        const QRgb grey = qRgb(0x50, 0x50, 0x50);
        int finite = 0, diverged = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const OrbitExponent& value = expected[static_cast<std::size_t>(r) * columns + c];
                // Image rows run downwards and grid rows upwards, hence the flip. In a grid of 4
                // columns and 2 rows, row 1 and column 2 is element 6 and is drawn at pixel (2,
                // 0).
                const QRgb drawn = layer.image.pixel(c, rows - 1 - r);
                if (!value) {
                    QCOMPARE(drawn, grey);
                    ++diverged;
                    continue;
                }
                // −∞ has no number to place on the scale, so it takes the colour of the lower end.
                // Finite values beyond either end get that end's colour from the gradient itself.
                const double at = value->minusInfinity ? scale.lower : NarrowToDouble(value->value);
                QCOMPARE(drawn, ramp.color(at, scale));
                finite += !value->minusInfinity;
            }
        }
        // Both kinds of cell must occur, otherwise one branch of the loop above would have checked
        // nothing. The search for a readout cell further down also relies on there being a finite
        // value.
        QVERIFY(finite > 0 && diverged > 0);
        QVERIFY2(form->RunStatus->text().contains(name + QStringLiteral(" ")) &&
                     form->RunStatus->text().contains(
                         QStringLiteral("расходятся %1 из %2").arg(diverged).arg(expected.size())),
                 qPrintable(form->RunStatus->text()));
        QVERIFY(map.Scale()->label().startsWith(name + QStringLiteral(" ")));

        // The scale stands beside the plot, inside the chart.
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        const QRect scaleRect = map.Scale()->outerRect();
        QVERIFY(form->Chart1->rect().contains(scaleRect));
        QVERIFY(scaleRect.left() >= form->Chart1->axisRect()->rect().right());
        // The scale takes its room from the plot, so the plot must be narrower than the rectangle
        // captured before the map came.
        QVERIFY(form->Chart1->axisRect()->rect().width() < plot.width());
        QVERIFY(SaveShot(*form, qPrintable(shot)));

        // On the chart, the cells drawn where their a1, a2 are.
        const auto probed =
            DrawnWhereTheCellsAre(*form, ChartImage(*form), grid, map.Cells().Image());
        QVERIFY2(probed.fault.isEmpty(), qPrintable(probed.fault));
        QVERIFY(probed.colours > 0);

        // The readout names the exponent of the cell under the pointer.
        std::size_t cell = 0;
        while (!expected[cell] || expected[cell]->minusInfinity) ++cell;
        // The cell is the first with a finite exponent, because the expected text is built from
        // its value.
        const QString readout = form->Chart().ReadoutAt(PixelOfCell(*form, grid, cell));
        QVERIFY2(readout.contains(name + QStringLiteral(" = ") + ExponentText(*expected[cell])),
                 qPrintable(readout));

        // Off: the verdicts exactly as they were.
        MapAction(id)->trigger();
        // Triggering the checked action again switches the map off. The state is read straight
        // afterwards with no waiting, so hiding has to be complete when the trigger returns.
        QVERIFY(!MapAction(id)->isChecked());
        QVERIFY(!map.Shown());
        QVERIFY(form->Series1->visible());
        QVERIFY(ChartImage(*form) == verdicts);
        QCOMPARE(form->Chart1->axisRect()->rect(), plot);
        QCOMPARE(form->RunStatus->text(), statusBefore);
    }

    // Each side of 0 reaches its own end of the ramp: chaos at λ1 = 0,7 beside orbits at −5 is
    // as red as −5 is blue, and −∞ is bluest.
    void halvesOfTheScaleApart_data() {
        // Eight values, laid row by row on a grid of 4 columns and 2 rows; low and high are the
        // ends the scale must get from them.
        QTest::addColumn<QList<double>>("values");  // NaN for −∞
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("both sides")
            << QList<double>{-5, -5, -2, 0.7, 0.7, 0.3, 0, -5} << -5.0 << 0.7;
        // No finite value lies below 0, so the lower end mirrors the upper one: 0.5 gives −0.5.
        // The row after this does the same the other way, −2 giving 2.
        QTest::newRow("only positive, and −∞")
            << QList<double>{0.5, 0.2, qQNaN(), 0.5, 0.1, 0, 0.5, 0.5} << -0.5 << 0.5;
        QTest::newRow("only negative")
            << QList<double>{-2, -1, -2, -2, 0, -1, -2, -2} << -2.0 << 2.0;
    }
    // Feeds hand-made exponents to a map of its own on the window's chart, without a run, so that
    // the ends of the scale are known exactly.
    void halvesOfTheScaleApart() {
        QFETCH(QList<double>, values);
        QFETCH(double, low);
        QFETCH(double, high);
        ScanGrid grid;
        grid.columns.values = {0, 1, 2, 3};
        grid.rows.values = {0, 1};
        std::vector<OrbitExponent> largest;
        // NaN in the data becomes the −∞ flag with a value of 0, so that 0 must not be taken for
        // an exponent.
        for (const double v : values)
            largest.push_back(Exponent{std::isnan(v), std::isnan(v) ? 0 : Extended{v}});
        ExponentMap map(form->Chart1, kLargestExponent);
        auto shared = std::make_shared<const std::vector<OrbitExponent>>(largest);
        map.Show(std::make_shared<const ViewLayer>(
                     ExponentLayerOf(grid, *shared, Extended{1}, kLargestExponent)),
                 shared);
        // The cells are centred on whole numbers, so half a cell more on each side shows the grid
        // exactly. Value 5 is then at column 5 % 4 = 1 and row 5 / 4 = 1.
        form->Chart1->xAxis->setRange(-0.5, 3.5);
        form->Chart1->yAxis->setRange(-0.5, 1.5);
        const QImage image = ChartImage(*form);
        QCOMPARE(map.Scale()->dataRange(), QCPRange(low, high));
        QCPColorGradient ramp = map.Scale()->gradient();
        // The end colours are written out instead of being read from the gradient, so a changed
        // ramp is noticed here.
        const QRgb red = QColor(0x67, 0x00, 0x1F).rgb(), blue = QColor(0x05, 0x30, 0x61).rgb();
        for (int i = 0; i < values.size(); ++i) {
            const QPoint pixel(
                static_cast<int>(form->Chart1->xAxis->coordToPixel(i % 4)),
                static_cast<int>(form->Chart1->yAxis->coordToPixel(static_cast<double>(i / 4))));
            const double v = values[i];
            if (v == 0) {
                QVERIFY(NearlyWhite(image.pixel(pixel)));
                continue;
            }
            // At the ends and for −∞ the fixed colours are expected, in between the gradient's
            // own. Comparing doubles with == works because the values and the ends come from the
            // same literals.
            const QRgb expected = std::isnan(v) || v == low ? blue
                                  : v == high               ? red
                                                            : ramp.color(v, QCPRange(low, high));
            QCOMPARE(image.pixel(pixel), expected);
        }
        map.Hide();
    }

    void scaleLeavesOutTheExtremesAndHoldsZero() {
        std::vector<OrbitExponent> values;
        // Gives 200 values, from −1.00 to 0.99 in steps of 0.01.
        for (int k = -100; k < 100; ++k)
            values.push_back(Exponent{false, static_cast<Extended>(k) / 100});
        values.push_back(Exponent{true, 0});  // −∞ and diverging orbits count for nothing
        values.push_back(std::nullopt);
        // Of the 200 finite values the two lowest (−1.00, −0.99) and the two highest (0.98, 0.99)
        // are left out, so the span runs from −0.98 to 0.97.
        const ExponentSpan middle = MiddleSpan(values);
        QCOMPARE(middle.low, NarrowToDouble(Extended{-98} / 100));
        QCOMPARE(middle.high, NarrowToDouble(Extended{97} / 100));
        // With nothing below 0 the span is still pulled down to 0, and with only two values
        // neither is dropped.
        const std::vector<OrbitExponent> positive{Exponent{false, 0.25L}, Exponent{false, 0.5L}};
        QCOMPARE(MiddleSpan(positive).low, 0.0);
        QCOMPARE(MiddleSpan(positive).high, 0.5);
        QCOMPARE(MiddleSpan({}).low, -1.0);
        // The summary covers all the values, not the middle span: it names 0,990 although the
        // scale would end at 0.97, and counts 202, the 200 finite ones plus the −∞ and the
        // diverging one.
        QCOMPARE(ExponentsSummary(values, kLargestExponent),
                 QStringLiteral("λ1 −∞ … 0,990; расходятся 1 из 202"));
        QCOMPARE(ExponentsSummary(values, kSmallestExponent),
                 QStringLiteral("λ2 −∞ … 0,990; расходятся 1 из 202"));
    }

    void stripDrawsLambdaAlongA2AndGoes() {
        // Control equation 1 at a1 = -1 is the logistic map with r = a2, scaled.
        Select(form->Group1(), 1);
        Select(form->Group2(), kBifurcation);
        SetBoxes(*form, {"0,2", "0,2", "", "", "-1", "", "", "", "0,005", "", "4"});
        QVERIFY(StartAndWait(*form));
        const QImage diagram = ChartImage(*form);
        const QRect plot = form->Chart1->axisRect()->rect();
        const QRect legend = form->Chart1->legend->outerRect();
        const QCPRange range = form->Chart1->xAxis->range();

        // The spy has to be connected before the trigger. The wait then runs the event loop for up
        // to two minutes and succeeds only if the signal comes during it.
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        StripAction()->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const ExponentStrip& strip = Strip();
        QVERIFY(strip.Shown());
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(form->Chart1->axisRectCount(), 2);
        // Equal ranges here and equal left and right edges below mean that a pixel column stands
        // for the same a2 in the diagram and in the strip.
        QCOMPARE(strip.Rect()->axis(QCPAxis::atBottom)->range(), form->Chart1->xAxis->range());
        QVERIFY(strip.Rect()->rect().top() > form->Chart1->axisRect()->rect().bottom());
        QCOMPARE(strip.Rect()->rect().left(), form->Chart1->axisRect()->rect().left());
        QCOMPARE(strip.Rect()->rect().right(), form->Chart1->axisRect()->rect().right());
        QVERIFY(form->Chart1->rect().contains(strip.Rect()->outerRect()));
        QCOMPARE(form->Chart1->legend->outerRect(), legend);

        // One a2 per pixel of the diagram, each with the computation's λ1; diverging ones are
        // gaps between the curve's pieces.
        const std::vector<Extended> a2 = A2Line(range.lower, range.upper, plot.width());
        const std::vector<OrbitExponent> expected =
            LargestExponentsAlongA2(a2, form->Runs().RunInputs(), {}, AllThreads());
        const std::vector<std::pair<double, double>> drawn = PointsOf(strip);
        // Here k walks along all the a2 values, while next moves only where a point should be
        // drawn. Neighbouring diverging values count as one gap: diverging at k = 4, 5 and 6 adds
        // 1 to gaps and leaves next alone.
        std::size_t next = 0, gaps = 0;
        bool inGap = false;
        for (std::size_t k = 0; k < a2.size(); ++k) {
            if (!expected[k]) {
                gaps += !inGap;
                inGap = true;
                continue;
            }
            inGap = false;
            QVERIFY(next < drawn.size());
            QCOMPARE(drawn[next].first, NarrowToDouble(a2[k]));
            // A −∞ exponent still has a point at its a2, but no finite height to compare, so just
            // its position is checked.
            if (!expected[k]->minusInfinity) {
                QCOMPARE(drawn[next].second, NarrowToDouble(expected[k]->value));
            }
            ++next;
        }
        // Every drawn point has been matched, so the strip has none left over.
        QCOMPARE(next, drawn.size());
        QVERIFY(gaps > 0 && drawn.size() > a2.size() / 2);
        // A gap inside the range separates two pieces, while one at an end of the range separates
        // none. Three gaps, one of them at an end, leave three pieces, the fewest accepted here.
        QVERIFY(strip.Pieces().size() >= gaps);
        QVERIFY(SaveShot(*form, "lyapunov-strip.png"));

        StripAction()->trigger();
        QVERIFY(!strip.Shown());
        QCOMPARE(form->Chart1->axisRectCount(), 1);
        QVERIFY(ChartImage(*form) == diagram);
        QCOMPARE(form->Chart1->axisRect()->rect(), plot);
    }

    // After F5 the a1 box holds the lower end of the visible a2 range; the strip stays at the
    // diagram's own a1, and each value is the batch tool's --lyapunov one at that point.
    void stripAfterARecomputeIsAtTheDiagramsA1() {
        Select(form->Group1(), 1);
        Select(form->Group2(), kBifurcation);
        SetBoxes(*form, {"0,2", "0,2", "", "", "-1", "", "", "", "0,005", "", "4"});
        QVERIFY(StartAndWait(*form));
        // A copy taken before the recompute, which rewrites the inputs of the run. The expected
        // values further down are computed from it.
        const FormInputs start = form->Runs().RunInputs();
        form->Chart().SetZoomDuration(1);
        form->Chart().ZoomTo(QRect(300, 60, 200, 300));
        // The recompute works on the visible range, so the zoom has to come to rest first.
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(RecomputeAndWait(*form));
        const Box a1Box = kWorkModes[kBifurcation].a1.from;
        // Makes sure that the recompute really changed the a1 box; otherwise a strip reading a1
        // from there would pass unnoticed.
        QVERIFY(form->Runs().RunInputs().Text(a1Box) != start.Text(a1Box));

        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        StripAction()->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(Strip().Shown());
        QVERIFY(form->RunStatus->text().startsWith(QStringLiteral("a1 -1; ")));
        const QCPRange range = form->Chart1->xAxis->range();
        const std::vector<Extended> a2 =
            A2Line(range.lower, range.upper, form->Chart1->axisRect()->width());
        const std::vector<std::pair<double, double>> drawn = PointsOf(Strip());
        AnalysisChoice lyapunov;
        lyapunov.Choose(OrbitAnalysisId::Lyapunov);
        // Built from the inputs of the first run, with a1 given as −1 in the loop, so nothing here
        // depends on the boxes as the recompute left them.
        OrbitInputs orbit(start);
        std::size_t next = 0;
        for (const Extended at : a2) {
            const LyapunovExponents expected =
                AnalyseOrbit(lyapunov, ParametersOf(orbit, -1, at), StartOf(orbit)).lyapunov;
            // A diverging orbit has no point in the strip, so next stays where it is.
            if (expected.diverges) continue;
            QVERIFY(next < drawn.size());
            QCOMPARE(drawn[next].first, NarrowToDouble(at));
            if (!expected.largest.minusInfinity) {
                QCOMPARE(drawn[next].second, NarrowToDouble(expected.largest.value));
            }
            ++next;
        }
        QCOMPARE(next, drawn.size());
        // More than half of the a2 values must have a point, so that the comparison does not rest
        // on a handful.
        QVERIFY(drawn.size() > a2.size() / 2);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end for the test to link.
QTEST_MAIN(LyapunovViewsTest)
#include "lyapunov_views.moc"
