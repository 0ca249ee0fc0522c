#pragma once

// The settings area's windows, made known to the form factory under their names, so the main
// window and the edition chooser can open them without linking against them: the editor
// ("fConfig_Main125") and the entry dialogs of its pages with the chooser (SettingsDialogForms);
// the page areas join the editor (the server.tab pages, the list pages, the address restriction
// pages).
namespace SettingsForms {

void Register();

} // namespace SettingsForms
