#include "Users.h"

namespace cvcomm121 {

namespace {

// The two usual type letters share one text each across all accounts.
QString TypeText(QStringView type) {
    static const QString mailbox = QStringLiteral("U");
    static const QString mailingList = QStringLiteral("M");
    if (type == mailbox) return mailbox;
    if (type == mailingList) return mailingList;
    return type.toString();
}

} // namespace

void Users::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->UserList(domain(), QStringLiteral("*"));
    // Fields: domain, account name, password, type. The domain is taken from the line; lines of
    // the same domain share one copy of its name.
    QString lastDomain, lastDomainKey;
    ReadList(reply, [&](QStringView line) -> std::shared_ptr<User> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 4) return nullptr;
        const QStringView domain = objectmodel::StripQuotesView(fields[0]);
        if (lastDomain.isNull() || domain != lastDomain) {
            lastDomain = domain.toString();
            lastDomainKey = modCVComm::ToKeyForm(lastDomain);
        }
        auto user = std::make_shared<User>();
        user->SetDomain(lastDomainKey);
        user->SetUserName(objectmodel::NameField(fields, 1));
        user->Password(objectmodel::Field(fields, 2));
        user->SetUserType(TypeText(objectmodel::StripQuotesView(fields[3])));
        user->SetCommands(GetCommands());
        return user;
    });
}

std::shared_ptr<IUser> Users::Add(QString& sUserName, const QString& sPassword, CVUserType eUserType) {
    ResetResponse();
    QString typeLetter;
    if (eUserType == cvUserMailingList)
        typeLetter = QStringLiteral("M");
    else if (eUserType == cvUserStandard)
        typeLetter = QStringLiteral("U");
    else
        return nullptr; // an unknown type sends nothing; the empty reply leaves Response empty

    const auto cmd = commands();
    const QString userName = sUserName;
    const QString password = sPassword;
    const QString reply = cmd->UserAdd(domain(), userName, password, typeLetter);
    if (!objectmodel::WriteAccepted(reply)) {
        SetResponse(reply);
        return nullptr;
    }
    sUserName = objectmodel::CallerKeyForm(userName);
    const QString key = sUserName;
    return FinishAdd(reply, [&] {
        auto user = std::make_shared<User>();
        user->SetCommands(GetCommands());
        user->SetUserType(typeLetter);
        user->SetUserName(key);
        user->Password(password);
        user->SetDomain(domain());
        return user;
    });
}

void Users::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const QString key = IndexKey;
    const auto user = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(cmd->UserDel(user->Domain(), user->UserName()), key);
}

} // namespace cvcomm121
