// The rows of the batch tool's options and the readers of their values.
#include "batch/BatchOptionTable.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "batch/BatchMaps.h"
#include "batch/BatchOptions.h"
#include "engine/BifurcationCurves.h"
#include "engine/Equations.h"
#include "modes/AttractorDiagram.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunLimits.h"
#include "modes/RunningSum.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// A selector's indices and names: "0-3 или test, control1, control2, control3".
template <class Table>
std::string Choices(const Table& table, std::string_view Table::value_type::*name) {
    // Needs a table of at least one row: size() is unsigned, so for an empty one size() - 1 would
    // wrap to a huge number. The indices count from 0, as SelectorIndex matches them.
    std::string text = "0-" + std::to_string(table.size() - 1) + " или ";
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += ", ";
        text += table[i].*name;
    }
    return text;
}

// One text for two places: the help row of --equation and the error SetEquation raises through
// SelectorIndex, so both follow kEquations.
std::string EquationChoices() {
    return Choices(kEquations, &Equation::batchName);
}

// Covers the window's modes alone. MakeRows adds BatchOnlyNames() after it in the help of --mode,
// since those modes have a name but no index to type.
std::string ModeChoices() {
    return Choices(kWorkModes, &WorkModeEntry::batchName);
}

// "attractor, basins и curves".
std::string BatchOnlyNames() {
    std::string names;
    for (std::size_t i = 0; i < kBatchOnlyModes.size(); ++i) {
        // The separator goes before each name but the first, and " и " before the last. With five
        // rows, i = 4 gives 4 + 1 == 5, so the text ends in "manifolds и tangency" and the earlier
        // names are parted by commas.
        if (i > 0) names += i + 1 == kBatchOnlyModes.size() ? " и " : ", ";
        names += kBatchOnlyModes[i].batchName;
    }
    return names;
}

// A selector's item by its index or its name.
template <class Table>
int SelectorIndex(std::string_view option, const std::string& value, const Table& table,
                  std::string_view Table::value_type::*name, const std::string& choices) {
    // The index is compared as text, not parsed: "1" matches row 1, while "01", "+1" and " 1"
    // match nothing. Names must match exactly, letter case included.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (value == table[i].*name || value == std::to_string(i)) return static_cast<int>(i);
    }
    throw UsageError(std::string(option) + ": ожидается " + choices + ", а задано " +
                     Quoted(value));
}

// Reads a whole decimal number from least to most, both ends included, and raises UsageError
// naming the option for anything else. The value is returned and not stored, so a caller that
// passes it straight to a setter changes nothing on failure.
unsigned CountOf(std::string_view option, const std::string& value, unsigned least, unsigned most) {
    unsigned count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    // from_chars accepts a number at the start of the text and stops, so the end must be checked
    // too: "12x" reads 12 but leaves end at the x. An empty text, a sign or a leading space gives
    // an error code, and so does a number too large for unsigned. The range is compared last, once
    // count is known to hold the whole text.
    if (error != std::errc{} || end != value.data() + value.size() || count < least ||
        count > most) {
        throw UsageError(std::string(option) + ": ожидается целое число от " +
                         std::to_string(least) + " до " + std::to_string(most) + ", а задано " +
                         Quoted(value));
    }
    return count;
}

// Text that doesn't convert and a number that isn't above zero end in the same message: the first
// is caught as ConvertError, the second falls out of the try block. A NaN would fail the
// comparison as well and be refused.
Extended PositiveOf(std::string_view option, const std::string& value) {
    try {
        const Extended number = StrToFloat(value);
        if (number > 0) return number;
    } catch (const ConvertError&) {
    }
    throw UsageError(std::string(option) + ": ожидается число больше нуля, а задано " +
                     Quoted(value));
}

// Stores the row's index in kEquations, whether the user typed the index or the name. A bad value
// throws before the assignment, leaving the equation as it was.
void SetEquation(BatchOptions& options, std::string_view option, const std::string& value) {
    options.inputs.equation =
        SelectorIndex(option, value, kEquations, &Equation::batchName, EquationChoices());
}

