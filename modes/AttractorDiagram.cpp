/*
 * Follows one orbit for each column along a straight segment of the (A1, A2) plane, then counts
 * the recorded x into a grid of columns by rows. It takes two passes, because a row's place
 * depends on the range of x over all columns: the first fills the columns and their separate
 * ranges, the second runs on the merged range. In both, a column's work writes only to that
 * column's own elements, so it needs no lock. A stop in the first pass drops the unfinished
 * columns, counts the others and is then raised again.
 */
#include "modes/AttractorDiagram.h"

#include <algorithm>
#include <cmath>

#include "engine/OrbitSample.h"
#include "modes/RunningSum.h"
#include "modes/SpreadCells.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

void RequireDiagramWithinCaps(const AttractorDiagramOptions& options) {
    if (options.columns == 0 || options.recorded == 0 || options.densityRows == 0) {
        throw RunRefusedError(
            "Диаграмма аттракторов: число столбцов, точек и строк должно быть больше нуля");
    }
    RequireWithinCap({static_cast<std::uint64_t>(options.columns) * options.recorded});
    // One factor is widened before multiplying: in 32 bits, 65,536 columns by 65,536 rows would
    // wrap to 0 and pass the cap.
    const std::uint64_t cells = static_cast<std::uint64_t>(options.columns) * options.densityRows;
    if (cells > kMaxDensityCells) {
        throw RunRefusedError("Диаграмма аттракторов: в сетке плотности было бы " +
                              Thousands(cells) + " клеток, а можно не больше " +
                              Thousands(kMaxDensityCells) + ". Уменьшите размер рисунка");
    }
}

namespace {

// Five columns stand at 0, 0.25, 0.5, 0.75 and 1. The last is exactly 1, which Along needs to
// return the segment's end itself; a single column stands at 0 instead of dividing by zero.
Extended PositionOf(unsigned column, unsigned columns) {
    return columns > 1 ? Extended(column) / Extended(columns - 1) : Extended{0};
}

// The end itself at p = 1, where from + (to - from) could miss it by a rounding.
Extended Along(Extended from, Extended to, Extended p) {
    return p == 1 ? to : Checked(from + (p * Checked(to - from)));
}

// Only A1 and A2 mean anything in the result; callers take those two and leave the zeros beside
// them.
MapParameters AtPosition(const ParameterSegment& segment, Extended p) {
    return {0, Along(segment.a1From, segment.a1To, p), Along(segment.a2From, segment.a2To, p), 0};
}

// A cycle's points repeat to a rounding, not exactly: a range narrower than this, relative to
// the size of x, would spread that rounding over the whole grid.
constexpr Extended kNarrowestRange = 1e-9L;

// Points all at 0.5 have size 1 and get the range 0.5 ± 5e-10; around x = 2000 the width becomes
// 2e-6. CountColumn divides by this width, so it must not stay zero.
void WidenToNarrowest(AttractorDiagram& diagram) {
    const Extended size = std::max<Extended>({1, std::fabs(diagram.minX), std::fabs(diagram.maxX)});
    const Extended narrowest = kNarrowestRange * size;
    if (diagram.maxX - diagram.minX >= narrowest) return;
    const Extended middle = (diagram.minX + diagram.maxX) / 2;
    diagram.minX = middle - (narrowest / 2);
    diagram.maxX = middle + (narrowest / 2);
}

struct Range {
    bool any = false;
    Extended min = 0, max = 0;

    void Add(Extended x) {
        // Both lines read `any`, so it is set after them; the first x replaces the initial zeros
        // instead of being compared with them.
        min = any ? std::min(min, x) : x;
        max = any ? std::max(max, x) : x;
        any = true;
    }
};

// The diagram's range from the columns' ranges, in column order.
void SetRange(AttractorDiagram& diagram, const std::vector<Range>& columns) {
    Range range;
    for (const Range& column : columns) {
        // The zeros of a column without points would stretch the range: 2 to 3 would become 0 to
        // 3.
        if (!column.any) continue;
        range.Add(column.min);
        range.Add(column.max);
    }
    diagram.minX = range.min;
    diagram.maxX = range.max;
    if (range.any) WidenToNarrowest(diagram);
}

// The grid is stored column after column, row 0 at minX. With a range of 0 to 2 and 400 rows, x =
// 0.5 falls in row 100, while x = 2 gives 400 and is held to the top row, 399. The range must
// cover every point counted, since a negative offset has no defined conversion to unsigned.
void CountColumn(AttractorDiagram& diagram, std::size_t column) {
    if (diagram.columns[column].x.empty()) return;  // no range to divide by when none has one
    const Extended perRow = diagram.densityRows / (diagram.maxX - diagram.minX);
    const unsigned top = diagram.densityRows - 1;
    std::uint32_t* counts = diagram.density.data() + (column * diagram.densityRows);
    for (const Extended x : diagram.columns[column].x) {
        ++counts[std::min(top, static_cast<unsigned>((x - diagram.minX) * perRow))];
    }
}

}  // namespace

