// The classifier against its reference on a fixed sample: every 101st cell of each
// equation's default scan, and edge cells that reach overflow, late verdicts, the growth test
// and tolerances of every kind. The full grids run in bench_kernel_difference.
#include <gtest/gtest.h>

#include "engine/Equations.h"
#include "reference/KernelDifference.h"

namespace orbitscope {
namespace {

using reference::Tally;

void ExpectNoDifference(const Tally& tally) {
    EXPECT_GT(tally.cells, 0u);
    EXPECT_EQ(tally.differences, 0u) << tally.firstDifference;
}

TEST(KernelDifference, ScanGridSamplesMatchTheReference) {
    for (int equation = 0; equation < kEquationCount; ++equation) {
        SCOPED_TRACE(equation);
        const Tally tally = reference::CompareScanGrid(equation, 101);
        ExpectNoDifference(tally);
        EXPECT_EQ(tally.cells, 9901u);
    }
}

TEST(KernelDifference, EdgeCellsMatchTheReferenceAndReachEveryCase) {
    const Tally tally = reference::CompareEdgeCells(25, 20000);
    ExpectNoDifference(tally);
    for (int verdict = 0; verdict < kVerdictCount; ++verdict) {
        EXPECT_GT(tally.verdicts[static_cast<std::size_t>(verdict)], 0u) << "verdict " << verdict;
    }
    EXPECT_GT(tally.plottedTwice, 10u);
    EXPECT_GT(tally.errors, 0u);
    EXPECT_GT(tally.listedIterates, 0u);
}

}  // namespace
}  // namespace orbitscope
