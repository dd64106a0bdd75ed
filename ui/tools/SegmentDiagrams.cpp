#include "ui/tools/SegmentDiagrams.h"

#include <QAction>
#include <QMenu>

#include "modes/WorkModes.h"
#include "ui/Unit1.h"
#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDrag.h"
#include "ui/tools/SegmentEndsDialog.h"

namespace orbitscope {

SegmentDiagrams::SegmentDiagrams(TForm1* form) : QObject(form), form_(form) {
    drag_ = new SegmentDrag(form->Chart1, [this] { return Allowed(); });
    connect(drag_, &SegmentDrag::Drawn, this, &SegmentDiagrams::ShowDiagram);
    connect(form->Button1, &QPushButton::clicked, drag_, &SegmentDrag::Clear);
    connect(form, &TForm1::ViewRestored, drag_, &SegmentDrag::Clear);

    endsDialog_ = new SegmentEndsDialog(form);
    connect(endsDialog_, &SegmentEndsDialog::Chosen, this, [this](const ParameterSegment& segment) {
        // A run may have started while the dialog was open.
        if (Allowed()) ShowDiagram(segment);
    });
    endsAction_ = new QAction(QStringLiteral("Диаграмма вдоль отрезка…"), form);
    connect(endsAction_, &QAction::triggered, endsDialog_, &QDialog::open);
}

void SegmentDiagrams::AddTo(QMenu& menu) {
    menu.addAction(endsAction_);
    connect(&menu, &QMenu::aboutToShow, this, [this] { endsAction_->setEnabled(Allowed()); });
}

bool SegmentDiagrams::Allowed() const {
    // The plane is the region scan's, and its inputs are known once the scan has ended.
    return !form_->Running() && form_->RunInputs().workMode == kSolutionRegion;
}

void SegmentDiagrams::ShowDiagram(const ParameterSegment& segment) {
    if (window_ == nullptr) window_ = new SegmentDiagramWindow(form_);
    window_->Show(form_->RunInputs(), segment);
}

}  // namespace orbitscope
