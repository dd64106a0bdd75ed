// One step of each equation, its precision, and the window shift.
#include <gtest/gtest.h>

#include "engine/Equations.h"
#include "platform/Errors.h"

namespace orbitscope {
namespace {

// Runs single steps of the four equations on states and forms set by hand and compares the result
// with values worked out beforehand. StepOrbit reads x(n-1) from History[7] and x(n) from
// History[8] and writes the new value to History[9], so a test fills those slots first and looks
// at slot 9 afterwards. Tests that need several steps go through Stepped, which keeps one state
// and one form between calls. The derivative tests bypass both and call the functions of the
// kEquations entries directly. ShiftHistory, which moves the window along, is tested on its own at
// the end.
struct StepCase {
    int equation;
    Extended expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase; without it a failing case is shown as raw bytes.
void PrintTo(const StepCase& row, std::ostream* out) {
    *out << "equation " << row.equation;
}

class StepOrbitFromTwoAndThree : public ::testing::TestWithParam<StepCase> {};

// A1 = 1, A2 = 10, History[7] = 2, History[8] = 3, coefficient boxes "1".
TEST_P(StepOrbitFromTwoAndThree, WritesTheEquationsValue) {
    EngineState state;
    state.A1 = 1;
    state.A2 = 10;
    state.History[7] = 2;
    state.History[8] = 3;
    FormInputs form = DefaultFormInputs();
    form.equation = GetParam().equation;
    OrbitInputs inputs(form);
    StepOrbit(state, inputs);
    EXPECT_EQ(state.History[9], GetParam().expected);
}

// The sums are 1·2 + 10·3 = 32, 1·9 + 10·3 = 39, 1·9 + 1·2 + 10·3 = 41 and 1·4 + 1·2 + 10·3 = 36.
// The four results differ, so running the wrong equation cannot pass unnoticed.
INSTANTIATE_TEST_SUITE_P(Equations, StepOrbitFromTwoAndThree,
                         ::testing::Values(StepCase{0, 32}, StepCase{1, 39}, StepCase{2, 41},
                                           StepCase{3, 36}));

struct Stepped {
    EngineState state;
    FormInputs form = DefaultFormInputs();

