#pragma once

#include <QList>
#include <QString>

class QWidget;

// Saves a picture of a window as <build>/screenshots/<name>.png, so a person can look at what the
// GUI tests drove. `name` is the window's name, with a state after a dot when a test saves more
// than one ("fApp_Parent", "fApp_Parent.connected"). Pending paints run first; a menu open over
// the window is drawn in where it shows. Returns the file's
// path, or an empty text when the picture could not be written.
namespace twtest {

QString saveScreenshot(QWidget* window, const QString& name);

// Saves a picture of windows as the desktop stacks them, `bottomToTop` (the first lowest), each
// at its place on the screen, over the area they cover together; a window not shown is left out.
// For a box as it stands over the windows beneath it.
QString saveScreenshotOfWindows(const QList<QWidget*>& bottomToTop, const QString& name);

// The folder the pictures go to.
QString screenshotFolder();

} // namespace twtest
