/*
 * Puts a cycle's proof into words, changing nothing in it. Whether the period is proved is settled
 * first; the stability is then looked up by its enum value, and where it is undecided the gap's
 * text stands in its place.
 */
#include "engine/CycleProofText.h"

#include "platform/NumberText.h"

namespace orbitscope {

namespace {

struct StabilityNames {
    std::string_view csv;
    std::string_view russian;
};

// By ProvedStability's index; None's text is that of its gap.
constexpr StabilityNames kStabilityNames[] = {
    {"", ""},
    {"attracting", "притягивающий"},
    {"saddle", "седло"},
    {"repelling", "отталкивающий"},
};

// Serves an unproved cycle and a proved one of undecided stability alike, so the stability reasons
// carry their own «устойчивость не доказана». No gap gives an empty string.
std::string GapText(const CycleProof& proof) {
    switch (proof.gap) {
        case ProofGap::Singular:
            return "цикл не изолирован, матрица Якоби уравнений цикла вырождена";
        case ProofGap::NotContracted:
            return "оператор Кравчика не переводит окрестность цикла в неё саму";
        case ProofGap::ShorterPeriod:
            return "точки цикла могут повторяться уже через " + std::to_string(proof.shorter) +
                   " шагов";
        case ProofGap::NearCircle:
            return "устойчивость не доказана: мультипликатор у единичной окружности";
        case ProofGap::WideProduct:
            return "устойчивость не доказана: произведение матриц Якоби вдоль цикла оценено "
                   "слишком широко";
        case ProofGap::None:
            break;
    }
    return {};
}

}  // namespace

// The view is of a string literal, so it outlives the proof.
std::string_view ProvedName(const CycleProof& proof) {
    return proof.Proved() ? kStabilityNames[static_cast<int>(proof.stability)].csv : "";
}

std::string ProofLine(const CycleProof& proof) {
    const std::string head = "период " + std::to_string(proof.claimed);
    if (!proof.Proved()) return head + " не доказан: " + GapText(proof);
    // With claimed 8 and a NearCircle gap, the line still says «период 8 доказан» and ends with
    // that gap's text.
    const std::string stability =
        proof.stability == ProvedStability::None
            ? GapText(proof)
            : std::string(kStabilityNames[static_cast<int>(proof.stability)].russian);
    return head + " доказан: единственный в [" + FloatToStr(proof.centre) + " ± " +
           FloatToStr(proof.radius) + "], " + stability;
}

}  // namespace orbitscope
