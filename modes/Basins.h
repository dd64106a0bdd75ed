// The basins of the start values: a rectangle of the (λ0, λ1) plane at one (a1, a2), each cell
// with the classifier's verdict and colour and the attractor its orbit reaches; cells of one
// verdict that reach different attractors get different shades of its colour
// (docs/attractors.md).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Attractor.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

struct StartRectangle {
    Extended lambda0From = 0, lambda0To = 0;  // x(0) across the columns
    Extended lambda1From = 0, lambda1To = 0;  // x(1) across the rows
    unsigned columns = 256, rows = 256;

    bool operator==(const StartRectangle&) const = default;
};

// The rectangle with as many columns and rows as the running sums from each lower limit by
// `step` stay below its upper limit, as the batch tool lays its cells. The sweeps are counted
// without keeping a value; refuses a step that is not positive and more cells than a run may
// plot.
StartRectangle WithSweptCells(StartRectangle rectangle, double step);

// The rectangle from the λ boxes to `lambda0To` and `lambda1To`, its cells swept by the step
// box's value, as the batch tool lays it; a bad text names the λ box it stands for.
StartRectangle RectangleOfBoxes(const FormInputs& inputs, std::string_view lambda0To,
                                std::string_view lambda1To);

struct BasinCell {
    // The classifier's verdict code, the later one when it gives two; PlotPoint::kNoVerdict for
    // a cell that a stop left undone.
    std::int8_t verdict = 0;
    int attractor = -1;  // an index of BasinMap::attractors; -1 when the orbit diverges
    TColor colour = 0;   // the verdict's colour in the shade of the attractor

    bool operator==(const BasinCell&) const = default;
};

struct BasinMap {
    // The start values at the middle of each column and row, as their boxes would read them.
    std::vector<Extended> lambda0;
    std::vector<Extended> lambda1;
    std::vector<BasinCell> cells;       // row by row, from lambda1From
    std::vector<Attractor> attractors;  // in the label order (engine/Attractor.h)

    const BasinCell& At(unsigned column, unsigned row) const {
        return cells[(static_cast<std::size_t>(row) * lambda0.size()) + column];
    }
};

// Shade `rank` of `shades` (0 <= rank < shades) of `colour`: the colour itself first, then mixed
// ever more with grey, so that black and white shade as well as the bright colours.
TColor BasinShade(TColor colour, int rank, int shades);

// Classifies each cell's orbit with the window's equation, coefficient, Eps and Zero at
// (a1, a2), its start values in the λ boxes, and identifies the attractor it reaches. Refuses an
// empty rectangle, one of more cells than a run may plot and an index outside the equation
// table.
BasinMap ScanBasins(const FormInputs& inputs, Extended a1, Extended a2,
                    const StartRectangle& rectangle, const RunOptions& run,
                    const AttractorOptions& attractors = {});

// As above, into `basins`; a stop leaves in it the cells done, labelled and shaded among
// themselves, before RunStopped is raised.
void ScanBasinsInto(BasinMap& basins, const FormInputs& inputs, Extended a1, Extended a2,
                    const StartRectangle& rectangle, const RunOptions& run,
                    const AttractorOptions& attractors = {});

}  // namespace orbitscope
