// Start-up: numeric environment, application object, window, message loop; shutdown frees
// them in reverse order.
#include "app/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CloseOnSignals.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "ui/Unit1.h"
#include "ui/runs/ErrorReport.h"

namespace orbitscope {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without a screen the platform would abort the process; refuse here, so the guard reports it.
void RequireScreen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return;
    }
    if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return;
    throw Exception("Нет экрана для окна программы: не задана ни DISPLAY, ни WAYLAND_DISPLAY");
}

// Qt's own texts (file dialogs, message boxes' buttons) in Russian, as the window's are, whatever
// the user's locale. Without the translations installed they stay in English.
void LoadQtTranslations(QTranslator& translator) {
    if (translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
}

}  // namespace

int RunApplication(int& argc, char** argv, const StartupHooks& hooks) {
    std::unique_ptr<QApplication> application;
    QTranslator qtTexts;  // installed once the application object exists
    std::unique_ptr<TForm1> window;
    try {
        SetNumericEnvironment();
        RequireScreen(argc, argv);
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("orbitscope"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/orbitscope/orbitscope.xpm")));
        LoadQtTranslations(qtTexts);
        if (hooks.beforeWindow) hooks.beforeWindow();
        window = std::make_unique<TForm1>();
        const CloseOnSignals closeOnSignals(*window);
        window->show();
        if (hooks.afterShow) {
            QTimer::singleShot(0, window.get(), [&] { hooks.afterShow(*window); });
        }
        QApplication::exec();
    } catch (const std::exception& error) {
        ReportError(MessageOf(error));
    }
    window.reset();
    application.reset();
    return 0;
}

}  // namespace orbitscope
