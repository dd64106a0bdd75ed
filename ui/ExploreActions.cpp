/*
 * Turns the chart's gestures and the window's shortcuts into commands: opening tool windows,
 * tracing curves and manifolds, moving through the view's history and writing files. The
 * constructor builds the actions once and wires them to the run carrier and the chart. A right
 * click stores its pixel and the points found there, and commands started from the menu read those
 * fields later. Double clicks skip that state and resolve their point at once. With automatic
 * recomputing on, zooms of the chart or the map restart one shared timer, and the recompute waits
 * for it to run out.
 */
#include "ui/ExploreActions.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include "engine/MapOrbit.h"
#include "engine/OrbitSample.h"
#include "modes/GridCells.h"
#include "modes/PointOrbit.h"
#include "platform/NumberText.h"
#include "ui/chart/ChartGestures.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/CurvesPlot.h"
#include "ui/chart/ManifoldsPlot.h"
#include "ui/chart/PointSeries.h"
#include "ui/export/Export.h"
#include "ui/export/SaveTarget.h"
#include "ui/runs/ErrorReport.h"
#include "ui/tools/BasinsWindow.h"
#include "ui/tools/ChartCurves.h"
#include "ui/tools/ChartManifolds.h"
#include "ui/tools/MapWindow.h"
#include "ui/tools/OrbitWindow.h"
#include "ui/tools/SegmentDiagrams.h"
#include "ui/views/ChartViews.h"
#include "ui/views/EmptyPictureNotice.h"
#include "ui/views/MapViews.h"
#include "ui/views/ReadoutLimit.h"

