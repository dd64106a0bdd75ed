/*
 * Writes a cycle's bifurcation curves as CSV rows. PutRow formats ordinary and special points
 * alike, so both share one column layout.
 */
#include "output/CurvesCsv.h"

#include <string>

#include "output/CsvNumber.h"

namespace orbitscope {

namespace {

void PutRow(std::ostream& out, std::size_t curve, std::string_view kind, unsigned period,
            PlanePoint at) {
    std::string line = std::to_string(curve) + ',';
    line += kind;
    line += ',' + std::to_string(period) + ',';
    PutCsvNumber(line, at.a1);
    line += ',';
    PutCsvNumber(line, at.a2);
    line += '\n';
    out << line;
}

}  // namespace

void WriteCurvesCsv(std::ostream& out, const CurvesOfCycle& curves) {
    out << "curve,kind,period,a1,a2\n";
    for (std::size_t i = 0; i < curves.curves.size(); ++i) {
        const BifurcationCurve& curve = curves.curves[i];
        // The enum value is the index into the table, so the order of kCurveKinds must match the
        // enum's; the same holds for kSpecialKinds below.
        const std::string_view kind = kCurveKinds[static_cast<std::size_t>(curve.kind)].batchName;
        for (const PlanePoint& at : curve.points) PutRow(out, i + 1, kind, curves.period, at);
        // Special points repeat their curve's number, counted from 1, so a reader can join them to
        // it.
        for (const SpecialPoint& special : curve.special) {
            PutRow(out, i + 1, kSpecialKinds[static_cast<std::size_t>(special.kind)].batchName,
                   curves.period, special.at);
        }
    }
}

}  // namespace orbitscope
