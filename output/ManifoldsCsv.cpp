/*
 * Turns a saddle's manifolds and a found tangency into CSV rows and into Russian lines for the
 * results list. Both kinds of list describe the saddle through the same helper, so its wording
 * stays alike. Indices counted from 0 in the data are written from 1.
 */
#include "output/ManifoldsCsv.h"

#include "output/CsvNumber.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// Indexed by a branch's `end` value, so the texts must keep that enum's order.
constexpr std::string_view kEnds[] = {"до заданной длины", "уходит за границу", "перестаёт расти"};

// The real parts give the multipliers whole: a complex pair of a real plane map has equal moduli,
// which a saddle's cannot have.
std::vector<std::string> SaddleOf(const Saddle& saddle) {
    std::vector<std::string> lines{"Седло периода " + std::to_string(saddle.period) +
                                   ": мультипликаторы " + FloatToStr(saddle.multipliers[0].re) +
                                   " и " + FloatToStr(saddle.multipliers[1].re)};
    for (std::size_t i = 0; i < saddle.points.size(); ++i) {
        const MapPoint& at = saddle.points[i].at;
        lines.push_back("Точка " + std::to_string(i + 1) + ": x(n) = " + FloatToStr(at.previous) +
                        ", x(n+1) = " + FloatToStr(at.current));
    }
    return lines;
}

}  // namespace

void WriteManifoldsCsv(std::ostream& out, const SaddleManifolds& manifolds) {
    out << "cycle,point,branch,kind,s,x,y\n";
    for (const ManifoldBranch& branch : manifolds.branches) {
        // The leading fields are the same along a branch, so they are built once: cyclePoint 0
        // with side 1 gives "1,1,2," before the kind.
        std::string head = "1," + std::to_string(branch.cyclePoint + 1) + ',' +
                           std::to_string(branch.side + 1) + ',';
        head += EntryOf(branch.kind).batchName;
        head += ',';
        std::string line;
        for (const ManifoldPoint& point : branch.points) {
            // Assigning the head drops the previous row's text while the string's buffer can be
            // reused.
            line = head;
            PutCsvNumbers(line, {point.s, point.x, point.y});
            line += '\n';
            out << line;
        }
    }
}

std::vector<std::string> SaddleLines(const SaddleManifolds& manifolds) {
    std::vector<std::string> lines = SaddleOf(manifolds.saddle);
    // This line adds to the list without ending it; whatever branches were built are still
    // reported below.
    if (!manifolds.stableGrows) {
        lines.push_back("Устойчивое многообразие не строится: отображение не обратимо у седла");
    }
    for (const ManifoldBranch& branch : manifolds.branches) {
        // The length is the `s` of the branch's last point, so a branch must hold at least one
        // point when it gets here.
        lines.push_back(std::string(EntryOf(branch.kind).title) + ", точка " +
                        std::to_string(branch.cyclePoint + 1) + ", ветвь " +
                        std::to_string(branch.side + 1) + ": " +
                        std::to_string(branch.points.size()) + " точек, длина " +
                        FloatToStr(branch.points.back().s) + ", " +
                        std::string(kEnds[static_cast<std::size_t>(branch.end)]));
    }
    return lines;
}

void WriteTangencyCsv(std::ostream& out, const std::optional<TangencyFound>& tangency) {
    out << "p,a1,a2,x,y\n";
    // With no tangency the output is the header alone, which still reads as a valid table with no
    // rows.
    if (!tangency) return;
    std::string line;
    PutCsvNumbers(line, {tangency->p, tangency->a1, tangency->a2, tangency->x, tangency->y});
    out << line << '\n';
}

std::vector<std::string> TangencyLines(const std::optional<TangencyFound>& tangency,
                                       Extended length) {
    // `length` matters just here, to say how far the branches were followed without touching; a
    // found tangency is described without it.
    if (!tangency) {
        return {"Касания нет: ветви длины " + FloatToStr(length) +
                " не касаются друг друга вдоль отрезка"};
    }
    std::vector<std::string> lines{
        "Касание при p = " + FloatToStr(tangency->p) + ": a1 = " + FloatToStr(tangency->a1) +
        ", a2 = " + FloatToStr(tangency->a2) + ", в точке x(n) = " + FloatToStr(tangency->x) +
        ", x(n+1) = " + FloatToStr(tangency->y)};
    // The saddle is the one stored with the tangency, so its points and multipliers belong to the
    // parameters named in the line above.
    for (std::string& line : SaddleOf(tangency->saddle)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace orbitscope
