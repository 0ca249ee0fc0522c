#include "tools/common/ToolStartup.h"

#include "platform/ui/Dialogs.h"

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

void ShowOnlyWindow(QWidget* window) {
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    window->show();
}

} // namespace ToolStartup
