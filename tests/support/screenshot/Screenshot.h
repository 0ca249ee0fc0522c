#pragma once

#include <QString>

class QWidget;

// Saves a picture of a window as <build>/screenshots/<name>.png, so a person can look at what the
// GUI tests drove. `name` is the window's name, with a state after a dot when a test saves more
// than one ("fApp_Parent", "fApp_Parent.connected"). Pending paints run first; a menu open over
// the window is drawn in where it shows. Returns the file's
// path, or an empty text when the picture could not be written.
namespace twtest {

QString saveScreenshot(QWidget* window, const QString& name);

// The folder the pictures go to.
QString screenshotFolder();

} // namespace twtest
