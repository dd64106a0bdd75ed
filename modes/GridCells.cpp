#include "modes/GridCells.h"

namespace orbitscope {

ScanGrid GridOf(const SweepValues& sweep) {
    return {WalkAxis(sweep.A2From, sweep.A2To, sweep.Step),
            WalkAxis(sweep.A1From, sweep.A1To, sweep.Step)};
}

}  // namespace orbitscope
