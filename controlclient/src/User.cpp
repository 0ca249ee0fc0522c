#include "User.h"

#include "MlUsers.h"
#include "ObjectModel.h"
#include "PopLnks.h"
#include "UserAliases.h"
#include "UserStats.h"
#include "UserVars.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;

User::User()
    : ServerItem("User"),
      userVars_(std::make_shared<cvcomm121::UserVars>()),
      userAliases_(std::make_shared<cvcomm121::UserAliases>()),
      pop3Links_(std::make_shared<PopLnks>()),
      mlUsers_(std::make_shared<cvcomm121::MlUsers>()),
      stats_(std::make_shared<UserStats>()) {}

User::~User() = default;

std::shared_ptr<_MlUsers> User::MlUsers() const {
    return mlUsers_;
}

std::shared_ptr<_PopLnks> User::POP3Links() const {
    return pop3Links_;
}

std::shared_ptr<_UserStats> User::Stats() const {
    return stats_;
}

std::shared_ptr<_UserAliases> User::UserAliases() const {
    return userAliases_;
}

std::shared_ptr<_UserVars> User::UserVars() const {
    return userVars_;
}

void User::SetDomain(const QString& domain) {
    domain_ = domain;
    userAliases_->SetDomain(domain);
    userVars_->SetDomain(domain);
    pop3Links_->SetDomain(domain);
    mlUsers_->SetDomain(domain);
    stats_->SetDomain(domain);
}

void User::SetUserName(const QString& userName) {
    userName_ = userName;
    userAliases_->SetUserName(userName);
    userVars_->SetUserName(userName);
    pop3Links_->SetUserName(userName);
    mlUsers_->SetUserName(userName);
    stats_->SetUserName(userName);
}

void User::SetCommands(std::shared_ptr<_Commands> commands) {
    userVars_->SetCommands(commands);
    userAliases_->SetCommands(commands);
    pop3Links_->SetCommands(commands);
    mlUsers_->SetCommands(commands);
    stats_->SetCommands(commands);
    ServerItem::SetCommands(std::move(commands));
}

QString User::MailProcPath() const {
    const QString domain = FromKeyForm(domain_);
    const QString user = FromKeyForm(userName_);
    // The names come from the server's list or from the caller; neither may lead the path out
    // of the account's folder.
    if (!objectmodel::IsSafePathPart(domain) || !objectmodel::IsSafePathPart(user))
        return QString();
    return QStringLiteral("\\domains\\") + domain + u'\\' + user + QStringLiteral("\\mailproc.tab");
}

QString User::LocalAddress() const {
    return FromKeyForm(userName_) + u'@' + FromKeyForm(domain_);
}

void User::SavePassword() {
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->UserPasswd(domain_, userName_, password_);
    if (!objectmodel::WriteAccepted(reply))
        response_ = reply;
}

void User::GetMailProc() {
    ResetResponse();
    const QString path = MailProcPath();
    if (path.isEmpty()) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        mailProc_.clear();
        return;
    }
    const auto cmd = commands();
    QString reply = cmd->CfgFileGet(path);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        mailProc_.clear();
        return;
    }
    modCVComm::StripListFrame(reply);
    mailProc_ = reply;
    mailProcRefreshed_ = true;
}

void User::SaveMailProc() {
    const QString path = MailProcPath();
    ResetResponse();
    if (path.isEmpty()) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        return;
    }
    const auto cmd = commands();
    const QString reply = cmd->CfgFileSet(path, mailProc_);
    // The file upload counts as done unless the reply says otherwise.
    if (objectmodel::ReplyFailed(reply))
        response_ = reply;
}

void User::GetExternalAlias() {
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->ExternalAliasList(LocalAddress());
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }
    // The first line gives the external address's domain, then its local part.
    QString alias;
    bool first = true;
    objectmodel::ForEachListLine(reply, [&](QStringView line) {
        if (!first)
            return;
        first = false;
        const auto fields = objectmodel::Fields(line);
        if (fields.size() >= 2)
            alias = objectmodel::Field(fields, 1) + u'@' + objectmodel::Field(fields, 0);
    });
    externalAlias_ = alias;
    extAliasRefreshed_ = true;
}

void User::SetExternalAlias(const QString& sAddress) {
    ResetResponse();
    const QString address = sAddress;
    if (!externalAlias_.isEmpty()) {
        const auto cmd = commands();
        const QString reply = cmd->ExternalAliasDelete(externalAlias_);
        if (objectmodel::ReplyFailed(reply)) {
            response_ = reply;
            return;
        }
        externalAlias_.clear();
    }
    if (address.isEmpty())
        return;
    const auto cmd = commands();
    const QString reply = cmd->ExternalAliasAdd(LocalAddress(), address);
    if (objectmodel::ReplyFailed(reply))
        response_ = reply;
    else
        externalAlias_ = address;
}

} // namespace cvcomm121
