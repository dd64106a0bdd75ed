// Command-line parsing for the batch tool: each argument by its row of the option table, then
// the rules between options. Box texts are taken as they are: the run converts them, exactly
// as Start converts the window's boxes.
#include "batch/BatchOptions.h"

#include <filesystem>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/BatchMaps.h"
#include "batch/BatchOptionTable.h"
#include "engine/Regime.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// Options of some kinds of work are refused with any other, in the table's order.
void RequireModesOf(const BatchOptions& options, const std::set<const OptionRow*>& given) {
    const int mode = ChosenMode(options);
    for (const OptionRow& row : OptionRows()) {
        if (!given.contains(&row) || row.modes.Has(mode)) continue;
        throw UsageError(
            std::string(row.name) +
            (row.modes.One() ? ": только для вида работы " : ": только для видов работы ") +
            ModeNames(row.modes));
    }
}

// The analyses' step counts are read only with an analysis or by the attractor diagram; the
// multistability count and the true-period map drop the transient too, and the period search's
// counts are read by the cycles and the map alone.
void RequireAnalysis(const BatchOptions& options, const std::set<const OptionRow*>& given) {
    const AnalysisChoice& analyses = options.analyses;
    const bool read = analyses.TakesLength() || options.extra.mode == BatchOnlyMode::Attractor;
    const bool curves = options.extra.mode == BatchOnlyMode::Curves;
    const bool periodsRead = analyses.Has(OrbitAnalysisId::Cycles) ||
                             analyses.Has(OrbitAnalysisId::Regime) ||
                             analyses.Has(OrbitAnalysisId::Proof) || options.periodImageFile ||
                             options.regimeImageFile || curves;
    const bool exponentsDrawn = options.lyapunovImageFile.has_value();
    const bool lengthRead = read || options.regimeImageFile || exponentsDrawn ||
                            options.extra.mode == BatchOnlyMode::Manifolds ||
                            options.extra.mode == BatchOnlyMode::Tangency;
    const bool transientRead = read || periodsRead || exponentsDrawn || analyses.Any();
    if ((given.contains(OptionNamed("--transient")) && !transientRead) ||
        (given.contains(OptionNamed("--length")) && !lengthRead)) {
        throw UsageError("--transient и --length задают анализ: нужен --lyapunov или --cycles");
    }
    if (given.contains(OptionNamed("--exponent")) && !exponentsDrawn) {
        throw UsageError("--exponent выбирает показатель --lyapunov-image: нужен и он");
    }
    // The regime's two stretches need a step each.
    if ((analyses.Has(OrbitAnalysisId::Regime) || options.regimeImageFile) &&
        options.analyses.length < kLeastRegimeLength) {
        throw UsageError("--length: для --regime и --regime-image не меньше " +
                         std::to_string(kLeastRegimeLength) + ", а задано " +
                         std::to_string(options.analyses.length));
    }
    if ((given.contains(OptionNamed("--max-period")) ||
         given.contains(OptionNamed("--period-budget"))) &&
        !periodsRead) {
        throw UsageError(
            "--max-period и --period-budget задают поиск периода: нужен --cycles, --regime, "
            "--period-image или --regime-image");
    }
}

// The basins need their rectangle whole, and the multistability count a radius above zero.
void RequireWhole(const BatchOptions& options, const std::set<const OptionRow*>& given) {
    if (options.extra.mode == BatchOnlyMode::Basins &&
        (!options.extra.lambda0To || !options.extra.lambda1To)) {
        throw UsageError("--mode basins: нужны --lambda0-to и --lambda1-to");
    }
    if (options.extra.mode == BatchOnlyMode::Curves) {
        if (!options.extra.fromA1 || !options.extra.fromA2) {
            throw UsageError("--mode curves: нужны --from-a1 и --from-a2");
        }
        for (const auto& [name, text] : {std::pair{"--from-a1", *options.extra.fromA1},
                                         std::pair{"--from-a2", *options.extra.fromA2}}) {
            try {
                StrToFloat(text);
            } catch (const ConvertError&) {
                throw UsageError(std::string(name) + ": ожидается число, а задано " + Quoted(text));
            }
        }
    }
    // A saddle's branches have no length worth a default.
    for (const BatchOnlyModeEntry& entry : kBatchOnlyModes) {
        const bool saddles =
            entry.mode == BatchOnlyMode::Manifolds || entry.mode == BatchOnlyMode::Tangency;
        if (saddles && options.extra.mode == entry.mode && !options.lengthGiven) {
            throw UsageError("--mode " + std::string(entry.batchName) + ": нужен --length");
        }
    }
    const bool counted = options.analyses.Has(OrbitAnalysisId::Attractors);
    if (given.contains(OptionNamed("--ics-radius")) && !counted) {
        throw UsageError("--ics-radius задаёт --multistability: нужен и он");
    }
    if (counted) {
        try {
            if (!(StrToFloat(options.extra.icsRadius) > 0)) throw ConvertError("");
        } catch (const ConvertError&) {
            throw UsageError("--ics-radius: ожидается число больше нуля, а задано " +
                             Quoted(options.extra.icsRadius));
        }
    }
}

