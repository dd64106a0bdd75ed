/*
 * Makes three pictures from the form's inputs: the period of each cell, the proved cycles, and the
 * cells where the verdicts and the periods disagree. Each scan yields one code per cell in grid
 * order, row by row, and the codes then become an image, counts or outlines in cell coordinates.
 * The first two pictures keep their grid, parameters and start values, so that a single cell can
 * later be searched again just as the scan did it. Long work reports progress and can be stopped
 * through the run's options.
 */
#include "ui/views/PeriodPicture.h"

#include <algorithm>

#include "engine/OrbitAnalysis.h"
#include "modes/GridCells.h"
#include "modes/LargestExponents.h"
#include "modes/StartCommand.h"
#include "modes/VerdictRaster.h"
#include "output/PeriodPalette.h"
#include "platform/BoxText.h"
#include "platform/Collected.h"
#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {

// Where a code stands in the key: periods by their count, then the two without a period.
int Rank(std::uint8_t code) {
    // Only the order of these ranks matters; CountsOfPeriods sorts by them.
    return code == kNoPeriodCode ? 1 : code == kDivergesCode ? 2 : 0;
}

// The equation, coefficient and start values of the boxes.
struct Orbits {
    MapParameters map;
    MapPoint start;
};
Orbits OrbitsOf(const FormInputs& inputs) {
    OrbitInputs orbit(inputs);
    Orbits orbits{ParametersOf(orbit, 0, 0), {}};
    orbits.start = StartOf(orbit);
    return orbits;
}

// Whether each cell of the grid is chosen, row by row.
using Mask = std::vector<std::uint8_t>;

// Whether the cell at column c, row r of `cells` (grid order) holds `value`; none outside the
// grid does.
template <class Cells>
bool Holds(const Cells& cells, std::uint64_t columns, std::uint64_t rows, std::int64_t c,
           std::int64_t r, std::uint8_t value) {
    // OutlineWhere asks for column −1 and for column `columns`, and likewise for rows. Answering
    // false there gives a chosen cell on the grid's border its outer edge.
    if (c < 0 || r < 0 || static_cast<std::uint64_t>(c) >= columns ||
        static_cast<std::uint64_t>(r) >= rows) {
        return false;
    }
    return cells[static_cast<std::uint64_t>(r) * columns + static_cast<std::uint64_t>(c)] == value;
}

// Lines along one direction: for each of `lines` boundaries, the runs of `length` positions
// where the cells on its two sides differ; `differs(line, k)` tells, `add` draws a run.
template <class Differs, class Add>
void RunsOfEdges(std::int64_t lines, std::int64_t length, Differs differs, Add add) {
    for (std::int64_t line = 0; line < lines; ++line) {
        std::int64_t k = 0;
        while (k < length) {
            if (!differs(line, k)) {
                ++k;
                continue;
            }
            // Runs are half-open: if the sides differ at positions 2, 3 and 4, `add` gets 2 and 5.
            const std::int64_t first = k;
            while (k < length && differs(line, k)) ++k;
            add(line, first, k);
        }
    }
}

// The verdicts' scan costs about a third of the periods' on the default picture: a quarter of
// the progress.
constexpr double kScanShare = 0.25;
constexpr std::uint64_t kProgressSteps = 1000;

// The run with its progress told as the part from `from` to `from + share` of the whole.
RunOptions ShareOf(const RunOptions& run, double from, double share) {
    // The copy keeps the other options as they are, so a stop reaches both parts of the work.
    RunOptions part = run;
    if (!run.onProgress) return part;
    // Captures the original run by value, so the callback calls the original progress and not
    // itself, and does not depend on the caller's object staying alive.
    part.onProgress = [run, from, share](std::uint64_t done, std::uint64_t total) {
        // An empty total counts as done, which avoids dividing by zero. With `from` 0.25 and
        // `share` 0.75, a part half done is told as 625 of 1000.
        const double fraction =
            total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1;
        run.Progress(static_cast<std::uint64_t>(static_cast<double>(kProgressSteps) *
                                                (from + share * fraction)),
                     kProgressSteps);
    };
    return part;
}

// DisagreementsOf uses a kind's value as an index into its lists and outlines, so the table must
// stand in the same order; a misplaced entry stops the build.
constexpr bool KindsInOrder() {
    for (std::size_t i = 0; i < kDisagreements.size(); ++i) {
        if (static_cast<std::size_t>(kDisagreements[i].kind) != i) return false;
    }
    return true;
}
static_assert(KindsInOrder(), "a kind's entry stands at its value");