// The last --mode given chooses both the window's mode and the batch tool's own: the batch
// tool's kinds of work leave the window's mode at its default.
void SetMode(BatchOptions& options, std::string_view option, const std::string& value) {
    // Cleared first so that an earlier --mode leaves no trace: after "--mode basins" and then a
    // window's mode, a value left here would still win in ChosenMode, which looks at extra.mode
    // before workMode.
    options.extra.mode.reset();
    // These modes are matched by name alone. A number goes on to SelectorIndex, which knows only
    // the indices of the window's modes.
    for (const BatchOnlyModeEntry& entry : kBatchOnlyModes) {
        if (value == entry.batchName) options.extra.mode = entry.mode;
    }
    // The default is put back rather than left alone, because an earlier --mode may have set
    // another window mode. SelectorIndex runs only if no batch name matched; otherwise it would
    // refuse a name such as "curves".
    options.inputs.workMode =
        options.extra.mode
            ? DefaultFormInputs().workMode
            : SelectorIndex(option, value, kWorkModes, &WorkModeEntry::batchName, ModeChoices());
}

// "WxH": the density image's width (its columns) and height, its pixels no more than a
// diagram's points, so that its counts and its image fit in memory.
void SetSize(BatchOptions& options, std::string_view option, const std::string& value) {
    // Splits at the first lower-case Latin x. In "800x600x2" the second part is "600x2", which
    // CountOf refuses because of its tail; "x600" leaves an empty width, refused too.
    const std::size_t x = value.find('x');
    if (x == std::string::npos) {
        throw UsageError(std::string(option) +
                         ": ожидается ШИРИНАxВЫСОТА, например 800x600, а задано " + Quoted(value));
    }
    const unsigned width = CountOf(option, value.substr(0, x), 1, kMostSteps);
    const unsigned height = CountOf(option, value.substr(x + 1), 1, kMostSteps);
    // One factor is widened before multiplying, as a limit on each side doesn't keep the product
    // within 32 bits: 65536 x 65536 would come out as 0 there and pass the check.
    if (std::uint64_t{width} * height > kMaxRunPoints) {
        throw UsageError(std::string(option) + ": не больше " + Thousands(kMaxRunPoints) +
                         " пикселей, а задано " + Quoted(value));
    }
    // Both sides are stored only after every check has passed, so this option sets width and
    // height together or not at all.
    options.extra.imageWidth = width;
    options.extra.imageHeight = height;
}

// --data: its arrays as the maps' table names them.
std::string DataHelp() {
    // The names come from kPlaneMaps, so a map added to that table appears in the help of --data
    // without an edit here.
    std::string names;
    for (const PlaneMapRow& map : kPlaneMaps)
        names += (names.empty() ? "" : ", ") + std::string(map.name);
    return "записать карты расчёта в файл NumPy .npz (numpy.load) — те из\n" + names +
           ",\nчто посчитаны, с a1 и a2 (строка 0 — наибольшее a2); в provenance —\nвходные "
           "данные, в sha256 — SHA-256 каждого массива";
}

// The modes that take the orbit analyses' flags, such as --lyapunov and --regime. RequireModesOf
// refuses an option given with a mode outside its row's set.
constexpr ModeSet kAnalysed = ModeBit(kSolutionRegion) | ModeBit(kParticularSolution);
// The curves' mode takes the period search's limits and the transient, though not the analyses'
// flags.
constexpr ModeSet kPeriodSearched = kAnalysed | ModeBit(BatchOnlyMode::Curves);
// Used twice: as the modes that take --period, and as those for which --length is an arclength
// instead of a count of steps.
constexpr ModeSet kSaddles = ModeBit(BatchOnlyMode::Manifolds) | ModeBit(BatchOnlyMode::Tangency);

