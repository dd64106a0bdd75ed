// Command-line parsing for the batch tool. Box texts are taken as they are: the run converts
// them, exactly as Start converts the window's boxes.
#include "batch/BatchOptions.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/Equations.h"
#include "modes/WorkModes.h"

namespace orbitscope {

namespace {

// "0-3 or test, control1, control2, control3": a selector's indices and names.
template <class Table>
std::string Choices(const Table& table, std::string_view Table::value_type::*name) {
    std::string text = "0-" + std::to_string(table.size() - 1) + " or ";
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += ", ";
        text += table[i].*name;
    }
    return text;
}

std::string EquationChoices() {
    return Choices(kEquations, &Equation::batchName);
}
std::string ModeChoices() {
    return Choices(kWorkModes, &WorkModeEntry::batchName);
}

}  // namespace

std::string BatchUsage() {
    return R"(Usage: orbitscope-batch [OPTION]...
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
  --equation E     )" +
           EquationChoices() + R"( (default 0)
  --mode M         )" +
           ModeChoices() + R"( (default 0)
Output and running:
  --points FILE    write the points to FILE instead of standard output
  --results FILE   write the results list to FILE, one line per line (UTF-8)
  --threads N      threads for the region scan (default: the hardware's count)
  --help           show this help and exit
  --version        show the version and exit

Exit status: 0 on success, 1 when the run stops with an error (the points and lines
made before it are still written), 2 on a usage error.
)";
}

namespace {

struct BoxOption {
    const char* name;
    Box box;
};

constexpr std::array<BoxOption, 11> kBoxOptions{{
    {"--lambda0", kLambda0Box},
    {"--lambda1", kLambda1Box},
    {"--a1", kA1FromBox},
    {"--a1-to", kA1ToBox},
    {"--a2", kA2FromBox},
    {"--a2-to", kA2ToBox},
    {"--a11", kA11Box},
    {"--a22", kA22Box},
    {"--eps", kEpsBox},
    {"--zero", kZeroBox},
    {"--step", kStepBox},
}};

}  // namespace

std::string_view OptionOf(Box box) {
    for (const BoxOption& option : kBoxOptions) {
        if (option.box == box) return option.name;
    }
    return {};
}

namespace {

// A selector's item by its index or its name.
template <class Table>
int SelectorIndex(const std::string& option, const std::string& value, const Table& table,
                  std::string_view Table::value_type::*name, const std::string& choices) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (value == table[i].*name || value == std::to_string(i)) return static_cast<int>(i);
    }
    throw UsageError(option + ": expected " + choices + ", got '" + value + "'");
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

// Two names of one file: the same text, the same path once resolved, or one file linked twice.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error) return a == b;
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return error ? a == b : first == second;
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
            options.inputs.equation =
                SelectorIndex(name, *value, kEquations, &Equation::batchName, EquationChoices());
        } else if (name == "--mode") {
            options.inputs.workMode =
                SelectorIndex(name, *value, kWorkModes, &WorkModeEntry::batchName, ModeChoices());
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
    if (options.pointsFile && options.resultsFile &&
        SameFile(*options.pointsFile, *options.resultsFile)) {
        throw UsageError("--points и --results называют один и тот же файл «" +
                         *options.resultsFile + "»");
    }
    return options;
}

}  // namespace orbitscope
