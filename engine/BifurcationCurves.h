// The bifurcation curves of a cycle in the (a1, a2) plane: where one of its multipliers is +1
// (fold), -1 (flip), or a complex pair lies on the unit circle (Neimark–Sacker), followed from
// where the boundary of the cycle's stability region is first met, with the points where curves
// meet or degenerate (resonances 1:1 to 1:4, fold–flip), each point's normal-form coefficient
// and where it vanishes (cusp, generalised flip, Chenciner); on request the period-doubling
// cascade from each flip curve and the Arnold tongues rooted on each Neimark–Sacker curve.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/MapOrbit.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

enum class CurveKind : std::uint8_t { Fold, Flip, NeimarkSacker };
enum class SpecialKind : std::uint8_t {
    FoldFlip,
    Resonance11,
    Resonance12,
    Resonance13,
    Resonance14,
    Cusp,
    GeneralisedFlip,
    Chenciner,
    TongueRoot
};

// A kind's names: in the CSV's column, and in the window.
template <class Kind>
struct KindEntry {
    Kind kind;
    std::string_view batchName;
    std::string_view name;
};

using CurveKindEntry = KindEntry<CurveKind>;

inline constexpr std::array<CurveKindEntry, 3> kCurveKinds{{
    {CurveKind::Fold, "fold", "складка (μ = 1)"},
    {CurveKind::Flip, "flip", "удвоение периода (μ = −1)"},
    {CurveKind::NeimarkSacker, "neimark-sacker", "Неймарк — Сакер (|μ| = 1)"},
}};

struct SpecialKindEntry {
    SpecialKind kind;
    std::string_view batchName;
    std::string_view name;
    bool ofNormalForms = false;  // found from the normal forms or the branches
};

inline constexpr std::array<SpecialKindEntry, 9> kSpecialKinds{{
    {SpecialKind::FoldFlip, "fold-flip", "складка и удвоение (μ = 1, −1)"},
    {SpecialKind::Resonance11, "resonance-1:1", "резонанс 1:1"},
    {SpecialKind::Resonance12, "resonance-1:2", "резонанс 1:2"},
    {SpecialKind::Resonance13, "resonance-1:3", "резонанс 1:3"},
    {SpecialKind::Resonance14, "resonance-1:4", "резонанс 1:4"},
    {SpecialKind::Cusp, "cusp", "сборка (a = 0)", true},
    {SpecialKind::GeneralisedFlip, "generalised-flip", "вырожденное удвоение (c = 0)", true},
    {SpecialKind::Chenciner, "chenciner", "точка Шенсине (l1 = 0)", true},
    {SpecialKind::TongueRoot, "resonance-p:q", "резонанс p:q, корень языка Арнольда", true},
}};

// Whether a bifurcation is soft (supercritical: a stable cycle or invariant circle is born
// where the cycle loses stability) or hard; degenerate where no coefficient decides it. A fold
// is always hard: its cycle meets its twin and both vanish.
enum class Criticality : std::uint8_t { Supercritical, Subcritical, Degenerate };

using CriticalityEntry = KindEntry<Criticality>;

inline constexpr std::array<CriticalityEntry, 3> kCriticalities{{
    {Criticality::Supercritical, "supercritical", "мягкая"},
    {Criticality::Subcritical, "subcritical", "жёсткая"},
    {Criticality::Degenerate, "degenerate", "вырожденная"},
}};

// The normal-form coefficient at a point of a curve and what it decides.
struct NormalForm {
    Extended coefficient = 0;
    Criticality criticality = Criticality::Degenerate;
};

struct PlanePoint {
    Extended a1 = 0;
    Extended a2 = 0;
};

struct SpecialPoint {
    SpecialKind kind;
    PlanePoint at;
    Extended coefficient = 0;  // the curve's normal-form coefficient there
};

// How a curve's end came: at the rectangle's edge, back at its start, where the cycle is lost
// (Newton's method no longer closes it, or it collapses to a shorter period), or where a
// Neimark–Sacker curve degenerates at a resonance.
enum class CurveEnd : std::uint8_t { Edge, Closed, Lost, Degenerates };

struct BifurcationCurve {
    CurveKind kind;
    unsigned period = 0;             // of the cycle whose curve it is
    std::vector<PlanePoint> points;  // in order along the curve
    std::vector<NormalForm> forms;   // at each point
    std::vector<SpecialPoint> special;
    std::array<CurveEnd, 2> ends{};  // of the first point and of the last
};

struct PlaneRectangle {
    Extended a1From = 0, a1To = 0;
    Extended a2From = 0, a2To = 0;
};

// What is traced beyond the cycle's own curves: from each flip curve the doubled cycle's and so
// on while the period stays within `cascadeTo`; from each Neimark–Sacker curve the tongues of
// its resonances p:q, 5 <= q <= `tonguesTo`. 0: none.
struct CurveBranches {
    unsigned cascadeTo = 0;
    unsigned tonguesTo = 0;
};

inline constexpr unsigned kMostBranchPeriod = 250;

struct CurvesOfCycle {
    unsigned period = 0;
    std::vector<BifurcationCurve> curves;
    CurveBranches branches;  // asked for with them
};

// From the stable cycle the orbit from `start` settles on at `from` (`search` finds it), each
// boundary of its stability region met along rays from `from` is followed both ways within
// `rectangle`, a point at most the rectangle's diagonal / 1000 from the next. Raises
// RunRefusedError when there is no stable cycle at `from` or `from` lies outside the rectangle,
// RunStopped on a stop. `raysDone`, when given, hears of each ray walked and its curve followed,
// the last before the branches are traced.
CurvesOfCycle TraceBifurcationCurves(
    const MapParameters& map, MapPoint start, PlanePoint from, const PlaneRectangle& rectangle,
    const PeriodSearch& search,
    const std::function<void(std::uint64_t done, std::uint64_t total)>& raysDone = nullptr,
    CurveBranches branches = {});

}  // namespace orbitscope
