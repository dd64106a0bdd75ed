// One bifurcation curve assembled from its tracer: followed both ways from a first point, the
// normal form at each point, and the special points along it.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/CurveTracer.h"
#include "engine/NormalForms.h"

namespace orbitscope::curve_tracing {

// The values whose zeros along a curve are its special points, with their kinds.
struct Monitor {
    SpecialKind kind;
    Extended (*value)(const CycleMatrix& m);
};

inline std::vector<Monitor> MonitorsOf(CurveKind kind) {
    // On a fold one multiplier is 1 and the other det M; on a flip -1 and -det M; on a
    // Neimark–Sacker curve the pair is e^(±iθ) with 2 cos θ = tr M.
    switch (kind) {
        case CurveKind::Fold:
            return {
                {SpecialKind::Resonance11, [](const CycleMatrix& m) { return Determinant(m) - 1; }},
                {SpecialKind::FoldFlip, [](const CycleMatrix& m) { return Determinant(m) + 1; }}};
        case CurveKind::Flip:
            return {
                {SpecialKind::FoldFlip, [](const CycleMatrix& m) { return Determinant(m) + 1; }},
                {SpecialKind::Resonance12,
                 [](const CycleMatrix& m) { return Determinant(m) - 1; }}};
        case CurveKind::NeimarkSacker:
            return {{SpecialKind::Resonance11, [](const CycleMatrix& m) { return m.a + m.d - 2; }},
                    {SpecialKind::Resonance12, [](const CycleMatrix& m) { return m.a + m.d + 2; }},
                    {SpecialKind::Resonance13, [](const CycleMatrix& m) { return m.a + m.d + 1; }},
                    {SpecialKind::Resonance14, [](const CycleMatrix& m) { return m.a + m.d; }}};
    }
    return {};
}

// Where a value along the curve changes sign between consecutive points, interpolated.
template <class Value>
void SignChanges(SpecialKind kind, const std::vector<OnCurve>& points,
                 const std::vector<NormalForm>& forms, Value&& value,
                 std::vector<SpecialPoint>& found) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::optional<Extended> before = value(i - 1), after = value(i);
        // A point exactly on the special point ends the pair before it, not the one after.
        if (!before || !after || *before == 0 || (*after != 0 && (*before < 0) == (*after < 0))) {
            continue;
        }
        // A value that changes sign through a pole (a coefficient where its formula divides by
        // a vanishing determinant) grows towards the change instead of shrinking.
        std::optional<Extended> outer;
        // The points either side of the pair, where there are (i − 2 wraps past the end at i = 1).
        for (const std::size_t j : {i - 2, i + 1}) {
            const std::optional<Extended> v = j < points.size() ? value(j) : std::nullopt;
            if (v) outer = std::min(outer.value_or(std::fabs(*v)), std::fabs(*v));
        }
        if (outer && std::min(std::fabs(*before), std::fabs(*after)) >= *outer) continue;
        const Extended f = *before / (*before - *after);
        const PlanePoint a = points[i - 1].at, b = points[i].at;
        const Extended c0 = forms[i - 1].coefficient, c1 = forms[i].coefficient;
        found.push_back(
            {kind, {a.a1 + (f * (b.a1 - a.a1)), a.a2 + (f * (b.a2 - a.a2))}, c0 + (f * (c1 - c0))});
    }
}

// The codim-2 point where each kind's coefficient vanishes.
inline SpecialKind VanishingOf(CurveKind kind) {
    return kind == CurveKind::Fold   ? SpecialKind::Cusp
           : kind == CurveKind::Flip ? SpecialKind::GeneralisedFlip
                                     : SpecialKind::Chenciner;
}

