// A view's line on the status line, which goes with the view. The views' lines are kept in the
// order they were shown: taking one away brings back the newest of the others still shown, or,
// with none, what the line said before the first of them, so that the line describes what the
// chart shows whatever order the views go in; unless something else has been written since.
#pragma once

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

#include "ui/runs/StatusLabel.h"

namespace orbitscope {

class ViewStatusLine {
  public:
    explicit ViewStatusLine(StatusLabel& status);
    ~ViewStatusLine();
    ViewStatusLine(const ViewStatusLine&) = delete;
    ViewStatusLine& operator=(const ViewStatusLine&) = delete;

    // Before the view's analysis starts, which writes its progress there.
    void Remember();
    void Show(const QString& text);
    void TakeAway();

  private:
    class Shared;
    Shared* SharedLines() const;

    // The lines kept beside the status line go with it, which may be before this view.
    QPointer<QObject> shared_;
};

}  // namespace orbitscope
