#pragma once

// Before the console closes at the administrator's word (its close box, Exit), every loaded
// window that holds unsaved changes (IUnsavedChanges) is brought up and asked once, in its own
// words, whether to give them up: Yes discards them and the close goes on to the next window, No
// ends the close there and leaves that window in front. The end of the desktop session asks
// nothing.
namespace UnsavedWindows {

// True when the close may go on.
bool LetGo();

} // namespace UnsavedWindows
