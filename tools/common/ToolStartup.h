#pragma once

#include <QString>

class QWidget;

// The start-up of a companion program: it names itself, then shows its only window, and ends
// when that window unloads.
namespace ToolStartup {

// Qt's widgets need no class registration: there is nothing to register and the call answers
// true.
bool InitCommonControls();

// Makes `product` the name that titles the program's boxes and windows, then initialises the
// common controls (their answer is of no consequence).
void Begin(const QString& product);

// Shows `window` modeless as the program's only window; its unloading ends the program.
void ShowOnlyWindow(QWidget* window);

} // namespace ToolStartup
