#pragma once

#include "PartialSave.h"
#include "ServerResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Files the console was writing when their connection ended. A server that has asked for an
// upload's data takes the end of the connection for the end of the data and is then left
// without the file: a settings file, a custom domain or custom mailbox, a mail-processing file
// written so is empty or gone. The facade therefore keeps what every upload cut off so was
// sending, per server, and after the next login to that server the console offers, in one
// question, to write it all again (OfferAfterLogin, from ParentConnection::SetUpConnection).
//
// The kept uploads live for the session and, so that closing the console loses nothing, in
// "unsent.json" beside the server profiles, readable by the user alone and shared by every
// console of the user (Store). The files that hold passwords (the administrators, the SMTP users,
// the external authentication, the access security) never reach the disk: they are kept for the
// session only, as is what the file could not take until it can (the store tries again at every
// use and at shut-down); the words that tell of a keep say which.
//
// Some changes the server makes only by a removal and a new add (a member's permission, a POP3
// link's settings). Once the removal has gone out, the entry may be missing from the server until
// the add is answered: a connection that ends meanwhile keeps the add the same way (Replacing),
// and the same question offers to add the entry again. A POP3 link, which holds its remote
// password, is kept for the session only.
namespace UnsentUploads {

// What an upload writes, as the facade call that sends it takes it; or the entry a removal took
// off the server to add it again (ListMember, Pop3Link), as the add takes it.
struct Upload {
    enum class Kind { File, MailProc, CustomDomain, CustomMailbox, ListMember, Pop3Link };
    Kind kind = Kind::File;
    // The file, the mailbox (empty: the domain's own), the custom domain or mailbox, the member,
    // the link's remote user.
    QString name;
    QString place; // the file's folder, or the domain; empty for a custom domain
    QString text;  // the data as the call takes it; a member's permission; a link's password
    // A member's mailing list, a link's mailbox; and what else a link's add takes: its remote
    // server, its options, its key and whether it is switched on ("1" or "0").
    QString account = {};
    QStringList values = {};
    // When it was kept, in milliseconds since the epoch (0: before the console noted it); the
    // store sets it, and an answer to the offer acts on the copies kept up to it.
    qint64 kept = 0;
    // What the server held of the target before the write, as the console last read it: its text,
    // or nothing when it had no such file; not known (`beforeKnown` false) when the console had not
    // read it, or an older console kept the entry. The offer writes a copy again only over what
    // the server held then, or over what a cut leaves.
    bool beforeKnown = false;
    std::optional<QString> before = {};
    // Why it is still kept. Ended: the connection ended while it was being written (the only
    // reason an older console, which noted none, kept an entry). Once offered again and not
    // taken: Refused, the server did not take its write (or did not say it did, and the
    // administrator chose Ignore); Aborted, the administrator chose Abort at the server's answer
    // to it, or before it was written. `answer` is the server's answer to that write, when one
    // came.
    enum class Why { Ended, Refused, Aborted };
    Why why = Why::Ended;
    QString answer = {};
    // Whether it is an entry to add again, not a file to write.
    bool Readd() const { return kind == Kind::ListMember || kind == Kind::Pop3Link; }
    // How the messages name it: "server.tab", "the custom domain x.org", "the custom actions of
    // the domain example.com (mailproc.tab)", ...
    QString Shown() const;
    // The same file as `other` (a later write replaces an earlier one).
    bool SameTarget(const Upload& other) const;
};

// The domain and the account (a mailbox or mailing list) a kept entry lies within: the folder of
// a settings file ("domains\<domain>\<account>\...", "cmdaliases\<domain>"), the owner of custom
// actions, the domain of a custom mailbox, the list of a member, the mailbox of a POP3 link. Empty
// where it lies within none (a file of the server's own folders, a custom domain).
struct Owner {
    QString domain;
    QString account;
};
Owner OwnerOf(const Upload& u);

// A member's permission ("R", "RW", "RA") as the member dialog captions it.
QString PermissionShown(const QString& code);

// Where an entry was kept: in the file, so that it outlives the console; or for this session only,
// because it holds a password (never written to the disk) or because the file could not take it.
struct Keeping {
    enum class Where { File, SessionSecret, SessionUnwritten };
    Where where = Where::File;
    QString reason; // SessionUnwritten: why, naming the file and the system's reason
};

// One upload through the facade, made before the call (it notes the server the call goes to)
// and given the call's result, which it returns. Lost keeps the upload, unless its command never
// went out, and tells the administrator (through the PartialSave that records the save, when
// one does, else as a save of that one file: PartialSave::Lone); Done drops an upload
// kept for the same file, which is now written. A removal (`removes`, the file written empty or
// deleted) keeps nothing: once done, or cut, the file is gone as the administrator wanted, and
// an upload kept for it is dropped.
class Sending {
public:
    explicit Sending(Upload upload, bool removes = false);
    ~Sending();
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;
    ServerResult operator()(ServerResult result);
    // Filled in during the call where only the library holds the text.
    QString& text() { return upload_.text; }
    // How the messages name the file.
    QString Shown() const { return upload_.Shown(); }

private:
    friend void KeepUnderWay();
    friend QString UnderWayNote();
    // Keeps the upload, once.
    void KeepNow();

