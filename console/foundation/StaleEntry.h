#pragma once

#include "MissingEntry.h"
#include "ServerCall.h"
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
// facade walks, so that call sends nothing and tells it gone (CVCommands::EntryGone). A whole file
// written back is checked the same way (ServerFileCheck::BeforeWrite), with the same verdicts.
//
// The check itself calls nothing: `reread` makes its calls through ServerCall (which repeats each
// while the administrator asks to retry) and answers with the CallAnswer of the one that ended it.
namespace StaleEntry {

// What the server holds of an entry now, in the form the window compares with what it showed:
// nothing when the server no longer has the entry.
using Held = std::optional<QString>;

struct Entry {
    // How the messages name it, as the subject of a sentence: "The alias info@example.com".
    QString name;
    // What the window showed of it, in the form `reread` gives.
    QString shown;
    // Reads the entry again into its argument (left empty when the server no longer has the
    // entry) and answers what its calls came to: Done, Failed (the administrator was told; with
    // the entry the call found gone, when it was that) or Lost (the console has disconnected).
    std::function<CallAnswer(Held&)> reread;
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

// What a check before an act came to, for an entry and for a whole file alike.
enum class Verdict {
    Act,      // the server holds it as the window showed it, or the administrator chose to overwrite
    Gone,     // the read worked and the server no longer lists the entry: the act's own call tells
              // it gone and sends nothing (a file check never answers it: a file not there is
              // compared like any other content)
    Changed,  // changed meanwhile and not to be removed: nothing may be sent, the administrator
              // was told what the server holds now
    Declined, // changed meanwhile, and the administrator chose not to overwrite it
    Failed,   // it could not be read again (the administrator was told; when the read found the
              // entry, or what holds it, removed on the server, the check's `missing` names it):
              // nothing may be sent
    Lost,     // the connection is lost: nothing more is sent
};

// The one read of every check: `reread` called once, with `now` emptied first. Act with what the
// server holds in `now` when it worked, Failed (with the entry the read found gone in `missing`,
// when given) or Lost.
Verdict ReadAgain(const std::function<CallAnswer(Held&)>& reread, Held& now, MissingEntry* missing = nullptr);

// The one question of every check whose entry changed meanwhile: `text` in a Yes/No warning, No
// the default (overwriting or removing another administrator's change has to be chosen). Yes is
// Act, No is Declined.
Verdict Asked(const QString& text);

// Before a removal of the entry, or a change made by removing it first: an entry changed
// meanwhile is named in a warning with what the server holds now, followed by `unsent` ("It was
// not removed."), and the act sends nothing (Changed). `now`, when given, receives what the
// server holds once the read has worked; `missing`, when given, the entry a failed read found gone.
Verdict BeforeRemoval(const Entry& entry, const QString& unsent, Held* now = nullptr,
                      MissingEntry* missing = nullptr);

// Before an act that writes over the entry: an entry changed meanwhile is named with what the
// server holds now in a Yes/No warning (No the default) that asks whether to overwrite it: Yes
// is Act, No is Declined (nothing is written; the window shows what the server holds).
Verdict BeforeOverwrite(const Entry& entry, Held* now = nullptr, MissingEntry* missing = nullptr);

// Before the removal of an entry that is the administrator's to remove wherever it now stands
// (a variable, say), where what it held is lost with it: an entry changed meanwhile is named with
// what the server holds now in a Yes/No warning (No the default) that asks whether to remove it
// all the same: Yes is Act, No is Declined (nothing is removed; the window shows what the
// server holds).
Verdict BeforeLosingChange(const Entry& entry, Held* now = nullptr, MissingEntry* missing = nullptr);

} // namespace StaleEntry
