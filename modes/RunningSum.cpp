// Running sums and the guards on the sweeps.
#include "modes/RunningSum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, " ");
    return digits;
}

namespace {

[[noreturn]] void RefuseStalled(Extended sum, double step) {
    throw RunRefusedError("Шаг " + FloatToStr(step) + " не продвигает параметр дальше " +
                          FloatToStr(sum) + ": расчёт не закончился бы никогда");
}

// Where a sweep too long to walk would stop growing, if it would. Its first step shows a stall
// at `from`: a double, so even as an Extended, and a tie there rounds back to it. If that step
// moves, every later one moves while the sum's magnitude shrinks or stays in `from`'s binade;
// where the sum grows, the spacing of Extended values widens at each power of two, and the
// first power of two below `to` that the step no longer moves is where the sum stops.
std::optional<Extended> ForeseenStall(Extended from, double to, double step) {
    if (!(Checked(from + step) > from)) return from;
    // Below 2^60 times the step, a spacing of 2^-63 of the value is less than the step.
    Extended power = std::ldexp(Extended{1}, std::ilogb(step) + 60);
    while (power < from) power *= 2;
    for (; power < to; power *= 2) {
        if (!(power + step > power)) return power;
    }
    return std::nullopt;
}

}  // namespace

Extended Advanced(Extended sum, double step) {
    const Extended next = Checked(sum + step);
    if (!(next > sum)) RefuseStalled(sum, step);
    return next;
}

void RequirePositiveStep(double step) {
    if (!(step > 0)) {
        throw RunRefusedError("Шаг должен быть больше нуля, а задан " + FloatToStr(step));
    }
}

Count Times(Count rows, Count columns) {
    Count points{0, rows.exact && columns.exact};
    if (__builtin_mul_overflow(rows.value, columns.value, &points.value)) {
        points = {std::numeric_limits<std::uint64_t>::max(), false};
    }
    return points;
}

void RequireWithinCap(Count points, std::uint64_t most) {
    if (points.exact && points.value <= most) return;
    throw RunRefusedError("Слишком много точек: расчёт дал бы " +
                          std::string(points.exact ? "" : "больше ") + Thousands(points.value) +
                          " точек, а можно не больше " + Thousands(most) +
                          ". Увеличьте шаг или сузьте пределы");
}

SweepCount CountSweep(Extended from, double to, double step, std::uint64_t longestWalk) {
    if (!(from < to)) return {{0, true}, from};
    const Extended estimate = std::ceil((Extended{to} - from) / step);
    if (estimate <= longestWalk) {
        SweepCount count{{0, true}, from};
        for (; count.end < to; ++count.values.value) count.end = Advanced(count.end, step);
        return count;
    }
    if (const std::optional<Extended> stall = ForeseenStall(from, to, step)) {
        RefuseStalled(*stall, step);
    }
    // Rounding in the sums may move the count one either way from the estimate.
    const Extended bound = std::min(estimate, Extended{0x1p64L - 1});
    return {{static_cast<std::uint64_t>(bound) - 2, false}, 0};
}

namespace {

// Where the spacing of Extended values stays that of the sum: the magnitudes from 2^e up to,
// not including, 2^(e+1), on one side of zero. None at zero and at a power of two below zero,
// whose next sum falls into a finer spacing.
struct Binade {
    bool negative = false;
    int exponent = 0;
};

std::optional<Binade> BinadeOf(Extended sum) {
    if (sum == 0) return std::nullopt;
    const int exponent = std::ilogb(sum);
    if (sum < 0 && std::ldexp(Extended{-1}, exponent) == sum) return std::nullopt;
    return Binade{sum < 0, exponent};
}

bool operator==(const Binade& a, const Binade& b) {
    return a.negative == b.negative && a.exponent == b.exponent;
}

// The magnitude of `value` in units of 2^(exponent - 63), its binade's spacing: an integer
// from 2^63 up to 2^64 for a value of that binade.
std::uint64_t InUnits(Extended value, int exponent) {
    return static_cast<std::uint64_t>(std::ldexp(std::fabs(value), 63 - exponent));
}

}  // namespace

SweepCount LeapSweep(Extended from, double to, double step) {
    if (const std::optional<Extended> stall = ForeseenStall(from, to, step)) {
        RefuseStalled(*stall, step);
    }
    SweepCount sweep{{0, true}, from};
    Extended& sum = sweep.end;
    const auto add = [&](std::uint64_t steps) {
        if (__builtin_add_overflow(sweep.values.value, steps, &sweep.values.value)) {
            throw RunRefusedError("Слишком долгий перебор: параметр прошёл бы больше " +
                                  Thousands(std::numeric_limits<std::uint64_t>::max()) +
                                  " значений");
        }
    };
    // Within a binade every addition of the step rounds to the same multiple of the spacing,
    // once the first has settled the tie between two of them, if there is one, on the even
    // one: two equal increments in a row hold for the rest of the binade.
    Extended increment = -1;
    while (sum < to) {
        const Extended before = sum;
        sum = Advanced(sum, step);
        add(1);
        if (!(sum < to)) break;
        const std::optional<Binade> was = BinadeOf(before), now = BinadeOf(sum);
        const Extended last = sum - before;
        if (!was || !now || !(*was == *now) || last != increment) {
            increment = last;
            continue;
        }
        // Leap to where the next addition could leave the binade, or to the first sum not
        // below `to` when that comes first; the last few additions are walked.
        const int e = now->exponent;
        const std::uint64_t d = InUnits(increment, e);
        const std::uint64_t position = InUnits(sum, e);
        // Units between the sum and the binade's edge in the direction the sum moves: down in
        // magnitude to 2^63 units below zero, up to 2^64 above it.
        const std::uint64_t room =
            now->negative ? position - (std::uint64_t{1} << 63) : 0 - position;
        if (room <= (2 * d) + 1) continue;
        // Each of these additions ends at least half a unit inside the binade.
        std::uint64_t leap = ((room - 1) / d) - 1;
        if (const std::optional<Binade> end = BinadeOf(to); end && *end == *now) {
            const std::uint64_t target = InUnits(to, e);
            const std::uint64_t apart = now->negative ? position - target : target - position;
            leap = std::min(leap, (apart / d) + (apart % d != 0 ? 1 : 0));
        }
        if (leap == 0) continue;
        add(leap);
        const std::uint64_t landed = now->negative ? position - (leap * d) : position + (leap * d);
        sum = std::ldexp(static_cast<Extended>(landed), e - 63);
        if (now->negative) sum = -sum;
    }
    return sweep;
}

SweepAxis WalkAxis(Extended from, double to, double step) {
    SweepAxis axis;
    Extended sum = from;
    while (sum < to) {
        axis.values.push_back(sum);
        sum = Advanced(sum, step);
    }
    axis.end = sum;
    return axis;
}

}  // namespace orbitscope