namespace orbitscope {

// The window is the Qt parent of this object and of the actions made here, so they live as long as
// it does.
ExploreActions::ExploreActions(const ViewHost& host) : QObject(&host.window), host_(host) {
    QWidget* window = &host.window;
    RunCarrier* runs = &host.runs;
    orbit_ = new QAction(QStringLiteral("Орбита точки"), window);
    // The index is read when the action fires, so it is the one the latest ShowMenu stored. Until
    // a menu has been opened it is -1, which ShowOrbit ignores.
    connect(orbit_, &QAction::triggered, this, [this] { ShowOrbit(menuOrbitPoint_); });
    connect(&host.chart, &ChartController::DoubleClickedAt, this,
            [this](QPoint pos) { ShowOrbit(OrbitPointAt(host_.chart, pos)); });
    basins_ = new QAction(QStringLiteral("Бассейны притяжения"), window);
    connect(basins_, &QAction::triggered, this, &ExploreActions::ShowBasins);
    curves_ = new QAction(QStringLiteral("Кривые бифуркаций"), window);
    // chartCurves_ is created further down. The lambda reads the member only when the action
    // fires, so connecting it this early works; the branch and manifold actions rely on the same.
    connect(curves_, &QAction::triggered, this,
            [this] { Guarded([this] { chartCurves_->Trace(MenuPlanePoint()); }); });
    const auto branchAction = [this, window](const char* text, ChartCurves::Branch branch) {
        auto* action = new QAction(QString::fromUtf8(text), window);
        connect(action, &QAction::triggered, this, [this, branch] {
            Guarded([this, branch] { chartCurves_->AskAndTrace(MenuPlanePoint(), branch); });
        });
        return action;
    };
    cascade_ = branchAction("Кривые бифуркаций: каскад…", ChartCurves::Branch::Cascade);
    tongues_ = branchAction("Кривые бифуркаций: языки Арнольда…", ChartCurves::Branch::Tongues);
    manifolds_ = new QAction(QStringLiteral("Многообразия седла"), window);
    // Grow gets the raw pixel of the click, where the curve commands get a point of the plane.
    connect(manifolds_, &QAction::triggered, this,
            [this] { Guarded([this] { chartManifolds_->Grow(menuPixel_); }); });
    saveCurves_ = new QAction(QStringLiteral("Сохранить кривые…"), window);
    connect(saveCurves_, &QAction::triggered, this, &ExploreActions::SaveCurves);
    saveManifolds_ = new QAction(QStringLiteral("Сохранить многообразия…"), window);
    connect(saveManifolds_, &QAction::triggered, this, &ExploreActions::SaveManifolds);
    savePicture_ = new QAction(QStringLiteral("Сохранить рисунок…"), window);
    savePicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePoints_ = new QAction(QStringLiteral("Сохранить точки…"), window);
    savePoints_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    recompute_ = new QAction(QStringLiteral("Пересчитать видимую область"), window);
    recompute_->setShortcut(QKeySequence(Qt::Key_F5));
    // RecomputeView is overloaded; qOverload<> picks the form without arguments.
    connect(recompute_, &QAction::triggered, runs, qOverload<>(&RunCarrier::RecomputeView));
    const auto viewAction = [window, runs](const char* text, QKeySequence keys,
                                           void (RunCarrier::*go)()) {
        auto* action = new QAction(QString::fromUtf8(text), window);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, runs, go);
        return action;
    };
    back_ = viewAction("Назад", QKeySequence(Qt::ALT | Qt::Key_Left), &RunCarrier::ViewBack);
    forward_ =
        viewAction("Вперёд", QKeySequence(Qt::ALT | Qt::Key_Right), &RunCarrier::ViewForward);
    home_ = viewAction("Исходный вид", QKeySequence(Qt::ALT | Qt::Key_Home), &RunCarrier::ViewHome);
    autoRecompute_ = new QAction(QStringLiteral("Пересчитывать при увеличении"), window);
    autoRecompute_->setCheckable(true);
    map_ = new QAction(QStringLiteral("Карта"), window);
    map_->setShortcut(QKeySequence(Qt::Key_F11));
    connect(map_, &QAction::triggered, this, &ExploreActions::ShowMap);
    // Starting a running single-shot timer begins its wait again, so a burst of wheel steps ends
    // in one recompute, a full interval after the last step.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    // settling_ is set by the time this runs: Settle, which starts the timer, stores the plot
    // first.
    connect(&settle_, &QTimer::timeout, this, [this] { host_.runs.RequestRecompute(*settling_); });
    connect(&host.chart, &ChartController::ViewChanged, this,
            [this] { Settle(*host_.chart.Plot()); });
    for (QAction* action : {savePicture_, savePoints_, recompute_, back_, forward_, home_, map_}) {
        // Window-wide: whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut fires only for an action attached to a widget. The context menu does not
        // exist before the first right click, so the window itself must hold these.
        window->addAction(action);
    }
    connect(savePicture_, &QAction::triggered, this, &ExploreActions::SavePicture);
    connect(savePoints_, &QAction::triggered, this, &ExploreActions::SavePoints);
    connect(&host.chart, &ChartController::ContextMenuAt, this, &ExploreActions::ShowMenu);
    key_ = new ColourKey(window, &host.Plot());
    // The stored host must carry the key before the views, curves and manifolds below are built,
    // since each is handed this host.
    host_.key = key_;
    views_ = new ChartViews(host_);
    chartCurves_ = new ChartCurves(host_);
    chartManifolds_ = new ChartManifolds(host_);
    new EmptyPictureNotice(host_);
    new ReadoutLimit(host_);

    // Counted once a run has ended, when its points are all drawn.
    connect(runs, &RunCarrier::PictureChanged, this, [this](const NewPicture& picture) {
        // Nothing drawn yet: the start of a run shows the key for the new mode without a series,
        // and other causes leave the key as it is.
        if (!picture.drawn) {
            if (picture.cause == PictureCause::Start) {
                key_->Show(host_.runs.RunInputs().workMode, nullptr);
            }
            return;
        }
        key_->Show(host_.runs.RunInputs().workMode, &host_.Series());
    });
    segments_ = new SegmentDiagrams(host_);
}

void ExploreActions::Settle(QCustomPlot& plot) {
    if (!autoRecompute_->isChecked()) return;
    // One timer and one pointer serve the chart and the map. If both change within one wait, the
    // later plot is the one whose pixels the recompute uses.
    settling_ = &plot;
    settle_.start();
}

