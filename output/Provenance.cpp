// The text chunks of a run's pictures, written and read back.
#include "output/Provenance.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>

#include "engine/Equations.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunLimits.h"
#include "modes/RunningSum.h"
#include "modes/WorkModes.h"
#include "platform/MessageText.h"

namespace orbitscope {

namespace {

// Prefix of each key written here except "Software". StoredRunOf takes up only keys that start
// with it, so changing it makes existing pictures unreadable.
constexpr const char* kPrefix = "orbitscope ";

// Walks the table in order and compares the member `name` points to, so one function serves any
// table whose rows carry a name. The index found is what FormInputs keeps for an equation.
template <class Table>
std::optional<int> IndexNamed(const Table& table, std::string_view Table::value_type::*name,
                              const std::string& text) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].*name == text) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Columns come first, so 640 columns by 480 rows give "640x480"; GridOfText reads them in the same
// order.
std::string GridText(std::uint64_t columns, std::uint64_t rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

// A side as GridText writes it: decimal digits without a leading zero.
bool SideOfText(std::string_view text, std::uint64_t& side) {
    // Refusing a leading zero also refuses 0 itself, which lets GridOfText divide by a side.
    if (text.empty() || text.front() == '0') return false;
    // from_chars takes no sign or space for an unsigned value and reports overflow. The comparison
    // of `end` refuses trailing characters, as in "12a".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size();
}

// The sides of a grid GridText wrote, for a grid a scan may have.
bool GridOfText(std::string_view text, std::uint64_t& columns, std::uint64_t& rows) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || !SideOfText(text.substr(0, x), columns) ||
        !SideOfText(text.substr(x + 1), rows)) {
        return false;
    }
    // Dividing instead of multiplying keeps two huge sides from overflowing 64 bits and passing as
    // a small grid. `rows` is at least 1 here.
    return columns <= kMaxScanCells / rows;
}

// Accepts just the form Hex in RasterDigest.cpp produces: 32 bytes as 64 lowercase digits.
// Uppercase digits are refused.
bool IsSha256Hex(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A count as the writer writes it: decimal digits, no leading zero but for 0 itself.
bool CountOfText(std::string_view text, std::uint64_t& count) {
    if (text.empty() || (text.front() == '0' && text.size() > 1)) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size();
}

// The order is shared: AddPeriodSearch lists its values in it, kSearchRanges its bounds, and
// StoredRunOf reads the values back by the same indices.
constexpr const char* kSearchKeys[] = {"transient", "max-period", "period-budget"};

// Both ends are allowed values.
struct CountRange {
    std::uint64_t least;
    std::uint64_t most;
};

constexpr CountRange kSearchRanges[] = {{0, kMostSteps}, {1, kMostTruePeriod}, {0, kMostSteps}};
// Checks the number of ranges only; their order has to be kept in step with kSearchKeys by hand.
static_assert(std::size(kSearchRanges) == std::size(kSearchKeys));

}  // namespace

// The number is the enum's own value, and StoredRunOf rebuilds the same keys from 1 upwards.
// Renumbering Box would therefore attach stored texts to other boxes.
std::string BoxKey(Box box) {
    return kPrefix + std::string("Edit") + std::to_string(static_cast<int>(box));
}

void AddPeriodSearch(PngTexts& texts, const PeriodSearch& search) {
    const std::uint64_t values[] = {search.transient, search.longest, search.budget};
    for (std::size_t i = 0; i < std::size(kSearchKeys); ++i) {
        texts.emplace_back(kPrefix + std::string(kSearchKeys[i]), std::to_string(values[i]));
    }
}

namespace {
// StoredRunOf reads these by index, so the order must match `values` in AddProofs.
constexpr const char* kProofKeys[] = {"periodic-cells", "proved-cells", "proof-sha256"};
}  // namespace

void AddProofs(PngTexts& texts, const StoredProofs& proofs) {
    const std::string values[] = {std::to_string(proofs.periodic), std::to_string(proofs.proved),
                                  proofs.hash};
    for (std::size_t i = 0; i < std::size(kProofKeys); ++i) {
        texts.emplace_back(kPrefix + std::string(kProofKeys[i]), values[i]);
    }
}

// The length on top of a search is what tells a regime map from a true-period map when the texts
// state no kind: see StoredRun::Kind.
void AddRegimeOptions(PngTexts& texts, const RegimeOptions& options) {
    AddPeriodSearch(texts, {options.transient, options.longest, options.budget});
    texts.emplace_back(kPrefix + std::string("length"), std::to_string(options.length));
}

