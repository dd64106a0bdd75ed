// A verdict raster as a PNG period map: one pixel per cell, a2 upward (the last row at the
// top), an 8-bit palette of the verdict colours (a pixel's index is its verdict code) and a
// transparent entry for a cell without a verdict; text chunks carry what the writer adds.
// A true-period map is written alike, its 256 palette entries its codes.
#pragma once

#include <atomic>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Verdict.h"
#include "modes/PlaneMaps.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictRaster.h"
#include "output/RasterDigest.h"
#include "platform/Errors.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

// A pixel's palette index is its cell's verdict code; a cell without a verdict has this one.
inline constexpr int kNoVerdictIndex = kVerdictCount;

using PngTexts = std::vector<std::pair<std::string, std::string>>;  // keyword, UTF-8 text

// Raises Exception when the raster cannot be encoded. The image data is deflated on the pool's
// threads when there is one; the bytes are the same either way.
void WritePeriodMapPng(std::ostream& out, const VerdictRaster& raster, const PngTexts& texts,
                       WorkerPool* pool = nullptr);

// A true-period map, its codes the palette's indices (output/PeriodPalette.h), the code of a
// cell not computed transparent.
void WriteTruePeriodPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                        const std::uint8_t* codes, const PngTexts& texts,
                        WorkerPool* pool = nullptr);

// A regime map: its codes a Regime's index (engine/Regime.h), a byte of 255 for a cell not
// computed, the palette the regimes' colours and a transparent entry.
void WriteRegimePng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                    const std::uint8_t* codes, const PngTexts& texts, WorkerPool* pool = nullptr);

// A real-valued map (output/MapScale.h): `pixels` the image MapScaleImage makes, its indices
// levels of the scale, 255 transparent.
void WriteScalePng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                   const std::uint8_t* pixels, const PngTexts& texts, WorkerPool* pool = nullptr);

// A grey image, `levels` row by row upward (0 black, 255 white), with the same text chunks.
void WriteGreyPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                  const std::vector<std::uint8_t>& levels, const PngTexts& texts,
                  WorkerPool* pool = nullptr);

// The text by which a map's file states its kind: "orbitscope map" = "lambda1". Maps written
// before it was kept lack it and are known by their palette.
inline constexpr std::string_view kMapKindKey = "orbitscope map";

struct PeriodMap {
    MapKind kind = MapKind::Verdicts;
    VerdictRaster raster;  // the pixels' codes as bytes: verdicts, true periods or regimes
    PngTexts texts;
};

// A file that is not a period map, or one that could not be read; the message says why.
class MapFileError : public Exception {
  public:
    using Exception::Exception;
};

// What a map's file gives before its pixels: the image's size and the texts ahead of the image
// data, where the writer puts them (then every text of the file, when more follow the image).
struct PeriodMapHead {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    MapKind kind = MapKind::Verdicts;
    const PngTexts& texts;
};

// Sees a map's head before any pixel is decoded, and again with every text once the file has
// been read to its end when texts follow the image data; raises to refuse it.
using AcceptHead = std::function<void(const PeriodMapHead&)>;

// The kind `texts` state, or none when they state none. Raises MapFileError for a kind stated
// twice or one that is no map's.
std::optional<MapKind> StatedKindOf(const PngTexts& texts);

// Reads a period map from `in`: its head, then, once `accept` has taken it, the rows one by one
// straight into the raster, so that reading takes a byte a cell of the size accepted, its pages
// taken as the rows arrive, and a row of libpng's. Raises MapFileError for a file that is not an
// 8-bit palette PNG of a map's kind (the kind its texts state, or else the one its palette's size
// gives), has more cells than a scan may have, a pixel whose index is
// no code of its kind, or is damaged, cut short or unreadable; RunStopped once
// `stopRequested` is set.
PeriodMap ReadPeriodMap(std::istream& in, const AcceptHead& accept,
                        const std::atomic<bool>* stopRequested = nullptr);

// The same over bytes in memory, taking any head whose rows the bytes could hold; none where
// ReadPeriodMap raises.
std::optional<PeriodMap> ReadPeriodMapPng(const std::string& bytes);

}  // namespace orbitscope
