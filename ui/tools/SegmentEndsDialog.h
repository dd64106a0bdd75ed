// «Диаграмма вдоль отрезка…» in the chart's menu: the segment's ends typed as a1 and a2 of its
// start and its end, a decimal comma accepted. «OK» with a text that is no number, one beyond
// a double or two ends at one point names the box at fault and keeps the dialog open; the texts
// stay for the next time.
#pragma once

#include <QDialog>

#include <array>

#include "modes/AttractorDiagram.h"

class QLabel;
class QLineEdit;

namespace orbitscope {

class SegmentEndsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SegmentEndsDialog(QWidget* parent);

    // The boxes: a1 and a2 of the start, then of the end.
    QLineEdit* Box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }
    QLabel* Error() const { return error_; }

    void accept() override;

  signals:
    // «OK» with ends that make a segment.
    void Chosen(const orbitscope::ParameterSegment& segment);

  private:
    std::array<QLineEdit*, 4> boxes_{};
    QLabel* error_;
};

}  // namespace orbitscope
