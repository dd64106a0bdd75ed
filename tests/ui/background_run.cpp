// A run carried off the window's thread: the inputs it reads are locked while it runs, progress
// shows, Stop and Esc end it leaving a prefix of the full run's points, closing the window
// stops it; the pointer readout and the zoom work on what is drawn.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

#include "RunHold.h"
#include "WindowTest.h"
#include "engine/Verdict.h"
#include "ui/chart/Chart.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {
// The long run: a scan of 40 401 orbits, held once it has drawn kHeldAfter of them, past its
// first report of progress on one thread, until it is stopped.
constexpr const char* kLongStep = "0,05";
constexpr std::uint64_t kHeldAfter = 2048;

// Decimals of a readout number, in its mantissa when it has an exponent.
int Digits(const QString& number) {
    const qsizetype comma = number.indexOf(QLatin1Char(','));
    if (comma < 0) return 0;
    const qsizetype exponent = number.indexOf(QLatin1Char('E'));
    return static_cast<int>((exponent < 0 ? number.size() : exponent) - comma - 1);
}

// Whether `number` is `value` rounded to its last digit.
bool RoundedFrom(const QString& number, double value) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    bool ok = false;
    const double read = russian.toDouble(number, &ok);
    const qsizetype e = number.indexOf(QLatin1Char('E'));
    const int exponent = e < 0 ? 0 : number.mid(e + 1).toInt();
    const double lastPlace = std::pow(10.0, exponent - Digits(number));
    return ok && std::abs(read - value) <= lastPlace * 0.5000001;
}

// Threads of this process now.
int ThreadCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator{}));
}
}  // namespace

class BackgroundRunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;
    std::vector<PlotPoint> fullRun;
    std::optional<RunHold<RunCarrier>> hold;

    void StartLongRun() {
        hold.emplace(form->Runs(), kHeldAfter);
        form->Runs().SetRunThreads(1);
        form->Edit9->setText(QString::fromLatin1(kLongStep));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(form->Runs().Running());
    }

    void Wheel(QPoint pos, int angle) {
        QWheelEvent wheel(pos, form->Chart1->mapToGlobal(pos), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form->Chart1, &wheel);
    }

    QPoint PixelOf(const PlotPoint& p) const {
        return QPoint(static_cast<int>(std::lround(form->Chart1->xAxis->coordToPixel(p.x))),
                      static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(p.y))));
    }

  private slots:
    void initTestCase() {
        FormInputs in = DefaultFormInputs();
        in.Text(Box::Edit9) = kLongStep;
        const DirectRun direct(in, 1, 8);
        QVERIFY(direct.error.isEmpty());
        fullRun = direct.points;
        QVERIFY(fullRun.size() > 10 * kHeldAfter);
    }
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        hold.reset();
        form.reset();
        errors.reset();
    }

    void inputsLockedWhileRunning() {
        StartLongRun();
        QVERIFY(!form->Button1->isEnabled());
        QVERIFY(form->StopButton->isEnabled());
        QVERIFY(!form->RadioGroup1->isEnabled());
        QVERIFY(!form->RadioGroup2->isEnabled());
        form->Edit1->setFocus();
        QTest::keyClicks(form->Edit1, QStringLiteral("77"));
        QCOMPARE(form->Edit1->text(), QStringLiteral("0,5"));
        Select(form->Group1(), 2);
        QCOMPARE(form->Equation(), 0);
        QVERIFY(!form->Edit4->isEnabled());
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QTest::mouseClick(form->StopButton, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        // Unlocked with the enabled states the selectors had set.
        QVERIFY(form->Button1->isEnabled());
        QVERIFY(!form->Edit1->isReadOnly());
        QVERIFY(!form->Edit4->isEnabled());
        QVERIFY(!form->Edit6->isEnabled());
        QVERIFY(!form->Memo1->isEnabled());
        QVERIFY(form->RadioGroup1->isEnabled());
        QVERIFY(!form->StopButton->isEnabled());
    }

    void stopKeepsPrefix_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Esc key") << true;
    }
    void stopKeepsPrefix() {
        QFETCH(bool, escape);
        StartLongRun();
        QTRY_VERIFY_WITH_TIMEOUT(form->Series1->Count() > 1000, 20000);
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        if (escape) {
            // From a box that has the focus too: the key is the window's while a run is on.
            form->Edit1->setFocus();
            QTest::keyClick(form->Edit1, Qt::Key_Escape);
        } else {
            QTest::mouseClick(form->StopButton, Qt::LeftButton);
        }
        QVERIFY(finished.wait(5000));
        const std::vector<PlotPoint> shown = PointsOf(*form);
        QVERIFY(shown.size() < fullRun.size());
        QVERIFY(SamePoints(shown, fullRun, shown.size()));
        QCOMPARE(form->RunStatus->text(), QStringLiteral("Расчёт остановлен"));
        QVERIFY(errors->messages.isEmpty());

        // The next Start runs to its end.
        form->Edit9->setText(QStringLiteral("0,25"));
        QVERIFY(StartAndWait(*form));
        QCOMPARE(form->Series1->Count(), std::size_t{1600});
        QVERIFY(form->RunStatus->text().isEmpty());
    }

    // While a scan runs, the axes span its whole grid, rows not yet computed included; once
    // it is stopped they fit what was drawn.
    void axesSpanTheGridWhileRunning() {
        const auto [lowest, highest] = std::minmax_element(
            fullRun.begin(), fullRun.end(), [](auto& a, auto& b) { return a.y < b.y; });
        StartLongRun();
        QTRY_VERIFY_WITH_TIMEOUT(form->Series1->Count() > 1000, 20000);
        QVERIFY(form->Runs().Running());
        const QCPRange running = form->Chart1->yAxis->range();
        QVERIFY(running.lower < lowest->y);
        QVERIFY(running.upper > highest->y);
        QVERIFY(form->Series1->Point(form->Series1->Count() - 1).y < highest->y);

        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        form->Runs().StopRun();
        QVERIFY(finished.wait(5000));
        const std::vector<PlotPoint> shown = PointsOf(*form);
        const double drawnTop = std::max_element(shown.begin(), shown.end(), [](auto& a, auto& b) {
                                    return a.y < b.y;
                                })->y;
        QVERIFY(drawnTop < highest->y);
        QVERIFY(form->Chart1->yAxis->range().upper < highest->y);
    }

    // The run computes on a copy of the state: the window's stays as it was until the run ends
    // and hands its copy back.
    void runOwnsItsState() {
        const ComputationState before = form->Runs().State();
        StartLongRun();
        QTRY_VERIFY_WITH_TIMEOUT(form->Series1->Count() > 1000, 20000);
        QVERIFY(form->Runs().Running());
        QVERIFY(form->Runs().State().sweep.Step == before.sweep.Step);
        QVERIFY(form->Runs().State().engine.A1 == before.engine.A1);
        QVERIFY(form->Runs().State().engine.History == before.engine.History);

        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        form->Runs().StopRun();
        QVERIFY(finished.wait(5000));
        QCOMPARE(form->Runs().State().sweep.Step, 0.05);
        QVERIFY(form->Runs().State().engine.A2 >= -5 && form->Runs().State().engine.A2 < 5);
        QVERIFY(form->Runs().State().engine.History != before.engine.History);
    }

    void longRunShowsProgress() {
        StartLongRun();
        QTRY_VERIFY_WITH_TIMEOUT(form->RunStatus->text().startsWith(QStringLiteral("Выполнено")),
                                 20000);
        QVERIFY(form->RunStatus->text().contains(QStringLiteral("осталось")));
        QVERIFY(form->RunStatus->isVisible());
        form->Runs().StopRun();
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QVERIFY(finished.wait(5000));
    }

    // The scan's threads are the window's, kept from run to run: a run adds only its own.
    void runsShareOneWorkerPool() {
        const RunHold held(form->Runs(), kHeldAfter);
        form->Runs().SetRunThreads(4);
        form->Edit9->setText(QString::fromLatin1(kLongStep));
        for (int run = 0; run < 2; ++run) {
            const int before = ThreadCount();
            QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(form->Series1->Count() > 0, 20000);
            QVERIFY(form->Runs().Running());
            QCOMPARE(ThreadCount(), before + 1);
            form->Runs().StopRun();
            QVERIFY(finished.wait(5000));
        }
    }

    void closingStopsRun() {
        StartLongRun();
        QTRY_VERIFY_WITH_TIMEOUT(form->Series1->Count() > 0, 20000);
        QVERIFY(form->close());
        QVERIFY(!form->Runs().Running());
        QVERIFY(!form->isVisible());
        QVERIFY(errors->messages.isEmpty());
    }

    void readoutNamesPointAndVerdict() {
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        const PlotPoint target = form->Series1->Point(0);  // (-5, -5)
        QTest::mouseMove(form->Chart1, PixelOf(target));
        const QString readout = form->PointerReadout->text();
        QVERIFY2(readout.contains(QStringLiteral("x = -5")), qPrintable(readout));
        QVERIFY(readout.contains(QStringLiteral("точка (-5,00; -5,00)")));
        const auto verdict = InfoOf(static_cast<Verdict>(target.verdict)).text;
        QVERIFY(readout.endsWith(
            QString::fromUtf8(verdict.data(), static_cast<qsizetype>(verdict.size()))));

        // Halfway between two grid points nothing is near.
        const PlotPoint next = form->Series1->Point(1);
        QTest::mouseMove(form->Chart1, (PixelOf(target) + PixelOf(next)) / 2);
        QVERIFY(!form->PointerReadout->text().isEmpty());
        QVERIFY(!form->PointerReadout->text().contains(QStringLiteral("точка")));

        // Zoomed in on the middle of the plane, the readout names the points drawn there.
        form->Chart().SetZoomDuration(1);
        const PlotPoint middle = form->Series1->Point(20 * 40 + 20);  // (0, 0)
        const QPoint centre = PixelOf(middle);
        form->Chart().ZoomTo(QRect(centre - QPoint(30, 30), centre + QPoint(30, 30)));
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        form->Chart1->replot();
        QVERIFY(PixelOf(middle) != centre || PixelOf(target).x() < 0);
        QTest::mouseMove(form->Chart1, PixelOf(middle));
        QVERIFY2(form->PointerReadout->text().contains(QStringLiteral("точка (0,00")),
                 qPrintable(form->PointerReadout->text()));
    }

    void readoutOfDiagramHasNoVerdict() {
        Select(form->Group2(), 3);
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        // The orbit grows fast: the last point stands alone, the first ones share pixels and
        // the readout names the one drawn on top.
        const PlotPoint last = form->Series1->Point(form->Series1->Count() - 1);
        QTest::mouseMove(form->Chart1, PixelOf(last));
        const QString readout = form->PointerReadout->text();
        QVERIFY2(readout.contains(QStringLiteral("точка (")) && readout.endsWith(QLatin1Char(')')),
                 qPrintable(readout));
        const PlotPoint first = form->Series1->Point(0);  // (0,6; -5,5)
        QTest::mouseMove(form->Chart1, PixelOf(first));
        QVERIFY(form->PointerReadout->text().contains(QStringLiteral("точка")));
        QVERIFY(form->Series1->PointNear(PixelOf(first), 4) > 0);
    }

    // Every number of the readout has the digits one pixel resolves on its axis, in every
    // mode: the point's as many as the pointer's, and the point's rounded to them.
    void readoutNumbersShareOneFormat_data() {
        QTest::addColumn<int>("mode");
        for (int mode = 0; mode < 4; ++mode) QTest::addRow("mode %d", mode) << mode;
    }
    void readoutNumbersShareOneFormat() {
        QFETCH(int, mode);
        Select(form->Group2(), mode);
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        const QPoint pos = PixelOf(form->Series1->Point(form->Series1->Count() - 1));
        QTest::mouseMove(form->Chart1, pos);
        const QString readout = form->PointerReadout->text();
        static const QRegularExpression kReadout(
            QStringLiteral("^x = (\\S+); y = (\\S+)   точка \\((\\S+); (\\S+)\\)"));
        const QRegularExpressionMatch match = kReadout.match(readout);
        QVERIFY2(match.hasMatch(), qPrintable(readout));
        QCOMPARE(Digits(match.captured(3)), Digits(match.captured(1)));
        QCOMPARE(Digits(match.captured(4)), Digits(match.captured(2)));
        const long named = form->Series1->PointNear(pos, 4);
        QVERIFY(named >= 0);
        const PlotPoint& p = form->Series1->Point(static_cast<std::size_t>(named));
        QVERIFY2(RoundedFrom(match.captured(3), p.x), qPrintable(readout));
        QVERIFY2(RoundedFrom(match.captured(4), p.y), qPrintable(readout));
    }

    // The readout follows the view without the mouse moving: after a zoom, its undoing and a
    // turn of the wheel it names what is under the pointer then.
    void readoutFollowsTheView() {
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        form->Chart().SetZoomDuration(1);
        const QPoint pos = PixelOf(form->Series1->Point(20 * 40 + 20));  // (0, 0)
        QTest::mouseMove(form->Chart1, pos);
        const QString unzoomed = form->PointerReadout->text();
        QVERIFY2(unzoomed.contains(QStringLiteral("точка (0")), qPrintable(unzoomed));

        form->Chart().ZoomTo(QRect(pos + QPoint(20, 20), pos + QPoint(60, 60)));
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        form->Chart1->replot();
        QCOMPARE(form->PointerReadout->text(), form->Chart().ReadoutAt(pos));
        QVERIFY(form->PointerReadout->text() != unzoomed);

        form->Chart().UndoZoom();
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        form->Chart1->replot();
        QCOMPARE(form->PointerReadout->text(), unzoomed);

        // What is under the pointer stays there, resolved to more digits.
        Wheel(pos, 10 * 120);
        form->Chart1->replot();
        QCOMPARE(form->PointerReadout->text(), form->Chart().ReadoutAt(pos));
        QVERIFY(form->PointerReadout->text() != unzoomed);
    }

    // The wheel zooms about the pointer: what is under it stays there; towards the user it
    // zooms back out. Off the plot it does nothing.
    void wheelZoomsAboutThePointer() {
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        QCustomPlot* chart = form->Chart1;
        const QCPRange autoX = chart->xAxis->range(), autoY = chart->yAxis->range();
        const QPoint pos(250, 120);
        const double x = chart->xAxis->pixelToCoord(pos.x());
        const double y = chart->yAxis->pixelToCoord(pos.y());
        const auto underPointer = [&] {
            return std::abs(chart->xAxis->pixelToCoord(pos.x()) - x) < autoX.size() * 1e-9 &&
                   std::abs(chart->yAxis->pixelToCoord(pos.y()) - y) < autoY.size() * 1e-9;
        };
        Wheel(pos, 240);  // two notches away from the user
        QVERIFY(form->Chart().Zoomed());
        QVERIFY(underPointer());
        QVERIFY(qFuzzyCompare(chart->xAxis->range().size(), autoX.size() * 0.64));
        QVERIFY(qFuzzyCompare(chart->yAxis->range().size(), autoY.size() * 0.64));
        Wheel(pos, -240);
        QVERIFY(underPointer());
        QVERIFY(qFuzzyCompare(chart->xAxis->range().size(), autoX.size()));

        const QPoint offPlot(chart->axisRect()->left() - 10, pos.y());
        const QCPRange before = chart->xAxis->range();
        Wheel(offPlot, 120);
        QCOMPARE(chart->xAxis->range(), before);
    }

    void zoomInOutAndPan() {
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        form->Chart().SetZoomDuration(1);
        QCustomPlot* chart = form->Chart1;
        const QCPRange autoX = chart->xAxis->range(), autoY = chart->yAxis->range();
        const QPoint a(200, 100), b(300, 200);
        QTest::mousePress(chart, Qt::LeftButton, {}, a);
        QTest::mouseMove(chart, b);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, b);
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(form->Chart().Zoomed());
        QVERIFY(chart->xAxis->range().size() < autoX.size() / 3);
        QVERIFY(autoX.contains(chart->xAxis->range().lower) &&
                autoY.contains(chart->yAxis->range().upper));

        // The right button pans: the range moves, its size stays.
        const QCPRange zoomedX = chart->xAxis->range();
        QTest::mousePress(chart, Qt::RightButton, {}, b);
        QTest::mouseMove(chart, b + QPoint(40, 0));
        QTest::mouseRelease(chart, Qt::RightButton, {}, b + QPoint(40, 0));
        QVERIFY(chart->xAxis->range().lower < zoomedX.lower);
        QVERIFY(qFuzzyCompare(chart->xAxis->range().size(), zoomedX.size()));

        // Dragging towards the upper left goes back to the points.
        QTest::mousePress(chart, Qt::LeftButton, {}, b);
        QTest::mouseMove(chart, a);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, a);
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(!form->Chart().Zoomed());
        // The automatic ranges again, up to the margins kept for whole markers.
        const auto automatic = [&] {
            return std::abs(chart->xAxis->range().lower - autoX.lower) < autoX.size() * 0.01 &&
                   std::abs(chart->xAxis->range().upper - autoX.upper) < autoX.size() * 0.01 &&
                   std::abs(chart->yAxis->range().lower - autoY.lower) < autoY.size() * 0.01 &&
                   std::abs(chart->yAxis->range().upper - autoY.upper) < autoY.size() * 0.01;
        };
        QVERIFY(automatic());

        // A new run starts from the automatic ranges, whether the view was zoomed or panned,
        // and also while a zoom is still animating: its picture may lie anywhere.
        form->Chart().SetZoomDuration(10000);
        QTest::mousePress(chart, Qt::LeftButton, {}, a);
        QTest::mouseMove(chart, b);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, b);
        QVERIFY(form->Chart().ZoomAnimating());
        QVERIFY(StartAndWait(*form));
        QVERIFY(!form->Chart().Zoomed());
        QVERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(automatic());
        QTest::mousePress(chart, Qt::RightButton, {}, b);
        QTest::mouseMove(chart, b + QPoint(40, 30));
        QTest::mouseRelease(chart, Qt::RightButton, {}, b + QPoint(40, 30));
        QVERIFY(form->Chart().Zoomed());
        QVERIFY(!automatic());
        QVERIFY(StartAndWait(*form));
        QVERIFY(!form->Chart().Zoomed());
        QVERIFY(automatic());
    }
};

QTEST_MAIN(BackgroundRunTest)
#include "background_run.moc"
