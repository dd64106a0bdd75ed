#include "batch/Replay.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <new>
#include <optional>

#include "batch/AnalysisMaps.h"
#include "batch/BatchMaps.h"
#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "modes/RunSetup.h"
#include "modes/RunningSum.h"
#include "modes/StartCommand.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictRaster.h"
#include "output/MapScale.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"
#include "platform/Collected.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

constexpr int kDiffers = 1;
constexpr int kNotAMap = 2;

// A work mode outside the table: Start converts the boxes and runs nothing.
constexpr int kConvertOnly = -1;
static_assert(!IsWorkMode(kConvertOnly));

constexpr const char* kEdited = "карта в файле не совпадает со своей суммой";

int Say(std::ostream& out, const std::string& text, int status) {
    out << "orbitscope-batch: " << text << '\n';
    return status;
}

// A replay ended by what the file holds, with what it says and its status.
class ReplayEnd : public Exception {
  public:
    ReplayEnd(const std::string& message, int status) : Exception(message), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

std::string SizeText(std::uint64_t columns, std::uint64_t rows) {
    return std::to_string(columns) + " × " + std::to_string(rows);
}

std::string GridDifference(std::uint64_t columns, std::uint64_t rows, std::uint64_t imageColumns,
                           std::uint64_t imageRows) {
    return "сетка " + SizeText(columns, rows) + ", а в рисунке " +
           SizeText(imageColumns, imageRows);
}

// The stored text an error came from, with the option it stands for: "orbitscope Edit4"
// (--a11).
std::string StoredBoxPart(const Exception& error) {
    const std::optional<Box> box = error.FromBox();
    if (!box) return {};
    return Quoted(BoxKey(*box)) + " (" + std::string(OptionOf(*box)) + "): ";
}

// A run that ended in error: one a stored box's text raised means the file keeps no inputs of a
// run (status 2), and its message names the file and the text.
int RunFailed(const std::string& path, const Exception& error) {
    if (error.FromBox()) {
        return Say(std::cerr,
                   "в рисунке " + Quoted(path) + " " + StoredBoxPart(error) + error.what(),
                   kNotAMap);
    }
    return Say(std::cerr, error.what(), kDiffers);
}

// The size of the grid that the stored inputs give, as the scan finds it before its first
// orbit. Raises what converting the boxes and the scan's guards raise.
std::pair<std::uint64_t, std::uint64_t> GridSizeOf(const FormInputs& inputs) {
    FormInputs converted = inputs;
    converted.workMode = kConvertOnly;
    ComputationState state;
    CollectedRun collected;
    RunStart(state, collected.FormOf(converted));
    const SweepValues& sweep = state.sweep;
    RequirePositiveStep(sweep.Step);
    const SweepCount columns = CountSweep(sweep.A1From, sweep.A1To, sweep.Step);
    const SweepCount rows = CountSweep(sweep.A2From, sweep.A2To, sweep.Step);
    RequireWithinCap(Times(rows.values, columns.values), kMaxScanCells);
    return {columns.values.value, rows.values.value};
}

std::string KindName(MapKind kind) {
    return std::string(RowOf(kind).title);
}

// The columns of a map's picture: a real map has its scale beside it.
std::uint64_t ImageColumns(MapKind kind, std::uint64_t columns) {
    return RowOf(kind).value == MapValue::Real ? MapScaleImageColumns(columns) : columns;
}

// The counts a stored run's maps were made with, as the options that would make them again.
// Raises ReplayEnd for a lattice's radius that is no number above zero.
BatchOptions OptionsOf(const StoredRun& stored) {
    BatchOptions options;
    options.inputs = stored.inputs;
    AnalysisChoice& a = options.analyses;
    if (stored.periods) {
        a.transient = stored.periods->transient;
        a.longestPeriod = stored.periods->longest;
        a.periodBudget = stored.periods->budget;
    }
    if (stored.regimeLength) a.length = *stored.regimeLength;
    if (stored.exponents) {
        a.transient = stored.exponents->transient;
        a.length = stored.exponents->length;
    }
    if (stored.lattice) {
        options.extra.multistability = stored.lattice->side;
        options.extra.icsRadius = stored.lattice->radius;
        bool positive = false;
        try {
            positive = StrToFloat(stored.lattice->radius) > 0;
        } catch (const ConvertError&) {
        }
        if (!positive) {
            throw ReplayEnd("испорчен радиус " + Quoted(stored.lattice->radius), kNotAMap);
        }
    }
    return options;
}

// The run a map's texts keep, taken only when the image has the grid they keep and their
// inputs give that grid: the pixels of any other file are never decoded.
StoredRun AcceptedRun(const PeriodMapHead& head) {
    StoredRun stored = StoredRunOf(head.texts);
    if (stored.Kind() != head.kind) {
        throw MapFileError("палитра рисунка — карты " + KindName(head.kind) +
                           ", а его текст — карты " + KindName(stored.Kind()));
    }
    if (head.columns != ImageColumns(head.kind, stored.columns) || head.rows != stored.rows) {
        throw ReplayEnd(std::string(kEdited) + ": рисунок " + SizeText(head.columns, head.rows) +
                            ", а в его тексте сетка " + SizeText(stored.columns, stored.rows),
                        kDiffers);
    }
    std::pair<std::uint64_t, std::uint64_t> size;
    try {
        size = GridSizeOf(stored.inputs);
    } catch (const Exception& error) {
        throw ReplayEnd("входные данные не задают перебор: " + StoredBoxPart(error) + error.what(),
                        kNotAMap);
    }
    if (size != std::pair(stored.columns, stored.rows)) {
        throw ReplayEnd(
            "не совпадает: " + GridDifference(size.first, size.second, stored.columns, head.rows),
            kDiffers);
    }
    return stored;
}

// The map in the file and the run its texts keep.
struct ReadMap {
    PeriodMap map;
    StoredRun stored;
};

ReadMap ReadStoredMap(const std::string& path, const std::atomic<bool>* stopRequested) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) throw MapFileError("папка, а не рисунок");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw MapFileError("файл не открывается");
    ReadMap read;
    read.map = ReadPeriodMap(
        file, [&read](const PeriodMapHead& head) { read.stored = AcceptedRun(head); },
        stopRequested);
    return read;
}

