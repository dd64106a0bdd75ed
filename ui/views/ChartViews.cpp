#include "ui/views/ChartViews.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace orbitscope {

ChartViews::ChartViews(ViewHost host) : QObject(&host.window), host_(host) {
    host_.layers = new ViewLayers(this);
    for (std::size_t i = 0; i < kChartViews.size(); ++i) {
        const ViewEntry& entry = kChartViews[i];
        views_[i] = entry.make(host_);
        QAction* action = new QAction(QString::fromUtf8(entry.title), &host_.window);
        action->setCheckable(true);
        if (entry.key != 0) {
            // A bare letter, window-wide: a box with the focus takes the printable keys before
            // any shortcut is matched (QLineEdit accepts their ShortcutOverride), so L types an
            // L there and switches the view anywhere else.
            action->setShortcut(QKeySequence(entry.key));
            action->setShortcutContext(Qt::WindowShortcut);
            host_.window.addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, i](bool on) { Toggle(i, on); });
        actions_[i] = action;
    }
    connect(&host_.runs, &RunCarrier::PictureChanged, this, [this](const NewPicture& picture) {
        if (!picture.drawn) {
            OnPicture(picture);
            return;
        }
        // Queued: the window has taken in the whole run before a view computes over it.
        QMetaObject::invokeMethod(
            this, [this, picture] { OnPicture(picture); }, Qt::QueuedConnection);
    });
}

ChartViews::~ChartViews() = default;

void ChartViews::AddTo(QMenu& menu) {
    for (QAction* action : actions_) menu.addAction(action);
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        for (std::size_t i = 0; i < kChartViews.size(); ++i) {
            actions_[i]->setEnabled(kChartViews[i].applies(host_));
        }
    });
    // The keys work whenever there is something to show; the menu greys them out only while
    // open.
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : actions_) action->setEnabled(true);
    });
}

std::string ChartViews::ShownNames(bool withoutLayers) const {
    std::string names;
    for (std::size_t i = 0; i < kChartViews.size(); ++i) {
        if (!actions_[i]->isChecked()) continue;
        if (withoutLayers && host_.layers->Of(static_cast<ViewId>(i))) continue;
        if (!names.empty()) names += "; ";
        names += kChartViews[i].title;
    }
    return names;
}

void ChartViews::Toggle(std::size_t view, bool on) {
    fromHistory_ = false;  // checked over the view as it stands now
    if (host_.runs.Running()) {
        // Unchecking a view while it is computed stops it; anything else waits for the run.
        if (!on && computing_ == view) {
            host_.runs.StopRun();
        } else {
            actions_[view]->setChecked(!on);
        }
        return;
    }
    if (!on) {
        Off(view, false);
    } else if (kChartViews[view].applies(host_)) {
        if (kChartViews[view].fillsCells) {
            for (std::size_t other = 0; other < kChartViews.size(); ++other) {
                if (other != view && kChartViews[other].fillsCells && actions_[other]->isChecked())
                    Off(other, false);
            }
        }
        Compute(view);
    } else {
        actions_[view]->setChecked(false);
    }
}

void ChartViews::Compute(std::size_t view) {
    // A picture the history brings back shows again what was computed over it.
    if (fromHistory_) {
        if (std::shared_ptr<const ViewResult> kept = host_.runs.KeptView(view)) {
            views_[view]->Restore(std::move(kept));
            ComputeNext();
            return;
        }
    }
    computing_ = view;
    views_[view]->Compute([this, view](bool drawn) { Computed(view, drawn); });
    // Nothing to compute, or refused at once.
    if (computing_ == view && !host_.runs.Running()) Computed(view, false);
}

void ChartViews::Computed(std::size_t view, bool drawn) {
    if (computing_ == view) computing_ = kNone;
    if (drawn) {
        if (std::shared_ptr<const ViewResult> kept = views_[view]->Kept()) {
            host_.runs.KeepView(view, std::move(kept));
        }
        ComputeNext();
        return;
    }
    Off(view, false);
    // A stop or an error ends the following of the picture too.
    for (const std::size_t rest : std::exchange(following_, {})) Off(rest, true);
}

void ChartViews::Off(std::size_t view, bool forNewPicture) {
    actions_[view]->setChecked(false);
    views_[view]->Drop(forNewPicture);
}

void ChartViews::OnPicture(const NewPicture& picture) {
    if (!picture.drawn) {
        following_.clear();
        for (std::size_t i = 0; i < kChartViews.size(); ++i) {
            const bool follows = (kChartViews[i].follows & CauseBit(picture.cause)) != 0;
            if (actions_[i]->isChecked() && !follows) Off(i, true);
        }
        return;
    }
    if (host_.runs.Running()) return;  // another run has started: its end comes here again
    fromHistory_ = picture.cause == PictureCause::History;
    following_.clear();
    for (std::size_t i = 0; i < kChartViews.size(); ++i) {
        if (!actions_[i]->isChecked()) continue;
        if (picture.whole && kChartViews[i].applies(host_)) {
            following_.push_back(i);
        } else {
            Off(i, true);
        }
    }
    ComputeNext();
}

void ChartViews::ComputeNext() {
    if (following_.empty() || host_.runs.Running()) return;
    const std::size_t next = following_.front();
    following_.erase(following_.begin());
    Compute(next);
}

}  // namespace orbitscope
