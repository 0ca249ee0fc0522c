#include "Commands.h"

#include "CComm.h"
#include "CSocket.h"
#include "controlclient/shared/CryptoAPI.h"
#include "controlclient/shared/modCVComm.h"

#include <optional>

namespace cvcomm121 {

namespace {

const QString kStar = QStringLiteral("*");

// (k): the name out of key form.
QString K(const QString& name) {
    return modCVComm::FromKeyForm(name);
}

// (e): an empty argument goes out as "*".
QString E(const QString& value) {
    return value.isEmpty() ? kStar : value;
}

// (q): the field between double quotes, nothing more.
QString Q(const QString& field) {
    return QLatin1Char('"') + field + QLatin1Char('"');
}

bool hasLineBreakOrNul(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\0') return true;
    }
    return false;
}

// A field may not hold what would end the line or start another field.
bool isSendableField(QStringView field) {
    return !hasLineBreakOrNul(field) && !field.contains(u'\t');
}

// True when one of the lines of `body` holds only "."; the piece after the last line break
// counts too, since it becomes a line of its own once the upload is closed.
bool hasTerminatorLine(QStringView body) {
    qsizetype start = 0;
    while (start <= body.size()) {
        qsizetype end = body.indexOf(u'\n', start);
        if (end < 0) end = body.size();
        QStringView line = body.mid(start, end - start);
        if (line.endsWith(u'\r')) line.chop(1);
        if (line == u".") return true;
        start = end + 1;
    }
    return false;
}

} // namespace

Commands::Commands() : comm_(std::make_shared<CComm>()) {}

Commands::~Commands() {
    // A method of this object may still wait in the exchange (the object was let go from an
    // event that ran during the wait); that wait ends with the lost-connection reply, and the
    // exchange lives on until it has returned.
    comm_->Release();
}

bool Commands::IsExecuting() const {
    return comm_->IsExecuting();
}

qint32 Commands::PortStatus() const {
    return comm_->Winsock().State();
}

void Commands::CancelProcess() {
    comm_->CancelProcess();
}

QString Commands::Connect(const QString& Address, qint32 Port, bool KeepAlive) {
    auto comm = comm_;
    return comm->ServerConnect(Address, Port, KeepAlive);
}

QString Commands::Login(const QString& UserName, const QString& Password, const QString& TimeStamp) {
    QString secret = Password;
    if (!TimeStamp.isEmpty()) {
        // Challenge login: the server knows the password and checks the digest of the
        // greeting's stamp and the password, so the password itself never travels.
        CryptoAPI crypto;
        secret =
            QLatin1Char('#') + crypto
                                   .CreateHash(QLatin1Char('<') + TimeStamp + QLatin1Char('>') + Password,
                                               CryptoAPI::HashMD5, true, false, false)
                                   .toLower();
    }
    return Send({UserName, secret}, CV_PARSERESTR);
}

QString Commands::SendCustomCommand(const QString& Command, ParseMethods ParseMethod) {
    // The command is a whole line of its own fields, TABs included; only a line break or a
    // NUL would let a second command ride along.
    if (hasLineBreakOrNul(Command)) return QString::fromLatin1(reply::InvalidCharacters);
    auto comm = comm_;
    return comm->Execute(Command + QLatin1String("\r\n"), ParseMethod);
}

QString Commands::AliasAdd(const QString& Domain, const QString& UserName, const QString& AliasName) {
    return Send({QStringLiteral("ALIASADD"), K(Domain), K(AliasName), K(UserName)}, CV_PARSERESTR);
}

