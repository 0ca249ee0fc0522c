#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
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
    QPixmap picture = window->grab();
    // A menu open over the window is a window of its own: drawn in where it shows.
    if (QWidget* popup = QApplication::activePopupWidget();
        popup && popup->isVisible() && !picture.isNull()) {
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    const QString path = QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
    return !picture.isNull() && picture.save(path, "PNG") ? path : QString();
}

} // namespace twtest
