// The tool window «Бассейны притяжения»: the basins of the start values at one (a1, a2), a
// rectangle of the (λ0, λ1) plane painted cell by cell in the colour of the attractor reached,
// with the key of the attractors found beside it, one colour each. Four boxes above the plot give
// the rectangle; a drag or the wheel zooms, as on the main chart, and the rectangle then in view
// is scanned anew; Stop and Esc stop a scan. A right click offers «Многообразия седла»: the
// manifolds of the saddle closed from the start values there, drawn over the basins until the
// window is shown for another request. One window, shown again for each request; it does not
// block the main window.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "modes/BasinKey.h"
#include "modes/Basins.h"
#include "ui/tools/ToolRun.h"

class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QPoint;
class QRect;

namespace orbitscope {

class BasinCells;
class ManifoldsPlot;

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

// A scan and what it found: the map, its key and the picture of its cells in the key's colours,
// the first line the highest λ1.
struct BasinsScan {
    BasinsRequest request;
    StartRectangle rectangle;
    BasinMap map;
    std::vector<BasinKeyEntry> key;
    QImage picture;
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
    // As BackgroundRun::SetJobWrapper, for the window's scans.
    void SetJobWrapper(BackgroundRun::JobWrapper wrap) { tool_->SetJobWrapper(std::move(wrap)); }

    QCustomPlot* Chart() const { return chart_; }
    QListWidget* Key() const { return key_; }
    ManifoldsPlot& Manifolds() const { return *manifolds_; }
    // Grows the manifolds of the saddle closed from the start values under `chartPixel`.
    void GrowManifolds(QPoint chartPixel);
    QLabel* Status() const { return tool_->Status(); }
    QPushButton* StopButton() const { return tool_->StopButton(); }
    // The rectangle's boxes: λ0 from and to, λ1 from and to. Enter in one scans what they say,
    // and the rectangle becomes the one a drag back goes to.
    const std::array<QLineEdit*, 4>& RangeBoxes() const { return boxes_; }
    // The scan the picture shows, once one has ended.
    const std::optional<BasinsScan>& Shown() const { return shown_; }

  signals:
    // A scan has ended, drawn or stopped or failed.
    void ScanEnded();

  private:
    void Scan(const StartRectangle& rectangle);
    void ZoomDragged(const QRect& drag);
    // The first rectangle: the request's own, about its start values, or the one typed since.
    void ShowWhole();
    // Scans the rectangle the boxes give, or says on the status line why not.
    void ScanTyped();
    void ShowInBoxes(const StartRectangle& rectangle);
    void Draw(BasinsScan scan);
    void ShowMenu(QPoint chartPixel);

    QCustomPlot* chart_;
    BasinCells* cells_;
    QListWidget* key_;
    ManifoldsPlot* manifolds_ = nullptr;
    ToolRun* tool_;
    std::function<void()> succeeded_;  // what the last run requested shows
    QTimer settle_;                    // the wheel turns in steps: scan once they stop
    std::array<QLineEdit*, 4> boxes_{};
    BasinsRequest request_;
    StartRectangle whole_;
    std::shared_ptr<BasinsScan> requested_;  // the last scan asked for
    std::optional<BasinsScan> shown_;
};

}  // namespace orbitscope
