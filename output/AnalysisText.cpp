#include "output/AnalysisText.h"

#include <algorithm>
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

// A zero multiplier is written 0 whatever its sign: −0 would read as a negative multiplier.
Extended Unsigned(Extended part) {
    return part == 0 ? 0 : part;
}

std::string MultiplierPartText(Extended part) {
    return FloatToStr(Unsigned(part));
}

std::string MultiplierText(const Multiplier& mu) {
    if (mu.im == 0) return MultiplierPartText(mu.re);
    return MultiplierPartText(mu.re) + (mu.im < 0 ? " − " : " + ") +
           MultiplierPartText(std::fabs(mu.im)) + "i";
}

std::string MultipliersText(const TrueCycle& cycle) {
    return ", мультипликаторы " + MultiplierText(cycle.multipliers[0]) + " и " +
           MultiplierText(cycle.multipliers[1]);
}

// Whether λ1 < 0: the orbit settles on a stable cycle or point. An orbit that stays below the
// bound with λ1 >= 0 may still grow, only too slowly to pass it within the steps followed.
bool Contracts(const LyapunovExponents& e) {
    return !e.diverges && (e.largest.minusInfinity || e.largest.value < 0);
}

// Whether the analyses contradict the verdict: a bounded orbit called diverging or a diverging
// one called anything else, a cycle called chaotic, another period than the verdict's own, or a
// converging orbit that settles on a longer cycle than a fixed point. A limit approached too
// slowly for the search, or one of a line of fixed points, has no period and still converges.
bool Disagree(Verdict verdict, const AnalysisChoice& choice, const OrbitAnalysis& analysis) {
    const bool bounded =
        analysis.cycle.has_value() || (choice.lyapunov && Contracts(analysis.lyapunov));
    if (verdict == Verdict::Diverging || verdict == Verdict::LateDiverging) {
        return bounded;
    }
    if (choice.lyapunov && analysis.lyapunov.diverges) return true;
    if (!choice.cycles) return false;
    const unsigned period = analysis.cycle ? analysis.cycle->period : 0;
    if (verdict == Verdict::Chaotic) return period != 0;
    if (verdict == Verdict::Converging) return period > 1;
    return InfoOf(verdict).period != period;
}

}  // namespace

std::string AnalysisHeader(const AnalysisChoice& choice) {
    std::string header;
    if (choice.lyapunov) header += ",lambda1,lambda2";
    if (choice.cycles) header += ",period,mu1_re,mu1_im,mu2_re,mu2_im";
    if (choice.regime) header += ",regime,rotation";
    return header;
}

std::size_t LongestAnalysisCells(const AnalysisChoice& choice) {
    std::size_t longestName = 0;
    for (const RegimeEntry& entry : kRegimes) {
        longestName = std::max(longestName, entry.batchName.size());
    }
    return (choice.lyapunov ? 2 * (1 + kLongestNumber) : 0) +
           (choice.cycles ? 5 * (1 + kLongestNumber) : 0) +
           (choice.regime ? 2 + longestName + kLongestNumber : 0);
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
                PutNumber(cells, Unsigned(mu.re));
                cells += ',';
                PutNumber(cells, Unsigned(mu.im));
            }
        }
    }
    if (choice.regime) {
        if (!analysis.regime) {
            cells += ",,";
        } else {
            cells += ',';
            cells += EntryOf(analysis.regime->regime).batchName;
            cells += ',';
            if (analysis.regime->rotation) PutNumber(cells, *analysis.regime->rotation);
        }
    }
    return cells;
}

std::vector<std::string> AnalysisLines(const AnalysisChoice& choice, const OrbitAnalysis& analysis,
                                       std::optional<Verdict> verdict) {
    // The verdict is named where the analyses contradict it, on the true period's line when
    // there is one.
    const std::string note = verdict && Disagree(*verdict, choice, analysis)
                                 ? " (вердикт: " + std::string(InfoOf(*verdict).text) + ")"
                                 : "";
    std::vector<std::string> lines;
    if (choice.lyapunov) {
        const LyapunovExponents& e = analysis.lyapunov;
        lines.push_back((e.diverges ? "Показатели Ляпунова: орбита расходится"
                                    : "Показатели Ляпунова: λ1 = " + ExponentText(e.largest) +
                                          ", λ2 = " + ExponentText(e.smallest)) +
                        (choice.cycles ? "" : note));
    }
    if (choice.cycles) {
        const unsigned period = analysis.cycle ? analysis.cycle->period : 0;
        std::string line =
            period != 0 ? "Истинный период " + std::to_string(period) : "Истинный период не найден";
        line += note;
        if (analysis.cycle) {
            const TrueCycle& cycle = analysis.cycle.value();
            line += MultipliersText(cycle) +
                    (cycle.Stable() ? ", цикл устойчив" : ", цикл нейтральный");
            lines.push_back(line);
            std::string points = "Точки цикла:";
            for (const Extended x : cycle.points) points += " " + FloatToStr(x);
            lines.push_back(points);
        } else if (analysis.unstable) {
            lines.push_back(line + ", рядом неустойчивый цикл периода " +
                            std::to_string(analysis.unstable->period) +
                            MultipliersText(*analysis.unstable));
        } else {
            lines.push_back(line);
        }
    }
    if (choice.regime && analysis.regime) lines.push_back(RegimeLine(*analysis.regime));
    return lines;
}

std::string RegimeLine(const OrbitRegime& regime) {
    std::string line = "Режим: " + std::string(EntryOf(regime.regime).name);
    if (regime.regime == Regime::Cycle) line += ", период " + std::to_string(regime.period);
    if (regime.rotation) {
        line += ", вращение " + FloatToStr(*regime.rotation) + " (совпадают " +
                std::to_string(static_cast<int>(regime.digits)) + " знаков)";
    } else if (regime.largest) {
        line += ", λ1 = " + FloatToStr(*regime.largest);
    }
    return line;
}

}  // namespace orbitscope
