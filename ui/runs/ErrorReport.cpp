// The default reporter and its replacement.
#include "ui/runs/ErrorReport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <cstdio>

namespace orbitscope {

namespace {

// The program's window while it is open.
QWidget* OpenWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QDialog*>(widget) == nullptr) return widget;
    }
    return nullptr;
}

void DefaultReport(const QString& message) {
    // A box needs an application object and a screen someone looks at.
    const bool screen = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                        QGuiApplication::platformName() != QLatin1String("offscreen") &&
                        QGuiApplication::platformName() != QLatin1String("minimal");
    if (screen) {
        ShowErrorBox(message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

ErrorReporter& Current() {
    static ErrorReporter reporter = DefaultReport;
    return reporter;
}

}  // namespace

void ShowErrorBox(const QString& message) {
    const QString title = QGuiApplication::applicationDisplayName();
    QWidget* window = OpenWindow();
    if (window == nullptr) {
        QMessageBox::critical(nullptr, title, message);
        return;
    }
    // Not modal: a modal box would make the platform refuse to close the window under it.
    auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    ErrorReporter previous = std::move(Current());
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
