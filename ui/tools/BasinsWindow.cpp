/*
 * Draws which attractor each start (λ0, λ1) leads to at one a1 and a2, as coloured cells with a
 * key beside them. Show, the typed limits, a drag and the wheel all end in Scan, which takes the
 * number of cells from the plot's size in pixels and gives the work to tool_; Draw then puts the
 * result in the window. Growing a saddle's manifolds goes through the same tool_, so succeeded_
 * holds what to do with the result of the run started last. whole_ is the rectangle a drag back
 * returns to, and zooming leaves it as it is.
 */
#include "ui/tools/BasinsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "ui/chart/AxisRectLayerable.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/Colours.h"
#include "ui/chart/ManifoldsPlot.h"
#include "ui/runs/ErrorReport.h"
#include "ui/tools/ChartManifolds.h"
#include "ui/tools/ToolPlacement.h"

namespace orbitscope {

// The map's cells as one image stretched over their rectangle, each cell a block of pixels.
class BasinCells : public AxisRectLayerable {
  public:
    explicit BasinCells(QCustomPlot* chart) : AxisRectLayerable(chart, QStringLiteral("cells")) {}

    // Only stores the picture: it appears at the chart's next replot.
    void Set(const QImage& picture, const StartRectangle& rectangle) {
        image_ = picture;
        rectangle_ = rectangle;
    }

  protected:
    void draw(QCPPainter* painter) override {
        // Null until the first scan has been drawn.
        if (image_.isNull()) return;
        const auto d = [](Extended value) { return static_cast<double>(value); };
        // Smoothing would blend neighbouring cells into colours that the key does not have.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The corners are plot coordinates, so after a zoom the old cells stay at their λ0 and λ1
        // until the new scan replaces them.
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

// Seven significant digits with a decimal comma: a third reads 0,3333333. The boxes are filled
// with this text too, so scanning from them after a zoom takes the limits as rounded here.
QString Short(Extended value) {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(static_cast<double>(value), 'g', 7);
}

QString KeyText(const BasinMap& map, const BasinKeyEntry& entry) {
    QString text;
    // A negative attractor index stands for the starts that diverge and must not reach
    // map.attractors. Otherwise a period of 0 or less means that none was found, and the entry
    // gives the range of x instead.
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
    // A one-pixel outline reaches one pixel past the width it is given, so 13 keeps it within the
    // 14 pixels of the swatch.
    outline.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    return QIcon(swatch);
}

// The cells of `rectangle` for a plot of `pixels`.
StartRectangle WithCells(StartRectangle rectangle, QSize pixels) {
    // A plot 500 pixels wide gets 250 columns. From 512 pixels on the limit of 256 holds and the
    // cells grow wider than two pixels; a length under two pixels still gives one cell.
    const auto cells = [](int length) {
        return static_cast<unsigned>(std::clamp(length / kPixelsPerCell, 1, kMostCells));
    };
    rectangle.columns = cells(pixels.width());
    rectangle.rows = cells(pixels.height());
    return rectangle;
}

// The cells in their key's colours, one pixel each; the image's first line is the top one, the
// map's first row the lowest λ1.
QImage PictureOf(const BasinMap& map, const std::vector<BasinKeyEntry>& key) {
    const auto columns = static_cast<int>(map.lambda0.size());
    const auto rows = static_cast<int>(map.lambda1.size());
    const std::vector<TColor> colours = BasinColours(map, key);
    // This format keeps each pixel as one 32-bit QRgb, which the cast of the scan lines below
    // relies on.
    QImage picture(columns, rows, QImage::Format_RGB32);
    for (int row = 0; row < rows; ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(rows - 1 - row));
        for (int column = 0; column < columns; ++column) {
            // The colours run row by row: with 5 columns, row 1 and column 2 is element 7.
            line[column] = ToRgb(colours[(static_cast<std::size_t>(row) * columns) + column]);
        }
    }
    return picture;
}

// The rectangle typed into the four boxes; raises Exception naming the box at fault.
StartRectangle TypedRectangle(const std::array<QLineEdit*, 4>& boxes) {
    static constexpr std::array<const char*, 4> kNames{"λ0 от", "λ0 до", "λ1 от", "λ1 до"};
    std::array<Extended, 4> values{};
    // The boxes are read in the order of kNames, and the first that does not parse ends the
    // reading.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        try {
            values[i] = StrToFloat(boxes[i]->text().toStdString());
        } catch (const std::exception& error) {
            throw Exception(std::string(kNames[i]) + ": " + error.what());
        }
    }
    // The negated comparisons refuse equal limits and also a NaN, which a plain test for greater
    // or equal would let through.
    if (!(values[0] < values[1]) || !(values[2] < values[3])) {
        throw Exception("Бассейны: нижняя граница λ0 и λ1 должна быть меньше верхней");
    }
    // Only the limits are set here; the columns and rows come from WithCells once the plot's size
    // is known.
    return {values[0], values[1], values[2], values[3]};
}

