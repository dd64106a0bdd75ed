// Chart1: settings in the chart library's terms and the mouse behaviour of the chart.
#include "ui/chart/Chart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

#include "engine/Verdict.h"
#include "ui/chart/AxisStyle.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/Colours.h"
#include "ui/chart/PointSeries.h"
#include "ui/chart/XValueLegend.h"

namespace orbitscope {

namespace {

// The left axis: one minor tick between major ticks.
class OneSubTickTicker : public QCPAxisTicker {
  protected:
    int getSubTickCount(double) override { return 1; }
};

constexpr int kReadoutRadius = 4;

// Each wheel notch zooms by this factor, towards the pointer or away from it.

// Every number of the readout, the pointer's and a point's alike: to the digits that one
// pixel resolves, so two readouts on one axis line up and a point reads as exactly as it can
// be pointed at.
QString ReadoutNumber(double value, double pixelSize) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    const double decimals = pixelSize > 0 ? std::ceil(-std::log10(pixelSize)) : 6;
    if (decimals > 12 || std::abs(value) >= 1e9) return russian.toString(value, 'g', 6);
    return russian.toString(value, 'f', static_cast<int>(std::max(decimals, 0.0)));
}

}  // namespace

ChartController::ChartController(QCustomPlot* chart) : QObject(chart), chart_(chart) {
    Configure();
    zoomAnimation_.setStartValue(0.0);
    zoomAnimation_.setEndValue(1.0);
    connect(&zoomAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        auto mix = [t](const QCPRange& a, const QCPRange& b) {
            return QCPRange(a.lower + (b.lower - a.lower) * t, a.upper + (b.upper - a.upper) * t);
        };
        chart_->xAxis->setRange(mix(fromX_, toX_));
        chart_->yAxis->setRange(mix(fromY_, toY_));
        chart_->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(&zoomAnimation_, &QAbstractAnimation::finished, this, &ChartController::ViewChanged);
    // The readout names what is under the pointer as the last redraw shows it, so it follows
    // every redraw: a zoom, a pan, new points.
    connect(chart_, &QCustomPlot::afterReplot, this, [this] {
        replottedX_ = chart_->xAxis->range();
        replottedY_ = chart_->yAxis->range();
        replottedRows_ = LegendRows();
        RefreshReadout();
    });
    chart_->installEventFilter(this);
    chart_->setMouseTracking(true);
}

void ChartController::Configure() {
    QCustomPlot& c = *chart_;
    const QFont font = c.font();
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    c.setLocale(russian);
    // The panel shows through the unfilled wall, around the markers' outlines.
    c.setBackground(ToQColor(kPanelColour));
    c.axisRect()->setBackground(Qt::NoBrush);
    c.plotLayout()->setMargins(QMargins(5, 5, 5, 5));
    c.setNoAntialiasingOnDrag(true);
    c.setPlottingHints(QCP::phCacheLabels);

    const QColor ink = ToQColor(kPanelInk);
    for (QCPAxis* axis : {c.xAxis, c.yAxis}) StyleAxis(axis, font);
    c.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new OneSubTickTicker));
    c.yAxis->setSubTickLength(0, 4);

    // Title above at the left, foot below in the centre.
    auto* title = new QCPTextElement(&c, QStringLiteral("a2"), font);
    title->setTextColor(ink);
    title->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("Title"));
    auto* foot = new QCPTextElement(&c, QStringLiteral("a1"), font);
    foot->setTextColor(ink);
    foot->setObjectName(QStringLiteral("Foot"));
    c.plotLayout()->insertRow(0);
    c.plotLayout()->addElement(0, 0, title);
    c.plotLayout()->addElement(2, 0, foot);

    // The legend stands right of the plot, in the same row.
    QCPAxisRect* plot = c.axisRect();
    c.plotLayout()->take(plot);
    c.plotLayout()->simplify();
    auto* body = new QCPLayoutGrid;
    c.plotLayout()->insertRow(1);
    c.plotLayout()->addElement(1, 0, body);
    body->addElement(0, 0, plot);
    plot->insetLayout()->take(c.legend);
    body->addElement(0, 1, c.legend);
    body->setColumnStretchFactor(1, 0.01);
    c.plotLayout()->setRowStretchFactor(0, 0.01);
    c.plotLayout()->setRowStretchFactor(2, 0.01);
    c.legend->setVisible(true);
    c.legend->setFont(font);
    c.legend->setBrush(ToQColor(kLegendColour));

    // The points' layer has a buffer of its own, to be drawn again alone (Refresh).
    c.layer(QStringLiteral("main"))->setMode(QCPLayer::lmBuffered);
    series_ = new TPointSeries(c.xAxis, c.yAxis);
    series_->setName(QStringLiteral("Series1"));
    series_->removeFromLegend();
    c.legend->clearItems();
    legendItem_ = new XValueLegendItem(c.legend, series_);
    legendItem_->setFont(font);
    c.legend->addItem(legendItem_);
    c.legend->setMaximumSize(legendItem_->minimumOuterSizeHint().width() + 12, QWIDGETSIZE_MAX);

    band_ = new QRubberBand(QRubberBand::Rectangle, &c);
}

