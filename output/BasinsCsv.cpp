// The basins' lines: each start value's text is made once, for its column or its row, and the
// lines of a row are put together in one buffer, so that writing what a stopped run made takes
// little beside the stop.
#include "output/BasinsCsv.h"

#include <array>
#include <string>
#include <vector>

#include "engine/Verdict.h"
#include "output/CsvNumber.h"

namespace orbitscope {

namespace {

std::vector<std::string> TextsOf(const std::vector<Extended>& values) {
    std::vector<std::string> texts(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) PutCsvNumber(texts[k], values[k]);
    return texts;
}

}  // namespace

void WriteBasinsCsv(std::ostream& out, const BasinMap& basins) {
    out << "x,y,colour,verdict,attractor\n";
    const std::vector<std::string> columns = TextsOf(basins.lambda0);
    std::vector<std::string> rows = TextsOf(basins.lambda1);
    for (std::string& row : rows) row.insert(row.begin(), ',');
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        text.clear();
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const BasinCell& cell =
                basins.At(static_cast<unsigned>(column), static_cast<unsigned>(row));
            if (cell.verdict == PlotPoint::kNoVerdict) continue;  // a stop left it undone
            text += columns[column];
            text += rows[row];
            text += ',';
            const std::array<char, 7> colour = HexOf(cell.colour);
            text.append(colour.begin(), colour.end());
            text += ',';
            text += InfoOf(static_cast<Verdict>(cell.verdict)).member;
            text += ',';
            if (cell.attractor >= 0) text += std::to_string(cell.attractor);
            text += '\n';
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}

}  // namespace orbitscope
