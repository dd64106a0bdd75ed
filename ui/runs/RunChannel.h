// The results list and the plot as a run on another thread sees them: what the run adds is
// held under a lock until the window takes it, so the controls get it in order, a piece at a time.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/PointChunks.h"

namespace orbitscope {

class RunChannel {
  public:
    // What the run added since the last Take. A clear drops what came before it, so only
    // the flag survives of it.
    struct Update {
        bool seriesCleared = false;
        PointChunks points;
        std::vector<RasterPiece> raster;     // a region scan's cells, in grid order
        std::optional<PlotBounds> expected;  // where the run's points will lie
        bool memoCleared = false;
        std::vector<std::string> lines;
    };

    RunChannel() : series_(*this), memo_(*this) {}
    RunChannel(const RunChannel&) = delete;
    RunChannel& operator=(const RunChannel&) = delete;

    PointSeries& Series1() { return series_; }
    ResultsList& Memo1() { return memo_; }

    Update Take();

  private:
    class Series : public PointSeries {
      public:
        explicit Series(RunChannel& channel) : channel_(channel) {}
        void Clear() override;
        void AddXY(const PlotPoint& point) override;
        void AddPoints(const PointChunk& chunk) override;
        void AddRaster(const RasterPiece& piece) override;
        void Expect(const PlotBounds& bounds) override;

      private:
        RunChannel& channel_;
    };
    class Results : public ResultsList {
      public:
        explicit Results(RunChannel& channel) : channel_(channel) {}
        void Clear() override;
        void Append(std::string line) override;

      private:
        RunChannel& channel_;
    };

    std::mutex mutex_;
    Update pending_;
    Series series_;
    Results memo_;
};

}  // namespace orbitscope
