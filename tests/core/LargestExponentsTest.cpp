// λ1 over a grid and along a line of a2: the grid a region scan visits, the same values on any
// thread count as one orbit computed alone, the test equation's known exponents, the diagram's
// a1, and a stop.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "modes/LargestExponents.h"
#include "modes/StartCommand.h"
#include "platform/BoxText.h"
#include "platform/Collected.h"

namespace orbitscope {
namespace {

using testing::OnThreads;
using testing::StoppedBy;

// Narrows for googletest's EXPECT_NEAR, which works in double, and for readable failure messages.
double D(long double value) {
    return static_cast<double>(value);
}

// ln of the larger root modulus of z^2 - a2 z - a1: the test equation's λ1.
double LnLargerRoot(Extended a1, Extended a2) {
    // The complex square root covers a negative discriminant as well: for a1 = -0.5 and a2 = 0 the
    // roots are ±i√0.5, both of modulus √0.5, and the result is about -0.347.
    const std::complex<long double> root = std::sqrt(std::complex<long double>(a2 * a2 / 4 + a1));
    return D(std::log(std::max(std::abs(a2 / 2 + root), std::abs(a2 / 2 - root))));
}

// Bounds and step are box texts, written with a decimal comma as a user would type them; boxes not
// set here keep their defaults.
FormInputs Plane(int equation, const char* a1From, const char* a1To, const char* a2From,
                 const char* a2To, const char* step) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = equation;
    inputs.Text(kA1FromBox) = a1From;
    inputs.Text(kA1ToBox) = a1To;
    inputs.Text(kA2FromBox) = a2From;
    inputs.Text(kA2ToBox) = a2To;
    inputs.Text(kStepBox) = step;
    return inputs;
}

// Two empty results are equal, since empty stands for a diverging orbit. Values are compared
// without a tolerance, because the thread count must not change even the last bit.
bool Same(const OrbitExponent& a, const OrbitExponent& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->minusInfinity == b->minusInfinity && a->value == b->value);
}

TEST(LargestExponents, GridIsTheOneTheRegionScanPlots) {
    const FormInputs inputs = Plane(0, "-1,3", "1,1", "-0,7", "2", "0,13");
    const ScanGrid grid = GridOfBoxes(inputs);
    // The reference is a real run of the start command on the same boxes, whose raster axes are
    // then compared value by value with the grid.
    CollectedRun collected;
    ComputationState state;
    RunStart(state, collected.FormOf(inputs));
    ASSERT_FALSE(collected.series.raster.empty());
    const RasterAxes& axes = *collected.series.raster.front().axes;
    ASSERT_EQ(grid.columns.values.size(), axes.columns.size());
    ASSERT_EQ(grid.rows.values.size(), axes.rows.size());
    for (std::size_t c = 0; c < axes.columns.size(); ++c)
        EXPECT_EQ(D(grid.columns.values[c]), axes.columns[c]) << c;
    for (std::size_t r = 0; r < axes.rows.size(); ++r)
        EXPECT_EQ(D(grid.rows.values[r]), axes.rows[r]) << r;

    // A zero step would never reach the upper bound, and a step of 0.0000001 over a width of 2
    // asks for some 20 million values on each axis; both must be refused.
    EXPECT_THROW(GridOfBoxes(Plane(0, "-1", "1", "-1", "1", "0")), RunRefusedError);
    EXPECT_THROW(GridOfBoxes(Plane(0, "-1", "1", "-1", "1", "0,0000001")), RunRefusedError);
}

struct PlaneCase {
    const char* name;
    FormInputs inputs;
};

// Found by googletest through argument-dependent lookup, so a failure prints the plane's name
// instead of the bytes of its inputs.
void PrintTo(const PlaneCase& row, std::ostream* out) {
    *out << row.name;
}

class EveryEquation : public ::testing::TestWithParam<PlaneCase> {};

