#include "output/ManifoldsCsv.h"

#include "output/CsvNumber.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

constexpr std::string_view kEnds[] = {"до заданной длины", "уходит за границу", "перестаёт расти"};

}  // namespace

void WriteManifoldsCsv(std::ostream& out, const SaddleManifolds& manifolds) {
    out << "cycle,point,branch,kind,s,x,y\n";
    for (const ManifoldBranch& branch : manifolds.branches) {
        std::string head = "1," + std::to_string(branch.cyclePoint + 1) + ',' +
                           std::to_string(branch.side + 1) + ',';
        head += KindEntry(branch.kind).batchName;
        head += ',';
        std::string line;
        for (const ManifoldPoint& point : branch.points) {
            line = head;
            PutCsvNumbers(line, {point.s, point.x, point.y});
            line += '\n';
            out << line;
        }
    }
}

std::vector<std::string> SaddleLines(const SaddleManifolds& manifolds) {
    const Saddle& saddle = manifolds.saddle;
    std::vector<std::string> lines{"Седло периода " + std::to_string(saddle.period) +
                                   ": мультипликаторы " + FloatToStr(saddle.multipliers[0].re) +
                                   " и " + FloatToStr(saddle.multipliers[1].re)};
    for (std::size_t i = 0; i < saddle.points.size(); ++i) {
        const MapPoint& at = saddle.points[i].at;
        lines.push_back("Точка " + std::to_string(i + 1) + ": x(n) = " + FloatToStr(at.previous) +
                        ", x(n+1) = " + FloatToStr(at.current));
    }
    if (!manifolds.stableGrows) {
        lines.push_back("Устойчивое многообразие не строится: отображение не обратимо у седла");
    }
    for (const ManifoldBranch& branch : manifolds.branches) {
        lines.push_back(std::string(KindEntry(branch.kind).title) + ", точка " +
                        std::to_string(branch.cyclePoint + 1) + ", ветвь " +
                        std::to_string(branch.side + 1) + ": " +
                        std::to_string(branch.points.size()) + " точек, длина " +
                        FloatToStr(branch.points.back().s) + ", " +
                        std::string(kEnds[static_cast<std::size_t>(branch.end)]));
    }
    return lines;
}

}  // namespace orbitscope
