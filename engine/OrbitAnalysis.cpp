// Each analysis beside the verdict: what it computes, its CSV cells and its results lines.
#include "engine/OrbitAnalysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/CycleProofText.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// The longest shortest-form double, such as -2.2250738585072014e-308, has 24 characters. The
// table's cell bounds count on this as well as PutNumber's buffer.
constexpr std::size_t kLongestNumber = 24;

// Narrowing comes first so that the digits are the shortest for the double, not for the wider
// value. to_chars writes no terminator, so the text ends at the returned pointer; the buffer holds
// the longest double, which is why the error code is not read.
void PutNumber(std::string& out, Extended value) {
    char text[kLongestNumber];
    const double narrowed = NarrowToDouble(value);
    out.append(text, std::to_chars(text, text + sizeof text, narrowed).ptr);
}

// Writes its own leading comma, unlike PutNumber, whose callers write it.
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

// A zero imaginary part of either sign leaves the real part alone. Otherwise the sign becomes the
// joining operator and fabs keeps it from being written twice: 0.5 and −0.25 are joined by a minus
// before 0.25.
std::string MultiplierText(const Multiplier& mu) {
    if (mu.im == 0) return MultiplierPartText(mu.re);
    return MultiplierPartText(mu.re) + (mu.im < 0 ? " − " : " + ") +
           MultiplierPartText(std::fabs(mu.im)) + "i";
}

std::string MultipliersText(const TrueCycle& cycle) {
    return ", мультипликаторы " + MultiplierText(cycle.multipliers[0]) + " и " +
           MultiplierText(cycle.multipliers[1]);
}

// The Lyapunov exponents.
void ComputeExponents(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                      OrbitAnalysis& into) {
    into.lyapunov = ComputeLyapunov(map, start, {choice.transient, choice.length});
}

// Two bare commas keep both columns in place for a diverging orbit, so the later cells do not
// shift.
void ExponentCells(const OrbitAnalysis& analysis, std::string& out) {
    if (analysis.lyapunov.diverges) {
        out += ",,";
    } else {
        PutExponent(out, analysis.lyapunov.largest);
        PutExponent(out, analysis.lyapunov.smallest);
    }
}

void ExponentLines(const OrbitAnalysis& analysis, const std::string& note,
                   std::vector<std::string>& out) {
    const LyapunovExponents& e = analysis.lyapunov;
    out.push_back((e.diverges ? "Показатели Ляпунова: орбита расходится"
                              : "Показатели Ляпунова: λ1 = " + ExponentText(e.largest) +
                                    ", λ2 = " + ExponentText(e.smallest)) +
                  note);
}

// The true period with the cycle's multipliers.
void ComputeCycle(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                  OrbitAnalysis& into) {
    // Both results are kept: the cycle for the cells, the lines and the proof, the unstable one
    // for the lines when no cycle is found. ProveFoundCycle reads into.cycle, so this has to run
    // before it.
    PeriodFound found = SearchTrueCycle(map, start, choice.Periods());
    into.cycle = std::move(found.cycle);
    into.unstable = std::move(found.unstable);
}

void CycleCells(const OrbitAnalysis& analysis, std::string& out) {
    if (!analysis.cycle) {
        // Five commas for five empty cells: the period and the two parts of each of two
        // multipliers.
        out += ",,,,,";
        return;
    }
    out += ',' + std::to_string(analysis.cycle->period);
    for (const Multiplier& mu : analysis.cycle->multipliers) {
        out += ',';
        PutNumber(out, Unsigned(mu.re));
        out += ',';
        PutNumber(out, Unsigned(mu.im));
    }
}

void CycleLines(const OrbitAnalysis& analysis, const std::string& note,
                std::vector<std::string>& out) {
    // 0 stands for no period found and selects the other wording below.
    const unsigned period = analysis.cycle ? analysis.cycle->period : 0;
    std::string line =
        period != 0 ? "Истинный период " + std::to_string(period) : "Истинный период не найден";
    // The note goes right after the period, ahead of the multipliers, so each branch below carries
    // it.
    line += note;
    if (analysis.cycle) {
        const TrueCycle& cycle = analysis.cycle.value();
        line +=
            MultipliersText(cycle) + (cycle.Stable() ? ", цикл устойчив" : ", цикл нейтральный");
        out.push_back(line);
        std::string points = "Точки цикла:";
        for (const Extended x : cycle.points) points += " " + FloatToStr(x);
        out.push_back(points);
    } else if (analysis.unstable) {
        // The unstable cycle is mentioned beside the statement that no true period was found, not
        // as the orbit's period; its points are not listed.
        out.push_back(line + ", рядом неустойчивый цикл периода " +
                      std::to_string(analysis.unstable->period) +
                      MultipliersText(*analysis.unstable));
    } else {
        out.push_back(line);
    }
}

// The regime with its rotation number.
void ComputeRegime(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                   OrbitAnalysis& into) {
    into.regime = FindRegime(map, start, choice.Regimes());
}

// The regime's name and the rotation number. The second cell stays empty for a regime without a
// rotation number, but its comma is still written.
void RegimeCells(const OrbitAnalysis& analysis, std::string& out) {
    if (!analysis.regime) {
        out += ",,";
        return;
    }
    out += ',';
    out += EntryOf(analysis.regime->regime).batchName;
    out += ',';
    if (analysis.regime->rotation) PutNumber(out, *analysis.regime->rotation);
}