// The menu is filled once, at the first right click; what is enabled or visible is worked out
// afresh at each opening.
void ExploreActions::ShowMenu(QPoint chartPixel) {
    if (menu_ == nullptr) {
        menu_ = new QMenu(&host_.Plot());
        // What the point under the pointer offers, how the view is recomputed, the views that
        // stand in for the verdicts or lie over them, then the history and the saves.
        menu_->addAction(orbit_);
        menu_->addAction(basins_);
        menu_->addAction(curves_);
        menu_->addAction(cascade_);
        menu_->addAction(tongues_);
        menu_->addAction(manifolds_);
        menu_->addSeparator();
        menu_->addAction(recompute_);
        menu_->addAction(autoRecompute_);
        menu_->addSeparator();
        views_->AddTo(*menu_);
        segments_->AddTo(*menu_);
        menu_->addSeparator();
        menu_->addAction(back_);
        menu_->addAction(forward_);
        menu_->addAction(home_);
        menu_->addSeparator();
        menu_->addAction(savePicture_);
        menu_->addAction(savePoints_);
        menu_->addAction(saveCurves_);
        menu_->addAction(saveManifolds_);
        menu_->addSeparator();
        menu_->addAction(map_);
        // The shortcuts work whenever there is something to do; the menu greys out the rest
        // only while open.
        connect(menu_, &QMenu::aboutToHide, this, [this] {
            for (QAction* action : {recompute_, back_, forward_, home_}) action->setEnabled(true);
        });
    }
    // These three fields must be set before the menu opens. popup returns at once, so a chosen
    // command runs after this method has ended and finds its place only here.
    menuPixel_ = chartPixel;
    // Kept apart from the orbit's point, which also covers a particular solution. Over point 12 of
    // such a solution this is -1 while menuOrbitPoint_ can be 12: the orbit can be opened, but
    // there is no scan cell to take parameters from.
    menuPoint_ = RegionPointAt(chartPixel);
    menuOrbitPoint_ = OrbitPointAt(host_.chart, chartPixel);
    orbit_->setEnabled(menuOrbitPoint_ >= 0);
    // Basins need a place on the plane, not a scanned point under the pointer: a click between
    // points passes too, as MenuPlanePoint then falls back to the pointer's coordinates.
    basins_->setEnabled(host_.ShowsScannedPoints() &&
                        host_.Plot().axisRect()->rect().contains(chartPixel));
    for (QAction* action : {curves_, cascade_, tongues_}) {
        action->setEnabled(chartCurves_->Allowed(chartPixel));
    }
    manifolds_->setEnabled(chartManifolds_->Allowed(chartPixel));
    // Hidden rather than greyed while there is nothing to save. The saves repeat the test
    // themselves.
    saveCurves_->setVisible(chartCurves_->Plot().Shown().has_value());
    saveManifolds_->setVisible(chartManifolds_->Plot().Shown().has_value());
    RunCarrier& runs = host_.runs;
    recompute_->setEnabled(runs.CanRecomputeView());
    back_->setEnabled(runs.CanGo(ViewMove::Back));
    forward_->setEnabled(runs.CanGo(ViewMove::Forward));
    home_->setEnabled(runs.CanGo(ViewMove::Home));
    menu_->popup(host_.Plot().mapToGlobal(chartPixel));
}

long ExploreActions::RegionPointAt(QPoint chartPixel) const {
    // The state and the inputs describe the chart's points only once a run has ended.
    return host_.Shows(kSolutionRegion) ? OrbitPointAt(host_.chart, chartPixel) : -1;
}

long ExploreActions::OrbitPointAt(const ChartController& chart, QPoint chartPixel) const {
    if (!host_.Shows(kSolutionRegion) && !host_.Shows(kParticularSolution)) return -1;
    // A view drawn in the verdicts' place hides them: the cell under the pointer is found on
    // the plane instead, within the raster's drawn grid.
    const QCustomPlot& plot = *chart.Plot();
    const bool hidden = !chart.Series()->visible();
    // pixelToCoord also gives coordinates for pixels out in the margins, so a lookup on the plane
    // must be limited to the axis rectangle first.
    if (hidden && !plot.axisRect()->rect().contains(chartPixel)) return -1;
    const long index = hidden
                           ? chart.Series()->RasterPointAt(plot.xAxis->pixelToCoord(chartPixel.x()),
                                                           plot.yAxis->pixelToCoord(chartPixel.y()))
                           : chart.PointAt(chartPixel);
    // The sign is tested before the cast, which would turn -1 into a huge index. The verdict comes
    // from the window's series even for the map's chart, which works because both number their
    // points alike. A negative verdict counts as no point.
    if (index < 0 || host_.Series().Point(static_cast<std::size_t>(index)).verdict < 0) return -1;
    return index;
}

