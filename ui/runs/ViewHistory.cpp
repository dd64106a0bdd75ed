/*
 * Walks a list of at most kKept chart pictures, with current_ as the place in it. Target alone
 * decides where a move leads, and CanGo and Go both ask it, so a move that CanGo allows has a
 * picture to bring. aside_ says that the chart shows something outside the list, while current_
 * still marks the last kept picture. The pointers handed out lead into views_, so they must not be
 * held over an Add.
 */
#include "ui/runs/ViewHistory.h"

#include <utility>

namespace orbitscope {

void ViewHistory::Add(ChartView view) {
    if (!views_.empty())
        views_.erase(views_.begin() + static_cast<long>(current_) + 1, views_.end());
    views_.push_back(std::move(view));
    // With 17 pictures and the newest Start's at 0, index 1 goes, otherwise index 0. current_ is
    // set afterwards, since the erase shifts the places.
    if (views_.size() > kKept) {
        // The oldest goes, unless it is the picture Home brings.
        views_.erase(views_.begin() + (NewestStart() == 0 ? 1 : 0));
    }
    current_ = views_.size() - 1;
    aside_ = false;
}

void ViewHistory::SetAside() {
    aside_ = true;
}

const ChartView* ViewHistory::Shown() const {
    return views_.empty() || aside_ ? nullptr : &views_[current_];
}

void ViewHistory::KeepView(std::size_t view, std::shared_ptr<const ViewResult> result) {
    if (!views_.empty() && !aside_) views_[current_].views[view] = std::move(result);
}

std::optional<std::size_t> ViewHistory::NewestStart() const {
    for (std::size_t i = views_.size(); i-- > 0;) {
        if (views_[i].fromStart) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ViewHistory::Target(ViewMove move) const {
    if (views_.empty()) return std::nullopt;
    switch (move) {
        case ViewMove::Back:
            if (aside_) return current_;
            if (current_ > 0) return current_ - 1;
            return std::nullopt;
        case ViewMove::Forward:
            if (current_ + 1 < views_.size()) return current_ + 1;
            return std::nullopt;
        case ViewMove::Home: {
            const std::optional<std::size_t> start = NewestStart();
            if (start && (aside_ || *start != current_)) return start;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool ViewHistory::CanGo(ViewMove move) const {
    return Target(move).has_value();
}

const ChartView* ViewHistory::Go(ViewMove move) {
    const std::optional<std::size_t> target = Target(move);
    if (!target) return nullptr;
    current_ = *target;
    aside_ = false;
    return &views_[current_];
}

}  // namespace orbitscope