// "Режим: квазипериодический, вращение 0,1150267 (совпадают 14 знаков)", "Режим: цикл,
// период 3", "Режим: хаос, λ1 = 0,69".
void RegimeLines(const OrbitAnalysis& analysis, const std::string&, std::vector<std::string>& out) {
    // Without a regime no line is added. The note is not used here, in keeping with the entry's
    // namesVerdict being false.
    if (!analysis.regime) return;
    const OrbitRegime& regime = *analysis.regime;
    std::string line = "Режим: " + std::string(EntryOf(regime.regime).name);
    if (regime.regime == Regime::Cycle) line += ", период " + std::to_string(regime.period);
    // The rotation number takes precedence: λ1 is shown when there is no rotation number and the
    // regime carries an exponent.
    if (regime.rotation) {
        line += ", вращение " + FloatToStr(*regime.rotation) + " (совпадают " +
                std::to_string(static_cast<int>(regime.digits)) + " знаков)";
    } else if (regime.largest) {
        line += ", λ1 = " + FloatToStr(*regime.largest);
    }
    out.push_back(line);
}

// Evaluated at compile time for the table's cell bound, so a longer name added to kRegimes widens
// the bound by itself.
constexpr std::size_t LongestRegimeName() {
    std::size_t longest = 0;
    for (const RegimeEntry& entry : kRegimes) longest = std::max(longest, entry.batchName.size());
    return longest;
}

// The attractors that coexist, reached from the lattice about the orbit's start values.
void CountAttractors(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                     OrbitAnalysis& into) {
    // Of the options the choice sets the transient alone; the others keep their defaults. The
    // orbit's start is the lattice's centre, and a side of 5 means 25 starts. The starts that
    // diverge, stay unsettled or land on an unstable cycle do not enter the count.
    AttractorOptions options;
    options.transient = choice.transient;
    into.attractors = static_cast<std::uint32_t>(
        FindCoexisting(map, StartLattice{start, choice.latticeSide, choice.latticeRadius}, options)
            .attractors.size());
}

void AttractorCells(const OrbitAnalysis& analysis, std::string& out) {
    out += ',' + std::to_string(analysis.attractors);
}

// The proof of the cycle the true-period search finds: the one --cycles found when chosen, which
// is not searched for twice.
void ProveFoundCycle(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                     OrbitAnalysis& into) {
    // Relies on AnalyseOrbit running the entries in id order, with Cycles before Proof. When that
    // search found no cycle, this returns without a proof rather than searching again.
    if (choice.Has(OrbitAnalysisId::Cycles)) {
        if (into.cycle) into.proof = ProveCycle(map, into.cycle->points);
        return;
    }
    // The cycle found here stays local: into.cycle is filled when Cycles is chosen, and it was
    // not.
    const PeriodFound found = SearchTrueCycle(map, start, choice.Periods());
    if (found.cycle) into.proof = ProveCycle(map, found.cycle->points);
}

// The comma is written with or without a proof, so an orbit without a cycle gives an empty cell.
void ProofCells(const OrbitAnalysis& analysis, std::string& out) {
    out += ',';
    if (analysis.proof) out += ProvedName(*analysis.proof);
}

void ProofLines(const OrbitAnalysis& analysis, const std::string&, std::vector<std::string>& out) {
    if (analysis.proof) out.push_back(ProofLine(*analysis.proof));
}

}  // namespace

// The count's longest cells: a comma and a lattice's at most 10,000 starts, with room to spare.
constexpr std::array<OrbitAnalysisEntry, kOrbitAnalysisCount> kOrbitAnalyses{{
    {OrbitAnalysisId::Lyapunov, "--lyapunov", ",lambda1,lambda2", 2 * (1 + kLongestNumber), true,
     true, ComputeExponents, ExponentCells, ExponentLines},
    {OrbitAnalysisId::Cycles, "--cycles", ",period,mu1_re,mu1_im,mu2_re,mu2_im",
     5 * (1 + kLongestNumber), false, true, ComputeCycle, CycleCells, CycleLines},
    {OrbitAnalysisId::Regime, "--regime", ",regime,rotation",
     2 + LongestRegimeName() + kLongestNumber, true, false, ComputeRegime, RegimeCells,
     RegimeLines},
    {OrbitAnalysisId::Attractors, "--multistability", ",attractors", 12, false, false,
     CountAttractors, AttractorCells, nullptr},
    {OrbitAnalysisId::Proof, "--certify", ",proved", 1 + std::string_view("attracting").size(),
     false, false, ProveFoundCycle, ProofCells, ProofLines},
}};

// EntryOf indexes the table by id without a search, so an entry out of place would hand out
// another analysis's functions. Checking at compile time also guards the run order that the proof
// depends on.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kOrbitAnalyses.size(); ++i) {
        if (static_cast<std::size_t>(kOrbitAnalyses[i].id) != i) return false;
    }
    return true;
}
static_assert(InOrder(), "an analysis's entry stands at its id");

bool AnalysisChoice::Any() const {
    return std::ranges::any_of(chosen, [](bool on) { return on; });
}

// False when just the cycles, the attractor count or the proof are chosen, though they read the
// transient too: what counts is the entry's takesLength.
bool AnalysisChoice::TakesLength() const {
    return std::ranges::any_of(kOrbitAnalyses, [this](const OrbitAnalysisEntry& entry) {
        return Has(entry.id) && entry.takesLength;
    });
}

// Runs the chosen analyses in table order on one shared result, so a later one can use what an
// earlier one stored, as the proof does with the cycle. The fields of analyses not chosen keep
// their defaults, so an attractor count of 0 can mean that none was asked for.
OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start) {
    OrbitAnalysis analysis;
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        if (choice.Has(entry.id)) entry.compute(choice, map, start, analysis);
    }
    return analysis;
}

}  // namespace orbitscope
