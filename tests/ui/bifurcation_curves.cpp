// «Кривые бифуркаций» over a region scan of the test equation: the chart draws the curves the
// computation traces from the cell under the pointer within the region shown, with their key
// and the special points' tooltips; they stay through zooms and pans and the pictures of the
// same map within their region, and go with any other; «Сохранить кривые…» writes the batch
// tool's CSV, «Сохранить рисунок…» holds them, Esc stops a trace, and a point without a stable
// cycle reports the error and draws nothing.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolTip>

#include <memory>
#include <sstream>

#include "ChosenFile.h"
#include "WindowTest.h"
#include "engine/OrbitAnalysis.h"
#include "modes/GridCells.h"
#include "output/CurvesCsv.h"
#include "ui/ExploreActions.h"
#include "ui/chart/CurvesPlot.h"
#include "ui/tools/ChartCurves.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cell of the scan inside the test equation's stability triangle, a fixed point stable there.
constexpr double kStableA1 = -0.3, kStableA2 = 0.5;

}  // namespace

class BifurcationCurvesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    ChartCurves& Curves() const { return form->Explore().Curves(); }
    const CurvesPlot& Drawn() const { return Curves().Plot(); }

    QPoint PixelOf(double a1, double a2) const {
        return {static_cast<int>(std::lround(form->Chart1->xAxis->coordToPixel(a1))),
                static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(a2)))};
    }

    PlaneRectangle Visible() const {
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        return {x.lower, x.upper, y.lower, y.upper};
    }

    // The exact parameters of the scan's cell at `pixel`, which need not be the pixel's.
    std::optional<PlanePoint> CellAt(QPoint pixel) const {
        const long index = form->Chart().PointAt(pixel);
        if (index < 0) return std::nullopt;
        const CellParameters cell =
            ParametersOfCell(form->Runs().State().sweep,
                             form->Series1->CellOf(static_cast<std::size_t>(index))->cell);
        return PlanePoint{cell.a1, cell.a2};
    }

    // Opens the menu at `pixel`; the entry «Кривые бифуркаций» (or `which`) when it is there and
    // enabled.
    QAction* OfferedAt(QPoint pixel,
                       QAction* (ExploreActions::*which)() const = &ExploreActions::CurvesAction) {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, pixel);
        QMenu* menu = form->Explore().Menu();
        if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            return nullptr;
        }
        QAction* action = (form->Explore().*which)();
        const bool offered = menu->actions().contains(action) && action->isEnabled();
        // Closed with Esc; the offscreen platform leaves the window to be activated again.
        QTest::keyClick(menu, Qt::Key_Escape);
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
        return offered ? action : nullptr;
    }

    // «Кривые бифуркаций» from the menu at `pixel`, the trace waited for; false when the entry
    // is not offered there or the trace does not end.
    bool TraceAt(QPoint pixel) {
        QAction* action = OfferedAt(pixel);
        if (action == nullptr) return false;
        QSignalSpy ended(&Curves(), &ChartCurves::Ended);
        action->trigger();
        return ended.wait(60000);
    }

    // What the computation traces from `from` with the scan's inputs within the region shown.
    CurvesOfCycle Direct(PlanePoint from) const {
        OrbitInputs orbit(form->Runs().RunInputs());
        return TraceBifurcationCurves(ParametersOf(orbit, 0, 0), StartOf(orbit), from, Visible(),
                                      AnalysisChoice{}.Periods());
    }

    // The curves traced from the stable cell, and those the computation traces from it.
    std::optional<CurvesOfCycle> TraceFromStableCell() {
        const QPoint pixel = PixelOf(kStableA1, kStableA2);
        const std::optional<PlanePoint> cell = CellAt(pixel);
        if (!cell || !TraceAt(pixel) || !errors->messages.isEmpty()) return std::nullopt;
        return Direct(*cell);
    }

    // The chart draws `direct`'s curves: a line each, its points in order, and the special
    // points of all.
    void CheckDrawn(const CurvesOfCycle& direct) {
        QVERIFY(Drawn().Shown().has_value());
        const std::vector<std::vector<QCPCurve*>>& lines = Drawn().Lines();
        QCOMPARE(lines.size(), direct.curves.size());
        std::vector<PlanePoint> special;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const BifurcationCurve& curve = direct.curves[i];
            // The runs end to end, each from the last point of the one before.
            std::vector<std::pair<double, double>> drawn;
            for (const QCPCurve* run : lines[i]) {
                auto point = run->data()->constBegin();
                if (!drawn.empty()) {
                    QCOMPARE(point->key, drawn.back().first);
                    QCOMPARE(point->value, drawn.back().second);
                    ++point;
                }
                for (; point != run->data()->constEnd(); ++point) {
                    drawn.emplace_back(point->key, point->value);
                }
            }
            QCOMPARE(drawn.size(), curve.points.size());
            for (std::size_t j = 0; j < drawn.size(); ++j) {
                QCOMPARE(drawn[j].first, static_cast<double>(curve.points[j].a1));
                QCOMPARE(drawn[j].second, static_cast<double>(curve.points[j].a2));
            }
            for (const SpecialPoint& point : curve.special) special.push_back(point.at);
        }
        const QCPCurveDataContainer& dots = *Drawn().Specials()->data();
        QCOMPARE(static_cast<std::size_t>(dots.size()), special.size());
        auto dot = dots.constBegin();
        for (const PlanePoint& at : special) {
            QCOMPARE(dot->key, static_cast<double>(at.a1));
            QCOMPARE(dot->value, static_cast<double>(at.a2));
            ++dot;
        }
    }

    void CheckNoneDrawn() {
        QVERIFY(!Drawn().Shown());
        QVERIFY(Drawn().Lines().empty());
        QVERIFY(Drawn().Specials() == nullptr);
        QVERIFY(!Drawn().Key()->visible());
        QCOMPARE(form->Chart1->plottableCount(), 1);  // the scan's points alone
    }

    // Drags the view with the right button by `by` pixels.
    void Pan(QPoint by) {
        const QPoint from = form->Chart1->axisRect()->rect().center(), to = from + by;
        QTest::mousePress(form->Chart1, Qt::RightButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, form->Chart1->mapToGlobal(to), Qt::NoButton,
                         Qt::RightButton, {});
        QApplication::sendEvent(form->Chart1, &move);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, {}, to);
    }

  private slots:
    void init() {
        QVERIFY(OpenWindow(errors, form));
        form->Chart().SetZoomDuration(1);
        Select(form->Group1(), 0);  // the test equation
        form->Edit1->setText(QStringLiteral("0,6"));
        form->Edit2->setText(QStringLiteral("0,5"));
        form->Edit3->setText(QStringLiteral("-1,5"));
        form->Edit10->setText(QStringLiteral("1,5"));
        form->Edit5->setText(QStringLiteral("-1,5"));
        form->Edit11->setText(QStringLiteral("1,5"));
        form->Edit9->setText(QStringLiteral("0,1"));
        QVERIFY(StartAndWait(*form));
    }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void drawsTheCurvesOfTheCellUnderThePointer() {
        const std::optional<CurvesOfCycle> direct = TraceFromStableCell();
        QVERIFY2(direct, qPrintable(errors->messages.join('\n')));
        // The stability triangle's three edges within the view, and corners of it.
        QCOMPARE(direct->period, 1U);
        QCOMPARE(direct->curves.size(), 3U);
        CheckDrawn(*direct);
        std::size_t special = 0;
        for (const BifurcationCurve& curve : direct->curves) special += curve.special.size();
        QVERIFY(special > 0);
        QCOMPARE(form->RunStatus->text(),
                 QStringLiteral("Цикл периода 1: кривых 3, особых точек %1").arg(special));

        // Each kind is named once in the key in its line's pen, the special points after them.
        const QCPLegend& key = *Drawn().Key();
        QVERIFY(key.visible());
        // Beside the plot, not over it: the curves' key covered the map.
        ChartImage(*form);
        QVERIFY(form->Chart1->rect().contains(key.outerRect()));
        QVERIFY(key.outerRect().left() >= form->Chart1->axisRect()->rect().right());
        QStringList expected, named;
        for (const BifurcationCurve& curve : direct->curves) {
            const QString name = Text(kCurveKinds[static_cast<std::size_t>(curve.kind)].name);
            if (!expected.contains(name)) expected << name;
        }
        expected << QStringLiteral("бифуркация вырожденная") << QStringLiteral("особые точки");
        for (int i = 0; i < key.itemCount(); ++i) {
            named << static_cast<QCPPlottableLegendItem*>(key.item(i))->plottable()->name();
        }
        QCOMPARE(named, expected);
        // A line's swatch lies over the line's two edges, as on the plot: the dark one shows on
        // the key's white, about the line's own colour.
        const QImage keyShown = ChartImage(*form);
        for (int i = 0; i + 1 < key.itemCount(); ++i) {
            auto* item = static_cast<QCPPlottableLegendItem*>(key.item(i));
            const QRect icon(item->rect().topLeft(), key.iconSize());
            const QRgb own = item->plottable()->pen().color().rgb();
            int ownPixels = 0, edgePixels = 0;
            for (int y = icon.top(); y <= icon.bottom(); ++y) {
                for (int x = icon.left(); x <= icon.right(); ++x) {
                    const QRgb pixel = keyShown.pixel(x, y);
                    ownPixels += pixel == own ? 1 : 0;
                    edgePixels += pixel == qRgb(0x20, 0x20, 0x20) ? 1 : 0;
                }
            }
            QVERIFY2(ownPixels > 0 && edgePixels > 0, qPrintable(item->plottable()->name()));
        }
        // Kinds differ by colour; the test equation is linear, every coefficient 0: each line
        // is dotted, degenerate.
        const std::vector<std::vector<QCPCurve*>>& lines = Drawn().Lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].size(), std::size_t{1});
            QCOMPARE(lines[i][0]->pen().style(), Qt::DotLine);
            for (std::size_t j = 0; j < i; ++j) {
                if (direct->curves[i].kind == direct->curves[j].kind) continue;
                QVERIFY(lines[i][0]->pen().color() != lines[j][0]->pen().color());
            }
        }

        // A special point's tooltip, as the pointer resting on it shows it, names it and where.
        int tips = 0;
        for (const BifurcationCurve& curve : direct->curves) {
            for (const SpecialPoint& point : curve.special) {
                const QPoint at =
                    PixelOf(static_cast<double>(point.at.a1), static_cast<double>(point.at.a2));
                if (!form->Chart1->axisRect()->rect().contains(at)) continue;
                QHelpEvent rest(QEvent::ToolTip, at, form->Chart1->mapToGlobal(at));
                QApplication::sendEvent(form->Chart1, &rest);
                const QString tip = QToolTip::text();
                QVERIFY2(
                    tip.startsWith(Text(kSpecialKinds[static_cast<std::size_t>(point.kind)].name) +
                                   QStringLiteral(": a1 = ")),
                    qPrintable(tip));
                QVERIFY2(tip.endsWith(QStringLiteral(" 0")) &&
                             tip.contains(QStringLiteral("; коэффициент ")),
                         qPrintable(tip));
                ++tips;
            }
        }
        QVERIFY(tips > 0);
        // Away from them, none.
        QVERIFY(Drawn().ToolTipAt(PixelOf(kStableA1, kStableA2)).isEmpty());
        form->Chart1->replot();
        SaveArtifact(*form, QStringLiteral("bifurcation-curves.png"));
    }

    // «Кривые бифуркаций: каскад…» over the logistic map (control equation 1, a1 = −r, a2 = r
    // rescaled) asks for the longest period and draws what the computation traces with it:
    // the flips of the periods 1 to 8, solid, every doubling soft, with the key saying so.
    void drawsTheCascadeItAskedFor() {
        Select(form->Group1(), 1);
        SetBoxes(*form, {"0,6", "0,5", "-1,5", "", "2,5", "", "", "", "0,05", "-0,5", "3,6"});
        QVERIFY(StartAndWait(*form));
        const QPoint pixel = PixelOf(-1, 2.8);
        const std::optional<PlanePoint> cell = CellAt(pixel);
        QVERIFY(cell);
        QAction* action = OfferedAt(pixel, &ExploreActions::CascadeAction);
        QVERIFY(action != nullptr);
        QSignalSpy ended(&Curves(), &ChartCurves::Ended);
        action->trigger();
        auto* dialog = qobject_cast<QInputDialog*>(Curves().Asking());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->intValue(), 64);
        dialog->setIntValue(8);
        dialog->accept();
        QVERIFY(ended.wait(60000));
        QCOMPARE(errors->messages, QStringList());
        OrbitInputs orbit(form->Runs().RunInputs());
        const CurvesOfCycle direct =
            TraceBifurcationCurves(ParametersOf(orbit, 0, 0), StartOf(orbit), *cell, Visible(),
                                   AnalysisChoice{}.Periods(), nullptr, {8, 0});
        CheckDrawn(direct);
        std::vector<unsigned> periods;
        for (std::size_t i = 0; i < direct.curves.size(); ++i) {
            QCOMPARE(direct.curves[i].kind, CurveKind::Flip);
            periods.push_back(direct.curves[i].period);
            for (const QCPCurve* run : Drawn().Lines()[i]) {
                QCOMPARE(run->pen().style(), Qt::SolidLine);
            }
        }
        QCOMPARE(periods, (std::vector<unsigned>{1, 2, 4, 8}));
        QStringList named;
        for (int i = 0; i < Drawn().Key()->itemCount(); ++i) {
            named << static_cast<QCPPlottableLegendItem*>(Drawn().Key()->item(i))
                         ->plottable()
                         ->name();
        }
        QVERIFY2(named.contains(QStringLiteral("бифуркация мягкая")), qPrintable(named.join("; ")));

        // Saved as --cascade writes them, with the normal forms' columns.
        QTemporaryDir here;
        const QString csv = here.filePath(QStringLiteral("cascade.csv"));
        {
            ChosenFile chosen(csv, 0);
            form->Explore().SaveCurvesAction()->trigger();
        }
        QCOMPARE(errors->messages, QStringList());
        std::ostringstream expected;
        WriteCurvesCsv(expected, direct);
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("curve,kind,period,a1,a2,coefficient,criticality\n"));
        QCOMPARE(bytes, QByteArray::fromStdString(expected.str()));
    }

    // After F5 the entry traces from the recomputed cell, within the zoomed view.
    void tracesAfterARecompute() {
        QVERIFY(DragZoom(*form, QRect(PixelOf(-1.2, 1.2), PixelOf(0.5, -0.5))));
        QVERIFY(RecomputeAndWait(*form));
        const std::optional<CurvesOfCycle> direct = TraceFromStableCell();
        QVERIFY2(direct, qPrintable(errors->messages.join('\n')));
        QVERIFY(!direct->curves.empty());
        CheckDrawn(*direct);
    }

    // Zooms and pans move the lines with the plane, their points as they were.
    void stayThroughZoomsAndPans() {
        const std::optional<CurvesOfCycle> direct = TraceFromStableCell();
        QVERIFY(direct);
        const double before = Drawn().Lines().front().front()->coordsToPixels(0.5, 0.5).x();
        QVERIFY(DragZoom(*form, QRect(PixelOf(-1.2, 1.2), PixelOf(0.5, -0.5))));
        CheckDrawn(*direct);
        QVERIFY(Drawn().Lines().front().front()->coordsToPixels(0.5, 0.5).x() != before);
        Pan(QPoint(60, -40));
        CheckDrawn(*direct);
    }

    // What a new picture does to them: those of the same map within the region they were
    // traced in keep them, any other takes them away.
    void followOrGoWithANewPicture_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("F5 of the same view") << QStringLiteral("F5") << true;
        QTest::newRow("F5 after zooming in") << QStringLiteral("zoom, F5") << true;
        QTest::newRow("F5 after a pan out of the region") << QStringLiteral("pan, F5") << false;
        QTest::newRow("Start again") << QStringLiteral("Start") << true;
        QTest::newRow("Start from another x(0)") << QStringLiteral("x(0), Start") << false;
        QTest::newRow("Start over a wider region") << QStringLiteral("region, Start") << false;
        QTest::newRow("back from that to the first picture")
            << QStringLiteral("zoom, F5, back") << true;
    }
    void followOrGoWithANewPicture() {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        const std::optional<CurvesOfCycle> direct = TraceFromStableCell();
        QVERIFY(direct);
        if (change.startsWith(QStringLiteral("zoom"))) {
            QVERIFY(DragZoom(*form, QRect(PixelOf(-1.2, 1.2), PixelOf(0.5, -0.5))));
        }
        if (change.startsWith(QStringLiteral("pan"))) Pan(QPoint(60, -40));
        if (change == QStringLiteral("x(0), Start")) form->Edit1->setText(QStringLiteral("0,7"));
        if (change == QStringLiteral("region, Start")) form->Edit10->setText(QStringLiteral("2"));
        if (change.endsWith(QStringLiteral("Start"))) QVERIFY(StartAndWait(*form));
        if (change.contains(QStringLiteral("F5"))) QVERIFY(RecomputeAndWait(*form));
        if (change.endsWith(QStringLiteral("back"))) {
            QTest::keyClick(form->Edit1, Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(form->Runs().RunInputs().Text(kA1ToBox), std::string("1,5"));
        }
        QCOMPARE(errors->messages, QStringList());
        if (kept) {
            CheckDrawn(*direct);
        } else {
            CheckNoneDrawn();
        }
    }

    // «Сохранить кривые…», in the menu while curves are drawn, writes the batch tool's CSV of
    // them; «Сохранить рисунок…» draws them in the picture.
    void saveAsCsvAndInThePicture() {
        OfferedAt(PixelOf(kStableA1, kStableA2));
        QVERIFY(!form->Explore().SaveCurvesAction()->isVisible());
        const std::optional<CurvesOfCycle> direct = TraceFromStableCell();
        QVERIFY(direct);
        QVERIFY(OfferedAt(PixelOf(kStableA1, kStableA2)) != nullptr);
        QVERIFY(form->Explore().SaveCurvesAction()->isVisible());
        QTemporaryDir here;
        const QString csv = here.filePath(QStringLiteral("curves.csv"));
        {
            ChosenFile chosen(csv, 0);
            form->Explore().SaveCurvesAction()->trigger();
            QCOMPARE(chosen.titles, QStringList{QStringLiteral("Сохранить кривые")});
        }
        QCOMPARE(errors->messages, QStringList());
        std::ostringstream expected;
        WriteCurvesCsv(expected, *direct);
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(expected.str()));

        // Each kind's colour is in the picture, along its line.
        const QString png = here.filePath(QStringLiteral("map.png"));
        {
            ChosenFile chosen(png, 0);
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(errors->messages, QStringList());
        const QImage picture(png);
        QVERIFY(!picture.isNull());
        const double scale = static_cast<double>(picture.width()) / form->Chart1->width();
        std::vector<const QCPCurve*> all;
        for (const std::vector<QCPCurve*>& runs : Drawn().Lines())
            all.insert(all.end(), runs.begin(), runs.end());
        for (const QCPCurve* line : all) {
            const QRgb colour = line->pen().color().rgb();
            int found = 0;
            for (auto point = line->data()->constBegin(); point != line->data()->constEnd();
                 ++point) {
                const QPointF at = line->coordsToPixels(point->key, point->value) * scale;
                const QPoint pixel = at.toPoint();
                if (!picture.rect().contains(pixel)) continue;
                found += picture.pixel(pixel) == colour ? 1 : 0;
            }
            QVERIFY2(found > 0, qPrintable(line->name()));
        }
    }

    // Esc stops a trace under way: nothing drawn, no error, the line under the chart says so.
    void escStopsATrace() {
        QVERIFY(TraceFromStableCell());
        QAction* action = OfferedAt(PixelOf(kStableA1, kStableA2));
        QVERIFY(action != nullptr);
        QSignalSpy ended(&Curves(), &ChartCurves::Ended);
        const RunHold hold(form->Runs(), 0);  // so that Esc comes before the end
        action->trigger();
        QVERIFY(form->Runs().Running());
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(ended.wait(10000));
        QCOMPARE(errors->messages, QStringList());
        QCOMPARE(form->RunStatus->text(), MessageOf(RunStopped()));
        CheckNoneDrawn();
    }

    // A point outside the stability triangle: the error is reported, the curves drawn before
    // are gone and none are drawn.
    void aPointWithoutAStableCycleReportsIt() {
        QVERIFY(TraceFromStableCell());
        QVERIFY(TraceAt(PixelOf(1.3, 1.3)));
        QCOMPARE(errors->messages.size(), 1);
        QVERIFY2(errors->messages.front().contains(QStringLiteral("нет устойчивого цикла")),
                 qPrintable(errors->messages.front()));
        CheckNoneDrawn();
        QVERIFY(!form->Runs().Running());
    }
};

QTEST_MAIN(BifurcationCurvesTest)
#include "bifurcation_curves.moc"
