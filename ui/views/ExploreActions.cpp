/*
 * Builds the chart's context menu and its actions, and carries out what they start: recomputing
 * the view, opening a point's orbit, saving the picture or the points. The constructor makes the
 * actions and connects them to the chart's and the form's signals, while the menu itself waits for
 * its first opening. Each opening looks up the point under the pointer, keeps it in menuPoint_ for
 * the orbit action and sets what is enabled. The saves take the points and the last run's inputs
 * from the form and name the written file on the status line.
 */
#include "ui/views/ExploreActions.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include "modes/PointOrbit.h"
#include "modes/WorkModes.h"

#include "ui/Unit1.h"
#include "ui/chart/Chart.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/PointSeries.h"
#include "ui/export/DrawnPoints.h"
#include "ui/export/Export.h"
#include "ui/export/SaveTarget.h"
#include "ui/runs/ErrorReport.h"
#include "ui/tools/OrbitWindow.h"
#include "ui/tools/SegmentDiagrams.h"
#include "ui/views/AttractorActions.h"
#include "ui/views/BifurcationAttractors.h"
#include "ui/views/LyapunovViews.h"

namespace orbitscope {

ExploreActions::ExploreActions(TForm1* form) : QObject(form), form_(form) {
    orbit_ = new QAction(QStringLiteral("Орбита точки"), form);
    // Reads menuPoint_ when the action fires, so it opens the point stored at the last menu
    // opening. A double click looks up its own point and leaves menuPoint_ alone.
    connect(orbit_, &QAction::triggered, this, [this] { ShowOrbit(menuPoint_); });
    connect(&form->Chart(), &ChartController::DoubleClickedAt, this,
            [this](QPoint pos) { ShowOrbit(RegionPointAt(pos)); });
    savePicture_ = new QAction(QStringLiteral("Сохранить рисунок…"), form);
    savePicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePoints_ = new QAction(QStringLiteral("Сохранить точки…"), form);
    savePoints_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    recompute_ = new QAction(QStringLiteral("Пересчитать видимую область"), form);
    recompute_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(recompute_, &QAction::triggered, form, &TForm1::RecomputeView);
    const auto viewAction = [form](const char* text, QKeySequence keys, void (TForm1::*go)()) {
        auto* action = new QAction(QString::fromUtf8(text), form);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, form, go);
        return action;
    };
    back_ = viewAction("Назад", QKeySequence(Qt::ALT | Qt::Key_Left), &TForm1::ViewBack);
    forward_ = viewAction("Вперёд", QKeySequence(Qt::ALT | Qt::Key_Right), &TForm1::ViewForward);
    home_ = viewAction("Исходный вид", QKeySequence(Qt::ALT | Qt::Key_Home), &TForm1::ViewHome);
    autoRecompute_ = new QAction(QStringLiteral("Пересчитывать при увеличении"), form);
    autoRecompute_->setCheckable(true);
    // Starting a running timer begins its interval again, so a burst of ViewChanged signals ends
    // in one RequestRecompute, sent once kSettleMilliseconds pass without another.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, form, &TForm1::RequestRecompute);
    connect(&form->Chart(), &ChartController::ViewChanged, this, [this] {
        if (autoRecompute_->isChecked()) settle_.start();
    });
    // A shortcut needs its action added to a widget, and the menu does not exist before its first
    // opening, so the form holds these actions too. orbit_ and autoRecompute_ have no shortcut and
    // are left out.
    for (QAction* action : {savePicture_, savePoints_, recompute_, back_, forward_, home_}) {
        // Window-wide: whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        form->addAction(action);
    }
    connect(savePicture_, &QAction::triggered, this, &ExploreActions::SavePicture);
    connect(savePoints_, &QAction::triggered, this, &ExploreActions::SavePoints);
    connect(&form->Chart(), &ChartController::ContextMenuAt, this, &ExploreActions::ShowMenu);
    lyapunov_ = new LyapunovViews(form);

    key_ = new ColourKey(form, form->Chart1);
    attractors_ = new AttractorActions(form);
    // Counted once a run has ended, when its points are all drawn.
    connect(form->Button1, &QPushButton::clicked, this, [this] {
        // A click that leaves no run going keeps the key as it was; otherwise the key is shown for
        // the run's mode with no points to count yet.
        if (form_->Running()) key_->Show(form_->RunInputs().workMode, nullptr);
    });
    const auto count = [this] {
        const PointChunks points = DrawnPoints(*form_->Series1);
        key_->Show(form_->RunInputs().workMode, &points);
    };
    connect(form, &TForm1::RunFinished, this, count);
    connect(form, &TForm1::ViewRestored, this, count);
    attractorDiagram_ = new BifurcationAttractors(form);
    segments_ = new SegmentDiagrams(form);
}

