#pragma once

// The console's general windows, made known to the form factory under their names, so code that
// does not link against them can open them: the about box "fApp_About", the text viewer
// "fApp_DocView", the address list editor "fApp_EMailList" (modGeneral::EditEmailList), the
// long-task window "fApp_LongProcess", the progress window "fApp_Progress" and the preferences
// "fApp_Options", which the main window and the welcome page open. There is one preferences
// window at a time: they ask for the loaded one first. The server operations' long-task link is
// pointed at the shared long-task window.
namespace GeneralDialogs {

void Register();

} // namespace GeneralDialogs
