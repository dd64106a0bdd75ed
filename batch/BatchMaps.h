// The plane maps as the batch tool has them: a row for each map kind saying when a run makes
// it, a row for each picture option, and the map's array in a data file (--data). The option
// table, the outputs of a run and the replay are derived from the rows.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchOptions.h"
#include "modes/PlaneMaps.h"
#include "output/NpzFile.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

struct BatchMapRow {
    MapKind kind;
    bool (*made)(const BatchOptions& options);  // whether a run with `options` makes it
    bool statesKind;                            // its picture's texts say what it is
    // The counts its picture's texts keep, of the analyses and of the maps made with it; none
    // for a map without a picture of its own here.
    void (*counts)(PngTexts& texts, const AnalysisChoice& analyses, const MapArrays& maps);
    // Its picture, the texts given (a scale adds its ends); none as above.
    void (*picture)(std::ostream& out, const MapValues& values, std::uint64_t columns,
                    std::uint64_t rows, PngTexts& texts, WorkerPool* pool);
};

// Rows by kind, as kPlaneMaps.
const std::array<BatchMapRow, kPlaneMapCount>& BatchMapRows();

// An option that writes one map as a PNG of one region scan.
struct MapImageRow {
    std::string_view option;                         // "--period-image"
    std::optional<std::string> BatchOptions::*file;  // where it goes
    MapKind (*kind)(const BatchOptions& options);    // the map it draws
    std::string help;
};

const std::vector<MapImageRow>& MapImageRows();

// The maps a run with `options` computes after its scan: those its pictures draw and, with a
// data file, every map it makes but the verdicts.
std::vector<MapKind> MapsToMake(const BatchOptions& options);

// The lattice --multistability and --ics-radius give, with the analyses' transient.
MultistabilityOptions LatticeOf(const BatchOptions& options);

// The request of a region scan's maps: its grid, the analyses' counts and the lattice.
MapRequest MapRequestOf(const BatchOptions& options, const ComputationState& state,
                        std::uint64_t reached);

// Everything a region run's provenance keeps: the inputs, the grid, the hash of what is shown
// and the counts of the analyses that made it and of the maps made with it.
PngTexts MapTexts(const BatchOptions& options, std::uint64_t columns, std::uint64_t rows,
                  MapKind kind, const MapArrays& maps, const std::string& hash);

// The picture of map `kind`, which `maps` holds, with its texts; a real map is drawn along its
// scale.
void WriteMapImage(std::ostream& out, MapKind kind, const BatchOptions& options,
                   const MapArrays& maps, const ScanGrid& grid, WorkerPool* pool);

// What a true-period map's texts keep of the proof codes made with it.
StoredProofs ProofsOf(const Codes& proofs);

// The verdicts as a data file keeps them: a code a cell, kNoVerdictIndex for none.
Codes VerdictCodes(const VerdictRaster& raster);

// Every map in `maps` as a .npz, the provenance that of the verdict raster whose hash is
// `verdictHash`, with the counts of every analysis.
void WriteDataFile(std::ostream& out, const BatchOptions& options, const ScanGrid& grid,
                   const MapArrays& maps, const std::string& verdictHash);

// The SHA-256 a map's file keeps: a code map's bytes in grid order, as the period map's;
// a real map's float64 values from the top row down, as its array in a data file.
std::string MapHash(const MapValues& values, std::uint64_t columns, std::uint64_t rows);

// A data file's provenance: a verdict map's, with every analysis' counts and the lattice when
// the attractors were counted.
PngTexts DataTexts(const BatchOptions& options, std::uint64_t columns, std::uint64_t rows,
                   const std::string& verdictHash, bool counted);

inline constexpr std::string_view kProvenanceArray = "provenance";  // key, text
inline constexpr std::string_view kSumsArray = "sha256";            // array, its SHA-256

// The arrays of a data file, the provenance and the sums first: each map in `arrays` (rows from the
// greatest a2), a1, a2, the and each array's SHA-256 (of its data as the file keeps it).
std::vector<NpyArray> DataArrays(const MapArrays& arrays, const ScanGrid& grid,
                                 const PngTexts& provenance);

}  // namespace orbitscope
