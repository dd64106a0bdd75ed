// The status line under the chart: a one-line label that shows its message whole however long
// it is, cut in the middle to its width so that both the start and the end show, with the
// full text as its tooltip. text() stays the message as set.
#pragma once

#include <QLabel>

namespace orbitscope {

class StatusLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // What the line shows of text().
    QString ShownText() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orbitscope
