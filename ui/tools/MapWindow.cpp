/*
 * Builds a second plot with its own key, readout and status line, and mirrors the chart's picture
 * in it. TakePicture brings over the raster and the points and TakeRanges the axes, while
 * GiveRanges sends a zoom or pan made here back to the chart. F5 and Esc go to the host's run
 * carrier and the history actions are the main window's own, so the window keeps no state of a run
 * itself.
 */
#include "ui/tools/MapWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/chart/ColourKey.h"
#include "ui/chart/CurvesPlot.h"
#include "ui/chart/ManifoldsPlot.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/StatusLabel.h"
#include "ui/tools/ToolPlacement.h"

namespace orbitscope {

namespace {

constexpr QSize kFirstSize(1000, 700);
constexpr int kMargin = 4;

QLabel* WrappedLine(QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

// Draws in `here` what `chart` draws, once and whenever it changes, while `window` lives.
template <class Overlay>
void DrawAlong(QObject& window, const Overlay& chart, Overlay& here) {
    // Both references are kept in the connection, which ends with its sender `chart` or its
    // context `window`; `here` must last as long, and the callers pass an overlay on the window's
    // own plot.
    const auto follow = [&chart, &here] {
        if (chart.Shown()) {
            here.Show(*chart.Shown());
        } else {
            here.Clear();
        }
    };
    QObject::connect(&chart, &Overlay::Changed, &window, follow);
    // The signal tells only of later changes, so what is already drawn is taken over now.
    follow();
}

}  // namespace

MapWindow::MapWindow(const ViewHost& host, History history)
    : QWidget(&host.window, Qt::Window),
      host_(host),
      plot_(new QCustomPlot(this)),
      chart_(new ChartController(plot_)),
      history_(history) {
    setWindowTitle(QStringLiteral("Карта"));
    setObjectName(QStringLiteral("MapWindow"));
    // The X values' legend lists the first points, which the chart lists already: the plot
    // takes its room.
    plot_->legend->setVisible(false);
    // take lifts the legend out of its layout without deleting it, and simplify then removes the
    // cells left empty, which would otherwise still hold room.
    if (QCPLayout* beside = plot_->legend->layout()) {
        beside->take(plot_->legend);
        beside->simplify();
    }
    key_ = new ColourKey(this, plot_);
    // The key keeps the width it was drawn for; the plot takes the rest.
    key_->setFixedWidth(key_->width());
    curves_ = new CurvesPlot(plot_);
    manifolds_ = new ManifoldsPlot(plot_);
    viewsNote_ = WrappedLine(this);
    viewsNote_->hide();
    readout_ = WrappedLine(this);
    status_ = WrappedLine(this);
    auto* row = new QHBoxLayout;
    row->addWidget(plot_, 1);
    row->addWidget(key_);
    auto* column = new QVBoxLayout(this);
    // Thin margins: the room is the plot's.
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kMargin);
    column->addLayout(row, 1);
    column->addWidget(viewsNote_);
    column->addWidget(readout_);
    column->addWidget(status_);
    resize(kFirstSize);

    recompute_ = new QAction(QStringLiteral("Пересчитать видимую область"), this);
    recompute_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(recompute_, &QAction::triggered, this, [this] { host_.runs.RecomputeView(*plot_); });
    savePicture_ = new QAction(QStringLiteral("Сохранить рисунок…"), this);
    savePicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* action : {recompute_, savePicture_}) {
        // Adding the actions to the window makes their keys work from the start, although the menu
        // that lists them is built only at the first right click.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // The history's keys are the main window's actions, so that one history answers both.
    for (QAction* action : {history_.back, history_.forward, history_.home}) addAction(action);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, &host_.runs, &RunCarrier::StopRun);

    connect(chart_, &ChartController::ReadoutChanged, readout_, &QLabel::setText);
    // The two charts are joined crosswise: a change of view here goes to GiveRanges, one on the
    // main chart to TakeRanges.
    connect(chart_, &ChartController::ViewChanged, this, &MapWindow::GiveRanges);
    connect(chart_, &ChartController::ContextMenuAt, this, &MapWindow::ShowMenu);
    connect(&host_.chart, &ChartController::ViewChanged, this, &MapWindow::TakeRanges);
    connect(&host_.runs, &RunCarrier::PictureChanged, this,
            [this](const NewPicture& picture) { TakePicture(picture.drawn); });
    connect(&host_.status, &StatusLabel::TextSet, status_, &QLabel::setText);
    // TextSet brings only later texts, so the current one is copied here.
    status_->setText(host_.status.text());
    // The window may be made while a run is drawing. The picture then counts as not drawn, and its
    // points come with the PictureChanged that reports it drawn.
    TakePicture(!host_.runs.Running());
}

