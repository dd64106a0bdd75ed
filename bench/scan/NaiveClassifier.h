// The verdict rules written plainly: the window shifted by a copy after every step and every
// check on the 80-bit values, in the order of the verdict table. The measure the classifier's
// speed is compared with, and an independent count of the steps of a scan.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Verdict.h"

namespace orbitscope::bench {

struct NaiveScan {
    std::uint64_t steps = 0;
    std::array<std::uint64_t, kVerdictCount> points{};  // by verdict
};

// The 1000 x 1000 cells of the default region of `equation` at step 0,01.
NaiveScan ScanNaively(int equation);

}  // namespace orbitscope::bench
