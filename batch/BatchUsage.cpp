// The batch tool's --help: each option's lines from its row of the option table, between the
// texts about the tool as a whole.
#include <algorithm>
#include <array>

#include "batch/BatchOptionTable.h"
#include "batch/BatchOptions.h"
#include "engine/Verdict.h"
#include "modes/AttractorDiagram.h"
#include "modes/RunningSum.h"
#include "platform/Form.h"

namespace orbitscope {

namespace {

// Options and their values take this many columns before the help beside them.
constexpr std::size_t kTermColumns = 17;
// The two spaces that open an option's line, plus the term column: 19 in all. OptionHelp writes
// those two spaces as a literal, so both have to change together or the later lines of a help
// drift from the first.
constexpr std::size_t kIndent = 2 + kTermColumns;

// Cyrillic letters take two bytes and one column.
std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    // A UTF-8 continuation byte has 10 as its top bits, so only the first byte of each character
    // adds one: ФАЙЛ is eight bytes and gives 4. A combining mark would still count as a column.
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// Pads by columns, not bytes: "--points ФАЙЛ" is 17 bytes but 13 columns, so a width of 17 adds
// four spaces where a byte count would add none. Text already at the width or past it comes back
// whole with no space after it, which is why OptionHelp treats long terms apart.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t columns = Columns(text);
    if (columns < width) out.append(width - columns, ' ');
    return out;
}

// "  --points ФАЙЛ    писать ...", later lines of the help indented under the first.
std::string OptionHelp(const OptionRow& row) {
    std::string term = row.alias.empty() ? "" : std::string(row.alias) + ", ";
    term += row.name;
    if (!row.placeholder.empty()) term += " " + std::string(row.placeholder);
    std::string help = row.help;
    // A box row is recognised by its value's type before its section is looked at, so it never
    // gets the kinds of work in front. Its default is read from DefaultFormInputs and so follows
    // the form.
    if (const auto* box = std::get_if<TakesBox>(&row.value)) {
        help = Padded(help, 32) + "(Edit" + std::to_string(static_cast<int>(box->box)) +
               ", по умолчанию " + DefaultFormInputs().Text(box->box) + ")";
    } else if (row.section == HelpSection::ModeOptions) {
        help = ModeNames(row.modes) + ": " + help;
    }
    // A long name keeps two spaces before its help.
    std::string text =
        "  " + (Columns(term) + 2 > kTermColumns ? term + "  " : Padded(term, kTermColumns));
    // Copies the help line by line. With "ab\ncd" the first pass takes 0 to 2, the second 3 to 5,
    // and the next start, 6, is past the size of 5 and ends the loop. The <= lets an empty help
    // still end its term's line, and min turns a failed find into the end of the text.
    for (std::size_t at = 0, end; at <= help.size(); at = end + 1) {
        end = std::min(help.find('\n', at), help.size());
        if (at > 0) text += std::string(kIndent, ' ');
        text.append(help, at, end - at);
        text += '\n';
    }
    return text;
}

// Keeps the table's order, and each row ends with its own newline, so the text that follows starts
// on a fresh line. BatchUsage calls this once per section; a new section needs a call there, or
// its rows stay out of the help.
std::string SectionHelp(HelpSection section) {
    std::string text;
    for (const OptionRow& row : OptionRows()) {
        if (row.section == section) text += OptionHelp(row);
    }
    return text;
}

// "a1 от --a1 до --a1-to с шагом --step" or "a1 = --a2".
std::string SourceHelp(const char* parameter, const ParameterSource& source) {
    std::string text = parameter;
    // Without an upper end the parameter is not scanned but read from one box, and the step is
    // left out.
    if (!source.to) return text + " = " + std::string(OptionOf(source.from));
    return text + " от " + std::string(OptionOf(source.from)) + " до " +
           std::string(OptionOf(*source.to)) + " с шагом " + std::string(OptionOf(kStepBox));
}

std::string WorkModesHelp() {
    std::string text;
    for (const WorkModeEntry& mode : kWorkModes) {
        // The 13 columns match the hand-spaced attractor, basins and curves entries that
        // BatchUsage puts right after these lines.
        text += "  " + Padded(mode.batchName, 13) + SourceHelp("a1", mode.a1) + "; " +
                SourceHelp("a2", mode.a2) + "\n";
    }
    return text;
}

std::string VerdictColoursHelp() {
    std::string text;
    for (int k = 0; k < kVerdictCount; ++k) {
        // The cast relies on the verdicts being numbered from 0 without gaps.
        const VerdictInfo& info = InfoOf(static_cast<Verdict>(k));
        const std::array<char, 7> colour = HexOf(info.colour);
        text += "  " + std::string(colour.begin(), colour.end()) + "  " + Padded(info.member, 15) +
                std::string(info.text) + "\n";
    }
    return text;
}

}  // namespace

