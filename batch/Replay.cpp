#include "batch/Replay.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>

#include "batch/AnalysisMaps.h"
#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "modes/RunSetup.h"
#include "modes/RunningSum.h"
#include "modes/StartCommand.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictRaster.h"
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
    switch (kind) {
        case MapKind::Verdicts:
            return "вердиктов";
        case MapKind::TruePeriods:
            return "истинных периодов";
        case MapKind::Regimes:
            return "режимов";
    }
    return {};
}

// The run a map's texts keep, taken only when the image has the grid they keep and their
// inputs give that grid: the pixels of any other file are never decoded.
StoredRun AcceptedRun(const PeriodMapHead& head) {
    StoredRun stored = StoredRunOf(head.texts);
    if (stored.Kind() != head.kind) {
        throw MapFileError("палитра рисунка — карты " + KindName(head.kind) +
                           ", а его текст — карты " + KindName(stored.Kind()));
    }
    if (head.columns != stored.columns || head.rows != stored.rows) {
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
            "не совпадает: " + GridDifference(size.first, size.second, head.columns, head.rows),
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

// A map of an analysis made again: the scan, then the analysis over the cells it reached.
int ReplayAnalysisMap(const StoredRun& stored, const VerdictRaster& image, RunSetup& setup) {
    RunStart(setup.state, Form{stored.inputs, setup.collected.memo, setup.collected.series},
             setup.run);
    const MapKind kind = stored.Kind();
    const RegimeOptions options =
        kind == MapKind::Regimes ? stored.Regimes()
                                 : RegimeOptions{stored.periods->transient, 2,
                                                 stored.periods->longest, stored.periods->budget};
    const CodeMap made = AnalysisMapOf(kind, stored.inputs, options, setup.state,
                                       setup.collected.series.raster, setup.run);
    if (Sha256Hex(made.codes.data(), made.codes.size()) == stored.hash) {
        return Say(std::cout, "совпадает", 0);
    }
    const auto name = [kind](std::uint8_t code) { return CodeName(kind, code); };
    return Say(std::cout,
               "не совпадает: " + FirstDifference({made.columns, made.rows, made.codes.data()},
                                                  image, GridOf(setup.state.sweep), name),
               kDiffers);
}

}  // namespace

int ReplayBatch(const BatchOptions& options, int threads, const std::atomic<bool>* stopRequested) {
    const std::string& path = *options.replayFile;
    ReadMap read;
    try {
        read = ReadStoredMap(path, stopRequested);
    } catch (const ReplayEnd& end) {
        if (end.Status() == kDiffers) return Say(std::cout, end.what(), kDiffers);
        return Say(std::cerr, "в рисунке " + Quoted(path) + " " + end.what(), end.Status());
    } catch (const MapFileError& error) {
        return Say(std::cerr, Quoted(path) + " — " + error.what(), kNotAMap);
    } catch (const std::bad_alloc&) {
        return Say(std::cerr, Quoted(path) + " — " + kOutOfMemory + " для карты", kDiffers);
    } catch (const RunStopped& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }
    const VerdictRaster& image = read.map.raster;
    const StoredRun& stored = read.stored;
    try {
        if (RasterHash(image, stopRequested) != stored.hash)
            return Say(std::cout, kEdited, kDiffers);
    } catch (const RunStopped& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }

    // The new raster's hash is taken as the scan hands its pieces over; the raster is gathered
    // only to find where it differs, so a map that is made again holds two copies, not three.
    RunSetup setup(stored.inputs, threads, stopRequested);
    if (stored.periods) {
        try {
            return ReplayAnalysisMap(stored, image, setup);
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