    // Builds new OrbitInputs from the form on every call, so a box text changed between two calls
    // takes effect in the next. If the step throws, the exception leaves here and state stays open
    // to inspection.
    Extended Step(int equation) {
        form.equation = equation;
        OrbitInputs inputs(form);
        StepOrbit(state, inputs);
        return state.History[9];
    }
};

// Each entry's facts against its equation's step: whether x(n-1) changes the result, and
// which coefficient box is read.
TEST(EquationTable, EntriesSayWhatTheirStepsRead) {
    for (int k = 0; k < kEquationCount; ++k) {
        const Equation& entry = kEquations[static_cast<std::size_t>(k)];
        // Each call starts from a new Stepped, so neither a result nor a bad text carries over to
        // the next call. The older value and the two coefficient texts are the parts that vary.
        const auto step = [k](Extended older, const char* a11, const char* a22) {
            Stepped s;
            s.state.A1 = 1;
            s.state.A2 = 10;
            s.state.History[7] = older;
            s.state.History[8] = 3;
            s.form.Text(kA11Box) = a11;
            s.form.Text(kA22Box) = a22;
            return s.Step(k);
        };
        // Two older values that differ must give different results exactly when x(n-1) enters:
        // equation 0 gives 32 for 2 and 37 for 7, while equation 1 gives 39 for both.
        EXPECT_EQ(step(2, "1", "1") != step(7, "1", "1"), entry.readsPrevious) << entry.batchName;
        const bool readsA11 = entry.coefficientBox == kA11Box;
        const bool readsA22 = entry.coefficientBox == kA22Box;
        // The texts "a11" and "a22" are not numbers, so reading the box shows itself as a
        // ConvertError. An entry without a coefficient box must get through both.
        if (readsA11) {
            EXPECT_THROW(step(2, "a11", "1"), ConvertError) << entry.batchName;
        } else {
            EXPECT_NO_THROW(step(2, "a11", "1")) << entry.batchName;
        }
        if (readsA22) {
            EXPECT_THROW(step(2, "1", "a22"), ConvertError) << entry.batchName;
        } else {
            EXPECT_NO_THROW(step(2, "1", "a22")) << entry.batchName;
        }
    }
}

// Each entry's slopes against central differences of its step: the equations are quadratic,
// so the differences are exact but for rounding.
TEST(EquationTable, SlopesAreTheDerivativesOfTheSteps) {
    // Every value is nonzero, so no term of an equation drops out and hides a wrong slope.
    const Extended A1 = 0.7L, A2 = -1.3L, c = 0.45L, previous = 0.8L, current = -0.35L;
    const Extended h = 1e-4L;
    for (const Equation& e : kEquations) {
        const Slopes s = e.slopes(A1, A2, c, previous, current);
        // For a term a·x² the quotient is (a(x + h)² - a(x - h)²) / 2h = 2ax, with no error term
        // in h. That is why h need not be tiny, and a larger h keeps the loss from cancellation
        // small.
        const Extended dCurrent =
            (e.next(A1, A2, c, previous, current + h) - e.next(A1, A2, c, previous, current - h)) /
            (2 * h);
        const Extended dPrevious =
            (e.next(A1, A2, c, previous + h, current) - e.next(A1, A2, c, previous - h, current)) /
            (2 * h);
        // The quotients are formed in Extended and narrowed just for the comparison. Rounding near
        // 1e-19 divided by 2h = 2e-4 stays around 1e-15, well inside the tolerance.
        EXPECT_NEAR(static_cast<double>(s.dCurrent), static_cast<double>(dCurrent), 1e-12)
            << e.batchName;
        EXPECT_NEAR(static_cast<double>(s.dPrevious), static_cast<double>(dPrevious), 1e-12)
            << e.batchName;
    }
}

// Central differences are exact for these quadratic maps but for rounding.
TEST(EquationTable, SensitivitiesAreTheDerivativesOfTheStepsAndSlopes) {
    const Extended A1 = 0.7L, A2 = -1.3L, c = 0.45L, previous = 0.8L, current = -0.35L;
    const Extended h = 1e-4L;
    const auto near = [](Extended expected, Extended actual, const char* what,
                         std::string_view equation) {
        EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), 1e-12)
            << equation << ": " << what;
    };
    for (const Equation& e : kEquations) {
        // Holds the first derivatives of the step by A1 and A2, and the derivatives of both slopes
        // by each of x(n), x(n-1), A1 and A2.
        const Sensitivities q = e.sensitivities(A1, A2, c, previous, current);
        near((e.next(A1 + h, A2, c, previous, current) - e.next(A1 - h, A2, c, previous, current)) /
                 (2 * h),
             q.dA1, "dF/dA1", e.batchName);
        near((e.next(A1, A2 + h, c, previous, current) - e.next(A1, A2 - h, c, previous, current)) /
                 (2 * h),
             q.dA2, "dF/dA2", e.batchName);
        // One row for each variable the slopes are differentiated by: the slopes with that
        // variable raised and lowered by h, and the derivative pair the table claims.
        struct By {
            const char* what;
            Slopes plus, minus, claimed;
        };
        for (const By& by : {By{"by x(n)", e.slopes(A1, A2, c, previous, current + h),
                                e.slopes(A1, A2, c, previous, current - h), q.byCurrent},
                             By{"by x(n-1)", e.slopes(A1, A2, c, previous + h, current),
                                e.slopes(A1, A2, c, previous - h, current), q.byPrevious},
                             By{"by A1", e.slopes(A1 + h, A2, c, previous, current),
                                e.slopes(A1 - h, A2, c, previous, current), q.byA1},
                             By{"by A2", e.slopes(A1, A2 + h, c, previous, current),
                                e.slopes(A1, A2 - h, c, previous, current), q.byA2}}) {
            near((by.plus.dCurrent - by.minus.dCurrent) / (2 * h), by.claimed.dCurrent, by.what,
                 e.batchName);
            near((by.plus.dPrevious - by.minus.dPrevious) / (2 * h), by.claimed.dPrevious, by.what,
                 e.batchName);
        }
    }
}

TEST(StepOrbit, ControlEquation1IgnoresTheOlderValue) {
    Stepped a, b;
    for (Stepped* s : {&a, &b}) {
        s->state.A1 = 1;
        s->state.A2 = 10;
        s->state.History[8] = 3;
    }
    a.state.History[7] = 2;
    // So large that any use of the slot would swamp the result, yet within the double range, so it
    // could not be mistaken for a range error.
    b.state.History[7] = 1e300L;
    EXPECT_EQ(a.Step(1), b.Step(1));
}

TEST(StepOrbit, WindowValuesEnterRoundedToDouble) {
    Stepped s;
    s.state.A1 = 0;
    s.state.A2 = 1;
    s.state.History[8] = 1 + 0x1p-60L;  // an Extended that no double holds
    // With A1 = 0 and A2 = 1 the step returns x(n) as it entered. The 2^-60 is lost in the
    // rounding to double, which leaves exactly 1.
    EXPECT_EQ(s.Step(0), 1.0L);
}

TEST(StepOrbit, ParametersEnterAtFullExtendedWidth) {
    Stepped s;
    s.state.A1 = 0;
    s.state.A2 = 1.0L / 3;
    s.state.History[8] = 1;
    const Extended result = s.Step(0);
    EXPECT_EQ(result, 1.0L / 3);
    // Guards the check above: it would prove nothing if a third rounded to double were the same
    // Extended.
    EXPECT_NE(result, static_cast<Extended>(1.0 / 3));
}

TEST(StepOrbit, ProductsAreFormedInExtended) {
    // 3 * (1 + 2^-52) needs more than a double's 53 bits.
    Stepped s;
    // This x(n) is itself a double, so entering the equation costs nothing and any lost bit must
    // come from the product. Between 2 and 4 doubles lie 2^-51 apart, and 3·2^-52 is one and a
    // half such gaps.
    s.state.A1 = 0;
    s.state.A2 = 3;
    s.state.History[8] = 1 + 0x1p-52;
    EXPECT_EQ(s.Step(0), 3 + 3 * 0x1p-52L);
}

TEST(StepOrbit, AnEquationIndexOutsideTheItemsEvaluatesNothing) {
    for (const int equation : {-1, 4}) {
        Stepped s;
        // A marker: the step must neither write slot 9 nor throw for an index just below or just
        // above the valid 0 to 3.
        s.state.History[9] = 7;
        s.state.History[8] = 3;
        EXPECT_EQ(s.Step(equation), 7) << equation;
    }
}

TEST(StepOrbit, ABadCoefficientTextFailsOnlyTheEquationThatReadsIt) {
    Stepped s;
    s.state.A1 = 1;
    s.state.A2 = 1;
    s.state.History[7] = 2;
    s.state.History[8] = 3;
    // A marker that must survive both failed steps, since a throwing step leaves slot 9 as it was.
    // The failing steps come first because the successful ones below overwrite it.
    s.state.History[9] = 99;
    s.form.Text(Box::Edit4) = "a11";
    s.form.Text(Box::Edit6) = "a22";
    EXPECT_THROW(s.Step(2), ConvertError);
    EXPECT_EQ(s.state.History[9], 99);
    EXPECT_THROW(s.Step(3), ConvertError);
    EXPECT_EQ(s.state.History[9], 99);
    // 1·2 + 1·3 = 5 here and 1·9 + 1·3 = 12 below, with both bad texts still in the form.
    EXPECT_EQ(s.Step(0), 5);
    EXPECT_EQ(s.Step(1), 12);
}

TEST(StepOrbit, OverflowAndOversizedWindowValuesRaiseTheFloatingPointError) {
    Stepped tooWide;  // a window value beyond the double range cannot enter an equation
    tooWide.state.History[8] = 1e309L;
    EXPECT_THROW(tooWide.Step(0), FloatingPointError);

    Stepped overflowing;  // a11 * x^2 beyond the Extended range
    overflowing.state.History[8] = 1e10L;
    // The text itself is a valid Extended. The product 1e4920 · 1e20 = 1e4940 is what passes the
    // largest Extended, about 1.19e4932.
    overflowing.form.Text(Box::Edit4) = "1e4920";
    overflowing.state.History[9] = 5;
    EXPECT_THROW(overflowing.Step(2), FloatingPointError);
    EXPECT_EQ(overflowing.state.History[9], 5);
}

TEST(ShiftHistory, MovesEverySlotDownAndKeepsTheNewest) {
    EngineState state;
    for (int k = 0; k < 10; ++k) state.History[k] = k;
    state.History[4] = 1.0L / 3;  // moved bit for bit, not rounded
    ShiftHistory(state);
    // Slot k takes the old value of slot k + 1 and slot 9 keeps its own, so 9 stands twice. The
    // third has moved from slot 4 to slot 3.
    const std::array<Extended, 10> expected{1, 2, 3, 1.0L / 3, 5, 6, 7, 8, 9, 9};
    EXPECT_EQ(state.History, expected);
}

}  // namespace
}  // namespace orbitscope
