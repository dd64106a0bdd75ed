// The window's exports, started with the keys as a user would: Ctrl+S writes the chart as a
// PNG of the chosen size with the batch tool's period-map chunks (or a PDF), Ctrl+Shift+S the
// batch tool's CSV byte for byte, a right click opens the menu with both, and a failed write
// is reported naming the file and leaves no half file under its name, nor replaces an old one.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "ChosenFile.h"
#include "WindowTest.h"
#include "output/PeriodMapPng.h"
#include "output/PointsCsv.h"
#include "ui/ExploreActions.h"
#include "ui/chart/Chart.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/Colours.h"
#include "ui/export/SaveTarget.h"
#include "ui/views/ChartViews.h"
#include "ui/views/LyapunovViews.h"

using namespace orbitscope;
using namespace orbitscope::test;

namespace {

// Runs the batch tool to its end and returns what it wrote to standard output. A tool that does
// not start, takes over two minutes or exits with a code other than 0 gives an empty array, so
// callers have to check for real content before comparing.
QByteArray Batch(const QStringList& arguments) {
    QProcess batch;
    batch.start(QStringLiteral(ORBITSCOPE_BATCH), arguments);
    if (!batch.waitForFinished(120000) || batch.exitCode() != 0) return {};
    return batch.readAllStandardOutput();
}

// Files this process writes may grow to `bytes` while it lives; a write past it fails with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, so an object should live only around the write under
    // test. The signal is ignored before the limit is set, since SIGXFSZ by default ends the
    // process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one is kept, because a process without
        // privileges could not raise it again in the destructor.
        const rlimit limited{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the limit is lifted while the signal is still ignored, so no write
    // in between can end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, SIG_DFL);
    }
    // A copy would put the old limit back as soon as it died, while the first object was still
    // meant to hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
};

