/*
 * Shows the attractor diagram along a parameter segment and computes it anew for the part zoomed
 * to. Positions p run from 0 to 1 along the segment, and axis_ converts between them and the
 * values on the x axis. Show, a drag and the settled wheel all go through Request, which clips the
 * part, moves the axis and starts a run that fills requested_. On success Draw copies the part to
 * shown_ and its bounds and paints it. Mouse and wheel events reach the window through an event
 * filter on the chart, before the chart sees them.
 */
#include "ui/tools/SegmentDiagramWindow.h"

#include <QLabel>
#include <QRubberBand>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/Colours.h"
#include "ui/chart/DensityMap.h"
#include "ui/tools/ToolPlacement.h"

namespace orbitscope {

namespace {

constexpr QSize kWindowSize(760, 520);
// Fixed margins keep the plot's width, and so its columns, from following the tick labels.
constexpr QMargins kPlotMargins(70, 10, 20, 45);
// The x range is shown with this much room above and below.
constexpr double kValueMargin = 0.03;
// A part narrower than this is not computed: its columns would repeat one parameter.
constexpr double kNarrowestPart = 1e-12;

QString Number(Extended value) {
    return QString::fromStdString(FloatToStr(value));
}

void Dress(QCustomPlot& chart) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    chart.setLocale(russian);
    chart.setBackground(ToQColor(kPanelColour));
    // Must be off, or the layout would work out margins of its own and replace the fixed ones.
    chart.axisRect()->setAutoMargins(QCP::msNone);
    chart.axisRect()->setMargins(kPlotMargins);
    const QColor ink = ToQColor(kPanelInk);
    for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
        axis->setBasePen(QPen(ink));
        axis->setTickPen(QPen(ink));
        axis->setSubTickPen(QPen(ink));
        axis->setTickLabelColor(ink);
        axis->setLabelColor(ink);
        axis->grid()->setVisible(false);
        axis->setNumberFormat(QStringLiteral("g"));
    }
    chart.yAxis->setLabel(QStringLiteral("x"));
}

}  // namespace

SegmentDiagramWindow::SegmentDiagramWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), tool_(new ToolRun(this)) {
    setWindowTitle(QStringLiteral("Диаграмма вдоль отрезка"));
    setObjectName(QStringLiteral("SegmentDiagramWindow"));
    resize(kWindowSize);
    PlaceBeside(*this, parent);
    ends_ = new QLabel;
    ends_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chart_ = new QCustomPlot;
    Dress(*chart_);
    map_ = NewDensityMap(chart_->xAxis, chart_->yAxis);
    // A child of the chart, so its geometry is in the same pixels as the chart's mouse events.
    band_ = new QRubberBand(QRubberBand::Rectangle, chart_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ends_);
    layout->addWidget(chart_, 1);
    layout->addLayout(tool_->Foot());

    connect(tool_, &ToolRun::Succeeded, this, &SegmentDiagramWindow::Draw);
    connect(tool_, &ToolRun::Ended, this, &SegmentDiagramWindow::RunEnded);
    // A wheel's turns still to settle are a request too.
    connect(tool_, &ToolRun::Stopping, &settle_, &QTimer::stop);
    settle_.setSingleShot(true);
    // Each wheel turn restarts this timer, so computing waits until the wheel has rested.
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] {
        const QCPRange shown = chart_->xAxis->range();
        // Turned out at the whole segment already: nothing new to compute.
        if (!Running() && shown_ && shown == AxisRange(shownFrom_, shownTo_)) return;
        const double from = axis_.PositionOf(shown.lower), to = axis_.PositionOf(shown.upper);
        // On a segment where the parameter falls, the axis's lower end has the larger p, so the
        // two are sorted.
        Request(std::min(from, to), std::max(from, to));
    });
    chart_->installEventFilter(this);
}

void SegmentDiagramWindow::Show(const FormInputs& inputs, const ParameterSegment& segment) {
    inputs_ = inputs;
    segment_ = segment;
    axis_ = AxisOf(segment);
    chart_->xAxis->setLabel(axis_.label);
    ends_->setText(QStringLiteral("Начало: a1 = %1; a2 = %2    Конец: a1 = %3; a2 = %4")
                       .arg(Number(segment.a1From), Number(segment.a2From), Number(segment.a1To),
                            Number(segment.a2To)));
    // The old diagram belongs to another segment and would be wrong against the new axis, so it is
    // dropped and hidden.
    shown_.reset();
    map_->setVisible(false);
    show();
    raise();
    activateWindow();
    Request(0, 1);
}

