#pragma once

#include <QString>

class QObject;
class QWidget;

namespace platform::ui {
class PictureBox;
}

// The console's validators of names and addresses. Each answers true or false and shows
// nothing; the calling window shows its own warning. Letters are ASCII letters only.
namespace modGeneral {

// A mailbox, alias or account name. Leaves the caller's text trimmed of surrounding spaces
// unless it is blank.
bool IsValidUserName(QString& text, bool allowWildcards);
// A domain name: needs a dot unless wildcards are allowed; no two dots in a row.
bool IsValidDomainName(const QString& text, bool allowWildcards);
// A name the DNS can carry: no part between dots longer than 63 characters and the whole,
// without the spaces around it, no longer than 253. Checked beside IsValidDomainName where a
// new domain or domain alias is typed, so such a name never reaches the server.
bool FitsDns(const QString& text);
bool IsValidEmailAddress(const QString& text, bool allowWildcards);
// A host name, or an IPv4 address when it is digits and dots only. Leaves the caller's text
// trimmed of surrounding spaces unless it is blank.
bool IsValidHostName(QString& text);
bool IsValidIPAddress(const QString& text);
// An address pattern of the server's address lists: letters, digits and "@*_-.".
bool IsValidAddressMask(const QString& text);
// A URL-like value: letters, digits and "?&_-%+=/.".
bool IsValidUrlText(const QString& text);
// Printable ASCII without the double quote; the space and the double quote by their flags.
bool IsPlainText(const QString& text, bool allowSpace, bool allowQuote);

// --- Shared functions ----------------------------------------------------------------------

// The key form of the console's lists: a name that is numeric, begins or ends with a digit, or
// begins with "{" gets braces; FromListKey takes a leading "{" and the last character off.
// The library keys its collections the same way.
QString ToListKey(const QString& text);
// The key form of a text with `tail` after it, made in one go.
QString ToListKey(QStringView text, QStringView tail);
QString FromListKey(const QString& key);

// Subnet masks by prefix length: 1 "128.0.0.0" ... 32 "255.255.255.255"; the empty text for
// any other length. MaskToPrefix is the exact reverse and 0 for a text that is no mask.
QString PrefixToMask(qint32 prefix);
qint32 MaskToPrefix(const QString& mask);

// Screen positions for placing popup menus: the mouse pointer, and a window's outer top left.
void GetCursorPosition(qint32& x, qint32& y);
void GetWindowPosition(const QWidget* window, qint32& left, qint32& top);

// Opens a new e-mail list editor on sList (entries separated by ";"); see IEMailList. False,
// and nothing changed, when the editor cannot be created.
bool EditEmailList(QString& sList, const QString& sPrompt, qint32 eListType);

// The folder for temporary files, ending in the separator; the full path of a new empty file
// there, which only this user can read and which the caller deletes. Empty when none can be
// made.
QString GetTempFolder();
QString GetTempFileName();
// A new, empty folder in the folder for temporary files that only this user may enter, named
// like the files; the caller removes it. Empty when none can be made, with the reason in `error`.
QString CreateTempFolder(QString* error = nullptr);

// Every loaded window made invisible, first to last; every loaded window unloaded, last to
// first, until none is left.
void HideAllForms();
void UnloadAllForms();

// The icon store by key: the key's index (the same in every list), -1 for a key it lacks; and
// the key's icon drawn at the top left of a cleared, borderless box. Sizes other than 16, 24,
// 32 and 48 leave the box cleared.
qint32 IconIndex(const QString& key);
void DrawIcon(const QString& key, qint32 size, platform::ui::PictureBox& box);

// The one place where the end of the connection is handled, by whoever meets it first: a call
// whose reply says the connection is gone, the lost-connection check, Cancel in the waiting
// window. The console's connection becomes Ending at once, so the check and every later caller
// see the end under way; then `warning` is shown (none when it is empty or the administrator
// ended the wait himself), in one box with what the save or run under way says of its calls
// (LossNote) and a word on each window whose unsaved changes the disconnect closes
// (UnsavedWindowsNote; that word is shown on its own when no warning is), and the orderly
// disconnect runs, which closes the windows and the questions of the connection. Once the end is
// under way (Ending, or Disconnecting while the disconnect runs) a later call does nothing.
void ConnectionEnded(const QString& warning);
// Ends the wait of the server call under way, as its window's Cancel does: the exchange gives
// up, the call answers Lost without reporting a lost connection, and the console disconnects, since
// the connection cannot carry another command after a cancelled one. Nothing without a call.
void CancelServerWait();
bool IsFormLoaded(const QWidget* window);
// Whether a loaded window is one of the connection, which the disconnect unloads: every window
// but the main window and those that outlive a connection (the main window's own pages, the
// start-up windows, the profiles, the preferences, the about box, the product's update and bug
// report) with what these opened.
bool BelongsToConnection(const QWidget* form, const QWidget* mainWindow);
// What an end of the connection that cannot ask says of the windows it closes that hold unsaved
// changes (IUnsavedChanges): "Closed with the connection, without saving its changes: " and
// their captions; empty when none is open.
QString UnsavedWindowsNote();
// Whoever may write the installation's machine-wide preferences administers this console.
bool IsUserAdmin();
bool IsViewWindow(const QObject* window);

// A server table field without its spaces around and one pair of surrounding double quotes.
QString Unquote(const QString& text);

// Focuses the server settings editor that is open, or opens the edition that fits the server;
// nothing for a control account of configuration level 1. The editor stays above `owner`'s
// window (above that one's owner when it is owned itself).
void ShowServerSettings(QWidget* owner = nullptr);
// The status bar's security panel after the access security's mode; empty while not connected.
void UpdateSecurityPanel();
// Opens a new bug report wizard for the named part of the program.
void ShowBugReport(const QString& sModule);
// Hands a file or a web address to the desktop's program for it. When none takes it, a warning
// says so: for a file by its type, for an address with the address itself, which the box lets
// the administrator select and copy. True when the desktop took it.
bool ShellOpen(const QString& target);

} // namespace modGeneral

// The window names of the console/shell windows that outlive a connection and are reached
// through no interface of their own.
namespace ShellWindow {
inline constexpr QLatin1String About{"fApp_About"};
inline constexpr QLatin1String Options{"fApp_Options"};
inline constexpr QLatin1String PhonebookConnect{"fPhonebook_Connect"};
inline constexpr QLatin1String PhonebookNew{"fPhonebook_New"};
inline constexpr QLatin1String FirstStart{"fApp_FirstStart"};
inline constexpr QLatin1String Splash{"fApp_Splash"};
} // namespace ShellWindow

// The window names of the server settings editor's editions (by the server versions 119 to 122,
// 123, 124 and 125) and of the chooser among them for another version.
namespace SettingsWindow {
inline constexpr QLatin1String Main{"fConfig_Main"};
inline constexpr QLatin1String Main123{"fConfig_Main123"};
inline constexpr QLatin1String Main124{"fConfig_Main124"};
inline constexpr QLatin1String Main125{"fConfig_Main125"};
inline constexpr QLatin1String Chooser{"fConfig_Chooser"};
} // namespace SettingsWindow
