// What the window offers beyond its table: the chart's context menu (a right click without
// dragging), the window-wide shortcuts and the saves they start, and the tool windows opened
// from the chart.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <string>

#include "engine/BifurcationCurves.h"
#include "ui/runs/ViewHost.h"

class QAction;
class QMenu;

namespace orbitscope {

class BasinsWindow;
class ChartCurves;
class ChartManifolds;
class ChartViews;
class ColourKey;
class MapViews;
class MapWindow;
class OrbitWindow;
class SegmentDiagrams;
class TPointSeries;

class ExploreActions : public QObject {
    Q_OBJECT
  public:
    explicit ExploreActions(const ViewHost& host);

    QAction* OrbitAction() const { return orbit_; }
    QAction* BasinsAction() const { return basins_; }
    QAction* CurvesAction() const { return curves_; }
    // «Кривые бифуркаций: каскад…» and «…: языки Арнольда…», which ask for the branches' limit.
    QAction* CascadeAction() const { return cascade_; }
    QAction* TonguesAction() const { return tongues_; }
    // «Многообразия седла», on the Poincaré diagram.
    QAction* ManifoldsAction() const { return manifolds_; }
    // «Сохранить кривые…», in the menu while curves are drawn.
    QAction* SaveCurvesAction() const { return saveCurves_; }
    // «Сохранить многообразия…», in the menu while a saddle's manifolds are drawn.
    QAction* SaveManifoldsAction() const { return saveManifolds_; }
    QAction* SavePictureAction() const { return savePicture_; }
    QAction* SavePointsAction() const { return savePoints_; }
    QAction* RecomputeAction() const { return recompute_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    QAction* HomeAction() const { return home_; }
    // «Карта» (F11).
    QAction* MapAction() const { return map_; }
    // «Пересчитывать при увеличении»: off at start and not kept when the program ends.
    QAction* AutoRecomputeAction() const { return autoRecompute_; }
    // Whether a change of the view waits to settle before it is recomputed.
    bool Settling() const { return settle_.isActive(); }
    // The chart's context menu, while it is open.
    QMenu* Menu() const { return menu_; }

    void SavePicture();
    void SavePoints();
    void SaveCurves();
    void SaveManifolds();
    // Opens the orbit window for point `index` of a region scan's or a particular solution's
    // points; no point of one: none.
    void ShowOrbit(long index);
    ColourKey* Key() const { return key_; }
    ChartViews& Views() const { return *views_; }
    // The tool windows, once opened.
    OrbitWindow* Orbit() const { return orbitWindow_; }
    MapWindow* Map() const { return mapWindow_; }
    // The views drawn in it, once it is open.
    MapViews* MapLayers() const { return mapViews_; }
    BasinsWindow* Basins() const { return basinsWindow_; }
    SegmentDiagrams* Segments() const { return segments_; }
    ChartCurves& Curves() const { return *chartCurves_; }
    ChartManifolds& Manifolds() const { return *chartManifolds_; }

  private:
    void ShowMenu(QPoint chartPixel);
    void ShowMap();
    // A zoom or a pan of `plot` is over: with «Пересчитывать при увеличении», the view is
    // recomputed at its pixels once the changes settle.
    void Settle(QCustomPlot& plot);
    // Writes what `plot` shows beside `key` (none: without a key where the filter asks for one)
    // with the views named `shownViews`.
    void SavePictureOf(QCustomPlot& plot, const TPointSeries& series, ColourKey* key,
                       const std::string& shownViews);
    // The basins of the start values at the point the menu was opened on.
    void ShowBasins();
    // The status line names the file a save wrote.
    void Saved(const QString& path);
    // The point of the plane the menu was opened on: the exact a1 and a2 of the scan's cell
    // there, else the pointer's coordinates.
    PlanePoint MenuPlanePoint() const;
    // A point of the last region scan at `chartPixel`, -1 for none.
    long RegionPointAt(QPoint chartPixel) const;
    // A point of the last region scan or particular solution at `chartPixel` of `chart`, the
    // window's or the map's, -1 for none.
    long OrbitPointAt(const ChartController& chart, QPoint chartPixel) const;

    ViewHost host_;
    QAction* orbit_;
    QAction* basins_;
    QAction* curves_;
    QAction* cascade_;
    QAction* tongues_;
    QAction* manifolds_;
    QAction* saveCurves_;
    QAction* saveManifolds_;
    QAction* savePicture_;
    QAction* savePoints_;
    QAction* recompute_;
    QAction* back_;
    QAction* forward_;
    QAction* home_;
    QAction* autoRecompute_;
    QAction* map_;
    QTimer settle_;                    // the wheel turns in steps: recompute once they stop
    QCustomPlot* settling_ = nullptr;  // the plot whose view changed, at whose pixels
    QMenu* menu_ = nullptr;
    QPoint menuPixel_;          // where the menu was opened
    long menuPoint_ = -1;       // the region scan's point the menu was opened on
    long menuOrbitPoint_ = -1;  // the point with an orbit the menu was opened on
    OrbitWindow* orbitWindow_ = nullptr;
    MapWindow* mapWindow_ = nullptr;
    MapViews* mapViews_ = nullptr;
    BasinsWindow* basinsWindow_ = nullptr;
    ColourKey* key_;
    ChartViews* views_;
    SegmentDiagrams* segments_;
    ChartCurves* chartCurves_;
    ChartManifolds* chartManifolds_;
};

}  // namespace orbitscope
