// Workers claim blocks of consecutive grid points and record their outputs; the run's thread
// replays completed blocks in order and stops at the first error or at a stop request. The
// verdict codes go straight into one array, each at its cell, and are handed over as views.
#include "modes/ParallelScan.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/Classifier.h"
#include "modes/ScanCells.h"
#include "modes/ScanRaster.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

constexpr std::uint64_t kBlockOrbits = 128;
// Orbits classified together, several in flight, between two looks at the stop flag: the
// orbits in flight drain at the end of each piece, one lane after another.
constexpr std::size_t kPieceOrbits = 1024;
// Blocks grow to a piece where the grid still makes this many of them to share out.
constexpr std::uint64_t kFewestBlocks = 256;
// A fine grid's blocks grow instead: their records stay a few megabytes.
constexpr std::uint64_t kMostBlocks = std::uint64_t{1} << 16;
constexpr auto kStopPoll = std::chrono::milliseconds(10);

// The outputs of consecutive orbits. Every orbit clears the results list first, so only the
// lines after the last clearing can still be seen once the block is handed over. Neighbouring
// blocks are filled by different workers at the same time: each has cache lines of its own.
struct alignas(64) Block {
    std::uint64_t firstCell = 0;
    std::size_t orbits = 0;           // orbits recorded, the failing one included
    std::vector<RasterExtra> extras;  // from orbits that plot twice
    bool cleared = false;
    std::size_t firstVisibleLine = 0;
    std::vector<std::string> lines;
    std::exception_ptr error;  // raised by the last orbit recorded
    bool ready = false;        // guarded by Shared::mutex
};

class BlockList final : public ResultsList {
  public:
    explicit BlockList(Block*& block) : block_(block) {}
    void Clear() override {
        block_->cleared = true;
        block_->firstVisibleLine = block_->lines.size();
    }
    void Append(std::string line) override { block_->lines.push_back(std::move(line)); }

  private:
    Block*& block_;
};

class Discarded final : public ResultsList, public PointSeries {
  public:
    void Append(std::string) override {}
    void AddXY(const PlotPoint&) override {}
    void Clear() override {}
};

struct Shared {
    Shared(const ScanGrid& scanGrid, const Form& runForm, const RunOptions& runOptions,
           const EngineState& engine)
        : grid(scanGrid),
          form(runForm),
          options(runOptions),
          start(engine),
          axes(RasterAxesOf(scanGrid)) {
        const std::uint64_t total = grid.PointCount();
        blockOrbits =
            std::max({kBlockOrbits, std::min<std::uint64_t>(kPieceOrbits, total / kFewestBlocks),
                      (total + kMostBlocks - 1) / kMostBlocks});
        const std::uint64_t blockCount = (total + blockOrbits - 1) / blockOrbits;
        // Left untouched here: its pages are first written, and so faulted in, by the workers.
        codes = std::make_shared_for_overwrite<std::int8_t[]>(total);
        blocks.resize(blockCount);
        for (std::uint64_t i = 0; i < blockCount; ++i) blocks[i].firstCell = i * blockOrbits;
        lastNeeded.store(blockCount);
    }

    const ScanGrid& grid;
    const Form& form;
    const RunOptions& options;
    EngineState start;  // the engine as the scan found it
    std::shared_ptr<const RasterAxes> axes;
    std::shared_ptr<std::int8_t[]> codes;  // one per cell
    std::uint64_t blockOrbits = 0;
    std::vector<Block> blocks;
    // Written by every claim: kept off the line that workers read before every orbit.
    alignas(64) std::atomic<std::uint64_t> nextBlock{0};
    // Blocks after this one are not needed: an error, a stop or the end of the run.
    alignas(64) std::atomic<std::uint64_t> lastNeeded{0};
    std::atomic<bool> quit{false};
    // Locked by every hand-over: kept off the lines that workers read before every orbit.
    alignas(64) std::mutex mutex;
    std::condition_variable blockDone;
    const Block* awaited = nullptr;  // the block the run's thread waits for

    bool Abandoned(std::uint64_t block) const {
        return quit.load(std::memory_order_relaxed) ||
               block > lastNeeded.load(std::memory_order_relaxed) || options.StopRequested();
    }
};

// Wakes the run's thread only for the block it waits for: most blocks are done before it.
void Publish(Shared& shared, Block& block) {
    bool awaited = false;
    {
        std::lock_guard lock(shared.mutex);
        block.ready = true;
        awaited = shared.awaited == &block;
    }
    if (awaited) shared.blockDone.notify_one();
}

void Work(Shared& shared) {
    SetNumericEnvironment();
    EngineState engine = shared.start;
    OrbitInputs orbit(shared.form.inputs);
    Block* block = nullptr;
    BlockList memo(block);
    CellRecorder series;
    const std::uint64_t total = shared.grid.PointCount();
    std::vector<OrbitCell> cells;
    for (;;) {
        const std::uint64_t index = shared.nextBlock.fetch_add(1, std::memory_order_relaxed);
        if (index >= shared.blocks.size() || shared.Abandoned(index)) return;
        block = &shared.blocks[index];
        const std::uint64_t first = index * shared.blockOrbits;
        const std::uint64_t end = std::min(total, first + shared.blockOrbits);
        FillScanCells(shared.grid, first, end, cells);
        // A stop request or an error elsewhere ends the block between pieces.
        for (std::size_t from = 0; from < cells.size(); from += kPieceOrbits) {
            if (shared.Abandoned(index)) return;
            const auto piece =
                std::span(cells).subspan(from, std::min(kPieceOrbits, cells.size() - from));
            try {
                ClassifyOrbits(engine, orbit, piece, memo, series, [&](std::size_t i) {
                    const std::uint64_t point = first + from + i;
                    series.Begin(point, &shared.codes[point], &block->extras);
                    ++block->orbits;
                });
            } catch (...) {
                block->error = std::current_exception();
            }
            if (block->error) {
                std::uint64_t needed = shared.lastNeeded.load();
                while (index < needed && !shared.lastNeeded.compare_exchange_weak(needed, index)) {
                }
                Publish(shared, *block);
                return;
            }
        }
        Publish(shared, *block);
    }
}