// A file that cannot be opened reads as empty, the same as an empty file, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// QTest runs all the tests on one object: init and cleanup give each row a fresh window, while dir
// and the files in it last through the whole run.
class Export : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<CapturedErrors> errors;
    QTemporaryDir dir;

  private slots:
    void init() { QVERIFY(OpenWindow(errors, form)); }
    void cleanup() {
        // The window goes first, so that the error capture outlives it.
        form.reset();
        errors.reset();
    }

    void pictureOfTheRequestedSizeWithTheChunks_data() {
        // The filter is the position of the chosen format in the save dialog: 0, 1 and 2 are the
        // plain PNG at scale 1, 2 and 4, 3 is the PDF, and 4 and 5 are the PNG with the key at
        // scale 1 and 2.
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("scale");
        QTest::newRow("chart's size") << 0 << 1;
        QTest::newRow("twice") << 1 << 2;
        QTest::newRow("four times") << 2 << 4;
    }
    void pictureOfTheRequestedSizeWithTheChunks() {
        QFETCH(int, filter);
        QFETCH(int, scale);
        QVERIFY(StartAndWait(*form));
        const QString path = dir.filePath(QStringLiteral("map%1.png").arg(scale));
        ChosenFile chosen(path, filter);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        // Comparing the whole list also proves that the key press opened exactly one dialog.
        QCOMPARE(chosen.titles, QStringList{QStringLiteral("Сохранить рисунок")});
        QCOMPARE(errors->messages, QStringList());

        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), form->Chart1->size() * scale);

        // The chunks of the batch tool's period map of the same run, but for the program's name.
        const QString batchMap = dir.filePath(QStringLiteral("batch%1.png").arg(scale));
        // The map goes to the file, so the returned output is not needed. No other argument is
        // given: the chunks match only while the tool's defaults agree with the window's untouched
        // boxes.
        Batch({QStringLiteral("--image"), batchMap});
        const std::optional<PeriodMap> map = ReadPeriodMapPng(Contents(batchMap).toStdString());
        QVERIFY(map.has_value());
        std::set<QString> keys;
        // The loop walks the batch tool's chunks, so a text that only the window's picture has
        // goes unseen here; those are checked after it.
        for (const auto& [key, text] : map->texts) {
            const QString name = QString::fromStdString(key);
            keys.insert(name);
            if (name == QStringLiteral("Software")) {
                QVERIFY(image.text(name).startsWith(QStringLiteral("orbitscope ")));
                // section from field 1 drops the first word, the program's name, and keeps the
                // rest: "orbitscope a b" gives "a b" on both sides.
                QCOMPARE(image.text(name).section(QLatin1Char(' '), 1),
                         QString::fromStdString(text).section(QLatin1Char(' '), 1));
            } else {
                QCOMPARE(image.text(name), QString::fromStdString(text));
            }
        }
        // Without this the loop above would also pass on a map with no texts at all.
        QVERIFY(keys.count(QStringLiteral("orbitscope raster-sha256")) == 1);
        QVERIFY(image.text(QStringLiteral("orbitscope view")).startsWith(QStringLiteral("x ")));
        // text() without a name joins all keys and values into one string, so this rules out the
        // key as well. It belongs only to a picture of a view laid over the run, as in
        // aViewOverTheRunIsNamed.
        QVERIFY(!image.text().contains(QStringLiteral("orbitscope shown")));
        if (scale == 2) {
            SaveArtifact(*form, QStringLiteral("export-picture-window.png"));
            // QFile::copy refuses to overwrite, so the picture of an earlier run has to go first.
            // There may be none, hence the unchecked result.
            QFile::remove(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/export-picture-2x.png"));
            QVERIFY(QFile::copy(path,
                                QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/export-picture-2x.png")));
        }
    }

    void theKeyBesideTheChart_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("scale");
        QTest::newRow("chart's size") << 4 << 1;
        QTest::newRow("twice") << 5 << 2;
    }
    void theKeyBesideTheChart() {
        QFETCH(int, filter);
        QFETCH(int, scale);
        QVERIFY(StartAndWait(*form));
        const QString plain = dir.filePath(QStringLiteral("plain%1.png").arg(scale));
        const QString keyed = dir.filePath(QStringLiteral("keyed%1.png").arg(scale));
        // The same chart is saved twice at the same scale, without the key and with it, so that
        // the two pictures can differ only by the key.
        for (const auto& [path, chosenFilter] :
             {std::pair{plain, scale == 1 ? 0 : 1}, std::pair{keyed, filter}}) {
            ChosenFile chosen(path, chosenFilter);
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(errors->messages, QStringList());
        const QImage without(plain);
        const QImage with(keyed);
        QVERIFY(!without.isNull() && !with.isNull());
        const ColourKey& key = *form->Explore().Key();
        // The key adds its width, and the taller of the two sets the height. A 600 x 400 chart
        // with a 150 x 450 key at scale 2 gives 1200 + 300 = 1500 by max(800, 900) = 900.
        QCOMPARE(with.width(), without.width() + key.width() * scale);
        QCOMPARE(with.height(), std::max(without.height(), key.height() * scale));
        // The chart's part, from the top left corner, is unchanged pixel for pixel. Images of
        // different formats never compare equal, hence the conversion.
        QCOMPARE(with.copy(without.rect()), without.convertToFormat(with.format()));

        std::set<QRgb> right;
        for (int y = 0; y < with.height(); ++y) {
            // Starts where the chart ends, so the colours of the chart's own points cannot stand
            // in for those of the key.
            for (int x = without.width(); x < with.width(); ++x) right.insert(with.pixel(x, y));
        }
        QVERIFY(key.Entries().size() > 1);
        for (const KeyEntry& entry : key.Entries()) {
            QVERIFY2(right.count(ToQColor(entry.colour).rgb()) == 1, qPrintable(entry.name));
        }
        QCOMPARE(with.textKeys(), without.textKeys());
        for (const QString& name : without.textKeys())
            QCOMPARE(with.text(name), without.text(name));
        if (scale == 2) {
            QFile::remove(QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/export-picture-key-2x.png"));
            QVERIFY(QFile::copy(
                keyed, QStringLiteral(ORBITSCOPE_UI_ARTIFACTS "/export-picture-key-2x.png")));
        }
    }

    void aViewOverTheRunIsNamed() {
        QVERIFY(StartAndWait(*form));
        // Connected before the action is triggered. The save then waits for the analysis to end,
        // so the chart shows the finished view.
        QSignalSpy ended(&form->Runs(), &RunCarrier::AnalysisEnded);
        form->Explore().Views().Action(ViewId::LyapunovMap)->trigger();
        QVERIFY(ended.wait(60000));
        const QString path = dir.filePath(QStringLiteral("lyapunov.png"));
        ChosenFile chosen(path, 0);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.text(QStringLiteral("orbitscope shown")),
                 QStringLiteral("Показатель Ляпунова"));
        // The view's name comes in addition to the chunks of the run beneath, not in their place.
        QVERIFY(!image.text(QStringLiteral("orbitscope raster-sha256")).isEmpty());
    }

    void pdfPicture() {
        QVERIFY(StartAndWait(*form));
        const QString path = dir.filePath(QStringLiteral("map.pdf"));
        ChosenFile chosen(path, 3);
        QTest::keyClick(form->Edit3, Qt::Key_S, Qt::ControlModifier);  // from a box as well
        QCOMPARE(errors->messages, QStringList());
        // A PDF file opens with this signature, so a PNG written under the .pdf name would fail
        // here.
        QVERIFY(Contents(path).startsWith("%PDF"));
    }

    void pointsAreTheBatchToolsBytes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("corner");  // a fine corner where cells plot twice, 4 threads
        QTest::newRow("solution region") << 0 << QStringList{QStringLiteral("--mode=0")} << false;
        QTest::newRow("bifurcation") << 2 << QStringList{QStringLiteral("--mode=2")} << false;
        QTest::newRow("cells plotting twice, in pieces")
            << 0 << QStringList{"--mode=0",     "--a1=-1",       "--a1-to=-0,9", "--a2=0,6",
                                "--a2-to=0,66", "--step=0,0005", "--threads=4"}
            << true;
    }
    void pointsAreTheBatchToolsBytes() {
        QFETCH(int, mode);
        QFETCH(QStringList, arguments);
        QFETCH(bool, corner);
        if (corner) {
            // The boxes repeat the row's arguments one for one, as the run threads do below; a
            // change to one side needs the same change to the other. The corner spans 0,1 / 0,0005
            // = 200 steps by 0,06 / 0,0005 = 120.
            for (const auto& [box, text] : {std::pair{form->Edit3, "-1"},
                                            {form->Edit10, "-0,9"},
                                            {form->Edit5, "0,6"},
                                            {form->Edit11, "0,66"},
                                            {form->Edit9, "0,0005"}}) {
                box->setText(QString::fromUtf8(text));
            }
            form->Runs().SetRunThreads(4);
        }
        Select(form->Group2(), mode);
        QVERIFY(StartAndWait(*form));
        if (corner) {
            // More points than cells means that some cell plotted twice, and more than one piece
            // means that the save has to join them in order. Without these checks the row could
            // pass without reaching either case.
            QVERIFY(form->Series1->Count() > form->Series1->CellCount());
            QVERIFY(form->Series1->Raster()->Pieces().size() > 1);
        }
        const QString path = dir.filePath(QStringLiteral("points%1").arg(mode));
        ChosenFile chosen(path, 0);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(chosen.titles, QStringList{QStringLiteral("Сохранить точки")});
        QCOMPARE(errors->messages, QStringList());
        const QByteArray expected = Batch(arguments);
        // A failed batch run and a missing file both read as empty and would compare equal, so
        // real lines are required first.
        QVERIFY(expected.count('\n') > 10);
        QCOMPARE(Contents(path + QStringLiteral(".csv")), expected);  // the filter's suffix added
        QCOMPARE(form->RunStatus->text(),
                 QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path + ".csv"));
    }

    // A stopped scan's CSV holds the points it drew, in the order drawn, as the batch tool's
    // writer puts them.
    void aStoppedScansPointsAreThoseDrawn() {
        QVERIFY(StartAndStopPartway(*form, QStringLiteral("0,005"), 3, 200000));
        const std::vector<PlotPoint> drawn = PointsOf(*form);
        // The full grid at this step has 2001 x 2001 = 4004001 cells; fewer shows that the stop
        // came before the end.
        QVERIFY(form->Series1->CellCount() < 2001u * 2001u);
        const QString path = dir.filePath(QStringLiteral("stopped.csv"));
        ChosenFile chosen(path, 0);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(errors->messages, QStringList());
        std::ostringstream expected;
        // All the points go in as one chunk, so the expected text does not depend on how the run
        // was cut into pieces.
        const PointChunk chunk{nullptr, drawn};
        WritePointsCsv(expected, std::span(&chunk, 1));
        QCOMPARE(Contents(path), QByteArray::fromStdString(expected.str()));
    }

    void rightClickOpensTheMenu() {
        QVERIFY(StartAndWait(*form));
        const QPoint middle = form->Chart1->axisRect()->rect().center();
        QTest::mouseClick(form->Chart1, Qt::RightButton, {}, middle);
        QMenu* menu = form->Explore().Menu();
        QVERIFY(menu != nullptr);
        // The menu may open only once events have been handled, so this polls instead of checking
        // once.
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (const QAction* action : menu->actions()) texts << action->text();
        QVERIFY(texts.contains(QStringLiteral("Сохранить рисунок…")));
        QVERIFY(texts.contains(QStringLiteral("Сохранить точки…")));
        // Hidden before the drag, or the last visibility check would see this menu.
        menu->hide();
        // A right drag pans and opens no menu.
        const QPoint away = middle + QPoint(40, 30);
        QTest::mousePress(form->Chart1, Qt::RightButton, {}, middle);
        // A move has no button of its own; the right one is passed as held down, which makes it a
        // drag.
        QMouseEvent move(QEvent::MouseMove, away, form->Chart1->mapToGlobal(away), Qt::NoButton,
                         Qt::RightButton, {});
        QApplication::sendEvent(form->Chart1, &move);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, {}, away);
        QVERIFY(!menu->isVisible());
        // Shows that the drag did pan: a chart that ignored it would open no menu either.
        QVERIFY(form->Chart().Zoomed());
    }

    // A write that cannot start, and one on a disk that fills part way (as a file-size limit of
    // one block does): the save fails naming the file, leaves no temporary file, and a file it
    // was to replace stays as it was.
    void failedWriteLeavesNoHalfFile_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("diskFull");  // over an old file
        QTest::newRow("picture, no such folder")
            << true << 0 << QStringLiteral("missing/map.png") << false;
        QTest::newRow("points, no such folder")
            << false << 0 << QStringLiteral("missing/points.csv") << false;
        QTest::newRow("picture over a folder")
            << true << 0 << QStringLiteral("folder.png") << false;
        QTest::newRow("points over a folder")
            << false << 0 << QStringLiteral("folder.csv") << false;
        QTest::newRow("picture, disk full") << true << 0 << QStringLiteral("old.png") << true;
        QTest::newRow("pdf, disk full") << true << 3 << QStringLiteral("old.pdf") << true;
        QTest::newRow("points, disk full") << false << 0 << QStringLiteral("old.csv") << true;
    }
    void failedWriteLeavesNoHalfFile() {
        QFETCH(bool, picture);
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(bool, diskFull);
        QTemporaryDir here;
        // Both folders are made for every row, so the listing at the end starts from the same two
        // names.
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("folder.png")));
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("folder.csv")));
        const QString path = here.filePath(name);
        if (diskFull) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The file closes at the end of this block, so its four bytes are on disk before the
            // limit applies.
            old.write("old\n");
        }
        QVERIFY(StartAndWait(*form));
        ChosenFile chosen(path, filter);
        {
            // Set after the run and lifted before the checks, so only the save itself runs under
            // the limit. In the other rows the optional stays empty.
            std::optional<FileSizeLimit> limit;
            if (diskFull) limit.emplace(1024);
            if (picture) {
                form->Explore().SavePictureAction()->trigger();
            } else {
                form->Explore().SavePointsAction()->trigger();
            }
        }
        QCOMPARE(errors->messages.size(), 1);
        QVERIFY2(errors->messages[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(errors->messages[0]));
        QVERIFY(!form->RunStatus->text().startsWith(QStringLiteral("Сохранено")));
        if (diskFull) {
            QCOMPARE(Contents(path), QByteArray("old\n"));
        } else {
            // isFile and not exists: in the rows over a folder the path does exist, as that
            // folder.
            QVERIFY(!QFileInfo(path).isFile());
        }
        // No temporary file is left beside it either.
        QStringList expected{QStringLiteral("folder.csv"), QStringLiteral("folder.png")};
        // Only the disk-full rows have a file to keep. The listing also shows that the save did
        // not create the missing folder.
        if (diskFull) expected.append(name);
        expected.sort();
        const QStringList left =
            QDir(here.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left, expected);
    }
};

QTEST_MAIN(Export)
#include "export.moc"
