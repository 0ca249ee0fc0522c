#pragma once

// The console's general windows, made known to the form factory under their names, so code that
// does not link against them can open them: the about box "fApp_About", the text viewer
// "fApp_DocView" and the address list editor "fApp_EMailList" (modGeneral::EditEmailList).
namespace GeneralDialogs {

void Register();

} // namespace GeneralDialogs
