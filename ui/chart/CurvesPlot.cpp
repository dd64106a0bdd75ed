/*
 * Draws a cycle's bifurcation curves as layered chart curves and answers tooltip requests at their
 * special points. Show clears the old picture, builds two edges and a coloured line for each run
 * of one criticality, then the key's dash samples and the special points, and last moves the data
 * into shown_. Clear and ToolTipAt do nothing while shown_ is empty, and the raw curve pointers,
 * whose curves the chart owns, are valid only between Show and Clear.
 */
#include "ui/chart/CurvesPlot.h"

#include <QHelpEvent>
#include <QToolTip>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/NumberText.h"
#include "ui/chart/Utf8Text.h"

namespace orbitscope {

namespace {

struct CurveStyle {
    CurveKind kind;
    // Written without alpha: QColor ignores that part of a QRgb and makes the colour opaque.
    QRgb colour;
};

// Colours the verdicts do not use.
constexpr std::array<CurveStyle, 3> kCurveStyles{{
    {CurveKind::Fold, 0xFF40FF},
    {CurveKind::Flip, 0xFF9900},
    {CurveKind::NeimarkSacker, 0xA080FF},
}};
static_assert(kCurveStyles.size() == kCurveKinds.size());

// Show takes a kind's colour and its name from two tables with one index, so the tables must agree
// place by place; a reordered entry stops the build.
constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < kCurveStyles.size(); ++i) {
        if (kCurveStyles[i].kind != kCurveKinds[i].kind) return false;
    }
    return true;
}
static_assert(InKindOrder(), "a kind's style stands where its entry does");

// A curve is solid where its bifurcation is soft, dashed where hard, dotted where degenerate.
constexpr std::array<Qt::PenStyle, 3> kCriticalityDashes{Qt::SolidLine, Qt::DashLine, Qt::DotLine};
static_assert(kCriticalityDashes.size() == kCriticalities.size());
constexpr QRgb kKeyDashColour = 0x404040;

// The normal form's coefficient of each kind, as a tooltip names it.
constexpr std::array<std::string_view, 3> kCoefficientNames{"a", "c", "l1"};
static_assert(kCoefficientNames.size() == kCurveKinds.size());

constexpr double kLineWidth = 2.5;
// Beneath each line, outermost first: a light edge and a dark one, so that one of them stands
// out from any colour under the curve, its own kind's too (the fold's magenta on a domain of
// period 5).
struct Edge {
    QRgb colour;
    // The full pen width, centred on the curve: widths of 7.5, 5 and 2.5 leave each edge 1.25
    // pixels showing on either side.
    double width;
};
constexpr std::array<Edge, 2> kEdges{{{0xFFFFFF, 7.5}, {0x202020, 5}}};

// A curve's entry in the key, its swatch drawn over the curve's two edges as on the plot, so
// that the key shows what to look for over any colour.
class OutlinedCurveItem : public QCPPlottableLegendItem {
  public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

  protected:
    // The edges go first, since the base class then paints the name and the curve's own swatch
    // over them. The clip and the pen are restored before that, so the name is not cut to the
    // icon.
    void draw(QCPPainter* painter) override {
        const QRect icon(mRect.topLeft(), mParentLegend->iconSize());
        const double middle = icon.top() + (icon.height() / 2.0);
        painter->save();
        painter->setClipRect(icon, Qt::IntersectClip);
        for (const Edge& edge : kEdges) {
            painter->setPen(QPen(QColor(edge.colour), edge.width, Qt::SolidLine, Qt::FlatCap));
            // QRect::right() is the last pixel inside, one short of the true edge.
            painter->drawLine(QLineF(icon.left(), middle, icon.right() + 1, middle));
        }
        painter->restore();
        QCPPlottableLegendItem::draw(painter);
    }
};
constexpr double kSpecialSize = 10;
// In pixels from a special point's centre: the circle of 10 with its ring of 2 reaches 5 + 1 = 6,
// so the tooltip answers over the whole dot.
constexpr int kToolTipRadius = 6;

}  // namespace

CurvesPlot::CurvesPlot(QCustomPlot* chart) : KeyedOverlay(chart, QStringLiteral("curves")) {
    chart->installEventFilter(this);
}

