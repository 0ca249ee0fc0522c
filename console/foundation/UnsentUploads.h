#pragma once

#include "PartialSave.h"
#include "ServerResult.h"

#include <QList>
#include <QString>

// Files the console was writing when their connection ended. A server that has asked for an
// upload's data takes the end of the connection for the end of the data and is then left
// without the file: a settings file, a custom domain or custom mailbox, a mail-processing file
// written so is empty or gone. The facade therefore keeps what every upload cut off so was
// sending, per server, and after the next login to that server the console offers, in one
// question, to write it all again (OfferAfterLogin, from ParentConnection::SetUpConnection).
//
// The kept uploads live for the session and, so that closing the console loses nothing, in
// "unsent.json" beside the server profiles, readable by the user alone. The files that hold
// passwords (the administrators, the SMTP users, the external authentication, the access
// security) never reach the disk: they are kept for the session only.
namespace UnsentUploads {

// What an upload writes, as the facade call that sends it takes it.
struct Upload {
    enum class Kind { File, MailProc, CustomDomain, CustomMailbox };
    Kind kind = Kind::File;
    QString name;  // the file, the mailbox (empty: the domain's own), the custom domain or mailbox
    QString place; // the file's folder, or the domain; empty for a custom domain
    QString text;  // the data as the call takes it
    // How the messages name it: "server.tab", "the custom domain x.org", "the custom actions of
    // the domain example.com (mailproc.tab)", ...
    QString Shown() const;
    // The same file as `other` (a later write replaces an earlier one).
    bool SameTarget(const Upload& other) const;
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
    QString server_;
    Upload upload_;
    bool removes_;
    bool outer_; // whether an upload was under way before this one
    PartialSave::Lone lone_;
};

// True while an upload (not a removal) is being sent: a loss warning met meanwhile adds CutNote.
bool UploadUnderWay();

// True once after an upload the connection ended under while a PartialSave recorded the save
// (the report then adds CutNote); cleared at each login.
bool TakeCut();
// The words a save report adds when the change under way was an upload.
QString CutNote();

// The kept uploads for a server (address, ":" and port, as ServerOf gives it), oldest first.
QList<Upload> Kept(const QString& server);
// The connected server's name in the store; empty when not connected.
QString ConnectedServer();

// After a login: when uploads to this server are kept, one question: Yes writes each again
// through the facade (a refused or cut one stays kept), No discards them, Cancel keeps them for
// the next login.
void OfferAfterLogin();

// The file the kept uploads outlive the session in.
QString FileName();

} // namespace UnsentUploads
