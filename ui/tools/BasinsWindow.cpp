#include "ui/tools/BasinsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

#include "modes/BasinKey.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "ui/chart/AxisRectLayerable.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/Colours.h"

namespace orbitscope {

// The map's cells as one image stretched over their rectangle, each cell a block of pixels.
class BasinCells : public AxisRectLayerable {
  public:
    explicit BasinCells(QCustomPlot* chart) : AxisRectLayerable(chart, QStringLiteral("cells")) {}

    void Set(const BasinMap& map, const StartRectangle& rectangle) {
        const auto columns = static_cast<int>(map.lambda0.size());
        const auto rows = static_cast<int>(map.lambda1.size());
        image_ = QImage(columns, rows, QImage::Format_RGB32);
        for (int row = 0; row < rows; ++row) {
            // The image's first line is the top one, the map's first row the lowest λ1.
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(rows - 1 - row));
            for (int column = 0; column < columns; ++column) {
                line[column] =
                    ToRgb(map.At(static_cast<unsigned>(column), static_cast<unsigned>(row)).colour);
            }
        }
        rectangle_ = rectangle;
    }

  protected:
    void draw(QCPPainter* painter) override {
        if (image_.isNull()) return;
        const auto d = [](Extended value) { return static_cast<double>(value); };
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(PixelRect(d(rectangle_.lambda0From), d(rectangle_.lambda1From),
                                     d(rectangle_.lambda0To), d(rectangle_.lambda1To)),
                           image_);
    }

  private:
    QImage image_;
    StartRectangle rectangle_;
};

namespace {

constexpr QSize kWindowSize(820, 560);
constexpr int kKeyWidth = 250;
constexpr int kPixelsPerCell = 2;
// 65,536 cells take a few hundredths of a second on a desktop's threads.
constexpr int kMostCells = 256;
constexpr int kSwatch = 14;

QString Exact(Extended value) {
    return QString::fromStdString(FloatToStr(value));
}

QString Short(Extended value) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(static_cast<double>(value), 'g', 7);
}

QString KeyText(const BasinMap& map, const BasinKeyEntry& entry) {
    QString text;
    if (entry.attractor < 0) {
        text = QStringLiteral("Расходящиеся");
    } else {
        const Attractor& a = map.attractors[static_cast<std::size_t>(entry.attractor)];
        text = a.period > 0 ? QStringLiteral("Период %1, наименьшее x = %2")
                                  .arg(a.period)
                                  .arg(Short(a.smallest))
                            : QStringLiteral("Без периода, x от %1 до %2")
                                  .arg(Short(a.smallest), Short(a.largest));
        if (a.period > 0 && !a.stable) text += QStringLiteral(", неустойчивый");
    }
    return text + QStringLiteral(" (клеток: %1)").arg(entry.cells);
}

QIcon Swatch(TColor colour) {
    QPixmap swatch(kSwatch, kSwatch);
    swatch.fill(ToQColor(colour));
    QPainter outline(&swatch);
    outline.setPen(Qt::gray);
    outline.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    return QIcon(swatch);
}

// The cells of `rectangle` for a plot of `pixels`.
StartRectangle WithCells(StartRectangle rectangle, QSize pixels) {
    const auto cells = [](int length) {
        return static_cast<unsigned>(std::clamp(length / kPixelsPerCell, 1, kMostCells));
    };
    rectangle.columns = cells(pixels.width());
    rectangle.rows = cells(pixels.height());
    return rectangle;
}

StartRectangle About(const BasinsRequest& request) {
    const Extended halfWidth = static_cast<Extended>(request.width) / 2;
    const Extended halfHeight = static_cast<Extended>(request.height) / 2;
    return {Checked(request.lambda0 - halfWidth), Checked(request.lambda0 + halfWidth),
            Checked(request.lambda1 - halfHeight), Checked(request.lambda1 + halfHeight)};
}

}  // namespace

