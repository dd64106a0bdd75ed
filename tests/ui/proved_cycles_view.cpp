// The chart's view «Доказанные циклы»: after a region scan it proves the cycle of every cell of
// the view's grid, as the computation does for the same grid cell for cell; its key and the
// status line count the cells proved attracting among those with a period, its outline is
// drawn in the key's colour, the pointer names what is proved of a cell, and the orbit window
// says it too. Turned off, the verdicts come back as they were.
#include <QAction>

#include <qcustomplot.h>

#include <memory>

#include "WindowTest.h"
#include "engine/OrbitAnalysis.h"
#include "modes/GridCells.h"
#include "modes/ProvedCycleMap.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/Colours.h"
#include "ui/tools/OrbitWindow.h"
#include "ui/views/ChartViews.h"
#include "ui/views/ProvedCyclesView.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// Control equation 1 past the accumulation point: windows of cycles among chaos, and
// divergence above r = 4.
const QStringList kIntoChaos{"0,2", "0,2", "-1,2", "", "3,5", "", "", "", "0,02", "-0,8", "4,1"};

}  // namespace

class ProvedCyclesViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QAction* Action() { return form->Explore().Views().Action(ViewId::ProvedCycles); }
    const ProvedCyclesView& View() {
        return form->Explore().Views().Of<ProvedCyclesView>(ViewId::ProvedCycles);
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void marksTheCellsTheComputationProves() {
        QVERIFY(StartZoomed(*form, 1, kIntoChaos, QRect()));
        QVERIFY(RecomputeAndWait(*form));
        const QImage verdicts = ChartImage(*form);
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        Action()->trigger();
        QVERIFY(form->Runs().Running() && ended.wait(120000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const ProofPicture* picture = View().Picture();
        QVERIFY(picture != nullptr);

        // The same proofs computed here over the grid the picture's cells are.
        const ComputationState& state = form->Runs().State();
        const ScanGrid grid = GridOf(state.sweep);
        OrbitInputs orbit(form->Runs().RunInputs());
        const ProvedCycleMap expected =
            ScanProvedCycles(ParametersOf(orbit, 0, 0), StartOf(orbit), grid,
                             AnalysisChoice{}.Periods(), AllThreads());
        const ProofCounts counts = CountProofs(expected.proofs);
        QCOMPARE(picture->frame.Count(), grid.PointCount());
        QVERIFY(picture->proofs == expected.proofs);
        QCOMPARE(picture->counts.proved, counts.proved);
        QCOMPARE(picture->counts.periodic, counts.periodic);
        QVERIFY(counts.proved > 50 && counts.periodic < grid.PointCount());
        QCOMPARE(View().Key().Entries()[0].count, counts.proved);
        QCOMPARE(View().Key().Entries()[1].count, counts.periodic - counts.proved);
        QCOMPARE(form->RunStatus->text(), ProofsSummary(*picture));
        QVERIFY(form->RunStatus->text().startsWith(QStringLiteral("Доказанные циклы: ")));

        // The outline is on the plot, in the key's colour.
        const QImage outlined = ChartImage(*form);
        const QRgb proved = ToRgb(View().Key().Entries()[0].colour);
        bool found = false;
        const QRect area = form->Chart1->axisRect()->rect();
        for (int y = area.top(); y <= area.bottom() && !found; ++y) {
            for (int x = area.left(); x <= area.right() && !found; ++x) {
                found = outlined.pixel(x, y) == proved;
            }
        }
        QVERIFY(found);
        SaveArtifact(*form, QStringLiteral("proved-cycles-control1.png"));

        // At the pointer: a proved cell says so, one without a period says none.
        std::size_t attracting = grid.PointCount(), none = grid.PointCount();
        for (std::size_t cell = 0; cell < grid.PointCount(); ++cell) {
            if (expected.proofs[cell] == kAttractingCode && attracting == grid.PointCount())
                attracting = cell;
            if (expected.proofs[cell] == kNoCycleProofCode && none == grid.PointCount())
                none = cell;
        }
        QVERIFY(attracting < grid.PointCount() && none < grid.PointCount());
        QTest::mouseMove(form->Chart1, PixelOfCell(*form, grid, attracting));
        QString readout = form->PointerReadout->text();
        QVERIFY2(readout.contains(QStringLiteral(" доказан: единственный в [")) &&
                     readout.contains(QStringLiteral("], притягивающий")),
                 qPrintable(readout));
        QTest::mouseMove(form->Chart1, PixelOfCell(*form, grid, none));
        readout = form->PointerReadout->text();
        QVERIFY2(readout.contains(QStringLiteral("без периода")), qPrintable(readout));

        // The orbit window of a proved cell says what is proved.
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, PixelOfCell(*form, grid, attracting));
        QVERIFY(form->Explore().Orbit() != nullptr);
        const QString analyses = form->Explore().Orbit()->Analyses()->text();
        QVERIFY2(analyses.contains(QStringLiteral(" доказан: единственный в [")),
                 qPrintable(analyses));

        Action()->trigger();
        QVERIFY(View().Picture() == nullptr);
        QVERIFY(ChartImage(*form) == verdicts);
    }
};

QTEST_MAIN(ProvedCyclesViewTest)
#include "proved_cycles_view.moc"
