// The tool window «Бассейны притяжения»: the basins of the start values at one (a1, a2), a
// rectangle of the (λ0, λ1) plane painted in the cells' verdict colours shaded by attractor,
// with the key of the attractors found beside it. A drag or the wheel zooms, as on the main
// chart, and the rectangle then in view is scanned anew; Stop and Esc stop a scan. One window,
// shown again for each request; it does not block the main window.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "modes/Basins.h"
#include "ui/tools/ToolRun.h"

class QCustomPlot;
class QLabel;
class QListWidget;
class QPushButton;
class QRect;

namespace orbitscope {

class BasinCells;

// What is scanned: the parameters, and the run's inputs for the equation, its coefficient,
// eps and ноль.
struct BasinsRequest {
    FormInputs inputs;
    Extended a1 = 0;
    Extended a2 = 0;
    Extended lambda0 = 0;  // the middle of the first rectangle
    Extended lambda1 = 0;
    double width = 0;  // its size along λ0 and λ1
    double height = 0;
};

// A scan and what it found.
struct BasinsScan {
    BasinsRequest request;
    StartRectangle rectangle;
    BasinMap map;
};

class BasinsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit BasinsWindow(QWidget* parent);

    // Shows the window and scans the request's rectangle, at a cell per two pixels of the plot.
    void Show(const BasinsRequest& request);
    // Scans the rectangle in view; a scan under way stops and this one follows it.
    void RecomputeView();
    void Stop() { tool_->Stop(); }
    bool Running() const { return tool_->Running(); }

    QCustomPlot* Chart() const { return chart_; }
    QListWidget* Key() const { return key_; }
    QLabel* Status() const { return tool_->Status(); }
    QPushButton* StopButton() const { return tool_->StopButton(); }
    // The scan the picture shows, once one has ended.
    const std::optional<BasinsScan>& Shown() const { return shown_; }

  signals:
    // A scan has ended, drawn or stopped or failed.
    void ScanEnded();

  private:
    void Scan(const StartRectangle& rectangle);
    void ZoomDragged(const QRect& drag);
    // The request's own rectangle, about its start values.
    void ShowWhole();
    void Draw(BasinsScan scan);

    QCustomPlot* chart_;
    BasinCells* cells_;
    QListWidget* key_;
    ToolRun* tool_;
    QTimer settle_;  // the wheel turns in steps: scan once they stop
    BasinsRequest request_;
    std::shared_ptr<BasinsScan> requested_;  // the last scan asked for
    std::optional<BasinsScan> shown_;
};

}  // namespace orbitscope
