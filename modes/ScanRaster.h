// What a scan records of each orbit's points: its cell's verdict code, and any second point as
// an extra, instead of the points themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "modes/ScanGrid.h"
#include "platform/Plot.h"

namespace orbitscope {

// The grid's values as the classifier plots them, and the verdicts' colours.
std::shared_ptr<const RasterAxes> RasterAxesOf(const ScanGrid& grid);

// Receives the points of one orbit at a time, at the cell given by Begin: the first one's
// verdict goes to the cell's code, the others to `extras`.
class CellRecorder final : public PointSeries {
  public:
    // The cell's code reads kNoVerdict until the orbit plots.
    void Begin(std::uint64_t cell, std::int8_t* code, std::vector<RasterExtra>* extras) {
        cell_ = cell;
        code_ = code;
        extras_ = extras;
        *code_ = PlotPoint::kNoVerdict;
    }
    void Clear() override {}
    void AddXY(const PlotPoint& point) override {
        if (*code_ == PlotPoint::kNoVerdict) {
            *code_ = point.verdict;
        } else {
            extras_->push_back({cell_, point.verdict});
        }
    }

  private:
    std::uint64_t cell_ = 0;
    std::int8_t* code_ = nullptr;
    std::vector<RasterExtra>* extras_ = nullptr;
};

}  // namespace orbitscope
