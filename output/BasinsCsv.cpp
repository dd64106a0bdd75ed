/*
 * Writes the basin map as CSV, walking the cells row by row and building each line in one reused
 * buffer.
 */
#include "output/BasinsCsv.h"

#include <array>
#include <string>

#include "engine/Verdict.h"
#include "output/CsvNumber.h"

namespace orbitscope {

void WriteBasinsCsv(std::ostream& out, const BasinMap& basins) {
    out << "x,y,colour,verdict,attractor\n";
    std::string line;
    for (std::size_t row = 0; row < basins.lambda1.size(); ++row) {
        for (std::size_t column = 0; column < basins.lambda0.size(); ++column) {
            const BasinCell& cell =
                basins.At(static_cast<unsigned>(column), static_cast<unsigned>(row));
            // This test must stay ahead of the cast and lookup below, which need a real verdict.
            if (cell.verdict == PlotPoint::kNoVerdict) continue;  // a stop left it undone
            line.clear();
            PutCsvNumber(line, basins.lambda0[column]);
            line += ',';
            PutCsvNumber(line, basins.lambda1[row]);
            line += ',';
            const std::array<char, 7> colour = HexOf(cell.colour);
            // Appended by its bounds, so exactly seven characters go in and no terminator is
            // needed.
            line.append(colour.begin(), colour.end());
            line += ',';
            line += InfoOf(static_cast<Verdict>(cell.verdict)).member;
            line += ',';
            // The comma is already written, so a negative number leaves an empty last field and
            // the row keeps its five fields.
            if (cell.attractor >= 0) line += std::to_string(cell.attractor);
            line += '\n';
            out << line;
        }
    }
}

}  // namespace orbitscope
