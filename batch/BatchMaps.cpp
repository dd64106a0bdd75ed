/*
 * Ties each map kind to the options that make it, the texts its picture keeps and the function
 * that draws it, and turns finished maps into PNG pictures and .npz arrays. MapsToMake walks both
 * tables to list what to compute, and MapRequestOf packs the scan's settings for that work.
 * WriteMapImage and WriteDataFile then take the results in a MapArrays indexed by kind: the first
 * hashes, labels and draws one map, the second archives every map present. Maps are held in grid
 * order, bottom row first, and are turned over only as their bytes are prepared for an archive or
 * a real map's hash.
 */
#include "batch/BatchMaps.h"

#include <cstring>

#include "modes/GridCells.h"
#include "modes/ProvedCycleMap.h"
#include "modes/WorkModes.h"
#include "output/MapScale.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

bool Always(const BatchOptions&) {
    return true;
}
// The proofs are of the true periods' cycles: the two maps are made together.
bool PeriodsMade(const BatchOptions& o) {
    return o.analyses.Has(OrbitAnalysisId::Cycles) || o.analyses.Has(OrbitAnalysisId::Proof) ||
           o.periodImageFile.has_value();
}
// Two rows of the table share this test: the rotation map is made whenever the regimes are.
bool RegimesMade(const BatchOptions& o) {
    return o.analyses.Has(OrbitAnalysisId::Regime) || o.regimeImageFile.has_value();
}
// Both exponents' rows use this test, so a data file gets λ1 and λ2 together, whichever one
// --exponent chooses to draw.
bool ExponentsMade(const BatchOptions& o) {
    return o.analyses.Has(OrbitAnalysisId::Lyapunov) || o.lyapunovImageFile.has_value();
}
bool AttractorsMade(const BatchOptions& o) {
    return o.analyses.Has(OrbitAnalysisId::Attractors);
}
bool ProofsMade(const BatchOptions& o) {
    return o.analyses.Has(OrbitAnalysisId::Proof);
}

// A certified map's texts keep its proofs' counts and hash after its search.
void PeriodCounts(PngTexts& texts, const AnalysisChoice& analyses, const MapArrays& maps) {
    AddPeriodSearch(texts, analyses.Periods());
    // The proofs are a map of their own kind, so they are looked up among the run's other maps.
    // When they were not made, the texts keep the period search alone.
    const std::optional<MapValues>& proofs = maps[static_cast<std::size_t>(MapKind::Proved)];
    if (proofs) AddProofs(texts, ProofsOf(std::get<Codes>(*proofs)));
}
void RegimeCounts(PngTexts& texts, const AnalysisChoice& analyses, const MapArrays&) {
    AddRegimeOptions(texts, analyses.Regimes());
}
void ExponentCounts(PngTexts& texts, const AnalysisChoice& analyses, const MapArrays&) {
    AddExponentOptions(texts, {analyses.transient, analyses.length});
}

// A code map's picture: its codes the palette's indices.
template <auto Write>
void DrawCodes(std::ostream& out, const MapValues& values, std::uint64_t columns,
               std::uint64_t rows, PngTexts& texts, WorkerPool* pool) {
    // std::get throws if the values are not codes, so a table row may pair DrawCodes only with a
    // code map.
    Write(out, columns, rows, std::get<Codes>(values).data(), texts, pool);
}

// A real map's picture: its values along its scale, the scale's ends in its texts.
void DrawScale(std::ostream& out, const MapValues& values, std::uint64_t columns,
               std::uint64_t rows, PngTexts& texts, WorkerPool* pool) {
    const std::vector<double>& reals = std::get<std::vector<double>>(values);
    // The scale is worked out once and used for both the stated ends and the pixels, so the two
    // agree. The ends must be added before the write, which takes the finished texts.
    const MapScale scale = ScaleOf(reals);
    AddScaleText(texts, scale.from, scale.to);
    WriteScalePng(out, columns, rows, MapScaleImage(columns, rows, reals, scale).data(), texts,
                  pool);
}

// Any value but 2 draws λ1.
MapKind ExponentDrawn(const BatchOptions& o) {
    return o.exponent == 2 ? MapKind::Lambda2 : MapKind::Lambda1;
}

