/*
 * Keeps a set of drawing objects for each view on a plot of its own and brings them in line with
 * the shared layers. The constructor makes the sets, subscribes to the layers' change signal and
 * draws once; from then on each change runs the same full pass. The pass shows or clears each
 * view's parts, and gathers what the views share, the points' visibility and the key, to settle it
 * after the loop.
 */
#include "ui/views/MapViews.h"

#include <qcustomplot.h>

#include "ui/chart/PointSeries.h"

namespace orbitscope {

MapViews::MapViews(QCustomPlot* plot, TPointSeries* points, ColourKey* key,
                   const ViewLayers& layers)
    : QObject(plot), plot_(plot), points_(points), key_(key), layers_(layers) {
    for (Drawn& drawn : drawn_) {
        drawn.image = new CellImage(plot);
        drawn.outlines = new CellOutlines(plot);
        drawn.density = new AxesImage(plot);
        drawn.counts = std::make_unique<CountKey>(plot);
        drawn.scale = std::make_unique<SideScale>(plot);
        drawn.strip = std::make_unique<ExponentStrip>(plot);
    }
    // The layers are held by reference and must outlive this object; the plot is its parent and
    // deletes it.
    connect(&layers, &ViewLayers::Changed, this, &MapViews::Redraw);
    // Picks up layers that were set before the connection was made.
    Redraw();
}

MapViews::~MapViews() = default;

void MapViews::Redraw() {
    bool covered = false;
    bool ownKey = false;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        Drawn& drawn = drawn_[i];
        // An entry's place in drawn_ is its view's id, the same rule by which Index finds it.
        const std::shared_ptr<const ViewLayer>& layer = layers_.Of(static_cast<ViewId>(i));
        if (!layer) {
            drawn.image->Clear();
            drawn.outlines->Clear();
            drawn.density->Clear();
            if (drawn.counts->Shown()) drawn.counts->Hide();
            if (drawn.scale->Scale() != nullptr) drawn.scale->Hide();
            drawn.strip->Hide();
            continue;
        }
        drawn.image->Show(layer->frame, layer->image);
        drawn.outlines->Show(layer->frame, layer->outlines);
        if (layer->density) {
            drawn.density->Show(layer->density->image, layer->density->edges,
                                layer->density->shown);
        } else {
            drawn.density->Clear();
        }
        // One covering view is enough to hide the points; outlines, a strip or a key alone leave
        // them visible.
        covered = covered || !layer->image.isNull() || layer->density;
        if (layer->counts) {
            drawn.counts->Show(layer->counts->title, layer->counts->entries, layer->counts->kept);
        } else if (drawn.counts->Shown()) {
            drawn.counts->Hide();
        }
        if (layer->scale) {
            QCPColorScale* scale = drawn.scale->Show(layer->scale->label);
            scale->setGradient(layer->scale->gradient);
            scale->setDataRange(layer->scale->range);
        } else if (drawn.scale->Scale() != nullptr) {
            drawn.scale->Hide();
        }
        if (layer->strip) {
            drawn.strip->Show(layer->strip->a2, layer->strip->largest);
        } else {
            drawn.strip->Hide();
        }
        // If several layers bring a key of their own, the last in view order stays.
        if (layer->ownKey) {
            key_->ShowOwn(layer->ownKey->entries, layer->ownKey->total);
            ownKey = true;
        }
    }
    // Decided only after the loop, since any view may have claimed the key in this pass.
    if (!ownKey && key_->ShowsOwn()) key_->TakeOwnAway();
    points_->setVisible(!covered);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
