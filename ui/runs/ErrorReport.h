// How an error that leaves a handler or the start-up reaches the user: a message box where
// there is a screen, standard error otherwise. Tests put their own reporter in its place.
#pragma once

#include <QString>

#include <exception>
#include <functional>

#include "platform/FloatingPoint.h"

namespace orbitscope {

using ErrorReporter = std::function<void(const QString& message)>;

// Installs `reporter` (an empty one restores the default) and returns the one it replaced.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

void ReportError(const QString& message);

// The default reporter's box. Over the open window it does not block the window, which can
// still be closed and takes the box with it; with no window open, a modal box.
void ShowErrorBox(const QString& message);

// The message of an error as the user reads it (the computation's texts are UTF-8).
QString MessageOf(const std::exception& error);

// Runs a handler's `body`; an error leaving it is reported, and the window, and what it shows,
// stay.
template <class Body>
void Guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        SetNumericEnvironment();
        ReportError(MessageOf(error));
    }
}

}  // namespace orbitscope
