#pragma once

#include <QString>

class ILongTask;

// The long tasks of the member import, run by the long-task window under the names
// "Import.Tab", "Import.Text", "Import.MLUser" and "Import.ValidML". Each receives the long-task
// window, reaches the wizard (fImport_MLUsers) only as the window's RefForm, through its
// candidate list and its list-address box, and hides the long-task window before it returns, on
// every path; a task that met a lost connection marks the window (MarkConnectionLost), and the
// wizard then goes without messages of its own.
//
// The three gathering tasks take "word,source": a permission word ("R", "RW", "RA", or "XX" for
// the source's own permission of each member) and a file path or ";"-separated list addresses.
// They clear the candidate list first and leave the rows they added when they fail. Candidate
// keys compare without regard to letter case and the first occurrence of an address wins.
namespace MemberImportTasks {

// A member file: one address, a TAB and a permission word a line. An invalid line asks whether
// to go on with its number; No ends with false. False too when the file cannot be read.
bool TaskImportTab(ILongTask& task, const QString& argument);
// Any text file scanned for addresses, which are lower-cased; false when it cannot be read.
bool TaskImportText(ILongTask& task, const QString& argument);
// The members of existing mailing lists, fetched from the server only where the console holds
// no copy; false when a server call failed or the connection went.
bool TaskImportMLUser(ILongTask& task, const QString& argument);
// True when every address of the wizard's list-address box names a mailing list the
// administrator may see; otherwise the first that does not is selected in the box.
bool TaskImportValidML(ILongTask& task, const QString& argument);

// "R", "RW" or "RA", letter case counting.
bool IsMemberPermission(const QString& text);
// Every character that cannot stand in an address becomes a blank; the length stays.
void CleanAddressText(QString& text);

} // namespace MemberImportTasks
