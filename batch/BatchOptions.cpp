// Command-line parsing for the batch tool. Box texts are taken as they are: the run converts
// them, exactly as Start converts the window's boxes.
#include "batch/BatchOptions.h"

#include <array>
#include <charconv>
#include <utility>

namespace orbitscope {

const char* const kBatchUsage =
    R"(Usage: orbitscope-batch [OPTION]...
Runs one Start of the window without a window and writes the plot's points as CSV
(x,y,colour,verdict) to standard output.

Box texts (defaults as in the window; a comma or a point as decimal separator):
  --lambda0 TEXT   start value x(0)              (Edit1, default 0,5)
  --lambda1 TEXT   start value x(1)              (Edit2, default 0,6)
  --a1 TEXT        a1, lower limit or value      (Edit3, default -5)
  --a1-to TEXT     upper limit of a1             (Edit10, default 5)
  --a2 TEXT        a2, lower limit or value      (Edit5, default -5)
  --a2-to TEXT     upper limit of a2             (Edit11, default 5)
  --a11 TEXT       coefficient a11, equation 2   (Edit4, default 1)
  --a22 TEXT       coefficient a22, equation 3   (Edit6, default 1)
  --eps TEXT       tolerance eps                 (Edit7, default 0,000000001)
  --zero TEXT      numerical-zero tolerance      (Edit8, default 0,0000000000001)
  --step TEXT      step of the sweeps            (Edit9, default 0,25)
Selectors:
  --equation E     0-3 or test, control1, control2, control3 (default 0)
  --mode M         0-3 or region, orbit, bifurcation, poincare (default 0)
Output and running:
  --points FILE    write the points to FILE instead of standard output
  --results FILE   write the results list to FILE, one line per line (UTF-8)
  --threads N      threads for the region scan (default: the hardware's count)
  --help           show this help and exit
  --version        show the version and exit

Exit status: 0 on success, 1 when the run stops with an error (the points and lines
made before it are still written), 2 on a usage error.
)";

namespace {

struct BoxOption {
    const char* name;
    Box box;
};

constexpr std::array<BoxOption, 11> kBoxOptions{{
    {"--lambda0", Box::Edit1},
    {"--lambda1", Box::Edit2},
    {"--a1", Box::Edit3},
    {"--a1-to", Box::Edit10},
    {"--a2", Box::Edit5},
    {"--a2-to", Box::Edit11},
    {"--a11", Box::Edit4},
    {"--a22", Box::Edit6},
    {"--eps", Box::Edit7},
    {"--zero", Box::Edit8},
    {"--step", Box::Edit9},
}};

constexpr std::array<const char*, 4> kEquationNames{"test", "control1", "control2", "control3"};
constexpr std::array<const char*, 4> kModeNames{"region", "orbit", "bifurcation", "poincare"};

int SelectorIndex(const std::string& option, const std::string& value,
                  const std::array<const char*, 4>& names) {
    for (int i = 0; i < 4; ++i) {
        if (value == names[i] || value == std::to_string(i)) return i;
    }
    throw UsageError(option + ": expected 0-3 or " + names[0] + ", " + names[1] + ", " + names[2] +
                     ", " + names[3] + ", got '" + value + "'");
}

int ThreadCount(const std::string& value) {
    int threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (error != std::errc{} || end != value.data() + value.size() || threads < 1 ||
        threads > 1024) {
        throw UsageError("--threads: expected a whole number from 1 to 1024, got '" + value + "'");
    }
    return threads;
}

}  // namespace

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments) {
    BatchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "--help" || name == "--version") {
            if (value) throw UsageError(name + " takes no value");
            (name == "--help" ? options.help : options.version) = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) throw UsageError(name + ": missing value");
            value = arguments[++i];
        }
        bool known = false;
        for (const BoxOption& box : kBoxOptions) {
            if (name == box.name) {
                options.inputs.Text(box.box) = *value;
                known = true;
            }
        }
        if (known) continue;
        if (name == "--equation") {
            options.inputs.equation = SelectorIndex(name, *value, kEquationNames);
        } else if (name == "--mode") {
            options.inputs.workMode = SelectorIndex(name, *value, kModeNames);
        } else if (name == "--points") {
            options.pointsFile = *value;
        } else if (name == "--results") {
            options.resultsFile = *value;
        } else if (name == "--threads") {
            options.threads = ThreadCount(*value);
        } else {
            throw UsageError("unknown option '" + name + "'");
        }
    }
    return options;
}

}  // namespace orbitscope
