#include "User.h"

#include "MlUsers.h"
#include "ObjectModel.h"
#include "PopLnks.h"
#include "UserAliases.h"
#include "UserStats.h"
#include "UserVars.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;

struct User::Children {
    std::shared_ptr<cvcomm121::UserVars> userVars = std::make_shared<cvcomm121::UserVars>();
    std::shared_ptr<cvcomm121::UserAliases> userAliases = std::make_shared<cvcomm121::UserAliases>();
    std::shared_ptr<PopLnks> pop3Links = std::make_shared<PopLnks>();
    std::shared_ptr<cvcomm121::MlUsers> mlUsers = std::make_shared<cvcomm121::MlUsers>();
    std::shared_ptr<UserStats> stats = std::make_shared<UserStats>();

    void SetDomain(const QString& domain) {
        userAliases->SetDomain(domain);
        userVars->SetDomain(domain);
        pop3Links->SetDomain(domain);
        mlUsers->SetDomain(domain);
        stats->SetDomain(domain);
    }
    void SetUserName(const QString& userName) {
        userAliases->SetUserName(userName);
        userVars->SetUserName(userName);
        pop3Links->SetUserName(userName);
        mlUsers->SetUserName(userName);
        stats->SetUserName(userName);
    }
    void SetCommands(const std::shared_ptr<ICommands>& commands) {
        userVars->SetCommands(commands);
        userAliases->SetCommands(commands);
        pop3Links->SetCommands(commands);
        mlUsers->SetCommands(commands);
        stats->SetCommands(commands);
    }
};

User::User() : ServerItem("User") {}

User::~User() = default;

User::Fetched& User::fetched() {
    if (!fetched_) fetched_ = std::make_unique<Fetched>();
    return *fetched_;
}

User::Children& User::children() const {
    if (!children_) {
        children_ = std::make_unique<Children>();
        children_->SetDomain(domain_);
        children_->SetUserName(userName_);
        children_->SetCommands(GetCommands());
    }
    return *children_;
}

std::shared_ptr<IMlUsers> User::MlUsers() const {
    return children().mlUsers;
}

std::shared_ptr<IPopLnks> User::POP3Links() const {
    return children().pop3Links;
}

std::shared_ptr<IUserStats> User::Stats() const {
    return children().stats;
}

std::shared_ptr<IUserAliases> User::UserAliases() const {
    return children().userAliases;
}

std::shared_ptr<IUserVars> User::UserVars() const {
    return children().userVars;
}

void User::SetDomain(QString domain) {
    domain_ = std::move(domain);
    if (children_) children_->SetDomain(domain_);
}

void User::SetUserName(QString userName) {
    userName_ = std::move(userName);
    if (children_) children_->SetUserName(userName_);
}

void User::SetCommands(std::shared_ptr<ICommands> commands) {
    if (children_) children_->SetCommands(commands);
    ServerItem::SetCommands(std::move(commands));
}

void User::Relist(const std::shared_ptr<ICommands>& commands) {
    if (children_ && GetCommands() != commands) children_->SetCommands(commands);
    RelistServerItem(commands);
}

QString User::MailProcPath() const {
    const QString domain = FromKeyForm(domain_);
    const QString user = FromKeyForm(userName_);
    // The names come from the server's list or from the caller; neither may lead the path out
    // of the account's folder.
    if (!objectmodel::IsSafePathPart(domain) || !objectmodel::IsSafePathPart(user)) return QString();
    return QStringLiteral("\\domains\\") + domain + u'\\' + user + QStringLiteral("\\mailproc.tab");
}

QString User::LocalAddress() const {
    return FromKeyForm(userName_) + u'@' + FromKeyForm(domain_);
}

void User::SavePassword() {
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->UserPasswd(domain_, userName_, password_);
    if (!objectmodel::WriteAccepted(reply)) response_ = reply;
}

void User::GetMailProc() {
    ResetResponse();
    Fetched& own = fetched();
    if (objectmodel::ReadMailProcFile(*commands(), MailProcPath(), own.mailProc, response_))
        own.mailProcRefreshed = true;
}

void User::SaveMailProc() {
    ResetResponse();
    objectmodel::WriteMailProcFile(*commands(), MailProcPath(), MailProc(), response_);
}

void User::GetExternalAlias() {
    ResetResponse();
    QString alias;
    if (!ReadExternalAlias(alias)) return;
    Fetched& own = fetched();
    own.externalAlias = alias;
    own.extAliasRefreshed = true;
}

bool User::ReadExternalAlias(QString& alias) {
    const auto cmd = commands();
    const QString reply = cmd->ExternalAliasList(LocalAddress());
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return false;
    }
    // The first line gives the external address's domain, then its local part.
    alias.clear();
    bool first = true;
    objectmodel::ForEachListLine(reply, [&](QStringView line) {
        if (!first) return;
        first = false;
        const auto fields = objectmodel::Fields(line);
        if (fields.size() >= 2) alias = objectmodel::Field(fields, 1) + u'@' + objectmodel::Field(fields, 0);
    });
    return true;
}

void User::SetExternalAlias(const QString& sAddress) {
    ResetResponse();
    const QString address = sAddress;
    // The server deletes an external alias by its address, whichever account has it. What it
    // binds to this account now is read first: the address held here is replaced only while it
    // is still the account's, never one that another client moved to another account meanwhile
    // or one this object never read. Otherwise nothing is changed, ExternalAlias becomes what
    // the server holds, and Response says why.
    QString old;
    if (!ReadExternalAlias(old)) return;
    Fetched& own = fetched();
    if (old.compare(own.externalAlias, Qt::CaseInsensitive) != 0) {
        own.externalAlias = old;
        own.extAliasRefreshed = true;
        response_ = QLatin1String(objectmodel::ReplyExternalAliasChanged);
        return;
    }
    if (!old.isEmpty()) {
        const auto cmd = commands();
        const QString reply = cmd->ExternalAliasDelete(old);
        if (objectmodel::ReplyFailed(reply)) {
            response_ = reply;
            return;
        }
        own.externalAlias.clear();
    }
    if (address.isEmpty()) return;
    const auto cmd = commands();
    const QString reply = cmd->ExternalAliasAdd(LocalAddress(), address);
    if (!objectmodel::ReplyFailed(reply)) {
        own.externalAlias = address;
        return;
    }
    response_ = reply;
    // The new address was refused after the old one was deleted: the old one, which the server
    // bound to this account a moment ago, goes back, so a refused change does not leave the
    // account without its alias. The refusal stays the answer.
    if (!old.isEmpty() && !objectmodel::ReplyFailed(commands()->ExternalAliasAdd(LocalAddress(), old)))
        own.externalAlias = old;
}

} // namespace cvcomm121
