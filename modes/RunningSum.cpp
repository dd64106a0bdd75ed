// Running sums and the guards on the sweeps.
#include "modes/RunningSum.h"

#include <cmath>
#include <string>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {
std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, " ");
    return digits;
}
}  // namespace

Extended Advanced(Extended sum, double step) {
    const Extended next = Checked(sum + step);
    if (!(next > sum)) {
        throw RunRefusedError("Шаг " + FloatToStr(step) + " не продвигает параметр дальше " +
                              FloatToStr(sum) + ": расчёт не закончился бы никогда");
    }
    return next;
}

void RequirePositiveStep(double step) {
    if (!(step > 0)) {
        throw RunRefusedError("Шаг должен быть больше нуля, а задан " + FloatToStr(step));
    }
}

void RequireWithinCap(std::uint64_t points) {
    if (points > kMaxRunPoints) {
        throw RunRefusedError("Слишком много точек: расчёт дал бы " + Thousands(points) +
                              " точек, а можно не больше " + Thousands(kMaxRunPoints) +
                              ". Увеличьте шаг или сузьте пределы");
    }
}

Extended EstimatedSteps(Extended from, double to, double step) {
    if (!(from < to)) return 0;
    return std::ceil((Extended{to} - from) / step);
}

SweepAxis WalkAxis(Extended from, double to, double step) {
    if (from < to) Advanced(from, step);  // a stalled first step is named as such, not counted
    // The estimate may be off by one either way; only a clear excess is refused unwalked.
    const Extended estimate = EstimatedSteps(from, to, step);
    if (estimate > kMaxRunPoints + 2) {
        RequireWithinCap(static_cast<std::uint64_t>(std::fmin(estimate, Extended{1e18})));
    }
    SweepAxis axis;
    Extended sum = from;
    while (sum < to) {
        axis.values.push_back(sum);
        sum = Advanced(sum, step);
    }
    RequireWithinCap(axis.values.size());
    axis.end = sum;
    return axis;
}

}  // namespace orbitscope
