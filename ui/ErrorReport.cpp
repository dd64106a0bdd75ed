// The default reporter and its replacement.
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace orbitscope {

namespace {

void DefaultReport(const QString& message) {
    // A box needs an application object and a screen someone looks at.
    const bool screen = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                        QGuiApplication::platformName() != QLatin1String("offscreen") &&
                        QGuiApplication::platformName() != QLatin1String("minimal");
    // Without a widget application and a real screen, a modal box could not be shown or would wait
    // for a click nobody makes, so the message goes to stderr.
    if (screen) {
        QMessageBox::critical(QApplication::activeWindow(),
                              QGuiApplication::applicationDisplayName(), message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

ErrorReporter& Current() {
    // Built on the first call, so it is ready even for a caller running during static
    // initialisation.
    static ErrorReporter reporter = DefaultReport;
    return reporter;
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    ErrorReporter previous = std::move(Current());
    // An empty reporter brings back the default, which keeps Current() callable for ReportError.
    // The old one is returned so that a caller can restore it.
    Current() = reporter ? std::move(reporter) : ErrorReporter(DefaultReport);
    return previous;
}

void ReportError(const QString& message) {
    Current()(message);
}

QString MessageOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace orbitscope
