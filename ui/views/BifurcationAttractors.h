// «Диаграмма аттракторов» in the chart's menu after a bifurcation diagram: checked, it
// computes the attractor diagram for the visible a2 range at the mode's a1, a column per pixel
// of the plot's width and a density row per pixel of its height, and draws it in place of the
// iterates; unchecked, or at the next picture, the iterates are back as they were.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "modes/AttractorDiagram.h"

class QAction;
class QCPColorMap;
class QMenu;
class TForm1;

namespace orbitscope {

class BifurcationAttractors : public QObject {
    Q_OBJECT
  public:
    explicit BifurcationAttractors(TForm1* form);

    QAction* Action() const { return action_; }
    // Adds the action to the chart's menu, which enables it as it opens.
    void AddTo(QMenu& menu);
    // The colour map, while the diagram is shown.
    QCPColorMap* Map() const { return map_; }
    // The diagram drawn, while it is shown.
    const AttractorDiagram* Shown() const { return shown_.get(); }

  private:
    void Compute();
    void Show(std::shared_ptr<const AttractorDiagram> diagram, double a2From, double a2To);
    void Hide();

    TForm1* form_;
    QAction* action_;
    QCPColorMap* map_ = nullptr;
    std::shared_ptr<const AttractorDiagram> shown_;
    QString status_;  // what the status line says of it
};

}  // namespace orbitscope
