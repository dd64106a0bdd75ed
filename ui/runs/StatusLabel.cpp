// The status line's elided drawing and its tooltip.
#include "ui/runs/StatusLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace orbitscope {

// Elided anew at each call from the font and width of that moment, so no stored text has to follow
// a resize.
QString StatusLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// QLabel's setText is not virtual: a call through a QLabel pointer sets the text without the
// signal. Slots of TextSet find text() already changed.
void StatusLabel::setText(const QString& text) {
    QLabel::setText(text);
    emit TextSet(text);
}

bool StatusLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (text().isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text(), this);
        }
        // Handled even with no message, so QLabel does not process the event as well.
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace orbitscope
