// The chart's views of the true period: «Истинный период» (P) colours the cells of the view's
// grid with the codes the computation gives for the same grid, cell for cell, keys the periods
// most frequent first with the two without a period last, and names the cycle at the pointer;
// «Расхождения с вердиктом» outlines exactly the cells whose verdict, as the window drew it,
// disagrees with the true period, and counts them by kind. Both follow a recompute; Esc stops
// them and the verdicts come back as they were; in a box, P types its letter.
#include <QAction>
#include <QLineEdit>

#include <qcustomplot.h>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>

#include "WindowTest.h"
#include "engine/MapOrbit.h"
#include "engine/OrbitAnalysis.h"
#include "modes/GridCells.h"
#include "modes/LargestExponents.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictRaster.h"
#include "modes/VerdictTruth.h"
#include "output/PeriodPalette.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/Colours.h"
#include "ui/chart/RasterCells.h"
#include "ui/runs/ViewScan.h"
#include "ui/views/ChartViews.h"
#include "ui/views/PeriodViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// The true periods of `grid` from the boxes `inputs`, computed here.
TruePeriodMap PeriodsOf(const FormInputs& inputs, const ScanGrid& grid) {
    OrbitInputs orbit(inputs);
    const MapParameters map = ParametersOf(orbit, 0, 0);
    return ScanTruePeriods(map, StartOf(orbit), grid, AnalysisChoice{}.Periods(), AllThreads());
}

// Control equation 1 (the logistic map at a1 = -1) about its first doublings, where slow
// cycles make the verdict name wrong periods; a2 up to 3,55 keeps the orbits cheap.
const QStringList kDoublings{"0,2", "0,2", "-1,6", "", "2,8", "", "", "", "0,05", "-0,4", "3,55"};
// Past the accumulation point: chaos, windows of cycles and divergence above r = 4.
const QStringList kIntoChaos{"0,2", "0,2", "-1,2", "", "3,5", "", "", "", "0,02", "-0,8", "4,1"};

}  // namespace

class PeriodViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QAction* PeriodAction() { return form->Explore().Views().Action(ViewId::TruePeriod); }
    QAction* DisagreementAction() { return form->Explore().Views().Action(ViewId::Disagreements); }
    const TruePeriodView& Periods() {
        return form->Explore().Views().Of<TruePeriodView>(ViewId::TruePeriod);
    }
    const DisagreementView& Disagreements() {
        return form->Explore().Views().Of<DisagreementView>(ViewId::Disagreements);
    }

    bool TriggerAndWait(QAction* action) {
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        action->trigger();
        return form->Runs().Running() && ended.wait(120000);
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void periodMapIsTheComputationCellForCell_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QStringList>("boxes");  // Edit1 ... Edit11, empty: as they are
        QTest::addColumn<QRect>("zoom");         // empty: the Start's picture
        QTest::addColumn<QString>("shot");
        QTest::newRow("test equation, default plane")
            << 0 << QStringList() << QRect() << QStringLiteral("true-period-test.png");
        QTest::newRow("control equation 1, doublings, zoomed")
            << 1 << kDoublings << QRect(40, 40, 500, 300)
            << QStringLiteral("true-period-control1.png");
        QTest::newRow("control equation 1, into chaos")
            << 1 << kIntoChaos << QRect() << QStringLiteral("true-period-chaos.png");
    }
    void periodMapIsTheComputationCellForCell() {
        QFETCH(int, equation);
        QFETCH(QStringList, boxes);
        QFETCH(QRect, zoom);
        QFETCH(QString, shot);
        QVERIFY(StartZoomed(*form, equation, boxes, zoom));
        const QImage verdicts = ChartImage(*form);
        const QRect plot = form->Chart1->axisRect()->rect();
        const std::optional<ViewRecompute> view =
            ViewRecomputeOf(form->Runs().RunInputs(), form->Runs().State(), *form->Chart1);
        QVERIFY(view.has_value());
        const FormInputs inputs = view->inputs;
        const QString statusBefore = form->RunStatus->text();

        QVERIFY(PressAndWait(*form, Qt::Key_P));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(PeriodAction()->isChecked());
        const PeriodPicture* picture = Periods().Picture();
        QVERIFY(picture != nullptr);
        QVERIFY(!form->Series1->visible());

        // Cell for cell the codes of the computation over the grid of the visible rectangle,
        // each in the palette the batch tool's --period-image writes.
        const ScanGrid grid = GridOfBoxes(inputs);
        const TruePeriodMap expected = PeriodsOf(inputs, grid);
        QVERIFY(picture->periods == expected);
        const QImage& image = Periods().Cells().Image();
        const auto columns = static_cast<int>(expected.columns);
        const auto rows = static_cast<int>(expected.rows);
        QCOMPARE(image.size(), QSize(columns, rows));
        std::map<std::uint8_t, std::uint64_t> counted;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const std::uint8_t code = expected.codes[static_cast<std::size_t>(r) * columns + c];
                QCOMPARE(image.pixel(c, rows - 1 - r), ToRgb(PeriodColour(code)));
                ++counted[code];
            }
        }
        QVERIFY(counted.size() >= 2);

        // On the chart, a cell amid others of its code shows its colour at its centre.
        const QImage drawn = ChartImage(*form);
        std::map<std::uint8_t, bool> seen;
        for (int r = 1; r + 1 < rows; ++r) {
            for (int c = 1; c + 1 < columns; ++c) {
                const auto cell = static_cast<std::size_t>(r) * columns + c;
                const std::uint8_t code = expected.codes[cell];
                if (seen[code]) continue;
                const bool amid = expected.codes[cell - 1] == code &&
                                  expected.codes[cell + 1] == code &&
                                  expected.codes[cell - columns] == code &&
                                  expected.codes[cell + columns] == code;
                if (!amid) continue;
                const QPoint at(
                    qRound(form->Chart1->xAxis->coordToPixel(NarrowToDouble(grid.A1Of(cell)))),
                    qRound(form->Chart1->yAxis->coordToPixel(NarrowToDouble(grid.A2Of(cell)))));
                QCOMPARE(drawn.pixel(at), ToRgb(PeriodColour(code)));
                seen[code] = true;
            }
        }
        QVERIFY(!seen.empty());
        // Every code is told at a glance from the panel about the grid.
        for (const auto& [code, count] : counted) {
            const QColor colour(ToRgb(PeriodColour(code))), panel(ToRgb(kPanelColour));
            const int apart = std::abs(colour.red() - panel.red()) +
                              std::abs(colour.green() - panel.green()) +
                              std::abs(colour.blue() - panel.blue());
            QVERIFY2(apart > 90, qPrintable(PeriodName(code)));
        }

        // The key: every code with its count, periods most frequent first, then the two
        // without a period.
        const std::vector<CountEntry>& key = Periods().Key().Entries();
        QCOMPARE(key.size(), counted.size());
        std::uint64_t previous = UINT64_MAX;
        bool tail = false;
        for (const CountEntry& entry : key) {
            const auto code = std::find_if(counted.begin(), counted.end(), [&](const auto& c) {
                return PeriodName(c.first) == entry.name;
            });
            QVERIFY2(code != counted.end(), qPrintable(entry.name));
            QCOMPARE(entry.count, code->second);
            QCOMPARE(entry.colour, PeriodColour(code->first));
            const bool without = code->first == kNoPeriodCode || code->first == kDivergesCode;
            QVERIFY(!tail || without);
            tail = tail || without;
            if (!without) {
                QVERIFY(entry.count <= previous);
                previous = entry.count;
            }
        }
        if (counted.count(kNoPeriodCode) > 0 && counted.count(kDivergesCode) > 0) {
            QCOMPARE(key.back().name, QStringLiteral("расходятся"));
            QCOMPARE(key[key.size() - 2].name, QStringLiteral("без периода"));
        }
        const std::vector<QString> lines = Periods().Key().Lines();
        QVERIFY(!lines.empty());
        QCOMPARE(lines.front(), CountText(key.front().name, key.front().count));
        QVERIFY(form->Chart1->rect().contains(Periods().Key().Rect()));
        QVERIFY(Periods().Key().Rect().left() >= form->Chart1->axisRect()->rect().right());
        SaveArtifact(*form, shot);

        // The readout names the cycle of the cell under the pointer, as one search finds it.
        std::size_t cell = 0;
        while (expected.codes[cell] == kNoPeriodCode || expected.codes[cell] == kDivergesCode)
            ++cell;
        const QPoint at(qRound(form->Chart1->xAxis->coordToPixel(NarrowToDouble(grid.A1Of(cell)))),
                        qRound(form->Chart1->yAxis->coordToPixel(NarrowToDouble(grid.A2Of(cell)))));
        OrbitInputs orbit(inputs);
        const PeriodFound found =
            SearchTrueCycle(ParametersOf(orbit, grid.A1Of(cell), grid.A2Of(cell)), StartOf(orbit),
                            AnalysisChoice{}.Periods());
        QVERIFY(found.cycle.has_value());
        QCOMPARE(found.cycle->period, unsigned{expected.codes[cell]});
        const QString readout = form->Chart().ReadoutAt(at);
        QVERIFY2(readout.contains(CycleReadout(found)), qPrintable(readout));
        QVERIFY2(readout.contains(QStringLiteral("период %1, μ1 ").arg(found.cycle->period)),
                 qPrintable(readout));

        // Off: the verdicts exactly as they were.
        PeriodAction()->trigger();
        QVERIFY(!PeriodAction()->isChecked());
        QVERIFY(Periods().Picture() == nullptr);
        QVERIFY(!Periods().Key().Shown());
        QVERIFY(form->Series1->visible());
        QVERIFY(ChartImage(*form) == verdicts);
        QCOMPARE(form->Chart1->axisRect()->rect(), plot);
        QCOMPARE(form->RunStatus->text(), statusBefore);
    }

    // After F5 the picture's cells are the view's grid: the outlined cells are those whose
    // drawn verdict DisagreementOf sets against the true period, kind by kind.
    void disagreementsAreTheDrawnVerdictsAgainstTheTruth() {
        QVERIFY(StartZoomed(*form, 1, kDoublings, QRect(40, 40, 500, 300)));
        QVERIFY(RecomputeAndWait(*form));
        const QImage verdicts = ChartImage(*form);
        const QRect plot = form->Chart1->axisRect()->rect();

        QVERIFY(TriggerAndWait(DisagreementAction()));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(DisagreementAction()->isChecked());
        const DisagreementPicture* picture = Disagreements().Picture();
        QVERIFY(picture != nullptr);

        const ComputationState& state = form->Runs().State();
        const ScanGrid grid = GridOf(state.sweep);
        const VerdictRaster drawn = RasterOf(state.sweep, form->Series1->Raster()->Pieces());
        const TruePeriodMap periods = PeriodsOf(form->Runs().RunInputs(), grid);
        QCOMPARE(drawn.cells.size(), periods.codes.size());
        QCOMPARE(picture->frame.Count(), grid.PointCount());
        std::array<std::vector<std::uint64_t>, kDisagreements.size()> expected;
        for (std::uint64_t cell = 0; cell < periods.codes.size(); ++cell) {
            const auto kind = DisagreementOf(drawn.cells[cell], periods.codes[cell]);
            if (kind) expected[static_cast<std::size_t>(*kind)].push_back(cell);
        }
        QString status = QStringLiteral("Расхождения с вердиктом: ");
        for (std::size_t kind = 0; kind < kDisagreements.size(); ++kind) {
            QCOMPARE(picture->kinds[kind], expected[kind]);
            const std::string_view name = kDisagreements[kind].name;
            status += CountText(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                expected[kind].size()) +
                      (kind + 1 < kDisagreements.size() ? QStringLiteral(", ") : QString());
            QCOMPARE(Disagreements().Key().Entries()[kind].count, expected[kind].size());
        }
        // The plane about the doublings has verdicts of a wrong period.
        QVERIFY(!expected[static_cast<std::size_t>(Disagreement::OtherPeriod)].empty());
        QCOMPARE(form->RunStatus->text(), status);
        // The outlines are on the plot, in the key's colours.
        const QImage outlined = ChartImage(*form);
        const QRgb other =
            ToRgb(Disagreements().Key().Entries()[std::size_t(Disagreement::OtherPeriod)].colour);
        bool found = false;
        const QRect area = form->Chart1->axisRect()->rect();
        for (int y = area.top(); y <= area.bottom() && !found; ++y) {
            for (int x = area.left(); x <= area.right() && !found; ++x) {
                found = outlined.pixel(x, y) == other;
            }
        }
        QVERIFY(found);
        QCOMPARE(form->Chart1->axisRect()->rect().height(), plot.height());

        // With the periods too, their key stands below, the plot as high as before.
        QVERIFY(PressAndWait(*form, Qt::Key_P));
        QVERIFY(Periods().Picture() != nullptr && Disagreements().Picture() != nullptr);
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        const QRect top = Disagreements().Key().Rect(), below = Periods().Key().Rect();
        QVERIFY(form->Chart1->rect().contains(top) && form->Chart1->rect().contains(below));
        QVERIFY(below.top() > top.bottom());
        QCOMPARE(form->Chart1->axisRect()->rect().height(), plot.height());
        QVERIFY(Periods().Key().Lines().size() >= 3);
        SaveArtifact(*form, QStringLiteral("disagreements-control1.png"));

        PeriodAction()->trigger();
        DisagreementAction()->trigger();
        QVERIFY(Disagreements().Picture() == nullptr);
        QVERIFY(ChartImage(*form) == verdicts);
        QCOMPARE(form->Chart1->axisRect()->rect(), plot);
    }

    // The lines between chosen cells and the rest, a run of edges one line.
    void outlineRunsAlongRowsAndColumns_data() {
        QTest::addColumn<QList<quint64>>("cells");  // of a 3 × 3 grid
        QTest::addColumn<int>("lines");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("one cell in the middle") << QList<quint64>{4} << 4 << QRectF(0.5, 0.5, 1, 1);
        QTest::newRow("two side by side") << QList<quint64>{3, 4} << 4 << QRectF(-0.5, 0.5, 2, 1);
        QTest::newRow("an L") << QList<quint64>{0, 1, 3} << 6 << QRectF(-0.5, -0.5, 2, 2);
        QTest::newRow("two corners apart") << QList<quint64>{0, 8} << 8 << QRectF(-0.5, -0.5, 3, 3);
        QTest::newRow("none") << QList<quint64>{} << 0 << QRectF();
    }
    void outlineRunsAlongRowsAndColumns() {
        QFETCH(QList<quint64>, cells);
        QFETCH(int, lines);
        QFETCH(QRectF, bounds);
        const QPainterPath path =
            OutlineOf(std::vector<std::uint64_t>(cells.begin(), cells.end()), 3, 3);
        QCOMPARE(path.elementCount(), 2 * lines);
        QCOMPARE(path.boundingRect(), bounds);
    }

    // The cycle at the pointer: a complex pair with its signs, a real pair, and no cycle.
    void readoutOfACycle() {
        PeriodFound found;
        found.cycle =
            TrueCycle{5, {}, {Multiplier{0.3L, 0.4L}, Multiplier{0.3L, -0.4L}}, Stability::Stable};
        QCOMPARE(CycleReadout(found),
                 QStringLiteral("период 5, μ1 0,300 + 0,400i, μ2 0,300 − 0,400i"));
        found.cycle =
            TrueCycle{2, {}, {Multiplier{-0.9465L, 0}, Multiplier{-0.0L, 0}}, Stability::Stable};
        QCOMPARE(CycleReadout(found), QStringLiteral("период 2, μ1 -0,947, μ2 0,000"));
        found.cycle.reset();
        QCOMPARE(CycleReadout(found), QStringLiteral("без периода"));
        found.diverges = true;
        QCOMPARE(CycleReadout(found), QStringLiteral("орбита расходится"));
    }

    void keyOrderAndWhatGivesWay() {
        TruePeriodMap map;
        map.columns = 11;
        map.rows = 1;
        map.codes = {
            2, 2, 3, 3, 3, kNoPeriodCode, kDivergesCode, kDivergesCode, 1, 4, kNotComputedCode};
        const std::vector<PeriodCount> counts = CountsOfPeriods(map);
        const std::vector<std::pair<int, int>> order{{3, 3}, {2, 2}, {1, 1},
                                                     {4, 1}, {0, 1}, {254, 2}};
        QCOMPARE(counts.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            QCOMPARE(int(counts[i].code), order[i].first);
            QCOMPARE(int(counts[i].cells), order[i].second);
        }

        // Sixty periods in a short key: the last that fit give way to one line summing them,
        // the two without a period stay at the foot.
        QCustomPlot chart;
        chart.resize(500, 200);
        CountKey key(&chart);
        std::vector<CountEntry> entries;
        std::uint64_t all = 0;
        for (int p = 1; p <= 60; ++p) {
            entries.push_back({PeriodColour(std::uint8_t(p)), PeriodName(std::uint8_t(p)),
                               std::uint64_t(100 - p)});
            all += 100 - p;
        }
        entries.push_back({PeriodColour(kNoPeriodCode), PeriodName(kNoPeriodCode), 7});
        entries.push_back({PeriodColour(kDivergesCode), PeriodName(kDivergesCode), 5});
        key.Show(QStringLiteral("Истинный период"), entries, 2);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const std::vector<QString> lines = key.Lines();
        QVERIFY(lines.size() > 3 && lines.size() < entries.size());
        QCOMPARE(lines[0], QStringLiteral("период 1 — 99"));
        QCOMPARE(lines[lines.size() - 2], QStringLiteral("без периода — 7"));
        QCOMPARE(lines.back(), QStringLiteral("расходятся — 5"));
        const std::size_t shown = lines.size() - 3;
        std::uint64_t rest = all;
        for (std::size_t i = 0; i < shown; ++i) rest -= entries[i].count;
        QCOMPARE(lines[shown], CountText(QStringLiteral("ещё %1").arg(60 - shown), rest));
        key.Hide();
        QVERIFY(!key.Shown());
        QCOMPARE(chart.plotLayout()->elementCount(), 1);
    }

    void viewFollowsARecomputeAndEscapeStopsIt() {
        QVERIFY(StartAndWait(*form));
        // In a box the key types its letter.
        form->Edit1->setFocus();
        form->Edit1->end(false);
        QTest::keyClick(form->Edit1, Qt::Key_P);
        QCOMPARE(form->Edit1->text(), QStringLiteral("0,5p"));
        QVERIFY(!form->Runs().Running() && !PeriodAction()->isChecked());
        form->Edit1->setText(QStringLiteral("0,5"));

        QVERIFY(PressAndWait(*form, Qt::Key_P));
        form->Chart().SetZoomDuration(1);
        form->Chart().ZoomTo(QRect(200, 100, 150, 120));
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        QVERIFY(RecomputeAndWait(*form));
        QVERIFY(ended.wait(120000));
        QVERIFY(PeriodAction()->isChecked());
        const ScanGrid grid = GridOfBoxes(form->Runs().RunInputs());
        QVERIFY(Periods().Picture() != nullptr);
        QCOMPARE(Periods().Picture()->frame.columns, grid.columns.values.size());
        QCOMPARE(Periods().Picture()->frame.a1, NarrowToDouble(grid.columns.values.front()));

        PeriodAction()->trigger();
        const QImage verdicts = ChartImage(*form);
        const RunHold hold(form->Runs(), 0);  // so that Esc comes before the end
        QTest::keyClick(form->Button1, Qt::Key_P);
        QVERIFY(form->Runs().Running());
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(ended.wait(120000));
        QCOMPARE(form->RunStatus->text(), MessageOf(RunStopped()));
        QVERIFY(!PeriodAction()->isChecked());
        QVERIFY(Periods().Picture() == nullptr);
        QVERIFY(form->Series1->visible());
        QVERIFY(ChartImage(*form) == verdicts);
        QVERIFY(errors->messages.isEmpty());
    }
};

QTEST_MAIN(PeriodViewsTest)
#include "period_views.moc"