void ChartController::Clear() {
    series_->Clear();
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void ChartController::Append(const PointChunk& chunk) {
    series_->Append(chunk);
}

void ChartController::Append(const RasterPiece& piece) {
    series_->Append(piece);
}

void ChartController::Expect(const std::optional<PlotBounds>& bounds) {
    series_->SetExpected(bounds);
}

void ChartController::Refresh(QCustomPlot::RefreshPriority priority) {
    // Fitted already to what the points cover, at the chart's size: as a scan goes within the
    // bounds it expects, the tick labels need not be laid out again for every piece.
    // The legend's rows take room from the plot too.
    const bool fitted = series_->Extent() == fittedExtent_ && chart_->size() == fittedSize_ &&
                        LegendRows() == fittedRows_ && chart_->xAxis->range() == fittedX_ &&
                        chart_->yAxis->range() == fittedY_;
    if (!zoomed_ && !fitted) {
        // The margins that keep whole markers inside depend on the plot's size in pixels, and
        // that on the tick labels of the new ranges: fit, lay out, and fit again.
        for (int pass = 0; pass < 2; ++pass) {
            for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins,
                               QCPLayoutElement::upLayout}) {
                chart_->plotLayout()->update(phase);
            }
            bool found = false;
            const QCPRange x = series_->InflatedKeyRange(found);
            if (!found) break;
            chart_->xAxis->setRange(x);
            chart_->yAxis->setRange(series_->InflatedValueRange(found));
        }
        fittedExtent_ = series_->Extent();
        fittedSize_ = chart_->size();
        fittedRows_ = LegendRows();
        fittedX_ = chart_->xAxis->range();
        fittedY_ = chart_->yAxis->range();
    }
    // While a run adds points at ranges that stay, only the points' layer is drawn again: the
    // axes, their labels and the legend keep their pictures.
    if (priority == QCustomPlot::rpQueuedReplot && chart_->xAxis->range() == replottedX_ &&
        chart_->yAxis->range() == replottedY_ && LegendRows() == replottedRows_) {
        series_->layer()->replot();
        if (pointer_) emit ReadoutChanged(ReadoutAt(*pointer_));
        return;
    }
    chart_->replot(priority);
}

std::size_t ChartController::LegendRows() const {
    return std::min<std::size_t>(static_cast<std::size_t>(std::max(legendItem_->RowsShown(), 0)),
                                 series_->Count());
}

void ChartController::AnimateTo(const QCPRange& x, const QCPRange& y) {
    zoomAnimation_.stop();
    fromX_ = chart_->xAxis->range();
    fromY_ = chart_->yAxis->range();
    toX_ = x;
    toY_ = y;
    zoomAnimation_.setDuration(std::max(zoomDuration_, 1));
    zoomAnimation_.start();
}

bool ChartController::ZoomAnimating() const {
    return zoomAnimation_.state() == QAbstractAnimation::Running;
}

void ChartController::ZoomTo(const QRect& pixels) {
    const QCPAxis* x = chart_->xAxis;
    const QCPAxis* y = chart_->yAxis;
    QCPRange xr(x->pixelToCoord(pixels.left()), x->pixelToCoord(pixels.right()));
    QCPRange yr(y->pixelToCoord(pixels.bottom()), y->pixelToCoord(pixels.top()));
    xr.normalize();
    yr.normalize();
    zoomed_ = true;
    AnimateTo(xr, yr);
}

