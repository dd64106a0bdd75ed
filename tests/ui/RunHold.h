// A hold on the runs of the window or of a tool window, so that a test sees one under way on
// any machine: each run started while it lives hands its first `cells` cells or points over
// (with none, it is held before it begins) and then waits, still under way, until it is asked
// to stop. A scan looks at its stop flag before it hands over more, so a run stopped while
// held has drawn exactly what it had.
#pragma once

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "modes/RunOptions.h"
#include "platform/Form.h"
#include "ui/runs/BackgroundRun.h"

namespace orbitscope::test {

// `Runs` is the QObject that carries the runs: the window's RunCarrier, a tool window.
template <class Runs>
class RunHold {
  public:
    RunHold(Runs& runs, std::uint64_t cells) : runs_(&runs) {
        runs.SetJobWrapper([cells](BackgroundRun::Job job) -> BackgroundRun::Job {
            return [cells, job = std::move(job)](ComputationState& state, const Form& form,
                                                 const RunOptions& options) {
                HeldSeries series(form.Series1, cells, options);
                series.Pass(0);  // a hold of no cells holds it here
                job(state, Form{form.inputs, form.Memo1, series}, options);
            };
        });
    }
    ~RunHold() {
        if (runs_) runs_->SetJobWrapper(nullptr);
    }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

  private:
    // Series1 as the run sees it: what it hands over goes on to the window's, then the hold.
    class HeldSeries final : public PointSeries {
      public:
        HeldSeries(PointSeries& to, std::uint64_t cells, const RunOptions& options)
            : to_(to), cells_(cells), options_(options) {}
        void Clear() override { to_.Clear(); }
        void Expect(const PlotBounds& bounds) override { to_.Expect(bounds); }
        void AddXY(const PlotPoint& point) override {
            to_.AddXY(point);
            Pass(1);
        }
        void AddPoints(const PointChunk& chunk) override {
            to_.AddPoints(chunk);
            Pass(chunk.points.size());
        }
        void AddRaster(const RasterPiece& piece) override {
            to_.AddRaster(piece);
            Pass(piece.codes.size());
        }

        void Pass(std::uint64_t cells) {
            passed_ += cells;
            if (passed_ < cells_) return;
            // Nothing signals a stop request: it is looked at every few milliseconds.
            while (!options_.StopRequested()) std::this_thread::sleep_for(kStopPoll);
        }

      private:
        static constexpr auto kStopPoll = std::chrono::milliseconds(5);
        PointSeries& to_;
        const std::uint64_t cells_;
        const RunOptions& options_;
        std::uint64_t passed_ = 0;
    };

    QPointer<Runs> runs_;
};

}  // namespace orbitscope::test
