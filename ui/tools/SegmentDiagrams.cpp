#include "ui/tools/SegmentDiagrams.h"

#include "modes/WorkModes.h"
#include "ui/Unit1.h"
#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDrag.h"

namespace orbitscope {

SegmentDiagrams::SegmentDiagrams(TForm1* form) : QObject(form), form_(form) {
    // The plane is the region scan's, and its inputs are known once the scan has ended.
    drag_ = new SegmentDrag(form->Chart1, [form] {
        return !form->Running() && form->RunInputs().workMode == kSolutionRegion;
    });
    connect(drag_, &SegmentDrag::Drawn, this, [this](const ParameterSegment& segment) {
        if (window_ == nullptr) window_ = new SegmentDiagramWindow(form_);
        window_->Show(form_->RunInputs(), segment);
    });
    connect(form->Button1, &QPushButton::clicked, drag_, &SegmentDrag::Clear);
    connect(form, &TForm1::ViewRestored, drag_, &SegmentDrag::Clear);
}

}  // namespace orbitscope