void ExploreActions::ShowMenu(QPoint chartPixel) {
    if (menu_ == nullptr) {
        menu_ = new QMenu(form_->Chart1);
        // What the point under the pointer offers, how the view is recomputed, the views that
        // stand in for the verdicts or lie over them, then the history and the saves.
        menu_->addAction(orbit_);
        menu_->addAction(attractors_->BasinsAction());
        menu_->addSeparator();
        menu_->addAction(recompute_);
        menu_->addAction(autoRecompute_);
        menu_->addSeparator();
        lyapunov_->AddTo(menu_);
        menu_->addAction(attractors_->MultistabilityAction());
        attractorDiagram_->AddTo(*menu_);
        segments_->AddTo(*menu_);
        menu_->addSeparator();
        menu_->addAction(back_);
        menu_->addAction(forward_);
        menu_->addAction(home_);
        menu_->addSeparator();
        menu_->addAction(savePicture_);
        menu_->addAction(savePoints_);
        // The shortcuts work whenever there is something to do; the menu greys out the rest
        // only while open.
        connect(menu_, &QMenu::aboutToHide, this, [this] {
            // A disabled action ignores its shortcut, so a greyed state left behind would block F5
            // or Alt+Left even after the view has changed. orbit_ has no shortcut and is set
            // afresh at each opening.
            for (QAction* action : {recompute_, back_, forward_, home_}) action->setEnabled(true);
        });
    }
    menuPoint_ = RegionPointAt(chartPixel);
    orbit_->setEnabled(menuPoint_ >= 0);
    attractors_->PrepareAt(chartPixel);
    recompute_->setEnabled(form_->CanRecomputeView());
    back_->setEnabled(form_->CanGo(ViewMove::Back));
    forward_->setEnabled(form_->CanGo(ViewMove::Forward));
    home_->setEnabled(form_->CanGo(ViewMove::Home));
    // popup returns at once and the choice comes later, so the point and the enabled states have
    // to be set before this call.
    menu_->popup(form_->Chart1->mapToGlobal(chartPixel));
}

long ExploreActions::RegionPointAt(QPoint chartPixel) const {
    // The state and the inputs describe the chart's points only once a run has ended.
    if (form_->Running() || form_->RunInputs().workMode != kSolutionRegion) return -1;
    const long index = form_->Chart().PointAt(chartPixel);
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. A point with
    // a negative verdict counts as no point.
    if (index < 0 || form_->Series1->Point(static_cast<std::size_t>(index)).verdict < 0) return -1;
    return index;
}

// A negative index is ignored, so callers can pass on RegionPointAt's -1 as it is. That any other
// index is a point of an ended region scan is up to the caller.
void ExploreActions::ShowOrbit(long index) {
    if (index < 0) return;
    Guarded([this, index] {
        // Computed before the window is touched: if this throws, no empty window is created and an
        // open one keeps its orbit.
        const PointOrbit orbit =
            OrbitOfPoint(form_->State(), form_->RunInputs(), DrawnPoints(*form_->Series1),
                         static_cast<std::size_t>(index));
        if (orbitWindow_ == nullptr) orbitWindow_ = new OrbitWindow(form_);
        orbitWindow_->Show(orbit);
    });
}

void ExploreActions::Saved(const QString& path) {
    form_->RunStatus->setText(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
}

void ExploreActions::SavePicture() {
    Guarded([this] {
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(form_, QStringLiteral("Сохранить рисунок"), PictureFilters());
        if (!target) return;
        // The chosen filter decides the scale, and the texts and the drawing are given the same
        // one.
        const double scale = PictureScaleOf(target->filter);
        PngTexts texts = PictureTexts(form_->RunInputs(), form_->State(),
                                      DrawnPoints(*form_->Series1), *form_->Chart1, scale);
        // The chunks describe the run; a view over it or in its place is named beside them.
        if (const std::string views = ShownViews(); !views.empty()) {
            texts.emplace_back("orbitscope shown", views);
        }
        // Qualified, because inside the class the plain name finds the member function, which
        // takes no arguments. Saved comes after it, so a save that throws is not announced as
        // done.
        orbitscope::SavePicture(*form_->Chart1, target->path, scale, texts);
        Saved(target->path);
    });
}

std::string ExploreActions::ShownViews() const {
    std::string names;
    for (const QAction* view : {lyapunov_->MapAction(), lyapunov_->StripAction(),
                                attractors_->MultistabilityAction(), attractorDiagram_->Action()}) {
        if (!view->isChecked()) continue;
        // Goes before each name but the first, so checked views A and B give "A; B" with nothing
        // trailing.
        if (!names.empty()) names += "; ";
        names += view->text().toStdString();
    }
    return names;
}

void ExploreActions::SavePoints() {
    Guarded([this] {
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(form_, QStringLiteral("Сохранить точки"), PointsFilters());
        if (!target) return;
        SavePointsCsv(DrawnPoints(*form_->Series1), target->path);
        Saved(target->path);
    });
}

}  // namespace orbitscope
