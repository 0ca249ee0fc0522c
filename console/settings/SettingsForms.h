#pragma once

// The server settings editor, made known to the form factory under its name, so the main window
// and the edition chooser can open it without linking against it: "fConfig_Main125".
namespace SettingsForms {

void Register();

} // namespace SettingsForms
