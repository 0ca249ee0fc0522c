#pragma once

#include "UnsentUploads.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace UnsentUploads {

// One kept upload or entry to add again, with the server it goes to.
struct Entry {
    QString server;
    Upload upload;
    bool operator==(const Entry& other) const;
};

// The kept uploads of one user, in one file that every console of that user shares. Each change
// takes the lock file beside it, reads the file as it is now, changes that and writes it back, so
// what another console keeps or forgets meanwhile is never lost or brought back. What holds a
// password, and what the file cannot take, is kept by this object for the session.
//
// A file that cannot be read whole is never written over: it is set aside under a name that shows
// it (unsent.json.damaged-<date>-<time>), the entries that could be read stay kept, and a notice
// says where it is (TakeNotices). A change that could not be written is reported by its caller,
// or by a notice.
class Store {
public:
    explicit Store(QString file);

    // Keeps `upload` for `server`, in place of whatever was kept for the same target.
    Keeping Keep(const QString& server, const Upload& upload);
    // Drops what is kept for the same target as `upload` (it is written now, or gone as wanted).
    void Forget(const QString& server, const Upload& upload);
    // Drops this very entry, but not one kept for the same target since (an offer's answer).
    void ForgetExactly(const QString& server, const Upload& upload);
    // Whether this very entry is still kept (no other console has written it again or dropped it).
    bool Holds(const QString& server, const Upload& upload);
    // What is kept for `server`, oldest first.
    QList<Upload> Kept(const QString& server);
    // What the administrator is to be told of the file: set aside, or left unchanged by a failed
    // write; each once.
    QStringList TakeNotices();

    const QString& File() const { return file_; }

private:
    using Change = std::function<bool(QList<Entry>&)>;
    // Lets `change` work on the entries the file holds now, under the lock, and writes them back
    // when it changed them (or when a damaged file was set aside). False, with `why` set, when the
    // file could not be read or written; the file is then as it was.
    bool Modify(const Change& change, QString* why);
    // Drops the entries `matches` picks, from the session and from the file.
    void Drop(const std::function<bool(const Entry&)>& matches);

    QString file_;
    QList<Entry> file_entries_; // as the file held them when last read
    QList<Entry> session_;      // kept for the session only, newest last
    // Entries dropped here that the file could not drop: never offered again by this console.
    QList<std::function<bool(const Entry&)>> dropped_;
    QStringList notices_;
};

} // namespace UnsentUploads