// Gathers what the scan and the later searches of single cells both need, so that the two work
// from the same parameters, start values and grid.
CellsOfView CellsOf(const FormInputs& inputs) {
    CellsOfView cells;
    cells.grid = GridOfBoxes(inputs);
    const Orbits orbits = OrbitsOf(inputs);
    cells.map = orbits.map;
    cells.start = orbits.start;
    cells.frame = CellFrame::Of(cells.grid, BoxToDouble(inputs, kStepBox));
    return cells;
}

// Puts the cell's own A1 and A2 into a copy of the parameters; `index` is in grid order.
MapParameters AtCell(const CellsOfView& cells, std::uint64_t index) {
    MapParameters at = cells.map;
    at.A1 = cells.grid.A1Of(index);
    at.A2 = cells.grid.A2Of(index);
    return at;
}

// The edges between the cells where `at(column, row)` holds and the rest, in cell coordinates:
// a path of lines, each run of edges along a row or a column one line.
template <class At>
QPainterPath OutlineWhere(std::uint64_t columns, std::uint64_t rows, const At& at) {
    QPainterPath path;
    // Signed, so that row − 1 and column − 1 can go below zero at the first edge.
    const auto c = static_cast<std::int64_t>(columns), r = static_cast<std::int64_t>(rows);
    const auto line = [&path](double x0, double y0, double x1, double y1) {
        path.moveTo(x0, y0);
        path.lineTo(x1, y1);
    };
    // Below each row, and left of each column, from the grid's first edge to its last.
    RunsOfEdges(
        r + 1, c, [&](std::int64_t row, std::int64_t k) { return at(k, row - 1) != at(k, row); },
        [&](std::int64_t row, std::int64_t first, std::int64_t end) {
            // Cell centres lie at whole coordinates and edges half a step away: the lone cell in
            // column 2, row 3 gets horizontal lines at y 2.5 and 3.5, each from x 1.5 to 2.5.
            line(static_cast<double>(first) - 0.5, static_cast<double>(row) - 0.5,
                 static_cast<double>(end) - 0.5, static_cast<double>(row) - 0.5);
        });
    RunsOfEdges(
        c + 1, r,
        [&](std::int64_t column, std::int64_t k) { return at(column - 1, k) != at(column, k); },
        [&](std::int64_t column, std::int64_t first, std::int64_t end) {
            line(static_cast<double>(column) - 0.5, static_cast<double>(first) - 0.5,
                 static_cast<double>(column) - 0.5, static_cast<double>(end) - 0.5);
        });
    return path;
}

}  // namespace

// The one source of search settings for the maps and the single-cell searches; were they to
// differ, a cell's details could contradict its colour.
PeriodSearch WindowPeriodSearch() {
    return AnalysisChoice{}.Periods();
}

std::vector<PeriodCount> CountsOfPeriods(const TruePeriodMap& map) {
    std::array<std::uint64_t, 256> byCode{};
    for (const std::uint8_t code : map.codes) ++byCode[code];
    std::vector<PeriodCount> counts;
    for (std::size_t code = 0; code < byCode.size(); ++code) {
        // Cells not computed are left out, so the counts may add up to less than the grid.
        if (byCode[code] > 0 && code != kNotComputedCode) {
            counts.push_back({static_cast<std::uint8_t>(code), byCode[code]});
        }
    }
    // Periods come first, the most frequent leading, then the two codes without a period. The sort
    // is stable, so equal counts keep ascending code order: counts 50, 80, 50 come out as 80 and
    // then the two 50s in their old order.
    std::stable_sort(counts.begin(), counts.end(), [](const PeriodCount& a, const PeriodCount& b) {
        if (Rank(a.code) != Rank(b.code)) return Rank(a.code) < Rank(b.code);
        return Rank(a.code) == 0 && a.cells > b.cells;
    });
    return counts;
}

QImage PeriodImage(const TruePeriodMap& map) {
    // The image starts with undefined pixels; the loops below write each one. The format has alpha
    // because cells not computed are transparent.
    QImage image(static_cast<int>(map.columns), static_cast<int>(map.rows), QImage::Format_ARGB32);
    std::array<QRgb, 256> colours{};
    for (std::size_t code = 0; code < colours.size(); ++code) {
        colours[code] = code == kNotComputedCode
                            ? qRgba(0, 0, 0, 0)
                            : ToRgb(PeriodColour(static_cast<std::uint8_t>(code)));
    }
    for (std::uint64_t r = 0; r < map.rows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(map.rows - 1 - r)));
        for (std::uint64_t c = 0; c < map.columns; ++c) {
            line[c] = colours[map.codes[r * map.columns + c]];
        }
    }
    return image;
}

