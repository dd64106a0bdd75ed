/*
 * Writes the lines in order; an empty list writes nothing.
 */
#include "output/ResultsText.h"

namespace orbitscope {

void WriteResultsText(std::ostream& out, std::span<const std::string> lines) {
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace orbitscope
