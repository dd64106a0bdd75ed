// A view whose picture is made over the grid a recompute of the view would scan, on the pool's
// threads and never the window's, and kept with the picture in the history: a view of this kind
// gives only how its picture is made and how it is shown.
#pragma once

#include <memory>
#include <optional>

#include "modes/RunOptions.h"
#include "platform/Form.h"
#include "ui/runs/ViewHost.h"
#include "ui/views/PictureView.h"
#include "ui/views/ViewGrid.h"
#include "ui/views/ViewStatusLine.h"

namespace orbitscope {

template <class Made>
class GridPictureView : public PictureView {
  public:
    using Make = Made (*)(const FormInputs& inputs, const RunOptions& run);

    GridPictureView(ViewHost& host, Make make) : host_(host), line_(host.status), make_(make) {}

    // What is shown, none while the view is off.
    const Made* Picture() const { return picture_.get(); }

    void Compute(Ended ended) override {
        const std::optional<FormInputs> view = ViewGridOf(host_);
        if (!view) return;
        auto result = std::make_shared<Made>();
        line_.Remember();
        host_.runs.StartAnalysis([inputs = *view, result, make = make_](
                                     ComputationState&, const Form&,
                                     const RunOptions& run) { *result = make(inputs, run); },
                                 [this, result, ended] {
                                     Present(result);
                                     ended(true);
                                 },
                                 [ended] { ended(false); });
    }

    std::shared_ptr<const ViewResult> Kept() const override {
        return picture_ ? std::make_shared<KeptResult<Made>>(picture_) : nullptr;
    }

    void Restore(std::shared_ptr<const ViewResult> kept) override {
        line_.Remember();
        Present(std::static_pointer_cast<const KeptResult<Made>>(kept)->drawn);
    }

  protected:
    // Draws the picture made; picture_ is it by then.
    virtual void Show(const Made& picture) = 0;

    void Present(std::shared_ptr<const Made> result) {
        picture_ = std::move(result);
        Show(*picture_);
    }

    ViewHost& host_;
    ViewStatusLine line_;
    std::shared_ptr<const Made> picture_;

  private:
    Make make_;
};

}  // namespace orbitscope