PeriodPicture PeriodPictureOf(const FormInputs& inputs, const RunOptions& run) {
    PeriodPicture picture;
    // Fills only the base part of the picture, and must come first, as the scan reads the map,
    // start and grid from it.
    static_cast<CellsOfView&>(picture) = CellsOf(inputs);
    picture.periods =
        ScanTruePeriods(picture.map, picture.start, picture.grid, WindowPeriodSearch(), run);
    picture.image = PeriodImage(picture.periods);
    picture.counts = CountsOfPeriods(picture.periods);
    return picture;
}

// Repeats the search for one cell, because the map keeps only a code per cell and not the cycle
// itself.
PeriodFound CycleOfCell(const PeriodPicture& picture, std::uint64_t cell) {
    return SearchTrueCycle(AtCell(picture, cell), picture.start, WindowPeriodSearch());
}

ProofPicture ProofPictureOf(const FormInputs& inputs, const RunOptions& run) {
    ProofPicture picture;
    static_cast<CellsOfView&>(picture) = CellsOf(inputs);
    ProvedCycleMap proved =
        ScanProvedCycles(picture.map, picture.start, picture.grid, WindowPeriodSearch(), run);
    // Counted before the move below, which takes the proofs out of `proved`.
    picture.counts = CountProofs(proved.proofs);
    picture.proofs = std::move(proved.proofs);
    // A stopped run leaves here by an exception, before the outline's pass over the grid.
    run.ThrowIfStopped();
    picture.attracting =
        OutlineOfCode(picture.proofs, kAttractingCode, picture.grid.columns.values.size(),
                      picture.grid.rows.values.size());
    return picture;
}

// Finds the cycle anew and then proves it from the points found; none when the search finds no
// cycle to prove.
std::optional<CycleProof> ProofOfCell(const ProofPicture& picture, std::uint64_t cell) {
    const MapParameters at = AtCell(picture, cell);
    const PeriodFound found = SearchTrueCycle(at, picture.start, WindowPeriodSearch());
    if (!found.cycle) return std::nullopt;
    return ProveCycle(at, found.cycle->points);
}

// `state` is taken by value, so the verdicts' scan runs on this function's own copy.
DisagreementPicture DisagreementsOf(ComputationState state, const FormInputs& inputs,
                                    const RunOptions& run) {
    CollectedRun collected;
    RunStart(state, collected.FormOf(inputs), ShareOf(run, 0, kScanShare));
    const ScanGrid grid = GridOf(state.sweep);
    const VerdictRaster verdicts = RasterOf(state.sweep, collected.series.raster, run.pool);
    // Swapping with an empty vector frees the pieces' memory before the long second scan; clear()
    // would keep the capacity.
    std::vector<RasterPiece>().swap(collected.series.raster);
    const Orbits orbits = OrbitsOf(inputs);
    const TruePeriodMap periods =
        ScanTruePeriods(orbits.map, orbits.start, grid, WindowPeriodSearch(),
                        ShareOf(run, kScanShare, 1 - kScanShare));
    DisagreementPicture picture;
    picture.frame = CellFrame::Of(grid, state.sweep.Step);
    // One index addresses the same cell in both results. Going upwards leaves each kind's list
    // ascending, and cells without a disagreement enter no list.
    for (std::uint64_t cell = 0; cell < periods.codes.size(); ++cell) {
        const std::optional<Disagreement> kind =
            DisagreementOf(verdicts.cells[cell], periods.codes[cell]);
        if (kind) picture.kinds[static_cast<std::size_t>(*kind)].push_back(cell);
    }
    for (std::size_t kind = 0; kind < kDisagreements.size(); ++kind) {
        run.ThrowIfStopped();
        picture.outlines[kind] =
            OutlineOf(picture.kinds[kind], grid.columns.values.size(), grid.rows.values.size());
    }
    return picture;
}

QPainterPath OutlineOf(const std::vector<std::uint64_t>& cells, std::uint64_t columns,
                       std::uint64_t rows) {
    // Saves allocating a mask and walking the whole grid for a kind that has no cells.
    if (cells.empty()) return {};
    // Starts as all zeros. The indices are not checked, so each must be below columns * rows.
    Mask mask(columns * rows);
    for (const std::uint64_t cell : cells) mask[cell] = 1;
    return OutlineWhere(columns, rows, [&](std::int64_t column, std::int64_t row) {
        return Holds(mask, columns, rows, column, row, 1);
    });
}

// Compares the codes in place, without a mask; `codes` must hold columns * rows entries.
QPainterPath OutlineOfCode(const TruePeriodMap::Codes& codes, std::uint8_t code,
                           std::uint64_t columns, std::uint64_t rows) {
    return OutlineWhere(columns, rows, [&](std::int64_t column, std::int64_t row) {
        return Holds(codes, columns, rows, column, row, code);
    });
}

}  // namespace orbitscope
