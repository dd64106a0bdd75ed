#include "engine/Attractor.h"

#include <algorithm>
#include <cmath>

#include "engine/OrbitSample.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

namespace {

// Refined cycles agree to far better than this; the orbit's end proposes them to 10^-6.
constexpr Extended kSameCycle = 1e-6L;
// The extent of a finite stretch of a chaotic orbit or an invariant circle is only
// approached: two stretches of one attractor differ by about this.
constexpr Extended kSameSet = 1e-2L;

Extended SizeOf(const Attractor& a, const Attractor& b) {
    return std::max<Extended>({1, std::fabs(a.smallest), std::fabs(a.largest),
                               std::fabs(b.smallest), std::fabs(b.largest)});
}

// Periods in the label order: a bounded orbit without a period after every cycle.
unsigned OrderedPeriod(const Attractor& a) {
    return a.period == 0 ? kLongestTruePeriod + 1 : a.period;
}

// An orbit without a period with the extent of x over `x`.
Attractor ExtentOf(std::span<const Extended> x) {
    const auto [smallest, largest] = std::minmax_element(x.begin(), x.end());
    return Attractor{0, *smallest, *largest, false};
}

// Whether `inner`'s extent lies within `outer`'s, widened by the tolerance.
bool Within(const Attractor& inner, const Attractor& outer) {
    const Extended margin = kSameSet * SizeOf(inner, outer);
    return inner.smallest >= outer.smallest - margin && inner.largest <= outer.largest + margin;
}

// Whether two extents agree at both ends, to the tolerance.
bool SameExtent(const Attractor& a, const Attractor& b) {
    const Extended margin = kSameSet * SizeOf(a, b);
    return std::fabs(a.smallest - b.smallest) <= margin &&
           std::fabs(a.largest - b.largest) <= margin;
}

// An orbit without a period still approaching a stable cycle spans the cycle's extent.
bool Approaches(const Attractor& aperiodic, const Attractor& cycle) {
    return aperiodic.period == 0 && cycle.period != 0 && cycle.stable &&
           SameExtent(aperiodic, cycle);
}

}  // namespace

std::optional<Attractor> IdentifyAttractor(const MapParameters& map, MapPoint start,
                                           const AttractorOptions& options) {
    // A start that lands on an unstable cycle is told apart from what orbits settle on.
    const PeriodFound found =
        SearchTrueCycle(map, start, {options.transient, kLongestTruePeriod, 0});
    if (const std::optional<TrueCycle>& cycle = found.cycle ? found.cycle : found.unstable) {
        const auto [smallest, largest] =
            std::minmax_element(cycle->points.begin(), cycle->points.end());
        return Attractor{cycle->period, *smallest, *largest, cycle->Stable()};
    }
    // The first stretch gives the extent; the second, when followed, shows whether it stays.
    const unsigned stretches = options.secondStretch ? 2 : 1;
    std::vector<Extended> x;
    if (!SampleOrbit(map, start, options.transient, stretches * options.sampled, x) || x.empty()) {
        return std::nullopt;
    }
    const std::span<const Extended> all(x);
    Attractor first = ExtentOf(all.first(options.sampled));
    if (options.secondStretch) {
        first.settled = SameExtent(first, ExtentOf(all.subspan(options.sampled)));
    }
    return first;
}

bool SameAttractor(const Attractor& a, const Attractor& b) {
    if (a.period != b.period) return false;
    if (a.period != 0) return std::fabs(a.smallest - b.smallest) <= kSameCycle * SizeOf(a, b);
    // An orbit that approaches its attractor slowly leaves the transient at a distance that
    // depends on its start: the extents of two such orbits nest rather than agree.
    return Within(a, b) || Within(b, a);
}

bool LabelledBefore(const Attractor& a, const Attractor& b) {
    if (OrderedPeriod(a) != OrderedPeriod(b)) return OrderedPeriod(a) < OrderedPeriod(b);
    if (a.smallest != b.smallest) return a.smallest < b.smallest;
    return a.largest < b.largest;
}

AttractorLabels LabelAttractors(std::span<const std::optional<Attractor>> reached) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        if (reached[i]) order.push_back(i);
    }
    // Ties are equal attractors: which of them comes first changes nothing.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return LabelledBefore(*reached[a], *reached[b]);
    });
    AttractorLabels result;
    result.labels.assign(reached.size(), -1);
    // Cycles come first in the label order: they are all known before the first orbit without
    // a period is matched against them.
    for (const std::size_t i : order) {
        const auto known = std::find_if(
            result.attractors.begin(), result.attractors.end(), [&](const Attractor& attractor) {
                return SameAttractor(attractor, *reached[i]) || Approaches(*reached[i], attractor);
            });
        result.labels[i] = static_cast<int>(known - result.attractors.begin());
        if (known == result.attractors.end()) result.attractors.push_back(*reached[i]);
    }
    return result;
}

}  // namespace orbitscope