// "--threads": the options a replay takes besides its own.
std::string AddedToReplay() {
    std::string names;
    for (const OptionRow& row : OptionRows()) {
        if (!row.withReplay || row.name == "--replay") continue;
        if (!names.empty()) names += ", ";
        names += row.name;
    }
    return names;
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

// Every output is a file of its own.
void RequireOutputsApart(const BatchOptions& options) {
    std::vector<std::pair<std::string_view, const std::optional<std::string>*>> outputs{
        {"--image", &options.imageFile}};
    for (const MapImageRow& map : MapImageRows())
        outputs.emplace_back(map.option, &(options.*map.file));
    outputs.insert(outputs.end(), {{"--data", &options.dataFile},
                                   {"--points", &options.pointsFile},
                                   {"--results", &options.resultsFile}});
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::optional<std::string>& first = *outputs[i].second;
            const std::optional<std::string>& second = *outputs[j].second;
            if (!first || !second || !SameFile(*first, *second)) continue;
            throw UsageError(std::string(outputs[i].first) + " и " + std::string(outputs[j].first) +
                             " называют один и тот же файл " + Quoted(*second));
        }
    }
}

// The arguments read in order, as far as they go.
struct ArgumentsRead {
    BatchOptions options;
    std::set<const OptionRow*> given;
    std::optional<std::string> besidesReplay;  // the first option a replay does not take
};

// Reads every argument into `read`; a row read per kind of work reads its value for `mode`, or
// is left unread without one.
void ReadArguments(const std::vector<std::string>& arguments, std::optional<int> mode,
                   ArgumentsRead& read) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionRow* row = OptionNamed(name);
        if (row == nullptr) {
            throw UsageError(
                (name.starts_with("-") ? "неизвестный параметр " : "лишний аргумент ") +
                Quoted(name));
        }
        read.given.insert(row);
        if (!row->withReplay && !read.besidesReplay) read.besidesReplay = name;
        if (row->IsFlag()) {
            if (value) throw UsageError(name + ": у этого параметра нет значения");
        } else if (!value) {
            if (i + 1 >= arguments.size()) throw UsageError(name + ": не задано значение");
            value = arguments[++i];
        }
        ApplyOption(*row, read.options, value.value_or(""), mode);
    }
}

}  // namespace

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments) {
    // The kind of work first, which --mode may give after an option it reads; up to the first
    // error, which the second reading reports where it stands.
    ArgumentsRead chosen;
    try {
        ReadArguments(arguments, std::nullopt, chosen);
    } catch (const UsageError&) {
    }
    ArgumentsRead read;
    ReadArguments(arguments, ChosenMode(chosen.options), read);
    BatchOptions& options = read.options;
    const std::set<const OptionRow*>& given = read.given;
    const std::optional<std::string>& besidesReplay = read.besidesReplay;
    RequireModesOf(options, given);
    RequireAnalysis(options, given);
    RequireWhole(options, given);
    // A replay takes every input from the image; only the thread count may be added.
    if (options.replayFile && besidesReplay) {
        throw UsageError(
            "--replay берёт все входные данные из рисунка: к нему можно добавить только " +
            AddedToReplay() + ", а задано " + Quoted(*besidesReplay));
    }
    RequireOutputsApart(options);
    return options;
}

}  // namespace orbitscope
