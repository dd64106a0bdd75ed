/*
 * Writes the attractor diagram as CSV text, one row for each recorded x.
 */
#include "output/AttractorDiagramCsv.h"

#include <string>

#include "output/CsvNumber.h"

namespace orbitscope {

void WriteAttractorDiagramCsv(std::ostream& out, const AttractorDiagram& diagram) {
    out << "p,a1,a2,x\n";
    std::string line;
    for (const AttractorColumn& column : diagram.columns) {
        // The three leading fields are the same for a whole column, so they are formatted once and
        // copied into each row. A column without points writes nothing.
        std::string start;
        PutCsvNumber(start, column.p);
        start += ',';
        PutCsvNumber(start, column.a1);
        start += ',';
        PutCsvNumber(start, column.a2);
        start += ',';
        for (const Extended x : column.x) {
            line = start;
            PutCsvNumber(line, x);
            line += '\n';
            out << line;
        }
    }
}

}  // namespace orbitscope
