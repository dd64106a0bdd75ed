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
#include <string>

#include "platform/Box.h"
#include "platform/Plot.h"

namespace orbitscope {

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

// One run's view of the window.
struct Form {
    const FormInputs& inputs;
    ResultsList& Memo1;
    PointSeries& Series1;
};

}  // namespace orbitscope
