#include "ui/tools/SegmentDiagrams.h"

#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDrag.h"

namespace orbitscope {

SegmentDiagrams::SegmentDiagrams(const ViewHost& host) : QObject(&host.window), host_(host) {
    // The plane is the region scan's, and its inputs are known once the scan has ended.
    drag_ = new SegmentDrag(&host.Plot(), [this] { return host_.Shows(kSolutionRegion); });
    connect(drag_, &SegmentDrag::Drawn, this, [this](const ParameterSegment& segment) {
        if (window_ == nullptr) window_ = new SegmentDiagramWindow(&host_.window);
        window_->Show(host_.runs.RunInputs(), segment);
    });
    connect(&host.runs, &RunCarrier::PictureChanged, drag_, [this](const NewPicture& picture) {
        if (!picture.drawn) drag_->Clear();
    });
}

}  // namespace orbitscope
