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

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramIdentity& identity) {
    // Help and the version need no display: no window is made for them.
    if (ProgramIdentity::AskedForHelp(argc, argv)) {
        QCoreApplication app(argc, argv);
        return identity.PrintHelp();
    }
    if (ProgramIdentity::AskedForVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        return identity.PrintVersion();
    }
    return std::nullopt;
}

int Run(int argc, char** argv, const char* product, const char* description, void (*main)()) {
    const ProgramIdentity identity{QString::fromLatin1(product), QString::fromLatin1(description)};
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv, identity)) return *answered;
    QApplication app(argc, argv);
    main();
    return QApplication::exec();
}

void ShowOnlyWindow(QWidget* window) {
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    window->show();
}

} // namespace ToolStartup
