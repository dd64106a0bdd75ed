// Command-line parsing for the batch tool. Box texts are taken as they are: the run converts
// them, exactly as Start converts the window's boxes.
#include "batch/BatchOptions.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "engine/Equations.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "modes/WorkModes.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

struct BoxOption {
    const char* name;
    Box box;
    const char* meaning;  // what the box holds in the solution-region mode
};

constexpr std::array<BoxOption, 11> kBoxOptions{{
    {"--lambda0", kLambda0Box, "начальное значение x(0)"},
    {"--lambda1", kLambda1Box, "начальное значение x(1)"},
    {"--a1", kA1FromBox, "a1: нижний предел или значение"},
    {"--a1-to", kA1ToBox, "верхний предел a1"},
    {"--a2", kA2FromBox, "a2: нижний предел или значение"},
    {"--a2-to", kA2ToBox, "верхний предел a2"},
    {"--a11", kA11Box, "коэффициент a11, уравнение 2"},
    {"--a22", kA22Box, "коэффициент a22, уравнение 3"},
    {"--eps", kEpsBox, "точность eps"},
    {"--zero", kZeroBox, "численный ноль"},
    {"--step", kStepBox, "шаг перебора"},
}};

// The options without a value.
constexpr std::array<std::string_view, 5> kFlags{"--help", "-h", "--version", "--lyapunov",
                                                 "--cycles"};

// The other options that take a value.
constexpr std::array<std::string_view, 15> kValueOptions{
    "--equation",  "--mode",       "--points",     "--results",        "--threads",
    "--transient", "--length",     "--image",      "--replay",         "--columns",
    "--size",      "--lambda0-to", "--lambda1-to", "--multistability", "--ics-radius"};

// Options that belong to one kind of work: the option, and which work takes it.
struct OptionOwner {
    std::string_view option;
    std::optional<BatchOnlyMode> mode;  // none: the solution region
};
constexpr std::array<OptionOwner, 6> kOwnedOptions{{
    {"--columns", BatchOnlyMode::Attractor},
    {"--size", BatchOnlyMode::Attractor},
    {"--lambda0-to", BatchOnlyMode::Basins},
    {"--lambda1-to", BatchOnlyMode::Basins},
    {"--multistability", std::nullopt},
    {"--ics-radius", std::nullopt},
}};

// Steps of an analysis: enough for any study, few enough to finish.
constexpr unsigned kMostSteps = 1'000'000'000;

// A selector's indices and names: "0-3 или test, control1, control2, control3".
template <class Table>
std::string Choices(const Table& table, std::string_view Table::value_type::*name) {
    std::string text = "0-" + std::to_string(table.size() - 1) + " или ";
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

std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    // Cyrillic letters take two bytes and one column.
    std::size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (columns < width) out.append(width - columns, ' ');
    return out;
}

std::string BoxOptionsHelp() {
    const FormInputs defaults = DefaultFormInputs();
    std::string text;
    for (const BoxOption& option : kBoxOptions) {
        text += "  " + Padded(std::string(option.name) + " ТЕКСТ", 17) +
                Padded(option.meaning, 32) + "(Edit" +
                std::to_string(static_cast<int>(option.box)) + ", по умолчанию " +
                defaults.Text(option.box) + ")\n";
    }
    return text;
}

// "a1 от --a1 до --a1-to с шагом --step" or "a1 = --a2".
std::string SourceHelp(const char* parameter, const ParameterSource& source) {
    std::string text = parameter;
    if (!source.to) return text + " = " + std::string(OptionOf(source.from));
    return text + " от " + std::string(OptionOf(source.from)) + " до " +
           std::string(OptionOf(*source.to)) + " с шагом " + std::string(OptionOf(kStepBox));
}

std::string WorkModesHelp() {
    std::string text;
    for (const WorkModeEntry& mode : kWorkModes) {
        text += "  " + Padded(mode.batchName, 13) + SourceHelp("a1", mode.a1) + "; " +
                SourceHelp("a2", mode.a2) + "\n";
    }
    return text;
}

std::string VerdictColoursHelp() {
    std::string text;
    for (int k = 0; k < kVerdictCount; ++k) {
        const VerdictInfo& info = InfoOf(static_cast<Verdict>(k));
        const std::array<char, 7> colour = HexOf(info.colour);
        text += "  " + std::string(colour.begin(), colour.end()) + "  " + Padded(info.member, 15) +
                std::string(info.text) + "\n";
    }
    return text;
}

}  // namespace

