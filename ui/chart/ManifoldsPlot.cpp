#include "ui/chart/ManifoldsPlot.h"
#include "ui/chart/Utf8Text.h"

#include <qcustomplot.h>

#include <array>
#include <utility>

namespace orbitscope {

namespace {

// Colours the verdicts and the curves do not use; the unstable branches solid, the stable ones
// dashed, so that the kinds differ in grey too.
constexpr std::array<QRgb, 8> kBranchColours{0xE6194B, 0x3CB44B, 0x4363D8, 0xF58231,
                                             0x911EB4, 0x42D4F4, 0x9A6324, 0x000075};
// More branches than colours (a cycle of period 3 and more) share one per kind and side.
constexpr std::size_t kKeyedBranches = kBranchColours.size();
constexpr double kLineWidth = 1.5;
constexpr double kSaddleSize = 9;

}  // namespace

// Above the points and the cells, below the axes and the key.
ManifoldsPlot::ManifoldsPlot(QCustomPlot* chart)
    : KeyedOverlay(chart, QStringLiteral("manifolds")) {}

void ManifoldsPlot::Show(SaddleManifolds manifolds) {
    Clear();
    const bool each = manifolds.branches.size() <= kKeyedBranches;
    std::array<bool, 4> named{};  // by kind and side, where branches share colours
    for (std::size_t i = 0; i < manifolds.branches.size(); ++i) {
        const ManifoldBranch& branch = manifolds.branches[i];
        const bool stable = branch.kind == ManifoldKind::Stable;
        const std::size_t shared = (stable ? 2 : 0) + branch.side;
        const QColor colour(kBranchColours[each ? i : shared]);
        QPen pen(colour, kLineWidth, stable ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap,
                 Qt::RoundJoin);
        QCPCurve* line = NewCurve(pen);
        QVector<double> x, y;
        x.reserve(static_cast<qsizetype>(branch.points.size()));
        y.reserve(static_cast<qsizetype>(branch.points.size()));
        for (const ManifoldPoint& p : branch.points) {
            x << static_cast<double>(p.x);
            y << static_cast<double>(p.y);
        }
        line->setData(x, y);
        const QString kind = Utf8Text(EntryOf(branch.kind).title);
        if (each) {
            line->setName(QStringLiteral("%1, точка %2, ветвь %3")
                              .arg(kind)
                              .arg(branch.cyclePoint + 1)
                              .arg(branch.side + 1));
            line->addToLegend(Key());
        } else if (!std::exchange(named[shared], true)) {
            line->setName(QStringLiteral("%1, ветви %2").arg(kind).arg(branch.side + 1));
            line->addToLegend(Key());
        }
        lines_.push_back(line);
    }
    saddle_ = NewCurve(Qt::NoPen);
    saddle_->setLineStyle(QCPCurve::lsNone);
    saddle_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 2),
                                             QBrush(Qt::white), kSaddleSize));
    saddle_->setName(QStringLiteral("седло периода %1").arg(manifolds.saddle.period));
    QVector<double> x, y;
    for (const SaddlePoint& point : manifolds.saddle.points) {
        x << static_cast<double>(point.at.previous);
        y << static_cast<double>(point.at.current);
    }
    saddle_->setData(x, y);
    saddle_->addToLegend(Key());
    ShowKey();
    shown_ = std::move(manifolds);
    chart_->replot(QCustomPlot::rpQueuedReplot);
    emit Changed();
}

void ManifoldsPlot::Clear() {
    if (!shown_) return;
    HideKey();
    for (QCPCurve* curve : lines_) chart_->removePlottable(curve);
    lines_.clear();
    chart_->removePlottable(std::exchange(saddle_, nullptr));
    shown_.reset();
    chart_->replot(QCustomPlot::rpQueuedReplot);
    emit Changed();
}

}  // namespace orbitscope
