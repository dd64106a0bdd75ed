// «Назад», «Вперёд» and «Исходный вид»: the pictures of the Start and of each recompute come
// back with their points, their ranges and the inputs that made them; the last 16 are kept.
#include <QLineEdit>

#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "WindowTest.h"
#include "ui/Chart.h"
#include "ui/ViewHistory.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {
struct Shown {
    std::vector<PlotPoint> points;
    QCPRange x, y;
    FormInputs inputs;
};
}  // namespace

class ViewHistoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    Shown Now() const {
        return {PointsOf(*form), form->Chart1->xAxis->range(), form->Chart1->yAxis->range(),
                form->RunInputs()};
    }
    void ZoomAndRecompute(const QRect& zoom) {
        form->Chart().SetZoomDuration(1);
        form->Chart().ZoomTo(zoom);
        QTRY_VERIFY(!form->Chart().ZoomAnimating());
        QVERIFY(RecomputeAndWait(*form));
    }
    static bool Same(const Shown& a, const Shown& b) {
        return a.points.size() == b.points.size() &&
               SamePoints(a.points, b.points, a.points.size()) && a.x == b.x && a.y == b.y &&
               a.inputs.texts == b.inputs.texts;
    }
    void Press(int key) {
        QTest::keyClick(form->Edit1, static_cast<Qt::Key>(key), Qt::AltModifier);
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
        ZoomAndRecompute(QRect(150, 80, 220, 140));
        const Shown first = Now();
        ZoomAndRecompute(QRect(100, 60, 200, 160));
        const Shown second = Now();
        QVERIFY(!Same(first, second) && !Same(start, first));

        Press(Qt::Key_Left);
        QVERIFY(Same(Now(), first));
        Press(Qt::Key_Left);
        QVERIFY(Same(Now(), start));
        Press(Qt::Key_Left);  // nothing older
        QVERIFY(Same(Now(), start));
        Press(Qt::Key_Right);
        QVERIFY(Same(Now(), first));
        Press(Qt::Key_Right);
        QVERIFY(Same(Now(), second));
        Press(Qt::Key_Right);  // nothing newer
        QVERIFY(Same(Now(), second));
        Press(Qt::Key_Home);
        QVERIFY(Same(Now(), start));
        // The boxes never change.
        QCOMPARE(form->Inputs().texts, start.inputs.texts);

        // A picture restored is recomputed from its own inputs: the Start's.
        Press(Qt::Key_Left);
        QVERIFY(Same(Now(), second));
        ZoomAndRecompute(QRect(100, 60, 200, 160));
        QCOMPARE(form->RunInputs().Text(kLambda0Box), start.inputs.Text(kLambda0Box));
        const Shown third = Now();
        Press(Qt::Key_Right);  // the new picture dropped what lay ahead
        QVERIFY(Same(Now(), third));
    }

    void keepsTheLastSixteen() {
        QVERIFY(StartAndWait(*form));
        std::vector<Shown> views{Now()};
        for (std::size_t i = 1; i < ViewHistory::kKept + 2; ++i) {
            ZoomAndRecompute(QRect(40, 30, 400, 300));
            views.push_back(Now());
        }
        for (std::size_t i = 0; i + 1 < ViewHistory::kKept; ++i) Press(Qt::Key_Left);
        const Shown oldest = Now();
        QVERIFY(Same(oldest, views[views.size() - ViewHistory::kKept]));
        Press(Qt::Key_Left);
        QVERIFY(Same(Now(), oldest));
        // The Start's picture is still at hand.
        Press(Qt::Key_Home);
        QVERIFY(Same(Now(), views.front()));
    }
};

QTEST_MAIN(ViewHistoryTest)
#include "view_history.moc"
