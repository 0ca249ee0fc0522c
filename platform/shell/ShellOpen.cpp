#include "ShellOpen.h"

#include "DesktopPrograms.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform::shell {
namespace {

std::function<bool(const QString&)>& Handler() {
    static std::function<bool(const QString&)> handler;
    return handler;
}

} // namespace

bool shellOpen(const QString& target) {
    if (Handler()) return Handler()(target);
    // The desktop's opener starts even for a file or an address no program takes, and then
    // fails out of sight; such a target is refused here, where the caller can say so.
    if (!hasProgramForTarget(target)) return false;
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void setShellOpenHandler(std::function<bool(const QString& target)> handler) {
    Handler() = std::move(handler);
}

} // namespace platform::shell
