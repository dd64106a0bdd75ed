// The verdict table: member names, texts (Cyrillic but for the Latin C of "Cходящееся" and
// "Lim(Xn)="), and colours 0x00BBGGRR.
#include "Verdict.h"

#include <array>

namespace orbitscope {

namespace {
constexpr std::array<VerdictInfo, kVerdictCount> kTable{{
    {"Cycle2", "2-цикл", 0x0000FF, true, false},
    {"Cycle4", "4-цикл", 0xFFFFFF, true, false},
    {"Cycle3", "3-цикл", 0x000000, true, false},
    {"Cycle6", "6-цикл", 0xFFFF00, true, false},
    {"Cycle8", "8-цикл", 0xFF0000, true, false},
    {"Diverging", "Расходящиеся", 0xC0C0C0, true, false},
    {"Converging", "Cходящееся к Lim(Xn)=", 0x008000, true, true},
    {"Cycle1", "1 цикл", 0x00FF00, true, true},
    {"Chaotic", "Хаотическое", 0x00FFFF, true, false},
    {"LateDiverging", "Расходящиеся", 0xC0C0C0, false, false},
}};
}  // namespace

const VerdictInfo& InfoOf(Verdict verdict) {
    return kTable[static_cast<std::size_t>(verdict)];
}

}  // namespace orbitscope
