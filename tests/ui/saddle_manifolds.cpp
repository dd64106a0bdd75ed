// «Многообразия седла» over the Poincaré diagram of control equation 2 conjugate to the Hénon
// map, and over the basins window: the lines drawn are the branches the computation grows from
// the point under the pointer, each in its own colour with its name in the key beside the plot;
// the entry is offered only on a Poincaré diagram, a new picture takes the manifolds away, and
// a point from which no saddle closes reports the error and draws nothing; the map window draws
// them too, and they are saved as the batch tool writes them.
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>
#include <sstream>

#include "ChosenFile.h"
#include "WindowTest.h"
#include "output/ManifoldsCsv.h"
#include "ui/ExploreActions.h"
#include "ui/chart/ManifoldsPlot.h"
#include "ui/tools/BasinsWindow.h"
#include "ui/tools/ChartManifolds.h"
#include "ui/tools/MapWindow.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// Hénon's 1 − 1,4 x² + 0,3 y about its saddle, which control equation 2 puts at 0.
constexpr Extended kA1 = 0.3L, kA2 = -1.7677925358506128L;

}  // namespace

class SaddleManifoldsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    ChartManifolds& Manifolds() const { return form->Explore().Manifolds(); }

    QPoint PixelOf(QCustomPlot& plot, double x, double y) const {
        return {static_cast<int>(std::lround(plot.xAxis->coordToPixel(x))),
                static_cast<int>(std::lround(plot.yAxis->coordToPixel(y)))};
    }

    // Opens the chart's menu at `pixel`: whether «Многообразия седла» is there and enabled.
    bool OfferedAt(QPoint pixel) {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, pixel);
        QMenu* menu = form->Explore().Menu();
        if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            return false;
        }
        QAction* action = form->Explore().ManifoldsAction();
        const bool offered = menu->actions().contains(action) && action->isEnabled();
        QTest::keyClick(menu, Qt::Key_Escape);
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get()) && offered;
    }

    // The entry from the menu at `pixel`, its computation waited for.
    bool GrowAt(QPoint pixel) {
        if (!OfferedAt(pixel)) return false;
        QSignalSpy ended(&Manifolds(), &ChartManifolds::Ended);
        form->Explore().ManifoldsAction()->trigger();
        return ended.wait(60000);
    }

    // The plot draws `direct`'s branches, each its points in order in a colour of its own,
    // named in the key beside the plot, and the saddle's points.
    static void CheckDrawn(QCustomPlot& chart, const ManifoldsPlot& drawn,
                           const SaddleManifolds& direct) {
        QVERIFY(drawn.Shown().has_value());
        const std::vector<QCPCurve*>& lines = drawn.Lines();
        QCOMPARE(lines.size(), direct.branches.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ManifoldBranch& branch = direct.branches[i];
            const QCPCurveDataContainer& data = *lines[i]->data();
            QCOMPARE(static_cast<std::size_t>(data.size()), branch.points.size());
            auto at = data.constBegin();
            for (const ManifoldPoint& p : branch.points) {
                QCOMPARE(at->key, static_cast<double>(p.x));
                QCOMPARE(at->value, static_cast<double>(p.y));
                ++at;
            }
            for (std::size_t j = 0; j < i; ++j) {
                QVERIFY(lines[i]->pen().color() != lines[j]->pen().color());
            }
        }
        const QCPLegend& key = *drawn.Key();
        QVERIFY(key.visible());
        QCOMPARE(key.itemCount(), static_cast<int>(lines.size()) + 1);
        QCOMPARE(static_cast<QCPPlottableLegendItem*>(key.item(0))->plottable()->name(),
                 QStringLiteral("неустойчивое, точка 1, ветвь 1"));
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(key.outerRect().left() >= chart.axisRect()->rect().right());
        QCOMPARE(static_cast<std::size_t>(drawn.Saddle()->data()->size()),
                 direct.saddle.points.size());
    }

  private slots:
    void init() {
        QVERIFY(OpenWindow(errors, form));
        Select(form->Group1(), 2);  // control equation 2
        Select(form->Group2(), 3);  // the Poincaré diagram, a1 from the a2 row and a2 from a1's
        form->Edit4->setText(QStringLiteral("-1,4"));
        form->Edit5->setText(QStringLiteral("0,3"));
        form->Edit3->setText(QStringLiteral("-1,7677925358506128"));
        form->Edit1->setText(QStringLiteral("0,1"));
        form->Edit2->setText(QStringLiteral("0,1"));
        QVERIFY(StartAndWait(*form));
    }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void drawsTheManifoldsOfTheSaddleUnderThePointer() {
        const QPoint pixel = PixelOf(*form->Chart1, 0.01, 0.01);
        const MapPoint near{form->Chart1->yAxis->pixelToCoord(pixel.y()),
                            form->Chart1->xAxis->pixelToCoord(pixel.x())};
        const ManifoldControl control = ManifoldControlFor(*form->Chart1);
        QVERIFY(GrowAt(pixel));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const SaddleManifolds direct =
            ManifoldsNear({2, kA1, kA2, -1.4L}, near, kWindowSaddlePeriods, control, RunOptions{});
        QCOMPARE(direct.saddle.period, 1U);
        QCOMPARE(direct.branches.size(), 4U);
        CheckDrawn(*form->Chart1, Manifolds().Plot(), direct);
        QCOMPARE(form->RunStatus->text(), ManifoldsSummary(direct));

        // A new picture takes them away.
        QVERIFY(StartAndWait(*form));
        QVERIFY(!Manifolds().Plot().Shown());
        QCOMPARE(form->Chart1->plottableCount(), 1);
    }

    // Drawn in the map window opened before them, saved as --mode manifolds writes them, and
    // taken away from both by a new picture.
    void theMapWindowDrawsThemAndTheyAreSavedAsTheBatchToolsCsv() {
        QTest::keyClick(form->Button1, Qt::Key_F11);
        MapWindow* map = form->Explore().Map();
        QVERIFY(map != nullptr && QTest::qWaitForWindowExposed(map));
        QVERIFY(!map->Manifolds().Shown());
        const QPoint pixel = PixelOf(*form->Chart1, 0.01, 0.01);
        const MapPoint near{form->Chart1->yAxis->pixelToCoord(pixel.y()),
                            form->Chart1->xAxis->pixelToCoord(pixel.x())};
        const ManifoldControl control = ManifoldControlFor(*form->Chart1);
        QVERIFY(GrowAt(pixel));
        const SaddleManifolds direct =
            ManifoldsNear({2, kA1, kA2, -1.4L}, near, kWindowSaddlePeriods, control, RunOptions{});
        CheckDrawn(*map->Chart().Plot(), map->Manifolds(), direct);

        QTemporaryDir here;
        const QString csv = here.filePath(QStringLiteral("manifolds.csv"));
        {
            ChosenFile chosen(csv, 0);
            form->Explore().SaveManifoldsAction()->trigger();
            QCOMPARE(chosen.titles, QStringList{QStringLiteral("Сохранить многообразия")});
        }
        QCOMPARE(errors->messages, QStringList());
        std::ostringstream expected;
        WriteManifoldsCsv(expected, direct);
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("cycle,point,branch,kind,s,x,y\n1,1,1,unstable,0,"));
        QCOMPARE(bytes, QByteArray::fromStdString(expected.str()));

        QVERIFY(StartAndWait(*form));
        QVERIFY(!map->Manifolds().Shown());
        QVERIFY(map->Manifolds().Lines().empty());
    }

    void isOfferedOnThePoincareDiagramAlone() {
        Select(form->Group2(), 1);
        QVERIFY(StartAndWait(*form));
        QVERIFY(!OfferedAt(form->Chart1->axisRect()->rect().center()));
    }

    void aPointWithoutASaddleReportsTheErrorAndDrawsNothing() {
        // The linear map with both multipliers inside the unit circle has no saddle anywhere.
        Select(form->Group1(), 0);
        form->Edit5->setText(QStringLiteral("0,2"));
        form->Edit3->setText(QStringLiteral("0,3"));
        QVERIFY(StartAndWait(*form));
        QVERIFY(GrowAt(form->Chart1->axisRect()->rect().center()));
        QCOMPARE(errors->messages.size(), 1);
        QVERIFY2(errors->messages.front().contains(QStringLiteral("седла периода до 12")),
                 qPrintable(errors->messages.front()));
        QVERIFY(!Manifolds().Plot().Shown());
    }

    void theBasinsWindowDrawsThemOverTheBasins() {
        BasinsWindow window(form.get());
        BasinsRequest request;
        request.inputs = form->Runs().RunInputs();
        request.a1 = kA1;
        request.a2 = kA2;
        request.width = request.height = 4;
        QSignalSpy ended(&window, &BasinsWindow::ScanEnded);
        window.Show(request);
        QVERIFY(ended.wait(60000));
        QVERIFY(window.Shown().has_value());
        const QPoint pixel = PixelOf(*window.Chart(), 0.01, 0.01);
        const MapPoint near{window.Chart()->yAxis->pixelToCoord(pixel.y()),
                            window.Chart()->xAxis->pixelToCoord(pixel.x())};
        const ManifoldControl control = ManifoldControlFor(*window.Chart());
        window.GrowManifolds(pixel);
        QVERIFY(ended.wait(60000));
        const SaddleManifolds direct =
            ManifoldsNear({2, kA1, kA2, -1.4L}, near, kWindowSaddlePeriods, control, RunOptions{});
        CheckDrawn(*window.Chart(), window.Manifolds(), direct);
        // The basins stay beneath them.
        QVERIFY(window.Shown().has_value());
    }
};

QTEST_MAIN(SaddleManifoldsTest)
#include "saddle_manifolds.moc"
