// Rotation numbers by weighted Birkhoff averages: the angle each step turns about the orbit's
// centre, averaged with the weight w(t) = exp(-1/(t(1-t))), which vanishes with all its
// derivatives at both ends of a stretch, so that on an invariant circle the average converges
// faster than any power of the stretch's length, while in chaos it converges as 1/√length.
#include "engine/Regime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Lyapunov.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The centre the orbit winds about: the mean of this many points after the transient.
constexpr unsigned kCentreSteps = 1000;
// Digits past this are rounding: the orbit's own steps bias its averages by up to some 10^-15
// (the test equation's rotations against their closed form).
constexpr Extended kMostDigits = 14;
// The averages' differences estimate a stretch's error, not the whole length's: the digits
// said are this many fewer, so that they hold (on the test equation's a1 = -1 column at steps
// of 10^-4, the error stays within them in all 38 421 quasi-periodic cells; with one digit less
// it exceeded them in 3, up to 5 times).
constexpr Extended kMargin = 1.5L;
// The digits on which the distance from the centre must average steadily: an orbit that
// shrinks by more than this over a stretch approaches a cycle, and chaos averages it to some
// two digits.
constexpr Extended kSteadyDigits = 6;

// w(n / count), 0 at n = 0.
Extended Bump(unsigned n, unsigned count) {
    if (n == 0) return 0;
    const Extended t = static_cast<Extended>(n) / static_cast<Extended>(count);
    return std::exp(-1 / (t * (1 - t)));
}

// Weights up to this many steps come from tables kept per thread for the last stretch asked
// (2 MiB at most); longer ones are computed as the sum runs, so that no length a user types
// takes memory. Both give the same bits.
constexpr unsigned kMostTabledWeights = 1U << 16;

// The weights w(n / count) of one count: tabled, or computed as asked.
class BumpWeights {
  public:
    BumpWeights(unsigned count, std::vector<Extended>& table) : count_(count) {
        if (count > kMostTabledWeights) return;
        if (table.size() != count) {
            table.resize(count);
            for (unsigned n = 0; n < count; ++n) table[n] = Bump(n, count);
        }
        table_ = table.data();
    }

    Extended operator[](unsigned n) const {
        return table_ != nullptr ? table_[n] : Bump(n, count_);
    }

  private:
    unsigned count_;
    const Extended* table_ = nullptr;
};

// The weights of a stretch of `half` steps and of the whole length, 2·half, each with a table of
// its own on the calling thread.
struct StretchWeights {
    explicit StretchWeights(unsigned half)
        : stretch(half, StretchTable()), both(2 * half, LengthTable()) {}
    static std::vector<Extended>& StretchTable() {
        thread_local std::vector<Extended> table;
        return table;
    }
    static std::vector<Extended>& LengthTable() {
        thread_local std::vector<Extended> table;
        return table;
    }

    BumpWeights stretch;
    BumpWeights both;
};

// Weighted averages of the turn a step and of the distance from the centre: over each of the
// two stretches and over both together.
struct Averages {
    std::array<Extended, 3> turns{};   // first stretch, second, both; in turns a step
    std::array<Extended, 3> extent{};  // the same, of |z - c|
};

// The averages over two consecutive stretches of `half` steps each after the transient and the
// centre's steps; none when the orbit diverges first.
template <int k>
std::optional<Averages> Rotations(const MapParameters& map, MapPoint z, unsigned transient,
                                  unsigned half) {
    std::uint64_t n = 0;
    const auto step = [&] {
        PollStopAt(n++);
        z = StepMap<k>(map, z);
        return !Escaped(z);
    };
    for (unsigned i = 0; i < transient; ++i) {
        if (!step()) return std::nullopt;
    }
    Extended cx = 0, cy = 0;
    for (unsigned i = 0; i < kCentreSteps; ++i) {
        if (!step()) return std::nullopt;
        cx += z.current;
        cy += z.previous;
    }
    cx /= kCentreSteps;
    cy /= kCentreSteps;
    const StretchWeights weights(half);
    const BumpWeights& stretch = weights.stretch;
    const BumpWeights& both = weights.both;
    Averages sums;
    Extended stretchTotal = 0, bothTotal = 0;  // the weights' sums, the same over either stretch
    Extended u0 = z.current - cx, u1 = z.previous - cy;
    for (unsigned i = 0; i < 2 * half; ++i) {
        if (!step()) return std::nullopt;
        const Extended v0 = z.current - cx, v1 = z.previous - cy;
        // The angle in double: its error, some 10^-16 of a turn, is far below the digits an
        // average can claim (kMostDigits), and the 80-bit arctangent took half the step.
        const Extended turn = std::atan2(static_cast<double>((u0 * v1) - (u1 * v0)),
                                         static_cast<double>((u0 * v0) + (u1 * v1)));
        const Extended extent = std::sqrt((v0 * v0) + (v1 * v1));  // below the bound: no overflow
        const std::size_t part = i < half ? 0 : 1;
        const Extended w = stretch[i - static_cast<unsigned>(part * half)];
        const Extended wBoth = both[i];
        if (part == 0) stretchTotal += w;
        bothTotal += wBoth;
        sums.turns[part] += w * turn;
        sums.extent[part] += w * extent;
        sums.turns[2] += wBoth * turn;
        sums.extent[2] += wBoth * extent;
        u0 = v0;
        u1 = v1;
    }
    for (std::size_t part = 0; part < 3; ++part) {
        const Extended total = part < 2 ? stretchTotal : bothTotal;
        sums.turns[part] /= total * 2 * std::numbers::pi_v<Extended>;
        sums.extent[part] /= total;
    }
    return sums;
}

