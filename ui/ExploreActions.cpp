#include "ui/ExploreActions.h"

#include <QAction>
#include <QMenu>

#include "ui/Chart.h"
#include "ui/ErrorReport.h"
#include "ui/Export.h"
#include "ui/PointSeries.h"
#include "ui/SaveTarget.h"
#include "ui/Unit1.h"

namespace orbitscope {

namespace {

std::vector<PlotPoint> DrawnPoints(const TForm1& form) {
    std::vector<PlotPoint> points;
    points.reserve(form.Series1->Count());
    for (std::size_t i = 0; i < form.Series1->Count(); ++i)
        points.push_back(form.Series1->Point(i));
    return points;
}

}  // namespace

ExploreActions::ExploreActions(TForm1* form) : QObject(form), form_(form) {
    savePicture_ = new QAction(QStringLiteral("Сохранить рисунок…"), form);
    savePicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePoints_ = new QAction(QStringLiteral("Сохранить точки…"), form);
    savePoints_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* action : {savePicture_, savePoints_}) {
        // Window-wide: whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        form->addAction(action);
    }
    connect(savePicture_, &QAction::triggered, this, &ExploreActions::SavePicture);
    connect(savePoints_, &QAction::triggered, this, &ExploreActions::SavePoints);
    connect(&form->Chart(), &ChartController::ContextMenuAt, this, &ExploreActions::ShowMenu);
}

void ExploreActions::ShowMenu(QPoint chartPixel) {
    if (menu_ == nullptr) {
        menu_ = new QMenu(form_->Chart1);
        menu_->addAction(savePicture_);
        menu_->addAction(savePoints_);
    }
    menu_->popup(form_->Chart1->mapToGlobal(chartPixel));
}

void ExploreActions::SavePicture() {
    Guarded([this] {
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(form_, QStringLiteral("Сохранить рисунок"), PictureFilters());
        if (!target) return;
        const double scale = PictureScaleOf(target->filter);
        const PngTexts texts = PictureTexts(form_->RunInputs(), form_->State(), DrawnPoints(*form_),
                                            *form_->Chart1, scale);
        orbitscope::SavePicture(*form_->Chart1, target->path, scale, texts);
    });
}

void ExploreActions::SavePoints() {
    Guarded([this] {
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(form_, QStringLiteral("Сохранить точки"), PointsFilters());
        if (!target) return;
        SavePointsCsv(DrawnPoints(*form_), target->path);
    });
}

}  // namespace orbitscope