std::string VerdictName(std::int8_t code) {
    if (code == VerdictRaster::kNone) return "нет вердикта";
    return "«" + std::string(InfoOf(static_cast<Verdict>(code)).text) + "»";
}

// The cells a run made again, a byte each: verdict codes or true-period codes.
struct MadeCells {
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    const std::uint8_t* cells = nullptr;
};

// Where the new raster and the image part, if they do; a cell's byte is named by `name`.
template <class Name>
std::string FirstDifference(const MadeCells& made, const VerdictRaster& image, const ScanGrid& grid,
                            Name name) {
    if (made.columns != image.columns || made.rows != image.rows) {
        return GridDifference(made.columns, made.rows, image.columns, image.rows);
    }
    const auto* cells = reinterpret_cast<const std::uint8_t*>(image.cells.data());
    for (std::size_t i = 0; i < image.cells.size(); ++i) {
        if (made.cells[i] == cells[i]) continue;
        const std::uint64_t column = i % made.columns, row = i / made.columns;
        return "первая другая клетка — столбец " + std::to_string(column + 1) + ", строка " +
               std::to_string(row + 1) + " снизу (a1 = " + FloatToStr(grid.A1Of(i)) +
               ", a2 = " + FloatToStr(grid.A2Of(i)) + "): в рисунке " + name(cells[i]) +
               ", а расчёт даёт " + name(made.cells[i]);
    }
    return "цвета клеток те же, но отличается хеш";
}

const auto kVerdictNamed = [](std::uint8_t code) {
    return VerdictName(static_cast<std::int8_t>(code));
};