std::string_view OptionOf(Box box) {
    for (const BoxOption& option : kBoxOptions) {
        if (option.box == box) return option.name;
    }
    return {};
}

std::string BatchUsage() {
    return R"(Использование: orbitscope-batch [ПАРАМЕТР]...
Делает один «Старт» окна без окна и пишет точки графика в стандартный вывод
в виде CSV (x,y,colour,verdict).

Тексты полей (по умолчанию как в окне; десятичный разделитель — запятая или точка):
)" + BoxOptionsHelp() +
           R"(Каждый запуск переводит в числа все эти поля, кроме --a11 и --a22, в любом виде работы;
--a11 и --a22 переводятся, только когда их читает выбранное уравнение.

Переключатели:
  --equation E     )" +
           EquationChoices() + R"( (по умолчанию 0)
  --mode M         )" +
           ModeChoices() + R"( (по умолчанию 0),
                   а также attractor и basins — их нет в окне

Откуда каждый вид работы берёт параметры:
)" + WorkModesHelp() +
           R"(  attractor    отрезок от (--a1; --a2) до (--a1-to; --a2-to): --columns точек
               (по умолчанию 1000), на каждой --transient шагов отброшены (1000), следующие
               --length (500) записаны; CSV p,a1,a2,x (p от 0 до 1 вдоль отрезка) или
               --image с плотностью точек, --size ШИРИНАxВЫСОТА (столбцы x строки)
  basins       a1 = --a1; a2 = --a2; начальные значения от --lambda0 до --lambda0-to и
               от --lambda1 до --lambda1-to с шагом --step; CSV x,y,colour,verdict,attractor
               (x = λ0, y = λ1; attractor — номер аттрактора, пусто, если орбита уходит)
  --multistability K  для region: столбец attractors — число аттракторов из K x K начальных
               значений в [λ0 − R; λ0 + R] x [λ1 − R; λ1 + R], R = --ics-radius (по умолчанию 1)

Вывод и выполнение:
  --points ФАЙЛ    писать точки в ФАЙЛ, а не в стандартный вывод
  --results ФАЙЛ   писать список результатов в ФАЙЛ, по строке на строку (UTF-8)
  --threads N      потоков для перебора области (по умолчанию — по числу ядер)
  --lyapunov       добавить показатели Ляпунова: столбцы lambda1,lambda2 в CSV области,
                   строку в список результатов конкретного решения
  --cycles         добавить истинный период и мультипликаторы цикла: столбцы
                   period,mu1_re,mu1_im,mu2_re,mu2_im (по модулю, больший первым)
  --transient N    шагов орбиты до начала анализа (по умолчанию )" +
           std::to_string(AnalysisChoice{}.transient) + R"()
  --length N       шагов, по которым считаются показатели Ляпунова (по умолчанию )" +
           std::to_string(AnalysisChoice{}.length) + R"()
                   Пустая ячейка: значения нет (орбита расходится, периода нет); -inf: −∞.
  --image ФАЙЛ     записать карту периодов области в PNG: пиксель на клетку, a2 вверх,
                   цвета вердиктов, прозрачный — клетка без вердикта; в тексте рисунка —
                   все входные данные и SHA-256 карты. Без --points CSV не пишется
  --replay ФАЙЛ    повторить расчёт карты из PNG (можно добавить --threads) и сравнить:
                   код 0 и «совпадает», 1 — карта другая, 2 — в файле нет данных расчёта
  -h, --help       показать эту справку и выйти
  --version        показать версию и выйти
Файл пишется под временным именем рядом с ним и заменяет прежний, только когда записан
целиком. Ctrl+C и SIGTERM останавливают расчёт; посчитанное до остановки записывается.
Перебор области — не больше )" +
           Thousands(kMaxScanCells) + R"( клеток: их карта занимает байт на клетку в расчёте
и ещё байт в окне или в PNG, и больший перебор не поместился бы в память с запасом.
Диаграммы — не больше )" +
           Thousands(kMaxRunPoints) + R"( точек.

Цвета точек области и конкретного решения (столбцы colour и verdict):
)" + VerdictColoursHelp() +
           R"(Точки диаграмм не имеют вердикта: у них столбец verdict пуст.

Код выхода: 0 — успех; 1 — расчёт остановился с ошибкой или вывод не записан (точки
и строки, сделанные до ошибки, всё равно записываются); 2 — ошибка в командной строке;
128 + номер сигнала — расчёт остановлен сигналом (130 для Ctrl+C, 143 для SIGTERM).
)";
}

