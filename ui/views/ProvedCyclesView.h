// The chart's view «Доказанные циклы» after a region scan: the cycle of every cell of the view's
// grid proved in interval arithmetic (engine/CycleProof.h), the cells proved attracting
// outlined over the verdicts, a key and the status line counting them among the cells with a
// period, and at the pointer what is proved of the cell's cycle.
#pragma once

#include <optional>

#include "ui/views/CellLayers.h"
#include "ui/views/CountKey.h"
#include "ui/views/GridPictureView.h"
#include "ui/views/PeriodPicture.h"

namespace orbitscope {

class ProvedCyclesView : public GridPictureView<ProofPicture> {
  public:
    explicit ProvedCyclesView(ViewHost& host);

    const CountKey& Key() const { return key_; }

    void Drop(bool forNewPicture) override;

  private:
    void Show(const ProofPicture& picture) override;
    QString ReadoutAt(double a1, double a2);

    CellOutlines* outlines_;
    CountKey key_;
    // The cell the readout last named, and what it said: the pointer rests on a cell while the
    // chart redraws, and a cell's proof is computed again for the readout.
    std::optional<std::uint64_t> readCell_;
    QString readText_;
};

// «Доказанные циклы: 1 234 из 1 250 с периодом», the cells proved attracting of those with one.
QString ProofsSummary(const ProofPicture& picture);
// What is proved of a cell's cycle: the results' line, or «без периода».
QString ProofReadout(const std::optional<CycleProof>& proof);

}  // namespace orbitscope