// Builds the table in its final order: the boxes, then the selectors, the options of single modes
// and the outputs. The order matters beyond looks: RequireModesOf walks the rows from the top and
// reports the first one that doesn't fit the mode.
std::vector<OptionRow> MakeRows() {
    // Default-constructed only to be quoted: the help's "по умолчанию" values are read from these
    // two objects, so changing an initializer in the struct changes the help with it.
    const AnalysisChoice analyses;
    const BatchOnlyOptions extra;
    std::vector<OptionRow> rows;
    for (const BoxOption& box : kBoxOptions) {
        // The row holds its name, alias and placeholder as views, so they must point to text that
        // outlives the table, as literals do. The help is a string of the row's own and may be
        // assembled on the spot.
        rows.push_back({box.name,
                        {},
                        TakesBox{box.box},
                        "ТЕКСТ",
                        kEveryMode,
                        HelpSection::Boxes,
                        std::string(box.meaning)});
    }
    // The setters are plain function pointers, so their lambdas can't capture anything; whatever
    // they need must come through the options or the value. A row that omits the last field isn't
    // allowed beside --replay; --threads and --replay itself set it to true.
    std::vector<OptionRow> others{
        {"--equation",
         {},
         TakesParsed{SetEquation},
         "E",
         kEveryMode,
         HelpSection::Selectors,
         EquationChoices() + " (по умолчанию " + std::to_string(DefaultFormInputs().equation) +
             ")"},
        {"--mode",
         {},
         TakesParsed{SetMode},
         "M",
         kEveryMode,
         HelpSection::Selectors,
         ModeChoices() + " (по умолчанию " + std::to_string(DefaultFormInputs().workMode) +
             "),\nа также " + BatchOnlyNames() + " — их нет в окне"},

        {"--columns",
         {},
         TakesCount{1, kMostSteps, [](BatchOptions& o, unsigned n) { o.extra.columns = n; }},
         "N",
         ModeBit(BatchOnlyMode::Attractor),
         HelpSection::ModeOptions,
         "точек отрезка, оба конца включительно (по умолчанию " + std::to_string(extra.columns) +
             ")"},
        {"--size",
         {},
         TakesParsed{SetSize},
         "ШxВ",
         ModeBit(BatchOnlyMode::Attractor),
         HelpSection::ModeOptions,
         "ширина и высота рисунка --image, столбцы x строки (по умолчанию\n--columns x " +
             std::to_string(AttractorDiagramOptions{}.densityRows) + "), не больше " +
             Thousands(kMaxRunPoints) + " пикселей"},
        {"--lambda0-to",
         {},
         TakesText{[](BatchOptions& o, const std::string& text) { o.extra.lambda0To = text; }},
         "ТЕКСТ",
         ModeBit(BatchOnlyMode::Basins),
         HelpSection::ModeOptions,
         "верхний предел λ0"},
        {"--lambda1-to",
         {},
         TakesText{[](BatchOptions& o, const std::string& text) { o.extra.lambda1To = text; }},
         "ТЕКСТ",
         ModeBit(BatchOnlyMode::Basins),
         HelpSection::ModeOptions,
         "верхний предел λ1"},
        {"--from-a1",
         {},
         TakesText{[](BatchOptions& o, const std::string& text) { o.extra.fromA1 = text; }},
         "ЧИСЛО",
         ModeBit(BatchOnlyMode::Curves),
         HelpSection::ModeOptions,
         "a1 точки, где лежит устойчивый цикл, чьи кривые ведутся"},
        {"--from-a2",
         {},
         TakesText{[](BatchOptions& o, const std::string& text) { o.extra.fromA2 = text; }},
         "ЧИСЛО",
         ModeBit(BatchOnlyMode::Curves),
         HelpSection::ModeOptions,
         "a2 этой точки"},
        {"--cascade",
         {},
         TakesCount{1, kMostBranchPeriod,
                    [](BatchOptions& o, unsigned n) { o.extra.curveBranches.cascadeTo = n; }},
         "P",
         ModeBit(BatchOnlyMode::Curves),
         HelpSection::ModeOptions,
         "и каскад удвоений периода от каждой кривой удвоения, пока период\nне больше P (до " +
             std::to_string(kMostBranchPeriod) +
             "); с ним или с --tongues в CSV ещё столбцы\ncoefficient,criticality"},
        {"--tongues",
         {},
         TakesCount{1, kMostBranchPeriod,
                    [](BatchOptions& o, unsigned n) { o.extra.curveBranches.tonguesTo = n; }},
         "Q",
         ModeBit(BatchOnlyMode::Curves),
         HelpSection::ModeOptions,
         "и языки Арнольда резонансов p:q, 5 <= q <= Q, на каждой кривой\nНеймарка — Сакера"},
        {"--period",
         {},
         TakesCount{1, kMostTruePeriod, [](BatchOptions& o, unsigned n) { o.extra.period = n; }},
         "P",
         kSaddles,
         HelpSection::ModeOptions,
         "период седла, которое\nметод Ньютона замыкает от (λ0; λ1), от 1 до " +
             std::to_string(kMostTruePeriod) + " (по умолчанию " + std::to_string(extra.period) +
             ")"},
        {EntryOf(OrbitAnalysisId::Attractors).flag,
         {},
         TakesCount{1, kMaxLatticeSide,
                    [](BatchOptions& o, unsigned n) {
                        // One option does two jobs: it gives the side K of the lattice and
                        // switches the count on. The radius may stay unsaid, as it starts at "1";
                        // RequireWhole checks that it is above zero once the count is chosen.
                        o.analyses.latticeSide = n;
                        // Without this the side would be stored but the analysis not chosen, and
                        // RequireWhole would refuse --ics-radius for want of it.
                        o.analyses.Choose(OrbitAnalysisId::Attractors);
                    }},
         "K",
         ModeBit(kSolutionRegion),
         HelpSection::ModeOptions,
         "столбец attractors — число аттракторов из K x K начальных\nзначений в "
         "[λ0 − R; λ0 + R] x [λ1 − R; λ1 + R], K от 1 до " +
             std::to_string(kMaxLatticeSide)},
        {"--ics-radius",
         {},
         TakesText{[](BatchOptions& o, const std::string& text) { o.extra.icsRadius = text; }},
         "R",
         ModeBit(kSolutionRegion),
         HelpSection::ModeOptions,
         "R для --multistability (по умолчанию " + extra.icsRadius + ")"},
        {"--exact-axes",
         {},
         TakesNothing{[](BatchOptions& o) { o.exactAxes = true; }},
         {},
         ModeBit(kSolutionRegion),
         HelpSection::ModeOptions,
         "a1 и a2 клетки в CSV (x, y) всеми цифрами их 80-битных\nзначений, "
         "которые читаются обратно точно; без него — округлёнными до double"},

        {"--points",
         {},
         TakesText{[](BatchOptions& o, const std::string& path) { o.pointsFile = path; }},
         "ФАЙЛ",
         kEveryMode,
         HelpSection::Output,
         "писать точки в ФАЙЛ, а не в стандартный вывод"},
        {"--results",
         {},
         TakesText{[](BatchOptions& o, const std::string& path) { o.resultsFile = path; }},
         "ФАЙЛ",
         kEveryMode,
         HelpSection::Output,
         "писать список результатов в ФАЙЛ, по строке на строку (UTF-8)"},
        {"--threads",
         {},
         TakesCount{1, kMostThreads,
                    [](BatchOptions& o, unsigned n) { o.threads = static_cast<int>(n); }},
         "N",
         kEveryMode,
         HelpSection::Output,
         "потоков для перебора области (по умолчанию — по числу ядер)",
         true},
        {EntryOf(OrbitAnalysisId::Lyapunov).flag,
         {},
         TakesNothing{[](BatchOptions& o) { o.analyses.Choose(OrbitAnalysisId::Lyapunov); }},
         {},
         kAnalysed,
         HelpSection::Output,
         "добавить показатели Ляпунова: столбцы lambda1,lambda2 в CSV области,\nстроку в список "
         "результатов конкретного решения"},
        {EntryOf(OrbitAnalysisId::Cycles).flag,
         {},
         TakesNothing{[](BatchOptions& o) { o.analyses.Choose(OrbitAnalysisId::Cycles); }},
         {},
         kAnalysed,
         HelpSection::Output,
         "добавить истинный период и мультипликаторы цикла: столбцы\n"
         "period,mu1_re,mu1_im,mu2_re,mu2_im (по модулю, больший первым)"},
        {"--transient",
         {},
         TakesCount{0, kMostSteps, [](BatchOptions& o, unsigned n) { o.analyses.transient = n; }},
         "N",
         kPeriodSearched | ModeBit(BatchOnlyMode::Attractor),
         HelpSection::Output,
         "шагов орбиты до начала анализа (по умолчанию " + std::to_string(analyses.transient) +
             ")"},
        {"--length",
         {},
         TakesCountOrNumber{TakesCount{1, kMostSteps,
                                       [](BatchOptions& o, unsigned n) {
                                           // The limit here is 1 for every analysis.
                                           // RequireAnalysis later asks for at least
                                           // kLeastRegimeLength when the regime is wanted, which
                                           // can't be judged until all options are read.
                                           o.analyses.length = n;
                                           o.lengthGiven = true;
                                       }},
                            kSaddles,
                            [](BatchOptions& o, Extended length) {
                                // Kept apart from analyses.length because it may be fractional:
                                // 2.5 is a valid arclength but not a count of steps.
                                o.extra.branchLength = length;
                                // RequireWhole tests this flag to insist on --length for the
                                // manifolds and the tangency, so a setter that forgot it would
                                // make those modes refuse a length that was given.
                                o.lengthGiven = true;
                            }},
         "N",
         kAnalysed | ModeBit(BatchOnlyMode::Attractor) | kSaddles,
         HelpSection::Output,
         "шагов, по которым считаются показатели Ляпунова (по умолчанию " +
             std::to_string(analyses.length) +
             ");\nдля manifolds и tangency — длина каждой ветви по дуге\nПустая ячейка: значения "
             "нет (орбита расходится, периода нет); -inf: −∞."},
        {EntryOf(OrbitAnalysisId::Regime).flag,
         {},
         TakesNothing{[](BatchOptions& o) { o.analyses.Choose(OrbitAnalysisId::Regime); }},
         {},
         kAnalysed,
         HelpSection::Output,
         "добавить режим орбиты: столбцы regime,rotation (cycle, quasiperiodic,\nchaotic, "
         "diverging или unresolved; rotation — число вращения\nквазипериодической орбиты), "
         "строку в список результатов"},
        {EntryOf(OrbitAnalysisId::Proof).flag,
         {},
         TakesNothing{[](BatchOptions& o) { o.analyses.Choose(OrbitAnalysisId::Proof); }},
         {},
         kAnalysed,
         HelpSection::Output,
         "доказать цикл, найденный поиском периода, интервальным тестом\nКравчика: столбец "
         "proved (attracting, saddle, repelling; пусто — не\nдоказано), строка в списке "
         "результатов, карта proved в --data, в тексте\n--period-image — сколько клеток с "
         "периодом доказано и SHA-256 карты\nдоказательств"},
        {"--max-period",
         {},
         TakesCount{1, kMostTruePeriod,
                    [](BatchOptions& o, unsigned n) { o.analyses.longestPeriod = n; }},
         "N",
         kPeriodSearched,
         HelpSection::Output,
         "наибольший период, который ищут --cycles, --regime и карты, от 1 до " +
             std::to_string(kMostTruePeriod) + "\n(по умолчанию " +
             std::to_string(analyses.longestPeriod) + ")"},
        {"--period-budget",
         {},
         TakesCount{0, kMostSteps,
                    [](BatchOptions& o, unsigned n) { o.analyses.periodBudget = n; }},
         "N",
         kPeriodSearched,
         HelpSection::Output,
         "шагов после --transient, за которые орбита должна замкнуться в цикл\n(по умолчанию " +
             std::to_string(analyses.periodBudget) + "; 0 — только 2 x N шагов)"},
        {"--image",
         {},
         TakesText{[](BatchOptions& o, const std::string& path) { o.imageFile = path; }},
         "ФАЙЛ",
         ModeBit(kSolutionRegion) | ModeBit(BatchOnlyMode::Attractor),
         HelpSection::Output,
         "записать карту периодов области в PNG: пиксель на клетку, a2 вверх,\nцвета вердиктов, "
         "прозрачный — клетка без вердикта; в тексте рисунка —\nвсе входные данные и SHA-256 "
         "карты. Без --points CSV не пишется"},
        {"--replay",
         {},
         TakesText{[](BatchOptions& o, const std::string& path) { o.replayFile = path; }},
         "ФАЙЛ",
         kEveryMode,
         HelpSection::Output,
         "повторить расчёт карты из PNG или .npz (можно добавить --threads)\nи сравнить: код 0 и "
         "«совпадает», 1 — карта другая или правленая,\n2 — файл не такая карта или не читается",
         true},
        {"--help",
         "-h",
         TakesNothing{[](BatchOptions& o) { o.help = true; }},
         {},
         kEveryMode,
         HelpSection::Output,
         "показать эту справку и выйти"},
        {"--version",
         {},
         TakesNothing{[](BatchOptions& o) { o.version = true; }},
         {},
         kEveryMode,
         HelpSection::Output,
         "показать версию и выйти"},
    };
    // The maps' pictures, each from its row of the maps' table, before --image.
    const auto image = std::find_if(others.begin(), others.end(),
                                    [](const OptionRow& row) { return row.name == "--image"; });
    // Collected apart and inserted in one go. Until then `others` must not be changed, since
    // growing it could invalidate the iterator found above.
    std::vector<OptionRow> maps;
    for (const MapImageRow& map : MapImageRows()) {
        // The value carries a pointer to the field of BatchOptions that keeps the path, so a new
        // picture needs a row in the maps' table and no setter here.
        maps.push_back({map.option,
                        {},
                        TakesFile{map.file},
                        "ФАЙЛ",
                        ModeBit(kSolutionRegion),
                        HelpSection::Output,
                        map.help});
    }
    // Follows the pictures because it only chooses what one of them draws: RequireAnalysis refuses
    // it unless --lyapunov-image is given too.
    maps.push_back(
        {"--exponent",
         {},
         TakesCount{1, 2, [](BatchOptions& o, unsigned n) { o.exponent = n; }},
         "N",
         ModeBit(kSolutionRegion),
         HelpSection::Output,
         "показатель, который рисует --lyapunov-image: 1 — λ1, 2 — λ2 (по\nумолчанию 1)"});
    // Any text is accepted as a path here. RequireOutputsApart later refuses one that names the
    // same file as another output.
    maps.push_back({"--data",
                    {},
                    TakesText{[](BatchOptions& o, const std::string& path) { o.dataFile = path; }},
                    "ФАЙЛ",
                    ModeBit(kSolutionRegion),
                    HelpSection::Output,
                    DataHelp()});
    // The resulting order is the pictures, --exponent, --data, then --image. The iterator is spent
    // after this call, as the insertion may move the rows.
    others.insert(image, maps.begin(), maps.end());
    rows.insert(rows.end(), others.begin(), others.end());
    return rows;
}

}  // namespace

