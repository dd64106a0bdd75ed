// The view «Мультистабильность» of the chart's menu: checked, it counts the attractors of each
// cell of the last scan as ScanMultistability does and hatches exactly the cells with two or
// more, over the verdict cells; unchecked, the picture is as it was. Esc stops the count, and
// a new picture takes the view away.
#include <QDir>
#include <QMenu>

#include <memory>
#include <thread>

#include <qcustomplot.h>

#include "BistablePlane.h"
#include "RunHold.h"
#include "modes/GridCells.h"
#include "modes/MultistabilityMap.h"
#include "modes/ScanRaster.h"
#include "platform/Errors.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Colours.h"
#include "ui/views/ChartViews.h"
#include "ui/views/MultistabilityView.h"

using namespace orbitscope;
using namespace orbitscope::test;

class MultistabilityViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QAction* View() const { return form->Explore().Views().Action(ViewId::Multistability); }
    const std::vector<std::uint64_t>& Hatched() const {
        return form->Explore().Views().Of<MultistabilityView>(ViewId::Multistability).Hatched();
    }

    // 30 × 30 cells about the bistable parameters.
    bool ScanBistablePlane() {
        // The test:: prefix is required: inside the class the plain name finds this member, which
        // takes no arguments.
        return test::ScanBistablePlane(*form, "-1,5", "0", "4", "5,5", "0,05");
    }

    // Chooses the view in the menu opened over the plot, as a user would.
    void ChooseView() {
        // The right click builds the menu, so Explore().Menu() is asked for afterwards. QVERIFY
        // contains a bare return, hence a void helper; on failure it leaves this function and the
        // calling slot goes on.
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QMenu* menu = form->Explore().Menu();
        QVERIFY(menu != nullptr && menu->actions().contains(View()));
        QVERIFY(View()->isEnabled() && View()->isCheckable());
        // Triggering toggles the check mark, so the same helper switches the view on and, called
        // again, off.
        View()->trigger();
        menu->hide();
    }

    // The first `count` cells in grid order that have two or more attractors, each counted
    // here on its own, on one thread, from the same lattice the view lays.
    std::vector<std::uint64_t> Multistable(std::uint64_t count) const {
        OrbitInputs orbit(form->Runs().RunInputs());
        // The zeros are placeholders: a1 and a2 are set for each cell in a fresh copy below, while
        // the other parameters stay those of the run.
        const MapParameters parameters = ParametersOf(orbit, 0, 0);
        // Default options; side, radius and the attractor settings must match those of the view or
        // the two lists of cells would differ.
        const MultistabilityOptions options;
        const StartLattice lattice{StartOf(orbit), options.side, options.radius};
        const ScanGrid grid = GridOf(form->Runs().State().sweep);
        std::vector<std::uint64_t> cells;
        // Cells are visited in ascending order, so the result is sorted. The comparison with
        // Hatch().Cells() and the walk over the pixels both depend on that.
        for (std::uint64_t cell = 0; cell < count; ++cell) {
            MapParameters at = parameters;
            at.A1 = grid.A1Of(cell);
            at.A2 = grid.A2Of(cell);
            if (FindCoexisting(at, lattice, options.attractors).attractors.size() >= 2) {
                cells.push_back(cell);
            }
        }
        return cells;
    }

    // Grabs the widget without forcing a replot. After a change the new picture may arrive a
    // little later, which is why callers compare it with QTRY_VERIFY.
    QImage Picture() const { return form->Chart1->grab().toImage(); }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void hatchesTheMultistableCellsAndUncheckingRestores() {
        QVERIFY(ScanBistablePlane());
        const QImage before = Picture();
        const QString status = form->RunStatus->text();
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        ChooseView();
        QVERIFY(View()->isChecked());
        QVERIFY(ended.wait(60000));

        const std::uint64_t total = GridOf(form->Runs().State().sweep).PointCount();
        const std::vector<std::uint64_t> expected = Multistable(total);
        QVERIFY(!expected.empty() && expected.size() < total / 4);
        QCOMPARE(Hatched(), expected);
        QCOMPARE(form->RunStatus->text(),
                 QStringLiteral("Клеток с двумя и более аттракторами: %1 из %2")
                     .arg(expected.size())
                     .arg(total));

        // Lines in each hatched cell, none inside the others, the verdicts still showing.
        QTRY_VERIFY(Picture() != before);
        const QImage hatched = Picture();
        const QString drawn = HatchedAsCounted(*form, *form->Chart1, hatched, expected);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        QVERIFY(hatched.save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/multistability.png")));

        ChooseView();
        QVERIFY(!View()->isChecked());
        QVERIFY(Hatched().empty());
        QTRY_VERIFY(Picture() == before);
        QCOMPARE(form->RunStatus->text(), status);
        QCOMPARE(errors->messages, QStringList());
    }

    // Stopped once the first rows, through the bistable parameters, are drawn.
    void aStoppedScanIsCountedAsFarAsItWasDrawn() {
        constexpr std::uint64_t kDrawn = 2048;
        const RunHold hold(form->Runs(), kDrawn);
        form->Runs().SetRunThreads(1);
        TypeBistablePlane(*form, "-1,5", "0", "4,69", "5,5", "0,002");
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(form->Series1->CellCount() >= kDrawn, 60000);
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(finished.wait(60000));
        const std::uint64_t drawn = form->Series1->CellCount();
        const std::uint64_t total = GridOf(form->Runs().State().sweep).PointCount();
        QVERIFY(drawn >= kDrawn && drawn < total);

        form->Runs().SetRunThreads(static_cast<int>(std::thread::hardware_concurrency()));
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        ChooseView();
        QVERIFY(ended.wait(60000));
        QCOMPARE(form->RunStatus->text(),
                 QStringLiteral("Клеток с двумя и более аттракторами: %1 из %2")
                     .arg(Hatched().size())
                     .arg(drawn));
        QVERIFY(!Hatched().empty());
        QCOMPARE(Hatched(), Multistable(drawn));
    }

    void escapeStopsTheCount() {
        QVERIFY(ScanBistablePlane());
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        const RunHold hold(form->Runs(), 0);  // so that Esc comes before the end
        ChooseView();
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(ended.wait(60000));
        QVERIFY(!View()->isChecked());
        QVERIFY(Hatched().empty());
        QCOMPARE(form->RunStatus->text(), MessageOf(RunStopped()));
        QVERIFY(errors->messages.isEmpty());
    }

    void aNewPictureTakesTheViewAway() {
        QVERIFY(ScanBistablePlane());
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        ChooseView();
        QVERIFY(ended.wait(60000));
        QVERIFY(!Hatched().empty());
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        form->Explore().RecomputeAction()->trigger();
        QVERIFY(finished.wait(60000));
        QVERIFY(!View()->isChecked());
        QVERIFY(Hatched().empty());
        // The status line is the recompute's.
        QVERIFY(form->RunStatus->text().contains(QStringLiteral("ячеек")));
    }

    // The window is new and nothing has been scanned, so the view must be greyed out. The state is
    // read after the menu has been opened, as a user would see it.
    void onlyAfterARegionScan() {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QVERIFY(form->Explore().Menu() != nullptr);
        QVERIFY(!View()->isEnabled());
        form->Explore().Menu()->hide();
    }
};

QTEST_MAIN(MultistabilityViewTest)
#include "multistability_view.moc"