// Shares the keys "transient" and "length" with AddRegimeOptions. Calling both on the same texts
// would write them twice, and StoredRunOf refuses a repeated key.
void AddExponentOptions(PngTexts& texts, const LyapunovOptions& options) {
    texts.emplace_back(kPrefix + std::string("transient"), std::to_string(options.transient));
    texts.emplace_back(kPrefix + std::string("length"), std::to_string(options.length));
}

void AddScaleText(PngTexts& texts, double from, double to) {
    std::string text;
    char digits[32];
    // to_chars writes no terminating null, so the text is taken up to the returned pointer. The
    // shortest form of a double needs at most 24 characters, which fits the buffer. Ends 0.1 and 2
    // give "0.1 2".
    text.append(digits, std::to_chars(digits, digits + sizeof digits, from).ptr);
    text += ' ';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, to).ptr);
    texts.emplace_back(kPrefix + std::string("scale"), text);
}

void AddLattice(PngTexts& texts, unsigned side, const std::string& radius) {
    texts.emplace_back(kPrefix + std::string("multistability"), std::to_string(side));
    texts.emplace_back(kPrefix + std::string("ics-radius"), radius);
}

// Hashes the whole raster on the calling thread with no stop flag, then passes the mode's batch
// name and the raster's size to the general form.
PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs,
                      const VerdictRaster& raster) {
    return ProvenanceOf(program, inputs, kWorkModes[inputs.workMode].batchName, raster.columns,
                        raster.rows, RasterHash(raster));
}

PngTexts ProvenanceOf(std::string_view program, const FormInputs& inputs, std::string_view mode,
                      std::uint64_t columns, std::uint64_t rows, const std::string& hash) {
    PngTexts texts{{"Software", std::string(program) + " " ORBITSCOPE_VERSION}};
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        // Box numbers start at 1 and the array at 0, so texts[0] is stored under "orbitscope
        // Edit1".
        texts.emplace_back(BoxKey(static_cast<Box>(i + 1)), inputs.texts[i]);
    }
    texts.emplace_back(kPrefix + std::string("equation"),
                       std::string(kEquations[inputs.equation].batchName));
    texts.emplace_back(kPrefix + std::string("mode"), std::string(mode));
    texts.emplace_back(kPrefix + std::string("grid"), GridText(columns, rows));
    texts.emplace_back(kPrefix + std::string("raster-sha256"), hash);
    return texts;
}

