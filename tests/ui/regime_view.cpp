// «Режим» (R) shades the visible region by the regime of each cell's orbit, cell for cell as the
// computation finds them on the grid a recompute would scan: quasi-periodic cells by their
// rotation number on the cyclic scale beside the plot, the rest in their regimes' colours; the
// key counts the cells of each regime and the readout names the regime under the pointer.
// Taken away, it gives the verdicts and their key back as they were (its key, Esc and a new
// picture as every map view: map_views.cpp).
#include <QAction>
#include <QLineEdit>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "WindowTest.h"
#include "engine/MapOrbit.h"
#include "engine/Regime.h"
#include "modes/LargestExponents.h"
#include "modes/RegimeMap.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "ui/ExploreActions.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/Colours.h"
#include "ui/chart/RegimeColours.h"
#include "ui/runs/ViewScan.h"
#include "ui/views/ChartViews.h"
#include "ui/views/RegimeView.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// The names and counts of the key's entries, one text each.
QStringList KeyTexts(const ColourKey& key) {
    QStringList texts;
    for (const KeyEntry& entry : key.Entries()) {
        texts << QStringLiteral("%1 %2").arg(entry.name).arg(entry.count);
    }
    return texts;
}

// Within one step of each channel: the gradient's table of levels rounds.
bool NearColour(QRgb a, QRgb b, int step) {
    return std::abs(qRed(a) - qRed(b)) <= step && std::abs(qGreen(a) - qGreen(b)) <= step &&
           std::abs(qBlue(a) - qBlue(b)) <= step;
}

// The test equation on both sides of a1 = −1, where its orbits turn by arccos(a2 / 2) a step:
// the narrow band about it is quasi-periodic, to its left they diverge, to its right they
// converge, a cycle of period 1. The view's cells are square: a short a2 range makes them
// narrow enough for the band.
const QStringList kBandBoxes{"0,5", "0,6", "-1,003", "",       "1,4", "",
                             "",    "",    "0,001",  "-0,997", "1,58"};

}  // namespace

class RegimeViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QAction* Action() { return form->Explore().Views().Action(ViewId::Regimes); }
    const RegimeShading& Shading() {
        return form->Explore().Views().Of<RegimeMapView>(ViewId::Regimes).Shading();
    }
    ColourKey& Key() { return *form->Explore().Key(); }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void shadesTheViewCellForCell_data() {
        QTest::addColumn<int>("equation");
        QTest::addColumn<QStringList>("boxes");  // Edit1 ... Edit11, empty: as they are
        QTest::addColumn<bool>("circles");       // quasi-periodic cells are among them
        QTest::addColumn<QString>("shot");
        QTest::newRow("test equation, default plane")
            << 0 << QStringList() << false << QStringLiteral("regime-map-test.png");
        // The view's columns miss a1 = -1 itself: on either side the orbits spiral in or out,
        // and none is quasi-periodic.
        QTest::newRow("test equation about a1 = -1")
            << 0 << kBandBoxes << false << QStringLiteral("regime-map-band.png");
        // Past its Neimark–Sacker point the fixed point has given way to an invariant circle.
        QTest::newRow("control equation 3, invariant circle")
            << 3 << QStringList{"-0,77", "-0,77", "0,499", "",      "1,25", "1",
                                "",      "",      "0,001", "0,501", "1,35"}
            << true << QStringLiteral("regime-map-control3.png");
    }
    void shadesTheViewCellForCell() {
        QFETCH(int, equation);
        QFETCH(QStringList, boxes);
        QFETCH(bool, circles);
        QFETCH(QString, shot);
        Select(form->Group1(), equation);
        SetBoxes(*form, boxes);
        QVERIFY(StartAndWait(*form));
        const QImage verdicts = ChartImage(*form);
        const QRect plot = form->Chart1->axisRect()->rect();
        const QStringList keyBefore = KeyTexts(Key());
        const QString statusBefore = form->RunStatus->text();
        const std::optional<ViewRecompute> view =
            ViewRecomputeOf(form->Runs().RunInputs(), form->Runs().State(), *form->Chart1);
        QVERIFY(view.has_value());
        const FormInputs inputs = view->inputs;

        QVERIFY(PressAndWait(*form, Qt::Key_R));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        QVERIFY(Action()->isChecked());
        const RegimeShading& shading = Shading();
        QVERIFY(shading.Shown());
        QVERIFY(!form->Series1->visible());

        // Cell for cell the computation's regimes over the grid of the visible rectangle.
        const ScanGrid grid = GridOfBoxes(inputs);
        OrbitInputs orbit(inputs);
        const RegimeMap expected =
            ScanRegimes(ParametersOf(orbit, 0, 0), StartOf(orbit), grid, {}, AllThreads());
        QVERIFY(shading.Map() == expected);
        const int columns = static_cast<int>(grid.columns.values.size());
        const int rows = static_cast<int>(grid.rows.values.size());
        const CellFrame& frame = shading.Frame();
        QCOMPARE(frame.columns, grid.columns.values.size());
        QCOMPARE(frame.rows, grid.rows.values.size());
        QCOMPARE(frame.a1, NarrowToDouble(grid.columns.values.front()));
        QCOMPARE(frame.a2, NarrowToDouble(grid.rows.values.front()));
        const QImage& drawn = shading.Cells().Image();
        QCOMPARE(drawn.width(), columns);
        QCOMPARE(drawn.height(), rows);
        // The scale shown at first, whose colours the quasi-periodic cells take.
        ViewLayer::Scale fitted = RotationScale(shading.Counts(), true);
        std::array<std::size_t, kRegimes.size()> counts{};
        std::optional<std::size_t> circle, cycle;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
                const std::uint8_t code = expected.codes[cell];
                QVERIFY(code < kRegimes.size());
                ++counts[code];
                const bool quasiperiodic = static_cast<Regime>(code) == Regime::Quasiperiodic;
                // The highest row on top.
                const QRgb pixel = drawn.pixel(c, rows - 1 - r);
                if (quasiperiodic) {
                    QCOMPARE(pixel, fitted.gradient.color(expected.rotations[cell], fitted.range));
                    // Amid cells of nearly its shade, so that the pixel at its centre is its
                    // own or as good.
                    const auto near = [&](int dc, int dr) {
                        return NearColour(drawn.pixel(c + dc, rows - 1 - r - dr), pixel, 2);
                    };
                    if (!circle && c > 0 && c + 1 < columns && r > 0 && r + 1 < rows &&
                        near(-1, 0) && near(1, 0) && near(0, -1) && near(0, 1)) {
                        circle = cell;
                    }
                } else {
                    QCOMPARE(pixel, ToRgb(EntryOf(static_cast<Regime>(code)).colour));
                }
                if (static_cast<Regime>(code) == Regime::Cycle && !cycle) cycle = cell;
            }
        }
        QCOMPARE(circle.has_value(), circles);
        QVERIFY(cycle.has_value());

        // The key: each regime present with its count.
        QStringList keyExpected;
        for (const RegimeEntry& entry : kRegimes) {
            const std::size_t count = counts[static_cast<std::size_t>(entry.regime)];
            if (count > 0)
                keyExpected << QStringLiteral("%1 %2").arg(RegimeName(entry.regime)).arg(count);
        }
        QVERIFY(Key().ShowsOwn());
        QCOMPARE(KeyTexts(Key()), keyExpected);
        for (std::size_t i = 0; i < Key().Entries().size(); ++i) {
            const KeyEntry& entry = Key().Entries()[i];
            QVERIFY(Key().rect().contains(Key().EntryRect(i)));
            // «квазиперио/дический» broke inside a syllable: a name breaks at its spaces or
            // with a hyphen before a consonant and a vowel, two letters at least each side.
            const QStringList lines = Key().NameLines(i);
            QCOMPARE(lines.join(QString()).remove(QChar(0x00AD)), entry.name);
            for (qsizetype l = 0; l + 1 < lines.size(); ++l) {
                const QString& line = lines[l];
                const QString& next = lines[l + 1];
                const bool atSpace = line.endsWith(QLatin1Char(' '));
                QVERIFY2(atSpace || (line.endsWith(QChar(0x00AD)) && line.size() >= 3 &&
                                     next.size() >= 2 && next[0].isLetter()),
                         qPrintable(lines.join('|')));
            }
            QCOMPARE(entry.shades.empty(), entry.name != RegimeName(Regime::Quasiperiodic));
        }

        // The scale of the rotations stands beside the plot, inside the chart, and spans the
        // rotations shown.
        const QImage image = ChartImage(*form);
        QVERIFY(shading.Scale() != nullptr);
        const RegimeCounts& span = shading.Counts();
        const bool fits = span.highestRotation > span.lowestRotation;
        QCOMPARE(fits, circles);
        QCOMPARE(shading.Scale()->dataRange(),
                 fits ? QCPRange(span.lowestRotation, span.highestRotation)
                      : QCPRange(0, kMostRotation));
        const QRect scaleRect = shading.Scale()->outerRect();
        QVERIFY(form->Chart1->rect().contains(scaleRect));
        QVERIFY(scaleRect.left() >= form->Chart1->axisRect()->rect().right());
        QVERIFY(form->Chart1->axisRect()->rect().width() < plot.width());
        SaveArtifact(*form, shot);

        // What is drawn: every colour where its cells are, a cycle's cell in the cycles'
        // colour, a quasi-periodic one by its rotation; the readout names each.
        const auto probed = DrawnWhereTheCellsAre(*form, image, grid, drawn);
        QVERIFY2(probed.fault.isEmpty(), qPrintable(probed.fault));
        QVERIFY(probed.colours > 0);
        QCOMPARE(image.pixel(PixelOfCell(*form, grid, *cycle)),
                 ToRgb(EntryOf(Regime::Cycle).colour));
        QVERIFY2(form->Chart()
                     .ReadoutAt(PixelOfCell(*form, grid, *cycle))
                     .contains(QStringLiteral("режим: цикл")),
                 qPrintable(form->Chart().ReadoutAt(PixelOfCell(*form, grid, *cycle))));
        if (circle) {
            const double rotation = expected.rotations[*circle];
            const QRgb shown = image.pixel(PixelOfCell(*form, grid, *circle));
            QVERIFY(NearColour(
                shown, shading.Scale()->gradient().color(rotation, shading.Scale()->dataRange()),
                2));
            const QString readout = form->Chart().ReadoutAt(PixelOfCell(*form, grid, *circle));
            QVERIFY2(readout.contains(QStringLiteral("режим: квазипериодический, ") +
                                      RotationText(rotation)),
                     qPrintable(readout));
        }

        // A click on the scale gives it all the rotations, a second the visible ones again.
        if (circle) {
            const double rotation = expected.rotations[*circle];
            QTest::mouseClick(form->Chart1, Qt::LeftButton, {}, scaleRect.center());
            QCOMPARE(shading.Scale()->dataRange(), QCPRange(0, kMostRotation));
            QCOMPARE(shading.Cells().Image().pixel(
                         static_cast<int>(*circle % static_cast<std::size_t>(columns)),
                         rows - 1 - static_cast<int>(*circle / static_cast<std::size_t>(columns))),
                     RotationGradient().color(rotation, QCPRange(0, kMostRotation)));
            QVERIFY(NearColour(ChartImage(*form).pixel(PixelOfCell(*form, grid, *circle)),
                               RotationColour(rotation).rgb(), 2));
            QTest::mouseClick(form->Chart1, Qt::LeftButton, {}, scaleRect.center());
            QCOMPARE(shading.Scale()->dataRange(),
                     QCPRange(span.lowestRotation, span.highestRotation));
            QVERIFY(ChartImage(*form) == image);
        }

        // Off: the verdicts and their key exactly as they were.
        Action()->trigger();
        QVERIFY(!Action()->isChecked());
        QVERIFY(!shading.Shown());
        QVERIFY(form->Series1->visible());
        QVERIFY(!Key().ShowsOwn());
        QCOMPARE(KeyTexts(Key()), keyBefore);
        QVERIFY(ChartImage(*form) == verdicts);
        QCOMPARE(form->Chart1->axisRect()->rect(), plot);
        QCOMPARE(form->RunStatus->text(), statusBefore);
    }

    // The quasi-periodic cells' shade goes once round the hue circle as the rotation goes from
    // 0 to 0,5, and each differs from the regimes' own colours.
    void rotationScaleIsCyclic() {
        QCOMPARE(RotationColour(0), RotationColour(kMostRotation));
        const std::vector<QColor> shades = RotationShades(7);
        QCOMPARE(shades.size(), std::size_t{7});
        QCOMPARE(shades.front(), shades.back());
        for (std::size_t i = 1; i + 1 < shades.size(); ++i) {
            QVERIFY(shades[i] != shades[0]);
            QVERIFY(shades[i].hsvHueF() > shades[i - 1].hsvHueF() || i == 1);
            for (const RegimeEntry& entry : kRegimes) {
                QVERIFY(!NearColour(shades[i].rgb(), ToRgb(entry.colour), 24));
            }
        }
    }
};

QTEST_MAIN(RegimeViewTest)
#include "regime_view.moc"
