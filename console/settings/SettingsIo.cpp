/*
 * Sends the editor's file operations to the server and, when a Reads object is attached, records
 * what they found there. Every operation goes through Run, which reduces the facade's answer to an
 * Outcome and stops all further sending once the connection is lost. Successful reads, writes and
 * watched listings update the notes, while deletions remove them. Before a save, Recheck replays
 * the notes as fresh reads and turns the verdict of the comparison into an Outcome.
 */
#include "SettingsIo.h"

#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"

#include <utility>

namespace {

// The reply of the last file call when it was a failure the administrator waved through.
bool ReplyWasIgnored() {
    // Must be asked directly after a call, as it looks at the latest response only. An empty reply
    // or one starting with "+" counts as good; any other text, such as "-ERR", means that the
    // call's Done can't be relied on.
    if (!ServerConnection::Current().Server()) return false;
    const auto files = ServerConnection::Current().Server()->FileServices();
    if (!files) return false;
    const QString reply = files->Response().trimmed();
    return !reply.isEmpty() && !reply.startsWith(QLatin1Char('+'));
}

// Letter case is ignored in both parts, so a file noted as "Server.tab" is found again as
// "server.tab".
bool SamePlace(const QString& name, const QString& path, const QString& otherName, const QString& otherPath) {
    return name.compare(otherName, Qt::CaseInsensitive) == 0 &&
           path.compare(otherPath, Qt::CaseInsensitive) == 0;
}

// The names of a listing as they are noted: element 0 of a listing is empty.
QString NamesOf(const QList<cvcomm121::DirectoryList>& listed) {
    QStringList names;
    // Lower case and sorting make the result independent of the order and case the server lists
    // in: an empty element, "B.tab" and "a.tab" give "a.tab" and "b.tab" on two lines. An empty
    // listing gives an empty string.
    for (qsizetype i = 1; i < listed.size(); ++i)
        names << listed[i].FileName.toLower();
    names.sort();
    return names.join(QLatin1Char('\n'));
}

QString Shown(const QString& name, const QString& path) {
    return path.isEmpty() ? name : path + QLatin1Char('\\') + name;
}

// Translates back for the callbacks of the comparison, which speak ServerResult. Anything but Done
// and Lost becomes Failed.
ServerResult FacadeAnswer(SettingsIo::Outcome outcome) {
    switch (outcome) {
    case SettingsIo::Outcome::Done:
        return ServerResult::Done;
    case SettingsIo::Outcome::Lost:
        return ServerResult::Lost;
    default:
        return ServerResult::Failed;
    }
}

} // namespace

// The loss is sticky: after one Lost answer this object sends nothing more, even if the console
// connects again. Being found unconnected beforehand returns Lost too but leaves lost_ unset.
template <class Call> SettingsIo::Outcome SettingsIo::Run(Call call) {
    // Not connected: Lost, but no call of this object met the loss.
    if (lost_ || !ServerConnection::Current().IsConnected()) return Outcome::Lost;
    // A file's calls go out also while the status bar shows other work; the editor's loads test
    // for that before they start.
    switch (ServerCall().WithinBusyWork().Run(call).result) {
    case ServerResult::Done:
        return ReplyWasIgnored() ? Outcome::Failed : Outcome::Done;
    case ServerResult::Lost:
        lost_ = true;
        return Outcome::Lost;
    default:
        return Outcome::Failed;
    }
}

// Keeps one note per file, so a second read replaces the first and Recheck compares with the
// latest content. An empty optional stands for a file that was not there, which differs from an
// empty text.
void SettingsIo::Note(const QString& name, const QString& path, const ServerFileCheck::Content& content) {
    if (!reads_) return;
    for (Reads::File& file : reads_->files) {
        if (!SamePlace(file.name, file.path, name, path)) continue;
        file.content = content;
        return;
    }
    reads_->files.append({name, path, content});
}

// Drops the file's own note and every listing of its folder, whatever the listing's pattern.
void SettingsIo::Forget(const QString& name, const QString& path) {
    if (!reads_) return;
    reads_->files.removeIf(
        [&](const Reads::File& file) { return SamePlace(file.name, file.path, name, path); });
    // The folder's listing changed by this write or deletion: it no longer tells anyone else's.
    reads_->listings.removeIf(
        [&](const Reads::Listing& listing) { return listing.path.compare(path, Qt::CaseInsensitive) == 0; });
}

SettingsIo::Outcome SettingsIo::Exists(const QString& sFilename, const QString& sPath, bool& bExists) {
    bExists = false;
    const Outcome outcome = Run([&](ICommands& c) { return c.FileExists(sFilename, sPath, bExists); });
    // Only absence is noted here; for a file that exists, the note comes from Read with its text.
    if (outcome == Outcome::Done && !bExists) Note(sFilename, sPath, std::nullopt);
    return outcome;
}

