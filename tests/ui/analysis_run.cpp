// A computation that is not a Start, carried as one: the inputs locked while it goes, its
// result handed back, Esc stopping it and its errors reported, the chart and the history
// untouched.
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <thread>

#include "WindowTest.h"
#include "platform/Errors.h"

using namespace orbitscope;
using namespace orbitscope::test;

// Runs small jobs through StartAnalysis on a window where one Start has already finished, so there
// are points, lines and history to compare against. Each job comes with two callbacks that set the
// flags of an Ending, and the test turns the event loop until a flag is set or AnalysisEnded
// arrives. The jobs cover the three ways out: returning, being stopped and throwing.
class AnalysisRun : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    // What an analysis called as it ended.
    struct Ending {
        bool done = false, failed = false;
    };

    // Starts `job` and waits until it has ended.
    Ending RunAnalysis(const BackgroundRun::Job& job) {
        Ending ending;
        form->Runs().StartAnalysis(
            job, [&ending] { ending.done = true; }, [&ending] { ending.failed = true; });
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        // The callbacks hold a reference to the local `ending`, so a timeout aborts instead of
        // returning while the job could still call them.
        if (!ended.wait(60000)) qFatal("the analysis did not end");
        return ending;
    }

  private slots:
    void init() {
        QVERIFY(OpenWindow(errors, form));
        QVERIFY(StartAndWait(*form));
    }
    void cleanup() {
        // The window goes first so that the capture outlives it; left to the destructor, `errors`
        // would go before `form`.
        form.reset();
        errors.reset();
    }

    void resultComesBackAndChartStays() {
        const std::vector<PlotPoint> before = PointsOf(*form);
        const QStringList lines = LinesOf(*form);
        auto threads = std::make_shared<int>(0);
        auto equation = std::make_shared<int>(-1);
        Ending ending;
        form->Runs().StartAnalysis(
            [threads, equation](ComputationState&, const Form& inputs, const RunOptions& run) {
                *threads = run.Threads();
                *equation = inputs.inputs.equation;
            },
            [&ending] { ending.done = true; }, [&ending] { ending.failed = true; });
        // No events are processed since the start, so the lock must be set before StartAnalysis
        // returns, and even this short job must still count as running.
        QVERIFY(form->Runs().Running());
        QVERIFY(form->Edit1->isReadOnly());
        QVERIFY(!form->Button1->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(ending.done, 60000);
        QVERIFY(!ending.failed);
        QVERIFY(!form->Edit1->isReadOnly());
        QVERIFY(form->Button1->isEnabled());
        // hardware_concurrency() may return 0 when the count is unknown; one thread is expected
        // then.
        QCOMPARE(*threads, std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
        QCOMPARE(*equation, form->Runs().RunInputs().equation);
        QVERIFY(SamePoints(PointsOf(*form), before, before.size()));
        QCOMPARE(PointsOf(*form).size(), before.size());
        QCOMPARE(LinesOf(*form), lines);
        // The history holds the Start's picture alone: there is nothing to go back to.
        form->Runs().ViewBack();
        QCOMPARE(PointsOf(*form).size(), before.size());
    }

    void escapeStopsIt() {
        Ending ending;
        form->Runs().StartAnalysis(
            [](ComputationState&, const Form&, const RunOptions& run) {
                // Only the exception thrown on a stop leaves this loop.
                for (;;) run.ThrowIfStopped();
            },
            [&ending] { ending.done = true; }, [&ending] { ending.failed = true; });
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        QVERIFY(ended.wait(60000));
        QVERIFY(!ending.done);
        QVERIFY(ending.failed);
        // A stop takes the failure callback, yet its message goes to the status line and not to
        // the captured errors.
        QCOMPARE(form->RunStatus->text(), MessageOf(RunStopped()));
        QVERIFY(errors->messages.isEmpty());
    }

    void errorIsReported() {
        const Ending ending = RunAnalysis([](ComputationState&, const Form&, const RunOptions&) {
            throw Exception("переполнение");
        });
        QVERIFY(!ending.done);
        QVERIFY(ending.failed);
        // Comparing the whole list also catches an error reported twice.
        QCOMPARE(errors->messages, QStringList{QStringLiteral("переполнение")});
        QVERIFY(form->Button1->isEnabled());
    }
};

QTEST_MAIN(AnalysisRun)
#include "analysis_run.moc"
