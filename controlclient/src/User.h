#pragma once

#include "ServerItem.h"
#include "cvcomm121/IUser.h"

#include <memory>
#include <utility>

namespace cvcomm121 {

class MlUsers;
class PopLnks;
class UserAliases;
class UserStats;
class UserVars;

// One account of a domain. It owns its five child objects and hands them the names and the
// Commands object it is given (the type stays). The children come into being when one of them
// is first asked for, already holding the account's current names and Commands object, so a
// list of many thousand accounts costs no more than the accounts themselves.
class User : public ServerItem<IUser> {
public:
    User();
    ~User() override;

    QString Domain() const override { return domain_; }
    QString ExternalAlias() const override { return fetched_ ? fetched_->externalAlias : QString(); }
    bool ExtAliasRefreshed() const override { return fetched_ && fetched_->extAliasRefreshed; }
    QString MailProc() const override { return fetched_ ? fetched_->mailProc : QString(); }
    void MailProc(const QString& NewValue) override { fetched().mailProc = NewValue; }
    bool MailProcRefreshed() const override { return fetched_ && fetched_->mailProcRefreshed; }
    std::shared_ptr<IMlUsers> MlUsers() const override;
    QString Password() const override { return password_; }
    void Password(const QString& NewValue) override { password_ = NewValue; }
    std::shared_ptr<IPopLnks> POP3Links() const override;
    std::shared_ptr<IUserStats> Stats() const override;
    std::shared_ptr<IUserAliases> UserAliases() const override;
    QString UserName() const override { return userName_; }
    QString UserType() const override { return userType_; }
    std::shared_ptr<IUserVars> UserVars() const override;
    void GetExternalAlias() override;
    void GetMailProc() override;
    void SaveMailProc() override;
    void SavePassword() override;
    void SetExternalAlias(const QString& sAddress = QString()) override;

    // Library-internal: names in key form; each passes on to the children at once. The type and
    // the password as listed, for the account alone.
    void SetDomain(QString domain);
    void SetUserName(QString userName);
    void SetUserType(QString userType) { userType_ = std::move(userType); }
    void SetPassword(QString password) { password_ = std::move(password); }
    void SetCommands(std::shared_ptr<ICommands> commands);
    // Listed again (the list sets the names, password and type): the given Commands object; the
    // child collections, the mail processing and the external alias stay with what was read
    // into them, so a refresh of the mailbox list leaves an open account's lists as they were.
    void Relist(const std::shared_ptr<ICommands>& commands);

    // The path of the account's mail-processing file below the server root
    // (\domains\a.com\joe\mailproc.tab), or an empty text when a name cannot stand in a path.
    QString MailProcPath() const;
    // The account's own address, the names without braces: joe@a.com.
    QString LocalAddress() const;

private:
    // Reads the external address the server binds to the account into `alias` (empty when
    // none); false, with the reply in Response, when the server refuses.
    bool ReadExternalAlias(QString& alias);

    struct Children;
    Children& children() const;

    // What the account's own operations fetch or set beyond the list, made when first written:
    // the many accounts of a list that nobody opens do not carry it.
    struct Fetched {
        QString mailProc;
        QString externalAlias;
        bool mailProcRefreshed = false;
        bool extAliasRefreshed = false;
    };
    Fetched& fetched();

    mutable std::unique_ptr<Children> children_;
    std::unique_ptr<Fetched> fetched_;
    QString domain_;
    QString userName_;
    QString password_;
    QString userType_;
};

} // namespace cvcomm121
