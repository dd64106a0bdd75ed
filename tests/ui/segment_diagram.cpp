// Shift+drag on a region scan and the tool window «Диаграмма вдоль отрезка»: the segment's
// ends are the plane coordinates under the pointer, the diagram is that computed straight from
// the scan's inputs, a zoom in the window computes the part of the segment it shows, a newer
// request replaces an older one, Stop and Esc stop; without Shift a drag zooms as before.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

#include <memory>

#include "DensityChecks.h"
#include "WindowTest.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/runs/ErrorReport.h"
#include "ui/tools/SegmentAxis.h"
#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDiagrams.h"
#include "ui/tools/SegmentDrag.h"
#include "ui/tools/SegmentEndsDialog.h"
#include "ui/views/ChartViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// Drives the main window with simulated clicks, drags, wheel turns and keys, then checks the
// segment window against a diagram that DirectDiagram computes from the same inputs. init opens a
// new window with a finished scan before each test row and cleanup drops it, so the tests share no
// state beyond form and errors within one row. A test reaches the segment window through
// Segments(), by a Shift drag or the ends dialog, and then waits for RunEnded. The spy for that
// signal has to exist before the event loop delivers the end of the run. Places along a segment
// are fractions from 0 at its start to 1 at its end, which A2At and PositionOfA2 convert to and
// from a2.
QPoint PixelOf(const QCustomPlot& chart, double x, double y) {
    return {static_cast<int>(chart.xAxis->coordToPixel(x)),
            static_cast<int>(chart.yAxis->coordToPixel(y))};
}

// The halfway move makes the gesture a real drag with an intermediate pointer position. The keys
// go with the press and the release alone, since QTest::mouseMove takes no modifiers.
void Drag(QWidget* widget, Qt::KeyboardModifiers keys, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, keys, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, keys, to);
}

// The segment window's axis: a2 from the segment's start to its end, both varying on the
// logistic diagonal.
double A2At(const ParameterSegment& segment, double p) {
    // Linear in p: with a2 from 2.8 to 4, p = 0.25 gives 2.8 + 0.25 * 1.2 = 3.1.
    const double from = static_cast<double>(segment.a2From);
    return from + (p * (static_cast<double>(segment.a2To) - from));
}
// The inverse of A2At: on a2 from 2.8 to 4, the value 3.1 gives 0.3 / 1.2 = 0.25. The segment's a2
// ends must differ, or this divides by zero.
double PositionOfA2(const ParameterSegment& segment, double a2) {
    const double from = static_cast<double>(segment.a2From);
    return (a2 - from) / (static_cast<double>(segment.a2To) - from);
}

// Runs of occupied rows in the column nearest to a2 = r: the branches the orbit visits.
int BranchesAt(const AttractorDiagram& diagram, Extended r) {
    // The diagram must have at least one column. Of two columns equally near, the strict
    // comparison keeps the earlier one.
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < diagram.columns.size(); ++i) {
        if (std::fabs(diagram.columns[i].a2 - r) < std::fabs(diagram.columns[nearest].a2 - r)) {
            nearest = i;
        }
    }
    // A branch is counted where an occupied row follows an empty one or opens the column:
    // densities 0 3 1 0 2 give 2. Branches that fall in touching rows count as one, so this suits
    // values of r whose branches lie well apart.
    int runs = 0;
    bool inRun = false;
    for (unsigned row = 0; row < diagram.densityRows; ++row) {
        const bool occupied = diagram.Density(static_cast<unsigned>(nearest), row) > 0;
        if (occupied && !inRun) ++runs;
        inRun = occupied;
    }
    return runs;
}

// The map's rows each get a pixel of the plot, so that drawing drops none: a row per pixel.
void CheckARowPerPixel(const QCustomPlot& chart, const QCPColorMap& map) {
    const QCPRange values = map.data()->valueRange();
    const double pixels = std::fabs(chart.yAxis->coordToPixel(values.upper) -
                                    chart.yAxis->coordToPixel(values.lower));
    // A color map's value range runs between the centres of its outer rows, so n rows span n - 1
    // steps: 401 rows over 400 pixels give exactly 1. Below 1, rows would share pixels and some
    // could vanish from the drawing; the upper bound keeps the rows about as fine as the screen. A
    // failure here returns from this helper alone, and the calling test runs on.
    const double perRow = pixels / (map.data()->valueSize() - 1);
    QVERIFY2(perRow >= 1 && perRow < 1.1, qPrintable(QString::number(perRow)));
}

}  // namespace