// Special points between consecutive points: where the multipliers meet a monitor's value, and
// where the normal-form coefficient passes 0.
inline std::vector<SpecialPoint> SpecialPointsOf(CurveKind kind, const std::vector<OnCurve>& points,
                                                 const std::vector<NormalForm>& forms) {
    std::vector<SpecialPoint> found;
    for (const Monitor& monitor : MonitorsOf(kind)) {
        SignChanges(
            monitor.kind, points, forms,
            [&](std::size_t i) -> std::optional<Extended> {
                return monitor.value(points[i].round.product);
            },
            found);
    }
    SignChanges(
        VanishingOf(kind), points, forms,
        [&](std::size_t i) -> std::optional<Extended> {
            if (forms[i].criticality == Criticality::Degenerate) return std::nullopt;
            return forms[i].coefficient;
        },
        found);
    return found;
}

// The coefficient of `kind` at each point, from the cycle's jet there. A fold's eigenvector is
// kept turned the same way along the curve, so that its coefficient changes sign only at a cusp.
template <int k>
std::vector<NormalForm> FormsOf(const MapParameters& map, CurveKind kind, unsigned period,
                                const std::vector<OnCurve>& points) {
    std::vector<NormalForm> forms;
    forms.reserve(points.size());
    std::array<Extended, 2> orientation{1, 0};
    for (const OnCurve& on : points) {
        PollStopAt(forms.size());
        NormalForm form;
        // Where the eigenvectors cannot be formed (an exact resonance divides by zero) no
        // coefficient decides the kind: the point is degenerate, and the curve goes on.
        try {
            const CycleJet jet = JetAround<k>(WithA(map, on.at), on.z, period);
            if (kind == CurveKind::Fold) {
                form.coefficient = FoldCoefficient(jet, orientation);
                form.criticality = Criticality::Subcritical;
            } else if (kind == CurveKind::Flip) {
                form.coefficient = FlipCoefficient(jet);
                form.criticality =
                    form.coefficient > 0 ? Criticality::Supercritical : Criticality::Subcritical;
            } else if (!jet.constantDeterminant) {
                form.coefficient = NeimarkSackerCoefficient(jet);
                form.criticality =
                    form.coefficient < 0 ? Criticality::Supercritical : Criticality::Subcritical;
            }
            if (form.coefficient == 0) form.criticality = Criticality::Degenerate;
        } catch (const FloatingPointError&) {
            form = {};
        }
        forms.push_back(form);
    }
    return forms;
}

// A traced curve and its points' states, which branching starts from.
struct TracedCurve {
    BifurcationCurve curve;
    std::vector<OnCurve> points;
};

// The curve through `first`, followed both ways unless it closes.
template <int k>
TracedCurve FollowBothWays(const Tracer<k>& tracer, const MapParameters& map, unsigned period,
                           const OnCurve& first) {
    TracedCurve traced;
    BifurcationCurve& curve = traced.curve;
    curve.kind = tracer.Kind();
    curve.period = period;
    std::optional<SpecialPoint> atStart, atEnd;
    std::vector<OnCurve> points = tracer.Follow(first, 1, curve.ends[1], atEnd);
    if (curve.ends[1] == CurveEnd::Closed) {
        curve.ends[0] = CurveEnd::Closed;
    } else {
        const std::vector<OnCurve> backward = tracer.Follow(first, -1, curve.ends[0], atStart);
        points.insert(points.begin(), backward.rbegin(), backward.rend() - 1);
    }
    const std::vector<NormalForm> forms = FormsOf<k>(map, curve.kind, period, points);
    curve.special = SpecialPointsOf(curve.kind, points, forms);
    // A degenerate end takes the form of its neighbour: the resonance ends the curve there.
    if (atStart) {
        curve.points.push_back(atStart->at);
        curve.forms.push_back(forms.front());
        curve.special.push_back({atStart->kind, atStart->at, forms.front().coefficient});
    }
    for (const OnCurve& on : points) curve.points.push_back(on.at);
    curve.forms.insert(curve.forms.end(), forms.begin(), forms.end());
    if (atEnd) {
        curve.points.push_back(atEnd->at);
        curve.forms.push_back(forms.back());
        curve.special.push_back({atEnd->kind, atEnd->at, forms.back().coefficient});
    }
    traced.points = std::move(points);
    return traced;
}

}  // namespace orbitscope::curve_tracing