// Where a real map's picture made again and the file's part: a cell's level of the scale.
std::string FirstLevelDifference(const std::vector<std::uint8_t>& made, const VerdictRaster& image,
                                 const ScanGrid& grid, std::uint64_t columns) {
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(image.cells.data());
    const std::uint64_t width = image.columns;
    const auto name = [](std::uint8_t level) {
        return level == kNoLevel ? std::string("нет значения") : "уровень " + std::to_string(level);
    };
    for (std::uint64_t i = 0; i < grid.PointCount(); ++i) {
        const std::uint64_t column = i % columns, row = i / columns;
        const std::uint64_t at = (row * width) + column;
        if (made[at] == pixels[at]) continue;
        return "первая другая клетка — столбец " + std::to_string(column + 1) + ", строка " +
               std::to_string(row + 1) + " снизу (a1 = " + FloatToStr(grid.A1Of(i)) +
               ", a2 = " + FloatToStr(grid.A2Of(i)) + "): в рисунке " + name(pixels[at]) +
               ", а расчёт даёт " + name(made[at]);
    }
    return "цвета клеток те же, но отличаются значения";
}

// A map of an analysis made again: the scan, then the analysis over the cells it reached. A real
// map's values are compared by their hash, and its picture against the one they make.
int ReplayAnalysisMap(const StoredRun& stored, const VerdictRaster& image, RunSetup& setup) {
    RunStart(setup.state, Form{stored.inputs, setup.collected.memo, setup.collected.series},
             setup.run);
    const MapKind kind = stored.Kind();
    const BatchOptions options = OptionsOf(stored);
    const std::span<const RasterPiece> raster = setup.collected.series.raster;
    const MapRequest request =
        MapRequestOf(options, setup.state, raster.empty() ? 0 : raster.back().EndCell());
    MapArrays maps;
    const MapValues& made = MapOf(kind, request, setup.run, maps);
    const std::uint64_t columns = request.grid.columns.values.size();
    const std::uint64_t rows = request.grid.rows.values.size();
    const bool same = MapHash(made, columns, rows) == stored.hash;
    if (const Codes* codes = std::get_if<Codes>(&made)) {
        if (same) return Say(std::cout, "совпадает", 0);
        const auto name = [kind](std::uint8_t code) { return CodeName(kind, code); };
        return Say(std::cout,
                   "не совпадает: " +
                       FirstDifference({columns, rows, codes->data()}, image, request.grid, name),
                   kDiffers);
    }
    const std::vector<double>& values = std::get<std::vector<double>>(made);
    const std::vector<std::uint8_t> pixels = MapScaleImage(columns, rows, values, ScaleOf(values));
    const bool drawn = pixels.size() == image.cells.size() &&
                       std::memcmp(pixels.data(), image.cells.data(), pixels.size()) == 0;
    if (same) return drawn ? Say(std::cout, "совпадает", 0) : Say(std::cout, kEdited, kDiffers);
    return Say(std::cout,
               "не совпадает: " + FirstLevelDifference(pixels, image, request.grid, columns),
               kDiffers);
}

// Reads a file to replay with `read`: the status of a file refused, said as its error says,
// or none once it is read.
template <class Read>
std::optional<int> Refused(const std::string& path, const std::string& where, Read&& read) {
    try {
        read();
        return std::nullopt;
    } catch (const ReplayEnd& end) {
        if (end.Status() == kDiffers) return Say(std::cout, end.what(), kDiffers);
        return Say(std::cerr, where + " " + Quoted(path) + " " + end.what(), end.Status());
    } catch (const MapFileError& error) {
        return Say(std::cerr, Quoted(path) + " — " + error.what(), kNotAMap);
    } catch (const std::bad_alloc&) {
        return Say(std::cerr, Quoted(path) + " — " + kOutOfMemory + " для карты", kDiffers);
    } catch (const RunStopped& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }
}

// A data file's texts take little: its provenance and its sums.
constexpr std::uint64_t kMostTextBytes = std::uint64_t{1} << 20;

