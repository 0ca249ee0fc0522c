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

namespace {

// The file for `name`, or an empty text when the name would leave the folder.
QString pictureFile(const QString& name) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!safe.match(name).hasMatch() || !QDir().mkpath(screenshotFolder())) return QString();
    return QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
}

} // namespace

QString saveScreenshot(QWidget* window, const QString& name) {
    const QString path = pictureFile(name);
    if (!window || path.isEmpty()) return QString();
    QCoreApplication::processEvents();
    QPixmap picture = window->grab();
    // A menu open over the window is a window of its own: drawn in where it shows.
    if (QWidget* popup = QApplication::activePopupWidget();
        popup && popup->isVisible() && !picture.isNull()) {
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    return !picture.isNull() && picture.save(path, "PNG") ? path : QString();
}

QString saveScreenshotOfWindows(const QList<QWidget*>& bottomToTop, const QString& name) {
    const QString path = pictureFile(name);
    QList<QWidget*> shown;
    QRect area;
    for (QWidget* window : bottomToTop)
        if (window && window->isVisible()) {
            shown << window;
            area |= window->geometry();
        }
    if (shown.isEmpty() || path.isEmpty()) return QString();
    QCoreApplication::processEvents();
    QPixmap picture(area.size());
    picture.fill(QColor(58, 110, 165)); // the desktop between the windows
    QPainter painter(&picture);
    for (QWidget* window : shown)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    painter.end();
    return picture.save(path, "PNG") ? path : QString();
}

} // namespace twtest
