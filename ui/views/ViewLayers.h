// What a view draws over the picture, for every plot that shows it: an image of a pixel a cell,
// outlines about chosen cells, a strip under the plot and the key that goes beside the plot. It is
// made off the window's thread with the view's result, so that a second plot of the same picture
// draws it as it stands, sharing the image, without a pass over the cells.
#pragma once

#include <QImage>
#include <QObject>

#include <qcustomplot.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "modes/LargestExponents.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/DensityMap.h"
#include "ui/views/CellFrame.h"
#include "ui/views/CellLayers.h"
#include "ui/views/CountKey.h"
#include "ui/views/ViewTable.h"

namespace orbitscope {

struct ViewLayer {
    CellFrame frame;
    QImage image;  // none for a view of outlines only
    std::vector<CellOutline> outlines;
    // A key of cells counted, beside the plot.
    struct Counts {
        QString title;
        std::vector<CountEntry> entries;
        std::size_t kept = 0;  // entries at the foot that stay whatever the height
    };
    std::optional<Counts> counts;
    // A colour scale beside the plot.
    struct Scale {
        QString label;
        QCPColorGradient gradient;
        QCPRange range;
    };
    std::optional<Scale> scale;
    // Entries in the colour key's place, with the total they count.
    struct OwnKey {
        std::vector<KeyEntry> entries;
        std::size_t total = 0;
    };
    std::optional<OwnKey> ownKey;
    // λ1 along a2 in a strip under the plot.
    struct Strip {
        std::vector<Extended> a2;
        std::vector<OrbitExponent> largest;
    };
    std::shared_ptr<const Strip> strip;
    // An image over the axes in place of the points, as the attractor diagram's density.
    std::optional<DensityImage> density;
};

// The layers of the views shown now, one a view at most.
class ViewLayers : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void Show(ViewId id, std::shared_ptr<const ViewLayer> layer);
    void Hide(ViewId id);
    const std::shared_ptr<const ViewLayer>& Of(ViewId id) const {
        return layers_[static_cast<std::size_t>(id)];
    }

  signals:
    void Changed(ViewId id);

  private:
    std::array<std::shared_ptr<const ViewLayer>, kChartViews.size()> layers_;
};

}  // namespace orbitscope
