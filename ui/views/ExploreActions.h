// What the window offers beyond its table: the chart's context menu (a right click without
// dragging), the window-wide shortcuts and the saves they start.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <string>

class QAction;
class QMenu;
class TForm1;

namespace orbitscope {

class AttractorActions;
class BifurcationAttractors;
class ColourKey;
class LyapunovViews;
class OrbitWindow;
class SegmentDiagrams;

class ExploreActions : public QObject {
    Q_OBJECT
  public:
    explicit ExploreActions(TForm1* form);

    QAction* OrbitAction() const { return orbit_; }
    QAction* SavePictureAction() const { return savePicture_; }
    QAction* SavePointsAction() const { return savePoints_; }
    QAction* RecomputeAction() const { return recompute_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    QAction* HomeAction() const { return home_; }
    // «Пересчитывать при увеличении»: off at start and not kept when the program ends.
    QAction* AutoRecomputeAction() const { return autoRecompute_; }
    // The chart's context menu, while it is open.
    QMenu* Menu() const { return menu_; }

    void SavePicture();
    void SavePoints();
    // Opens the orbit window for point `index` of a region scan's points; no point of one: none.
    void ShowOrbit(long index);
    ColourKey* Key() const { return key_; }
    AttractorActions& Attractors() const { return *attractors_; }
    // The orbit window, once opened.
    OrbitWindow* Orbit() const { return orbitWindow_; }
    BifurcationAttractors* AttractorDiagram() const { return attractorDiagram_; }
    SegmentDiagrams* Segments() const { return segments_; }
    LyapunovViews* Lyapunov() const { return lyapunov_; }

  private:
    void ShowMenu(QPoint chartPixel);
    // The status line names the file a save wrote.
    void Saved(const QString& path);
    // The names of the views checked in the menu, "; " between them; empty for none.
    std::string ShownViews() const;
    // A point of the last region scan at `chartPixel`, -1 for none.
    long RegionPointAt(QPoint chartPixel) const;

    TForm1* form_;
    QAction* orbit_;
    QAction* savePicture_;
    QAction* savePoints_;
    QAction* recompute_;
    QAction* back_;
    QAction* forward_;
    QAction* home_;
    QAction* autoRecompute_;
    QTimer settle_;  // the wheel turns in steps: recompute once they stop
    QMenu* menu_ = nullptr;
    long menuPoint_ = -1;  // the point the menu was opened on
    OrbitWindow* orbitWindow_ = nullptr;
    ColourKey* key_;
    AttractorActions* attractors_;
    BifurcationAttractors* attractorDiagram_;
    SegmentDiagrams* segments_;
    LyapunovViews* lyapunov_;
};

}  // namespace orbitscope