// The private slots are the tests; a slot ending in _data supplies the rows for the slot of the
// same name without that ending. Helpers that return a pointer give nullptr on failure, because
// QVERIFY can't be used in a function that returns a value, and the caller checks it.
class SegmentDiagramTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // Collects the messages reported during a test, so that a test can demand that there were
    // none.
    std::unique_ptr<CapturedErrors> errors;

    SegmentDiagrams& Segments() { return *form->Explore().Segments(); }

    // «Диаграмма вдоль отрезка…» clicked in the chart's menu.
    SegmentEndsDialog* OpenEndsDialog() {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        // The menu may appear after the click has returned, so its visibility is waited for before
        // its actions are looked up.
        QMenu* menu = form->Explore().Menu();
        if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            return nullptr;
        }
        QAction* action = Segments().EndsAction();
        if (!menu->actions().contains(action) || !action->isEnabled()) return nullptr;
        // Clicks the entry where the menu draws it instead of triggering the action, so the test
        // also covers the way from the menu to the dialog.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        SegmentEndsDialog* dialog = Segments().EndsDialog();
        return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    // The four texts typed into the boxes, then «OK».
    static void Type(SegmentEndsDialog& dialog, const QStringList& texts) {
        // The boxes run a1 and a2 of the start, then a1 and a2 of the end, and texts must hold
        // four entries in that order. Each box is cleared first, as typing would otherwise add to
        // the text already there.
        for (int i = 0; i < 4; ++i) {
            dialog.Box(i)->clear();
            QTest::keyClicks(dialog.Box(i), texts[i]);
        }
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    // The logistic map's diagonal a1 = -a2 from r = 2,8 to 4, dragged with Shift on the scan
    // of control equation 1; waits for the window's diagram.
    SegmentDiagramWindow* DragLogisticSegment() {
        const QPoint from = PixelOf(*form->Chart1, -2.8, 2.8), to = PixelOf(*form->Chart1, -4, 4);
        Drag(form->Chart1, Qt::ShiftModifier, from, to);
        SegmentDiagramWindow* window = Segments().Window();
        if (window == nullptr) return nullptr;
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        // The wait is skipped if a diagram is already there, since a spy made after the run's end
        // would wait in vain. On a window that already shows an earlier segment this returns at
        // once, without waiting for the new run.
        if (window->Diagram() == nullptr && !ended.wait(60000)) return nullptr;
        return window;
    }

  private slots:
    // Leaves the chart with a finished scan of equation 1, which the Shift drags need. A failure
    // here makes Qt Test skip the test itself.
    void init() {
        QVERIFY(OpenWindow(errors, form));
        // Keeps zoom animations short, so that tests waiting for their end lose little time.
        form->Chart().SetZoomDuration(1);
        Select(form->Group1(), 1);
        QVERIFY(StartAndWait(*form));
    }
    // The form goes first, so errors outlives it. Left to the destructor the order would be the
    // reverse, as members are destroyed from the last declared to the first.
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void shiftDragShowsTheDiagramAlongTheSegment() {
        const QCPRange x = form->Chart1->xAxis->range(), y = form->Chart1->yAxis->range();
        const QPoint from = PixelOf(*form->Chart1, -2.8, 2.8), to = PixelOf(*form->Chart1, -4, 4);
        // The gesture is spelled out instead of calling Drag, because the line has to be checked
        // while the button is still down.
        QTest::mousePress(form->Chart1, Qt::LeftButton, Qt::ShiftModifier, from);
        QTest::mouseMove(form->Chart1, (from + to) / 2);
        QVERIFY(Segments().Drag()->LineShown());  // the rubber line follows the pointer
        QTest::mouseMove(form->Chart1, to);
        QTest::mouseRelease(form->Chart1, Qt::LeftButton, Qt::ShiftModifier, to);
        SegmentDiagramWindow* window = Segments().Window();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Диаграмма вдоль отрезка"));
        QVERIFY(!window->isModal());
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        // The run must still be under way here: that shows that the spy was made in time and that
        // the next wait catches the end of this run.
        QVERIFY(window->Running());
        QVERIFY(ended.wait(60000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));

        // The ends are the plane's coordinates under the press and the release.
        const ParameterSegment& segment = window->Segment();
        // Compared with the coordinates of the whole pixels, not with -2.8 and 2.8: PixelOf cuts
        // off the fraction of a pixel, so the drag starts slightly beside the point asked for.
        QCOMPARE(segment.a1From, Extended(form->Chart1->xAxis->pixelToCoord(from.x())));
        QCOMPARE(segment.a2From, Extended(form->Chart1->yAxis->pixelToCoord(from.y())));
        QCOMPARE(segment.a1To, Extended(form->Chart1->xAxis->pixelToCoord(to.x())));
        QCOMPARE(segment.a2To, Extended(form->Chart1->yAxis->pixelToCoord(to.y())));
        QVERIFY(
            window->Ends()->text().contains(QString::fromStdString(FloatToStr(segment.a1From))));
        // The drag neither zoomed nor panned the chart.
        QVERIFY(!form->Chart().Zoomed());
        QCOMPARE(form->Chart1->xAxis->range(), x);
        QCOMPARE(form->Chart1->yAxis->range(), y);

        // The direct computation takes the window's own row count; with another one the two
        // diagrams could not be compared cell by cell.
        const unsigned rows = window->Diagram()->densityRows;
        const AttractorDiagram direct =
            DirectDiagram(form->Runs().RunInputs(), segment, *window->Chart(), rows);
        CompareDiagrams(*window->Diagram(), direct);
        CheckARowPerPixel(*window->Chart(), *window->Map());
        // a2 across, from the press to the release, with a1 on the line through the ends.
        const QCPRange a2(A2At(segment, 0), A2At(segment, 1));
        CheckMapShows(*window->Map(), direct, a2);
        QCOMPARE(window->Chart()->xAxis->range(), a2);
        QVERIFY2(window->Chart()->xAxis->label().startsWith(QStringLiteral("a2 (a1 = ")),
                 qPrintable(window->Chart()->xAxis->label()));
        QVERIFY(window->Status()->text().startsWith(QStringLiteral("a2 от ")));
        QVERIFY(window->Chart()->yAxis->range().contains(static_cast<double>(direct.minX)));
        QVERIFY(window->Chart()->yAxis->range().contains(static_cast<double>(direct.maxX)));

        // The logistic map's picture: x' = a2 x + a1 x² is r y (1 - y) with r = a2 at any a1.
        QCOMPARE(BranchesAt(direct, 2.9L), 1);
        QCOMPARE(BranchesAt(direct, 3.2L), 2);
        QCOMPARE(BranchesAt(direct, 3.5L), 4);
        QCOMPARE(BranchesAt(direct, 3.835L), 3);

        // Saving fails if the folder is missing; mkpath also succeeds when it already exists.
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        // QCustomPlot paints from a buffer that replot refreshes, so both charts are redrawn
        // before they are grabbed.
        window->Chart()->replot();
        form->Chart1->replot();
        QVERIFY(
            window->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/segment-diagram.png")));
        QVERIFY(form->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/segment-drawn.png")));

        // A second segment reuses the window.
        Drag(form->Chart1, Qt::ShiftModifier, PixelOf(*form->Chart1, -1, 1), to);
        // The same pointer proves the reuse, and it also keeps the spy made for the first run
        // valid for the second.
        QCOMPARE(Segments().Window(), window);
        QVERIFY(ended.wait(60000));
        QCOMPARE(window->Segment().a1From,
                 Extended(form->Chart1->xAxis->pixelToCoord(PixelOf(*form->Chart1, -1, 1).x())));

        // The next picture takes the segment off the chart.
        QVERIFY(Segments().Drag()->LineShown());
        QVERIFY(StartAndWait(*form));
        QVERIFY(!Segments().Drag()->LineShown());
        // Not merely hidden: no item may be left on the chart, or each segment would add one.
        QCOMPARE(form->Chart1->itemCount(), 0);
    }

    // Whatever makes the next picture, the segment drawn over the last one goes as it begins.
    void everyNewPictureTakesTheSegmentAway_data() {
        QTest::addColumn<QString>("picture");
        QTest::newRow("Start") << QStringLiteral("Start");
        QTest::newRow("F5") << QStringLiteral("F5");
        QTest::newRow("Alt+Left") << QStringLiteral("Alt+Left");
    }
    void everyNewPictureTakesTheSegmentAway() {
        QFETCH(QString, picture);
        // Going back needs an earlier view, which this recomputation provides. It comes before the
        // drag, since a new picture would remove the segment under test.
        if (picture == QStringLiteral("Alt+Left")) QVERIFY(RecomputeAndWait(*form));
        QVERIFY(DragLogisticSegment() != nullptr);
        QVERIFY(Segments().Drag()->LineShown());
        if (picture == QStringLiteral("Start")) {
            QVERIFY(StartAndWait(*form));
        } else if (picture == QStringLiteral("F5")) {
            QVERIFY(RecomputeAndWait(*form));
        } else {
            QVERIFY(form->Runs().CanGo(ViewMove::Back));
            QTest::keyClick(form->Edit1, Qt::Key_Left, Qt::AltModifier);
            // There was exactly one step to take back. The checks follow without a wait for the
            // picture to finish, so the segment has to go as the step begins.
            QVERIFY(!form->Runs().CanGo(ViewMove::Back));
        }
        QVERIFY(!Segments().Drag()->LineShown());
        QCOMPARE(form->Chart1->itemCount(), 0);
    }

    // Inside the test equation's stability triangle every orbit settles on x = 0: the batch
    // tool draws that as a line, and so does the window.
    void aFixedPointAtZeroIsALine() {
        Select(form->Group1(), 0);
        QVERIFY(StartAndWait(*form));
        // Built on the stack with the form as parent, it is destroyed at the end of the test,
        // before the form could delete it as a child. It takes its segment directly, without a
        // drag.
        SegmentDiagramWindow window(form.get());
        QSignalSpy ended(&window, &SegmentDiagramWindow::RunEnded);
        // a1 stays at -0.5 while a2 goes from -1 to 1.
        window.Show(form->Runs().RunInputs(), ParameterSegment{-0.5L, -1, -0.5L, 1});
        QVERIFY(ended.wait(60000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const AttractorDiagram& diagram = *window.Diagram();
        // With values this close together, an axis fitted to the data alone would have almost no
        // height. The next checks demand a range that still holds 0 and gives each row its pixel.
        QVERIFY(diagram.maxX - diagram.minX < 1e-8L);
        QVERIFY(window.Chart()->yAxis->range().contains(0));
        CheckARowPerPixel(*window.Chart(), *window.Map());
        // The line across: a pixel for nearly every column.
        QVERIFY(FullestPixels(*window.Chart()) > window.Chart()->axisRect()->width() / 2);
        SaveArtifact(window, QStringLiteral("segment-fixed-point.png"));
    }

    // The logistic cascade typed as a ray from r = 4 down to r = 2,8 on a1 = -a2.
    void typedEndsOpenTheWindow() {
        SegmentEndsDialog* dialog = OpenEndsDialog();
        QVERIFY(dialog != nullptr);
        // The texts mix whole numbers, a decimal comma and surrounding spaces, all of which must
        // be accepted.
        Type(*dialog, {"-4", "4", "-2,8", " 2,8 "});
        QVERIFY(!dialog->isVisible());
        SegmentDiagramWindow* window = Segments().Window();
        QVERIFY(window != nullptr);
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        QVERIFY(ended.wait(60000));
        QVERIFY2(errors->messages.isEmpty(), qPrintable(errors->messages.join('\n')));
        const ParameterSegment& segment = window->Segment();
        // Typed values must arrive as they are, unlike dragged ends, which are limited to the
        // coordinates of pixels.
        QCOMPARE(segment.a1From, -4.0L);
        QCOMPARE(segment.a2From, 4.0L);
        QCOMPARE(segment.a1To, -2.8L);
        QCOMPARE(segment.a2To, 2.8L);
        QCOMPARE(window->Chart()->xAxis->label(), QStringLiteral("a2 (a1 = -1·a2)"));
        // a2 grows to the right though it falls along the segment: its first column is drawn
        // at the right.
        QCOMPARE(window->Chart()->xAxis->range(), QCPRange(2.8, 4));
        const AttractorDiagram& diagram = *window->Diagram();
        CompareDiagrams(diagram, DirectDiagram(form->Runs().RunInputs(), segment, *window->Chart(),
                                               diagram.densityRows));
        QCPColorMapData& data = *window->Map()->data();
        QCOMPARE(data.keyRange(), QCPRange(2.8, 4));
        // The map is mirrored against the diagram: column 0, at a2 = 4, belongs in the last cell,
        // and the last column, at a2 = 2.8, in cell 0. Just whether a cell is occupied is
        // compared, not its density.
        const int last = data.keySize() - 1;
        for (int column = 0; column <= last; ++column) {
            for (int row = 0; row < data.valueSize(); ++row) {
                QCOMPARE(
                    data.cell(last - column, row) > 0,
                    diagram.Density(static_cast<unsigned>(column), static_cast<unsigned>(row)) > 0);
            }
        }
        QCOMPARE(BranchesAt(diagram, 3.2L), 2);
        QCOMPARE(BranchesAt(diagram, 3.5L), 4);
        window->Chart()->replot();
        SaveArtifact(*window, QStringLiteral("segment-typed-ends.png"));
    }

    void theAxisIsTheParameterThatVaries_data() {
        QTest::addColumn<QStringList>("ends");  // a1, a2 of the start, then of the end
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("a1 alone") << QStringList{"-2", "0,5", "1", "0,5"} << "a1" << -2.0 << 1.0;
        // from and to keep the segment's direction, so the axis may fall, here from 1 to -1.
        QTest::newRow("a2 alone") << QStringList{"0,3", "1", "0,3", "-1"} << "a2" << 1.0 << -1.0;
        QTest::newRow("both, through 0")
            << QStringList{"0", "0", "1", "2"} << "a2 (a1 = 0,5·a2)" << 0.0 << 2.0;
        // The label gives a1 as a line in a2: the slope is (2 - 1) / (2 - 0) = 0.5 and the value
        // at a2 = 0 is 1. In the next row the slope is (0 + 1) / (-2 - 0) = -0.5 and the constant
        // -1, written as a subtraction. A constant of 0 is left out.
        QTest::newRow("both, above 0")
            << QStringList{"1", "0", "2", "2"} << "a2 (a1 = 0,5·a2 + 1)" << 0.0 << 2.0;
        QTest::newRow("both, below 0")
            << QStringList{"-1", "0", "0", "-2"} << "a2 (a1 = -0,5·a2 - 1)" << 0.0 << -2.0;
        // Neither parameter varies, so the axis falls back to the position itself, from 0 to 1,
        // which keeps its length from being zero.
        QTest::newRow("one point") << QStringList{"1", "1", "1", "1"} << "p" << 0.0 << 1.0;
    }
    void theAxisIsTheParameterThatVaries() {
        QFETCH(QStringList, ends);
        QFETCH(QString, label);
        QFETCH(double, from);
        QFETCH(double, to);
        const auto value = [&ends](int i) { return StrToFloat(ends[i].toStdString()); };
        const SegmentAxis axis = AxisOf({value(0), value(1), value(2), value(3)});
        QCOMPARE(axis.label, label);
        QCOMPARE(axis.from, from);
        QCOMPARE(axis.to, to);
        // For the row from 1 to -1 this is 1 + 0.25 * (-2) = 0.5, and PositionOf must lead from
        // 0.5 back to 0.25.
        QCOMPARE(axis.At(0.25), from + (0.25 * (to - from)));
        QCOMPARE(axis.PositionOf(axis.At(0.25)), 0.25);
    }

    void typedEndsNameTheBoxAtFault_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // focus is the index of the box that must get the cursor, counted as in Type; message is
        // the beginning of the error text.
        QTest::newRow("no number")
            << QStringList{"1", "2x", "3", "4"} << "«Начало, a2»: \"2x\"" << 1;
        QTest::newRow("empty") << QStringList{"1", "2", "", "4"} << "«Конец, a1»: " << 2;
        // The largest double is about 1.8e308, so 1e400 is a well-formed number that is still
        // refused.
        QTest::newRow("beyond a double") << QStringList{"1", "2", "3", "1e400"}
                                         << "«Конец, a2»: \"1e400\" — слишком большое" << 3;
        // The ends are written differently but are equal in value, 0,5 with 0.5 and 1 with 1,0, so
        // the comparison must be of numbers, not texts. The cursor goes to the first box of the
        // end.
        QTest::newRow("one point")
            << QStringList{"0,5", "1", "0.5", "1,0"} << "Начало и конец отрезка совпадают" << 2;
    }
    void typedEndsNameTheBoxAtFault() {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(int, focus);
        SegmentEndsDialog* dialog = OpenEndsDialog();
        QVERIFY(dialog != nullptr);
        Type(*dialog, texts);
        QVERIFY(dialog->isVisible());
        QVERIFY2(dialog->Error()->text().startsWith(message), qPrintable(dialog->Error()->text()));
        // focusWidget looks in the active window, so the dialog has to be active before the focus
        // can be checked.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog->Box(focus));
        QVERIFY(Segments().Window() == nullptr);
        // Mended, the same dialog goes on.
        dialog->Box(focus)->setText(QStringLiteral("-1"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Segments().Window() != nullptr);
    }

    void typedEndsOnlyAfterARegionScan() {
        Select(form->Group2(), kBifurcation);
        QVERIFY(StartAndWait(*form));
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QMenu* menu = form->Explore().Menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().contains(Segments().EndsAction()));
        // After another kind of picture the entry stays in the menu but is disabled.
        QVERIFY(!Segments().EndsAction()->isEnabled());
        // Closes the popup, so that it is not left open when the window is dropped.
        menu->hide();
    }

    void otherDragsKeepTheirMeaning_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("length");
        QTest::newRow("plain drag on the region") << int(kSolutionRegion) << false << 120;
        QTest::newRow("shift drag on a bifurcation diagram") << int(kBifurcation) << true << 120;
        // Two pixels each way count as a click: no segment window, no line and no zoom.
        QTest::newRow("shift click") << int(kSolutionRegion) << true << 2;
    }
    void otherDragsKeepTheirMeaning() {
        QFETCH(int, mode);
        QFETCH(bool, shift);
        QFETCH(int, length);
        if (mode != kSolutionRegion) {
            Select(form->Group2(), mode);
            QVERIFY(StartAndWait(*form));
        }
        const QRect area = form->Chart1->axisRect()->rect();
        const QPoint from = area.center() - QPoint(60, 40);
        const QPoint to = from + QPoint(length, length);
        // Worked out before the drag, because the zoom changes which coordinate lies under a
        // pixel.
        const QCPRange zoomedX(form->Chart1->xAxis->pixelToCoord(from.x()),
                               form->Chart1->xAxis->pixelToCoord(to.x()));
        const QCPRange before = form->Chart1->xAxis->range();
        Drag(form->Chart1, shift ? Qt::ShiftModifier : Qt::NoModifier, from, to);
        // The range moves while the zoom is animated, so it is compared once the animation is
        // over.
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(Segments().Window() == nullptr);
        QVERIFY(!Segments().Drag()->LineShown());
        if (length > 3) {
            QVERIFY(form->Chart().Zoomed());
            QCOMPARE(form->Chart1->xAxis->range(), zoomedX);
        } else {
            QCOMPARE(form->Chart1->xAxis->range(), before);
        }
    }

    void zoomingInTheWindowComputesThePart() {
        SegmentDiagramWindow* window = DragLogisticSegment();
        QVERIFY(window != nullptr);
        QCustomPlot* chart = window->Chart();
        const QRect area = chart->axisRect()->rect();
        // From the middle to three quarters of the width: about p = 0.5 to 0.75, or a2 from 3.4 to
        // 3.7. The pointer also goes down, since a drag to the upper left means zooming back out.
        const QPoint from(area.left() + area.width() / 2, area.top() + 20);
        const QPoint to(area.left() + (3 * area.width()) / 4, area.bottom() - 20);
        const ParameterSegment segment = window->Segment();
        // Both positions are read from the axis before the drag changes its range.
        const double pFrom = PositionOfA2(segment, chart->xAxis->pixelToCoord(from.x()));
        const double pTo = PositionOfA2(segment, chart->xAxis->pixelToCoord(to.x()));
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        Drag(chart, Qt::NoModifier, from, to);
        QVERIFY(ended.wait(60000));
        QCOMPARE(window->ShownFrom(), pFrom);
        QCOMPARE(window->ShownTo(), pTo);
        QCOMPARE(chart->xAxis->range(), QCPRange(A2At(segment, pFrom), A2At(segment, pTo)));
        // Segment() stays the whole segment, and the shown part is given by positions in it.
        // Comparing with a direct computation of that part shows that the columns are computed
        // anew, not stretched from the old picture.
        const AttractorDiagram part =
            DirectDiagram(form->Runs().RunInputs(), SubSegment(window->Segment(), pFrom, pTo),
                          *chart, window->Diagram()->densityRows);
        CompareDiagrams(*window->Diagram(), part);
        CheckMapShows(*window->Map(), part, QCPRange(A2At(segment, pFrom), A2At(segment, pTo)));

        // The wheel zooms about the pointer and computes once it stops.
        const QPoint middle = area.center();
        // Taken after the first zoom, so it is the place under the pointer in the part now shown.
        // Zooming about the pointer must keep it inside the new part.
        const double under = PositionOfA2(segment, chart->xAxis->pixelToCoord(middle.x()));
        // An angle of 120 is one notch of a usual wheel; positive zooms in here, negative out.
        QWheelEvent wheel(middle, chart->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
        QVERIFY(ended.wait(60000));
        // One run for the drag and one for the wheel: the turn must not start several.
        QCOMPARE(ended.count(), 2);
        QVERIFY(window->ShownTo() - window->ShownFrom() < pTo - pFrom);
        QVERIFY(window->ShownFrom() < under && under < window->ShownTo());
        CompareDiagrams(
            *window->Diagram(),
            DirectDiagram(form->Runs().RunInputs(),
                          SubSegment(window->Segment(), window->ShownFrom(), window->ShownTo()),
                          *chart, window->Diagram()->densityRows));

        // Towards the upper left: the whole segment again.
        Drag(chart, Qt::NoModifier, to, from);
        QVERIFY(ended.wait(60000));
        QCOMPARE(window->ShownFrom(), 0.0);
        QCOMPARE(window->ShownTo(), 1.0);

        // Turned out from the whole segment, the wheel has nothing new to compute.
        const qsizetype runs = ended.count();
        QWheelEvent away(middle, chart->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &away);
        // Once the turns have settled, they have asked for nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Settling(), 60000);
        QVERIFY(!window->Running());
        QCOMPARE(ended.count(), runs);
        QCOMPARE(chart->xAxis->range(), QCPRange(A2At(segment, 0), A2At(segment, 1)));
    }

    void aNewerRequestReplacesTheOneUnderWay() {
        SegmentDiagramWindow* window = DragLogisticSegment();
        QVERIFY(window != nullptr);
        // A long transient keeps the first run busy, so that the second request arrives while it
        // is still computing.
        window->SetTransient(200000);
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        window->Request(0, 1);
        QVERIFY(window->Running());
        window->Request(0.25, 0.5);
        QVERIFY(ended.wait(60000));
        // The replaced run must not announce an end of its own: the one signal belongs to the part
        // from 0.25 to 0.5.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(window->ShownFrom(), 0.25);
        QCOMPARE(window->ShownTo(), 0.5);
        QVERIFY(!window->Running());
    }

    void stopsOnStopAndEscape_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Стоп") << false;
        QTest::newRow("Esc") << true;
    }
    void stopsOnStopAndEscape() {
        QFETCH(bool, escape);
        SegmentDiagramWindow* window = DragLogisticSegment();
        QVERIFY(window != nullptr);
        // Kept to compare the address later: a stopped run must not put another diagram in its
        // place.
        const AttractorDiagram* shown = window->Diagram();
        // Large enough that the run should not finish by itself before it is stopped.
        window->SetTransient(100000000);
        QSignalSpy ended(window, &SegmentDiagramWindow::RunEnded);
        window->Request(0.5, 1);
        QVERIFY(window->Running());
        QVERIFY(window->StopButton()->isEnabled());
        if (escape) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            // The key goes to the chart, so Esc has to work with the plot as the target, not just
            // the window.
            QTest::keyClick(window->Chart(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(window->StopButton(), Qt::LeftButton);
        }
        QVERIFY(ended.wait(30000));
        QVERIFY(!window->Running());
        QCOMPARE(window->Status()->text(), MessageOf(RunStopped()));
        QVERIFY(!window->StopButton()->isEnabled());
        // What was drawn stays.
        QCOMPARE(window->Diagram(), shown);
        // Still the start of the whole segment, not the 0.5 requested: the shown part changes with
        // the picture, not with the request.
        QCOMPARE(window->ShownFrom(), 0.0);
        // A stop is told in the status line and must not be reported as an error.
        QVERIFY(errors->messages.isEmpty());
    }
};

// Creates the application object and runs the slots. The include below it is needed because the
// class with Q_OBJECT is declared in a source file, whose generated code has to be compiled along
// with it.
QTEST_MAIN(SegmentDiagramTest)
#include "segment_diagram.moc"
