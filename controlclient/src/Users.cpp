/*
 * Lists, adds and removes the accounts of a domain. A refresh reuses account objects from the
 * previous list where the name still matches, and shares repeated texts between new ones, which
 * keeps a long list cheap. Add and Remove send their command first and pass the reply on to the
 * base class to finish the local change.
 */
#include "Users.h"

namespace cvcomm121 {

namespace {

// The two usual type letters share one text each across all accounts.
QString TypeText(QStringView type) {
    // QString shares its data on copy, so returning these allocates nothing. The match is exact:
    // "U" gives the shared text, while "u" or "UX" gets a string of its own.
    static const QString mailbox = QStringLiteral("U");
    static const QString mailingList = QStringLiteral("M");
    if (type.size() == 1 && type.front() == u'U') return mailbox;
    if (type.size() == 1 && type.front() == u'M') return mailingList;
    return type.toString();
}

} // namespace

void Users::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->UserList(domain(), QStringLiteral("*"));
    // Fields: domain, account name, password, type. The domain is taken from the line; lines of
    // the same domain share one copy of its name. A new account's other texts share one block.
    bool haveDomain = false;
    // Key form of the domain on the last line that built a new account from a different domain;
    // reused accounts do not change it.
    QString lastDomainKey;
    const std::shared_ptr<ICommands>& itemCommands = GetCommands();
    ReadList(reply, [&](QStringView line, const std::shared_ptr<User>& spare) -> std::shared_ptr<User> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 4) return nullptr;
        const QStringView domain = objectmodel::ListedText(fields[0]);
        const QStringView name = objectmodel::ListedText(fields[1]);
        const QStringView password = objectmodel::ListedText(fields[2]);
        const QStringView type = objectmodel::ListedText(fields[3]);
        const bool sameDomain = haveDomain && modCVComm::IsKeyFormOf(lastDomainKey, domain);
        // The account read before, unless the line changed it.
        if (spare && modCVComm::IsKeyFormOf(spare->UserName(), name)) {
            spare->Relist(itemCommands);
            if (!modCVComm::IsKeyFormOf(spare->Domain(), domain))
                spare->SetDomain(sameDomain ? lastDomainKey : modCVComm::ToKeyForm(domain));
            if (!objectmodel::SameText(spare->Password(), password)) spare->Password(password.toString());
            if (!objectmodel::SameText(spare->UserType(), type)) spare->SetUserType(TypeText(type));
            return spare;
        }
        QString domainKey, userName, pass;
        // With two new accounts in a.com, the first line takes the other branch and stores the
        // domain; the second lands here and shares that copy.
        if (sameDomain) {
            domainKey = lastDomainKey;
            objectmodel::TextsInOneBlock({{name, &userName, true}, {password, &pass}});
        } else {
            objectmodel::TextsInOneBlock(
                {{domain, &domainKey, true}, {name, &userName, true}, {password, &pass}});
            // Has to come before domainKey is moved into the account below.
            lastDomainKey = domainKey;
            haveDomain = true;
        }
        auto user = std::make_shared<User>();
        user->SetDomain(std::move(domainKey));
        user->SetUserName(std::move(userName));
        user->SetPassword(std::move(pass));
        user->SetUserType(TypeText(type));
        user->SetCommands(itemCommands);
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
    // The caller's name is put in key form only after the server accepts; a refused add leaves it
    // as it was passed, and the command carries it as typed.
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
    // The item is looked up before anything is sent, because the command takes the domain and name
    // from the account itself.
    const auto user = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(cmd->UserDel(user->Domain(), user->UserName()), key);
}

} // namespace cvcomm121
