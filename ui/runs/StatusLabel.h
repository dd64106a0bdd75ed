// The status line under the chart: a one-line label that shows its message whole however long
// it is, cut in the middle to its width so that both the start and the end show, with the
// full text as its tooltip. text() stays the message as set, and every message set is said, for
// a window that shows the line in full elsewhere.
#pragma once

#include <QLabel>

namespace orbitscope {

class StatusLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // What the line shows of text().
    QString ShownText() const;
    // As QLabel's, saying the new message; the status line is set through this class only.
    void setText(const QString& text);
    void clear() { setText(QString()); }

  signals:
    void TextSet(const QString& text);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orbitscope
