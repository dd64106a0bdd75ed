// What a period map remembers of its run, in its text chunks: every box text exactly as
// given, the equation and the mode by their batch names, the program's version, the grid's
// size and the SHA-256 of the verdict raster.
#pragma once

#include <optional>
#include <string>

#include "modes/PeriodMapPng.h"
#include "platform/Form.h"

namespace orbitscope {

PngTexts ProvenanceOf(const FormInputs& inputs, const VerdictRaster& raster);

// The same for any picture of a run: the mode's name, the picture's size and the hash of what
// it shows.
PngTexts ProvenanceOf(const FormInputs& inputs, std::string_view mode, std::uint64_t columns,
                      std::uint64_t rows, const std::string& hash);

struct StoredRun {
    FormInputs inputs;
    std::string hash;
};

// None when the texts lack any input or the hash.
std::optional<StoredRun> StoredRunOf(const PngTexts& texts);

}  // namespace orbitscope