// Gives the same number as the bit's position in ModeBit, so it can be handed to ModeSet::Has
// directly. The batch tool's own modes come after the window's: with four of those, basins, the
// second, is 4 + 1 = 5. The batch mode is asked first, since SetMode leaves a default in workMode
// beside it.
int ChosenMode(const BatchOptions& options) {
    return options.extra.mode ? kWorkModeCount + static_cast<int>(*options.extra.mode)
                              : options.inputs.workMode;
}

// The order of the names is that of the two tables, however the set was put together. An empty set
// gives an empty text.
std::string ModeNames(ModeSet modes) {
    // The names are gathered before they are joined, because the word before the last one depends
    // on how many there are. The views point into the constant tables.
    std::vector<std::string_view> names;
    for (const WorkModeEntry& mode : kWorkModes) {
        if ((modes.bits & ModeBit(mode.mode).bits) != 0) names.push_back(mode.batchName);
    }
    for (const BatchOnlyModeEntry& mode : kBatchOnlyModes) {
        if ((modes.bits & ModeBit(mode.mode).bits) != 0) names.push_back(mode.batchName);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 gives a comma and i = 2 gives " и ", as 2 + 1 == 3; with two
        // names there is only " и ".
        if (i > 0) text += i + 1 == names.size() ? " и " : ", ";
        text += names[i];
    }
    return text;
}

