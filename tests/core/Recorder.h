// A run of the Start command against recorded outputs, as the tests drive it.
#pragma once

#include <string>
#include <vector>

#include "modes/StartCommand.h"
#include "platform/Form.h"

namespace orbitscope::testing {

class RecordedList final : public ResultsList {
  public:
    void Clear() override {
        lines.clear();
        ++clears;
    }
    void Append(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
    int clears = 0;
};

class RecordedSeries final : public PointSeries {
  public:
    void Clear() override {
        points.clear();
        ++clears;
    }
    void AddXY(const PlotPoint& point) override { points.push_back(point); }
    void Expect(const PlotBounds& bounds) override { expected.push_back(bounds); }
    std::vector<PlotPoint> points;
    std::vector<PlotBounds> expected;
    int clears = 0;
};

// The window's default texts, a fresh state and recorded outputs.
struct Recorder {
    FormInputs inputs = DefaultFormInputs();
    ComputationState state;
    RecordedList memo;
    RecordedSeries series;

    void Start(const RunOptions& options = {}) {
        RunStart(state, Form{inputs, memo, series}, options);
    }
    // The particular-solution mode, listing iterates as its selector would set it.
    void StartOrbit(const std::string& a1, const std::string& a2) {
        inputs.workMode = kParticularSolution;
        inputs.Text(Box::Edit3) = a1;
        inputs.Text(Box::Edit5) = a2;
        state.engine.MemoSilent = 0;
        Start();
    }
};

}  // namespace orbitscope::testing
