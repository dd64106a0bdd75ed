// Start-up and shutdown: the program ends with exit code 0 however its window closes, also
// during a run, by SIGTERM, SIGINT or SIGHUP, or with an error box open; an error escaping
// start-up or the message loop is reported first.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>
#include <stdexcept>

#include "RunHold.h"
#include "app/Startup.h"
#include "platform/Errors.h"
#include "ui/Unit1.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/runs/RunCarrier.h"

using namespace orbitscope;

namespace {
// Ways to close the window besides a signal's number.
constexpr int kButton = -1;
constexpr int kClose = -2;

void Close(TForm1& form, int how) {
    if (how == kButton) {
        form.BitBtn1->click();
    } else if (how == kClose) {
        form.close();
    } else {
        std::raise(how);
    }
}
}  // namespace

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
        QTest::addColumn<bool>("duringRun");
        QTest::newRow("BitBtn1") << int(kButton) << false;
        QTest::newRow("title bar or system menu") << int(kClose) << false;
        QTest::newRow("during a run") << int(kClose) << true;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            QTest::addRow("signal %d during a run", signal) << signal << true;
        }
        QTest::newRow("signal 15 when idle") << SIGTERM << false;
    }
    void closingEndsWithZero() {
        QFETCH(int, how);
        QFETCH(bool, duringRun);
        bool shown = false, wasRunning = false;
        std::optional<test::RunHold<RunCarrier>> hold;
        StartupHooks hooks;
        hooks.afterShow = [&](TForm1& form) {
            shown = Form1 == &form && form.isVisible();
            if (duringRun) {
                // Closed once the run has drawn a piece, held there until the close stops it.
                hold.emplace(form.Runs(), 1);
                form.Button1->click();
                wasRunning = QTest::qWaitFor([&form] { return form.Series1->Count() > 0; }) &&
                             form.Runs().Running();
            }
            QTimer::singleShot(0, &form, [&form, how] { Close(form, how); });
        };
        QCOMPARE(Run(hooks), 0);
        QVERIFY(shown);
        QCOMPARE(wasRunning, duringRun);
        QVERIFY(reported.isEmpty());
        QVERIFY(Form1 == nullptr);
    }

    // An error box open over the window blocks nothing, so the platform lets the window close,
    // and it goes with the window, closed by hand or by a signal.
    void closingWithErrorBoxOpen_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("title bar or system menu") << int(kClose);
        QTest::newRow("signal 15") << SIGTERM;
    }
    void closingWithErrorBoxOpen() {
        QFETCH(int, how);
        bool modal = true, boxShown = false, boxClosed = false;
        SetErrorReporter([&](const QString& message) {
            reported << message;
            ShowErrorBox(message);
            modal = QApplication::activeModalWidget() != nullptr;
            if (auto* box = Form1->findChild<QMessageBox*>()) {
                boxShown = box->isVisible() && box->text() == message;
                connect(box, &QDialog::finished, this, [&] { boxClosed = true; });
            }
        });
        StartupHooks hooks;
        hooks.afterShow = [how](TForm1& form) {
            QSignalSpy finished(&form.Runs(), &RunCarrier::RunFinished);
            form.Edit9->setText(QStringLiteral("0"));  // refused at once
            form.Button1->click();
            finished.wait(5000);
            Close(form, how);
        };
        QCOMPARE(Run(hooks), 0);
        QCOMPARE(reported.size(), 1);
        QVERIFY(boxShown);
        QVERIFY(!modal);
        QVERIFY(boxClosed);
        QVERIFY(Form1 == nullptr);
    }

    // Qt's own texts, those of its file dialogs and message boxes, are in Russian too.
    void qtTextsInRussian() {
        QString cancel, fileName;
        StartupHooks hooks;
        hooks.afterShow = [&](TForm1& form) {
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Ok | QMessageBox::Cancel, &form);
            cancel = box.button(QMessageBox::Cancel)->text();
            fileName = QCoreApplication::translate("QFileDialog", "File &name:");
            form.close();
        };
        QCOMPARE(Run(hooks), 0);
        QCOMPARE(cancel, QStringLiteral("Отмена"));
        QCOMPARE(fileName, QStringLiteral("&Имя файла:"));
        QVERIFY(reported.isEmpty());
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
