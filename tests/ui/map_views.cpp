// What every map of the visible region in the chart's menu does alike, «Показатель Ляпунова»
// (L) and «Режим» (R): its letter in a box types the letter; Esc stops its computation and the
// verdicts stay as they were; it stays as computed through a zoom, follows F5 onto the new
// grid with the verdicts hidden, and goes with a picture of another mode. The views that colour
// the cells, «Истинный период» (P) among them, are shown one at a time.
#include <QAction>
#include <QLineEdit>

#include <qcustomplot.h>

#include <memory>

#include "WindowTest.h"
#include "modes/LargestExponents.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "ui/ExploreActions.h"
#include "ui/views/CellLayers.h"
#include "ui/views/ChartViews.h"
#include "ui/views/ViewLayers.h"
#include "ui/views/ViewTable.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// The images of cells drawn over the chart: a map view's, none without one.
std::vector<QImage> CellImages(QCustomPlot& chart) {
    std::vector<QImage> images;
    QCPLayer* layer = chart.layer(QString::fromUtf8(CellImage::kLayer));
    if (layer == nullptr) return images;
    for (QCPLayerable* child : layer->children()) {
        if (const auto* cells = dynamic_cast<const CellImage*>(child); cells && cells->Shown())
            images.push_back(cells->Image());
    }
    return images;
}

}  // namespace

class MapViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QAction* Action(int view) { return form->Explore().Views().Action(static_cast<ViewId>(view)); }

    // The rows: each map view with its letter.
    static void Views() {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("key");
        QTest::newRow("λ1") << static_cast<int>(ViewId::LyapunovMap) << int{Qt::Key_L};
        QTest::newRow("regimes") << static_cast<int>(ViewId::Regimes) << int{Qt::Key_R};
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void letterInABoxIsTyped_data() { Views(); }
    void letterInABoxIsTyped() {
        QFETCH(int, view);
        QFETCH(int, key);
        QVERIFY(StartAndWait(*form));
        form->Edit1->setFocus();
        form->Edit1->end(false);
        QTest::keyClick(form->Edit1, static_cast<Qt::Key>(key));
        QCOMPARE(form->Edit1->text(),
                 QStringLiteral("0,5") + QKeySequence(key).toString().toLower());
        QVERIFY(!form->Runs().Running());
        QVERIFY(!Action(view)->isChecked());
    }

    void escapeStopsItAndTheVerdictsStay_data() { Views(); }
    void escapeStopsItAndTheVerdictsStay() {
        QFETCH(int, view);
        QFETCH(int, key);
        QVERIFY(StartAndWait(*form));
        const QImage verdicts = ChartImage(*form);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        const RunHold hold(form->Runs(), 0);  // so that Esc comes before the end
        QTest::keyClick(form->Button1, static_cast<Qt::Key>(key));
        QVERIFY(form->Runs().Running());
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(ended.wait(120000));
        QCOMPARE(form->RunStatus->text(), MessageOf(RunStopped()));
        QVERIFY(!Action(view)->isChecked());
        QVERIFY(CellImages(*form->Chart1).empty());
        QVERIFY(form->Series1->visible());
        QVERIFY(ChartImage(*form) == verdicts);
        QVERIFY(errors->messages.isEmpty());
    }

    void followsARecomputeAndGoesWithAnotherMode_data() { Views(); }
    void followsARecomputeAndGoesWithAnotherMode() {
        QFETCH(int, view);
        QFETCH(int, key);
        QVERIFY(StartAndWait(*form));
        QVERIFY(PressAndWait(*form, static_cast<Qt::Key>(key)));
        const std::vector<QImage> computed = CellImages(*form->Chart1);
        QVERIFY(!computed.empty());
        QVERIFY(DragZoom(*form, QRect(200, 100, 150, 120)));
        // The map stays as computed until F5, which scans the verdicts, then shades anew.
        QVERIFY(CellImages(*form->Chart1) == computed);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY(ended.wait(120000));
        QVERIFY(Action(view)->isChecked());
        const ScanGrid grid = GridOfBoxes(form->Runs().RunInputs());
        const std::vector<QImage> images = CellImages(*form->Chart1);
        QCOMPARE(images.size(), std::size_t{1});
        QCOMPARE(images.front().width(), int(grid.columns.values.size()));
        QCOMPARE(images.front().height(), int(grid.rows.values.size()));
        const ViewLayer& layer = *form->Explore().Views().Layers().Of(static_cast<ViewId>(view));
        QVERIFY(layer.image == images.front());
        QCOMPARE(layer.frame.a1, NarrowToDouble(grid.columns.values.front()));
        QCOMPARE(layer.frame.a2, NarrowToDouble(grid.rows.values.front()));
        QVERIFY(!form->Series1->visible());

        Select(form->Group2(), kBifurcation);
        QVERIFY(StartAndWait(*form));
        QTRY_VERIFY(!Action(view)->isChecked());
        QVERIFY(CellImages(*form->Chart1).empty());
        QVERIFY(form->Series1->visible());
        QVERIFY(!form->Runs().Running());
    }

    // Each pair of views that colour the cells: the second takes the first's place, and the
    // chart shows what the second alone shows.
    void aViewColouringTheCellsTakesAnothersPlace_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        for (const ViewEntry& a : kChartViews) {
            for (const ViewEntry& b : kChartViews) {
                if (&a == &b || !a.fillsCells || !b.fillsCells) continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, then %2").arg(a.title, b.title)))
                    << static_cast<int>(a.id) << static_cast<int>(b.id);
            }
        }
    }
    void aViewColouringTheCellsTakesAnothersPlace() {
        QFETCH(int, first);
        QFETCH(int, second);
        QVERIFY(StartAndWait(*form));
        QVERIFY(TriggerAndWait(*form, Action(second)));
        const QImage alone = ChartImage(*form);
        Action(second)->trigger();
        QVERIFY(!Action(second)->isChecked());

        QVERIFY(TriggerAndWait(*form, Action(first)));
        QVERIFY(TriggerAndWait(*form, Action(second)));
        QVERIFY(!Action(first)->isChecked());
        QVERIFY(Action(second)->isChecked());
        QVERIFY(ChartImage(*form) == alone);
        QVERIFY(errors->messages.isEmpty());
    }

    // The status line went stale when views went in another order than they came: P, then
    // «Расхождения», R in P's place, R off, «Расхождения» off left P's line under the verdicts.
    void statusLineStaleAfterViewsGoOutOfOrder() {
        QVERIFY(StartAndWait(*form));
        const QString verdicts = form->RunStatus->text();
        QVERIFY(PressAndWait(*form, Qt::Key_P));
        const QString periods = form->RunStatus->text();
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        Action(static_cast<int>(ViewId::Disagreements))->trigger();
        QVERIFY(ended.wait(120000));
        const QString disagreements = form->RunStatus->text();
        QVERIFY(PressAndWait(*form, Qt::Key_R));
        const QString regimes = form->RunStatus->text();
        QVERIFY(!Action(static_cast<int>(ViewId::TruePeriod))->isChecked());
        const QStringList lines{verdicts, periods, disagreements, regimes};
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());

        QTest::keyClick(form->Button1, Qt::Key_R);
        QVERIFY(!Action(static_cast<int>(ViewId::Regimes))->isChecked());
        QCOMPARE(form->RunStatus->text(), disagreements);
        Action(static_cast<int>(ViewId::Disagreements))->trigger();
        QCOMPARE(form->RunStatus->text(), verdicts);
        QVERIFY(errors->messages.isEmpty());
    }

    // «Назад» and «Вперёд» computed a view again each time, seconds for «Режим»: the history
    // keeps what the view computed with its picture and brings the two back together.
    void historyComputedTheViewAgain_data() {
        QTest::addColumn<int>("view");
        for (const ViewEntry& entry : kChartViews) {
            if (entry.fillsCells || entry.id == ViewId::Disagreements)
                QTest::newRow(entry.title) << static_cast<int>(entry.id);
        }
    }
    void historyComputedTheViewAgain() {
        QFETCH(int, view);
        QVERIFY(StartAndWait(*form));
        const auto show = [&] {
            QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
            Action(view)->trigger();
            return ended.wait(120000);
        };
        QVERIFY(show());
        const QString first = form->RunStatus->text();
        QVERIFY(DragZoom(*form, QRect(200, 100, 150, 120)));
        QSignalSpy followed(&form->Runs(), &RunCarrier::AnalysisEnded);
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY(followed.wait(120000));
        const QString second = form->RunStatus->text();
        QVERIFY(second != first);

        QSignalSpy analyses(&form->Runs(), &RunCarrier::AnalysisEnded);
        for (const auto& [key, line] : {std::pair{Qt::Key_Left, first}, {Qt::Key_Right, second}}) {
            QTest::keyClick(form->Button1, key, Qt::AltModifier);
            QTRY_COMPARE(form->RunStatus->text(), line);
            QVERIFY(Action(view)->isChecked());
            QVERIFY(!form->Runs().Running());
            QCOMPARE(analyses.count(), 0);
        }
        // Checked anew, it computes the view as it stands.
        Action(view)->trigger();
        QVERIFY(!Action(view)->isChecked());
        QVERIFY(show());
        QCOMPARE(form->RunStatus->text(), second);
        QVERIFY(errors->messages.isEmpty());
    }
};

QTEST_MAIN(MapViewsTest)
#include "map_views.moc"
