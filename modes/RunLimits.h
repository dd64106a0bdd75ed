// The counts a run may be asked for, the same whichever face asks: the batch tool's options, a
// map's texts and the Python module.
#pragma once

namespace orbitscope {

// Steps of an analysis (a transient, a length, a period budget): enough for any study, few
// enough to finish.
inline constexpr unsigned kMostSteps = 1'000'000'000;

inline constexpr unsigned kMostThreads = 1024;

}  // namespace orbitscope