// The request gives a middle and a size: λ0 = 0.5 with a width of 2 makes the limits -0.5 and 1.5.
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
    PlaceBeside(*this, parent);
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    chart_->setLocale(russian);
    chart_->xAxis->setLabel(QStringLiteral("λ0"));
    chart_->yAxis->setLabel(QStringLiteral("λ1"));
    // The title takes the row above the axes. Show finds it again at (0, 0) and casts it without a
    // check, so that place must keep a QCPTextElement.
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, new QCPTextElement(chart_, QString(), font()));
    cells_ = new BasinCells(chart_);
    // Over the cells.
    manifolds_ = new ManifoldsPlot(chart_);
    // In this mode the plot does nothing of its own with the dragged rectangle, which leaves
    // ZoomDragged to tell a zoom in from a return.
    chart_->setSelectionRectMode(QCP::srmCustom);
    connect(chart_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& drag, QMouseEvent*) { ZoomDragged(drag); });
    chart_->setInteraction(QCP::iRangeZoom);
    chart_->axisRect()->setRangeZoomFactor(kWheelZoomPerNotch);
    // Each wheel event starts the timer again, so a turn of several notches is followed by one
    // scan after the wheel has rested, not by one for each notch.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(chart_, &QCustomPlot::mouseWheel, &settle_, qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &BasinsWindow::RecomputeView);

    key_->setFixedWidth(kKeyWidth);
    key_->setWordWrap(true);
    key_->setSelectionMode(QAbstractItemView::NoSelection);
    // A list view takes Esc for itself; this one is only read.
    key_->setFocusPolicy(Qt::NoFocus);
    // The lambda looks succeeded_ up when the signal comes, so Scan and GrowManifolds can each put
    // their own handler there before they start the tool.
    connect(tool_, &ToolRun::Succeeded, this, [this] { succeeded_(); });
    chart_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart_, &QWidget::customContextMenuRequested, this, &BasinsWindow::ShowMenu);
    connect(tool_, &ToolRun::Ended, this, &BasinsWindow::ScanEnded);

    auto* range = new QHBoxLayout;
    const std::array<const char*, 4> labels{"λ0 от", "до", "λ1 от", "до"};
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QLineEdit;
        range->addWidget(new QLabel(QString::fromUtf8(labels[i])));
        range->addWidget(boxes_[i]);
        connect(boxes_[i], &QLineEdit::returnPressed, this, &BasinsWindow::ScanTyped);
    }
    auto* scanTyped = new QPushButton(QStringLiteral("Показать"));
    scanTyped->setAutoDefault(false);
    connect(scanTyped, &QPushButton::clicked, this, &BasinsWindow::ScanTyped);
    range->addWidget(scanTyped);
    range->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(chart_, 1);
    body->addWidget(key_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(body, 1);
    layout->addLayout(tool_->Foot());
}

// request_ must be set before ShowWhole, as Scan reads it. The window is shown first, so that its
// layout has given the plot the size from which the cells are counted. The manifolds go because
// they were grown for the earlier request.
void BasinsWindow::Show(const BasinsRequest& request) {
    request_ = request;
    auto* title = static_cast<QCPTextElement*>(chart_->plotLayout()->element(0, 0));
    title->setText(QStringLiteral("a1 = %1; a2 = %2").arg(Exact(request.a1), Exact(request.a2)));
    whole_ = About(request);
    manifolds_->Clear();
    show();
    raise();
    ShowWhole();
}

void BasinsWindow::ScanTyped() {
    StartRectangle typed;
    try {
        typed = TypedRectangle(boxes_);
    } catch (const std::exception& error) {
        // whole_ is untouched at this point, so after a bad entry the picture and the way back
        // stay as they were.
        Status()->setText(MessageOf(error));
        return;
    }
    whole_ = typed;
    ShowWhole();
}

void BasinsWindow::ShowInBoxes(const StartRectangle& rectangle) {
    const std::array<Extended, 4> ends{rectangle.lambda0From, rectangle.lambda0To,
                                       rectangle.lambda1From, rectangle.lambda1To};
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(Short(ends[i]));
}

void BasinsWindow::RecomputeView() {
    const QCPRange x = chart_->xAxis->range(), y = chart_->yAxis->range();
    Scan({x.lower, x.upper, y.lower, y.upper});
}

