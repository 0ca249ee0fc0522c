#pragma once

#include "console/foundation/ServerResult.h"

#include <QString>

class ILongTask;

// The long tasks of the member import, run by the long-task window under the names
// "Import.Tab", "Import.Text", "Import.MLUser" and "Import.ValidML". Each receives the long-task
// window, reaches the wizard (fImport_MLUsers) only as the window's RefForm, through its
// candidate list and its list-address box, and hides the long-task window before it returns, on
// every path. Each answers Done or Failed, or Lost when it met a lost connection; the wizard then
// goes without messages of its own.
//
// The three gathering tasks take "word,source": a permission word ("R", "RW", "RA", or "XX" for
// the source's own permission of each member) and a file path or ";"-separated list addresses.
// They clear the candidate list first and leave the rows they added when they fail. Candidate
// keys compare without regard to letter case and the first occurrence of an address wins.
namespace MemberImportTasks {

// A member file: one address, a TAB and a permission word a line. An invalid line asks whether
// to go on with its number; No ends with Failed. Failed too when the file cannot be read.
ServerResult TaskImportTab(ILongTask& task, const QString& argument);
// Any text file scanned for addresses, which are lower-cased; Failed when it cannot be read.
ServerResult TaskImportText(ILongTask& task, const QString& argument);
// The members of existing mailing lists, fetched from the server only where the console holds
// no copy; Failed when a server call failed, Lost when the connection went.
ServerResult TaskImportMLUser(ILongTask& task, const QString& argument);
// Done when every address of the wizard's list-address box names a mailing list the
// administrator may see; otherwise Failed, and the first that does not is selected in the box
// (Lost when the connection went).
ServerResult TaskImportValidML(ILongTask& task, const QString& argument);

} // namespace MemberImportTasks
