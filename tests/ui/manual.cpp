// The window's man page: every key the window binds has its entry, so the page grows with the
// menu's views and actions.
#include <QAction>
#include <QFile>

#include <memory>

#include "WindowTest.h"

using namespace orbitscope;
using namespace orbitscope::test;

class ManualTest : public QObject {
    Q_OBJECT

  private slots:
    void everyWindowKeyHasAnEntry() {
        std::unique_ptr<CapturedErrors> errors;
        std::unique_ptr<TForm1> form;
        QVERIFY(OpenWindow(errors, form));
        QFile file(QStringLiteral(ORBITSCOPE_WINDOW_MANUAL));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        QStringList names;
        for (const QAction* action : form->actions()) {
            for (const QKeySequence& key : action->shortcuts()) {
                const QString name = key.toString(QKeySequence::PortableText);
                QVERIFY2(page.contains(QStringLiteral("\n.B %1\n").arg(name)),
                         qPrintable(name + " (" + action->text() + ")"));
                names << name;
            }
        }
        // The views' letters among them.
        for (const char* key : {"F5", "L", "P", "R"}) QVERIFY(names.contains(QLatin1String(key)));
    }
};

QTEST_MAIN(ManualTest)
#include "manual.moc"
