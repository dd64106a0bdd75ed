/*
 * Writes traced curves as CSV rows, the points of a curve first and its special points after them.
 * One flag, set when the cascade or the tongues were traced, picks the header and decides whether
 * each row gets the two extra fields, so header and rows keep the same width.
 */
#include "output/CurvesCsv.h"

#include <optional>
#include <string>
#include <utility>

#include "output/CsvNumber.h"

namespace orbitscope {

namespace {

// `form`: the row's coefficient and its criticality, which a special point's row leaves empty.
void PutRow(std::ostream& out, std::size_t curve, std::string_view kind, unsigned period,
            PlanePoint at, std::optional<std::pair<Extended, std::string_view>> form) {
    std::string line = std::to_string(curve) + ',';
    line += kind;
    line += ',' + std::to_string(period) + ',';
    PutCsvNumber(line, at.a1);
    line += ',';
    PutCsvNumber(line, at.a2);
    // An absent `form` ends the row after a2, five fields in all. A present one adds two, even
    // when its criticality is empty: the row then ends in a comma and still has seven.
    if (form) {
        line += ',';
        PutCsvNumber(line, form->first);
        line += ',';
        line += form->second;
    }
    line += '\n';
    out << line;
}

}  // namespace

void WriteCurvesCsv(std::ostream& out, const CurvesOfCycle& curves) {
    // Without a branch the file is as it was before the normal forms.
    const bool normalForms = curves.branches.cascadeTo > 0 || curves.branches.tonguesTo > 0;
    out << (normalForms ? "curve,kind,period,a1,a2,coefficient,criticality\n"
                        : "curve,kind,period,a1,a2\n");
    for (std::size_t i = 0; i < curves.curves.size(); ++i) {
        const BifurcationCurve& curve = curves.curves[i];
        // The kind's value is the index into the table, so kCurveKinds must stay in the order of
        // the enum.
        const std::string_view kind = kCurveKinds[static_cast<std::size_t>(curve.kind)].batchName;
        for (std::size_t j = 0; j < curve.points.size(); ++j) {
            std::optional<std::pair<Extended, std::string_view>> form;
            if (normalForms) {
                // Forms run parallel to points: when a branch was traced, forms[j] must exist for
                // each point j.
                const NormalForm& f = curve.forms[j];
                form.emplace(f.coefficient,
                             kCriticalities[static_cast<std::size_t>(f.criticality)].batchName);
            }
            PutRow(out, i + 1, kind, curve.period, curve.points[j], form);
        }
        for (const SpecialPoint& special : curve.special) {
            const SpecialKindEntry& entry = kSpecialKinds[static_cast<std::size_t>(special.kind)];
            // Kinds that come from the normal forms are left out of the five-column file.
            if (entry.ofNormalForms && !normalForms) continue;
            std::optional<std::pair<Extended, std::string_view>> form;
            if (normalForms) form.emplace(special.coefficient, std::string_view{});
            PutRow(out, i + 1, entry.batchName, curve.period, special.at, form);
        }
    }
}

}  // namespace orbitscope
