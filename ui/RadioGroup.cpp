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
    // Every item the user selects, by mouse or keyboard, reports a click, the item already
    // selected included; checking an item from code reports nothing.
    connect(&group_, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

QRadioButton* RadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

}  // namespace orbitscope
