// What the views of the true period compute on a pool's threads, never the window's: the
// true-period map of the grid a recompute of the view would scan, as an image of a pixel a cell
// with the count of each period; where the verdicts of that grid disagree with it, by kind,
// with the outlines of those cells; and the proofs of its cells' cycles.
#pragma once

#include <QImage>
#include <QPainterPath>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/CycleProof.h"
#include "engine/TrueCycle.h"
#include "modes/ComputationState.h"
#include "modes/ProvedCycleMap.h"
#include "modes/RunOptions.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictTruth.h"
#include "platform/Form.h"
#include "ui/views/CellFrame.h"

namespace orbitscope {

// The search of the batch tool's --cycles and of the orbit window, so that all three agree.
PeriodSearch WindowPeriodSearch();

// How many cells have one code.
struct PeriodCount {
    std::uint8_t code = kNoPeriodCode;
    std::uint64_t cells = 0;
};

// The codes present, most frequent first (a tie by the shorter period), then bounded orbits
// without a period and diverging ones; cells not computed are left out.
std::vector<PeriodCount> CountsOfPeriods(const TruePeriodMap& map);

// A pixel a cell in the code's colour, the highest row of a2 on top.
QImage PeriodImage(const TruePeriodMap& map);

// The grid a view's cells are, and the orbits of its cells.
struct CellsOfView {
    ScanGrid grid;
    MapParameters map;  // the equation and coefficient; a1 and a2 are each cell's
    MapPoint start;
    CellFrame frame;
};

struct PeriodPicture : CellsOfView {
    TruePeriodMap periods;
    QImage image;
    std::vector<PeriodCount> counts;
};

// The true periods of every cell of the grid the boxes `inputs` give, from their equation,
// coefficient and start values. Raises what the search raises, RunStopped on a stop.
PeriodPicture PeriodPictureOf(const FormInputs& inputs, const RunOptions& run);

// The search of one cell of the picture, as its map made it.
PeriodFound CycleOfCell(const PeriodPicture& picture, std::uint64_t cell);

// The cycles of every cell proved (modes/ProvedCycleMap.h): their proof codes, a byte a cell,
// the outline of the cells proved attracting in cell coordinates, and the counts.
struct ProofPicture : CellsOfView {
    TruePeriodMap::Codes proofs;
    QPainterPath attracting;
    ProofCounts counts;
};

// The proofs over the grid the boxes `inputs` give. Raises what the search and the proofs raise,
// RunStopped on a stop.
ProofPicture ProofPictureOf(const FormInputs& inputs, const RunOptions& run);

// The proof of one cell's cycle, as the picture made it; none where the cell has no period.
std::optional<CycleProof> ProofOfCell(const ProofPicture& picture, std::uint64_t cell);

struct DisagreementPicture {
    CellFrame frame;
    // By kind, in the order of kDisagreements: the cells in grid order, and their outline in
    // cell coordinates.
    std::array<std::vector<std::uint64_t>, kDisagreements.size()> kinds;
    std::array<QPainterPath, kDisagreements.size()> outlines;
};

// The cells of the grid a Start over `inputs` scans whose verdict disagrees with their true
// period: the scan is run again on `state` with its output kept here, then the periods found.
DisagreementPicture DisagreementsOf(ComputationState state, const FormInputs& inputs,
                                    const RunOptions& run);

// The edges between the cells of `cells` (grid order, ascending) and those outside it, in cell
// coordinates: a path of lines, each run of edges along a row or a column one line.
QPainterPath OutlineOf(const std::vector<std::uint64_t>& cells, std::uint64_t columns,
                       std::uint64_t rows);
// The same around the cells whose code in `codes` (grid order) is `code`.
QPainterPath OutlineOfCode(const TruePeriodMap::Codes& codes, std::uint8_t code,
                           std::uint64_t columns, std::uint64_t rows);

}  // namespace orbitscope