// Each cell as its own orbit: the equation, its coefficient box and the start values as the
// boxes give them, at the cell's exact (a1, a2). Planes that hold converging, chaotic and
// diverging orbits.
TEST_P(EveryEquation, CellsAreTheirOwnOrbitsOnAnyThreadCount) {
    FormInputs inputs = GetParam().inputs;
    const ScanGrid grid = GridOfBoxes(inputs);
    const LyapunovOptions lyapunov{200, 800};
    const std::vector<OrbitExponent> one = ExponentsOver(grid, inputs, lyapunov, OnThreads(1));
    ASSERT_EQ(one.size(), grid.PointCount());

    const int equation = inputs.equation;
    // An equation without a coefficient box gets 0.
    const std::optional<Box> box = kEquations[equation].coefficientBox;
    const Extended coefficient = box ? BoxToFloat(inputs, *box) : 0;
    // The point holds the current value first and the previous one second, hence the λ1 box before
    // the λ0 box.
    const MapPoint start{BoxToFloat(inputs, kLambda1Box), BoxToFloat(inputs, kLambda0Box)};
    int diverging = 0;
    for (std::uint64_t cell = 0; cell < one.size(); ++cell) {
        const MapParameters map{equation, grid.A1Of(cell), grid.A2Of(cell), coefficient};
        const LyapunovExponents alone = ComputeLyapunov(map, start, lyapunov);
        const OrbitExponent expected =
            alone.diverges ? OrbitExponent{} : OrbitExponent{alone.largest};
        EXPECT_TRUE(Same(one[cell], expected)) << "cell " << cell;
        diverging += !one[cell];
    }
    // The plane must hold both diverging and bounded orbits, or one of the two outcomes would go
    // unchecked.
    EXPECT_GT(diverging, 0);
    EXPECT_LT(diverging, static_cast<int>(one.size()));

    for (const int threads : {3, 8}) {
        const std::vector<OrbitExponent> spread =
            ExponentsOver(grid, inputs, lyapunov, OnThreads(threads));
        ASSERT_EQ(spread.size(), one.size());
        for (std::size_t cell = 0; cell < one.size(); ++cell)
            EXPECT_TRUE(Same(spread[cell], one[cell])) << threads << " threads, cell " << cell;
    }
}

// Takes the inputs by value, so it can wrap a Plane call directly inside the parameter list.
FormInputs WithCoefficient(FormInputs inputs, Box box, const char* text) {
    inputs.Text(box) = text;
    return inputs;
}

INSTANTIATE_TEST_SUITE_P(
    Planes, EveryEquation,
    ::testing::Values(
        PlaneCase{"Test", Plane(0, "-1,5", "1,2", "-2,5", "2,5", "0,17")},
        PlaneCase{"Control1", Plane(1, "-4", "0", "0", "4,5", "0,21")},
        PlaneCase{"Control2",
                  WithCoefficient(Plane(2, "-1", "0,5", "-2", "4,8", "0,19"), kA11Box, "0,7")},
        PlaneCase{"Control3",
                  WithCoefficient(Plane(3, "-1,2", "0,3", "-1", "2", "0,11"), kA22Box, "1,3")}),
    [](const auto& row) { return std::string(row.param.name); });

