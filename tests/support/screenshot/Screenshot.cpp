#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

namespace twtest {

QString screenshotFolder() {
    return QStringLiteral(TW_SCREENSHOT_DIR);
}

QString saveScreenshot(QWidget* window, const QString& name) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!window || !safe.match(name).hasMatch()) return QString();
    if (!QDir().mkpath(screenshotFolder())) return QString();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    const QString path = QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
    return !picture.isNull() && picture.save(path, "PNG") ? path : QString();
}

} // namespace twtest