// When curves are already drawn, Changed is emitted twice: by Clear, with Shown() empty, and again
// at the end with the new curves in place.
void CurvesPlot::Show(CurvesOfCycle curves) {
    Clear();
    std::array<bool, kCurveKinds.size()> named{};
    std::array<bool, kCriticalities.size()> dashed{};
    for (const BifurcationCurve& curve : curves.curves) {
        const std::size_t kind = static_cast<std::size_t>(curve.kind);
        // Made even for a curve without points, so that Lines() keeps the same indices as the
        // curves.
        std::vector<QCPCurve*>& runs = lines_.emplace_back();
        // A line for each run of points of one criticality, up to the next run's first point so
        // that the curve stays whole.
        const auto criticalityAt = [&curve](std::size_t i) {
            // A point with no form of its own counts as degenerate, and so is drawn dotted.
            return i < curve.forms.size() ? curve.forms[i].criticality : Criticality::Degenerate;
        };
        for (std::size_t from = 0; from < curve.points.size();) {
            const Criticality criticality = criticalityAt(from);
            std::size_t to = from + 1;
            while (to < curve.points.size() && criticalityAt(to) == criticality) ++to;
            // With five points, three soft and then two hard, the first run has from 0 and to 3
            // and draws points 0 to 3; the second draws 3 and 4, where `last` is held to the final
            // index.
            const std::size_t last = std::min(to, curve.points.size() - 1);
            std::vector<QCPCurve*> edges;
            for (const Edge& edge : kEdges) {
                // The edges are made before their line because a layer draws its curves in the
                // order they joined it.
                edges.push_back(NewCurve(QPen(QColor(edge.colour), edge.width, Qt::SolidLine,
                                              Qt::RoundCap, Qt::RoundJoin)));
            }
            const std::size_t dash = static_cast<std::size_t>(criticality);
            QCPCurve* line = NewCurve(QPen(QColor(kCurveStyles[kind].colour), kLineWidth,
                                           kCriticalityDashes[dash], Qt::FlatCap, Qt::RoundJoin));
            QVector<double> a1, a2;
            for (std::size_t i = from; i <= last; ++i) {
                a1 << static_cast<double>(curve.points[i].a1);
                a2 << static_cast<double>(curve.points[i].a2);
            }
            line->setData(a1, a2);
            // The edges share the line's data container rather than holding copies.
            for (QCPCurve* edge : edges) edge->setData(line->data());
            // Only the first run of a kind names it in the key, however many curves and runs
            // follow.
            if (!std::exchange(named[kind], true)) {
                line->setName(Utf8Text(kCurveKinds[kind].name));
                Key()->addItem(new OutlinedCurveItem(Key(), line));
            }
            dashed[dash] = true;
            runs.push_back(line);
            edges_.insert(edges_.end(), edges.begin(), edges.end());
            from = to;
        }
    }
    // The dashes' meaning, by samples of no points, after the kinds.
    for (std::size_t dash = 0; dash < dashed.size(); ++dash) {
        if (!dashed[dash]) continue;
        QCPCurve* sample = NewCurve(QPen(QColor(kKeyDashColour), kLineWidth,
                                         kCriticalityDashes[dash], Qt::FlatCap, Qt::RoundJoin));
        sample->setName(QStringLiteral("бифуркация ") + Utf8Text(kCriticalities[dash].name));
        Key()->addItem(new OutlinedCurveItem(Key(), sample));
        samples_.push_back(sample);
    }
    // Made after the lines, so the dots lie on top of them. The curve exists even with no special
    // points, but enters the key only when there are some.
    specials_ = NewCurve(Qt::NoPen);
    specials_->setLineStyle(QCPCurve::lsNone);
    specials_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 2),
                                               QBrush(Qt::white), kSpecialSize));
    specials_->setName(QStringLiteral("особые точки"));
    QVector<double> a1, a2;
    for (const BifurcationCurve& curve : curves.curves) {
        for (const SpecialPoint& special : curve.special) {
            a1 << static_cast<double>(special.at.a1);
            a2 << static_cast<double>(special.at.a2);
        }
    }
    specials_->setData(a1, a2);
    if (!a1.isEmpty()) specials_->addToLegend(Key());
    ShowKey();
    shown_ = std::move(curves);
    chart_->replot(QCustomPlot::rpQueuedReplot);
    emit Changed();
}

// The key is emptied first, while its curves still exist: removePlottable deletes a curve and
// drops it from the chart's own legend, not from this key. With nothing drawn it returns early and
// emits nothing.
void CurvesPlot::Clear() {
    if (!shown_) return;
    HideKey();
    for (const std::vector<QCPCurve*>& runs : lines_) {
        for (QCPCurve* line : runs) chart_->removePlottable(line);
    }
    lines_.clear();
    for (std::vector<QCPCurve*>* curves : {&edges_, &samples_}) {
        for (QCPCurve* curve : *curves) chart_->removePlottable(curve);
        curves->clear();
    }
    chart_->removePlottable(std::exchange(specials_, nullptr));
    shown_.reset();
    chart_->replot(QCustomPlot::rpQueuedReplot);
    emit Changed();
}

QString CurvesPlot::ToolTipAt(QPoint pixel) const {
    if (!shown_ || !chart_->axisRect()->rect().contains(pixel)) return {};
    const SpecialPoint* nearest = nullptr;
    CurveKind on = CurveKind::Fold;
    double nearestDistance = kToolTipRadius;
    for (const BifurcationCurve& curve : shown_->curves) {
        for (const SpecialPoint& special : curve.special) {
            const double dx =
                chart_->xAxis->coordToPixel(static_cast<double>(special.at.a1)) - pixel.x();
            const double dy =
                chart_->yAxis->coordToPixel(static_cast<double>(special.at.a2)) - pixel.y();
            // The radius is the first limit and shrinks to each nearer point; a point exactly 6
            // pixels away still counts, and of two equally near the later wins.
            if (const double distance = std::hypot(dx, dy); distance <= nearestDistance) {
                nearest = &special;
                nearestDistance = distance;
                on = curve.kind;
            }
        }
    }
    if (nearest == nullptr) return {};
    // The five texts go in by one call, so a percent sign within one is not taken for a place
    // marker. The coefficient's name follows the curve's kind, not the special point's.
    return QStringLiteral("%1: a1 = %2; a2 = %3; коэффициент %4 %5")
        .arg(Utf8Text(kSpecialKinds[static_cast<std::size_t>(nearest->kind)].name),
             QString::fromStdString(FloatToStr(nearest->at.a1)),
             QString::fromStdString(FloatToStr(nearest->at.a2)),
             Utf8Text(kCoefficientNames[static_cast<std::size_t>(on)]),
             QString::fromStdString(FloatToStr(nearest->coefficient)));
}

// The event is consumed only where a special point has text to show; elsewhere the chart handles
// its tooltip as usual.
bool CurvesPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chart_ && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const QString text = ToolTipAt(help->pos()); !text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, chart_);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orbitscope
