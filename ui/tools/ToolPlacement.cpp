/*
 * Finds room for a tool window beside the main one. BesideMainWindow works on rectangles alone,
 * and PlaceBeside supplies the screen's measures and moves the window only if a corner comes back.
 */
#include "ui/tools/ToolPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orbitscope {

std::optional<QPoint> BesideMainWindow(const QRect& main, const QSize& tool,
                                       const QRect& available) {
    int left = 0;
    // QRect::right() is the last pixel inside: a main frame over 0 to 799 and a tool 400 wide need
    // pixel 1199, and the tool starts at 800.
    if (main.right() + tool.width() <= available.right()) {
        left = main.right() + 1;
    } else if (main.left() - tool.width() >= available.left()) {
        left = main.left() - tool.width();
    } else {
        return std::nullopt;
    }
    // The max keeps the clamp's bounds in order for a tool taller than the area, which then starts
    // at its top.
    const int lowest = std::max(available.top(), available.bottom() + 1 - tool.height());
    return QPoint(left, std::clamp(main.top(), available.top(), lowest));
}

void PlaceBeside(QWidget& tool, const QWidget* main) {
    const QScreen* screen = main != nullptr ? main->screen() : nullptr;
    if (screen == nullptr) return;
    const QSize frame = main->frameGeometry().size() - main->size();
    if (const std::optional<QPoint> corner = BesideMainWindow(
            main->frameGeometry(), tool.size() + frame, screen->availableGeometry())) {
        tool.move(*corner);  // a window's position is that of its frame
    }
}

}  // namespace orbitscope