// First gathers the prefixed texts into a map, then reads the required ones, then the optional
// groups. The order matters: the grid bounds the proof counts, and the stated kind decides whose
// "transient" and "length" are meant. `dataFile` changes the wording of errors and the least
// regime length.
StoredRun StoredRunOf(const PngTexts& texts, bool dataFile) {
    const std::string in = dataFile ? "в файле данных " : "в рисунке ";
    std::map<std::string, std::string> found;
    for (const auto& [key, text] : texts) {
        // Keys without the prefix, such as "Software", are passed over. A repeated key is refused
        // even when both texts are equal, since emplace keeps the first and reports failure.
        if (key.starts_with(kPrefix) && !found.emplace(key, text).second) {
            throw MapFileError(in + "дважды записано " + Quoted(key));
        }
    }
    // Takes the key without its prefix. The reference returned points into `found`, which must
    // stay unchanged while such references are in use.
    const auto text = [&found, &in](const std::string& key) -> const std::string& {
        const auto at = found.find(kPrefix + key);
        if (at == found.end()) {
            throw MapFileError(in + "нет входных данных расчёта: нет " + Quoted(kPrefix + key));
        }
        return at->second;
    };
    // A count the options would take: what they refuse, a map's text cannot ask for.
    const auto countIn = [&text, &in](const char* key, CountRange range) {
        const std::string& value = text(key);
        std::uint64_t count = 0;
        // A number too large for 64 bits fails here as malformed, before the range is looked at.
        if (!CountOfText(value, count)) {
            throw MapFileError(in + "испорчено " + Quoted(kPrefix + std::string(key)) + ": " +
                               Quoted(value));
        }
        if (count < range.least || count > range.most) {
            throw MapFileError(in + "" + Quoted(kPrefix + std::string(key)) + " = " + value +
                               ", а бывает от " + std::to_string(range.least) + " до " +
                               Thousands(range.most));
        }
        return count;
    };
    StoredRun run;
    for (std::size_t i = 0; i < run.inputs.texts.size(); ++i) {
        run.inputs.texts[i] = text("Edit" + std::to_string(i + 1));
    }
    const std::string& equation = text("equation");
    const std::optional<int> e = IndexNamed(kEquations, &Equation::batchName, equation);
    if (!e) throw MapFileError(in + "неизвестное уравнение " + Quoted(equation));
    const std::string& mode = text("mode");
    // Only a region scan's texts can be read back, so workMode can be set to a constant below.
    if (mode != kWorkModes[kSolutionRegion].batchName) {
        throw MapFileError(in + "не карта перебора области, а режим " + Quoted(mode));
    }
    run.inputs.equation = *e;
    run.inputs.workMode = kSolutionRegion;
    const std::string& grid = text("grid");
    if (!GridOfText(grid, run.columns, run.rows)) {
        throw MapFileError(in + "испорчена сетка " + Quoted(grid));
    }
    run.stated = StatedKindOf(texts);
    // A map of exponents keeps its orbits' counts under keys the period search also uses. Without
    // this flag its "transient" would count as the start of a search, and the lack of "max-period"
    // would raise an error.
    const bool exponents = run.stated == MapKind::Lambda1 || run.stated == MapKind::Lambda2;
    if (exponents) {
        run.exponents =
            LyapunovOptions{static_cast<unsigned>(countIn("transient", kSearchRanges[0])),
                            static_cast<unsigned>(countIn("length", {1, kMostSteps}))};
    }
    // One of the three keys is enough to demand them all: a text with "transient" but no
    // "max-period" is refused in the loop below.
    const bool searched = std::any_of(
        std::begin(kSearchKeys), std::end(kSearchKeys),
        [&found](const char* key) { return found.contains(kPrefix + std::string(key)); });
    if (searched && !exponents) {
        std::uint64_t values[std::size(kSearchKeys)] = {};
        for (std::size_t i = 0; i < std::size(kSearchKeys); ++i) {
            values[i] = countIn(kSearchKeys[i], kSearchRanges[i]);
        }
        // The first two counts are narrowed to unsigned only after their range check; the budget
        // stays 64 bits wide.
        run.periods = PeriodSearch{static_cast<unsigned>(values[0]),
                                   static_cast<unsigned>(values[1]), values[2]};
    }
    if (found.contains(kPrefix + std::string("length")) && !exponents) {
        // A regime map is built on a period search, and StoredRun::Regimes reads `periods` without
        // checking it, so a length alone is refused.
        if (!run.periods) {
            throw MapFileError(in + "" + Quoted(kPrefix + std::string("length")) +
                               " без поиска периода");
        }
        run.regimeLength = static_cast<unsigned>(
            countIn("length", {dataFile ? 1 : kLeastRegimeLength, kMostSteps}));
    }
    // The side's presence makes the radius required. The radius is kept as text and not parsed
    // here.
    if (found.contains(kPrefix + std::string("multistability"))) {
        run.lattice =
            StoredLattice{static_cast<unsigned>(countIn("multistability", {1, kMaxLatticeSide})),
                          text("ics-radius")};
    }
    const bool proved = std::any_of(
        std::begin(kProofKeys), std::end(kProofKeys),
        [&found](const char* key) { return found.contains(kPrefix + std::string(key)); });
    if (proved) {
        // Kind() looks at `stated`, `periods` and `regimeLength`, so this check has to follow the
        // blocks that fill them.
        if (run.Kind() != MapKind::TruePeriods) {
            throw MapFileError(in + "доказательства циклов без карты истинных периодов");
        }
        StoredProofs proofs;
        // The product cannot overflow, because GridOfText has held it to kMaxScanCells. Each count
        // bounds the next: a 100x50 grid allows up to 5000 periodic cells, and with 4000 of them
        // at most 4000 proved.
        proofs.periodic = countIn(kProofKeys[0], {0, run.columns * run.rows});
        proofs.proved = countIn(kProofKeys[1], {0, proofs.periodic});
        proofs.hash = text(kProofKeys[2]);
        if (!IsSha256Hex(proofs.hash)) {
            throw MapFileError(in + "испорчена сумма SHA-256 " + Quoted(proofs.hash));
        }
        run.proofs = std::move(proofs);
    }
    // Only the form of the hash is checked here; comparing it with a raster is left to the caller.
    run.hash = text("raster-sha256");
    if (!IsSha256Hex(run.hash)) {
        throw MapFileError(in + "испорчена сумма SHA-256 " + Quoted(run.hash));
    }
    return run;
}

}  // namespace orbitscope
