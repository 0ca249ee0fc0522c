#pragma once

#include <QString>
#include <optional>

class QWidget;
struct ProgramIdentity;

// The start-up of a companion program: it names itself, then shows its only window, and ends
// when that window unloads.
namespace ToolStartup {

// Qt's widgets need no class registration: there is nothing to register and the call answers
// true.
bool InitCommonControls();

// Makes `product` the name that titles the program's boxes and windows, then initialises the
// common controls (their answer is of no consequence).
void Begin(const QString& product);

// Answers --help and --version from what the program says of itself, without a display; nothing
// when the arguments ask for neither. Read before the program makes its application object.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramIdentity& identity);

// The whole of a companion program's main. With --version it prints what the program says of
// itself (`product`, `description`, the maker and the version) and ends without needing a
// display; otherwise it runs `main` inside the application and the application until the
// program's window unloads.
int Run(int argc, char** argv, const char* product, const char* description, void (*main)());

// Shows `window` modeless as the program's only window; its unloading ends the program.
void ShowOnlyWindow(QWidget* window);

} // namespace ToolStartup