// The values from the top row down, as NumPy's arrays of a grid have them.
template <class T>
std::string TopDownBytes(const T* values, std::uint64_t columns, std::uint64_t rows) {
    std::string bytes;
    // Room for the .npy header a data file puts before them, without moving them.
    bytes.reserve((columns * rows * sizeof(T)) + kNpyHeaderRoom);
    bytes.resize(columns * rows * sizeof(T));
    const std::size_t line = columns * sizeof(T);
    for (std::uint64_t row = 0; row < rows; ++row) {
        std::memcpy(bytes.data() + ((rows - 1 - row) * line), values + (row * columns), line);
    }
    return bytes;
}

std::string TopDownBytes(const MapValues& values, std::uint64_t columns, std::uint64_t rows) {
    return std::visit([&](const auto& array) { return TopDownBytes(array.data(), columns, rows); },
                      values);
}

std::string NpyTypeOf(const MapValues& values) {
    // Follows the order of the alternatives in MapValues, so a change there must be matched here.
    // The values are copied in the machine's own byte order, which fits the "<" types on a
    // little-endian machine.
    switch (values.index()) {
        case 0:
            return "|u1";
        case 1:
            return "<f8";
        default:
            return "<u4";
    }
}

std::string AxisBytes(const std::vector<Extended>& values, bool downward) {
    std::string bytes;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each value is rounded from Extended to a float64, the type the array declares. Downward,
        // the values 0, 1, 2 come out as 2, 1, 0.
        const double value = static_cast<double>(values[downward ? values.size() - 1 - i : i]);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return bytes;
}

}  // namespace

// Callers index this table by the kind's numeric value, so the rows must stand in the order of
// MapKind. A kind with a null picture must not be passed to WriteMapImage, which calls the pointer
// unchecked.
const std::array<BatchMapRow, kPlaneMapCount>& BatchMapRows() {
    // Maps written before a map's kind was stated are known by their palette: their files keep
    // their bytes, and the kinds added since state theirs.
    static const std::array<BatchMapRow, kPlaneMapCount> rows{{
        {MapKind::Verdicts, Always, false, nullptr, nullptr},
        {MapKind::TruePeriods, PeriodsMade, false, PeriodCounts, DrawCodes<WriteTruePeriodPng>},
        {MapKind::Regimes, RegimesMade, false, RegimeCounts, DrawCodes<WriteRegimePng>},
        {MapKind::Rotation, RegimesMade, true, nullptr, nullptr},
        {MapKind::Lambda1, ExponentsMade, true, ExponentCounts, DrawScale},
        {MapKind::Lambda2, ExponentsMade, true, ExponentCounts, DrawScale},
        {MapKind::Attractors, AttractorsMade, true, nullptr, nullptr},
        {MapKind::Proved, ProofsMade, true, nullptr, nullptr},
    }};
    return rows;
}

// A row added here also makes MapsToMake compute its map. The kind it returns needs a picture
// function in BatchMapRows, as true periods, regimes and both exponents have.
const std::vector<MapImageRow>& MapImageRows() {
    static const std::vector<MapImageRow> rows{
        {"--period-image", &BatchOptions::periodImageFile,
         [](const BatchOptions&) { return MapKind::TruePeriods; },
         "записать карту истинных периодов области в PNG: пиксель на клетку,\n"
         "индекс палитры — период p, 0 — ограниченная орбита без периода,\n254 — "
         "расходящаяся, 255 (прозрачный) — клетка не посчитана; в тексте\nрисунка — входные "
         "данные, поиск периода и SHA-256 карты"},
        {"--regime-image", &BatchOptions::regimeImageFile,
         [](const BatchOptions&) { return MapKind::Regimes; },
         "записать карту режимов области в PNG: индекс палитры — режим (0 цикл,\n1 "
         "квазипериодический, 2 хаос, 3 расходится, 4 не определён),\n5 (прозрачный) — клетка "
         "не посчитана; в тексте — как у --period-image\nи --length"},
        {"--lyapunov-image", &BatchOptions::lyapunovImageFile, ExponentDrawn,
         "записать карту показателя Ляпунова λ1 (λ2 с --exponent 2) в PNG:\nпиксель на "
         "клетку, справа шкала снизу вверх с её концами (за ними по сотой\nдоле значений), "
         "прозрачный — значения нет; в тексте — вид карты,\nконцы шкалы, --transient, --length "
         "и SHA-256 значений"},
    };
    return rows;
}

