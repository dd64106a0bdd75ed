// What the computation sees of the main window: the texts of the eleven edit boxes, the two
// selectors' item indices, the results list Memo1 and the point series Series1.
//
// A run reads its inputs from a FormInputs snapshot taken when Start is pressed; the window
// locks its inputs while a run is under way, so the snapshot reads exactly what the boxes hold.
// The outputs are interfaces: the window queues them to its controls, the batch tool and the
// tests collect them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Colour.h"

namespace orbitscope {

// Edit1 ... Edit11, numbered as on the window.
enum class Box : std::uint8_t {
    Edit1 = 1,
    Edit2,
    Edit3,
    Edit4,
    Edit5,
    Edit6,
    Edit7,
    Edit8,
    Edit9,
    Edit10,
    Edit11
};

struct FormInputs {
    std::array<std::string, 11> texts;  // texts[0] is Edit1
    int equation = 0;                   // RadioGroup1's item index
    int workMode = 0;                   // RadioGroup2's item index

    const std::string& Text(Box box) const { return texts[static_cast<std::size_t>(box) - 1]; }
    std::string& Text(Box box) { return texts[static_cast<std::size_t>(box) - 1]; }
};

// The window's texts as they stand when it opens.
FormInputs DefaultFormInputs();

class ResultsList {
  public:
    virtual ~ResultsList() = default;
    virtual void Clear() = 0;
    virtual void Append(std::string line) = 0;
};

// A point of the plot. Its label is always empty, so it is not carried. `verdict` is the
// classifier's verdict code that made the point, or kNoVerdict for a diagram point.
struct PlotPoint {
    static constexpr std::int8_t kNoVerdict = -1;
    double x = 0;
    double y = 0;
    TColor colour = 0;
    std::int8_t verdict = kNoVerdict;

    bool operator==(const PlotPoint&) const = default;
};

// A rectangle of plot coordinates.
struct PlotBounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool operator==(const PlotBounds&) const = default;
};

// A view of consecutive points, with a share in the storage that holds them: the storage
// lives as long as any batch that views it.
struct PointBatch {
    std::shared_ptr<const void> storage;
    std::span<const PlotPoint> points;
};

class PointSeries {
  public:
    virtual ~PointSeries() = default;
    virtual void Clear() = 0;
    virtual void AddXY(const PlotPoint& point) = 0;
    // The points still to come lie within `bounds`: a live plot can fix its axes at once.
    virtual void Expect(const PlotBounds& /*bounds*/) {}
    // Points in the order given, without copying them: a series that keeps them can keep
    // the batch itself.
    virtual void AddPoints(const PointBatch& batch) {
        for (const PlotPoint& point : batch.points) AddXY(point);
    }
};

// One run's view of the window.
struct Form {
    const FormInputs& inputs;
    ResultsList& Memo1;
    PointSeries& Series1;
};

}  // namespace orbitscope
