// The batch tool's command line: the window's box texts and selectors, and where the results go.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchOnlyModes.h"
#include "engine/OrbitAnalysis.h"
#include "platform/Form.h"

namespace orbitscope {

struct BatchOptions {
    FormInputs inputs = DefaultFormInputs();
    std::optional<std::string> pointsFile;         // standard output when absent
    std::optional<std::string> resultsFile;        // not written when absent
    std::optional<std::string> imageFile;          // the region scan's period map, a PNG
    std::optional<std::string> periodImageFile;    // the region scan's true-period map, a PNG
    std::optional<std::string> regimeImageFile;    // the region scan's regime map, a PNG
    std::optional<std::string> lyapunovImageFile;  // λ1 or λ2 (--exponent) with its scale, a PNG
    unsigned exponent = 1;                         // the exponent --lyapunov-image draws
    std::optional<std::string> dataFile;           // every map the run made, a NumPy .npz
    std::optional<std::string> replayFile;         // a period map whose run is made again
    int threads = 0;                               // 0: the hardware's count
    AnalysisChoice analyses;   // added to the region scan's CSV or the orbit's list
    bool lengthGiven = false;  // --length, which the attractor diagram reads too
    bool exactAxes = false;    // the region's CSV gives a1 and a2 as computed
    BatchOnlyOptions extra;    // the kinds of work only the batch tool does
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Raises UsageError for an unknown argument, a missing value, a value its option does not take,
// an option of another kind of work, or the points and the results sent to one file.
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments);

// The --help text, from the option table; the selectors' choices come from the equation and
// work-mode tables.
std::string BatchUsage();

}  // namespace orbitscope
