// A verdict raster as a PNG period map: one pixel per cell, a2 upward (the last row at the
// top), an 8-bit palette of the verdict colours (a pixel's index is its verdict code) and a
// transparent entry for a cell without a verdict; text chunks carry what the writer adds.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "modes/VerdictRaster.h"
#include "output/RasterDigest.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

using PngTexts = std::vector<std::pair<std::string, std::string>>;  // keyword, UTF-8 text

// Raises Exception when the raster cannot be encoded. The image data is deflated on the pool's
// threads when there is one; the bytes are the same either way.
void WritePeriodMapPng(std::ostream& out, const VerdictRaster& raster, const PngTexts& texts,
                       WorkerPool* pool = nullptr);

// A grey image, `levels` row by row upward (0 black, 255 white), with the same text chunks.
void WriteGreyPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                  const std::vector<std::uint8_t>& levels, const PngTexts& texts,
                  WorkerPool* pool = nullptr);

struct PeriodMap {
    VerdictRaster raster;  // the pixels' palette indices
    PngTexts texts;
};

// None for bytes that are not an 8-bit palette PNG.
std::optional<PeriodMap> ReadPeriodMapPng(const std::string& bytes);

}  // namespace orbitscope
