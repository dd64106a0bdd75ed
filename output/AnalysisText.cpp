#include "output/AnalysisText.h"

#include <charconv>

#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

constexpr std::size_t kLongestNumber = 24;

void PutNumber(std::string& out, Extended value) {
    char text[kLongestNumber];
    const double narrowed = NarrowToDouble(value);
    out.append(text, std::to_chars(text, text + sizeof text, narrowed).ptr);
}

void PutExponent(std::string& out, const Exponent& exponent) {
    out += ',';
    if (exponent.minusInfinity) {
        out += "-inf";
    } else {
        PutNumber(out, exponent.value);
    }
}

std::string ExponentText(const Exponent& exponent) {
    return exponent.minusInfinity ? "−∞" : FloatToStr(exponent.value);
}

std::string MultiplierText(const Multiplier& mu) {
    if (mu.im == 0) return FloatToStr(mu.re);
    return FloatToStr(mu.re) + (mu.im < 0 ? " − " : " + ") + FloatToStr(std::fabs(mu.im)) + "i";
}

// A verdict that names a cycle of another period, or calls a cycle chaotic.
bool Disagree(Verdict verdict, unsigned truePeriod) {
    const unsigned named = InfoOf(verdict).period;
    if (named != 0) return named != truePeriod;
    return verdict == Verdict::Chaotic && truePeriod != 0;
}

}  // namespace

std::string AnalysisHeader(const AnalysisChoice& choice) {
    std::string header;
    if (choice.lyapunov) header += ",lambda1,lambda2";
    if (choice.cycles) header += ",period,mu1_re,mu1_im,mu2_re,mu2_im";
    return header;
}

std::size_t LongestAnalysisCells(const AnalysisChoice& choice) {
    return (choice.lyapunov ? 2 * (1 + kLongestNumber) : 0) +
           (choice.cycles ? 5 * (1 + kLongestNumber) : 0);
}

std::string AnalysisCells(const AnalysisChoice& choice, const OrbitAnalysis& analysis) {
    std::string cells;
    if (choice.lyapunov) {
        if (analysis.lyapunov.diverges) {
            cells += ",,";
        } else {
            PutExponent(cells, analysis.lyapunov.largest);
            PutExponent(cells, analysis.lyapunov.smallest);
        }
    }
    if (choice.cycles) {
        if (!analysis.cycle) {
            cells += ",,,,,";
        } else {
            cells += ',' + std::to_string(analysis.cycle->period);
            for (const Multiplier& mu : analysis.cycle->multipliers) {
                cells += ',';
                PutNumber(cells, mu.re);
                cells += ',';
                PutNumber(cells, mu.im);
            }
        }
    }
    return cells;
}

std::vector<std::string> AnalysisLines(const AnalysisChoice& choice, const OrbitAnalysis& analysis,
                                       std::optional<Verdict> verdict) {
    std::vector<std::string> lines;
    if (choice.lyapunov) {
        const LyapunovExponents& e = analysis.lyapunov;
        lines.push_back(e.diverges ? "Показатели Ляпунова: орбита расходится"
                                   : "Показатели Ляпунова: λ1 = " + ExponentText(e.largest) +
                                         ", λ2 = " + ExponentText(e.smallest));
    }
    if (choice.cycles) {
        const unsigned period = analysis.cycle ? analysis.cycle->period : 0;
        std::string line =
            period != 0 ? "Истинный период " + std::to_string(period) : "Истинный период не найден";
        if (verdict && Disagree(*verdict, period)) {
            line += " (вердикт: " + std::string(InfoOf(*verdict).text) + ")";
        }
        if (!analysis.cycle) {
            lines.push_back(line);
        } else {
            const TrueCycle& cycle = analysis.cycle.value();
            line += ", мультипликаторы " + MultiplierText(cycle.multipliers[0]) + " и " +
                    MultiplierText(cycle.multipliers[1]) +
                    (cycle.stable ? ", цикл устойчив" : ", цикл неустойчив");
            lines.push_back(line);
            std::string points = "Точки цикла:";
            for (const Extended x : cycle.points) points += " " + FloatToStr(x);
            lines.push_back(points);
        }
    }
    return lines;
}

}  // namespace orbitscope
