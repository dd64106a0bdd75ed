// The basins of the start values, opened as a user would: «Бассейны притяжения» in the chart's
// menu shows the one tool window, whose cells are ScanBasins' for the rectangle about the
// run's start values sized with the view, at the (a1, a2) of the scan cell under the pointer;
// its key names the attractors; a drag or the wheel zooms and the view is scanned anew; Esc
// and Stop stop a scan.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

#include <memory>
#include <tuple>

#include <qcustomplot.h>

#include "BistablePlane.h"
#include "RunHold.h"
#include "modes/BasinKey.h"
#include "modes/Basins.h"
#include "modes/GridCells.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/Colours.h"
#include "ui/tools/BasinsWindow.h"
#include "ui/views/ChartViews.h"
#include "ui/views/MultistabilityView.h"

using namespace orbitscope;
using namespace orbitscope::test;

class BasinsWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    // The first cell at the bistable (−0,9; 4,694638), in a view about six wide and high.
    bool ScanBistablePlane() {
        return test::ScanBistablePlane(*form, "-0,9", "5,1", "4,694638", "10,694638", "0,2");
    }

    QPoint PixelOf(const PlotPoint& p) const {
        return QPoint(static_cast<int>(std::lround(form->Chart1->xAxis->coordToPixel(p.x))),
                      static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(p.y))));
    }

    QAction* Basins() const { return form->Explore().BasinsAction(); }

    // Opens the menu at `pixel` and says whether «Бассейны притяжения» is enabled there.
    bool MenuOffersBasinsAt(QPoint pixel) {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, pixel);
        QMenu* menu = form->Explore().Menu();
        if (menu == nullptr || !menu->actions().contains(Basins())) return false;
        const bool enabled = Basins()->isEnabled();
        menu->hide();
        return enabled;
    }

    // The menu's entry at `pixel`, and the window's first scan waited for.
    BasinsWindow* OpenBasinsAt(QPoint pixel) {
        if (!MenuOffersBasinsAt(pixel)) return nullptr;
        BasinsWindow* window = form->Explore().Basins();
        std::unique_ptr<QSignalSpy> ended;
        if (window != nullptr)
            ended = std::make_unique<QSignalSpy>(window, &BasinsWindow::ScanEnded);
        Basins()->trigger();
        window = form->Explore().Basins();
        if (window == nullptr) return nullptr;
        if (!ended) ended = std::make_unique<QSignalSpy>(window, &BasinsWindow::ScanEnded);
        return ended->wait(60000) ? window : nullptr;
    }

    // The window shows ScanBasins' map for its rectangle, computed here on one thread.
    static bool ShowsScanBasins(const BasinsWindow& window) {
        const BasinsScan& shown = *window.Shown();
        RunOptions one;
        one.threads = 1;
        const BasinMap direct = ScanBasins(shown.request.inputs, shown.request.a1, shown.request.a2,
                                           shown.rectangle, one);
        return direct.cells == shown.map.cells && direct.lambda0 == shown.map.lambda0 &&
               direct.lambda1 == shown.map.lambda1 && direct.attractors == shown.map.attractors;
    }

    // The rectangle of the window's map is the view of its plot.
    static void CompareWithView(const BasinsWindow& window) {
        const StartRectangle& r = window.Shown()->rectangle;
        const QCPRange x = window.Chart()->xAxis->range(), y = window.Chart()->yAxis->range();
        QCOMPARE(static_cast<double>(r.lambda0From), x.lower);
        QCOMPARE(static_cast<double>(r.lambda0To), x.upper);
        QCOMPARE(static_cast<double>(r.lambda1From), y.lower);
        QCOMPARE(static_cast<double>(r.lambda1To), y.upper);
    }

    static void Wheel(QWidget* chart, QPoint pos, int angle) {
        QWheelEvent wheel(pos, chart->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(chart, &wheel);
    }

    static void Drag(QWidget* chart, QPoint from, QPoint to) {
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, (from + to) / 2);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void bistablePointShowsTheFixedPointAndTheThreeCycle() {
        QVERIFY(ScanBistablePlane());
        const std::vector<PlotPoint> points = PointsOf(*form);
        BasinsWindow* window = OpenBasinsAt(PixelOf(points.front()));
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Бассейны притяжения"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        const BasinsScan& shown = *window->Shown();
        // The scan's sums start from the limits as the sweep keeps them, in double.
        QCOMPARE(shown.request.a1, static_cast<Extended>(-0.9));
        QCOMPARE(shown.request.a2, static_cast<Extended>(4.694638));
        auto* title = static_cast<QCPTextElement*>(window->Chart()->plotLayout()->element(0, 0));
        QCOMPARE(title->text(), QStringLiteral("a1 = -0,9; a2 = 4,694638"));
        QCOMPARE(window->Chart()->xAxis->label(), QStringLiteral("λ0"));
        QCOMPARE(window->Chart()->yAxis->label(), QStringLiteral("λ1"));

        // Centred on the start values, as wide and high as the main chart's view.
        const StartRectangle& r = shown.rectangle;
        QCOMPARE(static_cast<double>((r.lambda0From + r.lambda0To) / 2), -3.0);
        QCOMPARE(static_cast<double>((r.lambda1From + r.lambda1To) / 2), -3.0);
        QCOMPARE(static_cast<double>(r.lambda0To - r.lambda0From),
                 form->Chart1->xAxis->range().size());
        QCOMPARE(static_cast<double>(r.lambda1To - r.lambda1From),
                 form->Chart1->yAxis->range().size());
        // A cell per two pixels of the plot, at most 256 along each axis.
        const QSize plot = window->Chart()->axisRect()->rect().size();
        QCOMPARE(r.columns, static_cast<unsigned>(std::min(plot.width() / 2, 256)));
        QCOMPARE(r.rows, static_cast<unsigned>(std::min(plot.height() / 2, 256)));
        QVERIFY(r.columns >= 100 && r.rows >= 100);
        QVERIFY(ShowsScanBasins(*window));

        // The key: a fixed point at 1 − a1 − a2 and a 3-cycle, then the diverging cells.
        QStringList key;
        for (int i = 0; i < window->Key()->count(); ++i) key << window->Key()->item(i)->text();
        QCOMPARE(key.size(), 3);
        QVERIFY2(key[0].startsWith(QStringLiteral("Период 1, наименьшее x = -2,794638 (клеток: ")),
                 qPrintable(key[0]));
        QVERIFY2(key[1].startsWith(QStringLiteral("Период 3, наименьшее x = ")),
                 qPrintable(key[1]));
        QVERIFY2(key[2].startsWith(QStringLiteral("Расходящиеся (клеток: ")), qPrintable(key[2]));
        QVERIFY(window->Status()->text().contains(
            QStringLiteral("ячеек %1 × %2").arg(r.columns).arg(r.rows)));

        // Each entry has a colour of its own, its swatch's, and the plot shows those colours
        // and no other.
        const QImage picture = window->Chart()->grab().toImage();
        QSet<QRgb> listed;
        for (int i = 0; i < window->Key()->count(); ++i) {
            const QRgb swatch = window->Key()->item(i)->icon().pixmap(14, 14).toImage().pixel(7, 7);
            QCOMPARE(swatch, ToRgb(shown.key[static_cast<std::size_t>(i)].colour));
            listed.insert(swatch);
        }
        QCOMPARE(listed.size(), window->Key()->count());
        QSet<QRgb> painted;
        const QRect inside = window->Chart()->axisRect()->rect().adjusted(8, 8, -8, -8);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                painted.insert(picture.pixel(x, y));
        QCOMPARE(painted, listed);

        // Each cell is drawn in its entry's colour where its neighbours share it (the edges
        // between cells may fall either way).
        const BasinMap& map = shown.map;
        const std::vector<TColor> colours = BasinColours(map, shown.key);
        const auto colourAt = [&](unsigned column, unsigned row) {
            return colours[(static_cast<std::size_t>(row) * r.columns) + column];
        };
        int compared = 0;
        // Away from the ticks along the edges.
        for (unsigned row = 8; row + 8 < r.rows; row += 7) {
            for (unsigned column = 8; column + 8 < r.columns; column += 7) {
                const TColor colour = colourAt(column, row);
                bool alike = true;
                for (unsigned dr = 0; dr < 3; ++dr) {
                    for (unsigned dc = 0; dc < 3; ++dc) {
                        alike = alike && colourAt(column + dc - 1, row + dr - 1) == colour;
                    }
                }
                if (!alike) continue;
                const QPoint pixel(
                    static_cast<int>(std::lround(window->Chart()->xAxis->coordToPixel(
                        static_cast<double>(map.lambda0[column])))),
                    static_cast<int>(std::lround(window->Chart()->yAxis->coordToPixel(
                        static_cast<double>(map.lambda1[row])))));
                QCOMPARE(picture.pixel(pixel) & 0xFFFFFF, ToRgb(colour) & 0xFFFFFF);
                ++compared;
            }
        }
        QVERIFY(compared > 100);
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        QVERIFY(window->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/basins-window.png")));
        QCOMPARE(errors->messages, QStringList());
    }

    void cellTakesItsExactRunningSumsAndTheWindowIsReused() {
        QVERIFY(ScanBistablePlane());
        const std::vector<PlotPoint> points = PointsOf(*form);
        BasinsWindow* first = OpenBasinsAt(PixelOf(points.front()));
        QVERIFY(first != nullptr);
        // A cell whose running sum a1 is not the double it is plotted at.
        const ScanGrid grid = GridOf(form->Runs().State().sweep);
        PointChunks drawn;
        for (const PlotPoint& point : points) drawn.Add(point);
        const std::vector<std::uint64_t> cells = CellOfEachPoint(grid, drawn);
        std::size_t index = points.size() / 2;
        while (index < points.size() && grid.A1Of(cells[index]) == points[index].x) ++index;
        QVERIFY(index < points.size());
        BasinsWindow* window = OpenBasinsAt(PixelOf(points[index]));
        QCOMPARE(window, first);
        QCOMPARE(window->Shown()->request.a1, grid.A1Of(cells[index]));
        QCOMPARE(window->Shown()->request.a2, grid.A2Of(cells[index]));
        QVERIFY(ShowsScanBasins(*window));
    }

    void offTheCellsThePointersCoordinatesAndOffThePlotNone() {
        QVERIFY(ScanBistablePlane());
        const std::vector<PlotPoint> points = PointsOf(*form);
        // Half a step right of the first cell's point lies no point.
        const QPoint between = (PixelOf(points[0]) + PixelOf(points[1])) / 2;
        QVERIFY(form->Chart().PointAt(between) < 0);
        BasinsWindow* window = OpenBasinsAt(between);
        QVERIFY(window != nullptr);
        QCOMPARE(window->Shown()->request.a1,
                 static_cast<Extended>(form->Chart1->xAxis->pixelToCoord(between.x())));
        QCOMPARE(window->Shown()->request.a2,
                 static_cast<Extended>(form->Chart1->yAxis->pixelToCoord(between.y())));
        // The legend right of the plot is not a place of the plane.
        const QRect plot = form->Chart1->axisRect()->rect();
        QVERIFY(!MenuOffersBasinsAt(QPoint(plot.right() + 20, plot.center().y())));
    }

    void onlyAfterARegionScan() {
        QVERIFY(!MenuOffersBasinsAt(form->Chart1->rect().center()));
        Select(form->Group2(), 2);  // the bifurcation diagram
        QVERIFY(StartAndWait(*form));
        QVERIFY(!MenuOffersBasinsAt(form->Chart1->axisRect()->rect().center()));
    }

    void zoomsRecomputeTheView() {
        QVERIFY(ScanBistablePlane());
        BasinsWindow* window = OpenBasinsAt(PixelOf(PointsOf(*form).front()));
        QVERIFY(window != nullptr);
        const StartRectangle whole = window->Shown()->rectangle;
        QCustomPlot* chart = window->Chart();
        const QRect plot = chart->axisRect()->rect();
        QSignalSpy ended(window, &BasinsWindow::ScanEnded);

        // A drag towards the lower right zooms into its rectangle.
        Drag(chart, plot.topLeft() + QPoint(40, 30), plot.center());
        QVERIFY(ended.wait(60000));
        const StartRectangle zoomed = window->Shown()->rectangle;
        QVERIFY(zoomed.lambda0To - zoomed.lambda0From < (whole.lambda0To - whole.lambda0From) / 2);
        CompareWithView(*window);
        QVERIFY(ShowsScanBasins(*window));
        QCOMPARE(zoomed.columns, whole.columns);  // as many cells as before, over less
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        QVERIFY(window->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/basins-zoomed.png")));

        // The wheel zooms about the pointer; the scan follows once the turns stop.
        Wheel(chart, plot.center(), 120);
        Wheel(chart, plot.center(), 120);
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.count(), 2);
        QVERIFY(window->Shown()->rectangle.lambda0To - window->Shown()->rectangle.lambda0From <
                zoomed.lambda0To - zoomed.lambda0From);
        CompareWithView(*window);
        QVERIFY(ShowsScanBasins(*window));

        // The right button does not zoom.
        QTest::mousePress(chart, Qt::RightButton, {}, plot.center());
        QTest::mouseRelease(chart, Qt::RightButton, {}, plot.topLeft() + QPoint(40, 30));
        QVERIFY(!window->Running());
        CompareWithView(*window);

        // A drag towards the upper left goes back to the whole rectangle.
        Drag(chart, plot.center(), plot.topLeft() + QPoint(40, 30));
        QVERIFY(ended.wait(60000));
        QCOMPARE(window->Shown()->rectangle, whole);
    }

    // The boxes show the rectangle scanned; typed into, they give the one scanned next and the
    // one a drag back returns to; a text that gives no rectangle is named on the status line.
    void rectangleTypedIntoTheBoxes() {
        QVERIFY(ScanBistablePlane());
        BasinsWindow* window = OpenBasinsAt(PixelOf(PointsOf(*form).front()));
        QVERIFY(window != nullptr);
        const auto boxTexts = [window] {
            QStringList texts;
            for (const QLineEdit* box : window->RangeBoxes()) texts << box->text();
            return texts;
        };
        const StartRectangle first = window->Shown()->rectangle;
        // The boxes show it, to seven digits.
        const auto showsInBoxes = [&](const StartRectangle& shown) {
            const std::array<Extended, 4> ends{shown.lambda0From, shown.lambda0To,
                                               shown.lambda1From, shown.lambda1To};
            for (std::size_t i = 0; i < ends.size(); ++i) {
                const Extended typed = StrToFloat(boxTexts()[static_cast<int>(i)].toStdString());
                if (std::abs(typed - ends[i]) > 1e-6L * (1 + std::abs(ends[i]))) return false;
            }
            return true;
        };
        QVERIFY(showsInBoxes(first));

        QSignalSpy ended(window, &BasinsWindow::ScanEnded);
        const QStringList typed{"-1", "1,5", "0,2", "20"};
        for (int i = 0; i < 4; ++i)
            window->RangeBoxes()[static_cast<std::size_t>(i)]->setText(typed[i]);
        QTest::keyClick(window->RangeBoxes()[3], Qt::Key_Return);
        QVERIFY(ended.wait(60000));
        const StartRectangle r = window->Shown()->rectangle;
        const QSize plotSize = window->Chart()->axisRect()->rect().size();
        QCOMPARE(r, (StartRectangle{-1, 1.5L, StrToFloat("0,2"), 20,
                                    static_cast<unsigned>(std::min(plotSize.width() / 2, 256)),
                                    static_cast<unsigned>(std::min(plotSize.height() / 2, 256))}));
        CompareWithView(*window);
        QVERIFY(ShowsScanBasins(*window));
        QCOMPARE(boxTexts(), typed);

        const QRect plot = window->Chart()->axisRect()->rect();
        Drag(window->Chart(), plot.topLeft() + QPoint(40, 30), plot.center());
        QVERIFY(ended.wait(60000));
        QVERIFY(window->Shown()->rectangle != r);
        QVERIFY(showsInBoxes(window->Shown()->rectangle));
        Drag(window->Chart(), plot.center(), plot.topLeft() + QPoint(40, 30));
        QVERIFY(ended.wait(60000));
        QCOMPARE(window->Shown()->rectangle, r);

        for (const auto& [box, text, message] :
             {std::tuple{0, "x", "λ0 от: "}, std::tuple{3, "0,1", "нижняя граница"},
              std::tuple{1, "-1", "нижняя граница"}}) {
            window->RangeBoxes()[static_cast<std::size_t>(box)]->setText(QString::fromUtf8(text));
            QTest::keyClick(window->RangeBoxes()[static_cast<std::size_t>(box)], Qt::Key_Return);
            QVERIFY(!window->Running());
            QVERIFY2(window->Status()->text().contains(QString::fromUtf8(message)),
                     qPrintable(window->Status()->text()));
            window->RangeBoxes()[static_cast<std::size_t>(box)]->setText(typed[box]);
        }
        QCOMPARE(window->Shown()->rectangle, r);
        QVERIFY(errors->messages.isEmpty());
    }

    void aNewerRequestReplacesTheOneUnderWay() {
        QVERIFY(ScanBistablePlane());
        BasinsWindow* window = OpenBasinsAt(PixelOf(PointsOf(*form).front()));
        QVERIFY(window != nullptr);
        QSignalSpy ended(window, &BasinsWindow::ScanEnded);
        const QRect plot = window->Chart()->axisRect()->rect();
        Drag(window->Chart(), plot.topLeft() + QPoint(10, 10), plot.center());
        QVERIFY(window->Running());
        Drag(window->Chart(), plot.topLeft() + QPoint(10, 10), plot.center());
        QVERIFY(ended.wait(60000));
        // The first scan was stopped for the second, and only the second is drawn: once no
        // scan runs, every end has been told.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 60000);
        QCOMPARE(ended.count(), 1);
        CompareWithView(*window);
        QVERIFY(ShowsScanBasins(*window));
    }

    void escapeAndStopStopAScan() {
        QVERIFY(ScanBistablePlane());
        BasinsWindow* window = OpenBasinsAt(PixelOf(PointsOf(*form).front()));
        QVERIFY(window != nullptr);
        const StartRectangle before = window->Shown()->rectangle;
        QSignalSpy ended(window, &BasinsWindow::ScanEnded);
        const RunHold hold(*window, 0);  // so that the stop comes before the end
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto stopped = [&](auto stop) {
            window->RecomputeView();
            if (!window->Running() || !window->StopButton()->isEnabled()) return false;
            stop();
            if (!ended.wait(60000)) return false;
            return !window->Running() && !window->StopButton()->isEnabled() &&
                   window->Status()->text() == MessageOf(RunStopped());
        };
        QVERIFY(stopped([&] { QTest::keyClick(window, Qt::Key_Escape); }));
        // Esc reaches the window from the control that has the focus.
        QVERIFY(stopped([&] {
            window->StopButton()->setFocus();
            QTest::keyClick(window->StopButton(), Qt::Key_Escape);
        }));
        QVERIFY(stopped([&] { QTest::mouseClick(window->StopButton(), Qt::LeftButton); }));
        // What was drawn stays.
        QCOMPARE(window->Shown()->rectangle, before);
        QVERIFY(errors->messages.isEmpty());
    }

    void closingTheMainWindowWithAScanUnderWay() {
        QVERIFY(ScanBistablePlane());
        BasinsWindow* window = OpenBasinsAt(PixelOf(PointsOf(*form).front()));
        QVERIFY(window != nullptr);
        const RunHold hold(*window, 0);
        window->RecomputeView();
        QVERIFY(window->Running());
        QVERIFY(form->close());
        form.reset();
        QVERIFY(errors->messages.isEmpty());
    }
};

QTEST_MAIN(BasinsWindowTest)
#include "basins_window.moc"
