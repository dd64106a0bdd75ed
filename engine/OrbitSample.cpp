/*
 * Resolves the map's equation to a compile-time number once, through WithMap, so that the stepping
 * loops run without choosing a formula at each step.
 */
#include "engine/OrbitSample.h"

#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

template <int k>
bool Sample(const MapParameters& map, MapPoint z, unsigned transient, unsigned count,
            std::vector<Extended>& x) {
    for (unsigned n = 0; n < transient; ++n) {
        PollStopAt(n);
        z = StepMap<k>(map, z);
        // Tested before the next step, and in the second loop before the point is recorded.
        if (Escaped(z)) return false;
    }
    for (unsigned n = 0; n < count; ++n) {
        PollStopAt(n);
        z = StepMap<k>(map, z);
        if (Escaped(z)) return false;
        x.push_back(z.current);
    }
    return true;
}

}  // namespace

bool SampleOrbit(const MapParameters& map, MapPoint start, unsigned transient, unsigned count,
                 std::vector<Extended>& x) {
    x.clear();
    x.reserve(count);
    bool bounded = false;
    WithMap(map, [&](auto equation) {
        try {
            bounded = Sample<decltype(equation)::value>(map, start, transient, count, x);
        } catch (const FloatingPointError&) {
            bounded = false;  // left the number range
        }
    });
    // The orbit may have escaped after some points were recorded, so a partial sample is
    // discarded.
    if (!bounded) x.clear();
    return bounded;
}

}  // namespace orbitscope