void ChartController::UndoZoom() {
    zoomed_ = false;
    bool found = false;
    const QCPRange x = series_->InflatedKeyRange(found);
    if (!found) {
        chart_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    AnimateTo(x, series_->InflatedValueRange(found));
}

void ChartController::ResetZoom() {
    zoomAnimation_.stop();
    zoomed_ = false;
}

void ChartController::HoldView() {
    zoomAnimation_.stop();
    zoomed_ = true;
}

void ChartController::ZoomAround(QPoint pixel, double factor) {
    zoomAnimation_.stop();
    zoomed_ = true;
    chart_->xAxis->scaleRange(factor, chart_->xAxis->pixelToCoord(pixel.x()));
    chart_->yAxis->scaleRange(factor, chart_->yAxis->pixelToCoord(pixel.y()));
    chart_->replot(QCustomPlot::rpQueuedReplot);
    emit ViewChanged();
}

QString ChartController::ReadoutAt(QPoint pos) const {
    const QRect area = chart_->axisRect()->rect();
    if (!area.contains(pos)) return {};
    const double x = chart_->xAxis->pixelToCoord(pos.x());
    const double y = chart_->yAxis->pixelToCoord(pos.y());
    const double pixelX = std::abs(chart_->xAxis->pixelToCoord(pos.x() + 1) - x);
    const double pixelY = std::abs(chart_->yAxis->pixelToCoord(pos.y() + 1) - y);
    QString text =
        QStringLiteral("x = %1; y = %2").arg(ReadoutNumber(x, pixelX), ReadoutNumber(y, pixelY));
    for (const ReadoutPart& readoutPart : readoutParts_) {
        const QString part = readoutPart(x, y);
        if (!part.isEmpty()) text += QStringLiteral("   ") + part;
    }
    const long index = PointAt(pos);
    if (index >= 0) {
        const PlotPoint& p = series_->Point(static_cast<std::size_t>(index));
        text += QStringLiteral("   точка (%1; %2)")
                    .arg(ReadoutNumber(p.x, pixelX), ReadoutNumber(p.y, pixelY));
        if (p.verdict >= 0 && p.verdict < kVerdictCount) {
            const std::string_view verdict = InfoOf(static_cast<Verdict>(p.verdict)).text;
            text += QStringLiteral(": ") +
                    QString::fromUtf8(verdict.data(), static_cast<qsizetype>(verdict.size()));
            if (pointNote_) text += pointNote_(index);
        }
    }
    return text;
}

void ChartController::RefreshReadout() {
    if (pointer_) emit ReadoutChanged(ReadoutAt(*pointer_));
}

long ChartController::PointAt(QPoint pos) const {
    // A hidden series was last drawn for another view: its pixels name no point now.
    if (!series_->visible()) return -1;
    return series_->PointNear(pos, kReadoutRadius);
}

bool ChartController::OnMouse(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (event->button() == Qt::LeftButton) {
                drag_ = Drag::Zoom;
                dragStart_ = pos;
                band_->setGeometry(QRect(pos, QSize()));
                band_->show();
                return true;
            }
            if (event->button() == Qt::RightButton) {
                drag_ = Drag::Pan;
                dragStart_ = pos;
                panX_ = chart_->xAxis->range();
                panY_ = chart_->yAxis->range();
                zoomAnimation_.stop();
                return true;
            }
            return false;
        case QEvent::MouseMove:
            pointer_ = pos;
            emit ReadoutChanged(ReadoutAt(pos));
            if (drag_ == Drag::Zoom) {
                band_->setGeometry(QRect(dragStart_, pos).normalized());
                return true;
            }
            if (drag_ == Drag::Pan) {
                const QCPAxis* x = chart_->xAxis;
                const QCPAxis* y = chart_->yAxis;
                const double dx = x->pixelToCoord(dragStart_.x()) - x->pixelToCoord(pos.x());
                const double dy = y->pixelToCoord(dragStart_.y()) - y->pixelToCoord(pos.y());
                if (dx != 0 || dy != 0) zoomed_ = true;
                chart_->xAxis->setRange(panX_.lower + dx, panX_.upper + dx);
                chart_->yAxis->setRange(panY_.lower + dy, panY_.upper + dy);
                chart_->replot(QCustomPlot::rpQueuedReplot);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease: {
            const Drag drag = drag_;
            drag_ = Drag::None;
            if (drag == Drag::Pan) {
                if ((pos - dragStart_).manhattanLength() <= kDragThreshold) {
                    emit ContextMenuAt(pos);
                } else {
                    emit ViewChanged();
                }
            }
            if (drag != Drag::Zoom) return drag == Drag::Pan;
            band_->hide();
            const DragZoom zoom = DragZoomOf(pos - dragStart_);
            if (zoom == DragZoom::In) ZoomTo(QRect(dragStart_, pos));
            if (zoom == DragZoom::Back) UndoZoom();
            if ((pos - dragStart_).manhattanLength() <= kDragThreshold) emit ClickedAt(pos);
            return true;
        }
        default:
            return false;
    }
}

bool ChartController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chart_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                return OnMouse(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                emit DoubleClickedAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            case QEvent::Wheel: {
                const auto* wheel = static_cast<QWheelEvent*>(event);
                const QPoint pos = wheel->position().toPoint();
                if (!chart_->axisRect()->rect().contains(pos) || wheel->angleDelta().y() == 0) {
                    return false;
                }
                // Away from the user (a positive delta) zooms in.
                ZoomAround(pos, WheelZoomFactor(wheel->angleDelta().y()));
                return true;
            }
            case QEvent::ToolTip: {
                const auto* help = static_cast<QHelpEvent*>(event);
                if (!legendItem_->outerRect().contains(help->pos())) return false;
                QToolTip::showText(help->globalPos(), legendItem_->ToolTipAt(help->pos()), chart_);
                return true;
            }
            case QEvent::Leave:
                pointer_.reset();
                emit ReadoutChanged(QString());
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orbitscope
