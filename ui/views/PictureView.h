// A view over the picture on the chart, one of the checkable entries of the chart's menu: what
// computes it and what takes it away. When it applies and what a new picture does to it are
// the entry's, in the table of the views (ui/views/ViewTable.h).
#pragma once

#include <functional>
#include <memory>

#include "ui/runs/Picture.h"

namespace orbitscope {

class PictureView {
  public:
    // Called on the window's thread once the computation has ended: with true when the view is
    // drawn, false when it was stopped or failed (its error reported).
    using Ended = std::function<void(bool drawn)>;

    virtual ~PictureView() = default;
    // Starts the analysis that draws the view over the picture shown; without one started, the
    // view is off.
    virtual void Compute(Ended ended) = 0;
    // Takes the view off the chart. `forNewPicture`: the status line is the new picture's.
    virtual void Drop(bool forNewPicture) = 0;
    // What the view has drawn, to be kept with the picture in the history; none for a view
    // that is quick to compute again or keeps nothing.
    virtual std::shared_ptr<const ViewResult> Kept() const { return nullptr; }
    // Draws again what Kept gave, over the picture the history has brought back, in place of
    // computing it.
    virtual void Restore(std::shared_ptr<const ViewResult>) {}
};

}  // namespace orbitscope
