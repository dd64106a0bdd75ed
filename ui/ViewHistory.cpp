/*
 * Keeps a bounded line of pictures with a cursor, as a browser does with pages. The returned
 * pointers lead into the deque, so they are good only until the next Add or Home.
 */
#include "ui/ViewHistory.h"

#include <utility>

namespace orbitscope {

void ViewHistory::Add(ChartView view) {
    // With five pictures and current_ at 2, pictures 3 and 4 go.
    if (!views_.empty())
        views_.erase(views_.begin() + static_cast<long>(current_) + 1, views_.end());
    // A separate copy, so Home still works once the picture itself has left the deque.
    if (view.fromStart) start_ = view;
    views_.push_back(std::move(view));
    if (views_.size() > kKept) views_.pop_front();
    current_ = views_.size() - 1;
}

const ChartView* ViewHistory::Back() {
    if (views_.empty() || current_ == 0) return nullptr;
    return &views_[--current_];
}

const ChartView* ViewHistory::Forward() {
    // Written as a sum so that an empty history, 1 >= 0, also ends here.
    if (current_ + 1 >= views_.size()) return nullptr;
    return &views_[++current_];
}

const ChartView* ViewHistory::Home() {
    if (!start_) return nullptr;
    Add(*start_);
    return &views_[current_];
}

}  // namespace orbitscope
