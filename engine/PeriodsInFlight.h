// The true periods of many orbits of one equation, searched in doubles with several orbits in
// flight on one thread, as SearchTrueCycle (engine/TrueCycle.h) looks at one orbit's end; every
// period a look proposes is closed and judged by the cycle solver in Extended.
#pragma once

#include <cstdint>
#include <span>

#include "engine/TrueCycle.h"

namespace orbitscope {

// The vectors the orbits step in: the widest the processor has (AVX), or SSE2's, which every
// processor the program runs on has and which give the same bits.
enum class LaneVectors : std::uint8_t { Widest, Narrow };

// found[i] for the orbit from `start` at maps[i]; every map is of one equation and coefficient.
// A cell whose parameters or start the doubles cannot carry is searched by SearchTrueCycle
// itself. Raises what SearchTrueCycle raises.
void SearchTrueCycles(std::span<const MapParameters> maps, MapPoint start,
                      const PeriodSearch& search, std::span<PeriodFound> found,
                      LaneVectors vectors = LaneVectors::Widest);

}  // namespace orbitscope
