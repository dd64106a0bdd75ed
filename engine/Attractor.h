// Which attractor an orbit reaches, told apart from others by its true period and its extent in
// x, and the labels of the attractors found from many starts, ordered by period and smallest x
// so that they do not depend on the order in which the starts were followed.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/MapOrbit.h"

namespace orbitscope {

struct AttractorOptions {
    unsigned transient = 1000;   // steps dropped before the cycle is looked for
    unsigned sampled = 1000;     // points that give the extent of an orbit without a period
    bool secondStretch = false;  // follow such an orbit as far again, to see it has settled
};

struct Attractor {
    unsigned period = 0;    // the true period; 0 for a bounded orbit without one
    Extended smallest = 0;  // the least x of the cycle's points, or of the sampled points
    Extended largest = 0;   // the greatest
    bool stable = false;    // a cycle with both multipliers inside the unit circle
    // False for an orbit without a period whose extent moved over the second stretch, when one
    // was followed: it still grows, or still approaches its attractor.
    bool settled = true;

    bool operator==(const Attractor&) const = default;
};

// The attractor the orbit from `start` reaches; none when the orbit diverges.
std::optional<Attractor> IdentifyAttractor(const MapParameters& map, MapPoint start,
                                           const AttractorOptions& options = {});

// Cycles of one period whose smallest x agree within 10^-6, relative to the size of x, or
// bounded orbits without a period one of whose extents lies within the other's, widened by
// 10^-2 of the size of x.
bool SameAttractor(const Attractor& a, const Attractor& b);

// The label order: cycles by period, then orbits without a period; within each, by smallest x.
bool LabelledBefore(const Attractor& a, const Attractor& b);

struct AttractorLabels {
    std::vector<Attractor> attractors;  // one for each label, in the label order
    std::vector<int> labels;            // for each orbit, its attractor's index; -1 for none
};

// Gives each orbit the label of its attractor. Each attractor stands for the orbits that share
// it, taken in the label order; the first of them, in that order, stands for them all. An orbit
// without a period whose extent matches a stable cycle's at both ends, to 10^-2 of the size of
// x, is still approaching that cycle and takes its label.
AttractorLabels LabelAttractors(std::span<const std::optional<Attractor>> reached);

}  // namespace orbitscope
