// The classifier's quick tests in both vector widths against their definition, slot by slot,
// on windows where gaps and magnitudes sit at their thresholds, on either side and beyond
// the finite range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/QuickTests.h"

namespace orbitscope {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Eight slots before the eight tested ones.
using Slots = std::array<double, 16>;

// The slots whose tests are defined: `unbounded` for all, the others where the slot and
// the eight before it are finite.
struct Defined {
    unsigned cycle = 0, settle = 0, unbounded = 0xff;
};

Defined DefinedFor(const Slots& r) {
    Defined defined;
    for (unsigned s = 0; s < 8; ++s) {
        bool finite = true;
        for (unsigned back = 0; back <= 8; ++back)
            finite = finite && std::isfinite(r[8 + s - back]);
        if (finite) defined.cycle = defined.settle |= 1u << s;
    }
    return defined;
}

QuickFailures Definition(const Slots& r, double zeroFar, double widerFar) {
    QuickFailures want{0, 0, 0};
    for (unsigned s = 0; s < 8; ++s) {
        const double value = r[8 + s];
        bool cycleFar = true;
        for (const int back : {2, 3, 4, 6, 8}) {
            cycleFar = cycleFar && std::fabs(value - r[8 + s - back]) > zeroFar;
        }
        if (!cycleFar) want.cycle |= 1u << s;
        if (!(std::fabs(value - r[8 + s - 1]) > widerFar)) want.settle |= 1u << s;
        if (!(std::fabs(value) < 32000.0)) want.unbounded |= 1u << s;
    }
    return want;
}

struct Window {
    std::string name;
    Slots slots;
};

TEST(QuickTests, BothWidthsFollowTheirDefinitionAtEveryThreshold) {
    const double inf = HUGE_VAL;
    // The threshold's neighbours: a gap just above 0.5, and magnitudes beside 32000.
    std::vector<Window> windows{{
        {"far apart", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, -1}},
        {"gaps at and beside 0.5",
         {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 1, 0.75, 0.5 + 0x1p-53, 0.25, 1.5, 1, 0.5}},
        {"bound",
         {0, 1, 2, 3, 4, 5, 6, 7, 32000, -32000, 31999.999999999996, 32000.000000000004,
          -31999.999999999996, 8, 9, 10}},
        {"not finite", {0, 1, 2, 3, 4, 5, 6, 7, kNaN, 1, inf, -inf, 2, kNaN, 3, 4}},
        {"signed zeros", {-0.0, 0, -0.0, 0, -0.0, 0, -0.0, 0, 0, -0.0, 0, -0.0, 1, -1, 0, -0.0}},
    }};
    // Slots that repeat with each period from 1 to 8: equal only to those a period back.
    for (unsigned period = 1; period <= 8; ++period) {
        Window repeating{"repeating every " + std::to_string(period), {}};
        for (unsigned j = 0; j < 16; ++j) repeating.slots[j] = 100.0 + 10.0 * (j % period);
        windows.push_back(repeating);
    }
    const std::array<std::array<double, 2>, 4> tolerances{
        {{0.5, 0.5}, {0.25, 1}, {-1, -1}, {inf, inf}}};
    const std::array<QuickTests, 2> widths{NarrowQuickTests(), WideQuickTests()};
    ASSERT_NE(widths[0], nullptr);
    if (widths[1] == nullptr) GTEST_LOG_(INFO) << "no AVX here: only the narrow tests run";
    // All windows in one call, as the orbits in flight are tested.
    std::vector<const double*> newest;
    for (const Window& window : windows) newest.push_back(window.slots.data() + 8);
    for (const auto& [zeroFar, widerFar] : tolerances) {
        for (const QuickTests tests : widths) {
            if (tests == nullptr) continue;
            std::vector<QuickFailures> got(windows.size());
            tests(newest.data(), static_cast<unsigned>(newest.size()), zeroFar, widerFar,
                  got.data());
            for (std::size_t k = 0; k < windows.size(); ++k) {
                SCOPED_TRACE(testing::Message()
                             << windows[k].name << ", far " << zeroFar << " and " << widerFar);
                const QuickFailures want = Definition(windows[k].slots, zeroFar, widerFar);
                const Defined defined = DefinedFor(windows[k].slots);
                EXPECT_EQ(got[k].cycle & defined.cycle, want.cycle & defined.cycle);
                EXPECT_EQ(got[k].settle & defined.settle, want.settle & defined.settle);
                EXPECT_EQ(got[k].unbounded, want.unbounded);
            }
        }
    }
}

TEST(QuickTests, TheChoiceIsTheWidestThereIs) {
    const QuickTests wide = WideQuickTests();
    EXPECT_EQ(ChooseQuickTests(), wide != nullptr ? wide : NarrowQuickTests());
}

}  // namespace
}  // namespace orbitscope
