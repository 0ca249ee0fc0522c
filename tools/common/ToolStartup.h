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

// The whole of a companion program's main. With --help or --version it prints what the program
// says of itself (`product`, `description`, the maker and the version), and with any other
// argument what is wrong and its usage (exit 2), each without needing a display; otherwise it
// runs `main` inside the application and the application until the program's window unloads.
int Run(int argc, char** argv, const char* product, const char* description, void (*main)());

// Shows `window` modeless as the program's only window; its unloading ends the program.
void ShowOnlyWindow(QWidget* window);

} // namespace ToolStartup