namespace {

// A selector's item by its index or its name.
template <class Table>
int SelectorIndex(const std::string& option, const std::string& value, const Table& table,
                  std::string_view Table::value_type::*name, const std::string& choices) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (value == table[i].*name || value == std::to_string(i)) return static_cast<int>(i);
    }
    throw UsageError(option + ": ожидается " + choices + ", а задано " + Quoted(value));
}

int ThreadCount(const std::string& value) {
    int threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (error != std::errc{} || end != value.data() + value.size() || threads < 1 ||
        threads > 1024) {
        throw UsageError("--threads: ожидается целое число от 1 до 1024, а задано " +
                         Quoted(value));
    }
    return threads;
}

unsigned StepCount(const std::string& option, const std::string& value, unsigned least) {
    unsigned steps = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), steps);
    if (error != std::errc{} || end != value.data() + value.size() || steps < least ||
        steps > kMostSteps) {
        throw UsageError(option + ": ожидается целое число от " + std::to_string(least) + " до " +
                         std::to_string(kMostSteps) + ", а задано " + Quoted(value));
    }
    return steps;
}

std::string_view NameOf(const std::optional<BatchOnlyMode>& mode) {
    return mode ? kBatchOnlyModes[static_cast<std::size_t>(*mode)].batchName
                : kWorkModes[kSolutionRegion].batchName;
}

// The analyses apply to the solution region and the particular solution; their step counts
// only with an analysis or the attractor diagram.
void RequireAnalysable(const BatchOptions& options, bool stepsGiven) {
    const AnalysisChoice& choice = options.analyses;
    const bool attractor = options.extra.mode == BatchOnlyMode::Attractor;
    if (stepsGiven && !choice.Any() && !attractor) {
        throw UsageError("--transient и --length задают анализ: нужен --lyapunov или --cycles");
    }
    const int mode = options.inputs.workMode;
    if (choice.Any() &&
        (options.extra.mode || (mode != kSolutionRegion && mode != kParticularSolution))) {
        throw UsageError(std::string(choice.lyapunov ? "--lyapunov" : "--cycles") +
                         ": только для видов работы " +
                         std::string(kWorkModes[kSolutionRegion].batchName) + " и " +
                         std::string(kWorkModes[kParticularSolution].batchName));
    }
}

std::optional<BatchOnlyMode> BatchOnlyModeNamed(const std::string& name) {
    for (const BatchOnlyModeEntry& entry : kBatchOnlyModes) {
        if (name == entry.batchName) return entry.mode;
    }
    return std::nullopt;
}

// "WxH": the density image's width (its columns) and height.
void ParseSize(const std::string& value, BatchOnlyOptions& extra) {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) {
        throw UsageError("--size: ожидается ШИРИНАxВЫСОТА, например 800x600, а задано " +
                         Quoted(value));
    }
    extra.imageWidth = StepCount("--size", value.substr(0, x), 1);
    extra.imageHeight = StepCount("--size", value.substr(x + 1), 1);
}

// Options of one kind of work are refused with any other; the basins need their rectangle
// whole, and the multistability count a radius above zero.
void RequireOwnersOf(const BatchOptions& options, const std::set<std::string>& given) {
    const bool region = !options.extra.mode && options.inputs.workMode == kSolutionRegion;
    for (const OptionOwner& owner : kOwnedOptions) {
        if (!given.contains(std::string(owner.option))) continue;
        const bool owns = owner.mode ? options.extra.mode == owner.mode : region;
        if (!owns) {
            throw UsageError(std::string(owner.option) + ": только для вида работы " +
                             std::string(NameOf(owner.mode)));
        }
    }
    if (options.extra.mode == BatchOnlyMode::Basins &&
        (!options.extra.lambda0To || !options.extra.lambda1To)) {
        throw UsageError("--mode basins: нужны --lambda0-to и --lambda1-to");
    }
    if (given.contains("--ics-radius") && options.extra.multistability == 0) {
        throw UsageError("--ics-radius задаёт --multistability: нужен и он");
    }
    if (options.extra.multistability > 0) {
        try {
            if (!(StrToFloat(options.extra.icsRadius) > 0)) throw ConvertError("");
        } catch (const ConvertError&) {
            throw UsageError("--ics-radius: ожидается число больше нуля, а задано " +
                             Quoted(options.extra.icsRadius));
        }
    }
}

