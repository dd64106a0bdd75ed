// The chart's views of λ1: «Показатель Ляпунова» (L) shades the visible region by λ1 after a
// region scan, «λ(a2)» draws λ1 along the visible a2 range under the bifurcation diagram. Each
// is computed as an analysis of the window (the inputs locked, progress, Stop and Esc) on the
// last run's inputs; a stop or an error leaves the chart as it was without the view.
#pragma once

#include <QObject>

#include <memory>

#include "ui/views/ExponentMap.h"
#include "ui/views/ExponentStrip.h"

class QAction;
class QMenu;
class TForm1;

namespace orbitscope {

class LyapunovViews : public QObject {
    Q_OBJECT
  public:
    explicit LyapunovViews(TForm1* form);

    QAction* MapAction() const { return mapAction_; }
    QAction* StripAction() const { return stripAction_; }
    const ExponentMap& Map() const { return *map_; }
    const ExponentStrip& Strip() const { return *strip_; }

    // Puts both actions into the chart's menu, enabled where they apply.
    void AddTo(QMenu* menu);

  private:
    bool MapApplies() const;
    bool StripApplies() const;
    // A click or the key on an action: `on` is its new checked state.
    void Toggle(QAction* action, bool on);
    void Compute(QAction* action);
    void ComputeMap();
    void ComputeStrip();
    // An analysis ended without a result.
    void Failed();
    // Takes the view of `action` away and unchecks it.
    void Off(QAction* action);
    // A new picture is on the chart: a checked view follows it, or goes where it no longer
    // applies or the picture is not whole.
    void Follow(bool whole);

    TForm1* form_;
    QAction* mapAction_;
    QAction* stripAction_;
    std::unique_ptr<ExponentMap> map_;
    std::unique_ptr<ExponentStrip> strip_;
    QAction* computing_ = nullptr;  // the view whose analysis is under way
};

}  // namespace orbitscope