void MapWindow::Open() {
    // Placed only when hidden, so opening it again leaves a visible window where the user has put
    // it.
    if (!isVisible()) PlaceBeside(*this, &host_.window);
    show();
    raise();
    activateWindow();
}

void MapWindow::FollowCurves(const CurvesPlot& chart) {
    DrawAlong(*this, chart, *curves_);
}

void MapWindow::FollowManifolds(const ManifoldsPlot& chart) {
    DrawAlong(*this, chart, *manifolds_);
}

void MapWindow::SetChartOnlyViews(const QString& names) {
    viewsNote_->setText(QStringLiteral("Только на графике: ") + names);
    // With no names the text is a bare prefix, so the line is hidden and its room goes back to the
    // plot.
    viewsNote_->setVisible(!names.isEmpty());
}

// Starts from an empty chart each time, so nothing of the previous picture is left. On both paths
// PictureTaken comes before the refresh, so that what its receivers lay over the picture is in
// place by then.
void MapWindow::TakePicture(bool drawn) {
    // While a run draws, the chart alone shows its cells: a raster shared here would be copied
    // at its next piece.
    chart_->Clear();
    chart_->Expect(std::nullopt);
    const int mode = host_.runs.RunInputs().workMode;
    if (!drawn) {
        key_->Show(mode, nullptr);
        emit PictureTaken();
        chart_->Refresh();
        return;
    }
    TPointSeries& from = host_.Series();
    chart_->Series()->SetCellsTiled(from.CellsTiled());
    chart_->Series()->SetRaster(from.Raster());
    for (const PointChunk& chunk : from.Points().Chunks()) chart_->Append(chunk);
    // The key is given the copied series, so it has to wait until the raster and the points are
    // in.
    key_->Show(mode, chart_->Series());
    emit PictureTaken();
    TakeRanges();
}

void MapWindow::TakeRanges() {
    chart_->HoldView();
    plot_->xAxis->setRange(host_.Plot().xAxis->range());
    plot_->yAxis->setRange(host_.Plot().yAxis->range());
    chart_->Refresh();
}

// The ranges are in the plane's coordinates, so both plots show the same rectangle even though
// their sizes in pixels differ.
void MapWindow::GiveRanges() {
    host_.chart.HoldView();
    host_.Plot().xAxis->setRange(plot_->xAxis->range());
    host_.Plot().yAxis->setRange(plot_->yAxis->range());
    host_.chart.Refresh();
}

void MapWindow::ShowMenu(QPoint pixel) {
    // Built at the first request and kept; only the enabled states are set anew each time.
    if (menu_ == nullptr) {
        menu_ = new QMenu(plot_);
        menu_->addAction(recompute_);
        menu_->addSeparator();
        menu_->addActions({history_.back, history_.forward, history_.home});
        menu_->addSeparator();
        menu_->addAction(savePicture_);
        // As in the chart's menu: the keys work whenever there is something to do, the menu
        // greys out the rest only while open.
        connect(menu_, &QMenu::aboutToHide, this, [this] {
            // The history's actions are the same objects the main window uses, and a disabled
            // action ignores its key, so one left disabled here would stop answering there too.
            for (QAction* action : {recompute_, history_.back, history_.forward, history_.home}) {
                action->setEnabled(true);
            }
        });
    }
    const RunCarrier& runs = host_.runs;
    recompute_->setEnabled(runs.CanRecomputeView());
    history_.back->setEnabled(runs.CanGo(ViewMove::Back));
    history_.forward->setEnabled(runs.CanGo(ViewMove::Forward));
    history_.home->setEnabled(runs.CanGo(ViewMove::Home));
    // popup returns while the menu is still open, which is why the actions are enabled again on
    // aboutToHide and not after this line.
    menu_->popup(plot_->mapToGlobal(pixel));
}

}  // namespace orbitscope
