// Where a tool window opens: beside the main window, so that both can be seen at once, where
// the screen has room for it; else where the platform puts it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace orbitscope {

// The top-left corner of a tool window's frame of `tool` beside the main window's frame `main`
// within the screen's `available` area: right of it, else left of it, its top level with the
// main window's as far as the area's height allows; none when neither side has the width.
std::optional<QPoint> BesideMainWindow(const QRect& main, const QSize& tool,
                                       const QRect& available);

// Moves `tool`, not shown yet, beside `main` (if any) where the screen allows; its frame is
// taken to be as thick as the main window's.
void PlaceBeside(QWidget& tool, const QWidget* main);

}  // namespace orbitscope
