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

void RequireCounted(const SweepCount& sweep) {
    if (sweep.values.exact) return;
    throw RunRefusedError("Слишком долгий перебор: параметр прошёл бы больше " +
                          Thousands(sweep.values.value) +
                          " значений. Увеличьте шаг или сузьте пределы");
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