std::vector<MapKind> MapsToMake(const BatchOptions& options) {
    std::vector<MapKind> kinds;
    for (const MapImageRow& row : MapImageRows()) {
        // row.file is a pointer to a member of BatchOptions, so one loop serves every picture
        // option: the map is wanted when that file name is set.
        if (options.*row.file) kinds.push_back(row.kind(options));
    }
    for (const BatchMapRow& row : BatchMapRows()) {
        // The verdicts come from the scan itself, not from this later computation. A kind can be
        // listed twice, for instance true periods when both --period-image and --data are given
        // with no other analysis.
        if (options.dataFile && row.kind != MapKind::Verdicts && row.made(options)) {
            kinds.push_back(row.kind);
        }
    }
    return kinds;
}

MultistabilityOptions LatticeOf(const BatchOptions& options) {
    MultistabilityOptions lattice;
    lattice.side = options.analyses.latticeSide;
    // The radius is kept as the text the user gave and becomes a number only here; DataTexts
    // records the text itself.
    lattice.radius = StrToFloat(options.extra.icsRadius);
    lattice.attractors.transient = options.analyses.transient;
    return lattice;
}

MapRequest MapRequestOf(const BatchOptions& options, const ComputationState& state,
                        std::uint64_t reached) {
    OrbitInputs orbit(options.inputs);
    // The values are given by position and must follow the order of MapRequest's fields. The two
    // zeros fill the places of a1 and a2, which vary over the grid.
    MapRequest request{ParametersOf(orbit, 0, 0),
                       StartOf(orbit),
                       GridOf(state.sweep),
                       options.analyses.Regimes(),
                       {},
                       reached,
                       options.analyses.Has(OrbitAnalysisId::Proof)};
    // The lattice is set only when attractors are to be counted; otherwise the request keeps its
    // default.
    if (AttractorsMade(options)) request.lattice = LatticeOf(options);
    return request;
}

PngTexts MapTexts(const BatchOptions& options, std::uint64_t columns, std::uint64_t rows,
                  MapKind kind, const MapArrays& maps, const std::string& hash) {
    PngTexts texts =
        ProvenanceOf(kBatchProgram, options.inputs, kWorkModes[options.inputs.workMode].batchName,
                     columns, rows, hash);
    // Relies on the table being in MapKind order. The mode's name above is likewise found by using
    // workMode as an index, so it must be a valid one.
    const BatchMapRow& row = BatchMapRows()[static_cast<std::size_t>(kind)];
    if (row.statesKind) texts.emplace_back(kMapKindKey, RowOf(kind).text);
    if (row.counts != nullptr) row.counts(texts, options.analyses, maps);
    return texts;
}

void WriteMapImage(std::ostream& out, MapKind kind, const BatchOptions& options,
                   const MapArrays& maps, const ScanGrid& grid, WorkerPool* pool) {
    // The map must have been made: the optional is dereferenced without a check.
    const MapValues& values = *maps[static_cast<std::size_t>(kind)];
    const std::uint64_t columns = grid.columns.values.size();
    const std::uint64_t rows = grid.rows.values.size();
    // The hash is taken from the values, not from the picture, so it does not depend on the scale
    // or palette used to draw them.
    PngTexts texts = MapTexts(options, columns, rows, kind, maps, MapHash(values, columns, rows));
    BatchMapRows()[static_cast<std::size_t>(kind)].picture(out, values, columns, rows, texts, pool);
}

StoredProofs ProofsOf(const Codes& proofs) {
    const ProofCounts counts = CountProofs(proofs);
    // Hashes the codes in grid order, as MapHash does for a code map, not in the turned order of
    // the data file.
    return {counts.periodic, counts.proved, Sha256Hex(proofs.data(), proofs.size())};
}

