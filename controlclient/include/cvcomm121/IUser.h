#pragma once

#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IPopLnks.h"
#include "cvcomm121/IUserAliases.h"
#include "cvcomm121/IUserStats.h"
#include "cvcomm121/IUserVars.h"
#include "platform/com/Object.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// One account of a domain, a mailbox or a mailing list, with what the server lists for it and
// the doors to its variables, aliases, statistics, list members and POP3 links.
class TW_EXPORT IUser : public virtual platform::com::Object {
public:
    // The account's domain name, in key form.
    virtual QString Domain() const = 0;
    // The external address bound to the account; empty until GetExternalAlias.
    virtual QString ExternalAlias() const = 0;
    // True once GetExternalAlias has succeeded, so an empty ExternalAlias means there is none.
    virtual bool ExtAliasRefreshed() const = 0;
    // The text of the account's mail-processing file; empty until GetMailProc.
    virtual QString MailProc() const = 0;
    // Stores the text only; SaveMailProc sends it.
    virtual void MailProc(const QString& NewValue) = 0;
    // True once GetMailProc has succeeded, so an empty MailProc means an empty file.
    virtual bool MailProcRefreshed() const = 0;
    // The members of a mailing list; a mailbox's stays empty.
    virtual std::shared_ptr<IMlUsers> MlUsers() const = 0;
    // The account's password as the server lists it.
    virtual QString Password() const = 0;
    // Stores the password only; SavePassword sends it.
    virtual void Password(const QString& NewValue) = 0;
    // The remote POP3 accounts whose mail the server collects into this mailbox.
    virtual std::shared_ptr<IPopLnks> POP3Links() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The statistics the server keeps for the mailbox; empty until their RefreshList.
    virtual std::shared_ptr<IUserStats> Stats() const = 0;
    // The further addresses delivered to this account.
    virtual std::shared_ptr<IUserAliases> UserAliases() const = 0;
    // The account's name in key form (the default member).
    virtual QString UserName() const = 0;
    // "U" for a mailbox, "M" for a mailing list, as the server lists it.
    virtual QString UserType() const = 0;
    // The account's variables (size limit, real name and the like).
    virtual std::shared_ptr<IUserVars> UserVars() const = 0;
    // Reads the account's external address from the server into ExternalAlias.
    virtual void GetExternalAlias() = 0;
    // Reads the account's mail-processing file into MailProc.
    virtual void GetMailProc() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Writes MailProc to the account's mail-processing file.
    virtual void SaveMailProc() = 0;
    // Sends Password to the server.
    virtual void SavePassword() = 0;
    // Binds sAddress as the account's external address, replacing the one held; an empty
    // address only removes it. The server's alias of the account is read first: when it is not
    // the one held (changed on the server since it was read, or never read), nothing is changed,
    // ExternalAlias becomes the server's and Response is "-99993 External alias changed on the
    // server". A new address the server refuses puts the old one back; Response keeps the
    // refusal.
    virtual void SetExternalAlias(const QString& sAddress = QString()) = 0;
};

} // namespace cvcomm121
