// What is drawn over a chart in plot coordinates on a layer of its own, above the points and
// below the axes, with a key beside the plot while it is shown: the base of the curves and the
// manifolds drawn over the pictures.
#pragma once

#include <QObject>
#include <QString>

class QCPCurve;
class QCPLayoutGrid;
class QCPLegend;
class QCustomPlot;
class QPen;

namespace orbitscope {

class KeyedOverlay : public QObject {
    Q_OBJECT
  public:
    KeyedOverlay(QCustomPlot* chart, const QString& layer);

    QCPLegend* Key() const { return key_; }

  protected:
    // A curve on the layer, outside the key until added to it.
    QCPCurve* NewCurve(const QPen& pen);
    // Puts the key in the column beside the plot, when it names anything.
    void ShowKey();
    // Empties the key and takes it out of the column.
    void HideKey();

    QCustomPlot* chart_;

  private:
    QString layer_;
    QCPLegend* key_;
    QCPLayoutGrid* keyPlace_;  // the key and the space below it
};

}  // namespace orbitscope
