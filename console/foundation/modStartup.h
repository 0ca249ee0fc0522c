#pragma once

#include "Configuration.h"
#include "ICommands.h"
#include "Phonebook.h"
#include "Security.h"
#include "cvcomm121/IZARivovi.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform::comctl {
class PopupMenu;
}

// The console's entry procedure and its application-wide state: one copy for the whole program,
// read and written on the user-interface thread only.
namespace modStartup {

// --- Flags and values set during start-up -----------------------------------------------------
inline bool StartupComplete = false; // the splash window's start sequence waits for it
inline bool UserIsAdmin = false;     // taken after the main window has loaded
inline bool CommonControls6 = false;
inline bool ThemesActive = false;
inline bool AlphaIcons = false;      // draw from the 32-bit icon lists
inline quint32 ButtonFaceColour = 0; // 0x00BBGGRR
// The update wizard has sent the administrator to install an update of this program: the shut-down
// makes no update check or news download while the running version is being replaced.
inline bool UpdateInProgress = false;
// "Not Connected." or "Connected.": the status text while no server operation runs. It is what
// the status bar shows; whether the console is connected is Connection below.
inline QString IdleStatusText;
// The console's connection, the one state every "still connected" reads. Connected from the end
// of a login to the next disconnect. Ending from the moment anyone meets the end of the
// connection (a call, the lost-connection check, Cancel in the waiting window) while its warning
// is up; Disconnecting while the main window's disconnect runs (also the administrator's own).
// In both the end is under way: no one else tells it or handles it again. NotConnected once the
// disconnect has run, when a second request for it does nothing.
enum class ConnectionState { NotConnected, Connected, Ending, Disconnecting };
inline ConnectionState Connection = ConnectionState::NotConnected;
// Whether the console is connected and no end of its connection is under way: a window that
// finds it not goes on no further and sends nothing more.
inline bool IsConnected() {
    return Connection == ConnectionState::Connected;
}
inline QString ConnectedServerAddress;
// The administrator ended the server call that was waiting (modGeneral::CancelServerWait): the
// call ends as on a lost connection and the console disconnects, but no loss is reported. Set
// until the next call starts.
inline bool WaitEndedByUser = false;
// The maker's web service host (a ":port" may follow the name): the help links and the bug
// report go there. Tests point it at their own service.
inline QString ServiceHost = QStringLiteral("www.varnholt.example");

// --- The one instance of each ------------------------------------------------------------------
inline std::shared_ptr<cvcomm121::IZARivovi> ServerObject;
inline std::shared_ptr<ICommands> ServerOperations;
inline std::shared_ptr<Configuration> Preferences;
inline std::shared_ptr<Phonebook> Profiles;
inline std::shared_ptr<Security> AccessSecurity;

// --- What the foundation asks of windows built elsewhere ---------------------------------------
// The main window fills these when it loads; tests put recording stand-ins here. A member left
// empty is skipped.
struct MainWindowLink {
    // fApp_Parent.StatusBarText: the first status-bar panel. Until the main window fills these
    // the text is kept here, so the busy test still works.
    std::function<QString()> StatusBarText;
    std::function<void(const QString&)> SetStatusBarText;
    // fApp_Parent.Disconnect: the orderly disconnect; never fails. It runs once per end of a
    // connection: asked while it runs, or again once it has run, it does nothing.
    std::function<void()> Disconnect;
    // The panel "pnlSecurity": an icon of the icon store (-1 none) and its second text.
    std::function<void(int iconIndex, const QString& text)> SetSecurityPanel;
    // fApp_Parent.MenuBar: the menu tree whose Actions menus the views show and pop up.
    std::function<platform::comctl::PopupMenu*()> MenuBar;
    // fApp_Parent.CurrentWindow get and let: the name of the view in front.
    std::function<QString()> CurrentWindow;
    std::function<void(const QString&)> SetCurrentWindow;
    // Shows a view as a maximised child window of the main window.
    std::function<void(QWidget*)> ShowView;
    // Whether the main window is minimised; the views skip their layout while it is.
    std::function<bool()> IsMinimized;
    // fApp_Parent.Connected: true from a successful connect until the next disconnect.
    std::function<bool()> Connected;
};
inline MainWindowLink MainWindow;

// The long-task window fApp_LongProcess, which may be top-most while a task runs.
struct LongTaskLink {
    // The window, or nullptr; it counts only while it is among the loaded forms.
    std::function<QWidget*()> Window;
    std::function<void(bool)> SetIsOnTop;
    // Loads the window (when none is loaded) for use as a plain waiting window, not yet shown.
    std::function<QWidget*()> Load;
    // Its caption and its task line, each repainted at once.
    std::function<void(const QString&)> SetFormCaption;
    std::function<void(const QString&)> SetTask;
};
inline LongTaskLink LongTask;

// What Main needs of the windows and classes of the main window's subsystem.
struct StartupLink {
    // fApp_Splash: load it (labels from the version information), show it modeless, start its
    // timer; put a line into its lblStatus; unload it when it is loaded.
    std::function<void()> LoadSplash;
    std::function<void(const QString&)> SetSplashStatus;
    std::function<void()> UnloadSplash;
    // A new, unloaded Phonebook. Empty: the profiles of the user's application data.
    std::function<std::shared_ptr<Phonebook>()> NewPhonebook;
    // Loads fApp_Parent, which loads its welcome window. Empty: the interface step fails.
    std::function<void()> LoadMainWindow;
    // fApp_Welcome.wbWindow.Busy: true until the welcome page has loaded.
    std::function<bool()> WelcomeBusy;
    // Ends the process at once after a failed start: nothing unloaded, released or saved.
    std::function<void()> EndProcess;
};
inline StartupLink Startup;

// A new server-operations object of the edition that fits a server's numeric version: 124
// CCommands124, above 124 CCommands125, else CVCommands. The connect step puts it into
// ServerOperations.
std::shared_ptr<ICommands> CommandsForServer(qint32 serverVersionNumeric);

// Releases the shared server object and creates a fresh one in its place, as after every
// disconnect and failed connect. Raises when the control client library cannot be created; the
// old object is gone either way.
void ReplaceServerObject();

// The status text, through the main window when it is there.
QString StatusBarText();
void setStatusBarText(const QString& text);

// --- The entry procedure -----------------------------------------------------------------------
// Brings the console up behind the splash window. A step that fails does not stop the later
// ones; after the last, a failure shows the error box and ends the program without saving.
void Main();
// The end of the program once its event loop is over, however it ended: by its own shut-down,
// or by the desktop's session, whose close lets the main window go at once. The shared objects
// are released (the preferences write themselves as the last reference goes), then every window
// still loaded is unloaded and deleted, taking what it keeps on disk with it: an attachment
// handed to a desktop program, a message's page.
void End();

// "> " and the text on the splash window, then one round of waiting events.
void ShowSplashStatus(const QString& text);

// What the display offers, as InitInterface records it.
bool GetCommonControlsVersion(int& major, int& minor, int& build);
int GetColourDepth();
quint32 TranslateSystemColour(quint32 colour);

} // namespace modStartup
