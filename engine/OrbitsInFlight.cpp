// The orbits of consecutive cells, several in flight at once on one thread, their outcomes
// going out in cell order as one orbit after another would give them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/Classifier.h"
#include "engine/OrbitLoop.h"

namespace orbitscope {

namespace loop {

namespace {

// Orbits in flight at once: enough to hide the latency of the chain from one iterate to the
// next behind the others' work, few enough for their windows to stay in the first caches.
constexpr int kLanes = 8;

// The first of the rounded slots an orbit that ended keeps: two before its window, which its
// window's exact values are evaluated from.
constexpr std::size_t FirstKept(unsigned counter) {
    return counter >= 2 ? counter - 2 : 0;
}

// How an orbit ended, kept until the outcomes of the cells before it have gone out. Its exact
// window is evaluated from its rounded slots, to the same bits, only where something reads it.
struct Ending {
    std::optional<Verdict> verdict;
    unsigned counter = 0;
    bool cycled = false;
    bool alone = false;     // raised an error, or its parameters do not split: classified alone
    double a1 = 0, a2 = 0;  // the cell's parameters rounded, as plotted
    double rounded[12];     // slots FirstKept(counter) on

    bool Stepped() const { return counter > 0 || cycled; }
    std::size_t Newest() const { return counter + (cycled ? 9 : 8); }
};

// What every orbit of the lanes starts from.
struct LaneStart {
    Extended start0 = 0, start1 = 0, coefficient = 0;
};

// The exact value of an ending's slot, from the two rounded slots before it, as the orbit
// evaluated it: the same bits.
template <int kEquation>
Extended ExactSlot(const Ending& ending, const OrbitCell& cell, const LaneStart& start,
                   std::size_t slot) {
    if (slot == 7) return start.start0;
    if (slot == 8) return start.start1;
    const double* r = ending.rounded + (slot - 2 - FirstKept(ending.counter));
    return kEquations[kEquation].formula(cell.a1, cell.a2, start.coefficient, Widen(r[0]),
                                         Widen(r[1]));
}

// A cell's parameters as an orbit in flight holds them, and whether they split.
struct SplitCell {
    SplitValue a1, a2;
    bool splits = false;
};

// All cells' parameters split in one pass, where the splits of one cell do not wait for those
// of the cell before; the cells of a grid's row share their a2, split once.
void SplitCells(std::span<const OrbitCell> cells, std::vector<SplitCell>& split) {
    split.resize(cells.size());
    SplitValue a2;
    bool a2Splits = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || !SameBits(cells[i].a2, cells[i - 1].a2)) a2Splits = a2.Set(cells[i].a2);
        split[i].a2 = a2;
        split[i].splits = a2Splits && split[i].a1.Set(cells[i].a1);
    }
}

// What the lanes work in, kept from one call to the next on the same thread: taken anew each
// call, the allocator handed these few hundred kilobytes back to the system and every call
// faulted them in again, on every thread at once.
template <int kEquation>
struct LaneBuffers {
    using Lane = Orbit<kEquation, SplitParameters>;
    std::unique_ptr<Lane[]> lanes = std::make_unique_for_overwrite<Lane[]>(kLanes);
    std::vector<SplitCell> split;
    std::vector<Ending> endings;
    bool inUse = false;  // a call on this thread works in them
};

// Evaluates kAhead slots of each lane from at[k] on, from the parameters held[k], the lanes'
// steps interleaved in lock-step with no branch between them; an idle lane evaluates zeros.
// Unchecked: with parameters split into doubles, as in flight, no formula leaves the Extended
// range (three factors of at most DBL_MAX make 2^3072); were one to, its checks would see a
// rounded value that is not finite, and its exact value, evaluated with the check, would
// raise the error.
template <int kEquation>
[[gnu::always_inline]] inline void StepAhead(const SplitParameters (&held)[kLanes],
                                             double* const (&at)[kLanes]) {
    for (unsigned s = 0; s < kAhead; ++s) {
        for (int k = 0; k < kLanes; ++k) {
            double* slot = at[k] + s;
            *slot = static_cast<double>(
                kEquations[kEquation].formula(held[k].A1(), held[k].A2(), held[k].Coefficient(),
                                              Widen(slot[-2]), Widen(slot[-1])));
            InMemory(*slot);
        }
    }
}

// The orbits of the cells, kLanes at a time, each lane taking the next cell as its orbit
// ends; their endings in cell order, to buffers.endings.
template <int kEquation>
void RunLanes(const EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
              LaneStart& start, LaneBuffers<kEquation>& buffers) {
    using Lane = typename LaneBuffers<kEquation>::Lane;
    buffers.endings.resize(cells.size());
    Ending* const endings = buffers.endings.data();
    Lane* const lanes = buffers.lanes.get();
    bool splits = true;
    try {
        start.start0 = inputs.lambda0.Value();
        start.start1 = inputs.lambda1.Value();
        for (int k = 0; k < kLanes; ++k) {
            lanes[k].start0 = start.start0;
            lanes[k].start1 = start.start1;
            start.coefficient = lanes[k].Start(inputs);
            splits = lanes[k].p.c.Set(start.coefficient) && splits;
        }
    } catch (...) {  // every cell raises it: the first does so when classified alone
        splits = false;
    }
    if (!splits) {
        for (std::size_t i = 0; i < cells.size(); ++i) endings[i].alone = true;
        return;
    }
    SplitCells(cells, buffers.split);
    const SplitCell* const split = buffers.split.data();
    const Tolerances tolerances(state);
    static const QuickTests tests = ChooseQuickTests();
    std::size_t nextCell = 0;
    std::size_t cellOf[kLanes];
    // The lanes' parameters beside each other, where the steps in lock-step read them; an
    // idle lane's are zeros, and so are the slots it evaluates.
    SplitParameters held[kLanes];
    double idle[9 + kAhead] = {};
    int busy = 0;
    const auto take = [&](int k) {
        Lane& lane = lanes[k];
        for (;;) {
            if (nextCell == cells.size()) return false;
            cellOf[k] = nextCell++;
            const SplitCell& cell = split[cellOf[k]];
            if (cell.splits) {
                lane.p.a1 = cell.a1;
                lane.p.a2 = cell.a2;
                break;
            }
            endings[cellOf[k]].alone = true;
        }
        lane.counter = 0;
        lane.cycled = false;
        lane.verdict.reset();
        held[k] = lane.p;
        return true;
    };
    bool busyLane[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        busyLane[k] = take(k);
        if (busyLane[k]) ++busy;
    }
    while (busy > 0) {
        double* at[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            at[k] = busyLane[k] ? lanes[k].r + lanes[k].counter + 9 : idle + 9;
        }
        StepAhead<kEquation>(held, at);
        // The quick tests of every busy lane in one call.
        const double* newest[kLanes];
        int laneOf[kLanes];
        unsigned count = 0;
        for (int k = 0; k < kLanes; ++k) {
            if (!busyLane[k]) continue;
            newest[count] = at[k];
            laneOf[count++] = k;
        }
        QuickFailures fails[kLanes];
        tests(newest, count, tolerances.zero.far, tolerances.wider.far, fails);
        for (unsigned i = 0; i < count; ++i) {
            const int k = laneOf[i];
            Lane& lane = lanes[k];
            bool failed = false;
            try {
                if (!CheckAhead(lane, tolerances, fails[i])) continue;
            } catch (...) {
                failed = true;
            }
            Ending& ending = endings[cellOf[k]];
            ending.alone = failed;
            if (!failed) {
                ending.verdict = lane.verdict;
                ending.counter = lane.counter;
                ending.cycled = lane.cycled;
                ending.a1 = lane.p.a1.Rounded();
                ending.a2 = lane.p.a2.Rounded();
                std::memcpy(ending.rounded, lane.r + FirstKept(lane.counter),
                            sizeof ending.rounded);
            }
            busyLane[k] = take(k);
            if (!busyLane[k]) {
                held[k] = {};
                --busy;
            }
        }
    }
}

// The state's window as the endings gone out leave it, brought up to date only where it is
// read: until then each of its slots is known by where it comes from, a slot of an ending or
// of the state's window.
template <int kEquation>
class LaneWindow {
  public:
    LaneWindow(EngineState& state, std::span<const OrbitCell> cells, const Ending* endings,
               const LaneStart& start)
        : state_(state), cells_(cells), endings_(endings), start_(start) {
        for (std::size_t i = 0; i < kWindowLength; ++i) window_[i] = {kState, i};
    }

