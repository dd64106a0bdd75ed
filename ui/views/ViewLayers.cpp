/*
 * Keeps one layer slot a view and signals its changes to listeners.
 */
#include "ui/views/ViewLayers.h"

namespace orbitscope {

void ViewLayers::Show(ViewId id, std::shared_ptr<const ViewLayer> layer) {
    layers_[static_cast<std::size_t>(id)] = std::move(layer);
    emit Changed(id);
}

void ViewLayers::Hide(ViewId id) {
    std::shared_ptr<const ViewLayer>& layer = layers_[static_cast<std::size_t>(id)];
    // An empty slot emits nothing, so hiding twice is harmless.
    if (!layer) return;
    layer.reset();
    emit Changed(id);
}

}  // namespace orbitscope
