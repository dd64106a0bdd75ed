#include "batch/Replay.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "batch/BatchMaps.h"
#include "batch/BatchOptions.h"
#include "batch/CodeNames.h"
#include "batch/DataReplay.h"
#include "batch/ErrorLine.h"
#include "batch/ReplayParts.h"
#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "modes/RunSetup.h"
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

std::string KindName(MapKind kind) {
    return std::string(RowOf(kind).title);
}

// The columns of a map's picture: a real map has its scale beside it.
std::uint64_t ImageColumns(MapKind kind, std::uint64_t columns) {
    return RowOf(kind).value == MapValue::Real ? MapScaleImageColumns(columns) : columns;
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
    RequireStoredGrid(stored, stored.columns, stored.rows);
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

// The proofs made again against those a map's texts keep, which hold their counts and hash.
std::string ProofDifference(const StoredProofs& made, const StoredProofs& stored) {
    const auto counts = [](const StoredProofs& proofs) {
        return "доказано " + std::to_string(proofs.proved) + " из " +
               std::to_string(proofs.periodic) + " клеток с периодом";
    };
    if (made.proved == stored.proved && made.periodic == stored.periodic) {
        return "периоды те же, и " + counts(made) + ", но доказаны другие клетки";
    }
    return "периоды те же, но " + counts(made) + ", а в тексте рисунка " + counts(stored);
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
        if (same && stored.proofs) {
            const StoredProofs proofs =
                ProofsOf(std::get<Codes>(*maps[static_cast<std::size_t>(MapKind::Proved)]));
            if (proofs != *stored.proofs) {
                return Say(std::cout, "не совпадает: " + ProofDifference(proofs, *stored.proofs),
                           kDiffers);
            }
        }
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

}  // namespace

int ReplayBatch(const BatchOptions& options, int threads, const std::atomic<bool>* stopRequested) {
    const std::string& path = *options.replayFile;
    if (IsDataFile(path)) return ReplayData(path, threads, stopRequested);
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