    // As LeaveWindow moves the state's window. Most orbits leave a window all their own.
    void Leave(std::size_t cell) {
        const Ending& ending = endings_[cell];
        if (ending.counter >= 7 && ending.Stepped()) {
            whole_ = cell;
            return;
        }
        Spell();
        const std::size_t counter = ending.counter;
        Source left[kWindowLength];
        for (std::size_t i = 0; i < 9; ++i) {
            left[i] = counter + i >= 7 ? Source{cell, counter + i} : window_[counter + i];
        }
        left[9] = ending.Stepped() ? Source{cell, ending.Newest()} : window_[9];
        std::copy_n(left, kWindowLength, window_);
    }
    void Update() {
        Spell();
        Extended values[kWindowLength];
        for (std::size_t i = 0; i < kWindowLength; ++i) {
            const Source& from = window_[i];
            if (from.cell == kState) {
                CopyBits(values[i], state_.History[from.slot]);
            } else {
                values[i] =
                    ExactSlot<kEquation>(endings_[from.cell], cells_[from.cell], start_, from.slot);
            }
        }
        for (std::size_t i = 0; i < kWindowLength; ++i) {
            CopyBits(state_.History[i], values[i]);
            window_[i] = {kState, i};
        }
    }

  private:
    static constexpr std::size_t kState = SIZE_MAX;
    struct Source {
        std::size_t cell;  // kState: the state's window
        std::size_t slot;
    };

