// Start-up and shutdown: the program ends with exit code 0 however its window closes, also
// during a run, and an error escaping start-up or the message loop is reported first.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "app/Startup.h"
#include "platform/Errors.h"
#include "ui/ErrorReport.h"
#include "ui/Unit1.h"

using namespace orbitscope;

class Startup : public QObject {
    Q_OBJECT
    QStringList reported;
    ErrorReporter previous;

    int Run(const StartupHooks& hooks) {
        int argc = 1;
        char name[] = "orbitscope";
        char* argv[] = {name, nullptr};
        return RunApplication(argc, argv, hooks);
    }

  private slots:
    void init() {
        reported.clear();
        previous = SetErrorReporter([this](const QString& m) { reported << m; });
    }
    void cleanup() { SetErrorReporter(previous); }

    void closingEndsWithZero_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("BitBtn1") << 0;
        QTest::newRow("title bar or system menu") << 1;
        QTest::newRow("during a run") << 2;
    }
    void closingEndsWithZero() {
        QFETCH(int, how);
        bool shown = false, wasRunning = false;
        StartupHooks hooks;
        hooks.afterShow = [&](TForm1& form) {
            shown = Form1 == &form && form.isVisible();
            if (how == 0) {
                form.BitBtn1->click();
            } else if (how == 1) {
                form.close();
            } else {
                form.SetRunThreads(1);
                form.Edit9->setText(QStringLiteral("0,007"));  // a run of seconds
                form.Button1->click();
                wasRunning = form.Running();
                QTimer::singleShot(100, &form, [&form] { form.close(); });
            }
        };
        QCOMPARE(Run(hooks), 0);
        QVERIFY(shown);
        QCOMPARE(wasRunning, how == 2);
        QVERIFY(reported.isEmpty());
        QVERIFY(Form1 == nullptr);
    }

    void errorBeforeWindowIsReported() {
        bool shown = false;
        StartupHooks hooks;
        hooks.beforeWindow = [] { throw Exception("Сбой при запуске"); };
        hooks.afterShow = [&](TForm1&) { shown = true; };
        QCOMPARE(Run(hooks), 0);
        QVERIFY(!shown);
        QCOMPARE(reported, QStringList{QStringLiteral("Сбой при запуске")});
    }

    void errorInMessageLoopIsReported() {
        StartupHooks hooks;
        hooks.afterShow = [](TForm1&) { throw std::runtime_error("loop failure"); };
        QCOMPARE(Run(hooks), 0);
        QCOMPARE(reported, QStringList{QStringLiteral("loop failure")});
    }
};

QTEST_APPLESS_MAIN(Startup)
#include "startup.moc"
