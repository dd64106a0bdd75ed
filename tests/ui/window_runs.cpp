// Start from the window: the four kinds of work with the default texts give what the Start
// command gives, errors are reported while the window, its plot and its list stay, and the
// next Start works. Saves a picture of the window after the default scan.
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>

#include "WindowTest.h"
#include "engine/Verdict.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "ui/chart/Chart.h"
#include "ui/runs/StatusLabel.h"

using namespace orbitscope;
using namespace orbitscope::test;

class WindowRuns : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    QLineEdit* Box(const QString& name) { return form->findChild<QLineEdit*>(name); }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void defaultTextsInEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("colour");  // -1: the verdicts' colours
        QTest::newRow("solution region") << 0 << 1600 << -1;
        QTest::newRow("particular solution") << 1 << 1 << -1;
        QTest::newRow("bifurcation") << 2 << 40 << 0x0000FF;
        QTest::newRow("Poincare") << 3 << 40 << 0xFF0000;
    }
    void defaultTextsInEachMode() {
        QFETCH(int, mode);
        QFETCH(int, points);
        QFETCH(int, colour);
        if (mode != 0) Select(form->Group2(), mode);
        QVERIFY(StartAndWait(*form));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const std::vector<PlotPoint> shown = PointsOf(*form);
        QCOMPARE(shown.size(), static_cast<std::size_t>(points));
        for (const PlotPoint& p : shown) {
            if (colour >= 0) {
                QCOMPARE(p.colour, static_cast<TColor>(colour));
                QCOMPARE(p.verdict, PlotPoint::kNoVerdict);
            } else {
                QVERIFY(p.verdict >= 0 && p.verdict < kVerdictCount);
                QCOMPARE(p.colour, InfoOf(static_cast<Verdict>(p.verdict)).colour);
            }
        }
        // The window shows exactly what the Start command makes of the same inputs.
        FormInputs in = DefaultFormInputs();
        in.workMode = mode;
        const DirectRun direct(in, MemoSilentAfter(mode, EngineState{}.MemoSilent));
        QVERIFY(direct.error.isEmpty());
        QCOMPARE(shown.size(), direct.points.size());
        QVERIFY(SamePoints(shown, direct.points, direct.points.size()));
        QCOMPARE(LinesOf(*form), direct.lines);
        if (mode == 1) QVERIFY(LinesOf(*form).size() > 1);  // the iterates, then the verdict
        if (mode == 0) QVERIFY(LinesOf(*form).size() <= 1);
        QVERIFY(form->Button1->isEnabled());
    }

    void diagramPointsWhereExpected() {
        Select(form->Group2(), 2);
        QVERIFY(StartAndWait(*form));
        std::vector<PlotPoint> p = PointsOf(*form);
        QCOMPARE(p.size(), std::size_t{40});
        QCOMPARE(p[0].x, -5.0);
        QCOMPARE(p[0].y, -5.5);
        QCOMPARE(p[1].x, -4.75);
        QCOMPARE(p[1].y, 23.125);
        QCOMPARE(p.back().x, 5.0);
        Select(form->Group2(), 3);
        QVERIFY(StartAndWait(*form));
        p = PointsOf(*form);
        QCOMPARE(p.size(), std::size_t{40});
        QCOMPARE(p[0].x, 0.6);
        QCOMPARE(p[0].y, -5.5);
        QCOMPARE(p[2].x, 24.5);
        QCOMPARE(p[2].y, -95.0);
    }

    // The status line shows a message whole: what does not fit is cut from its middle, and
    // its tooltip gives the full text.
    void statusLineShowsWholeMessages_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("fits");
        QTest::newRow("zero step") << "0" << true;
        QTest::newRow("too many points") << "0,0003" << false;
    }
    void statusLineShowsWholeMessages() {
        QFETCH(QString, step);
        QFETCH(bool, fits);
        form->Edit9->setText(step);
        QVERIFY(StartAndWait(*form));
        QCOMPARE(errors->messages.size(), 1);
        const QString message = errors->messages[0];
        StatusLabel& status = *form->RunStatus;
        QCOMPARE(status.text(), message);
        const QString shown = status.ShownText();
        QVERIFY2(status.fontMetrics().horizontalAdvance(shown) <= status.contentsRect().width(),
                 qPrintable(shown));
        QCOMPARE(shown == message, fits);
        QVERIFY2(shown.startsWith(message.left(10)) && shown.endsWith(message.right(10)),
                 qPrintable(shown));

        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), status.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&status, &help);
        QCOMPARE(QToolTip::text(), message);
        QToolTip::hideText();
    }

    // Limits that give no cell, or no a2 of the diagram, say so on the status line; with a cell
    // or a point to draw, the line stays empty.
    void limitsWithNothingToDrawSaySo_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("limits");  // Edit3, Edit10, Edit5, Edit11
        QTest::addColumn<QString>("status");
        QTest::newRow("a1 reversed")
            << 0 << QStringList{"5", "-5", "-5", "5"}
            << "Пределы не дают ни одной клетки: нижний предел a1 (5) не меньше верхнего (-5)";
        QTest::newRow("a2 empty") << 0 << QStringList{"-5", "5", "1,5", "1,5"}
                                  << "Пределы не дают ни одной клетки: нижний предел a2 (1,5) не "
                                     "меньше верхнего (1,5)";
        QTest::newRow("one cell") << 0 << QStringList{"0", "0,1", "0", "0,1"} << "";
        QTest::newRow("diagram, a2 reversed")
            << 2 << QStringList{"-5", "5", "3", "-3"}
            << "Пределы не дают ни одного значения a2: нижний предел a2 (3) не меньше верхнего "
               "(-3)";
        QTest::newRow("Poincaré: its points need no limits")
            << 3 << QStringList{"5", "-5", "5", "-5"} << "";
    }
    void limitsWithNothingToDrawSaySo() {
        QFETCH(int, mode);
        QFETCH(QStringList, limits);
        QFETCH(QString, status);
        if (mode != 0) Select(form->Group2(), mode);
        const QStringList boxes{"Edit3", "Edit10", "Edit5", "Edit11"};
        for (int i = 0; i < boxes.size(); ++i) Box(boxes[i])->setText(limits[i]);
        QVERIFY(StartAndWait(*form));
        QCOMPARE(form->RunStatus->text(), status);
        QCOMPARE(form->Series1->Count() == 0, !status.isEmpty());
        QVERIFY(errors->messages.isEmpty());
        if (status.isEmpty()) return;
        // Back from a picture with points, the line says it again.
        Box(QStringLiteral("Edit3"))->setText(QStringLiteral("-5"));
        Box(QStringLiteral("Edit10"))->setText(QStringLiteral("5"));
        Box(QStringLiteral("Edit5"))->setText(QStringLiteral("-5"));
        Box(QStringLiteral("Edit11"))->setText(QStringLiteral("5"));
        QVERIFY(StartAndWait(*form));
        QVERIFY(form->RunStatus->text().isEmpty());
        form->Runs().ViewBack();
        QCOMPARE(form->RunStatus->text(), status);
    }

    // The readout of a converging point ends with its limit, and that of a fixed point with its
    // x, as the particular solution at the cell lists them, once the pointer has rested there.
    void readoutEndsWithTheVerdictsNumber_data() {
        QTest::addColumn<int>("verdict");
        QTest::newRow("converging") << static_cast<int>(Verdict::Converging);
        QTest::newRow("fixed point") << static_cast<int>(Verdict::Cycle1);
    }
    void readoutEndsWithTheVerdictsNumber() {
        QFETCH(int, verdict);
        QVERIFY(StartAndWait(*form));
        const std::vector<PlotPoint> points = PointsOf(*form);
        // The last of its verdict: far from the first cells, whose orbits are the same as any.
        const auto point = std::find_if(points.rbegin(), points.rend(),
                                        [&](const PlotPoint& p) { return p.verdict == verdict; });
        QVERIFY(point != points.rend());
        // The default plane's running sums are the doubles plotted: its steps are exact.
        FormInputs particular = form->Inputs();
        particular.workMode = 1;
        particular.Text(kA1FromBox) = FloatToStr(point->x);
        particular.Text(kA2FromBox) = FloatToStr(point->y);
        const DirectRun direct(particular, 0);
        const QString text = QString::fromUtf8(InfoOf(static_cast<Verdict>(verdict)).text.data());
        // Its iterates, then the verdict's line.
        const auto listed =
            std::find_if(direct.lines.cbegin(), direct.lines.cend(),
                         [&](const QString& line) { return line.startsWith(text); });
        QVERIFY(listed != direct.lines.cend());
        const QString line = *listed;
        QVERIFY2(line.size() > text.size(), qPrintable(line));

        const QPoint pixel(
            static_cast<int>(std::lround(form->Chart1->xAxis->coordToPixel(point->x))),
            static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(point->y))));
        QCOMPARE(form->Chart().PointAt(pixel), static_cast<long>(points.rend() - point - 1));
        QTest::mouseMove(form->Chart1, pixel);
        QVERIFY2(form->PointerReadout->text().endsWith(QStringLiteral(": ") + text),
                 qPrintable(form->PointerReadout->text()));
        QTRY_VERIFY2(form->PointerReadout->text().endsWith(QStringLiteral(": ") + line),
                     qPrintable(form->PointerReadout->text() + " / " + line));
        // Off the point and back: known at once.
        QTest::mouseMove(form->Chart1, pixel + QPoint(0, 40));
        QTest::mouseMove(form->Chart1, pixel);
        QVERIFY(form->PointerReadout->text().endsWith(line));
        QVERIFY(errors->messages.isEmpty());
    }

    void badTextReported_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // the whole of it: the box's label first
        QTest::newRow("zero box, scan")
            << 0 << "Edit8"
            << "abc" << QStringLiteral("Задайте ноль: \"abc\" — не число");
        QTest::newRow("empty step, bifurcation") << 2 << "Edit9"
                                                 << "" << QStringLiteral("Шаг: \"\" — не число");
        QTest::newRow("hidden upper a1, particular")
            << 1 << "Edit10"
            << "пять" << QStringLiteral("Задать a1 (верхний): \"пять\" — не число");
        QTest::newRow("a22 read by equation 3")
            << 0 << "Edit6"
            << "x" << QStringLiteral("Задайте a22: \"x\" — не число");
        QTest::newRow("eps of spaces") << 0 << "Edit7"
                                       << " " << QStringLiteral("Задайте eps: \" \" — не число");
        QTest::newRow("lower a2 beyond the double range")
            << 0 << "Edit5"
            << "-1e400"
            << QStringLiteral(
                   "Пределы a2 (нижний): \"-1e400\" — слишком большое по модулю число: здесь "
                   "можно не больше ≈1,8E308");
        QTest::newRow("long text cut short")
            << 0 << "Edit1" << QString(60, QLatin1Char('x'))
            << QStringLiteral("Лямда 0: \"") + QString(40, QLatin1Char('x')) +
                   QStringLiteral("…\" — не число");
    }
    void badTextReported() {
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Something on the plot and in the list first.
        Select(form->Group2(), 1);
        QVERIFY(StartAndWait(*form));
        const QStringList listed = LinesOf(*form);
        QCOMPARE(form->Series1->Count(), std::size_t{1});
        if (box == QLatin1String("Edit6")) Select(form->Group1(), 3);
        if (mode != 1) Select(form->Group2(), mode);

        const QString good = Box(box)->text();
        Box(box)->setText(text);
        form->Button1->setFocus();
        QVERIFY(StartAndWait(*form));
        QCOMPARE(errors->messages.size(), 1);
        QCOMPARE(errors->messages[0], message);
        // The box is there to be put right, unless it is hidden.
        if (Box(box)->isVisibleTo(form.get())) QCOMPARE(form->focusWidget(), Box(box));
        QCOMPARE(form->RunStatus->text(), errors->messages[0]);
        // Start cleared the plot before the conversion failed; the list is left as it was,
        // except that an orbit clears it before reading the a22 box.
        QCOMPARE(form->Series1->Count(), std::size_t{0});
        if (box != QLatin1String("Edit6")) {
            QCOMPARE(LinesOf(*form), listed);
        } else {
            QVERIFY(LinesOf(*form).isEmpty());
        }
        QVERIFY(form->isVisible());
        QVERIFY(form->Button1->isEnabled());
        QVERIFY(!Box(box)->isReadOnly());

        Box(box)->setText(good);
        QVERIFY(StartAndWait(*form));
        QCOMPARE(errors->messages.size(), 1);
        QVERIFY(form->Series1->Count() > 0);
    }

    void errorPartWayKeepsWhatWasDrawn() {
        // a1 = 1e100 in the Poincaré diagram: the iterates pass the double range after a few
        // points, and handing the next one to the plot overflows.
        Select(form->Group2(), 3);
        Box(QStringLiteral("Edit5"))->setText(QStringLiteral("1e100"));
        QVERIFY(StartAndWait(*form));
        QCOMPARE(errors->messages.size(), 1);
        const std::size_t drawn = form->Series1->Count();
        QVERIFY(drawn > 0 && drawn < 40);
        const DirectRun direct(form->Inputs(), 1);
        QCOMPARE(direct.error, errors->messages[0]);
        QCOMPARE(drawn, direct.points.size());
        QVERIFY(SamePoints(PointsOf(*form), direct.points, drawn));
        Box(QStringLiteral("Edit5"))->setText(QStringLiteral("-5"));
        QVERIFY(StartAndWait(*form));
        QCOMPARE(form->Series1->Count(), std::size_t{40});
        QCOMPARE(errors->messages.size(), 1);
    }

    // A scan denser than the pixels was drawn up to 2,3 pixels off its axes: the last of the
    // overlapping squares showed, not the nearest. Control equation 1 from (0,5; 0,6) at a step
    // of 0,004, probed across two edges the batch tool puts between its cells: along a1 at
    // a2 = 0,64 (diverging up to -1,668, converging from -1,664) and along a2 at a1 = -3
    // (diverging up to 1,796, a fixed point at 1,8).
    void denseScanDrawnOffItsAxes_data() {
        QTest::addColumn<bool>("alongA1");
        QTest::addColumn<double>("across");  // the other parameter, a cell's
        QTest::addColumn<double>("lastBefore");
        QTest::addColumn<double>("firstAfter");
        QTest::newRow("along a1") << true << 0.64 << -1.668 << -1.664;
        QTest::newRow("along a2") << false << -3.0 << 1.796 << 1.8;
    }
    void denseScanDrawnOffItsAxes() {
        QFETCH(bool, alongA1);
        QFETCH(double, across);
        QFETCH(double, lastBefore);
        QFETCH(double, firstAfter);
        Select(form->Group1(), 1);
        SetBoxes(*form, {"0,5", "0,6", "-4", "", "0", "", "", "", "0,004", "0", "4"});
        QVERIFY(StartAndWait(*form));
        const QImage chart = ChartImage(*form);
        QCPAxis* along = alongA1 ? form->Chart1->xAxis : form->Chart1->yAxis;
        QCPAxis* other = alongA1 ? form->Chart1->yAxis : form->Chart1->xAxis;
        const int line = static_cast<int>(std::lround(other->coordToPixel(across)));
        const double step = 0.004,
                     pixel = std::abs(along->pixelToCoord(1) - along->pixelToCoord(0));
        QVERIFY(pixel > step);  // more than a cell a pixel
        const QRgb diverging = qRgb(0xC0, 0xC0, 0xC0);
        const int edge = static_cast<int>(std::lround(along->coordToPixel(lastBefore)));
        for (int p = edge - 10; p <= edge + 10; ++p) {
            const double at = along->pixelToCoord(p);
            const QPoint where = alongA1 ? QPoint(p, line) : QPoint(line, p);
            // The cell a pixel shows holds the pixel's centre, to a pixel's rounding.
            const long point = form->Chart().PointAt(where);
            QVERIFY(point >= 0);
            const PlotPoint shown = form->Series1->Point(static_cast<std::size_t>(point));
            QVERIFY2(std::abs((alongA1 ? shown.x : shown.y) - at) <= (step + pixel) / 2,
                     qPrintable(QString("%1 shows %2").arg(at).arg(alongA1 ? shown.x : shown.y)));
            QVERIFY(std::abs((alongA1 ? shown.y : shown.x) - across) <= (step + pixel) / 2);
            const bool silver = (chart.pixel(where) | 0xFF000000u) == diverging;
            if (at < lastBefore - step / 2) {
                QVERIFY2(silver, qPrintable(QString::number(at)));
            } else if (at > firstAfter + step / 2) {
                QVERIFY2(!silver, qPrintable(QString::number(at)));
            }
        }
        QVERIFY(errors->messages.isEmpty());
    }

    void screenshotAfterDefaultScan() {
        QVERIFY(StartAndWait(*form));
        QCoreApplication::processEvents();
        const QPixmap shot = form->grab();
        QVERIFY(!shot.isNull());
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        const QString path = QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/window-default-scan.png");
        QVERIFY(shot.save(path));
        // The plot area holds the points' colours, not only the panel's.
        const QImage chart = form->Chart1->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < chart.height(); y += 3)
            for (int x = 0; x < chart.width(); x += 3)
                colours.insert(chart.pixel(x, y) | 0xFF000000u);
        QVERIFY(colours.contains(qRgb(0xC0, 0xC0, 0xC0)));  // silver: diverging
        QVERIFY(colours.contains(qRgb(0x00, 0x80, 0x00)));  // green: converging
    }
};

QTEST_MAIN(WindowRuns)
#include "window_runs.moc"