bool IsZip(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    return file.read(head, sizeof head) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

std::uint64_t ItemBytes(MapKind kind) {
    switch (RowOf(kind).value) {
        case MapValue::Code:
            return 1;
        case MapValue::Real:
            return 8;
        case MapValue::Count:
            return 4;
    }
    return 0;
}

// A data file's texts and sums, and the run they keep.
struct StoredData {
    StoredRun stored;
    std::map<std::string, std::string> sums;  // array, its SHA-256
};

// The run a data file's first two arrays keep, taken only when its inputs give its grid.
StoredData StoredDataOf(const std::vector<NpyArray>& texts) {
    if (texts.size() < 2 || texts[0].name != kProvenanceArray || texts[1].name != kSumsArray ||
        texts[0].shape.size() != 2 || texts[0].shape[1] != 2 || texts[1].shape.size() != 2 ||
        texts[1].shape[1] != 2) {
        throw MapFileError("не файл данных: сначала в нём должны быть provenance и sha256");
    }
    const std::vector<std::string> provenance = TextsOf(texts[0]);
    const std::vector<std::string> sums = TextsOf(texts[1]);
    PngTexts pairs;
    for (std::size_t i = 0; i + 1 < provenance.size(); i += 2) {
        pairs.emplace_back(provenance[i], provenance[i + 1]);
    }
    StoredData data{StoredRunOf(pairs, true), {}};
    for (std::size_t i = 0; i + 1 < sums.size(); i += 2) {
        if (!data.sums.emplace(sums[i], sums[i + 1]).second) {
            throw MapFileError("в sha256 дважды записан " + Quoted(sums[i]));
        }
    }
    std::pair<std::uint64_t, std::uint64_t> size;
    try {
        size = GridSizeOf(data.stored.inputs);
    } catch (const Exception& error) {
        throw ReplayEnd("входные данные не задают перебор: " + StoredBoxPart(error) + error.what(),
                        kNotAMap);
    }
    if (size != std::pair(data.stored.columns, data.stored.rows)) {
        throw ReplayEnd("не совпадает: " + GridDifference(size.first, size.second,
                                                          data.stored.columns, data.stored.rows),
                        kDiffers);
    }
    return data;
}

// The shape and the type an array of the data file must have.
void RequireShape(const NpyArray& array, const StoredRun& stored) {
    std::vector<std::uint64_t> shape{stored.rows, stored.columns};
    std::string type = "<f8";
    if (array.name == "a1") {
        shape = {stored.columns};
    } else if (array.name == "a2") {
        shape = {stored.rows};
    } else {
        const std::optional<MapKind> kind = MapKindNamed(array.name);
        if (!kind) throw MapFileError("в файле данных лишний массив " + Quoted(array.name));
        type = ItemBytes(*kind) == 1 ? "|u1" : ItemBytes(*kind) == 4 ? "<u4" : "<f8";
    }
    if (array.shape != shape || array.type != type) {
        throw MapFileError("в файле данных у " + Quoted(array.name) +
                           " не тот вид или размер, что у сетки " +
                           SizeText(stored.columns, stored.rows));
    }
}

std::string CellText(const NpyArray& array, std::size_t cell) {
    const std::optional<MapKind> kind = MapKindNamed(array.name);
    const std::uint64_t bytes = kind ? ItemBytes(*kind) : 8;
    const char* at = array.data.data() + (cell * bytes);
    if (bytes == 1) {
        const auto code = static_cast<std::uint8_t>(*at);
        if (kind == MapKind::Verdicts) {
            return code == kNoVerdictIndex ? "нет вердикта"
                                           : VerdictName(static_cast<std::int8_t>(code));
        }
        return CodeName(*kind, code);
    }
    if (bytes == 4) {
        std::uint32_t count = 0;
        std::memcpy(&count, at, sizeof count);
        return count == kNotCounted ? "не посчитана" : std::to_string(count);
    }
    double value = 0;
    std::memcpy(&value, at, sizeof value);
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Where an array made again and the file's part.
std::string ArrayDifference(const NpyArray& made, const NpyArray& file, const ScanGrid& grid) {
    const std::uint64_t bytes =
        file.data.size() /
        std::max<std::uint64_t>(1, file.shape[0] * (file.shape.size() > 1 ? file.shape[1] : 1));
    const std::uint64_t columns = file.shape.size() > 1 ? file.shape[1] : file.shape[0];
    for (std::size_t i = 0; i * bytes < file.data.size(); ++i) {
        if (made.data.compare(i * bytes, bytes, file.data, i * bytes, bytes) == 0) continue;
        if (file.shape.size() == 1) {
            return "массив " + Quoted(file.name) + ", элемент " + std::to_string(i + 1) +
                   ": в файле " + CellText(file, i) + ", а расчёт даёт " + CellText(made, i);
        }
        const std::uint64_t column = i % columns, fromTop = i / columns;
        const std::uint64_t point = ((grid.rows.values.size() - 1 - fromTop) * columns) + column;
        return "массив " + Quoted(file.name) + ", первая другая клетка — столбец " +
               std::to_string(column + 1) + ", строка " + std::to_string(fromTop + 1) +
               " сверху (a1 = " + FloatToStr(grid.A1Of(point)) +
               ", a2 = " + FloatToStr(grid.A2Of(point)) + "): в файле " + CellText(file, i) +
               ", а расчёт даёт " + CellText(made, i);
    }
    return "массив " + Quoted(file.name) + " другой";
}

// A data file made again: its sums checked against its arrays, then every map it holds computed
// from its texts and compared with it.
int ReplayData(const std::string& path, int threads, const std::atomic<bool>* stopRequested) {
    std::optional<StoredData> data;
    std::vector<NpyArray> arrays;
    const std::optional<int> refused = Refused(path, "в файле", [&] {
        arrays = ReadNpz(
            path,
            [&data](const std::string& name, const std::vector<NpyArray>& before) {
                if (before.size() < 2) return kMostTextBytes;
                if (!data) data = StoredDataOf(before);
                const StoredRun& stored = data->stored;
                if (name == "a1") return stored.columns * 8;
                if (name == "a2") return stored.rows * 8;
                const std::optional<MapKind> kind = MapKindNamed(name);
                if (!kind) throw MapFileError("в файле данных лишний массив " + Quoted(name));
                return stored.columns * stored.rows * ItemBytes(*kind);
            },
            stopRequested);
        if (!data) data = StoredDataOf(arrays);
        for (std::size_t i = 2; i < arrays.size(); ++i) RequireShape(arrays[i], data->stored);
        if (data->sums.size() != arrays.size() - 2) {
            throw MapFileError("в sha256 не те массивы, что в файле");
        }
        if (std::none_of(arrays.begin(), arrays.end(),
                         [](const NpyArray& array) { return array.name == "verdict"; })) {
            throw MapFileError("в файле данных нет массива verdict");
        }
    });
    if (refused) return *refused;
    const StoredRun& stored = data->stored;
    for (std::size_t i = 2; i < arrays.size(); ++i) {
        const auto sum = data->sums.find(arrays[i].name);
        if (sum == data->sums.end() ||
            Sha256Hex(arrays[i].data.data(), arrays[i].data.size(), stopRequested) != sum->second) {
            return Say(std::cout, std::string(kEdited) + ": массив " + Quoted(arrays[i].name),
                       kDiffers);
        }
    }
    try {
        const BatchOptions options = OptionsOf(stored);
        RunSetup setup(stored.inputs, threads, stopRequested);
        RunStart(setup.state, Form{stored.inputs, setup.collected.memo, setup.collected.series},
                 setup.run);
        const std::span<const RasterPiece> raster = setup.collected.series.raster;
        const MapRequest request =
            MapRequestOf(options, setup.state, raster.empty() ? 0 : raster.back().EndCell());
        MapArrays maps;
        maps[static_cast<std::size_t>(MapKind::Verdicts)] =
            VerdictCodes(RasterOf(setup.state.sweep, raster, setup.run.pool));
        for (std::size_t i = 2; i < arrays.size(); ++i) {
            const std::optional<MapKind> kind = MapKindNamed(arrays[i].name);
            if (kind == MapKind::Attractors && !stored.lattice) {
                throw ReplayEnd("нет " + Quoted("orbitscope multistability"), kNotAMap);
            }
            if ((kind == MapKind::Regimes || kind == MapKind::Rotation) &&
                options.analyses.length < kLeastRegimeLength) {
                throw ReplayEnd("режимы с " + Quoted("orbitscope length") + " = " +
                                    std::to_string(options.analyses.length) + ", а бывает от " +
                                    std::to_string(kLeastRegimeLength),
                                kNotAMap);
            }
            if (kind && kind != MapKind::Verdicts) MapOf(*kind, request, setup.run, maps);
        }
        const std::vector<NpyArray> made = DataArrays(maps, request.grid, {});
        for (std::size_t i = 2; i < arrays.size(); ++i) {
            const auto same = std::find_if(made.begin(), made.end(), [&](const NpyArray& array) {
                return array.name == arrays[i].name;
            });
            if (same == made.end() || same->data == arrays[i].data) continue;
            return Say(std::cout,
                       "не совпадает: " + ArrayDifference(*same, arrays[i], request.grid),
                       kDiffers);
        }
        return Say(std::cout, "совпадает", 0);
    } catch (const ReplayEnd& end) {
        return Say(std::cerr, "в файле " + Quoted(path) + " " + end.what(), end.Status());
    } catch (const Exception& error) {
        return RunFailed(path, error);
    }
}

}  // namespace

int ReplayBatch(const BatchOptions& options, int threads, const std::atomic<bool>* stopRequested) {
    const std::string& path = *options.replayFile;
    if (IsZip(path)) return ReplayData(path, threads, stopRequested);
    ReadMap read;
    const std::optional<int> refused =
        Refused(path, "в рисунке", [&] { read = ReadStoredMap(path, stopRequested); });
    if (refused) return *refused;
    const VerdictRaster& image = read.map.raster;
    const StoredRun& stored = read.stored;
    // A real map's hash is of its values, which only the run gives again.
    try {
        if (RowOf(stored.Kind()).value != MapValue::Real &&
            RasterHash(image, stopRequested) != stored.hash)
            return Say(std::cout, kEdited, kDiffers);
    } catch (const RunStopped& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }

    // The new raster's hash is taken as the scan hands its pieces over; the raster is gathered
    // only to find where it differs, so a map that is made again holds two copies, not three.
    RunSetup setup(stored.inputs, threads, stopRequested);
    if (stored.Kind() != MapKind::Verdicts) {
        try {
            return ReplayAnalysisMap(stored, image, setup);
        } catch (const ReplayEnd& end) {
            return Say(std::cerr, "в рисунке " + Quoted(path) + " " + end.what(), end.Status());
        } catch (const Exception& error) {
            return RunFailed(path, error);
        }
    }
    RasterDigest digest;
    DigestingSeries digesting(setup.collected.series, digest);
    try {
        RunStart(setup.state, Form{stored.inputs, setup.collected.memo, digesting}, setup.run);
        if (digest.Finish(image.cells.size()) == stored.hash) {
            return Say(std::cout, "совпадает", 0);
        }
        const VerdictRaster made =
            RasterOf(setup.state.sweep, setup.collected.series.raster, setup.run.pool);
        if (RasterHash(made) == stored.hash) return Say(std::cout, "совпадает", 0);
        return Say(std::cout,
                   "не совпадает: " +
                       FirstDifference({made.columns, made.rows,
                                        reinterpret_cast<const std::uint8_t*>(made.cells.data())},
                                       image, GridOf(setup.state.sweep), kVerdictNamed),
                   kDiffers);
    } catch (const Exception& error) {
        return RunFailed(path, error);
    }
}

}  // namespace orbitscope
