// A group box of radio buttons used as one selector: its item index, and a click event that
// fires when the user selects another item, by mouse or keyboard. Checking an item from code
// and clicking the item already selected fire nothing.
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
    int changedTo_ = -1;  // the item last checked, until its click is reported
};

}  // namespace orbitscope
