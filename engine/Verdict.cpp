// The verdict table: member names, texts (Cyrillic but for the Latin C of "Cходящееся" and
// "Lim(Xn)="), and colours.
#include "engine/Verdict.h"

#include <array>

namespace orbitscope {

namespace {
constexpr std::array<VerdictInfo, kVerdictCount> kTable{{
    {"Cycle2", "2-цикл", clRed, true, false},
    {"Cycle4", "4-цикл", clWhite, true, false},
    {"Cycle3", "3-цикл", clBlack, true, false},
    {"Cycle6", "6-цикл", clAqua, true, false},
    {"Cycle8", "8-цикл", clBlue, true, false},
    {"Diverging", "Расходящиеся", clSilver, true, false},
    {"Converging", "Cходящееся к Lim(Xn)=", clGreen, true, true},
    {"Cycle1", "1 цикл", clLime, true, true},
    {"Chaotic", "Хаотическое", clYellow, true, false},
    {"LateDiverging", "Расходящиеся", clSilver, false, false},
}};
}  // namespace

const VerdictInfo& InfoOf(Verdict verdict) {
    return kTable[static_cast<std::size_t>(verdict)];
}

}  // namespace orbitscope
