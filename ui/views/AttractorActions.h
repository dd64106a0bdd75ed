// The chart's menu entries on the attractors of a region scan: «Бассейны притяжения» opens the
// basins of the start values at the point under the pointer, and the checkable view
// «Мультистабильность» hatches the cells where two or more attractors coexist.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class TForm1;

namespace orbitscope {

class BasinsWindow;
class MultistableHatch;

class AttractorActions : public QObject {
    Q_OBJECT
  public:
    explicit AttractorActions(TForm1* form);

    QAction* BasinsAction() const { return basins_; }
    QAction* MultistabilityAction() const { return multistability_; }
    // The basins window, once opened.
    BasinsWindow* Basins() const { return window_; }
    MultistableHatch* Hatch() const { return hatch_; }

    // Enables the entries for the menu opened at `chartPixel`.
    void PrepareAt(QPoint chartPixel);

  private:
    void ShowBasins();
    void ShowMultistability(bool shown);

    TForm1* form_;
    QAction* basins_;
    QAction* multistability_;
    BasinsWindow* window_ = nullptr;
    MultistableHatch* hatch_;
    QPoint menuPixel_;
    long menuPoint_ = -1;   // the scan's point under the menu, -1 for none
    bool counted_ = false;  // its hatching and status line are shown
    QString statusBefore_;  // the status line before the count, back once it is hidden
};

}  // namespace orbitscope
