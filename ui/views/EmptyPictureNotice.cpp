/*
 * Explains a blank picture in the status line. A finished picture leads to Check, which passes the
 * run's inputs, its sweep and the number of points drawn to EmptyPictureStatus; that text names
 * the limit at fault, or is empty when the limits are not the reason.
 */
#include "ui/views/EmptyPictureNotice.h"

#include <QLabel>

#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/chart/PointSeries.h"

namespace orbitscope {

namespace {

QString Number(double value) {
    return QString::fromStdString(FloatToStr(value));
}

// "нижний предел a1 (5) не меньше верхнего (-5)", or empty when the lower one is below.
QString NotBelow(const char* name, double from, double to) {
    // Equal limits count as not below, and so does a NaN, since the comparison is then false.
    if (from < to) return {};
    return QStringLiteral("нижний предел %1 (%2) не меньше верхнего (%3)")
        .arg(QString::fromUtf8(name), Number(from), Number(to));
}

}  // namespace

QString EmptyPictureStatus(const FormInputs& inputs, const SweepValues& sweep, std::size_t points) {
    if (points > 0) return {};
    if (inputs.workMode == kSolutionRegion) {
        QString limit = NotBelow("a1", sweep.A1From, sweep.A1To);
        // One limit is named at a time: with a1 from 5 to -5 and a2 from 3 to 1, the text speaks
        // of a1 alone.
        if (limit.isEmpty()) limit = NotBelow("a2", sweep.A2From, sweep.A2To);
        if (!limit.isEmpty()) return QStringLiteral("Пределы не дают ни одной клетки: ") + limit;
    } else if (inputs.workMode == kBifurcation) {
        const QString limit = NotBelow("a2", sweep.A2From, sweep.A2To);
        if (!limit.isEmpty()) {
            return QStringLiteral("Пределы не дают ни одного значения a2: ") + limit;
        }
    }
    return {};
}

EmptyPictureNotice::EmptyPictureNotice(const ViewHost& host) : QObject(&host.window), host_(host) {
    connect(&host.runs, &RunCarrier::PictureChanged, this, [this](const NewPicture& picture) {
        if (picture.drawn && picture.whole) Check();
    });
}

void EmptyPictureNotice::Check() {
    // A message already in the status line is kept; an empty result below then leaves the line as
    // empty as it was.
    if (!host_.status.text().isEmpty()) return;
    host_.status.setText(EmptyPictureStatus(host_.runs.RunInputs(), host_.runs.State().sweep,
                                            host_.Series().Count()));
}

}  // namespace orbitscope
