// The attractor diagram along a segment of the (a1, a2) plane: for each column's parameters
// the orbit from the start values, its transient dropped, and the points after it counted
// into a density grid over the x range the columns reach (docs/attractors.md).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/MapOrbit.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

// From (a1From, a2From) at p = 0 to (a1To, a2To) at p = 1.
struct ParameterSegment {
    Extended a1From = 0, a2From = 0;
    Extended a1To = 0, a2To = 0;
};

// The part of `segment` from p = pFrom to p = pTo, its ends at the same parameters as the
// diagram's columns at those positions.
ParameterSegment SubSegment(const ParameterSegment& segment, Extended pFrom, Extended pTo);

// From (a1, a2) to (a1 to, a2 to) of the boxes, as the batch tool's attractor diagram takes it.
ParameterSegment SegmentOfBoxes(const FormInputs& inputs);

// Along the bifurcation diagram's axis: a2 from `a2From` to `a2To` at the a1 that mode reads.
ParameterSegment BifurcationSegment(const FormInputs& inputs, Extended a2From, Extended a2To);

// Most cells of the density grid, its rows by its columns: an image of 10,000 × 10,000, whose
// counts take 400 MB.
inline constexpr std::uint64_t kMaxDensityCells = 100'000'000;

struct AttractorDiagramOptions {
    unsigned columns = 1000;     // parameter points along the segment, both ends included
    unsigned transient = 1000;   // steps dropped in each column
    unsigned recorded = 500;     // points recorded after them
    unsigned densityRows = 500;  // rows of the density grid over the x range
};

// Refuses no columns, no recorded points, no density rows, more recorded points than a run may
// plot or more density cells than kMaxDensityCells, before anything is computed.
void RequireDiagramWithinCaps(const AttractorDiagramOptions& options);

// A column that a stop left undone has neither points nor `diverges`, and p = a1 = a2 = 0.
struct AttractorColumn {
    Extended p = 0;  // the position along the segment, 0 to 1
    Extended a1 = 0, a2 = 0;
    bool diverges = false;    // the orbit passed |x| > 32000: nothing recorded
    std::vector<Extended> x;  // the recorded points, in the orbit's order
};

struct AttractorDiagram {
    std::vector<AttractorColumn> columns;
    // The x range of the recorded points, widened about its middle to at least 10^-9 of the
    // size of x; both 0 when every column diverges.
    Extended minX = 0, maxX = 0;
    unsigned densityRows = 0;
    // Points per cell, column by column, each column's rows from minX up.
    std::vector<std::uint32_t> density;

    std::uint32_t Density(unsigned column, unsigned row) const {
        return density[(static_cast<std::size_t>(column) * densityRows) + row];
    }
};

// `map` gives the equation and its coefficient; its A1 and A2 are those of each column. Refuses
// what RequireDiagramWithinCaps refuses.
AttractorDiagram ComputeAttractorDiagram(const MapParameters& map, MapPoint start,
                                         const ParameterSegment& segment,
                                         const AttractorDiagramOptions& options,
                                         const RunOptions& run);

// As above, into `diagram`; a stop leaves in it the columns done, with the range and the
// density of those alone, before RunStopped is raised.
void ComputeAttractorDiagramInto(AttractorDiagram& diagram, const MapParameters& map,
                                 MapPoint start, const ParameterSegment& segment,
                                 const AttractorDiagramOptions& options, const RunOptions& run);

// As above, with the equation, its coefficient and the start values λ0, λ1 of the boxes.
AttractorDiagram ComputeAttractorDiagram(const FormInputs& inputs, const ParameterSegment& segment,
                                         const AttractorDiagramOptions& options,
                                         const RunOptions& run);

}  // namespace orbitscope
