// The kinds of work only the batch tool does, beside the window's four: the attractor diagram
// along a segment of the (a1, a2) plane, the basins of the start values at one (a1, a2), and
// the bifurcation curves of the cycle at one (a1, a2) over a rectangle of the plane, and the
// manifolds of a saddle cycle at one (a1, a2) and their first tangency along a segment.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "engine/BifurcationCurves.h"
#include "modes/AttractorDiagram.h"
#include "platform/Extended.h"

namespace orbitscope {

struct BatchOptions;

enum class BatchOnlyMode { Attractor, Basins, Curves, Manifolds, Tangency };

struct BatchOnlyModeEntry {
    BatchOnlyMode mode;
    std::string_view batchName;
};

inline constexpr std::array<BatchOnlyModeEntry, 5> kBatchOnlyModes{{
    {BatchOnlyMode::Attractor, "attractor"},
    {BatchOnlyMode::Basins, "basins"},
    {BatchOnlyMode::Curves, "curves"},
    {BatchOnlyMode::Manifolds, "manifolds"},
    {BatchOnlyMode::Tangency, "tangency"},
}};

// What those kinds of work, and the multistability count of the region scan, take besides
// the boxes.
struct BatchOnlyOptions {
    std::optional<BatchOnlyMode> mode;
    unsigned columns = 1000;             // --columns: the attractor diagram's columns
    std::optional<unsigned> imageWidth;  // --size WxH: the density image, a column per pixel
    std::optional<unsigned> imageHeight;
    std::optional<std::string> lambda0To, lambda1To;  // the basins' rectangle
    std::string icsRadius = "1";                      // --ics-radius R, as given
    std::optional<std::string> fromA1, fromA2;        // the curves' cycle, as given
    CurveBranches curveBranches;                      // --cascade P, --tongues Q
    unsigned period = 1;                              // --period: the saddle's
    Extended branchLength = 0;                        // --length L: each branch's arclength
};

// The attractor diagram's columns, steps and density rows as the options give them.
AttractorDiagramOptions DiagramOptionsOf(const BatchOptions& options);

// Runs options.extra.mode and writes its outputs; the exit status and the progress bar as
// RunBatch gives them. A stop writes the columns or cells done.
int RunBatchOnly(const BatchOptions& options, int threads, bool showProgress,
                 const std::atomic<bool>* stopRequested);

}  // namespace orbitscope