// The parser keeps pointers to rows in a set and looks them up by address, so each call must
// return the same objects.
std::span<const OptionRow> OptionRows() {
    // Built once, on the first call, and not changed afterwards; the span stays valid because the
    // vector lives until the program ends.
    static const std::vector<OptionRow> rows = MakeRows();
    return rows;
}

const OptionRow* OptionNamed(std::string_view name) {
    for (const OptionRow& row : OptionRows()) {
        // The test for an empty alias matters: most rows have none, so an empty argument would
        // otherwise match the first of them and be taken for that option. As it is, it finds no
        // row and ReadArguments reports it as a stray argument.
        if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
    }
    return nullptr;
}

// Chooses by the kind of value the row holds. A value is read before its setter is called, so one
// that CountOf or PositiveOf refuses leaves the options as they were. An option given twice simply
// sets its field again, and the later value stands.
void ApplyOption(const OptionRow& row, BatchOptions& options, const std::string& value,
                 std::optional<int> mode) {
    if (const auto* flag = std::get_if<TakesNothing>(&row.value)) {
        flag->set(options);
    } else if (const auto* box = std::get_if<TakesBox>(&row.value)) {
        // The text is stored unconverted, so a malformed number in a box raises nothing at this
        // point.
        options.inputs.Text(box->box) = value;
    } else if (const auto* text = std::get_if<TakesText>(&row.value)) {
        text->set(options, value);
    } else if (const auto* file = std::get_if<TakesFile>(&row.value)) {
        // Assigning fills the optional even when the text is empty, so from here on the output
        // counts as asked for.
        options.*(file->file) = value;
    } else if (const auto* count = std::get_if<TakesCount>(&row.value)) {
        count->set(options, CountOf(row.name, value, count->least, count->most));
    } else if (const auto* either = std::get_if<TakesCountOrNumber>(&row.value)) {
        // The first of the two readings in ParseBatchOptions comes here without a mode. In
        // "--length 2.5 --mode manifolds", reading 2.5 as a count would throw before --mode was
        // seen; the mode would stay at its default, and the second reading would refuse the 2.5 as
        // well.
        if (!mode) return;
        // With manifolds 2.5 passes through PositiveOf; with any mode outside `numbered` it goes
        // to CountOf and is refused. This happens before RequireModesOf runs, so a bad value is
        // reported ahead of an unsuitable mode.
        if (either->numbered.Has(*mode)) {
            either->setNumber(options, PositiveOf(row.name, value));
        } else {
            const TakesCount& whole = either->count;
            whole.set(options, CountOf(row.name, value, whole.least, whole.most));
        }
    } else {
        // TakesParsed is the one alternative left. A new kind added to OptionValue needs a branch
        // of its own above, or std::get throws bad_variant_access here. The row's name is passed
        // on for the error text.
        std::get<TakesParsed>(row.value).set(options, row.name, value);
    }
}

}  // namespace orbitscope
