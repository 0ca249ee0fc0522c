/*
 * Answers command-line arguments first, then creates the application, lets the tool's callback
 * show its window and runs the event loop.
 */
#include "tools/common/ToolStartup.h"

#include "console/foundation/ProgramIdentity.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace ToolStartup {

bool InitCommonControls() {
    return true;
}

void Begin(const QString& product) {
    platform::ui::setProductName(product);
    InitCommonControls();
}

int Run(int argc, char** argv, const char* product, const char* description, void (*main)()) {
    const ProgramIdentity identity{QString::fromLatin1(product), QString::fromLatin1(description)};
    // Stays ahead of QApplication, whose constructor can abort the process when no display is
    // available.
    if (const std::optional<int> answered = identity.AnswerArguments(argc, argv)) return *answered;
    QApplication app(argc, argv);
    main();
    return QApplication::exec();
}

void ShowOnlyWindow(QWidget* window) {
    // The window has to outlive main(): exit does nothing until exec is running.
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    window->show();
}

} // namespace ToolStartup
