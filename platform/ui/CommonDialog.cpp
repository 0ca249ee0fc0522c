/*
 * Passes the fields to the file dialog functions and writes FileName only when a path comes back,
 * so cancelling keeps the old name.
 */
#include "CommonDialog.h"

#include "Dialogs.h"

namespace platform::ui {

bool CommonDialog::ShowSave() {
    const auto chosen = saveFileDialog(DialogTitle, Filter, FileName);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

bool CommonDialog::ShowOpen() {
    const auto chosen = openFileDialog(DialogTitle, Filter, FileName);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

} // namespace platform::ui
