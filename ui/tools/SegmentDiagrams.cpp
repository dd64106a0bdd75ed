/*
 * Turns a segment of the parameter plane, drawn by hand or typed in a dialog, into its diagram.
 * Both ways end in ShowDiagram, which hands the segment and the run's inputs to one window, made
 * at first use and kept. A second plot may join, its drag and the first then mirroring each
 * other's line.
 */
#include "ui/tools/SegmentDiagrams.h"

#include <QAction>
#include <QMenu>

#include "ui/tools/SegmentDiagramWindow.h"
#include "ui/tools/SegmentDrag.h"
#include "ui/tools/SegmentEndsDialog.h"

namespace orbitscope {

SegmentDiagrams::SegmentDiagrams(const ViewHost& host) : QObject(&host.window), host_(host) {
    drag_ = new SegmentDrag(&host.Plot(), [this] { return Allowed(); });
    connect(drag_, &SegmentDrag::Drawn, this, &SegmentDiagrams::ShowDiagram);
    connect(&host.runs, &RunCarrier::PictureChanged, drag_, [this](const NewPicture& picture) {
        if (!picture.drawn) drag_->Clear();
    });

    endsDialog_ = new SegmentEndsDialog(&host.window);
    connect(endsDialog_, &SegmentEndsDialog::Chosen, this, [this](const ParameterSegment& segment) {
        // A run may have started while the dialog was open.
        if (Allowed()) ShowDiagram(segment);
    });
    endsAction_ = new QAction(QStringLiteral("Диаграмма вдоль отрезка…"), &host.window);
    connect(endsAction_, &QAction::triggered, endsDialog_, &QDialog::open);
}

void SegmentDiagrams::DrawIn(QCustomPlot* plot) {
    other_ = new SegmentDrag(plot, [this] { return Allowed(); });
    connect(other_, &SegmentDrag::Drawn, this, [this](const ParameterSegment& segment) {
        drag_->Show(segment);
        ShowDiagram(segment);
    });
    // Only the line is mirrored here, as the constructor already connects this drag to
    // ShowDiagram. Show emits no Drawn, so the two drags cannot echo each other.
    connect(drag_, &SegmentDrag::Drawn, other_, &SegmentDrag::Show);
    connect(&host_.runs, &RunCarrier::PictureChanged, other_, [this](const NewPicture& picture) {
        if (!picture.drawn) other_->Clear();
    });
}

void SegmentDiagrams::AddTo(QMenu& menu) {
    menu.addAction(endsAction_);
    // Asked at each opening, since a run may start or end between two menus.
    connect(&menu, &QMenu::aboutToShow, this, [this] { endsAction_->setEnabled(Allowed()); });
}

void SegmentDiagrams::ShowDiagram(const ParameterSegment& segment) {
    if (window_ == nullptr) window_ = new SegmentDiagramWindow(&host_.window);
    window_->Show(host_.runs.RunInputs(), segment);
}

}  // namespace orbitscope
