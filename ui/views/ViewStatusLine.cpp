#include "ui/views/ViewStatusLine.h"

#include <algorithm>

namespace orbitscope {

// The lines of all the views over one status line, kept beside it as its child.
class ViewStatusLine::Shared : public QObject {
  public:
    explicit Shared(StatusLabel& status) : QObject(&status), status_(status) {
        setObjectName(kName);
    }
    static Shared& Of(StatusLabel& status) {
        // Named so, only this class's object is a child of the line.
        if (QObject* shared = status.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) {
            return *static_cast<Shared*>(shared);
        }
        return *new Shared(status);
    }

    void Remember(const ViewStatusLine* view) {
        Forget(view);
        // A line that is not the newest view's is the picture's own, perhaps a new picture's:
        // the views' lines from before it no longer describe anything.
        if (shown_.empty() || status_.text() != shown_.back().second) {
            shown_.clear();
            before_ = status_.text();
        }
    }
    void Show(const ViewStatusLine* view, const QString& text) {
        Forget(view);
        shown_.emplace_back(view, text);
        status_.setText(text);
    }
    void TakeAway(const ViewStatusLine* view) {
        const auto at = Find(view);
        if (at == shown_.end()) return;
        const bool showing = status_.text() == at->second;
        shown_.erase(at);
        if (showing) status_.setText(shown_.empty() ? before_ : shown_.back().second);
    }
    void Forget(const ViewStatusLine* view) {
        if (const auto at = Find(view); at != shown_.end()) shown_.erase(at);
    }

  private:
    static constexpr const char* kName = "view status lines";
    using Lines = std::vector<std::pair<const ViewStatusLine*, QString>>;
    Lines::iterator Find(const ViewStatusLine* view) {
        return std::find_if(shown_.begin(), shown_.end(),
                            [view](const auto& line) { return line.first == view; });
    }

    StatusLabel& status_;
    QString before_;
    Lines shown_;
};

ViewStatusLine::ViewStatusLine(StatusLabel& status) : shared_(&Shared::Of(status)) {}

ViewStatusLine::~ViewStatusLine() {
    if (Shared* shared = SharedLines()) shared->Forget(this);
}

ViewStatusLine::Shared* ViewStatusLine::SharedLines() const {
    return static_cast<Shared*>(shared_.data());
}

void ViewStatusLine::Remember() {
    if (Shared* shared = SharedLines()) shared->Remember(this);
}

void ViewStatusLine::Show(const QString& text) {
    if (Shared* shared = SharedLines()) shared->Show(this, text);
}

void ViewStatusLine::TakeAway() {
    if (Shared* shared = SharedLines()) shared->TakeAway(this);
}

}  // namespace orbitscope