SettingsIo::Outcome SettingsIo::Read(const QString& sFilename, const QString& sPath, QString& sFileData) {
    sFileData.clear();
    const Outcome outcome = Run([&](ICommands& c) { return c.FileRead(sFilename, sPath, sFileData); });
    if (outcome == Outcome::Done) Note(sFilename, sPath, sFileData);
    return outcome;
}

SettingsIo::Outcome SettingsIo::Write(const QString& sFilename, const QString& sPath,
                                      const QString& sFileData) {
    const Outcome outcome = Run([&](ICommands& c) { return c.FileWrite(sFilename, sPath, sFileData); });
    if (outcome == Outcome::Done) {
        // Forget comes first because it also discards the folder's listings; Note alone would
        // leave those in place, and a file created by this save would later look like somebody
        // else's change.
        Forget(sFilename, sPath);
        Note(sFilename, sPath, sFileData);
    }
    return outcome;
}

SettingsIo::Outcome SettingsIo::List(const QString& sFilename, const QString& sPath,
                                     QList<cvcomm121::DirectoryList>& uResults, bool IgnoreNoDirectory,
                                     bool watched) {
    const Outcome outcome = Run([&](ICommands& c) {
        // Cleared inside the call because Run may repeat it on a retry; entries of a failed
        // attempt would otherwise remain in front of the new ones.
        uResults.clear();
        return c.FileList(sFilename, sPath, uResults, IgnoreNoDirectory);
    });
    if (outcome == Outcome::Done && watched && reads_) {
        // A listing with the same pattern and folder is replaced, while one with another pattern
        // in that folder stays.
        reads_->listings.removeIf([&](const Reads::Listing& listing) {
            return SamePlace(listing.pattern, listing.path, sFilename, sPath);
        });
        reads_->listings.append({sFilename, sPath, IgnoreNoDirectory, NamesOf(uResults)});
    }
    return outcome;
}

SettingsIo::Outcome SettingsIo::Delete(const QString& sFilename, const QString& sPath) {
    const Outcome outcome = Run([&](ICommands& c) { return c.FileDelete(sFilename, sPath); });
    // What a deletion leaves behind differs between servers: the file is not compared again.
    if (outcome == Outcome::Done) Forget(sFilename, sPath);
    return outcome;
}

// Builds one entry per noted file and listing, each with its old content and a callback that
// fetches the present one, and leaves comparing and asking to ServerFileCheck. The callbacks use
// this object's own calls, so a loss during them sets lost_ as usual.
SettingsIo::Outcome SettingsIo::Recheck(const Reads& reads) {
    // Reading again notes nothing: the notes are what is compared.
    Reads* const noted = std::exchange(reads_, nullptr);
    QList<ServerFileCheck::Loaded> loaded;
    for (const Reads::File& file : reads.files) {
        const QString name = file.name;
        const QString path = file.path;
        loaded.append({QStringLiteral("The file ") + Shown(name, path), file.content,
                       [this, name, path](ServerFileCheck::Content& now) {
                           bool exists = false;
                           Outcome outcome = Exists(name, path, exists);
                           // A missing file answers Done with `now` left untouched, so absence is
                           // not reported as a failure; Read is sent only for a file that exists.
                           if (outcome != Outcome::Done || !exists) return FacadeAnswer(outcome);
                           QString text;
                           outcome = Read(name, path, text);
                           if (outcome == Outcome::Done) now = text;
                           return FacadeAnswer(outcome);
                       }});
    }
    for (const Reads::Listing& listing : reads.listings) {
        const QString pattern = listing.pattern;
        const QString path = listing.path;
        const bool ignore = listing.ignoreNoDirectory;
        loaded.append({QStringLiteral("The list of files ") + Shown(pattern, path), listing.names,
                       [this, pattern, path, ignore](ServerFileCheck::Content& now) {
                           QList<cvcomm121::DirectoryList> listed;
                           const Outcome outcome = List(pattern, path, listed, ignore);
                           if (outcome == Outcome::Done) now = NamesOf(listed);
                           return FacadeAnswer(outcome);
                       }});
    }
    const StaleEntry::Verdict verdict = ServerFileCheck::BeforeWrite(loaded);
    // Noting resumes before any return, so the writes of the save that follows are recorded again.
    reads_ = noted;
    switch (verdict) {
    case StaleEntry::Verdict::Act:
        return Outcome::Done;
    case StaleEntry::Verdict::Declined:
        return Outcome::Declined;
    case StaleEntry::Verdict::Lost:
        lost_ = true;
        return Outcome::Lost;
    case StaleEntry::Verdict::Gone:
    case StaleEntry::Verdict::Changed:
    case StaleEntry::Verdict::Failed:
        break;
    }
    // Verdicts other than Act, Declined and Lost all end as Failed, so the caller does not get the
    // Done that would let it write.
    return Outcome::Failed;
}