Codes VerdictCodes(const VerdictRaster& raster) {
    Codes codes(raster.cells.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Only kNone is translated; every other cell keeps its number, narrowed to a byte.
        codes[i] = raster.cells[i] == VerdictRaster::kNone
                       ? static_cast<std::uint8_t>(kNoVerdictIndex)
                       : static_cast<std::uint8_t>(raster.cells[i]);
    }
    return codes;
}

PngTexts DataTexts(const BatchOptions& options, std::uint64_t columns, std::uint64_t rows,
                   const std::string& verdictHash, bool counted) {
    PngTexts texts =
        ProvenanceOf(kBatchProgram, options.inputs, kWorkModes[options.inputs.workMode].batchName,
                     columns, rows, verdictHash);
    AddRegimeOptions(texts, options.analyses.Regimes());
    if (counted) AddLattice(texts, options.analyses.latticeSide, options.extra.icsRadius);
    return texts;
}

void WriteDataFile(std::ostream& out, const BatchOptions& options, const ScanGrid& grid,
                   const MapArrays& maps, const std::string& verdictHash) {
    // Whether the lattice is recorded follows from the array actually present, not from the
    // options, so the texts agree with the contents.
    const bool counted = maps[static_cast<std::size_t>(MapKind::Attractors)].has_value();
    WriteNpz(out, DataArrays(maps, grid,
                             DataTexts(options, grid.columns.values.size(), grid.rows.values.size(),
                                       verdictHash, counted)));
}

std::string MapHash(const MapValues& values, std::uint64_t columns, std::uint64_t rows) {
    // Codes are hashed as they lie in memory; reals and attractor counts go through TopDownBytes
    // first. With more than one row, a code map's hash here therefore generally differs from its
    // entry in a data file's sums, while a real map's is the same.
    if (const Codes* codes = std::get_if<Codes>(&values)) {
        return Sha256Hex(codes->data(), codes->size());
    }
    const std::string bytes = TopDownBytes(values, columns, rows);
    return Sha256Hex(bytes.data(), bytes.size());
}

std::vector<NpyArray> DataArrays(const MapArrays& arrays, const ScanGrid& grid,
                                 const PngTexts& provenance) {
    const std::uint64_t columns = grid.columns.values.size();
    const std::uint64_t rows = grid.rows.values.size();
    std::vector<NpyArray> out;
    for (const PlaneMapRow& row : kPlaneMaps) {
        // A map that was not made is skipped, so the set of arrays varies from run to run, but
        // their order is always that of kPlaneMaps.
        const std::optional<MapValues>& values = arrays[static_cast<std::size_t>(row.kind)];
        if (!values) continue;
        out.push_back({std::string(row.name),
                       NpyTypeOf(*values),
                       {rows, columns},
                       TopDownBytes(*values, columns, rows)});
    }
    out.push_back({"a1", "<f8", {columns}, AxisBytes(grid.columns.values, false)});
    // a2 runs downward to match the turned rows: element i of a2 belongs to line i of every map.
    // Changing one direction without the other would mislabel the rows.
    out.push_back({"a2", "<f8", {rows}, AxisBytes(grid.rows.values, true)});
    // The texts come first, so that a reader knows the grid before it takes any array.
    std::vector<std::string> sums;
    // Runs before the text arrays are inserted, so the sums cover the maps and both axes but
    // neither the provenance nor themselves.
    for (const NpyArray& array : out) {
        sums.push_back(array.name);
        sums.push_back(Sha256Hex(array.data.data(), array.data.size()));
    }
    std::vector<std::string> texts;
    for (const auto& [key, text] : provenance) {
        texts.push_back(key);
        texts.push_back(text);
    }
    // Counted before the insertion, to match the sums: two maps and two axes give 4 arrays, 8
    // strings and a table of 4 rows by 2 columns.
    const std::uint64_t kept = out.size();
    out.insert(out.begin(), {TextArray(std::string(kProvenanceArray), texts, provenance.size(), 2),
                             TextArray(std::string(kSumsArray), sums, kept, 2)});
    return out;
}

}  // namespace orbitscope
