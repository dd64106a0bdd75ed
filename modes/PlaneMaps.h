// The plane maps, one row each: what a run can compute over a region scan's grid, how its
// values are kept (a code with a palette, a real with a scale, a count), the name of its CSV
// column and of its array in a data file, the text by which a file states what it holds, and
// how the window shows it. The batch tool's map options, writers and replay, the Python
// module's arrays and the window's map views are derived from the rows or checked against them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "modes/PlaneMapCells.h"

namespace orbitscope {

enum class MapKind {
    Verdicts,
    TruePeriods,
    Regimes,
    Rotation,
    Lambda1,
    Lambda2,
    Attractors,
    Proved
};

enum class MapValue {
    Code,   // a byte a cell, a colour of a palette each
    Real,   // a float64 a cell, NaN where there is none, drawn along a scale
    Count,  // a whole number a cell
};

// The NumPy type of a map's array, as a data file and the Python module give it.
constexpr std::string_view DtypeName(MapValue value) {
    switch (value) {
        case MapValue::Code:
            return "uint8";
        case MapValue::Real:
            return "float64";
        case MapValue::Count:
            return "uint32";
    }
    return "";
}

// How the window shows a map.
enum class MapInWindow {
    MenuView,     // a view of the chart's menu draws it
    ScanPicture,  // the region scan's picture is the map itself
    Absent,       // it has no face in the window yet
};

struct PlaneMapRow {
    MapKind kind;
    std::string_view name;   // its CSV column and its array in a data file
    std::string_view text;   // the kind a file states: "orbitscope map" = "true-periods"
    std::string_view title;  // "карта истинных периодов", in messages
    MapValue value;
    // Fills its array and those made with it; none for the verdicts, which the scan makes.
    void (*compute)(const MapRequest&, const RunOptions&, MapArrays&);
    MapInWindow window;
};

inline constexpr std::array<PlaneMapRow, kPlaneMapCount> kPlaneMaps{{
    {MapKind::Verdicts, "verdict", "verdicts", "вердиктов", MapValue::Code, nullptr,
     MapInWindow::ScanPicture},
    {MapKind::TruePeriods, "period", "true-periods", "истинных периодов", MapValue::Code,
     ComputeTruePeriods, MapInWindow::MenuView},
    {MapKind::Regimes, "regime", "regimes", "режимов", MapValue::Code, ComputeRegimes,
     MapInWindow::MenuView},
    {MapKind::Rotation, "rotation", "rotation", "чисел вращения", MapValue::Real, ComputeRegimes,
     MapInWindow::Absent},
    {MapKind::Lambda1, "lambda1", "lambda1", "показателя Ляпунова λ1", MapValue::Real,
     ComputeExponents, MapInWindow::MenuView},
    {MapKind::Lambda2, "lambda2", "lambda2", "показателя Ляпунова λ2", MapValue::Real,
     ComputeExponents, MapInWindow::MenuView},
    {MapKind::Attractors, "attractors", "attractors", "числа аттракторов", MapValue::Count,
     ComputeAttractors, MapInWindow::MenuView},
    {MapKind::Proved, "proved", "cycle-proofs", "доказательств циклов", MapValue::Code,
     ComputeProvedCycles, MapInWindow::MenuView},
}};

constexpr bool RowsInKindOrder() {
    for (std::size_t i = 0; i < kPlaneMaps.size(); ++i) {
        if (static_cast<std::size_t>(kPlaneMaps[i].kind) != i) return false;
    }
    return true;
}
static_assert(RowsInKindOrder(), "a map's row is found by its kind");

constexpr const PlaneMapRow& RowOf(MapKind kind) {
    return kPlaneMaps[static_cast<std::size_t>(kind)];
}

// The map a file's stated kind names, or none.
constexpr std::optional<MapKind> MapKindOfText(std::string_view text) {
    for (const PlaneMapRow& row : kPlaneMaps) {
        if (row.text == text) return row.kind;
    }
    return std::nullopt;
}

// The array of `kind` in `arrays`, computed with those made with it unless it is there.
inline const MapValues& MapOf(MapKind kind, const MapRequest& request, const RunOptions& run,
                              MapArrays& arrays) {
    std::optional<MapValues>& values = arrays[static_cast<std::size_t>(kind)];
    if (!values) RowOf(kind).compute(request, run, arrays);
    return *values;
}

// The map whose array is named `name`, or none.
constexpr std::optional<MapKind> MapKindNamed(std::string_view name) {
    for (const PlaneMapRow& row : kPlaneMaps) {
        if (row.name == name) return row.kind;
    }
    return std::nullopt;
}

}  // namespace orbitscope