std::optional<Averages> RotationsOf(const MapParameters& map, MapPoint start, unsigned transient,
                                    unsigned half) {
    std::optional<Averages> rotation;
    WithMap(map, [&](auto equation) {
        try {
            rotation = Rotations<decltype(equation)::value>(map, start, transient, half);
        } catch (const FloatingPointError&) {
            rotation.reset();  // left the number range: it diverges
        }
    });
    return rotation;
}

// The digits on which three averages agree, the whole length's with each stretch's: on an
// invariant circle the whole length's error is far below a stretch's, so that the largest
// difference bounds its error, where two stretches of equal length may err alike (near a
// resonance, whose slow drift they share).
Extended DigitsOf(const std::array<Extended, 3>& average, Extended scale) {
    const Extended apart =
        std::max({std::fabs(average[0] - average[1]), std::fabs(average[2] - average[0]),
                  std::fabs(average[2] - average[1])}) /
        scale;
    return apart == 0 ? kMostDigits : std::min(kMostDigits, -std::log10(apart) - kMargin);
}

// Whether `rotation` is within its `digits` of p/q for some q up to `longest`: the turn of a
// q-cycle the orbit may yet settle on.
bool RotationOfACycle(Extended rotation, Extended digits, unsigned longest) {
    const Extended within = std::pow(Extended{10}, -digits);
    for (unsigned q = 1; q <= longest; ++q) {
        const Extended turns = rotation * q;
        if (std::fabs(turns - std::round(turns)) <= within * q) return true;
    }
    return false;
}

}  // namespace

OrbitRegime FindRegime(const MapParameters& map, MapPoint start, const RegimeOptions& options) {
    if (options.length < kLeastRegimeLength) {
        throw RunRefusedError("Режим: длина двух участков должна быть не меньше " +
                              std::to_string(kLeastRegimeLength));
    }
    OrbitRegime result;
    // One look first, the budget only for an orbit that does not stretch: chaos never spends it.
    const auto cycleOrDivergence = [&](std::uint64_t budget) {
        const PeriodFound found =
            SearchTrueCycle(map, start, {options.transient, options.longest, budget});
        if (found.diverges) result.regime = Regime::Diverging;
        if (found.cycle) {
            result.regime = Regime::Cycle;
            result.period = found.cycle->period;
        }
        return found.diverges || found.cycle;
    };
    if (cycleOrDivergence(0)) return result;
    // λ1 first: it costs a third of the rotations' arctangents, and chaos needs no more.
    const LyapunovExponents exponents =
        ComputeLyapunov(map, start, {options.transient, options.length});
    if (exponents.diverges) {
        result.regime = Regime::Diverging;
        return result;
    }
    if (!exponents.largest.minusInfinity) result.largest = exponents.largest.value;
    // Chaos stretches the tangent e^50 times over the steps followed, far past the growth a
    // circle's shear gives (about the length itself) or the noise of a finite length; its
    // rotation averages agree to a couple of digits.
    const Extended stretched = 50 / static_cast<Extended>(options.length);
    if (result.largest && *result.largest > stretched) {
        result.regime = Regime::Chaotic;
        return result;
    }
    const auto averages = RotationsOf(map, start, options.transient, options.length / 2);
    const Extended digits = averages ? DigitsOf(averages->turns, 1) : 0;
    // On a circle the orbit's distance from the centre averages as steadily as its turn; an
    // orbit spiralling into a stable cycle shrinks, and chaos averages it no better than its
    // turn's noise, though the turn may lock to a band's order.
    const Extended steady =
        averages && averages->extent[2] > 0 ? DigitsOf(averages->extent, averages->extent[2]) : 0;
    // A circle's shear stretches a tangent about linearly: λ1 near ln(length) / length. Weak
    // chaos below the e^50 of chaos stretches more.
    const Extended length = options.length;
    const bool flat = !result.largest || *result.largest <= 2 * std::log(length) / length;
    const bool circle = digits >= kQuasiperiodicDigits && steady >= kSteadyDigits && flat;
    // The budget is for an orbit still approaching its cycle: a circle whose rotation no cycle
    // up to the longest period shares is not one, and spends none of it.
    if (options.budget > 0 &&
        !(circle && !RotationOfACycle(averages->turns[2], digits, options.longest)) &&
        cycleOrDivergence(options.budget)) {
        result.largest.reset();
        return result;
    }
    if (!averages) {
        result.regime = Regime::Diverging;
        return result;
    }
    result.digits = digits;
    if (!circle) return result;  // unresolved
    result.regime = Regime::Quasiperiodic;
    result.rotation = std::fabs(averages->turns[2]);  // a turn either way, folded into [0; 0,5]
    return result;
}

}  // namespace orbitscope