ParameterSegment SubSegment(const ParameterSegment& segment, Extended pFrom, Extended pTo) {
    const MapParameters from = AtPosition(segment, pFrom), to = AtPosition(segment, pTo);
    return {from.A1, from.A2, to.A1, to.A2};
}

// A1 is the same at both ends, so only A2 changes along the diagram.
ParameterSegment BifurcationSegment(const FormInputs& inputs, Extended a2From, Extended a2To) {
    const Extended a1 = BoxToFloat(inputs, kWorkModes[kBifurcation].a1.from);
    return {a1, a2From, a1, a2To};
}

AttractorDiagram ComputeAttractorDiagram(const MapParameters& map, MapPoint start,
                                         const ParameterSegment& segment,
                                         const AttractorDiagramOptions& options,
                                         const RunOptions& run) {
    AttractorDiagram diagram;
    ComputeAttractorDiagramInto(diagram, map, start, segment, options, run);
    return diagram;
}

// The result goes into the caller's object so that a stopped run can hand over its finished
// columns; the overload returning by value loses them when RunStopped passes through it.
void ComputeAttractorDiagramInto(AttractorDiagram& diagram, const MapParameters& map,
                                 MapPoint start, const ParameterSegment& segment,
                                 const AttractorDiagramOptions& options, const RunOptions& run) {
    // Checked before the diagram is cleared, so a refusal leaves the caller's previous one as it
    // was.
    RequireDiagramWithinCaps(options);
    diagram = {};
    diagram.columns.resize(options.columns);
    diagram.densityRows = options.densityRows;
    std::vector<Range> ranges(options.columns);
    // One char a column: std::vector<bool> would pack neighbouring flags together, and columns
    // finishing at the same time could overwrite each other's.
    std::vector<char> done(options.columns, 0);
    const auto follow = [&](std::uint64_t cell) {
        const auto index = static_cast<unsigned>(cell);
        AttractorColumn& column = diagram.columns[index];
        column.p = PositionOf(index, options.columns);
        const MapParameters position = AtPosition(segment, column.p);
        column.a1 = position.A1;
        column.a2 = position.A2;
        MapParameters at = map;
        at.A1 = column.a1;
        at.A2 = column.a2;
        column.diverges = !SampleOrbit(at, start, options.transient, options.recorded, column.x);
        // Reached only when SampleOrbit returns, so an orbit cut short by a stop adds nothing to
        // the range, whatever it left in column.x. A diverging column's points do count.
        for (const Extended x : column.x) ranges[index].Add(x);
        done[index] = 1;
    };
    // Counting is quick beside the orbits: the run's progress stands at its end already, and
    // the columns a stop left are counted all the same.
    const auto count = [&] {
        // The range and the zeroed grid must both be ready before the first CountColumn, which
        // divides by the one and writes into the other through a bare pointer.
        SetRange(diagram, ranges);
        diagram.density.assign(static_cast<std::size_t>(options.columns) * options.densityRows, 0);
        RunOptions counting = run;
        counting.onProgress = nullptr;
        counting.stopRequested = nullptr;
        SpreadCells(options.columns, counting,
                    [&](std::uint64_t column) { CountColumn(diagram, column); });
    };
    try {
        SpreadCells(options.columns, run, follow);
    } catch (const RunStopped&) {
        // A column whose orbit the stop cut short keeps nothing of it.
        for (std::size_t c = 0; c < done.size(); ++c) {
            if (done[c] == 0) diagram.columns[c] = {};
        }
        count();
        throw;
    }
    count();
}

ParameterSegment SegmentOfBoxes(const FormInputs& inputs) {
    return {BoxToFloat(inputs, kA1FromBox), BoxToFloat(inputs, kA2FromBox),
            BoxToFloat(inputs, kA1ToBox), BoxToFloat(inputs, kA2ToBox)};
}

AttractorDiagram ComputeAttractorDiagram(const FormInputs& inputs, const ParameterSegment& segment,
                                         const AttractorDiagramOptions& options,
                                         const RunOptions& run) {
    OrbitInputs orbit(inputs);
    // The zeros only fill the places of A1 and A2, which `follow` replaces for each column.
    return ComputeAttractorDiagram(ParametersOf(orbit, 0, 0), StartOf(orbit), segment, options,
                                   run);
}

}  // namespace orbitscope
