// «Диаграмма аттракторов» in the chart's menu after a bifurcation diagram: the density it draws
// is that of the attractor diagram computed straight from the run's inputs over the visible a2
// range, in place of the iterates; unchecked, the chart is as it was to the pixel.
#include <QAction>
#include <QDir>
#include <QMenu>

#include <memory>

#include "DensityChecks.h"
#include "WindowTest.h"
#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/views/BifurcationAttractors.h"
#include "ui/views/ChartViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// A right click on the chart, then a click on the entry in the menu it opens.
void ClickEntry(TForm1& form) {
    QTest::mouseClick(form.Chart1, Qt::RightButton, {}, form.Chart1->axisRect()->rect().center());
    QMenu* menu = form.Explore().Menu();
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    QAction* action = form.Explore().Views().Action(ViewId::AttractorDiagram);
    QVERIFY(menu->actions().contains(action));
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

bool HasRed(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) return true;
        }
    }
    return false;
}

}  // namespace

class BifurcationAttractorsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    BifurcationAttractors& Attractors() {
        return form->Explore().Views().Of<BifurcationAttractors>(ViewId::AttractorDiagram);
    }
    QAction* Entry() { return form->Explore().Views().Action(ViewId::AttractorDiagram); }

    // Checks the entry and waits for its diagram.
    bool Draw() {
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        ClickEntry(*form);
        if (QTest::currentTestFailed()) return false;
        return ended.wait(60000) && Attractors().Shown() != nullptr;
    }

  private slots:
    void init() {
        QVERIFY(OpenWindow(errors, form));
        form->Chart().SetZoomDuration(1);
        Select(form->Group2(), kBifurcation);
    }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void drawsTheDiagramOfTheVisibleRangeAndUncheckingRestoresThePoints_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QString>("a1");  // the a2-from box, which gives the mode's a1
        QTest::addColumn<QString>("a2To");
        QTest::addColumn<QRect>("zoom");  // empty: the Start's picture
        // With a1 = -1, control equation 1 is the logistic map with r = a2.
        QTest::newRow("logistic, whole") << 1 << "-1"
                                         << "4" << QRect();
        QTest::newRow("logistic, zoomed") << 1 << "-1"
                                          << "4" << QRect(300, 60, 200, 300);
        QTest::newRow("equation 3") << 3 << "-1,2"
                                    << "1,5" << QRect();
    }
    void drawsTheDiagramOfTheVisibleRangeAndUncheckingRestoresThePoints() {
        QFETCH(int, equation);
        QFETCH(QString, a1);
        QFETCH(QString, a2To);
        QFETCH(QRect, zoom);
        Select(form->Group1(), equation);
        form->Edit5->setText(a1);
        form->Edit11->setText(a2To);
        form->Edit9->setText(QStringLiteral("0,005"));
        QVERIFY(StartAndWait(*form));
        QVERIFY(errors->messages.isEmpty());
        if (!zoom.isEmpty()) {
            form->Chart().ZoomTo(zoom);
            QTRY_VERIFY(!form->Chart().ZoomAnimating());
        }
        const std::vector<PlotPoint> points = PointsOf(*form);
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        const QImage before = form->Chart1->grab().toImage();
        const QRect area = form->Chart1->axisRect()->rect();
        QVERIFY(HasRed(before, area));

        QVERIFY(Draw());
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(Entry()->isChecked());
        const AttractorDiagram direct = DirectDiagram(
            form->Runs().RunInputs(),
            BifurcationSegment(form->Runs().RunInputs(), x.lower, x.upper), *form->Chart1);
        CompareDiagrams(*Attractors().Shown(), direct);
        QCOMPARE(direct.columns.front().a1, StrToFloat(a1.toStdString()));
        CheckMapShows(*Attractors().Map(), direct, x);
        // Drawn in place of the iterates, over the same axes.
        QVERIFY(!form->Series1->visible());
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);
        form->Chart1->replot();
        const QImage drawn = form->Chart1->grab().toImage();
        QVERIFY(!HasRed(drawn, area));
        QVERIFY(drawn != before);
        if (zoom.isEmpty() && equation == 1) {
            QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
            QVERIFY(form->grab().save(
                QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/bifurcation-attractors.png")));
        }

        ClickEntry(*form);
        QTRY_VERIFY(!Entry()->isChecked());
        QVERIFY(Attractors().Shown() == nullptr);
        QVERIFY(Attractors().Map() == nullptr);
        QCOMPARE(form->Chart1->plottableCount(), 1);
        QVERIFY(form->Series1->visible());
        QVERIFY(SamePoints(PointsOf(*form), points, points.size()));
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);
        form->Chart1->replot();
        QCOMPARE(form->Chart1->grab().toImage(), before);
    }

    // The test equation with a1 = -0,5 settles on x = 0 over the whole a2 range: the batch tool
    // draws that as a line, and so does the chart, over the iterates' own axes.
    void aFixedPointAtZeroIsALine() {
        Select(form->Group1(), 0);
        form->Edit5->setText(QStringLiteral("-0,5"));
        form->Edit11->setText(QStringLiteral("1"));
        form->Edit9->setText(QStringLiteral("0,005"));
        QVERIFY(StartAndWait(*form));
        const QCPRange y = form->Chart1->yAxis->range();
        QVERIFY(Draw());
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const AttractorDiagram& diagram = *Attractors().Shown();
        QVERIFY(diagram.maxX - diagram.minX < 1e-8L);
        QCOMPARE(form->Chart1->yAxis->range(), y);
        QVERIFY(Attractors().Map()->data()->valueRange().contains(0));
        QVERIFY(FullestPixels(*form->Chart1) > form->Chart1->axisRect()->width() / 2);
        SaveArtifact(*form, QStringLiteral("bifurcation-fixed-point.png"));
    }

    void onlyAfterABifurcationDiagram() {
        Select(form->Group2(), kSolutionRegion);
        QVERIFY(StartAndWait(*form));
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QMenu* menu = form->Explore().Menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!Entry()->isEnabled());
        menu->hide();
    }

    void aNewStartTakesItAway() {
        Select(form->Group1(), 1);
        form->Edit5->setText(QStringLiteral("-1"));
        form->Edit11->setText(QStringLiteral("4"));
        QVERIFY(StartAndWait(*form));
        QVERIFY(Draw());
        QVERIFY(StartAndWait(*form));
        QVERIFY(!Entry()->isChecked());
        QVERIFY(Attractors().Map() == nullptr);
        QVERIFY(form->Series1->visible());
        form->Chart1->replot();
        QVERIFY(HasRed(form->Chart1->grab().toImage(), form->Chart1->axisRect()->rect()));
    }

    // F5 recomputes the diagram over the view it recomputes, at the diagram's own a1 and not at
    // the a1 box, which the recompute fills with the lower end of the visible a2 range.
    void aRecomputeOfTheViewRecomputesIt() {
        Select(form->Group1(), 1);
        form->Edit5->setText(QStringLiteral("-1"));
        form->Edit11->setText(QStringLiteral("4"));
        form->Edit9->setText(QStringLiteral("0,005"));
        QVERIFY(StartAndWait(*form));
        const FormInputs start = form->Runs().RunInputs();
        form->Chart().ZoomTo(QRect(300, 60, 200, 300));
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(Draw());

        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        form->Explore().RecomputeAction()->trigger();
        QVERIFY(finished.wait(60000));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(Entry()->isChecked());
        QVERIFY(Attractors().Shown() != nullptr);
        QVERIFY(!form->Series1->visible());
        const QCPRange x = form->Chart1->xAxis->range();
        QVERIFY(form->Runs().RunInputs().texts != start.texts);
        const AttractorDiagram direct =
            DirectDiagram(start, BifurcationSegment(start, x.lower, x.upper), *form->Chart1);
        QCOMPARE(direct.columns.front().a1, Extended(-1));
        CompareDiagrams(*Attractors().Shown(), direct);
        CheckMapShows(*Attractors().Map(), direct, x);
    }
};

QTEST_MAIN(BifurcationAttractorsTest)
#include "bifurcation_attractors.moc"
