#pragma once

#include "ServerResult.h"

#include <QString>
#include <functional>
#include <optional>

// The check a window makes before an act that names an entry by its key while what the act does
// depends on what the window showed of the entry when it was filled: the removal of an alias
// (the server removes it by its name, whichever mailbox or domain it belongs to by then), a change
// sent as a removal and an addition, a value or record written over. Another administrator may
// have changed the entry since. The entry is read again from the server and compared with what
// the window showed: one that changed is never removed, and written over only when the
// administrator confirms, so another administrator's change is never lost unawares. An entry
// removed meanwhile stays the act's own call to tell: the read leaves it out of the list the
// facade walks, so that call sends nothing and tells it gone (CVCommands::EntryGone).
namespace StaleEntry {

// What the server holds of an entry now, in the form the window compares with what it showed:
// nothing when the server no longer has the entry.
using Held = std::optional<QString>;

struct Entry {
    // How the messages name it, as the subject of a sentence: "The alias info@example.com".
    QString name;
    // What the window showed of it, in the form `reread` gives.
    QString shown;
    // Reads the entry again into its argument and answers as a facade call does: Done, Failed
    // (the administrator was told), Retry (it is called again) or Lost (the console has
    // disconnected).
    std::function<ServerResult(Held&)> reread;
    // What the server holds now, as the messages tell it after the entry's name and "was changed
    // on the server since it was read:": "it now delivers to ann@example.com".
    std::function<QString(const QString& now)> told;
    // What the act writes, in the form `reread` gives, when it writes the entry whole: a server
    // that holds that already (another administrator made the same change meanwhile) loses
    // nothing to the act, which then goes on unasked.
    std::optional<QString> written;
    // How `shown`, `written` and what the server holds are compared.
    Qt::CaseSensitivity letterCase = Qt::CaseSensitive;
};

enum class Verdict {
    Act,      // the server holds it as the window showed it, or the administrator chose to overwrite
    Gone,     // the server no longer has it: the act's own call tells it gone and sends nothing
    Changed,  // changed meanwhile and not to be removed: nothing may be sent, the administrator
              // was told what the server holds now
    Declined, // changed meanwhile, and the administrator chose not to overwrite it
    Failed,   // it could not be read again (the administrator was told): nothing may be sent
    Lost,     // the connection is lost: nothing more is sent
};

// Before a removal of the entry, or a change made by removing it first: an entry changed
// meanwhile is named in a warning with what the server holds now, followed by `unsent` ("It was
// not removed."), and the act sends nothing (Changed). `now`, when given, receives what the
// server holds once the read has worked.
Verdict BeforeRemoval(const Entry& entry, const QString& unsent, Held* now = nullptr);

// Before an act that writes over the entry: an entry changed meanwhile is named with what the
// server holds now in a Yes/No warning (No the default) that asks whether to overwrite it: Yes
// is Act, No is Declined (nothing is written; the window shows what the server holds).
Verdict BeforeOverwrite(const Entry& entry, Held* now = nullptr);

// Before the removal of an entry that is the administrator's to remove wherever it now stands
// (a variable, say), where what it held is lost with it: an entry changed meanwhile is named with
// what the server holds now in a Yes/No warning (No the default) that asks whether to remove it
// all the same: Yes is Act, No is Declined (nothing is removed; the window shows what the
// server holds).
Verdict BeforeLosingChange(const Entry& entry, Held* now = nullptr);

} // namespace StaleEntry
