// Item indices of a radio group and its user-driven click.
#include "ui/RadioGroup.h"

#include <QGroupBox>
#include <QRadioButton>

namespace orbitscope {

RadioGroup::RadioGroup(QGroupBox* box) : QObject(box), box_(box) {
    const QList<QRadioButton*> items =
        box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < items.size(); ++i) group_.addButton(items[i], static_cast<int>(i));
    group_.setExclusive(true);
    // A user's click on another item first checks it, then reports the click; a click on the
    // item already selected reports the click alone.
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) changedTo_ = id;
    });
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != changedTo_) return;
        changedTo_ = -1;
        emit Click();
    });
}

QRadioButton* RadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

}  // namespace orbitscope
