// «Назад», «Вперёд» and «Исходный вид»: the pictures of the Start and of each recompute come
// back with their points, their ranges, the inputs that made them and the results list beside
// them; the last 16 are kept, the Start's among them. The chart's menu greys out where there is
// nothing to go to, and a picture that a stop left is kept while one that an error left is not.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <memory>
#include <utility>
#include <vector>

#include <qcustomplot.h>

#include "RunHold.h"
#include "WindowTest.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/MessageText.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/chart/RasterCells.h"
#include "ui/runs/ViewHistory.h"
#include "ui/views/ChartViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {
struct Shown {
    std::vector<PlotPoint> points;
    QCPRange x, y;
    FormInputs inputs;
    QStringList lines;
    QString status;
};

const QString kBack = QStringLiteral("Назад");
const QString kForward = QStringLiteral("Вперёд");
const QString kHome = QStringLiteral("Исходный вид");
const QString kRecompute = QStringLiteral("Пересчитать видимую область");
}  // namespace

class ViewHistoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    Shown Now() const {
        return {PointsOf(*form),
                form->Chart1->xAxis->range(),
                form->Chart1->yAxis->range(),
                form->Runs().RunInputs(),
                LinesOf(*form),
                form->RunStatus->text()};
    }
    bool ZoomAndRecompute(const QRect& zoom) {
        return DragZoom(*form, zoom) && RecomputeAndWait(*form);
    }
    static bool Same(const Shown& a, const Shown& b) {
        return a.points.size() == b.points.size() &&
               SamePoints(a.points, b.points, a.points.size()) && a.x == b.x && a.y == b.y &&
               a.inputs.texts == b.inputs.texts && a.lines == b.lines && a.status == b.status;
    }
    // Alt and `key` with the focus in a box; whether a picture came back.
    bool Press(Qt::Key key) {
        int restored = 0;
        const QObject listening;
        connect(&form->Runs(), &RunCarrier::PictureChanged, &listening,
                [&restored](const NewPicture& picture) {
                    restored += picture.drawn && picture.cause == PictureCause::History;
                });
        QTest::keyClick(form->Edit1, key, Qt::AltModifier);
        return restored == 1;
    }
    // The entries of the chart's menu for the view that are not greyed out, opened with a right
    // click in the middle of the chart; `shot` names a screenshot of the menu.
    QStringList Offered(const QString& shot = {}) {
        QTest::mouseClick(form->Chart1, Qt::RightButton, {},
                          form->Chart1->axisRect()->rect().center());
        QMenu* menu = form->Explore().Menu();
        if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            return {QStringLiteral("no menu")};
        }
        if (!shot.isEmpty()) SaveArtifact(*menu, shot);
        if (menu->isHidden()) return {QStringLiteral("closed")};
        QStringList offered;
        for (const QAction* action : menu->actions()) {
            if (action->isEnabled() &&
                QStringList({kRecompute, kBack, kForward, kHome}).contains(action->text())) {
                offered << action->text();
            }
        }
        // Closed with Esc; the offscreen platform leaves the window to be activated again.
        QTest::keyClick(menu, Qt::Key_Escape);
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) offered << QStringLiteral("not active");
        return offered;
    }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void goesBackAndForthOverThePictures() {
        QVERIFY(StartAndWait(*form));
        const Shown start = Now();
        QCOMPARE(Offered(), QStringList({kRecompute}));
        QVERIFY(ZoomAndRecompute(QRect(150, 80, 220, 140)));
        const Shown first = Now();
        QVERIFY(ZoomAndRecompute(QRect(100, 60, 200, 160)));
        const Shown second = Now();
        QVERIFY(!Same(first, second) && !Same(start, first));
        QCOMPARE(Offered(), QStringList({kRecompute, kBack, kHome}));

        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), first));
        QCOMPARE(Offered(QStringLiteral("history-menu.png")),
                 QStringList({kRecompute, kBack, kForward, kHome}));
        SaveArtifact(*form, QStringLiteral("history-back.png"));
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), start));
        QCOMPARE(Offered(), QStringList({kRecompute, kForward}));
        QVERIFY(!Press(Qt::Key_Left));  // nothing older
        QVERIFY(!Press(Qt::Key_Home));  // the Start's picture is shown
        QVERIFY(Same(Now(), start));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), first));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), second));
        QVERIFY(!Press(Qt::Key_Right));  // nothing newer
        QVERIFY(Same(Now(), second));
        // The boxes never change.
        QCOMPARE(form->Inputs().texts, start.inputs.texts);
    }

    // A picture comes back as the very cells its run filled: the history shares them with the
    // chart and copies nothing, however often it goes back and forth.
    void picturesShareTheCellsTheirRunFilled() {
        form->Runs().SetRunThreads(4);
        form->Edit9->setText(QStringLiteral("0,02"));  // 250,000 cells, handed over in pieces
        QVERIFY(StartAndWait(*form));
        const std::shared_ptr<const RasterCells> start = form->Series1->Raster();
        QVERIFY(start->Pieces().size() > 1);
        const std::int8_t* codes = start->Pieces().front().codes.data();
        QVERIFY(ZoomAndRecompute(QRect(150, 80, 220, 140)));
        const std::shared_ptr<const RasterCells> recomputed = form->Series1->Raster();
        QVERIFY(recomputed != start && recomputed->CellCount() > 0);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(Press(Qt::Key_Left));
            QCOMPARE(form->Series1->Raster(), start);
            QCOMPARE(form->Series1->Raster()->Pieces().front().codes.data(), codes);
            QVERIFY(Press(Qt::Key_Right));
            QCOMPARE(form->Series1->Raster(), recomputed);
        }
        // A new Start draws cells of its own and leaves the kept ones as they were.
        const std::vector<PlotPoint> startPoints = [&] {
            std::vector<PlotPoint> points;
            for (std::size_t i = 0; i < start->Count(); ++i) points.push_back(start->Point(i));
            return points;
        }();
        QVERIFY(StartAndWait(*form));
        QVERIFY(form->Series1->Raster() != start);
        QCOMPARE(start->Count(), startPoints.size());
        QVERIFY(Press(Qt::Key_Left) && Press(Qt::Key_Left));
        QCOMPARE(form->Series1->Raster(), start);
        QVERIFY(SamePoints(PointsOf(*form), startPoints, startPoints.size()));
    }

    void homeGoesToTheStartsPictureAndKeepsWhatLiesAhead() {
        QVERIFY(StartAndWait(*form));
        const Shown start = Now();
        QVERIFY(ZoomAndRecompute(QRect(150, 80, 220, 140)));
        const Shown first = Now();
        QVERIFY(ZoomAndRecompute(QRect(100, 60, 200, 160)));
        const Shown second = Now();

        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Press(Qt::Key_Home));
        QVERIFY(Same(Now(), start));
        QVERIFY(!Press(Qt::Key_Home));  // a repeat changes nothing and adds nothing
        QVERIFY(!Press(Qt::Key_Left));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), first));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), second));
        QVERIFY(!Press(Qt::Key_Right));
        QVERIFY(Press(Qt::Key_Home));  // straight from the newest
        QVERIFY(Same(Now(), start));

        // A picture restored is recomputed from its own inputs, and the new picture drops what
        // lay ahead.
        QVERIFY(ZoomAndRecompute(QRect(100, 60, 200, 160)));
        const Shown third = Now();
        QCOMPARE(third.inputs.Text(kLambda0Box), start.inputs.Text(kLambda0Box));
        QVERIFY(!Press(Qt::Key_Right));
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), start));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), third));
    }

    void keepsTheLastSixteenWithTheStartsAmongThem() {
        QVERIFY(StartAndWait(*form));
        std::vector<Shown> views{Now()};
        for (std::size_t i = 1; i < ViewHistory::kKept + 2; ++i) {
            QVERIFY(ZoomAndRecompute(QRect(40, 30, 400, 300)));
            views.push_back(Now());
        }
        // The Start's picture and the 15 newest recomputes.
        const std::size_t recomputesKept = ViewHistory::kKept - 1;
        for (std::size_t i = 0; i + 1 < recomputesKept; ++i) QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), views[views.size() - recomputesKept]));
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), views.front()));
        QVERIFY(!Press(Qt::Key_Left));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), views[views.size() - recomputesKept]));
    }

    void aStoppedRecomputeIsKeptAfterTheLastWholePicture() {
        // The logistic square on one thread, its recompute held once part of it is drawn, until
        // it is stopped.
        Select(form->Group1(), 1);
        for (const auto& [edit, text] :
             std::vector<std::pair<QLineEdit*, const char*>>{{form->Edit1, "0,2"},
                                                             {form->Edit2, "0,2"},
                                                             {form->Edit3, "-4"},
                                                             {form->Edit10, "0"},
                                                             {form->Edit5, "0"},
                                                             {form->Edit11, "4"},
                                                             {form->Edit9, "0,1"}}) {
            edit->setText(QString::fromUtf8(text));
        }
        QVERIFY(StartAndWait(*form));
        const Shown start = Now();
        // The chaotic band at the top, then a narrow part of it, where the cells are as many as
        // the chart can show.
        const QRect area = form->Chart1->axisRect()->rect();
        QVERIFY(ZoomAndRecompute(
            QRect(area.left() + 5, area.top() + 3, area.width() - 10, area.height() / 10)));
        const Shown whole = Now();
        form->Runs().SetRunThreads(1);
        QVERIFY(DragZoom(*form, QRect(area.center().x(), area.top() + 20, area.width() / 10,
                                      area.height() - 40)));
        QSignalSpy finished(&form->Runs(), &RunCarrier::RunFinished);
        const std::shared_ptr<const RasterCells> before = form->Series1->Raster();
        const RunHold hold(form->Runs(), 1);
        QTest::keyClick(form->Edit1, Qt::Key_F5);
        QVERIFY(form->Runs().Running());
        QTRY_VERIFY_WITH_TIMEOUT(
            form->Series1->Raster() != before && form->Series1->Raster()->Count() > 0, 30000);
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(finished.wait(30000));
        const Shown stopped = Now();
        QCOMPARE(stopped.status, MessageOf(RunStopped()));
        QVERIFY(!stopped.points.empty());
        QVERIFY(errors->messages.isEmpty());

        // Back is the picture before, Forward brings the stopped one again.
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), whole));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), stopped));
        QVERIFY(!Press(Qt::Key_Right));
        QVERIFY(Press(Qt::Key_Home));
        QVERIFY(Same(Now(), start));
    }

    void anErrorsPictureIsNotKeptAndBackReturnsToTheLastWhole() {
        QVERIFY(StartAndWait(*form));
        const Shown start = Now();
        QVERIFY(ZoomAndRecompute(QRect(150, 80, 220, 140)));
        const Shown whole = Now();

        form->Edit7->selectAll();
        QTest::keyClicks(form->Edit7, QStringLiteral("eps"));
        QVERIFY(StartAndWait(*form));
        QCOMPARE(errors->messages.size(), 1);
        // Nothing to recompute; the last whole picture is one step back, the Start's at Home.
        QCOMPARE(Offered(), QStringList({kBack, kHome}));
        QTest::keyClick(form->Edit1, Qt::Key_F5);
        QVERIFY(!form->Runs().Running());
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), whole));
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), start));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), whole));
        QVERIFY(!Press(Qt::Key_Right));  // the error's picture is gone
        QCOMPARE(errors->messages.size(), 1);
    }

    void theResultsListComesBackWithItsPicture() {
        Select(form->Group2(), kParticularSolution);
        QVERIFY(StartAndWait(*form));
        const Shown orbit = Now();
        QVERIFY(!orbit.lines.isEmpty());
        Select(form->Group2(), kSolutionRegion);
        QVERIFY(StartAndWait(*form));
        const Shown region = Now();
        QVERIFY(region.lines != orbit.lines);  // the scan clears the list
        Select(form->Group2(), kParticularSolution);
        form->Edit3->selectAll();
        QTest::keyClicks(form->Edit3, QStringLiteral("-0,5"));
        QVERIFY(StartAndWait(*form));
        const Shown other = Now();
        QVERIFY(other.lines != orbit.lines);

        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), region));
        QVERIFY(Press(Qt::Key_Left));
        QVERIFY(Same(Now(), orbit));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Press(Qt::Key_Right));
        QVERIFY(Same(Now(), other));
    }
};

QTEST_MAIN(ViewHistoryTest)
#include "view_history.moc"