void BasinsWindow::ZoomDragged(const QRect& drag) {
    // The rectangle runs from where the drag began to where it ended.
    const DragZoom zoom = DragZoomOf(drag.bottomRight() - drag.topLeft());
    if (zoom == DragZoom::In) {
        // A drag may run in any direction; normalized, left is below right. Pixels count
        // downwards, so the bottom edge gives the lower λ1.
        const QRect pixels = drag.normalized();
        chart_->xAxis->setRange(chart_->xAxis->pixelToCoord(pixels.left()),
                                chart_->xAxis->pixelToCoord(pixels.right()));
        chart_->yAxis->setRange(chart_->yAxis->pixelToCoord(pixels.bottom()),
                                chart_->yAxis->pixelToCoord(pixels.top()));
        // Stretches the cells already drawn to the new ranges while the scan runs.
        chart_->replot(QCustomPlot::rpQueuedReplot);
        RecomputeView();
    } else if (zoom == DragZoom::Back) {
        ShowWhole();
    }
}

void BasinsWindow::ShowWhole() {
    const StartRectangle whole = whole_;
    chart_->xAxis->setRange(static_cast<double>(whole.lambda0From),
                            static_cast<double>(whole.lambda0To));
    chart_->yAxis->setRange(static_cast<double>(whole.lambda1From),
                            static_cast<double>(whole.lambda1To));
    // Lays the plot out, so its size in pixels is known.
    chart_->replot(QCustomPlot::rpImmediateRefresh);
    Scan(whole);
}

void BasinsWindow::Scan(const StartRectangle& rectangle) {
    // A new object for each scan: the job holds its own pointer to it, so replacing requested_
    // here never takes the storage from under a job still running.
    requested_ = std::make_shared<BasinsScan>(
        BasinsScan{request_, WithCells(rectangle, chart_->axisRect()->rect().size()), {}, {}, {}});
    ShowInBoxes(rectangle);
    succeeded_ = [this] { Draw(std::move(*requested_)); };
    // The key and the picture are made with the map, off the window's thread.
    tool_->Start(request_.inputs,
                 [scan = requested_](ComputationState&, const Form& form, const RunOptions& run) {
                     scan->map = ScanBasins(form.inputs, scan->request.a1, scan->request.a2,
                                            scan->rectangle, run);
                     scan->key = BasinKey(scan->map);
                     scan->picture = PictureOf(scan->map, scan->key);
                 });
}

void BasinsWindow::ShowMenu(QPoint chartPixel) {
    // Clicks on the title, the labels or the margins have no start under them, so they bring no
    // menu.
    if (!chart_->axisRect()->rect().contains(chartPixel)) return;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Многообразия седла")), &QAction::triggered, this,
            [this, chartPixel] { GrowManifolds(chartPixel); });
    // exec returns once the menu is closed, so the menu can live on the stack.
    menu.exec(chart_->mapToGlobal(chartPixel));
}

void BasinsWindow::GrowManifolds(QPoint chartPixel) {
    // The plot's (λ0, λ1) is (x(0), x(1)), the Poincaré diagram's (x(n), x(n+1)) at n = 0.
    const MapPoint near{chart_->yAxis->pixelToCoord(chartPixel.y()),
                        chart_->xAxis->pixelToCoord(chartPixel.x())};
    // Read from the chart here, before the run, so that the job works on copies and does not touch
    // the widget.
    const ManifoldControl control = ManifoldControlFor(*chart_);
    // Shared by the job that fills it and the handler that shows it, since both outlive this call.
    auto grown = std::make_shared<SaddleManifolds>();
    succeeded_ = [this, grown] {
        // The summary comes first, because the next line moves the manifolds out.
        Status()->setText(ManifoldsSummary(*grown));
        manifolds_->Show(std::move(*grown));
    };
    tool_->Start(request_.inputs, [request = request_, near, control, grown](
                                      ComputationState&, const Form& form, const RunOptions& run) {
        OrbitInputs orbit(form.inputs);
        const MapParameters map = ParametersOf(orbit, request.a1, request.a2);
        *grown = ManifoldsNear(map, near, kWindowSaddlePeriods, control, run);
    });
}

void BasinsWindow::Draw(BasinsScan scan) {
    const StartRectangle& r = scan.rectangle;
    cells_->Set(scan.picture, r);
    key_->clear();
    for (const BasinKeyEntry& entry : scan.key) {
        key_->addItem(new QListWidgetItem(Swatch(entry.colour), KeyText(scan.map, entry)));
    }
    Status()->setText(
        QStringLiteral("λ0 %1 … %2; λ1 %3 … %4; ячеек %5 × %6")
            .arg(Short(r.lambda0From), Short(r.lambda0To), Short(r.lambda1From), Short(r.lambda1To))
            .arg(r.columns)
            .arg(r.rows));
    chart_->replot(QCustomPlot::rpRefreshHint);
    // Last, since r refers into scan and the key's texts read its map.
    shown_ = std::move(scan);
}

}  // namespace orbitscope