void ExploreActions::ShowOrbit(long index) {
    // Callers pass on a missed click as -1 without testing it.
    if (index < 0) return;
    Guarded([this, index] {
        const ComputationState& state = host_.runs.State();
        const FormInputs& inputs = host_.runs.RunInputs();
        // A scan's point is a cell of its raster; a particular solution's, of its one orbit.
        const auto at = host_.Series().CellOf(static_cast<std::size_t>(index));
        const PointOrbit orbit =
            at ? OrbitOfCell(state, inputs, at->cell, at->second)
               : OrbitOfOnlyOrbit(state, inputs, static_cast<std::size_t>(index));
        // One orbit's regime: its steps, not the grid's cells.
        OrbitInputs orbitInputs(inputs);
        // The regime and the settled points below are computed from this same map and start, so
        // the window shows two results for one orbit.
        const MapParameters map = ParametersOf(orbitInputs, orbit.a1, orbit.a2);
        const MapPoint start = StartOf(orbitInputs);
        const OrbitRegime regime = FindRegime(map, start, RegimeOptions{});
        std::vector<Extended> settled;
        SampleOrbit(map, start, OrbitWindow::kSettledFrom, OrbitWindow::kSettledPoints, settled);
        // Created on first use and kept afterwards. It comes after the computations, so an
        // exception in them leaves the window as it was.
        if (orbitWindow_ == nullptr) orbitWindow_ = new OrbitWindow(&host_.window);
        orbitWindow_->Show(orbit, regime, settled);
    });
}

void ExploreActions::ShowBasins() {
    Guarded([this] {
        const FormInputs& inputs = host_.runs.RunInputs();
        const QCPAxis* x = host_.Plot().xAxis;
        const QCPAxis* y = host_.Plot().yAxis;
        BasinsRequest request;
        request.inputs = inputs;
        const PlanePoint at = MenuPlanePoint();
        request.a1 = at.a1;
        request.a2 = at.a2;
        request.lambda0 = StrToFloat(inputs.Text(kLambda0Box));
        request.lambda1 = StrToFloat(inputs.Text(kLambda1Box));
        // The sizes of the chart's current ranges are taken, not their ends: an axis from 0.5 to 2
        // gives a width of 1.5.
        request.width = x->range().size();
        request.height = y->range().size();
        if (basinsWindow_ == nullptr) basinsWindow_ = new BasinsWindow(&host_.window);
        basinsWindow_->Show(request);
    });
}

PlanePoint ExploreActions::MenuPlanePoint() const {
    if (menuPoint_ >= 0) {
        // CellOf is dereferenced untested, so menuPoint_ must index a point of a region scan, as
        // RegionPointAt stores it.
        const CellParameters cell =
            ParametersOfCell(host_.runs.State().sweep,
                             host_.Series().CellOf(static_cast<std::size_t>(menuPoint_))->cell);
        return {cell.a1, cell.a2};
    }
    // Reached between points, and also on a point with a negative verdict, since OrbitPointAt
    // reports both as -1. The x axis stands for a1 and the y axis for a2.
    return {host_.Plot().xAxis->pixelToCoord(menuPixel_.x()),
            host_.Plot().yAxis->pixelToCoord(menuPixel_.y())};
}

