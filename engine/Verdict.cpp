// The verdict table: member names, texts (Cyrillic but for the Latin C of "Cходящееся" and
// "Lim(Xn)="), and colours.
#include "engine/Verdict.h"

#include <array>

namespace orbitscope {

namespace {
constexpr std::array<VerdictInfo, kVerdictCount> kTable{{
    {"Cycle2", "2-цикл", "2 цикл", clRed, true, false, 2},
    {"Cycle4", "4-цикл", "4 цикл", clWhite, true, false, 4},
    {"Cycle3", "3-цикл", "3 цикл", clBlack, true, false, 3},
    {"Cycle6", "6-цикл", "6 цикл", clAqua, true, false, 6},
    {"Cycle8", "8-цикл", "8 цикл", clBlue, true, false, 8},
    {"Diverging", "Расходящиеся", "расходится", clSilver, true, false, 0},
    {"Converging", "Cходящееся к Lim(Xn)=", "сходится", clGreen, true, true, 0},
    {"Cycle1", "1 цикл", "1 цикл", clLime, true, true, 1},
    {"Chaotic", "Хаотическое", "хаос", clYellow, true, false, 0},
    {"LateDiverging", "Расходящиеся", "расходится", clSilver, false, false, 0},
}};
}  // namespace

const VerdictInfo& InfoOf(Verdict verdict) {
    return kTable[static_cast<std::size_t>(verdict)];
}

}  // namespace orbitscope