// Takes positions along the segment, with from below to. What lies outside 0 to 1 is cut off, so
// -0.2 to 0.4 becomes 0 to 0.4.
void SegmentDiagramWindow::Request(double from, double to) {
    from = std::max(from, 0.0);
    to = std::min(to, 1.0);
    // Also ends a request that lies wholly outside: 1.2 to 1.5 is clipped to 1.2 to 1, which is
    // negative. The negated form refuses a value that is not a number too.
    if (!(to - from > kNarrowestPart)) return;
    // Moves the axis before the result is there, so the old diagram is seen stretched to the new
    // part meanwhile.
    chart_->xAxis->setRange(AxisRange(from, to));
    chart_->replot(QCustomPlot::rpQueuedReplot);
    const QRect area = chart_->axisRect()->rect();
    AttractorDiagramOptions options;
    // One column per pixel of the plot's width, and at least one when it has no size yet.
    options.columns = static_cast<unsigned>(std::max(area.width(), 1));
    // A row per pixel of the map's height inside the room, so that scaling drops none.
    options.densityRows =
        static_cast<unsigned>(std::max(std::floor(area.height() / (1 + (2 * kValueMargin))), 1.0));
    options.transient = transient_;
    // Cut from the whole segment and not from the part in view, because from and to are positions
    // on the whole.
    const ParameterSegment part = SubSegment(segment_, from, to);
    // A fresh diagram for each request, shared with its run, so a run still stopping cannot write
    // into the new one.
    requested_ = Part{from, to, std::make_shared<AttractorDiagram>()};
    tool_->Start(inputs_, [diagram = requested_.diagram, options, part](
                              ComputationState&, const Form& form, const RunOptions& run) {
        *diagram = ComputeAttractorDiagram(form.inputs, part, options, run);
    });
}

void SegmentDiagramWindow::Draw() {
    shown_ = requested_.diagram;
    // The bounds are kept with the diagram, for the timer to tell whether the view has changed
    // since.
    shownFrom_ = requested_.from;
    shownTo_ = requested_.to;
    SetDensity(*map_, *shown_, axis_.At(shownFrom_), axis_.At(shownTo_));
    const QCPRange values = DensityRange(*shown_);
    // Values from 0 to 2 get 0.06 on each side. The rows asked for in Request count on this same
    // margin.
    const double room = kValueMargin * std::max(values.size(), 1e-300);
    chart_->yAxis->setRange(values.lower - room, values.upper + room);
    chart_->replot(QCustomPlot::rpQueuedReplot);
    Status()->setText(QStringLiteral("%1 от %2 до %3; столбцов %4")
                          .arg(axis_.name, Number(axis_.At(shownFrom_)), Number(axis_.At(shownTo_)))
                          .arg(shown_->columns.size()));
}

double SegmentDiagramWindow::PositionAt(int pixel) const {
    return axis_.PositionOf(chart_->xAxis->pixelToCoord(pixel));
}

QCPRange SegmentDiagramWindow::AxisRange(double from, double to) const {
    // Puts the ends in rising order, as the axis does with its own range, so the two can be
    // compared: a2 going from 3 to 1 gives 1 to 3.
    return QCPRange(axis_.At(from), axis_.At(to)).sanitizedForLinScale();
}

// Returns true for an event it has used, which keeps it from the chart; the others go on to it.
bool SegmentDiagramWindow::OnMouse(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (event->button() != Qt::LeftButton) return false;
            dragging_ = true;
            dragStart_ = pos;
            band_->setGeometry(QRect(pos, QSize()));
            band_->show();
            return true;
        case QEvent::MouseMove:
            if (!dragging_) return false;
            // The pointer may be left of or above the start, which would give the band a negative
            // size.
            band_->setGeometry(QRect(dragStart_, pos).normalized());
            return true;
        case QEvent::MouseButtonRelease: {
            if (!dragging_ || event->button() != Qt::LeftButton) return false;
            dragging_ = false;
            band_->hide();
            // The direction of the drag decides between zooming in and going back; with neither,
            // the band just disappears.
            const DragZoom zoom = DragZoomOf(pos - dragStart_);
            if (zoom == DragZoom::In) {
                // A drag that ends outside the plot gives a position beyond the segment, which
                // Request cuts off.
                const double from = PositionAt(dragStart_.x()), to = PositionAt(pos.x());
                Request(std::min(from, to), std::max(from, to));
            }
            if (zoom == DragZoom::Back) Request(0, 1);
            return true;
        }
        default:
            return false;
    }
}

bool SegmentDiagramWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != chart_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return OnMouse(static_cast<QMouseEvent*>(event));
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint pos = wheel->position().toPoint();
            // Turns over the margins and purely sideways ones change nothing here and are left to
            // the chart.
            if (!chart_->axisRect()->rect().contains(pos) || wheel->angleDelta().y() == 0) {
                return false;
            }
            // Away from the user zooms in, about the pointer; never beyond the segment.
            const double factor = WheelZoomFactor(wheel->angleDelta().y());
            const QCPRange range = chart_->xAxis->range();
            const QCPRange whole = AxisRange(0, 1);
            const double centre = chart_->xAxis->pixelToCoord(pos.x());
            // The value under the pointer stays in place. On an axis from 0 to 1 with the pointer
            // at 0.25, a factor of 0.5 gives 0.125 to 0.625; a factor of 2 gives -0.25 to 1.75,
            // which is held to 0 to 1.
            chart_->xAxis->setRange(
                std::max(centre + ((range.lower - centre) * factor), whole.lower),
                std::min(centre + ((range.upper - centre) * factor), whole.upper));
            chart_->replot(QCustomPlot::rpQueuedReplot);
            // The axis has moved already; the part is computed when the timer runs out.
            settle_.start();
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace orbitscope