std::string BatchUsage() {
    // Where a number is spliced in, the literal stops just after an opening bracket and the next
    // begins with the closing one, so ()" + n + R"() prints as (n). The default step counts and
    // the scan limits come from the constants the code uses, while the basins' limit is typed into
    // the text.
    return R"(Использование: orbitscope-batch [ПАРАМЕТР]...
Делает один «Старт» окна без окна и пишет точки графика в стандартный вывод
в виде CSV (x,y,colour,verdict).

Тексты полей (по умолчанию как в окне; десятичный разделитель — запятая или точка):
)" + SectionHelp(HelpSection::Boxes) +
           R"(Каждый запуск переводит в числа все эти поля, кроме --a11 и --a22, в любом виде работы;
--a11 и --a22 переводятся, только когда их читает выбранное уравнение.

Переключатели:
)" + SectionHelp(HelpSection::Selectors) +
           R"(
Откуда каждый вид работы берёт параметры:
)" + WorkModesHelp() +
           R"(  attractor    отрезок от (--a1; --a2) до (--a1-to; --a2-to): --columns точек, на каждой
               --transient шагов отброшены ()" +
           std::to_string(AnalysisChoice{}.transient) + R"(), следующие --length ()" +
           std::to_string(AttractorDiagramOptions{}.recorded) + R"() записаны;
               CSV p,a1,a2,x (p от 0 до 1 вдоль отрезка) или --image с плотностью точек
  basins       a1 = --a1; a2 = --a2; начальные значения от --lambda0 до --lambda0-to и
               от --lambda1 до --lambda1-to с шагом --step; CSV x,y,colour,verdict,attractor
               (x = λ0, y = λ1; attractor — номер аттрактора, пусто, если орбита уходит),
               не больше 4 000 000 клеток
  curves       устойчивый цикл в точке (--from-a1; --from-a2) и его кривые бифуркаций
               в прямоугольнике от (--a1; --a2) до (--a1-to; --a2-to); CSV
               curve,kind,period,a1,a2 (kind: fold, flip, neimark-sacker и особые точки
               fold-flip, resonance-1:1 … resonance-1:4)

Параметры одного вида работы (с другими видами — ошибка):
)" + SectionHelp(HelpSection::ModeOptions) +
           R"(
Вывод и выполнение:
)" + SectionHelp(HelpSection::Output) +
           R"(Файл пишется под временным именем рядом с ним и заменяет прежний, только когда записан
целиком; при ошибке записи прежний файл остаётся как был. Терминал, канал, устройство и
файл, в который уже пишет стандартный поток (например, /dev/stdout при выводе в файл),
пишутся на месте. Ctrl+C, SIGTERM и SIGHUP останавливают расчёт, даже посреди длинной
орбиты; посчитанное до остановки записывается, в том числе готовые столбцы диаграммы
аттракторов и клетки бассейнов.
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
128 + номер сигнала — расчёт остановлен сигналом (130 для Ctrl+C, 143 для SIGTERM,
129 для SIGHUP).
)";
}

}  // namespace orbitscope
