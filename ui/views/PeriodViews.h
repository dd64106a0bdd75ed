// The chart's views of the true period after a region scan, each computed as an analysis of the
// window over the grid a recompute of the view would scan: «Истинный период» (P) colours its
// cells by the period each orbit settles on, with a key of the periods present and their counts
// and the period and multipliers at the pointer; «Расхождения с вердиктом» outlines the cells
// whose verdict names another period, a cycle where there is none, or chaos over a stable
// cycle, and the status line counts them by kind.
#pragma once

#include <memory>
#include <optional>

#include "ui/runs/ViewHost.h"
#include "ui/views/CellLayers.h"
#include "ui/views/CountKey.h"
#include "ui/views/ExponentValues.h"
#include "ui/views/GridPictureView.h"
#include "ui/views/PeriodPicture.h"
#include "ui/views/PictureView.h"
#include "ui/views/ViewStatusLine.h"

namespace orbitscope {

class TruePeriodView : public GridPictureView<PeriodPicture> {
  public:
    explicit TruePeriodView(ViewHost& host);

    const CountKey& Key() const { return key_; }
    const CellImage& Cells() const { return *cells_; }

    void Drop(bool forNewPicture) override;

  private:
    void Show(const PeriodPicture& picture) override;
    // «период p, μ1 …, μ2 …» of the cell at the coordinates; empty off the cells.
    QString ReadoutAt(double a1, double a2);

    CellImage* cells_;
    CountKey key_;
    // The cell the readout last named, and what it said: the pointer rests on a cell while the
    // chart redraws.
    std::optional<std::uint64_t> readCell_;
    QString readText_;
};

class DisagreementView : public PictureView {
  public:
    explicit DisagreementView(ViewHost& host);

    const DisagreementPicture* Picture() const { return picture_.get(); }
    const CountKey& Key() const { return key_; }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;
    std::shared_ptr<const ViewResult> Kept() const override;
    void Restore(std::shared_ptr<const ViewResult> kept) override;

  private:
    void Present(std::shared_ptr<const DisagreementPicture> picture);
    ViewHost& host_;
    CellOutlines* outlines_;
    CountKey key_;
    ViewStatusLine line_;
    std::shared_ptr<const DisagreementPicture> picture_;
};

// The texts of the views, in Russian: a code's name in the key, the summary of a period map and
// of the disagreements, and a cycle at the pointer.
QString PeriodName(std::uint8_t code);
QString PeriodsSummary(const PeriodPicture& picture);
QString DisagreementsSummary(const DisagreementPicture& picture);
QString CycleReadout(const PeriodFound& found);

}  // namespace orbitscope
