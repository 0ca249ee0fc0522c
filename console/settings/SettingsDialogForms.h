#pragma once

// The entry dialogs of the settings editor's list pages and the editor's edition chooser,
// registered with the form factory by their window names.
namespace SettingsDialogForms {

void Register();

} // namespace SettingsDialogForms
