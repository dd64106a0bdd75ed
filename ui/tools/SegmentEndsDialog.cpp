/*
 * Reads the two ends of a segment from four text boxes. OK leads to accept, which takes the boxes
 * in order through ProblemOf, stops at the first that fails, and closes the dialog only when the
 * values make a segment, which Chosen then carries. Captions, boxes and values share one index.
 */
#include "ui/tools/SegmentEndsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/BoxText.h"
#include "platform/Errors.h"

namespace orbitscope {

namespace {

constexpr std::array<const char*, 4> kCaptions{"Начало, a1", "Начало, a2", "Конец, a1",
                                               "Конец, a2"};

// What is wrong with the box's text, or nothing with its value in `value`.
QString ProblemOf(const QLineEdit& box, Extended& value) {
    // The parser reports bad text by throwing; its message becomes the returned text, so an empty
    // return means `value` was set.
    try {
        // The window's axis holds the ends as doubles.
        value = BoxToFloatWithinDouble(box.text().toStdString(), std::nullopt);
    } catch (const Exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

SegmentEndsDialog::SegmentEndsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Диаграмма вдоль отрезка"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QLineEdit;
        form->addRow(QString::fromUtf8(kCaptions[i]), boxes_[i]);
    }
    error_ = new QLabel;
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #C00000"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &SegmentEndsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SegmentEndsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);
}

void SegmentEndsDialog::accept() {
    std::array<Extended, 4> values{};
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const QString problem = ProblemOf(*boxes_[i], values[i]);
        if (problem.isEmpty()) continue;
        error_->setText(QStringLiteral("«%1»: %2").arg(QString::fromUtf8(kCaptions[i]), problem));
        boxes_[i]->setFocus();
        // With the text selected, typing replaces the rejected value at once.
        boxes_[i]->selectAll();
        return;
    }
    // Filled by position, so the boxes must stay in the order a1, a2 of the start, then a1, a2 of
    // the end.
    const ParameterSegment segment{values[0], values[1], values[2], values[3]};
    // Compared as doubles, since ends that differ only beyond that precision are one point on the
    // window's axis: 1 and 1 + 1e-18 both become 1. One equal coordinate is fine, as in a segment
    // along a1 or a2 alone.
    if (static_cast<double>(segment.a1From) == static_cast<double>(segment.a1To) &&
        static_cast<double>(segment.a2From) == static_cast<double>(segment.a2To)) {
        error_->setText(QStringLiteral("Начало и конец отрезка совпадают"));
        boxes_[2]->setFocus();
        return;
    }
    error_->clear();
    // Closes the dialog before the signal, so whatever Chosen opens does not appear under a modal
    // dialog.
    QDialog::accept();
    emit Chosen(segment);
}

}  // namespace orbitscope
