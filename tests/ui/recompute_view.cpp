// «Пересчитать видимую область»: in the region mode F5 scans the visible rectangle with the
// last Start's inputs at about a cell per one to two pixels, in the bifurcation mode it draws
// the visible a2 range at about a point per pixel with the Start's a1. The boxes keep their
// texts, the view stays, the status line names the recompute, and its points are those of a
// direct run, and of a Start with its texts typed into the boxes where the boxes can say it.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <qcustomplot.h>

#include "WindowTest.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/views/ChartViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {
// Narrows the parsed box text to double, so that it can be compared with the axis ranges, which
// hold doubles. A text such as 0,1 loses its extended digits here; where those matter, BoxToFloat
// is used instead.
double Value(const FormInputs& inputs, Box box) {
    return static_cast<double>(StrToFloat(inputs.Text(box)));
}
}  // namespace

// Qt Test runs init and cleanup around each test function and each data row, so a test starts with
// a newly opened window and may leave boxes, the zoom or a checked action changed.
class RecomputeViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    // The window goes first, while the error capture still exists. Left to the destructors, the
    // order would be the reverse, as members are destroyed from the last declared to the first.
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void scansTheViewAsAStartWouldWithItsTexts_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QRect>("zoom");  // empty: the whole picture of the Start
        QTest::newRow("whole picture") << 0 << QRect();
        QTest::newRow("zoomed in") << 0 << QRect(150, 80, 220, 140);
        QTest::newRow("other equation, zoomed") << 2 << QRect(60, 40, 300, 90);
    }
    // Takes the texts of the recompute's inputs as the reference: a direct run and a second Start
    // are both fed with them, and both must give the points on the chart.
    void scansTheViewAsAStartWouldWithItsTexts() {
        QFETCH(int, equation);
        QFETCH(QRect, zoom);
        Select(form->Group1(), equation);
        QVERIFY(StartAndWait(*form));
        if (!zoom.isEmpty()) QVERIFY(DragZoom(*form, zoom));
        // Taken after the zoom and before the recompute, so that a difference found later can only
        // come from the recompute.
        const FormInputs boxes = form->Inputs();
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));

        // The boxes keep their texts and the view stays where it was.
        QCOMPARE(form->Inputs().texts, boxes.texts);
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);

        // Only the limits and the step differ from the Start's inputs.
        const FormInputs scan = form->Runs().RunInputs();
        QCOMPARE(scan.equation, equation);
        for (const Box box : {kLambda0Box, kLambda1Box, kA11Box, kA22Box, kEpsBox, kZeroBox})
            QCOMPARE(scan.Text(box), boxes.Text(box));
        const double step = Value(scan, kStepBox);
        const QRect area = form->Chart1->axisRect()->rect();
        // One step for both axes: one to two pixels on the axis whose pixels are coarser.
        const double cellPixels =
            std::min(step * area.width() / x.size(), step * area.height() / y.size());
        // The product is the cell's size in pixels. A range of 4 over 400 pixels with step 0.015
        // gives 1.5 pixels a cell; a range of 2 over 300 pixels gives 2.25 with the same step. The
        // smaller, 1.5, is the one held between 1 and 2.
        QVERIFY2(cellPixels >= 1 && cellPixels <= 2, qPrintable(QString::number(cellPixels)));
        // The first cell centre is never outside the view and lies less than a step from its lower
        // edge: with step 0.02 and an edge at 0.115, a start of 0.12 passes and 0.135 fails.
        QVERIFY(Value(scan, kA1FromBox) >= x.lower && Value(scan, kA1FromBox) < x.lower + step);
        QVERIFY(Value(scan, kA2FromBox) >= y.lower && Value(scan, kA2FromBox) < y.lower + step);
        // The upper limits are the edges of the view themselves, not moved to a multiple of the
        // step.
        QCOMPARE(Value(scan, kA1ToBox), x.upper);
        QCOMPARE(Value(scan, kA2ToBox), y.upper);

        const std::vector<PlotPoint> shown = PointsOf(*form);
        // The direct run gets the MemoSilent value of the window's engine state, so the two runs
        // do not differ in it.
        const DirectRun direct(scan, form->Runs().State().engine.MemoSilent);
        QVERIFY(direct.error.isEmpty());
        // The sizes are compared first, because the count given to SamePoints is the size of one
        // list and has to hold for the other too.
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, shown.size()));

        // The cells tile the view: every pixel shows the cell whose centre is nearest.
        const QCPAxis* xAxis = form->Chart1->xAxis;
        const QCPAxis* yAxis = form->Chart1->yAxis;
        // The size of one pixel in axis units, used below as the allowance for rounding to whole
        // pixels.
        const double pixelX = x.size() / area.width(), pixelY = y.size() / area.height();
        // The outermost row and column of pixels on each side are left out; the first failing
        // pixel ends the test.
        for (int py = area.top() + 1; py < area.bottom(); ++py) {
            for (int px = area.left() + 1; px < area.right(); ++px) {
                // With a distance of 0 the pixel itself must belong to a cell; a negative result
                // means that it has none, a gap in the tiling. The index is used in the list from
                // PointsOf, so both must keep the points in one order.
                const long owner = form->Series1->PointNear(QPointF(px, py), 0);
                QVERIFY2(owner >= 0, qPrintable(QStringLiteral("%1, %2").arg(px).arg(py)));
                const PlotPoint p = shown[static_cast<std::size_t>(owner)];
                // A pixel of a cell is at most half a step from its centre, plus a pixel. With
                // step 0.02 and 0.0125 a pixel the bound is 0.0225.
                QVERIFY(std::abs(p.x - xAxis->pixelToCoord(px)) <= step / 2 + pixelX);
                QVERIFY(std::abs(p.y - yAxis->pixelToCoord(py)) <= step / 2 + pixelY);
            }
        }

        const QString status = form->RunStatus->text();
        QVERIFY2(
            status.contains(QStringLiteral("шаг ") + QString::fromStdString(scan.Text(kStepBox))),
            qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("ячеек %1").arg(form->Series1->CellCount())));
        if (equation == 0 && !zoom.isEmpty()) {
            SaveArtifact(*form, QStringLiteral("recompute-region.png"));
        }

        // The same texts typed into the boxes and started give the same points.
        for (const auto& [edit, box] :
             std::array<std::pair<QLineEdit*, Box>, 5>{{{form->Edit3, kA1FromBox},
                                                        {form->Edit10, kA1ToBox},
                                                        {form->Edit5, kA2FromBox},
                                                        {form->Edit11, kA2ToBox},
                                                        {form->Edit9, kStepBox}}}) {
            edit->setText(QString::fromStdString(scan.Text(box)));
        }
        // This Start replaces the recomputed picture, so the points to compare with were copied
        // before it.
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> started = PointsOf(*form);
        QCOMPARE(started.size(), shown.size());
        QVERIFY(SamePoints(started, shown, shown.size()));
    }

    void recomputesAfterEveryZoomWhenChecked() {
        QAction* automatic = form->Explore().AutoRecomputeAction();
        QVERIFY(automatic->isCheckable() && !automatic->isChecked());
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->Runs().RunInputs();
        // Made after the first Start has ended, so the count covers only what the zooms and
        // requests below set off.
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        form->Chart().SetZoomDuration(1);
        form->Chart().ZoomTo(QRect(150, 80, 220, 140));
        // Off: the zoom alone, once it has ended and settled.
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        // Both waits are needed before the check that nothing ran: straight after the zoom the
        // count would be 0 even if a recompute were still to come.
        QTRY_VERIFY_WITH_TIMEOUT(!form->Explore().Settling(), 60000);
        QVERIFY(!form->Runs().Running());
        QCOMPARE(finished.count(), 0);

        automatic->setChecked(true);
        QStringList statuses;
        // The status is copied at each signal because the next run overwrites it. No run has
        // finished since the spy was made, so statuses[0] belongs to the coming zoom, statuses[1]
        // to the stopped run and statuses[2] to the one that replaces it.
        connect(&form->Runs(), &RunCarrier::RunFinished, this,
                [&] { statuses << form->RunStatus->text(); });
        form->Chart().ZoomTo(QRect(100, 60, 200, 160));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 && !form->Runs().Running(), 60000);
        QCOMPARE(Value(form->Runs().RunInputs(), kA1ToBox), form->Chart1->xAxis->range().upper);
        const FormInputs first = form->Runs().RunInputs();

        // A newer request stops the recompute under way, held until then, and scans the view as
        // it is then.
        {
            const RunHold hold(form->Runs(), 0);
            form->Runs().RequestRecompute();
        }
        // If the first request had already ended here, the second would have nothing to stop, and
        // the checks below would say nothing about stopping.
        QVERIFY(form->Runs().Running());
        // Both bounds are read before the call and move by 0.1, so the width stays and only the
        // position tells the new view from the old one.
        form->Chart1->xAxis->setRange(form->Chart1->xAxis->range().lower + 0.1,
                                      form->Chart1->xAxis->range().upper + 0.1);
        form->Runs().RequestRecompute();
        // Three signals: the zoom's recompute, the stopped one and its replacement. A stopped run
        // also reports that it finished.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 3 && !form->Runs().Running(), 60000);
        // The status of the stopped run names no cell count; that of the completed one does.
        QVERIFY2(!statuses[1].contains(QStringLiteral("ячеек")), qPrintable(statuses[1]));
        QVERIFY2(statuses[2].contains(QStringLiteral("ячеек")), qPrintable(statuses[2]));

        const FormInputs scan = form->Runs().RunInputs();
        QCOMPARE(Value(scan, kA1ToBox), form->Chart1->xAxis->range().upper);
        QCOMPARE(Value(scan, kA2ToBox), form->Chart1->yAxis->range().upper);
        QCOMPARE(scan.Text(kLambda0Box), start.Text(kLambda0Box));
        const DirectRun direct(scan, form->Runs().State().engine.MemoSilent);
        const std::vector<PlotPoint> shown = PointsOf(*form);
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, shown.size()));

        // The recompute that a newer one stopped is not kept: Back is the one before it.
        QTest::keyClick(form->Edit1, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form->Runs().RunInputs().texts, first.texts);
    }

    void drawsTheDiagramsVisibleA2Range_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QStringList>("sweep");  // a2 from (and a1), a2 to, step; none: defaults
        QTest::addColumn<QRect>("zoom");         // empty: the whole picture of the Start
        QTest::newRow("whole picture") << 0 << QStringList() << QRect();
        QTest::newRow("zoomed in") << 0 << QStringList() << QRect(150, 80, 220, 140);
        // 0,1 is not a double: the Start's a1 keeps its extended value.
        QTest::newRow("control equation 1, a1 not a double")
            << 1 << QStringList({"0,1", "0,9", "0,01"}) << QRect(200, 40, 300, 250);
    }
    // In this mode a2 runs along the x axis, and the box it starts from also gives a1. The
    // recompute moves that box's value to the view, so a1 has to be carried over from the Start.
    void drawsTheDiagramsVisibleA2Range() {
        QFETCH(int, equation);
        QFETCH(QStringList, sweep);
        QFETCH(QRect, zoom);
        Select(form->Group1(), equation);
        Select(form->Group2(), kBifurcation);
        if (!sweep.isEmpty()) {
            form->Edit5->setText(sweep[0]);
            form->Edit11->setText(sweep[1]);
            form->Edit9->setText(sweep[2]);
        }
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->Runs().RunInputs();
        // Copied before the recompute replaces the points; the step back in the history is
        // compared with it at the end.
        const std::vector<PlotPoint> started = PointsOf(*form);
        if (!zoom.isEmpty()) QVERIFY(DragZoom(*form, zoom));
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QCOMPARE(form->Inputs().texts, start.texts);
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);

        // Only a2's limits and the step differ from the Start's inputs.
        const FormInputs scan = form->Runs().RunInputs();
        QCOMPARE(scan.workMode, int{kBifurcation});
        for (std::size_t i = 0; i < scan.texts.size(); ++i) {
            // Box values count from 1 and the texts from 0, so texts[0] belongs to box 1.
            const Box box = static_cast<Box>(i + 1);
            if (box != kA2FromBox && box != kA2ToBox && box != kStepBox)
                QCOMPARE(scan.texts[i], start.texts[i]);
        }
        const double step = Value(scan, kStepBox);
        const double pointPixels = step * form->Chart1->axisRect()->width() / x.size();
        // A range of 2 over 500 pixels with step 0.0042 gives 1.05 pixels a point. The bound is
        // tighter than for the region, as only one axis sets the step.
        QVERIFY2(pointPixels >= 1 && pointPixels <= 1.1, qPrintable(QString::number(pointPixels)));
        QVERIFY(Value(scan, kA2FromBox) >= x.lower && Value(scan, kA2FromBox) < x.lower + step);
        QCOMPARE(Value(scan, kA2ToBox), x.upper);

        // The diagram at the Start's a1 over the view's sweep, computed without the window.
        const Extended a1 = BoxToFloat(start, kA2FromBox);
        // A plain run of these inputs would take a1 from the new lower limit: after a Start from
        // 0,1 and a view that begins at 0,4 it would draw the diagram of a1 = 0,4. Hence a1 is
        // passed in, read as Extended from the Start's texts.
        const DirectRun direct(scan, 1, 1,
                               [a1](ComputationState& state, const Form& f, const RunOptions& o) {
                                   RunBifurcationAt(a1, state, f, o);
                               });
        QVERIFY(direct.error.isEmpty());
        const std::vector<PlotPoint> shown = PointsOf(*form);
        // The recompute must be denser than the Start, also where the whole picture is in view.
        QVERIFY(shown.size() > started.size());
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, shown.size()));
        QCOMPARE(form->RunStatus->text(), QStringLiteral("a2 %1 … %2; шаг %3; точек %4")
                                              .arg(QString::fromStdString(scan.Text(kA2FromBox)),
                                                   QString::fromStdString(scan.Text(kA2ToBox)),
                                                   QString::fromStdString(scan.Text(kStepBox)))
                                              .arg(shown.size()));
        if (!zoom.isEmpty() && equation == 0) {
            SaveArtifact(*form, QStringLiteral("recompute-bifurcation.png"));
        }

        // It joins the history after the Start's picture.
        QTest::keyClick(form->Edit1, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(PointsOf(*form).size(), started.size());
        QVERIFY(SamePoints(PointsOf(*form), started, started.size()));
        QTest::keyClick(form->Edit1, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(SamePoints(PointsOf(*form), shown, shown.size()));
        QCOMPARE(form->Runs().RunInputs().texts, scan.texts);
    }

    void aDiagramsRecomputeIsAStartWhereItsA1BeginsTheView() {
        Select(form->Group2(), kBifurcation);
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->Runs().RunInputs();
        // A view from half a step of 0,01 below the Start's a1, 0,01 a pixel (a hair less, so
        // that rounded up it is 0,01).
        const double a1 = Value(start, kA2FromBox);
        const int pixels = form->Chart1->axisRect()->width();
        // With 500 pixels the range is 4.995 wide, 0.00999 a pixel, and the step rounds up to
        // 0,01. The first point at or above the lower edge is then a1 itself.
        form->Chart1->xAxis->setRange(a1 - 0.005, a1 - 0.005 + 0.00999 * pixels);
        QVERIFY(RecomputeAndWait(*form));
        const FormInputs scan = form->Runs().RunInputs();
        QCOMPARE(scan.Text(kStepBox), std::string("0,01"));
        QCOMPARE(scan.Text(kA2FromBox), start.Text(kA2FromBox));
        const std::vector<PlotPoint> shown = PointsOf(*form);

        // The lower limit is not typed, since it was just found equal to the Start's. Selecting
        // all first makes the typed keys replace the old text instead of adding to it.
        for (const auto& [edit, box] : std::array<std::pair<QLineEdit*, Box>, 2>{
                 {{form->Edit11, kA2ToBox}, {form->Edit9, kStepBox}}}) {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(scan.Text(box)));
        }
        QVERIFY(StartAndWait(*form));
        QCOMPARE(form->Runs().RunInputs().texts, scan.texts);
        const std::vector<PlotPoint> started = PointsOf(*form);
        // Keeps two nearly empty pictures from passing as equal.
        QVERIFY(started.size() > 500);
        QCOMPARE(started.size(), shown.size());
        QVERIFY(SamePoints(started, shown, shown.size()));
    }

    void recomputesTheDiagramAfterAPanWhenChecked() {
        Select(form->Group2(), kBifurcation);
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->Runs().RunInputs();
        form->Explore().AutoRecomputeAction()->setChecked(true);
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        const QPoint from = form->Chart1->axisRect()->rect().center();
        QTest::mousePress(form->Chart1, Qt::RightButton, {}, from);
        // Dragging the picture 80 pixels to the right brings lower a2 into view, so the upper
        // limit of the new scan falls below the Start's. Nothing here requests the recompute; only
        // the checked action can cause it.
        QTest::mouseMove(form->Chart1, from + QPoint(80, 0));
        QTest::mouseRelease(form->Chart1, Qt::RightButton, {}, from + QPoint(80, 0));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 && !form->Runs().Running(), 60000);
        const FormInputs scan = form->Runs().RunInputs();
        QCOMPARE(Value(scan, kA2ToBox), form->Chart1->xAxis->range().upper);
        QVERIFY(Value(scan, kA2ToBox) < Value(start, kA2ToBox));
        QVERIFY(form->RunStatus->text().contains(QStringLiteral("точек")));
    }

    void doesNothingWithoutAPictureToRecompute_data() {
        QTest::addColumn<int>("mode");  // -1: no Start
        QTest::addColumn<QString>("eps");
        QTest::newRow("before a Start") << -1 << QString();
        QTest::newRow("particular solution") << int{kParticularSolution} << QString();
        QTest::newRow("Poincaré diagram") << int{kPoincare} << QString();
        // The text is not a number, so this Start fails and leaves no picture to recompute.
        QTest::newRow("a Start that failed") << int{kSolutionRegion} << QStringLiteral("eps");
    }
    void doesNothingWithoutAPictureToRecompute() {
        QFETCH(int, mode);
        QFETCH(QString, eps);
        if (mode >= 0) {
            Select(form->Group2(), mode);
            if (!eps.isEmpty()) form->Edit7->setText(eps);
            QVERIFY(StartAndWait(*form));
        }
        const std::vector<PlotPoint> before = PointsOf(*form);
        // A right click without movement opens the menu; the same button pans when dragged.
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QMenu* menu = form->Explore().Menu();
        QVERIFY(menu != nullptr);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!form->Explore().RecomputeAction()->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        // Shortcuts reach only the active window, so without this F5 could do nothing merely
        // because the menu had taken the focus.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QTest::keyClick(form->Edit1, Qt::Key_F5);
        QVERIFY(!form->Runs().Running());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(PointsOf(*form).size(), before.size());
    }
};

// Creates the application object and runs the private slots. The moc include has to follow the
// class, as it is declared in this source file.
QTEST_MAIN(RecomputeViewTest)
#include "recompute_view.moc"
