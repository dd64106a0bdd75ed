// «Пересчитать видимую область» in the region mode: F5 scans the visible rectangle with the
// last Start's inputs at about a cell per one to two pixels; the boxes keep their texts, the
// view stays, the cells tile it, the status line names the scan, and its points are those of
// a Start with its limits and step typed into the boxes.
#include <QAction>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <qcustomplot.h>

#include "WindowTest.h"
#include "platform/NumberText.h"
#include "ui/Chart.h"
#include "ui/ExploreActions.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {
double Value(const FormInputs& inputs, Box box) {
    return static_cast<double>(StrToFloat(inputs.Text(box)));
}
}  // namespace

class RecomputeViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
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
    void scansTheViewAsAStartWouldWithItsTexts() {
        QFETCH(int, equation);
        QFETCH(QRect, zoom);
        Select(form->Group1(), equation);
        QVERIFY(StartAndWait(*form));
        if (!zoom.isEmpty()) {
            form->Chart().SetZoomDuration(1);
            form->Chart().ZoomTo(zoom);
            QTRY_VERIFY(!form->Chart().ZoomAnimating());
        }
        const FormInputs boxes = form->Inputs();
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));

        // The boxes keep their texts and the view stays where it was.
        QCOMPARE(form->Inputs().texts, boxes.texts);
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);

        // Only the limits and the step differ from the Start's inputs.
        const FormInputs scan = form->RunInputs();
        QCOMPARE(scan.equation, equation);
        for (const Box box : {kLambda0Box, kLambda1Box, kA11Box, kA22Box, kEpsBox, kZeroBox})
            QCOMPARE(scan.Text(box), boxes.Text(box));
        const double step = Value(scan, kStepBox);
        const QRect area = form->Chart1->axisRect()->rect();
        // One step for both axes: one to two pixels on the axis whose pixels are coarser.
        const double cellPixels =
            std::min(step * area.width() / x.size(), step * area.height() / y.size());
        QVERIFY2(cellPixels >= 1 && cellPixels <= 2, qPrintable(QString::number(cellPixels)));
        QVERIFY(Value(scan, kA1FromBox) >= x.lower && Value(scan, kA1FromBox) < x.lower + step);
        QVERIFY(Value(scan, kA2FromBox) >= y.lower && Value(scan, kA2FromBox) < y.lower + step);
        QCOMPARE(Value(scan, kA1ToBox), x.upper);
        QCOMPARE(Value(scan, kA2ToBox), y.upper);

        const std::vector<PlotPoint> shown = PointsOf(*form);
        const DirectRun direct(scan, form->State().engine.MemoSilent);
        QVERIFY(direct.error.isEmpty());
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, shown.size()));

        // The cells tile the view: every pixel shows the cell whose centre is nearest.
        const QCPAxis* xAxis = form->Chart1->xAxis;
        const QCPAxis* yAxis = form->Chart1->yAxis;
        const double pixelX = x.size() / area.width(), pixelY = y.size() / area.height();
        for (int py = area.top() + 1; py < area.bottom(); ++py) {
            for (int px = area.left() + 1; px < area.right(); ++px) {
                const long owner = form->Series1->PointNear(QPointF(px, py), 0);
                QVERIFY2(owner >= 0, qPrintable(QStringLiteral("%1, %2").arg(px).arg(py)));
                const PlotPoint p = shown[static_cast<std::size_t>(owner)];
                QVERIFY(std::abs(p.x - xAxis->pixelToCoord(px)) <= step / 2 + pixelX);
                QVERIFY(std::abs(p.y - yAxis->pixelToCoord(py)) <= step / 2 + pixelY);
            }
        }

        const QString status = form->RunStatus->text();
        QVERIFY2(
            status.contains(QStringLiteral("шаг ") + QString::fromStdString(scan.Text(kStepBox))),
            qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("ячеек %1").arg(form->Series1->CellCount())));

        // The same texts typed into the boxes and started give the same points.
        for (const auto& [edit, box] :
             std::array<std::pair<QLineEdit*, Box>, 5>{{{form->Edit3, kA1FromBox},
                                                        {form->Edit10, kA1ToBox},
                                                        {form->Edit5, kA2FromBox},
                                                        {form->Edit11, kA2ToBox},
                                                        {form->Edit9, kStepBox}}}) {
            edit->setText(QString::fromStdString(scan.Text(box)));
        }
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> started = PointsOf(*form);
        QCOMPARE(started.size(), shown.size());
        QVERIFY(SamePoints(started, shown, shown.size()));
    }

    void recomputesAfterEveryZoomWhenChecked() {
        QAction* automatic = form->Explore().AutoRecomputeAction();
        QVERIFY(automatic->isCheckable() && !automatic->isChecked());
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->RunInputs();
        QSignalSpy finished(form.get(), &TForm1::RunFinished);
        form->Chart().SetZoomDuration(1);
        form->Chart().ZoomTo(QRect(150, 80, 220, 140));
        QTest::qWait(400);
        QCOMPARE(finished.count(), 0);  // off: the zoom alone

        automatic->setChecked(true);
        QStringList statuses;
        connect(form.get(), &TForm1::RunFinished, this,
                [&] { statuses << form->RunStatus->text(); });
        form->Chart().ZoomTo(QRect(100, 60, 200, 160));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 && !form->Running(), 60000);
        QCOMPARE(Value(form->RunInputs(), kA1ToBox), form->Chart1->xAxis->range().upper);

        // A newer request stops the recompute under way and scans the view as it is then.
        form->RequestRecompute();
        QVERIFY(form->Running());
        form->Chart1->xAxis->setRange(form->Chart1->xAxis->range().lower + 0.1,
                                      form->Chart1->xAxis->range().upper + 0.1);
        form->RequestRecompute();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 3 && !form->Running(), 60000);
        QVERIFY2(!statuses[1].contains(QStringLiteral("ячеек")), qPrintable(statuses[1]));
        QVERIFY2(statuses[2].contains(QStringLiteral("ячеек")), qPrintable(statuses[2]));

        const FormInputs scan = form->RunInputs();
        QCOMPARE(Value(scan, kA1ToBox), form->Chart1->xAxis->range().upper);
        QCOMPARE(Value(scan, kA2ToBox), form->Chart1->yAxis->range().upper);
        QCOMPARE(scan.Text(kLambda0Box), start.Text(kLambda0Box));
        const DirectRun direct(scan, form->State().engine.MemoSilent);
        const std::vector<PlotPoint> shown = PointsOf(*form);
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, shown.size()));
    }

    void doesNothingBeforeAStart() {
        QSignalSpy finished(form.get(), &TForm1::RunFinished);
        form->Explore().RecomputeAction()->trigger();
        QVERIFY(!form->Running());
        QCOMPARE(form->Series1->Count(), std::size_t{0});
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_MAIN(RecomputeViewTest)
#include "recompute_view.moc"