// The test equation is linear, so its exponent has a closed form to compare with. Cells whose
// expected value is within 0.01 of zero are skipped: the roots there lie almost on the unit
// circle, where a finite run need not settle whether the orbit diverges.
TEST(LargestExponents, TestEquationHasTheLogOfItsLargerRoot) {
    const FormInputs inputs = Plane(0, "-1,2", "1,2", "-2,2", "2,2", "0,09");
    const ScanGrid grid = GridOfBoxes(inputs);
    const std::vector<OrbitExponent> largest = ExponentsOver(grid, inputs, {}, OnThreads(4));
    int inside = 0, outside = 0;
    for (std::uint64_t cell = 0; cell < largest.size(); ++cell) {
        const double expected = LnLargerRoot(grid.A1Of(cell), grid.A2Of(cell));
        if (expected < -0.01) {
            ASSERT_TRUE(largest[cell].has_value()) << cell;
            // Minus infinity would need both roots to be zero, which happens only at a1 = a2 = 0.
            EXPECT_FALSE(largest[cell]->minusInfinity) << cell;
            EXPECT_NEAR(D(largest[cell]->value), expected, 1e-3) << cell;
            ++inside;
        } else if (expected > 0.01) {
            EXPECT_FALSE(largest[cell].has_value()) << cell;
            ++outside;
        }
    }
    // Guards against a grid that lands almost wholly on one side and leaves the other branch
    // barely tested.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

TEST(LargestExponents, A2LineTakesTheCentresOfEqualParts) {
    const std::vector<Extended> a2 = A2Line(-1, 1, 4);
    ASSERT_EQ(a2.size(), 4u);
    // Four parts of [-1, 1] are 0.5 wide, so the centres are -0.75, -0.25, 0.25 and 0.75; neither
    // end of the interval is itself a value.
    for (std::size_t k = 0; k < a2.size(); ++k) EXPECT_EQ(D(a2[k]), -0.75 + 0.5 * D(k));
    EXPECT_TRUE(A2Line(-1, 1, 0).empty());
}

// The bifurcation diagram's a1 is the a2-from box's value: with -0,5 there, the roots are
// complex of modulus √0,5 while |a2| < √2, and real beyond, one of them outside the circle
// once |a2| > 1,5.
TEST(LargestExponents, AlongA2AtTheDiagramsA1) {
    // The a1 boxes hold 3 and 4 on purpose: with either as a1 the roots' product has modulus 3 or
    // more, so every orbit would diverge and the checks below would fail if a1 came from there.
    FormInputs inputs = Plane(0, "3", "4", "-0,5", "2", "0,1");
    const std::vector<Extended> a2 = A2Line(-2, 2, 80);
    const std::vector<OrbitExponent> largest =
        LargestExponentsAlongA2(a2, inputs, {}, OnThreads(3));
    ASSERT_EQ(largest.size(), a2.size());
    for (std::size_t k = 0; k < a2.size(); ++k) {
        const double expected = LnLargerRoot(-0.5L, a2[k]);
        // At |a2| = 1.5 the roots have moduli 1 and 0.5, the edge of divergence, so values between
        // 1.45 and 1.55 are left unchecked.
        if (std::fabs(D(a2[k])) < 1.45) {
            ASSERT_TRUE(largest[k].has_value()) << D(a2[k]);
            EXPECT_NEAR(D(largest[k]->value), expected, 1e-3) << D(a2[k]);
        } else if (std::fabs(D(a2[k])) > 1.55) {
            EXPECT_FALSE(largest[k].has_value()) << D(a2[k]);
        }
    }
    // Centre 40 of 80 is a2 = 0.025, well inside the complex range, where λ1 is ln √0.5, about
    // -0.347, whatever a2 is.
    EXPECT_NEAR(D(largest[40]->value), std::log(std::sqrt(0.5)), 1e-3);
}

TEST(LargestExponents, StopRequestEndsWithRunStopped) {
    const FormInputs inputs = Plane(1, "-4", "0", "0", "4", "0,05");
    // Set before either call begins, so both must end by throwing RunStopped and not by returning
    // a partly filled result.
    const std::atomic<bool> stop{true};
    EXPECT_THROW(ExponentsOver(GridOfBoxes(inputs), inputs, {}, StoppedBy(stop, 4)), RunStopped);
    const std::vector<Extended> a2 = A2Line(0, 4, 100);
    EXPECT_THROW(LargestExponentsAlongA2(a2, inputs, {}, StoppedBy(stop, 2)), RunStopped);
}

}  // namespace
}  // namespace orbitscope
