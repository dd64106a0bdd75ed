// «Карта»: the picture on the chart in a window of its own that can be resized and maximised,
// with its colour key beside the plot and the readout and the status line below it, each
// wrapped and never cut short. It is a second view of the one picture: its zooms and pans move
// the chart's axes as well, F5 in it scans at its plot's pixels, the history's keys act on the
// picture both show, and the bifurcation curves, the saddle's manifolds, the segment and the
// views' layers are drawn on both. A line over the readout names the views the chart shows that
// have no layer to draw here.
#pragma once

#include <QWidget>

#include "ui/chart/Chart.h"
#include "ui/runs/ViewHost.h"

class QAction;
class QLabel;
class QMenu;

namespace orbitscope {

class ColourKey;
class CurvesPlot;
class ManifoldsPlot;

class MapWindow : public QWidget {
    Q_OBJECT
  public:
    // The main window's «Назад», «Вперёд» and «Исходный вид», which work in it too.
    struct History {
        QAction* back;
        QAction* forward;
        QAction* home;
    };
    MapWindow(const ViewHost& host, History history);

    ChartController& Chart() const { return *chart_; }
    ColourKey* Key() const { return key_; }
    QLabel* Readout() const { return readout_; }
    QLabel* Status() const { return status_; }
    QLabel* ViewsNote() const { return viewsNote_; }
    CurvesPlot& Curves() const { return *curves_; }
    ManifoldsPlot& Manifolds() const { return *manifolds_; }
    QAction* RecomputeAction() const { return recompute_; }
    QAction* SavePictureAction() const { return savePicture_; }

    // Shows the window, at the front.
    void Open();
    // Draws what `chart` draws over the chart, once and whenever it changes.
    void FollowCurves(const CurvesPlot& chart);
    void FollowManifolds(const ManifoldsPlot& chart);
    // The views the chart shows, "; " between them, that the map does not; empty for none.
    void SetChartOnlyViews(const QString& names);

  signals:
    // The chart's picture is drawn here anew, for what lies over it.
    void PictureTaken();

  private:
    // The chart's picture, its ranges and its key, drawn again here.
    void TakePicture(bool drawn);
    void TakeRanges();
    // The ranges shown here, on the chart.
    void GiveRanges();
    void ShowMenu(QPoint pixel);

    ViewHost host_;
    QCustomPlot* plot_;
    ChartController* chart_;
    ColourKey* key_;
    CurvesPlot* curves_;
    ManifoldsPlot* manifolds_;
    QLabel* viewsNote_;
    QLabel* readout_;
    QLabel* status_;
    QAction* recompute_;
    QAction* savePicture_;
    History history_;
    QMenu* menu_ = nullptr;
};

}  // namespace orbitscope
