// A group box of radio buttons used as one selector: its item index, and a click event that
// fires whenever the user selects an item, by mouse or keyboard, the one already selected
// included. Checking an item from code fires nothing.
#pragma once

#include <QButtonGroup>
#include <QObject>

class QGroupBox;
class QRadioButton;

namespace orbitscope {

class RadioGroup : public QObject {
    Q_OBJECT
  public:
    // The box's radio buttons, in the order they were created, are items 0, 1, ...
    explicit RadioGroup(QGroupBox* box);

    int ItemIndex() const { return group_.checkedId(); }  // -1 when no item is selected
    int Count() const { return static_cast<int>(group_.buttons().size()); }
    QRadioButton* Item(int index) const;
    QGroupBox* Box() const { return box_; }

  signals:
    void Click();

  private:
    QGroupBox* box_;
    QButtonGroup group_;
};

}  // namespace orbitscope
