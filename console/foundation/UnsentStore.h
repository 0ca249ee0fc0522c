#pragma once

#include "UnsentUploads.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace UnsentUploads {

// One kept upload or entry to add again, with the server it goes to.
struct Entry {
    QString server;
    Upload upload;
    // The same entry, kept at the same moment (whatever it is kept for now).
    bool operator==(const Entry& other) const;
};

// The kept uploads of one user, in one file that every console of that user shares. Each change
// takes the lock file beside it, reads the file as it is now, changes that and writes it back, so
// what another console keeps or forgets meanwhile is never lost or brought back. What holds a
// password is kept by this object for the session.
//
// Every entry carries the moment it was kept (Upload::kept), and the copies of one target are
// ordered by it: a keep replaces the older copies, and a forget or an answer drops the copies kept
// up to its moment, in the file and in the session alike, but never one kept since (by another
// console, say).
//
// A change the file cannot take (another console holds its lock for long, the disk is full) is not
// dropped: a keep stays kept for the session and a forget is remembered, both are tried again at
// every later use of the file, and meanwhile this console offers only what the changes leave.
// Close tries them once more and says what the file is left holding against them.
//
// A file that cannot be read whole is never written over: it is set aside under a name that shows
// it (unsent.json.damaged-<date>-<time>), the entries that could be read stay kept, and a notice
// says where it is (TakeNotices).
class Store {
public:
    // `lockWaitMs`: how long a change waits for another console of this machine to end its change
    // of the file; a moment. One on another machine is not waited for (it may hold the lock for
    // long): what the file could not take waits for TryAgain or the next use, never the window.
    explicit Store(QString file, int lockWaitMs = kLockWaitMs);
    static constexpr int kLockWaitMs = 200;
    static constexpr int kClosingWaitMs = 1000;

    // Keeps `upload` for `server`, in place of every copy kept before for the same target: kept
    // since the connection ended while it was being written (Upload::Why::Ended).
    Keeping Keep(const QString& server, const Upload& upload);
    // Records why `upload`, as Kept gave it, is still kept (its `why` and `answer`), unless it is
    // no longer the copy kept for its target.
    void Restate(const QString& server, const Upload& upload);
    // Drops every copy kept so far for the same target as `upload` (it is written now, or gone
    // as wanted).
    void Forget(const QString& server, const Upload& upload);
    // Drops `upload` as Kept gave it and every older copy of its target, but none kept since (an
    // offer's answer).
    void ForgetExactly(const QString& server, const Upload& upload);
    // Whether `upload`, as Kept gave it, is still what is kept for its target (no other console
    // has written it again, dropped it or kept a newer copy).
    bool Holds(const QString& server, const Upload& upload);
    // What is kept for `server`, one copy per target (the newest), oldest first.
    QList<Upload> Kept(const QString& server);
    // What the administrator is to be told of the file: set aside, or not readable; each once.
    QStringList TakeNotices();
    // When the console closes: tries once more what the file has not taken. Empty when it has
    // taken everything; otherwise the words that name what the file still holds though this
    // console dropped it, and what it could not keep beyond this session.
    QString Close();

    // Whether a change waits for the file (a keep, a forget or a reason it has not taken yet).
    bool Pending() const;
    // Tries once more, without waiting for the lock, what the file has not taken yet.
    void TryAgain();

    const QString& File() const { return file_; }

private:
    using Change = std::function<bool(QList<Entry>&)>;
    // A forget the file has not taken yet: the copies of `target` for `server` kept up to `upTo`.
    struct Drop {
        QString server;
        Upload target;
        qint64 upTo;
        bool written; // the server holds a newer save (else: answered, written again or gone)
        bool Matches(const Entry& e) const;
    };
    // An entry this console keeps outside the file: one that holds a password, or one the file
    // has not taken yet (toFile).
    struct Held {
        Entry entry;
        bool toFile;
    };

    // Lets `change` work on the entries the file holds now, under the lock, after the changes the
    // file has not taken yet, and writes them back when anything changed (or when a damaged file
    // was set aside). False, with `why` set, when the file could not be read or written; the file
    // is then as it was and the changes wait.
    // `waitMs`: how long to wait for the lock, when not as the store waits.
    bool Modify(const Change& change, QString* why, std::optional<int> waitMs = std::nullopt);
    // Applies the changes the file has not taken to `entries`; whether any changed them.
    bool CatchUp(QList<Entry>& entries) const;
    void Forgotten(const Drop& drop);
    bool Dropped(const Entry& e) const;
    // Gives `e` the reason a Restate the file has not taken yet gives it; whether that changed it.
    bool Restate(Entry& e) const;

    QString file_;
    int lockWaitMs_;
    QList<Entry> file_entries_; // as the file held them when last read
    QList<Held> session_;       // newest last
    QList<Drop> drops_;         // not taken by the file yet
    QList<Entry> restated_;     // entries with why they are still kept, not taken by the file yet
    QStringList notices_;
};

// The store of the user whose data folder holds FileName(), one for each folder the session has
// used (a test's own folder): what it keeps for the session stays with its file.
Store& TheStore();

} // namespace UnsentUploads
