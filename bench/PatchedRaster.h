// A raster of 10,000 x 10,000 cells over -5...5, in patches of every verdict, a cell in 97
// plotting twice: what a fine period map of a plane with broad regions looks like to the
// drawing and to the encoder.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/Verdict.h"
#include "platform/Plot.h"

namespace orbitscope::bench {

inline std::vector<RasterPiece> PatchedHundredMillionCells() {
    constexpr std::size_t kSide = 10'000;
    constexpr std::size_t kPiece = 1 << 16;
    auto axes = std::make_shared<RasterAxes>();
    for (std::size_t k = 0; k < kSide; ++k) {
        axes->columns.push_back(-5 + 0.001 * static_cast<double>(k));
        axes->rows.push_back(-5 + 0.001 * static_cast<double>(k));
    }
    for (int v = 0; v < kVerdictCount; ++v) {
        axes->colours.push_back(InfoOf(static_cast<Verdict>(v)).colour);
    }
    auto codes = std::make_shared<std::vector<std::int8_t>>(kSide * kSide);
    for (std::size_t cell = 0; cell < codes->size(); ++cell) {
        const std::size_t c = cell % kSide, r = cell / kSide;
        (*codes)[cell] = static_cast<std::int8_t>((c / 700 + r / 900 * 3) % kVerdictCount);
    }
    std::vector<RasterPiece> pieces;
    for (std::size_t first = 0; first < codes->size(); first += kPiece) {
        const std::size_t size = std::min(kPiece, codes->size() - first);
        RasterPiece piece{axes, first, codes, std::span(*codes).subspan(first, size), {}};
        for (std::size_t cell = first + 13; cell < first + size; cell += 97) {
            piece.extras.push_back({cell, static_cast<std::int8_t>(Verdict::LateDiverging)});
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace orbitscope::bench