// Each save calls this after its writer returns, so an exception while writing skips the message.
void ExploreActions::Saved(const QString& path) {
    host_.status.setText(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
}

void ExploreActions::SavePicture() {
    SavePictureOf(host_.Plot(), host_.Series(), key_, views_->ShownNames());
}

void ExploreActions::SavePictureOf(QCustomPlot& plot, const TPointSeries& series, ColourKey* key,
                                   const std::string& shownViews) {
    // Captures by reference, so the body has to run before this method returns.
    Guarded([&] {
        // The dialog belongs to the window that holds the plot: the map's own for the map, the
        // main one for the chart.
        QWidget* parent = plot.window();
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(parent, QStringLiteral("Сохранить рисунок"), PictureFilters());
        if (!target) return;
        // The scale follows the filter chosen in the dialog. The texts and the picture must get
        // the same one.
        const double scale = PictureScaleOf(target->filter);
        PngTexts texts =
            PictureTexts(host_.runs.RunInputs(), host_.runs.State(), series, plot, scale);
        // The chunks describe the run; a view over it or in its place is named beside them.
        if (!shownViews.empty()) texts.emplace_back("orbitscope shown", shownViews);
        // The qualified name reaches the free function; a plain SavePicture would find the member,
        // which takes no arguments.
        orbitscope::SavePicture(plot, target->path, scale, texts,
                                PictureWithKey(target->filter) ? key : nullptr);
        Saved(target->path);
    });
}

void ExploreActions::ShowMap() {
    if (mapWindow_ == nullptr) {
        // The map gets the very same history actions, so a step back from either window is one
        // command. All the wiring in this branch happens once; later calls just open the window
        // again.
        mapWindow_ = new MapWindow(host_, {back_, forward_, home_});
        MapWindow* map = mapWindow_;
        connect(map->SavePictureAction(), &QAction::triggered, this, [this, map] {
            SavePictureOf(*map->Chart().Plot(), *map->Chart().Series(), map->Key(),
                          views_->ShownNames());
        });
        connect(&map->Chart(), &ChartController::DoubleClickedAt, this,
                [this, map](QPoint pos) { ShowOrbit(OrbitPointAt(map->Chart(), pos)); });
        connect(&map->Chart(), &ChartController::ViewChanged, this,
                [this, map] { Settle(*map->Chart().Plot()); });
        views_->SetOtherPlot(map->Chart().Plot());
        // The views' layers over its picture, their keys in place of its own after it.
        mapViews_ =
            new MapViews(map->Chart().Plot(), map->Chart().Series(), map->Key(), views_->Layers());
        connect(map, &MapWindow::PictureTaken, mapViews_, &MapViews::Redraw);
        // Runs once, at the first opening: readout parts the chart gains later are not added here.
        for (const ChartController::ReadoutPart& part : host_.chart.ReadoutParts()) {
            map->Chart().AddReadoutPart(part);
        }
        const auto chartOnly = [this, map] {
            map->SetChartOnlyViews(QString::fromStdString(views_->ShownNames(true)));
        };
        // The position in kChartViews is cast to a ViewId, so the ids must run from 0 in step with
        // that table.
        for (std::size_t i = 0; i < kChartViews.size(); ++i) {
            connect(views_->Action(static_cast<ViewId>(i)), &QAction::toggled, map, chartOnly);
        }
        connect(&views_->Layers(), &ViewLayers::Changed, map, chartOnly);
        // The connections above report later changes; this call sets the state the map starts
        // with.
        chartOnly();
        map->FollowCurves(chartCurves_->Plot());
        map->FollowManifolds(chartManifolds_->Plot());
        segments_->DrawIn(map->Chart().Plot());
        // Its points are the chart's, numbered alike.
        new ReadoutLimit(ViewHost{map->Chart(), host_.runs, host_.status, *map});
    }
    mapWindow_->Open();
}

void ExploreActions::SavePoints() {
    Guarded([this] {
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(&host_.window, QStringLiteral("Сохранить точки"), PointsFilters());
        // No target chosen: nothing is written and the status line is left alone.
        if (!target) return;
        SavePointsCsv(host_.Series(), target->path);
        Saved(target->path);
    });
}

void ExploreActions::SaveCurves() {
    Guarded([this] {
        const std::optional<CurvesOfCycle>& curves = chartCurves_->Plot().Shown();
        // The menu hides this command while no curves are drawn, but the method is public and can
        // be called without it.
        if (!curves) return;
        const std::optional<SaveTarget> target =
            ChooseSaveTarget(&host_.window, QStringLiteral("Сохранить кривые"), PointsFilters());
        if (!target) return;
        SaveCurvesCsv(*curves, target->path);
        Saved(target->path);
    });
}

void ExploreActions::SaveManifolds() {
    Guarded([this] {
        const std::optional<SaddleManifolds>& manifolds = chartManifolds_->Plot().Shown();
        // Tested before the dialog, as for the curves, so no file name is asked for when there is
        // nothing to write.
        if (!manifolds) return;
        const std::optional<SaveTarget> target = ChooseSaveTarget(
            &host_.window, QStringLiteral("Сохранить многообразия"), PointsFilters());
        if (!target) return;
        SaveManifoldsCsv(*manifolds, target->path);
        Saved(target->path);
    });
}

}  // namespace orbitscope
