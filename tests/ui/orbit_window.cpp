// The orbit behind a point, opened as a user would: a double click on a point of the scan, or
// «Орбита точки» in the chart's menu, shows the one tool window with the point's exact (a1, a2)
// and the scan's verdict, the reasons and the analyses, and the iterates listed and charted;
// the main window goes on working beside it. The orbit's regime stands below the analyses.
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <map>
#include <memory>

#include <qcustomplot.h>

#include "WindowTest.h"
#include "engine/Regime.h"
#include "engine/Verdict.h"
#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/Colours.h"
#include "ui/chart/RegimeColours.h"
#include "ui/tools/OrbitWindow.h"
#include "ui/views/ChartViews.h"
#include "ui/views/ViewTable.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

QString Name(Verdict verdict) {
    const std::string_view name = InfoOf(verdict).name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

class OrbitWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QPoint PixelOf(const PlotPoint& p) const {
        return QPoint(static_cast<int>(std::lround(form->Chart1->xAxis->coordToPixel(p.x))),
                      static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(p.y))));
    }

    // The first point of each verdict the scan drew, by its index.
    std::map<int, std::size_t> OnePointOfEachVerdict() const {
        std::map<int, std::size_t> first;
        const std::vector<PlotPoint> points = PointsOf(*form);
        for (std::size_t i = 0; i < points.size(); ++i) first.emplace(points[i].verdict, i);
        return first;
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void doubleClickShowsTheScansVerdict() {
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        const std::map<int, std::size_t> verdicts = OnePointOfEachVerdict();
        QVERIFY(verdicts.size() >= 5);
        OrbitWindow* window = nullptr;
        for (const auto& [verdict, index] : verdicts) {
            const PlotPoint& point = points[index];
            const QPoint pixel = PixelOf(point);
            QCOMPARE(form->Chart().PointAt(pixel), static_cast<long>(index));
            QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, pixel);
            OrbitWindow* shown = form->Explore().Orbit();
            QVERIFY(shown != nullptr);
            if (window != nullptr) QCOMPARE(shown, window);  // one window, reused
            window = shown;
            QVERIFY(window->isVisible());
            QCOMPARE(window->windowTitle(), QStringLiteral("Орбита точки"));
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            const QString name = Name(static_cast<Verdict>(verdict));
            QVERIFY2(window->VerdictLabel()->text().endsWith(QStringLiteral("Вердикт: ") + name),
                     qPrintable(window->VerdictLabel()->text()));
            QVERIFY(window->Reasons()->text().contains(QStringLiteral(" на итерации ")));
            QVERIFY(window->Analyses()->text().contains(QStringLiteral("Истинный период")));
            // a1 and a2 read back to the plotted doubles.
            const QStringList parts = window->Parameters()->text().split(QStringLiteral("; "));
            QCOMPARE(parts.size(), 2);
            QCOMPARE(static_cast<double>(StrToFloat(parts[0].mid(5).toStdString())), point.x);
            QCOMPARE(static_cast<double>(StrToFloat(parts[1].mid(5).toStdString())), point.y);
            // Every iterate is listed with its index and charted.
            const QStringList lines =
                window->IterateList()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(lines.size() >= 3);
            QVERIFY(lines[0].startsWith(QStringLiteral("0\t")));
            QCOMPARE(window->IteratesChart()->graph(0)->dataCount(), lines.size());
            // The return map plotted the transient too: it is the settled orbit's, x(1002) on
            // past the transient, and a cycle's points are its own few; a diverging orbit's are
            // its iterates.
            const QCustomPlot& map = *window->ReturnMapChart();
            if (verdict == static_cast<int>(Verdict::Diverging)) {
                QVERIFY2(map.xAxis->label().contains(QStringLiteral("расходится")),
                         qPrintable(map.xAxis->label()));
                QCOMPARE(map.graph(0)->dataCount(), lines.size() - 1);
            } else {
                QCOMPARE(map.xAxis->label(), QStringLiteral("x(n), n от 1002 до 2000"));
                QCOMPARE(map.graph(0)->dataCount(), 999);
            }
            if (const unsigned period = InfoOf(static_cast<Verdict>(verdict)).period) {
                QSet<double> keys;
                for (auto p = map.graph(0)->data()->constBegin();
                     p != map.graph(0)->data()->constEnd(); ++p) {
                    keys.insert(std::round(p->key * 1e9) / 1e9);
                }
                QVERIFY2(keys.size() <= static_cast<qsizetype>(period),
                         qPrintable(QString::number(keys.size())));
            }
        }
        QCOMPARE(errors->messages, QStringList());
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        QVERIFY(window->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/orbit-window.png")));
        // The main window still starts runs beside it.
        QVERIFY(StartAndWait(*form));
        QVERIFY(window->isVisible());
    }

    void menuOpensTheOrbitOfThePointUnderIt() {
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        const std::size_t index = points.size() / 2;
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, PixelOf(points[index]));
        QMenu* menu = form->Explore().Menu();
        QTRY_VERIFY(menu != nullptr && menu->isVisible());
        QVERIFY(menu->actions().contains(form->Explore().OrbitAction()));
        QVERIFY(form->Explore().OrbitAction()->isEnabled());
        form->Explore().OrbitAction()->trigger();
        menu->hide();
        QVERIFY(form->Explore().Orbit() != nullptr && form->Explore().Orbit()->isVisible());
        QVERIFY(form->Explore().Orbit()->VerdictLabel()->text().endsWith(
            Name(static_cast<Verdict>(points[index].verdict))));

        // Between the points there is no orbit to show.
        const QPoint between = (PixelOf(points[0]) + PixelOf(points[1])) / 2;
        QVERIFY(form->Chart().PointAt(between) < 0);
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, between);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!form->Explore().OrbitAction()->isEnabled());
        menu->hide();
    }

    // The orbit tool was greyed and the double click did nothing while a view hid the
    // verdicts: the scan's cell under the pointer is found on the plane.
    void orbitGreyedOverAViewInTheVerdictsPlace_data() {
        QTest::addColumn<int>("view");
        for (const ViewEntry& entry : kChartViews) {
            if (entry.fillsCells) QTest::newRow(entry.title) << static_cast<int>(entry.id);
        }
    }
    void orbitGreyedOverAViewInTheVerdictsPlace() {
        QFETCH(int, view);
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        const auto& entry = kChartViews[static_cast<std::size_t>(view)];
        QVERIFY(TriggerAndWait(*form, form->Explore().Views().Action(entry.id)));
        QVERIFY(!form->Series1->visible());
        const std::size_t index = points.size() / 3;
        // Off the point's centre by a pixel: the cell holding the place under the pointer.
        const QPoint pixel = PixelOf(points[index]) + QPoint(1, -1);
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, pixel);
        QMenu* menu = form->Explore().Menu();
        QTRY_VERIFY(menu != nullptr && menu->isVisible());
        QVERIFY(form->Explore().OrbitAction()->isEnabled());
        menu->hide();
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, pixel);
        OrbitWindow* window = form->Explore().Orbit();
        QVERIFY(window != nullptr && window->isVisible());
        QVERIFY(window->VerdictLabel()->text().endsWith(
            Name(static_cast<Verdict>(points[index].verdict))));
        const QStringList parts = window->Parameters()->text().split(QStringLiteral("; "));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(static_cast<double>(StrToFloat(parts[0].mid(5).toStdString())), points[index].x);
        QCOMPARE(static_cast<double>(StrToFloat(parts[1].mid(5).toStdString())), points[index].y);
        QVERIFY(errors->messages.isEmpty());
    }

    // Equation 1 at (0,25; −1,5): the scan says 8-cycle, the orbit's true period is 4, and
    // the window says so beside the verdict.
    void saysWhenTheTruePeriodDisagrees() {
        Select(form->Group1(), 1);
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        const auto point = std::find_if(points.begin(), points.end(), [](const PlotPoint& p) {
            return p.x == 0.25 && p.y == -1.5;
        });
        QVERIFY(point != points.end());
        QCOMPARE(point->verdict, static_cast<int>(Verdict::Cycle8));
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, PixelOf(*point));
        QVERIFY(form->Explore().Orbit() != nullptr);
        const QString analyses = form->Explore().Orbit()->Analyses()->text();
        QVERIFY2(analyses.contains(QStringLiteral("Истинный период 4 (вердикт: 8-цикл)")),
                 qPrintable(analyses));
        QVERIFY(form->Explore().Orbit()->VerdictLabel()->text().endsWith(QStringLiteral("8 цикл")));
    }

    // The test equation at (-0,96; -1,93): the scan says diverging, the orbit settles on the
    // stable fixed point 0, and the window says so beside the verdict.
    void saysWhenAConvergingOrbitIsCalledDiverging() {
        form->Edit3->setText(QStringLiteral("-0,96"));
        form->Edit10->setText(QStringLiteral("-0,9"));
        form->Edit5->setText(QStringLiteral("-1,93"));
        form->Edit11->setText(QStringLiteral("-1,9"));
        form->Edit9->setText(QStringLiteral("1"));
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        QCOMPARE(points.size(), std::size_t{1});
        QCOMPARE(points[0].verdict, static_cast<int>(Verdict::LateDiverging));
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, PixelOf(points[0]));
        QVERIFY(form->Explore().Orbit() != nullptr);
        const QString analyses = form->Explore().Orbit()->Analyses()->text();
        QVERIFY2(analyses.contains(QStringLiteral("Истинный период 1 (вердикт: Расходящиеся)")),
                 qPrintable(analyses));
    }

    // After «Конкретное решение» its point has the one orbit, at the a1 and a2 of its boxes.
    void particularSolutionsPointHasItsOrbit() {
        Select(form->Group2(), 1);
        form->Edit3->setText(QStringLiteral("0,3"));
        form->Edit5->setText(QStringLiteral("0,2"));
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        QCOMPARE(points.size(), std::size_t{1});
        QCOMPARE(points[0].verdict, static_cast<int>(Verdict::Converging));
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, PixelOf(points[0]));
        QMenu* menu = form->Explore().Menu();
        QTRY_VERIFY(menu != nullptr && menu->isVisible());
        QVERIFY(form->Explore().OrbitAction()->isEnabled());
        form->Explore().OrbitAction()->trigger();
        menu->hide();
        OrbitWindow* window = form->Explore().Orbit();
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(window->Parameters()->text(), QStringLiteral("a1 = 0,3; a2 = 0,2"));
        QVERIFY(window->VerdictLabel()->text().endsWith(Name(Verdict::Converging)));
        // The iterates the results list ends with: the limit is the last.
        const QStringList lines =
            window->IterateList()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines[0], QStringLiteral("0\t0,5"));
        QCOMPARE(lines[1], QStringLiteral("1\t0,6"));
        QVERIFY2(LinesOf(*form).back().endsWith(lines.back().section(QLatin1Char('\t'), 1)),
                 qPrintable(LinesOf(*form).back() + " / " + lines.back()));
        QCOMPARE(errors->messages, QStringList());
    }

    // The regime of the one orbit of «Конкретное решение»: the test equation on a1 = −1 turns
    // by arccos(a2 / 2) a step, the logistic map of control equation 1 has its 3-cycle and its
    // chaos.
    void namesTheOrbitsRegime_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("a2");
        QTest::addColumn<QString>("start");  // λ0 and λ1 alike
        QTest::addColumn<QString>("regime");
        QTest::addColumn<TColor>("colour");  // the swatch's; 0 for the rotation's own
        QTest::newRow("rotation by arccos(0,75)")
            << 0 << "-1"
            << "1,5"
            << "0,5"
            << "Режим: квазипериодический, вращение 0,1150267 (совпадают " << TColor{0};
        QTest::newRow("rotation by arccos(0,6)")
            << 0 << "-1"
            << "1,2"
            << "0,5"
            << "Режим: квазипериодический, вращение 0,1475836 (совпадают " << TColor{0};
        QTest::newRow("logistic 3-cycle")
            << 1 << "-1"
            << "3,835"
            << "0,2"
            << "Режим: цикл, период 3" << EntryOf(Regime::Cycle).colour;
        QTest::newRow("logistic chaos")
            << 1 << "-1"
            << "3,9"
            << "0,2"
            << "Режим: хаос, λ1 = 0," << EntryOf(Regime::Chaotic).colour;
    }
    void namesTheOrbitsRegime() {
        QFETCH(int, equation);
        QFETCH(QString, a1);
        QFETCH(QString, a2);
        QFETCH(QString, start);
        QFETCH(QString, regime);
        QFETCH(TColor, colour);
        Select(form->Group1(), equation);
        Select(form->Group2(), kParticularSolution);
        form->Edit1->setText(start);
        form->Edit2->setText(start);
        form->Edit3->setText(a1);
        form->Edit5->setText(a2);
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        QVERIFY(!points.empty());
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, PixelOf(points[0]));
        OrbitWindow* window = form->Explore().Orbit();
        QVERIFY(window != nullptr && window->isVisible());
        const QString text = window->RegimeLabel()->text();
        QVERIFY2(text.contains(regime), qPrintable(text));
        if (regime.contains(QStringLiteral("совпадают"))) {
            // The two stretches agree on all but the last digits of Extended's 19.
            const QString digits = text.section(QStringLiteral("совпадают "), 1).section(' ', 0, 0);
            QVERIFY2(digits.toInt() >= 9 && digits.toInt() <= 19, qPrintable(text));
        }
        // λ1 written as the results list writes a number, not to three decimals.
        if (regime.contains(QStringLiteral("λ1 = "))) {
            const QString value = text.section(QStringLiteral("λ1 = "), 1).section(' ', 0, 0);
            QCOMPARE(QString::fromStdString(FloatToStr(StrToFloat(value.toStdString()))), value);
            QVERIFY2(value.size() > 8, qPrintable(value));
        }
        // The swatch: the regime's colour, a quasi-periodic orbit's that of its rotation.
        const QString rotation = text.section(QStringLiteral("вращение "), 1).section(' ', 0, 0);
        const QColor swatch = colour != 0
                                  ? ToQColor(colour)
                                  : RotationColour(QLocale(QLocale::Russian).toDouble(rotation));
        QVERIFY2(text.contains(swatch.name()), qPrintable(text));
        QCOMPARE(errors->messages, QStringList());
        SaveArtifact(*window,
                     QStringLiteral("orbit-regime-%1.png")
                         .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    }

    void diagramPointsHaveNoOrbit() {
        Select(form->Group2(), 2);  // the bifurcation diagram
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        QVERIFY(!points.empty());
        QTest::mouseDClick(form->Chart1, Qt::LeftButton, {}, PixelOf(points.back()));
        QVERIFY(form->Explore().Orbit() == nullptr);
        QCOMPARE(errors->messages, QStringList());
    }
};

QTEST_MAIN(OrbitWindowTest)
#include "orbit_window.moc"