BasinsWindow::BasinsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      chart_(new QCustomPlot),
      key_(new QListWidget),
      tool_(new ToolRun(this)) {
    setWindowTitle(QStringLiteral("Бассейны притяжения"));
    setObjectName(QStringLiteral("BasinsWindow"));
    resize(kWindowSize);
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    chart_->setLocale(russian);
    chart_->xAxis->setLabel(QStringLiteral("λ0"));
    chart_->yAxis->setLabel(QStringLiteral("λ1"));
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, new QCPTextElement(chart_, QString(), font()));
    cells_ = new BasinCells(chart_);
    chart_->setSelectionRectMode(QCP::srmCustom);
    connect(chart_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& drag, QMouseEvent*) { ZoomDragged(drag); });
    chart_->setInteraction(QCP::iRangeZoom);
    chart_->axisRect()->setRangeZoomFactor(kWheelZoomPerNotch);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(chart_, &QCustomPlot::mouseWheel, &settle_, qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &BasinsWindow::RecomputeView);

    key_->setFixedWidth(kKeyWidth);
    key_->setWordWrap(true);
    key_->setSelectionMode(QAbstractItemView::NoSelection);
    // A list view takes Esc for itself; this one is only read.
    key_->setFocusPolicy(Qt::NoFocus);
    connect(tool_, &ToolRun::Succeeded, this, [this] { Draw(std::move(*requested_)); });
    connect(tool_, &ToolRun::Ended, this, &BasinsWindow::ScanEnded);

    auto* body = new QHBoxLayout;
    body->addWidget(chart_, 1);
    body->addWidget(key_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(tool_->Foot());
}

void BasinsWindow::Show(const BasinsRequest& request) {
    request_ = request;
    auto* title = static_cast<QCPTextElement*>(chart_->plotLayout()->element(0, 0));
    title->setText(QStringLiteral("a1 = %1; a2 = %2").arg(Exact(request.a1), Exact(request.a2)));
    show();
    raise();
    ShowWhole();
}

void BasinsWindow::RecomputeView() {
    const QCPRange x = chart_->xAxis->range(), y = chart_->yAxis->range();
    Scan({x.lower, x.upper, y.lower, y.upper});
}

void BasinsWindow::ZoomDragged(const QRect& drag) {
    // The rectangle runs from where the drag began to where it ended.
    const DragZoom zoom = DragZoomOf(drag.bottomRight() - drag.topLeft());
    if (zoom == DragZoom::In) {
        const QRect pixels = drag.normalized();
        chart_->xAxis->setRange(chart_->xAxis->pixelToCoord(pixels.left()),
                                chart_->xAxis->pixelToCoord(pixels.right()));
        chart_->yAxis->setRange(chart_->yAxis->pixelToCoord(pixels.bottom()),
                                chart_->yAxis->pixelToCoord(pixels.top()));
        chart_->replot(QCustomPlot::rpQueuedReplot);
        RecomputeView();
    } else if (zoom == DragZoom::Back) {
        ShowWhole();
    }
}

void BasinsWindow::ShowWhole() {
    const StartRectangle whole = About(request_);
    chart_->xAxis->setRange(static_cast<double>(whole.lambda0From),
                            static_cast<double>(whole.lambda0To));
    chart_->yAxis->setRange(static_cast<double>(whole.lambda1From),
                            static_cast<double>(whole.lambda1To));
    // Lays the plot out, so its size in pixels is known.
    chart_->replot(QCustomPlot::rpImmediateRefresh);
    Scan(whole);
}

void BasinsWindow::Scan(const StartRectangle& rectangle) {
    requested_ = std::make_shared<BasinsScan>(
        BasinsScan{request_, WithCells(rectangle, chart_->axisRect()->rect().size()), {}});
    tool_->Start(request_.inputs,
                 [scan = requested_](ComputationState&, const Form& form, const RunOptions& run) {
                     scan->map = ScanBasins(form.inputs, scan->request.a1, scan->request.a2,
                                            scan->rectangle, run);
                 });
}

void BasinsWindow::Draw(BasinsScan scan) {
    const StartRectangle& r = scan.rectangle;
    cells_->Set(scan.map, r);
    key_->clear();
    for (const BasinKeyEntry& entry : BasinKey(scan.map)) {
        key_->addItem(new QListWidgetItem(Swatch(entry.colour), KeyText(scan.map, entry)));
    }
    Status()->setText(
        QStringLiteral("λ0 %1 … %2; λ1 %3 … %4; ячеек %5 × %6")
            .arg(Short(r.lambda0From), Short(r.lambda0To), Short(r.lambda1From), Short(r.lambda1To))
            .arg(r.columns)
            .arg(r.rows));
    chart_->replot(QCustomPlot::rpRefreshHint);
    shown_ = std::move(scan);
}

}  // namespace orbitscope
