// What the window offers beyond its table: the chart's context menu (a right click without
// dragging), the window-wide shortcuts and the saves they start.
#pragma once

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class TForm1;

namespace orbitscope {

class ExploreActions : public QObject {
    Q_OBJECT
  public:
    explicit ExploreActions(TForm1* form);

    QAction* SavePictureAction() const { return savePicture_; }
    QAction* SavePointsAction() const { return savePoints_; }
    // The chart's context menu, while it is open.
    QMenu* Menu() const { return menu_; }

    void SavePicture();
    void SavePoints();

  private:
    void ShowMenu(QPoint chartPixel);

    TForm1* form_;
    QAction* savePicture_;
    QAction* savePoints_;
    QMenu* menu_ = nullptr;
};

}  // namespace orbitscope
