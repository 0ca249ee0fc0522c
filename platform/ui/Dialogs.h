#pragma once

#include "platform/ui/Prompter.h"

#include <QString>
#include <functional>
#include <optional>

// The boxes and common dialogs of the console. All of them go through prompter(), so a test
// scripts them; none of them is ever shown by a raw Qt call elsewhere.
namespace platform::ui {

// The running program's product name, which titles every box unless the caller gives a title:
// "Tarnwick" unless the program's start-up set its own.
QString productName();
void setProductName(const QString& name);

// A message box; an empty title means the product name. `defaultButton` is 1, 2 or 3. Its text
// can be selected with the mouse and copied (an address, a path, an error to pass on).
Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), int defaultButton = 1);

// Closes the message boxes open over windows that `belongs` picks (the window a box was opened
// over, and for a box opened over another box, each window beneath it in turn; nullptr for a box
// opened over no window): each returns its
// cancelling answer (Cancel, No, Abort, or OK where it is the only one) whatever happens to it
// afterwards. For a question made pointless: its window unloaded, its connection ended.
void dismissBoxes(const std::function<bool(const QWidget*)>& belongs);

// A prompter that shows a real widget for a message box says so before the box's run, so that
// dismissBoxes can close it on the screen.
void boxShown(QWidget* box);

// The two boxes the console shows most: a warning for bad input, information for a result.
void warning(const QString& text, const QString& title = QString());
void information(const QString& text, const QString& title = QString());

// The toolkit's one-line input box: OK gives the text, Cancel the empty text.
QString inputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// The open dialog: the chosen path, or nothing when the user cancelled. `filter` is
// "Description|*.a;*.b|Description|*.c".
std::optional<QString> openFileDialog(const QString& title, const QString& filter,
                                      const QString& fileName = QString());

// The save dialog. With `confirmOverwrite`, choosing a file that exists asks whether to
// replace it; No shows the dialog again.
std::optional<QString> saveFileDialog(const QString& title, const QString& filter = QString(),
                                      const QString& fileName = QString(), bool confirmOverwrite = true);

// The font dialog, preset with `initial`.
std::optional<FontChoice> fontDialog(const FontChoice& initial);

} // namespace platform::ui