template <std::size_t n>
bool Among(const std::array<std::string_view, n>& names, const std::string& name) {
    for (const std::string_view known : names) {
        if (name == known) return true;
    }
    return false;
}

const BoxOption* BoxOptionNamed(const std::string& name) {
    for (const BoxOption& option : kBoxOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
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

// The period map is the region scan's, and a file of its own.
void RequireImageAlone(const BatchOptions& options) {
    if (options.inputs.workMode != kSolutionRegion || options.extra.mode == BatchOnlyMode::Basins) {
        throw UsageError("--image: только для видов работы " +
                         std::string(kWorkModes[kSolutionRegion].batchName) + " и " +
                         std::string(kBatchOnlyModes[0].batchName));
    }
    const auto requireOther = [&options](const std::optional<std::string>& other,
                                         const char* option) {
        if (other && SameFile(*options.imageFile, *other)) {
            throw UsageError(std::string("--image и ") + option + " называют один и тот же файл " +
                             Quoted(*other));
        }
    };
    requireOther(options.pointsFile, "--points");
    requireOther(options.resultsFile, "--results");
}

}  // namespace

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool stepsGiven = false;
    std::optional<std::string> besidesReplay;  // an option a replay does not take
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const BoxOption* box = BoxOptionNamed(name);
        given.insert(name);
        if (name != "--replay" && name != "--threads" && !besidesReplay) besidesReplay = name;
        if (Among(kFlags, name)) {
            if (value) throw UsageError(name + ": у этого параметра нет значения");
            if (name == "--version") {
                options.version = true;
            } else if (name == "--lyapunov") {
                options.analyses.lyapunov = true;
            } else if (name == "--cycles") {
                options.analyses.cycles = true;
            } else {
                options.help = true;
            }
            continue;
        }
        if (box == nullptr && !Among(kValueOptions, name)) {
            throw UsageError(
                (name.starts_with("-") ? "неизвестный параметр " : "лишний аргумент ") +
                Quoted(name));
        }
        if (!value) {
            if (i + 1 >= arguments.size()) throw UsageError(name + ": не задано значение");
            value = arguments[++i];
        }
        if (box != nullptr) {
            options.inputs.Text(box->box) = *value;
        } else if (name == "--equation") {
            options.inputs.equation =
                SelectorIndex(name, *value, kEquations, &Equation::batchName, EquationChoices());
        } else if (name == "--mode") {
            options.extra.mode = BatchOnlyModeNamed(*value);
            if (!options.extra.mode) {
                options.inputs.workMode = SelectorIndex(name, *value, kWorkModes,
                                                        &WorkModeEntry::batchName, ModeChoices());
            }
        } else if (name == "--points") {
            options.pointsFile = *value;
        } else if (name == "--results") {
            options.resultsFile = *value;
        } else if (name == "--image") {
            options.imageFile = *value;
        } else if (name == "--replay") {
            options.replayFile = *value;
        } else if (name == "--transient") {
            options.analyses.transient = StepCount(name, *value, 0);
            stepsGiven = true;
        } else if (name == "--length") {
            options.analyses.length = StepCount(name, *value, 1);
            stepsGiven = options.lengthGiven = true;
        } else if (name == "--columns") {
            options.extra.columns = StepCount(name, *value, 1);
        } else if (name == "--size") {
            ParseSize(*value, options.extra);
        } else if (name == "--lambda0-to") {
            options.extra.lambda0To = *value;
        } else if (name == "--lambda1-to") {
            options.extra.lambda1To = *value;
        } else if (name == "--multistability") {
            options.extra.multistability = StepCount(name, *value, 1);
        } else if (name == "--ics-radius") {
            options.extra.icsRadius = *value;
        } else {
            options.threads = ThreadCount(*value);
        }
    }
    RequireAnalysable(options, stepsGiven);
    RequireOwnersOf(options, given);
    // A replay takes every input from the image; only the thread count may be added.
    if (options.replayFile && besidesReplay) {
        throw UsageError(
            "--replay берёт все входные данные из рисунка: к нему можно добавить "
            "только --threads, а задано " +
            Quoted(*besidesReplay));
    }
    if (options.imageFile) RequireImageAlone(options);
    if (options.pointsFile && options.resultsFile &&
        SameFile(*options.pointsFile, *options.resultsFile)) {
        throw UsageError("--points и --results называют один и тот же файл " +
                         Quoted(*options.resultsFile));
    }
    return options;
}

}  // namespace orbitscope
