#pragma once

#include <QString>

namespace platform::ui {

// The common dialog control of a form, as its file dialogs are used: the caller sets the title,
// the filter and a starting file name, shows the dialog and reads the chosen file back. It goes
// through the prompter, so tests answer it like every other dialog.
class CommonDialog {
public:
    QString DialogTitle;
    QString Filter; // "Description|*.a;*.b|Description|*.c"
    QString FileName;

    // The save dialog; true with FileName set to the chosen file, false when cancelled.
    bool ShowSave();
    // The open dialog, likewise.
    bool ShowOpen();
};

} // namespace platform::ui