QString Commands::AliasDel(const QString& Domain, const QString& AliasName) {
    return Send({QStringLiteral("ALIASDEL"), K(Domain), K(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainAdd(const QString& Domain, const QString& AliasName) {
    return Send({QStringLiteral("ALIASDOMAINADD"), K(Domain), K(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainDel(const QString& AliasName) {
    return Send({QStringLiteral("ALIASDOMAINDEL"), K(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainList(const QString& Domain, const QString& AliasName) {
    const QString domain = K(E(Domain));
    const QString alias = K(E(AliasName));
    // The aliases of one domain: the server takes the domain alone.
    if (domain != kStar && alias == kStar)
        return Send({QStringLiteral("ALIASDOMAINLIST"), domain}, CV_PARSEDATA);
    return Send({QStringLiteral("ALIASDOMAINLIST"), domain, alias}, CV_PARSEDATA);
}

QString Commands::AliasList(const QString& Domain, const QString& UserAlias, const QString& UserName) {
    return Send({QStringLiteral("ALIASLIST"), K(E(Domain)), K(E(UserAlias)), K(E(UserName))}, CV_PARSEDATA);
}

QString Commands::CfgFileGet(const QString& FileName) {
    return Send({QStringLiteral("CFGFILEGET"), FileName}, CV_PARSEDATA);
}

QString Commands::CfgFileSet(const QString& FileName, const QString& FileData) {
    return Upload({QStringLiteral("CFGFILESET"), FileName}, FileData, DataStep::AppendTerminator);
}

QString Commands::CustDomDel(const QString& Domain) {
    // The server removes a custom domain whose file is set empty.
    return Upload({Q(QStringLiteral("CUSTDOMSET")), Q(K(Domain))}, QString(), DataStep::TerminatorOnly);
}

QString Commands::CustDomGet(const QString& Domain) {
    return Send({Q(QStringLiteral("CUSTDOMGET")), Q(K(Domain))}, CV_PARSEDATA);
}

QString Commands::CustDomList() {
    return Send({Q(QStringLiteral("CUSTDOMLIST"))}, CV_PARSEDATA);
}

QString Commands::CustDomSet(const QString& Domain, const QString& FileData) {
    return Upload({Q(QStringLiteral("CUSTDOMSET")), Q(K(Domain))}, FileData, DataStep::AsGiven);
}

QString Commands::DomainAdd(const QString& Domain) {
    return Send({QStringLiteral("DOMAINADD"), K(Domain)}, CV_PARSERESTR);
}

QString Commands::DomainDel(const QString& Domain) {
    return Send({QStringLiteral("DOMAINDEL"), K(Domain)}, CV_PARSERESTR);
}

QString Commands::DomainList(const QString& Filters) {
    return Send({QStringLiteral("DOMAINLIST"), Filters}, CV_PARSEDATA);
}

QString Commands::Etrn(const QString& Filters) {
    return Send({QStringLiteral("ETRN"), Filters}, CV_PARSEDATA);
}

QString Commands::ExternalAliasAdd(const QString& sLocalAddress, const QString& sRemoteAddress) {
    return Send({QStringLiteral("EXALIASADD"), sLocalAddress, sRemoteAddress}, CV_PARSERESTR);
}

QString Commands::ExternalAliasDelete(const QString& sRemoteAddress) {
    return Send({QStringLiteral("EXALIASDEL"), sRemoteAddress}, CV_PARSERESTR);
}

QString Commands::ExternalAliasList(const QString& sLocalAddress) {
    return Send({QStringLiteral("EXALIASLIST"), sLocalAddress}, CV_PARSEDATA);
}

QString Commands::FileList(const QString& RelativePath, const QString& FileFilter) {
    return Send({Q(QStringLiteral("FILELIST")), Q(RelativePath), Q(E(FileFilter))}, CV_PARSEDATA);
}

QString Commands::FrozDel(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZDEL"), Lev0, Lev1, MsgFile}, CV_PARSERESTR);
}

QString Commands::FrozGetLog(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZGETLOG"), Lev0, Lev1, MsgFile}, CV_PARSEDATA);
}

QString Commands::FrozGetMsg(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZGETMSG"), Lev0, Lev1, MsgFile}, CV_PARSEDATA);
}

QString Commands::FrozList() {
    return Send({QStringLiteral("FROZLIST")}, CV_PARSEDATA);
}

QString Commands::FrozSubmit(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZSUBMIT"), Lev0, Lev1, MsgFile}, CV_PARSERESTR);
}

QString Commands::MlUserAdd(const QString& Domain, const QString& MlUserName, const QString& MailAddress,
                            const QString& Perms) {
    return Send({QStringLiteral("MLUSERADD"), K(Domain), K(MlUserName), K(MailAddress), Perms},
                CV_PARSERESTR);
}

QString Commands::MlUserDel(const QString& Domain, const QString& MlUserName, const QString& MailAddress) {
    return Send({QStringLiteral("MLUSERDEL"), K(Domain), K(MlUserName), K(MailAddress)}, CV_PARSERESTR);
}

QString Commands::MlUserList(const QString& Domain, const QString& MlUserName) {
    return Send({QStringLiteral("MLUSERLIST"), K(Domain), K(MlUserName)}, CV_PARSEDATA);
}

QString Commands::NoOp() {
    return Send({QStringLiteral("NOOP")}, CV_PARSERESTR);
}

QString Commands::PopLnkAdd(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                            const QString& ExternUserName, const QString& ExternPassword,
                            const QString& AuthType) {
    return Send({QStringLiteral("POPLNKADD"), K(LocDomain), K(LocUserName), K(ExternDomain),
                 K(ExternUserName), ExternPassword, AuthType},
                CV_PARSERESTR);
}

QString Commands::PopLnkDel(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                            const QString& ExternUserName) {
    return Send(
        {QStringLiteral("POPLNKDEL"), K(LocDomain), K(LocUserName), K(ExternDomain), K(ExternUserName)},
        CV_PARSERESTR);
}

QString Commands::PopLnkEnable(const QString& LocDomain, const QString& LocUserName,
                               const QString& ExternDomain, const QString& ExternUserName, qint16 Enable) {
    return Send({QStringLiteral("POPLNKENABLE"), QString::number(Enable), K(LocDomain), K(LocUserName),
                 K(ExternDomain), K(ExternUserName)},
                CV_PARSERESTR);
}

QString Commands::PopLnkList(const QString& LocDomain, const QString& LocUserName) {
    return Send({QStringLiteral("POPLNKLIST"), K(LocDomain), K(LocUserName)}, CV_PARSEDATA);
}

QString Commands::Quit() {
    auto comm = comm_;
    const QString result = comm->Execute(QStringLiteral("QUIT\r\n"), CV_PARSERESTR);
    comm->Winsock().CloseSocket();
    return result;
}

QString Commands::UserAdd(const QString& Domain, const QString& UserName, const QString& Password,
                          const QString& UserType) {
    return Send({QStringLiteral("USERADD"), K(Domain), K(UserName), Password, UserType}, CV_PARSERESTR);
}

QString Commands::UserAuth(const QString& Domain, const QString& UserName, const QString& Password) {
    return Send({QStringLiteral("USERAUTH"), K(Domain), K(UserName), Password}, CV_PARSERESTR);
}

QString Commands::UserDel(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERDEL"), K(Domain), K(UserName)}, CV_PARSERESTR);
}

QString Commands::UserGetMProc(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERGETMPROC"), K(Domain), K(UserName)}, CV_PARSEDATA);
}

QString Commands::UserList(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERLIST"), K(E(Domain)), K(E(UserName))}, CV_PARSEDATA);
}

QString Commands::UserPasswd(const QString& Domain, const QString& UserName, const QString& Password) {
    return Send({QStringLiteral("USERPASSWD"), K(Domain), K(UserName), Password}, CV_PARSERESTR);
}

QVariant Commands::UserSetMProc(const QString& Domain, const QString& UserName, const QString& FileData) {
    return QVariant(
        Upload({QStringLiteral("USERSETMPROC"), K(Domain), K(UserName)}, FileData, DataStep::AsGiven));
}

QString Commands::UserStat(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERSTAT"), K(Domain), K(UserName)}, CV_PARSEDATA);
}

QString Commands::UserVars(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERVARS"), K(Domain), K(UserName)}, CV_PARSEDATA);
}

QString Commands::UserVarsDel(const QString& Domain, const QString& UserName, const QString& VarName) {
    // ".|rm" as the value makes the server remove the variable.
    return Send({QStringLiteral("USERVARSSET"), K(Domain), K(UserName), K(VarName), QStringLiteral(".|rm")},
                CV_PARSERESTR);
}

QString Commands::UserVarsSet(const QString& Domain, const QString& UserName, const QString& VarName,
                              const QString& VarValue) {
    return Send({QStringLiteral("USERVARSSET"), K(Domain), K(UserName), Q(K(VarName)), Q(VarValue)},
                CV_PARSERESTR);
}

QString Commands::Send(const QStringList& fields, ParseMethods parseMethod) {
    for (const QString& field : fields) {
        if (!isSendableField(field)) return QString::fromLatin1(reply::InvalidCharacters);
    }
    auto comm = comm_;
    return comm->Execute(fields.join(QLatin1Char('\t')) + QLatin1String("\r\n"), parseMethod);
}

QString Commands::Upload(const QStringList& fields, const QString& fileData, DataStep step) {
    for (const QString& field : fields) {
        if (!isSendableField(field)) return QString::fromLatin1(reply::InvalidCharacters);
    }

    // Everything is checked before the command line goes out: once the server has asked for
    // the data, whatever we send next is taken as file content.
    QString body;
    if (step != DataStep::TerminatorOnly) {
        body = fileData;
        if (step == DataStep::AsGiven) {
            // The data carries its closing "." line; without it the server would wait for ever.
            if (!body.endsWith(QLatin1String(".\r\n"))) return QString::fromLatin1(reply::InvalidUploadData);
            body.chop(3);
        }
        if (hasTerminatorLine(body)) return QString::fromLatin1(reply::InvalidUploadData);
        // Data whose last line lacks its CR LF would take the "." onto that line.
        if (!body.isEmpty() && !body.endsWith(QLatin1Char('\n'))) body += QLatin1String("\r\n");
    }
    body += QLatin1String(".\r\n");

    auto comm = comm_;
    const QString first =
        comm->Execute(fields.join(QLatin1Char('\t')) + QLatin1String("\r\n"), CV_PARSERESTR);
    if (!first.contains(QLatin1String("+00101"))) return first;
    return comm->Execute(body, CV_PARSERESTR);
}

} // namespace cvcomm121