    QString server_;
    Upload upload_;
    bool removes_;
    Sending* outer_; // the upload under way before this one
    int ignored_;    // UnexpectedReplies::ignored as the call started
    std::optional<Keeping> kept_;
    PartialSave::Lone lone_;
};

// A change made by a removal and a new add, made before the removal is sent (it notes the server
// the calls go to) and given the result of each call, which it returns. From the moment the
// removal's command goes out until an add is answered, the entry may be missing from the server:
// a Lost meanwhile keeps the add under way (AddAgainNote tells it; through the PartialSave that
// records the change), a Done of an add drops what was kept for the entry. The add under way is
// the replacement `add`, and after the server refused that, `restore`: the old entry put back as it
// was.
class Replacing {
public:
    Replacing(Upload add, Upload restore);
    ~Replacing();
    Replacing(const Replacing&) = delete;
    Replacing& operator=(const Replacing&) = delete;
    // The removal's result; a removal that did not go out, or was refused, ends the replacement.
    ServerResult Removed(ServerResult result);
    // The result of an add: the replacement's, then, after a refusal, the old entry's.
    ServerResult Added(ServerResult result);

    // Whether the entry may be missing from the server now: the removal has gone out (its answer
    // may still be awaited) and no add has been answered Done.
    bool EntryMayBeOff() const;

private:
    friend void KeepUnderWay();
    friend QString UnderWayNote();
    // Keeps the add under way, once.
    void KeepNow();

    QString server_;
    Upload add_, restore_;
    bool restoring_ = false; // the replacement was refused: the add under way is `restore_`
    Replacing* outer_;       // the replacement under way before this one
    bool removing_ = true;   // the removal has not been answered
    bool pending_ = false;   // the removal was carried out, or may have been, and no add is done
    int ignored_ = 0;        // UnexpectedReplies::ignored as the removal was answered
    std::optional<Keeping> kept_;
};

// When the connection ends under an upload whose command went out, or under a replacement whose
// entry may be off the server: keeps what they send before anything tells the administrator that
// it is kept (the loss warning, which a console closed meanwhile never gets past).
void KeepUnderWay();
// What the loss warning adds of what KeepUnderWay kept (CutNote, AddAgainNote); empty when nothing.
QString UnderWayNote();
// The words of every keep since the last call (a save's report adds them); cleared at each login.
QString TakeKeptNote();

// The words a save report adds when the change under way was an upload, kept as `how` says.
QString CutNote(const Keeping& how = {});
// The words a save report adds when an entry was taken off the server and not yet added back,
// kept as `how` says.
QString AddAgainNote(const Keeping& how = {});

// The kept uploads for a server (address, ":" and port, as ServerOf gives it), oldest first.
QList<Upload> Kept(const QString& server);
// Notes what the connected server holds of the file `target` names (its kind, name and place), as
// the console has just read or written it: its text, or nothing when it has no such file. A later
// upload of the same target keeps it as what the server held before.
void NoteHeld(const Upload& target, const std::optional<QString>& text);
// What the kept list has not taken yet (a keep, a forget: its lock was held, the disk full) is
// tried again, without waiting for the lock; the main window's connection check calls it every
// second, so that the list catches up while the console is idle.
void TryAgain();
// The connected server's name in the store; empty when not connected.
QString ConnectedServer();

// After a login: first what the administrator is to be told of the kept list's file (set aside,
// not read), once; then, when uploads to this server are kept, one question: No discards them (and
// every older copy of them), Cancel keeps them for the next login, and Yes acts on what the server
// holds now (UnsentOffer.cpp). What lies within a domain, mailbox or mailing list that is gone is
// dropped, all of it, told in one box that counts it, and nothing is sent into it; a target the
// server holds as kept is dropped; one it holds as it was before the write, empty or not at all is
// written; one it holds otherwise (saved since) is written only when the administrator, asked once
// for all of them, says so. A write the server does not take (refused, Ignore, Abort, which stops
// the rest) leaves its entry kept, told in one box. An entry to add again is added only when the
// server lacks it. What another console has written again or discarded meanwhile is passed over.
void OfferAfterLogin();

// When the console closes: what the kept list has not taken yet (a forget, a keep) is tried once
// more, and what it still cannot take is told, naming each entry, its server and what to answer
// when it is offered again.
void AtShutDown();

// The file the kept uploads outlive the session in.
QString FileName();

} // namespace UnsentUploads