void HandOverLines(Block& block, const Form& form) {
    if (block.cleared) form.Memo1.Clear();
    for (std::size_t line = block.firstVisibleLine; line < block.lines.size(); ++line) {
        form.Memo1.Append(std::move(block.lines[line]));
    }
}

// Consecutive blocks' cells, handed to the series as one piece: those done by the time the
// run's thread reaches them, up to kPieceCells, so a fine grid makes few pieces.
class PendingPiece {
  public:
    PendingPiece(const Shared& shared, PointSeries& series) : shared_(shared), series_(series) {}

    void Add(Block& block) {
        end_ = block.firstCell + block.orbits;
        extras_.insert(extras_.end(), block.extras.begin(), block.extras.end());
        std::vector<RasterExtra>().swap(block.extras);
        if (end_ - first_ >= kPieceCells) Flush();
    }
    void Flush() {
        if (end_ == first_) return;
        series_.AddRaster({shared_.axes,
                           first_,
                           shared_.codes,
                           {shared_.codes.get() + first_, end_ - first_},
                           std::move(extras_)});
        extras_.clear();
        first_ = end_;
    }

  private:
    static constexpr std::uint64_t kPieceCells = std::uint64_t{1} << 16;
    const Shared& shared_;
    PointSeries& series_;
    std::uint64_t first_ = 0, end_ = 0;
    std::vector<RasterExtra> extras_;
};

// Brings the engine to the state one thread leaves after orbit `last`. Orbits before it
// shift at least once each, so seven of them push every left-over value out of the window.
void ReplayTail(EngineState& engine, const Shared& shared, std::uint64_t last, bool lastFails) {
    engine.History = shared.start.History;
    OrbitInputs orbit(shared.form.inputs);
    Discarded nowhere;
    for (std::uint64_t point = last >= 7 ? last - 7 : 0; point <= last; ++point) {
        engine.A2 = shared.grid.A2Of(point);
        engine.A1 = shared.grid.A1Of(point);
        if (point == last && lastFails) {
            try {
                ClassifyOrbit(engine, orbit, engine.A2, engine.A1, nowhere, nowhere);
            } catch (...) {  // the worker's own error is rethrown by the caller
            }
        } else {
            ClassifyOrbit(engine, orbit, engine.A2, engine.A1, nowhere, nowhere);
        }
    }
}

// Runs the workers on the run's pool, or on threads of its own, and stops and waits for
// them however the scan ends.
class WorkerTeam {
  public:
    WorkerTeam(Shared& shared, const RunOptions& options) : shared_(shared) {
        pool_ = options.pool;
        if (pool_ == nullptr) pool_ = &own_.emplace(options.threads);
        pool_->Start([&shared] { Work(shared); });
    }
    ~WorkerTeam() {
        shared_.quit.store(true);
        pool_->Wait();
    }

  private:
    Shared& shared_;
    std::optional<WorkerPool> own_;
    WorkerPool* pool_;
};

struct Outcome {
    std::uint64_t handedOver = 0;  // orbits handed to the form, in grid order
    std::exception_ptr error;      // raised by the last of them
};

// Runs the workers and hands their blocks to the form in order until the last block, the
// first error or a stop request. The workers are gone when it returns.
Outcome HandOverInOrder(Shared& shared, const Form& form, const RunOptions& options) {
    Outcome outcome;
    WorkerTeam team(shared, options);
    PendingPiece piece(shared, form.Series1);
    for (Block& block : shared.blocks) {
        bool ready = false;
        {
            std::lock_guard lock(shared.mutex);
            ready = block.ready;
        }
        // What is done goes to the form before the wait for more.
        if (!ready) piece.Flush();
        {
            std::unique_lock lock(shared.mutex);
            shared.awaited = &block;
            while (!block.ready && !options.StopRequested()) {
                shared.blockDone.wait_for(lock, kStopPoll);
            }
            if (!block.ready) break;
        }
        if (options.StopRequested()) break;
        HandOverLines(block, form);
        piece.Add(block);
        outcome.handedOver += block.orbits;
        if (block.error) {
            outcome.error = block.error;
            break;
        }
        std::vector<std::string>().swap(block.lines);
        options.Progress(outcome.handedOver, shared.grid.PointCount());
    }
    piece.Flush();
    return outcome;
}

}  // namespace

bool CanSpread(const ScanGrid& grid, const FormInputs& inputs, const RunOptions& options) {
    return options.Threads() > 1 && IsEquation(inputs.equation) &&
           grid.PointCount() >= 2 * kBlockOrbits;
}

void ScanSpread(EngineState& engine, const ScanGrid& grid, const Form& form,
                const RunOptions& options) {
    const std::uint64_t total = grid.PointCount();
    Shared shared(grid, form, options, engine);
    const Outcome outcome = HandOverInOrder(shared, form, options);
    if (outcome.handedOver > 0) {
        ReplayTail(engine, shared, outcome.handedOver - 1, outcome.error != nullptr);
    }
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (outcome.handedOver < total) throw RunStopped();
}

}  // namespace orbitscope
