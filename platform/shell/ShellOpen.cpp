#include "ShellOpen.h"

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
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void setShellOpenHandler(std::function<bool(const QString& target)> handler) {
    Handler() = std::move(handler);
}

} // namespace platform::shell
