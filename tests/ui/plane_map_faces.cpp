// Every plane map through every face: the batch tool's data file holds its array, a function of
// the Python package returns it with its row's type, and the window shows it as its row says.
// A face a row lacks, or a face of a map no row has, fails naming the map.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>
#include <string>

#include "batch/BatchMaps.h"
#include "modes/PlaneMaps.h"
#include "output/NpzFile.h"
#include "ui/views/ViewTable.h"

using namespace orbitscope;

namespace {

// A run's standard output; fails the test when the program does not end well.
QByteArray Output(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

bool IsAxisOrText(const std::string& name) {
    return name == "a1" || name == "a2" || name == kProvenanceArray || name == kSumsArray;
}

std::string MapsOfWindow(MapKind kind) {
    std::string titles;
    for (const ViewEntry& view : kChartViews) {
        if (view.map == kind) titles += std::string(titles.empty() ? "" : ", ") + view.title;
    }
    return titles;
}

}  // namespace

class PlaneMapFacesTest : public QObject {
    Q_OBJECT
    std::set<std::string> dataArrays;                    // the batch tool's data file's maps
    std::map<std::string, std::string> pythonArrays;     // array, its dtype
    std::map<std::string, std::string> pythonFunctions;  // array, the function returning it

  private slots:
    void initTestCase() {
        // Every analysis the batch tool has, over a grid of four cells.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath("maps.npz");
        Output(ORBITSCOPE_BATCH,
               {"--a1",       "-1",        "--a1-to",          "-0,9", "--a2",        "0",
                "--a2-to",    "0,1",       "--step",           "0,05", "--cycles",    "--regime",
                "--lyapunov", "--certify", "--multistability", "2",    "--transient", "100",
                "--length",   "200",       "--data",           data});
        const auto limit = [](const std::string&, const std::vector<NpyArray>&) {
            return std::uint64_t{1} << 20;
        };
        for (const NpyArray& array : ReadNpz(data.toStdString(), limit)) {
            if (!IsAxisOrText(array.name)) dataArrays.insert(array.name);
        }
#ifdef ORBITSCOPE_PYTHON
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PYTHONPATH", ORBITSCOPE_PYTHON_PACKAGE);
        environment.insert("PYTHONDONTWRITEBYTECODE", "1");
        const QByteArray listed = Output(ORBITSCOPE_PYTHON, {ORBITSCOPE_PYTHON_FACES}, environment);
        for (const QByteArray& line : listed.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() != 3) continue;
            pythonFunctions[words[1].toStdString()] = words[0].toStdString();
            pythonArrays[words[1].toStdString()] = words[2].toStdString();
        }
        QVERIFY2(!pythonArrays.empty(), listed.constData());
#endif
    }

    void everyMapHasEachFace_data() {
        QTest::addColumn<int>("kind");
        for (const PlaneMapRow& row : kPlaneMaps) {
            QTest::newRow(std::string(row.name).c_str()) << static_cast<int>(row.kind);
        }
    }

    void everyMapHasEachFace() {
        QFETCH(int, kind);
        const PlaneMapRow& row = RowOf(static_cast<MapKind>(kind));
        const std::string name(row.name);
        QCOMPARE(BatchMapRows()[static_cast<std::size_t>(kind)].kind, row.kind);
        QVERIFY2(dataArrays.count(name) == 1,
                 (name + ": no array of the batch tool's data file").c_str());
#ifdef ORBITSCOPE_PYTHON
        QVERIFY2(pythonArrays.count(name) == 1,
                 (name + ": no function of the Python package returns it").c_str());
        QCOMPARE(pythonArrays[name], std::string(DtypeName(row.value)));
#endif
        const std::string views = MapsOfWindow(row.kind);
        QVERIFY2(views.empty() == (row.window != MapInWindow::MenuView),
                 (name + ": its row and the window's views («" + views + "») disagree").c_str());
    }

    // The other way: whatever a face gives as a map is a row's.
    void everyFacesMapHasARow() {
        for (const std::string& name : dataArrays) {
            QVERIFY2(MapKindNamed(name).has_value(),
                     (name + ": an array of the data file no map's row names").c_str());
        }
        for (const auto& [name, function] : pythonFunctions) {
            QVERIFY2(MapKindNamed(name).has_value(),
                     (function + " returns " + name + ", a grid no map's row names").c_str());
        }
    }
};

QTEST_MAIN(PlaneMapFacesTest)
#include "plane_map_faces.moc"
