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
// The maker's web service host (a ":port" may follow the name): the help links and the bug
// report go there. Tests point it at their own service.
inline QString ServiceHost = QStringLiteral("www.varnholt.example");

// --- The one instance of each ------------------------------------------------------------------
inline std::shared_ptr<Configuration> Preferences;
inline std::shared_ptr<Phonebook> Profiles;
inline std::shared_ptr<Security> AccessSecurity;

// --- What the foundation asks of windows built elsewhere ---------------------------------------
// The main window fills these when it loads; tests put recording stand-ins here. A member left
// empty is skipped.
struct MainWindowLink {
    // fApp_Parent.StatusBarText: the first status-bar panel. Until the main window fills these
    // the text is kept here.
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
// CCommands124, above 124 CCommands125, else CVCommands. The connect step gives it to the
// connection (ServerConnection::setOperations).
std::shared_ptr<ICommands> CommandsForServer(qint32 serverVersionNumeric);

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
