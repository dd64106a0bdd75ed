// The colour key beside the chart: shown from the start where no control of the window and
// not the chart's legend lies, every verdict named; after a run its counts add up to the
// points drawn and each is the number of points of its verdicts; a click on an entry outlines
// those points on the chart, a second click takes the outline away; in the diagram modes it
// says what the points are.
#include <QDir>
#include <QLineEdit>

#include <memory>
#include <set>

#include <qcustomplot.h>

#include "WindowTest.h"
#include "ui/ExploreActions.h"
#include "ui/chart/ColourKey.h"
#include "ui/views/ChartViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

class ColourKeyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;

    ColourKey& Key() { return *form->Explore().Key(); }

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        form.reset();
        errors.reset();
    }

    void shownInFreeSpaceWithEveryVerdict() {
        QVERIFY(Key().isVisible());
        const QRect key = Key().geometry();
        QVERIFY(form->rect().contains(key));
        for (const QWidget* control : form->findChildren<QWidget*>()) {
            if (control->parentWidget() != form.get() || control == &Key()) continue;
            QVERIFY2(!control->geometry().intersects(key), qPrintable(control->objectName()));
        }
        std::set<int> verdicts;
        QStringList names;
        for (const KeyEntry& entry : Key().Entries()) {
            names << entry.name;
            verdicts.insert(entry.verdicts.begin(), entry.verdicts.end());
            // Every entry fits the key.
            QVERIFY(Key().rect().contains(Key().EntryRect(&entry - Key().Entries().data())));
        }
        QCOMPARE(names, (QStringList{"1 цикл", "2 цикл", "3 цикл", "4 цикл", "6 цикл", "8 цикл",
                                     "сходится", "расходится", "хаос"}));
        QCOMPARE(verdicts.size(), static_cast<std::size_t>(kVerdictCount));
        QVERIFY(!Key().Counted());
    }

    void countsAddUpToThePointsDrawn_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("default plane") << QStringLiteral("0,25");
        QTest::newRow("finer") << QStringLiteral("0,1");
        // Only the cells it reached.
        QTest::newRow("stopped partway") << QStringLiteral("0,005");
    }
    void countsAddUpToThePointsDrawn() {
        QFETCH(QString, step);
        if (QTest::currentDataTag() == QStringLiteral("stopped partway")) {
            QVERIFY(StartAndStopPartway(*form, step, 3, 100000));
            QVERIFY(form->Series1->CellCount() < 2001u * 2001u);
        } else {
            form->Edit9->setText(step);
            QVERIFY(StartAndWait(*form));
        }
        QVERIFY(Key().Counted());
        const std::vector<PlotPoint> points = PointsOf(*form);
        std::size_t sum = 0;
        for (const KeyEntry& entry : Key().Entries()) {
            std::size_t own = 0;
            for (const PlotPoint& p : points) {
                own += std::count(entry.verdicts.begin(), entry.verdicts.end(), p.verdict);
            }
            QCOMPARE(entry.count, own);
            sum += entry.count;
        }
        QCOMPARE(sum, points.size());
        QVERIFY(sum > 0);
        // The entry's rect fits the key with the counts shown too.
        const std::size_t last = Key().Entries().size() - 1;
        QVERIFY(Key().rect().contains(Key().EntryRect(last)));
    }

    void clickOutlinesAVerdictsPoints() {
        QVERIFY(StartAndWait(*form));
        const std::vector<KeyEntry>& entries = Key().Entries();
        const auto most = std::max_element(
            entries.begin(), entries.end(),
            [](const KeyEntry& a, const KeyEntry& b) { return a.count < b.count; });
        const std::size_t entry = static_cast<std::size_t>(most - entries.begin());
        QTest::mouseClick(&Key(), Qt::LeftButton, {}, Key().EntryRect(entry).center());
        QCOMPARE(Key().Highlighted(), static_cast<int>(entry));
        QCOMPARE(Key().OutlinedCount(), most->count);
        // Drawn on the chart: magenta, which no verdict is drawn in, around one of its points.
        form->Chart1->replot();
        const QImage chart = form->Chart1->grab().toImage();
        const std::vector<PlotPoint> points = PointsOf(*form);
        const auto point = std::find_if(points.begin(), points.end(), [&](const PlotPoint& p) {
            return std::count(most->verdicts.begin(), most->verdicts.end(), p.verdict) > 0;
        });
        QVERIFY(point != points.end());
        const QPoint centre(static_cast<int>(form->Chart1->xAxis->coordToPixel(point->x)),
                            static_cast<int>(form->Chart1->yAxis->coordToPixel(point->y)));
        bool outlined = false;
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -6; dy <= 6; ++dy) {
                outlined |= chart.pixelColor(centre + QPoint(dx, dy)) == QColor(0xFF, 0, 0xFF);
            }
        }
        QVERIFY(outlined);
        QVERIFY(QDir().mkpath(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS)));
        QVERIFY(form->grab().save(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/colour-key.png")));
        QTest::mouseClick(&Key(), Qt::LeftButton, {}, Key().EntryRect(entry).center());
        QCOMPARE(Key().Highlighted(), -1);
        QCOMPARE(Key().OutlinedCount(), std::size_t{0});
        // A new run takes the outline away.
        QTest::mouseClick(&Key(), Qt::LeftButton, {}, Key().EntryRect(entry).center());
        QVERIFY(StartAndWait(*form));
        QCOMPARE(Key().Highlighted(), -1);
        QCOMPARE(Key().OutlinedCount(), std::size_t{0});
    }

    void diagramsSayWhatThePointsAre_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("bifurcation") << 2 << QStringLiteral("x(n) при каждом a2");
        QTest::newRow("Poincaré") << 3 << QStringLiteral("пары (x(n), x(n+1))");
    }
    void diagramsSayWhatThePointsAre() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        Select(form->Group2(), mode);
        QVERIFY(StartAndWait(*form));
        QCOMPARE(Key().Entries().size(), std::size_t{1});
        const KeyEntry& entry = Key().Entries()[0];
        QCOMPARE(entry.name, name);
        QCOMPARE(entry.count, form->Series1->Count());
        QCOMPARE(entry.colour, form->Series1->Point(0).colour);
        QVERIFY(Key().rect().contains(Key().EntryRect(0)));
        QCOMPARE(errors->messages, QStringList());
    }
};

QTEST_MAIN(ColourKeyTest)
#include "colour_key.moc"
