// The engine's classifier run beside its reference on the same cells, each carrying on from
// the engine state its previous cell left, as a scan does; every output is compared.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <span>

#include "engine/Classifier.h"
#include "engine/EngineState.h"
#include "engine/Verdict.h"
#include "platform/Form.h"

namespace orbitscope::reference {

// What a run of cells showed: how many differed, the first difference, and what kinds of
// orbit the cells held, so that a sample can be seen to reach the cases that matter.
struct Tally {
    std::uint64_t cells = 0;
    std::uint64_t differences = 0;
    std::string firstDifference;
    std::array<std::uint64_t, kVerdictCount> verdicts{};  // first points, by verdict
    std::uint64_t plottedTwice = 0;  // a verdict in iteration 999 or 1000, then the growth test
    std::uint64_t errors = 0;
    std::uint64_t listedIterates = 0;  // cells classified with the results list not silent

    void Add(const Tally& other);
};

class KernelComparison {
  public:
    explicit KernelComparison(const EngineState& start)
        : reference_(start), single_(start), lanes_(start), parts_(start) {}

    // Classifies the cells in order with the reference, with ClassifyOrbit one at a time and
    // with ClassifyOrbits (restarted after each error, as a new run would), under the given
    // tolerances and list setting, and compares lines, points and error of every cell, and the
    // window left behind after every cell of ClassifyOrbit and after every call of
    // ClassifyOrbits: in one call for all cells and in calls of a few cells each.
    void Compare(const FormInputs& inputs, Extended eps, Extended zero, std::uint8_t memoSilent,
                 std::span<const OrbitCell> cells);

    const Tally& Result() const { return tally_; }

  private:
    EngineState reference_;
    EngineState single_;
    EngineState lanes_;
    EngineState parts_;
    Tally tally_;
};

// The cells of the default region scan of `equation` at step 0,01 (1000 x 1000), every
// `stride`-th of them in grid order.
Tally CompareScanGrid(int equation, std::uint64_t stride);

// `count` cells drawn from `seed` to reach the edges: parameters and start values over the
// whole Extended range (overflow part-way), orbits near the edges of stability (slow
// convergence, verdicts in the last iterations, the growth test), exact cycles, tolerances
// of every kind, unreadable boxes and listed iterates.
Tally CompareEdgeCells(std::uint64_t seed, std::uint64_t count);

}  // namespace orbitscope::reference
