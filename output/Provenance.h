// What a picture remembers of its run, in its text chunks: the program that made it and its
// version, every box text exactly as given, the equation and the mode by their batch names,
// the grid's size and the SHA-256 of the verdict raster. The batch tool and the window's
// export write the same chunks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Lyapunov.h"
#include "engine/Regime.h"
#include "output/PeriodMapPng.h"
#include "platform/Form.h"

namespace orbitscope {

// The names the two faces give themselves in a picture's "Software" chunk.
inline constexpr std::string_view kBatchProgram = "orbitscope-batch";
inline constexpr std::string_view kWindowProgram = "orbitscope";

// The key of the text that keeps `box`'s: "orbitscope Edit4".
std::string BoxKey(Box box);

// `program` names the face that wrote the picture ("orbitscope-batch", "orbitscope").
PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs,
                      const VerdictRaster& raster);

// The same for any picture of a run: the mode's name, the picture's size and the hash of what
// it shows.
PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs, std::string_view mode,
                      std::uint64_t columns, std::uint64_t rows, const std::string& hash);

// A true-period map's texts add the search that made it: the transient, the longest period and
// the budget.
void AddPeriodSearch(PngTexts& texts, const PeriodSearch& search);

// A regime map's texts add its search and the length of its two stretches.
void AddRegimeOptions(PngTexts& texts, const RegimeOptions& options);

// A map of Lyapunov exponents' texts add the orbits' transient and length.
void AddExponentOptions(PngTexts& texts, const LyapunovOptions& options);

// A real map's texts add its scale's ends, each the shortest text that reads back to its double.
void AddScaleText(PngTexts& texts, double from, double to);

// A data file's texts add the lattice of the attractor count: its side and its radius as given.
void AddLattice(PngTexts& texts, unsigned side, const std::string& radius);

// What a true-period map's texts keep of the proofs of its cells' cycles: how many cells have a
// period, how many of those are proved, and the SHA-256 of the proof codes
// (modes/ProvedCycleMap.h).
struct StoredProofs {
    std::uint64_t periodic = 0;
    std::uint64_t proved = 0;
    std::string hash;

    bool operator==(const StoredProofs&) const = default;
};

void AddProofs(PngTexts& texts, const StoredProofs& proofs);

// The lattice a data file's texts keep.
struct StoredLattice {
    unsigned side = 0;
    std::string radius;
};

// The region scan a period map's texts keep, and what it made.
struct StoredRun {
    FormInputs inputs;
    std::optional<MapKind> stated;             // the kind the texts state, when they do
    std::optional<PeriodSearch> periods;       // a true-period or regime map's search
    std::optional<unsigned> regimeLength;      // a regime map's stretches
    std::optional<LyapunovOptions> exponents;  // a map of exponents' orbits
    std::optional<StoredLattice> lattice;      // a data file's attractor count
    std::optional<StoredProofs> proofs;        // a true-period map's proofs, when it has them

    // The kind of map the texts keep: the one they state, or else the one their counts give, as
    // maps were known before they stated it.
    MapKind Kind() const {
        if (stated) return *stated;
        if (!periods) return MapKind::Verdicts;
        return regimeLength ? MapKind::Regimes : MapKind::TruePeriods;
    }
    RegimeOptions Regimes() const {
        return {periods->transient, *regimeLength, periods->longest, periods->budget};
    }
    std::uint64_t columns = 0;  // the grid, each side at least 1
    std::uint64_t rows = 0;
    std::string hash;  // 64 lowercase hexadecimal digits
};

// Raises MapFileError when the texts lack an input, the equation, the mode, the grid or the
// hash, give one twice or in a form the writer does not write, or keep a run of another mode;
// a search is read when the texts keep one, and must then be whole.
// A data file's texts keep the length of whichever analyses it holds: a length below the
// regime's least is refused only by a replay of its regimes.
StoredRun StoredRunOf(const PngTexts& texts, bool dataFile = false);

}  // namespace orbitscope
