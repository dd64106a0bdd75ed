// The analyses beside the verdict that a run can add for an orbit, one entry each of
// kOrbitAnalyses: the option that chooses it, its CSV columns and cells, its results lines and
// its computation. The choice holds which are chosen with the counts they share: the transient,
// the length of the exponents and the regime's stretches, the longest period and budget of the
// cycle's search, and the lattice of start values of the attractor count. The proof proves the
// cycle the true-period search finds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/CycleProof.h"
#include "engine/Lyapunov.h"
#include "engine/Multistability.h"
#include "engine/Regime.h"
#include "engine/TrueCycle.h"

namespace orbitscope {

enum class OrbitAnalysisId : std::size_t { Lyapunov, Cycles, Regime, Attractors, Proof };
inline constexpr std::size_t kOrbitAnalysisCount = 5;

struct AnalysisChoice {
    std::array<bool, kOrbitAnalysisCount> chosen{};
    unsigned transient = LyapunovOptions{}.transient;
    unsigned length = LyapunovOptions{}.length;
    unsigned longestPeriod = kLongestTruePeriod;
    std::uint64_t periodBudget = kDefaultPeriodBudget;
    unsigned latticeSide = StartLattice{}.side;  // the attractor count's K × K start values
    Extended latticeRadius = StartLattice{}.radius;

    static constexpr AnalysisChoice Of(std::initializer_list<OrbitAnalysisId> ids) {
        AnalysisChoice choice;
        for (const OrbitAnalysisId id : ids) choice.Choose(id);
        return choice;
    }
    constexpr void Choose(OrbitAnalysisId id) { chosen[static_cast<std::size_t>(id)] = true; }
    constexpr bool Has(OrbitAnalysisId id) const { return chosen[static_cast<std::size_t>(id)]; }
    bool Any() const;
    // Whether a chosen analysis takes the length (and the transient) as an option.
    bool TakesLength() const;
    PeriodSearch Periods() const { return {transient, longestPeriod, periodBudget}; }
    RegimeOptions Regimes() const { return {transient, length, longestPeriod, periodBudget}; }
};

struct OrbitAnalysis {
    LyapunovExponents lyapunov;         // when chosen
    std::optional<TrueCycle> cycle;     // when chosen; none: no period
    std::optional<TrueCycle> unstable;  // without a period, an unstable cycle the orbit passed
    std::optional<OrbitRegime> regime;  // when chosen
    std::uint32_t attractors = 0;       // when chosen: how many coexist
    std::optional<CycleProof> proof;    // when chosen and the search found a cycle
};

struct OrbitAnalysisEntry {
    OrbitAnalysisId id;
    const char* flag;     // the batch tool's option that chooses it
    const char* columns;  // its CSV columns after the verdict's, each after a comma
    std::size_t longestCells;
    // The length is an option of it, with the transient; the count takes the transient alone.
    bool takesLength;
    // Whether its first results line names a verdict the analyses contradict, unless a later
    // chosen analysis's line does.
    bool namesVerdict;
    void (*compute)(const AnalysisChoice& choice, const MapParameters& map, MapPoint start,
                    OrbitAnalysis& into);
    // Its CSV cells, each after a comma: numbers in the shortest text that reads back to the
    // same double, "-inf" for −∞, empty where there is no value.
    void (*cells)(const OrbitAnalysis& analysis, std::string& out);
    // Its results lines in Russian, `note` after the first; none for a count the orbit's list
    // never shows.
    void (*lines)(const OrbitAnalysis& analysis, const std::string& note,
                  std::vector<std::string>& out);
};

// Each entry stands at its id.
extern const std::array<OrbitAnalysisEntry, kOrbitAnalysisCount> kOrbitAnalyses;

inline const OrbitAnalysisEntry& EntryOf(OrbitAnalysisId id) {
    return kOrbitAnalyses[static_cast<std::size_t>(id)];
}

OrbitAnalysis AnalyseOrbit(const AnalysisChoice& choice, const MapParameters& map, MapPoint start);

}  // namespace orbitscope
