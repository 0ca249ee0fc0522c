#pragma once

class QWidget;

// Before the console closes at the administrator's word (its close box, Exit), every loaded
// window that holds unsaved changes (IUnsavedChanges) is brought up and asked once, in its own
// words, whether to give them up: Yes discards them and the close goes on to the next window, No
// ends the close there and leaves that window in front. The end of the desktop session asks
// nothing.
namespace UnsavedWindows {

// True when the close may go on.
bool LetGo();

// The same before an end of the connection the administrator asked for (Disconnect, a login to
// another server), for the windows that end unloads only (modGeneral::BelongsToConnection): a
// window that outlives the connection, such as the preferences, keeps its changes unasked. True
// when the end may go on; on a No the connection is to stay as it is.
bool LetGoOfConnection(const QWidget* mainWindow);

} // namespace UnsavedWindows