    // The slots of the window all of one ending, one by one.
    void Spell() {
        if (whole_ == kState) return;
        const Ending& ending = endings_[whole_];
        for (std::size_t i = 0; i < 9; ++i) window_[i] = {whole_, ending.counter + i};
        window_[9] = {whole_, ending.Newest()};
        whole_ = kState;
    }

    EngineState& state_;
    std::span<const OrbitCell> cells_;
    const Ending* endings_;
    const LaneStart& start_;
    Source window_[kWindowLength];
    std::size_t whole_ = kState;  // the ending whose window it is, when all its own
};

// The outcome of one cell, as ClassifyOrbit gives it, from the lane's ending.
template <int kEquation>
void GoOut(EngineState& state, OrbitInputs& inputs, const OrbitCell& cell, std::size_t i,
           const Ending& ending, LaneWindow<kEquation>& window, ResultsList& memo,
           PointSeries& series) {
    CopyBits(state.A2, cell.a2);
    CopyBits(state.A1, cell.a1);
    if (ending.alone) {
        window.Update();
        ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
        return;
    }
    memo.Clear();  // the window's start values are overwritten by the window left
    window.Leave(i);
    const auto report = [&](Verdict verdict) {
        if (WritesLine(verdict, state)) {
            if (InfoOf(verdict).carriesNumber) window.Update();
            WriteLine(verdict, state, memo);
        }
        Plot(verdict, ending.a1, ending.a2, series);
    };
    if (ending.verdict) report(*ending.verdict);
    if (ending.counter >= kMaxIterations - 1) {
        // The seven iterates before the newest: slots counter + 1 to counter + 7.
        double seven[7];
        std::copy_n(ending.rounded + (ending.counter + 1 - FirstKept(ending.counter)), 7, seven);
        report(GrowthOf(seven) ? Verdict::LateDiverging : Verdict::Chaotic);
    }
}

template <int kEquation>
void ClassifyInFlight(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                      ResultsList& memo, PointSeries& series,
                      const std::function<void(std::size_t)>& begin) {
    thread_local LaneBuffers<kEquation> kept;
    std::optional<LaneBuffers<kEquation>> own;  // for a call from inside a call's `begin`
    LaneBuffers<kEquation>& buffers = kept.inUse ? own.emplace() : kept;
    buffers.inUse = true;
    const struct Release {
        bool& inUse;
        ~Release() { inUse = false; }
    } release{buffers.inUse};
    LaneStart start;
    RunLanes<kEquation>(state, inputs, cells, start, buffers);
    const Ending* const endings = buffers.endings.data();
    LaneWindow<kEquation> window(state, cells, endings, start);
    try {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            begin(i);
            GoOut(state, inputs, cells[i], i, endings[i], window, memo, series);
        }
    } catch (...) {
        window.Update();
        throw;
    }
    window.Update();
}

}  // namespace

}  // namespace loop

void ClassifyOrbits(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                    ResultsList& memo, PointSeries& series,
                    const std::function<void(std::size_t)>& begin) {
    bool inFlight = false;
    if (state.MemoSilent != 0) {
        WithEquation(inputs.equation, [&](auto equation) {
            constexpr int k = decltype(equation)::value;
            if constexpr (k != kNoEquation) {
                inFlight = true;
                loop::ClassifyInFlight<k>(state, inputs, cells, memo, series, begin);
            }
        });
    }
    if (inFlight) return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        begin(i);
        state.A2 = cells[i].a2;
        state.A1 = cells[i].a1;
        ClassifyOrbit(state, inputs, state.A2, state.A1, memo, series);
    }
}

}  // namespace orbitscope
