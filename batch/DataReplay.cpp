/*
 * Checks a data file by making its run again and comparing the arrays byte for byte. The first two
 * arrays, provenance and sha256, give the stored run and the expected sums; from these follow the
 * shape, type and digest that the later arrays must have. Only when those agree is the scan run,
 * with the maps the file names made from it. Exit statuses tell a match, a difference, a refused
 * file and a failed run apart, and the first difference found is the one reported.
 */
#include "batch/DataReplay.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>

#include "batch/BatchMaps.h"
#include "batch/CodeNames.h"
#include "batch/ReplayParts.h"
#include "modes/GridCells.h"
#include "modes/RunSetup.h"
#include "modes/StartCommand.h"
#include "output/RasterDigest.h"
#include "platform/Collected.h"
#include "platform/NumberText.h"

namespace orbitscope {

// Looks for the signature of a ZIP entry, since an .npz is a ZIP archive. A file that can't be
// opened or holds fewer than four bytes gives false, not an error.
bool IsDataFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    return file.read(head, sizeof head) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

namespace {

// A data file's texts take little: its provenance and its sums.
constexpr std::uint64_t kMostTextBytes = std::uint64_t{1} << 20;

// Bytes per cell, which must agree with the types RequireShape accepts: "|u1", "<u4" and "<f8".
// The reading limits and CellText's decoding both rest on it.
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
    // The names and the two-column shapes are checked before any text is read, as the loops below
    // take the flattened texts in pairs: elements 0 and 1 are the first name and value, 2 and 3
    // the second.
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
        // emplace keeps the first entry and reports a repeated name, so a second sum for one array
        // is refused instead of being silently dropped.
        if (!data.sums.emplace(sums[i], sums[i + 1]).second) {
            throw MapFileError("в sha256 дважды записан " + Quoted(sums[i]));
        }
    }
    RequireStoredGrid(data.stored, data.stored.columns, data.stored.rows);
    return data;
}

// The shape and the type an array of the data file must have.
void RequireShape(const NpyArray& array, const StoredRun& stored) {
    // Rows come first in a map's shape: a grid of 300 columns and 200 rows has maps of {200, 300},
    // a1 of {300} and a2 of {200}. CellText and ArrayDifference index the data on the strength of
    // this check.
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
    // An array with no map kind is an axis, a1 or a2, held as 8-byte reals. A width of 1 can
    // therefore only come from a kind, which is why *kind is read below without a test.
    const std::uint64_t bytes = kind ? ItemBytes(*kind) : 8;
    const char* at = array.data.data() + (cell * bytes);
    if (bytes == 1) {
        const auto code = static_cast<std::uint8_t>(*at);
        // Verdict bytes have their own names and must not reach CodeName, which would read them as
        // periods. The no-verdict mark is tested before the cast to a signed code.
        if (kind == MapKind::Verdicts) {
            return code == kNoVerdictIndex ? "нет вердикта"
                                           : VerdictName(static_cast<std::int8_t>(code));
        }
        return CodeName(*kind, code);
    }
    if (bytes == 4) {
        std::uint32_t count = 0;
        // Copied out instead of read through a cast pointer, because the bytes of a char buffer
        // need not be aligned for the number.
        std::memcpy(&count, at, sizeof count);
        return count == kNotCounted ? "не посчитана" : std::to_string(count);
    }
    double value = 0;
    std::memcpy(&value, at, sizeof value);
    char text[32];
    // to_chars gives the shortest text that reads back as the same double, so two unequal numbers
    // never print alike. 32 characters are enough for any double in this form.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Where an array made again and the file's part.
std::string ArrayDifference(const NpyArray& made, const NpyArray& file, const ScanGrid& grid) {
    // The width of an element comes from the data itself: its size over the number of cells, with
    // a missing second dimension counted as 1.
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
        // The file's rows run from the top down, the grid's points from the bottom row up. With 4
        // columns and 3 rows, element 1 is column 1 of the top row, so its point is (3 - 1 - 0) *
        // 4 + 1 = 9; the message counts from one and says column 2, row 1.
        const std::uint64_t column = i % columns, fromTop = i / columns;
        const std::uint64_t point = ((grid.rows.values.size() - 1 - fromTop) * columns) + column;
        return "массив " + Quoted(file.name) + ", первая другая клетка — столбец " +
               std::to_string(column + 1) + ", строка " + std::to_string(fromTop + 1) +
               " сверху (a1 = " + FloatToStr(grid.A1Of(point)) +
               ", a2 = " + FloatToStr(grid.A2Of(point)) + "): в файле " + CellText(file, i) +
               ", а расчёт даёт " + CellText(made, i);
    }
    // Reached when every element of the file agrees but the array made again is longer.
    return "массив " + Quoted(file.name) + " другой";
}

}  // namespace

int ReplayData(const std::string& path, int threads, const std::atomic<bool>* stopRequested) {
    std::optional<StoredData> data;
    std::vector<NpyArray> arrays;
    const std::optional<int> refused = Refused(path, "в файле", [&] {
        // The callback is given an array's name and the arrays before it, and answers with a byte
        // count. The two text arrays get a fixed limit; from the third on, the count comes from
        // the stored grid, so the run is parsed once, as soon as both texts are there.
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
        // A file with no third array never made the callback parse the run, so it is done here;
        // fewer than two arrays are refused by the same call. That also keeps the subtraction of 2
        // below from wrapping.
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
    // The sums are compared before the run is made, so an array that doesn't match its own sum
    // costs no computing. The sum covers the array's data alone; its shape and type were checked
    // above.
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
        MapRequest request =
            MapRequestOf(options, setup.state, raster.empty() ? 0 : raster.back().EndCell());
        // A file with proofs has its periods made with them, in one sweep.
        request.certify = std::any_of(arrays.begin(), arrays.end(), [](const NpyArray& array) {
            return MapKindNamed(array.name) == MapKind::Proved;
        });
        MapArrays maps;
        // Verdicts come straight from the scan's raster, which is why the loop below leaves them
        // out. The axes have no kind and are skipped there too.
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
            // Arrays are paired by name, so their order in the file doesn't matter. Equality is of
            // bytes, with no tolerance: 0.0 and -0.0 count as different.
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

}  // namespace orbitscope
