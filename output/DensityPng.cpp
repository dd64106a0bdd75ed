/*
 * Renders the attractor diagram's density counts as a grey PNG: each count becomes a shade, then a
 * grey level, and the image is written with the run's provenance.
 */
#include "output/DensityPng.h"

#include <cmath>
#include <vector>

#include "output/DensityShade.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"

namespace orbitscope {

std::uint8_t DensityGrey(double shade) {
    // The jump from 255 to 230 keeps a faint cell distinct from an empty one: shade 0.001 rounds
    // to 230, 0.5 gives 115 and 1 gives 0.
    return shade == 0 ? 255 : static_cast<std::uint8_t>(std::lround(230 * (1 - shade)));
}

void WriteDensityPng(std::ostream& out, const AttractorDiagram& diagram, std::string_view program,
                     const FormInputs& inputs, std::string_view mode) {
    const DensityShade shade(diagram);
    const std::uint64_t columns = diagram.columns.size(), rows = diagram.densityRows;
    std::vector<std::uint8_t> levels(columns * rows);
    for (std::uint64_t row = 0; row < rows; ++row) {
        for (std::uint64_t column = 0; column < columns; ++column) {
            levels[row * columns + column] = DensityGrey(shade.Of(
                diagram.Density(static_cast<unsigned>(column), static_cast<unsigned>(row))));
        }
    }
    // The digest covers the raw counts, not the grey levels, which rounding can make equal for
    // different counts.
    const std::string hash =
        Sha256Hex(diagram.density.data(), diagram.density.size() * sizeof(std::uint32_t));
    WriteGreyPng(out, columns, rows, levels,
                 ProvenanceOf(program, inputs, mode, columns, rows, hash));
}

}  // namespace orbitscope
