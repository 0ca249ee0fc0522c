#include "Commands.h"

#include "CComm.h"
#include "CSocket.h"
#include "controlclient/shared/CryptoAPI.h"
#include "controlclient/shared/modCVComm.h"
#include "platform/codepage/CodePage.h"

#include <optional>

namespace cvcomm121 {

namespace {

const QString kStar = QStringLiteral("*");

// A name as the server takes it: out of key form.
QString unkeyed(const QString& name) {
    return modCVComm::FromKeyForm(name);
}

// An empty argument goes out as "*", which the server reads as "all".
QString starIfEmpty(const QString& value) {
    return value.isEmpty() ? kStar : value;
}

// A field that goes between double quotes.
CommandField quoted(const QString& field) {
    return CommandField(field, true);
}

// A folder to list without the backslashes at its end: "a\" is the folder "a", and "\" alone the
// root, which the empty path names. The folder goes between quotes, where it cannot end with a
// backslash.
QString withoutTrailingSeparators(const QString& folder) {
    qsizetype end = folder.size();
    while (end > 0 && folder[end - 1] == u'\\')
        --end;
    return folder.left(end);
}

bool hasLineBreakOrNul(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\0') return true;
    }
    return false;
}

// The server ends the session at once, without a reply, on a command line holding a byte above
// 0x7F; every character beyond ASCII becomes such a byte in the ANSI code page.
bool hasNonAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() > 0x7F) return true;
    }
    return false;
}

// A field may not hold what would end the line (CR, LF, NUL), start another field (TAB) or end
// the session (beyond ASCII). One pass over the field; it also tells whether the field holds a
// double quote.
bool isSendableField(QStringView field, bool& hasQuote) {
    hasQuote = false;
    for (QChar c : field) {
        const char16_t u = c.unicode();
        if (u > 0x7F || u == u'\r' || u == u'\n' || u == u'\0' || u == u'\t') return false;
        hasQuote = hasQuote || u == u'"';
    }
    return true;
}

// Appends a field as the server reads it back. Between double quotes the server takes \" for a
// double quote and keeps every other backslash as it stands, so each double quote of the value
// gets a backslash before it. A field that holds a double quote goes between quotes that way
// even where it would otherwise go bare, so that no quote of its own is read as the start or
// end of a quoted field. Returns the refusal line when the field cannot be sent: a character
// that would break the line, or a backslash at the end of a quoted value, which would turn its
// closing quote into a character of the value.
const char* appendField(QString& line, const CommandField& field) {
    bool hasQuote = false;
    if (!isSendableField(field.text, hasQuote)) return reply::InvalidCharacters;
    if (!field.quoted && !hasQuote) {
        line += field.text;
        return nullptr;
    }
    if (field.text.endsWith(u'\\')) return reply::TrailingBackslash;
    line += u'"';
    for (QChar c : field.text) {
        if (c == u'"') line += u'\\';
        line += c;
    }
    line += u'"';
    return nullptr;
}

// The fields joined by TAB into one line with its CR LF, made in one piece, or the refusal line
// when a field cannot be sent (`line` is then of no use).
const char* commandLine(const QList<CommandField>& fields, QString& line) {
    qsizetype length = 2 + qMax<qsizetype>(0, fields.size() - 1);
    for (const CommandField& field : fields)
        length += field.text.size() + (field.quoted ? 2 : 0);
    line.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u'\t';
        if (const char* refusal = appendField(line, fields[i])) return refusal;
    }
    line += QLatin1String("\r\n");
    return nullptr;
}

// The data as it travels: every line that begins with "." gets a second one (the server takes
// one off again), so no data line can be read as the closing line; a last line without its
// line end gets one, and the closing "." line follows.
QString stuffed(QStringView data) {
    QString out;
    out.reserve(data.size() + data.size() / 64 + 8);
    bool lineStart = true;
    for (QChar c : data) {
        if (lineStart && c == u'.') out += u'.';
        out += c;
        lineStart = c == u'\n';
    }
    if (!lineStart) out += QLatin1String("\r\n");
    out += QLatin1String(".\r\n");
    return out;
}

// The server doubles a leading "." on every data line it sends; one is taken off each such line
// between the status line and the closing "." line. Done in place: a file or message reply may
// run to many megabytes.
QString unstuffed(QString reply) {
    if (reply.startsWith(u'-') || !reply.endsWith(QLatin1String("\r\n.\r\n"))) return reply;
    const qsizetype firstLineEnd = reply.indexOf(u'\n');
    const qsizetype closing = reply.size() - 3;
    if (firstLineEnd < 0 || firstLineEnd + 1 > closing) return reply;
    QChar* text = reply.data();
    qsizetype to = firstLineEnd + 1;
    bool lineStart = true;
    for (qsizetype from = firstLineEnd + 1; from < closing; ++from) {
        const QChar c = text[from];
        if (lineStart && c == u'.') {
            lineStart = false;
            continue;
        }
        text[to++] = c;
        lineStart = c == u'\n';
    }
    for (qsizetype from = closing; from < reply.size(); ++from)
        text[to++] = text[from];
    reply.truncate(to);
    return reply;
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
        // greeting's stamp and the password, so the password itself never travels. The digest
        // is taken over the password's bytes in the code page; a letter the code page has no
        // byte for would be digested as "?", the digest of another password.
        if (!platform::codepage::firstOutside(Password).isEmpty())
            return QString::fromLatin1(reply::InvalidCharacters);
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
    // NUL would let a second command ride along, and a byte above 0x7F would end the session.
    if (hasLineBreakOrNul(Command) || hasNonAscii(Command))
        return QString::fromLatin1(reply::InvalidCharacters);
    auto comm = comm_;
    return comm->Execute(Command + QLatin1String("\r\n"), ParseMethod);
}

QString Commands::AliasAdd(const QString& Domain, const QString& UserName, const QString& AliasName) {
    return Send({QStringLiteral("ALIASADD"), unkeyed(Domain), unkeyed(AliasName), unkeyed(UserName)},
                CV_PARSERESTR);
}

QString Commands::AliasDel(const QString& Domain, const QString& AliasName) {
    return Send({QStringLiteral("ALIASDEL"), unkeyed(Domain), unkeyed(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainAdd(const QString& Domain, const QString& AliasName) {
    return Send({QStringLiteral("ALIASDOMAINADD"), unkeyed(Domain), unkeyed(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainDel(const QString& AliasName) {
    return Send({QStringLiteral("ALIASDOMAINDEL"), unkeyed(AliasName)}, CV_PARSERESTR);
}

QString Commands::AliasDomainList(const QString& Domain, const QString& AliasName) {
    const QString domain = unkeyed(starIfEmpty(Domain));
    const QString alias = unkeyed(starIfEmpty(AliasName));
    // The aliases of one domain: the server takes the domain alone.
    if (domain != kStar && alias == kStar)
        return Send({QStringLiteral("ALIASDOMAINLIST"), domain}, CV_PARSEDATA);
    return Send({QStringLiteral("ALIASDOMAINLIST"), domain, alias}, CV_PARSEDATA);
}

QString Commands::AliasList(const QString& Domain, const QString& UserAlias, const QString& UserName) {
    return Send({QStringLiteral("ALIASLIST"), unkeyed(starIfEmpty(Domain)), unkeyed(starIfEmpty(UserAlias)),
                 unkeyed(starIfEmpty(UserName))},
                CV_PARSEDATA);
}

QString Commands::CfgFileGet(const QString& FileName) {
    return unstuffed(Send({QStringLiteral("CFGFILEGET"), FileName}, CV_PARSEDATA));
}

QString Commands::CfgFileSet(const QString& FileName, const QString& FileData) {
    return Upload({QStringLiteral("CFGFILESET"), FileName}, FileData, DataStep::AppendTerminator);
}

QString Commands::CustDomDel(const QString& Domain) {
    // The server removes a custom domain whose file is set empty.
    return Upload({quoted(QStringLiteral("CUSTDOMSET")), quoted(unkeyed(Domain))}, QString(),
                  DataStep::TerminatorOnly);
}

QString Commands::CustDomGet(const QString& Domain) {
    return unstuffed(Send({quoted(QStringLiteral("CUSTDOMGET")), quoted(unkeyed(Domain))}, CV_PARSEDATA));
}

QString Commands::CustDomList() {
    return Send({quoted(QStringLiteral("CUSTDOMLIST"))}, CV_PARSEDATA);
}

QString Commands::CustDomSet(const QString& Domain, const QString& FileData) {
    return Upload({quoted(QStringLiteral("CUSTDOMSET")), quoted(unkeyed(Domain))}, FileData,
                  DataStep::AsGiven);
}

QString Commands::DomainAdd(const QString& Domain) {
    return Send({QStringLiteral("DOMAINADD"), unkeyed(Domain)}, CV_PARSERESTR);
}

QString Commands::DomainDel(const QString& Domain) {
    return Send({QStringLiteral("DOMAINDEL"), unkeyed(Domain)}, CV_PARSERESTR);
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
    return Send({quoted(QStringLiteral("FILELIST")), quoted(withoutTrailingSeparators(RelativePath)),
                 quoted(starIfEmpty(FileFilter))},
                CV_PARSEDATA);
}

QString Commands::FrozDel(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZDEL"), Lev0, Lev1, MsgFile}, CV_PARSERESTR);
}

QString Commands::FrozGetLog(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return unstuffed(Send({QStringLiteral("FROZGETLOG"), Lev0, Lev1, MsgFile}, CV_PARSEDATA));
}

QString Commands::FrozGetMsg(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return unstuffed(Send({QStringLiteral("FROZGETMSG"), Lev0, Lev1, MsgFile}, CV_PARSEDATA));
}

QString Commands::FrozList() {
    return Send({QStringLiteral("FROZLIST")}, CV_PARSEDATA);
}

QString Commands::FrozSubmit(const QString& Lev0, const QString& Lev1, const QString& MsgFile) {
    return Send({QStringLiteral("FROZSUBMIT"), Lev0, Lev1, MsgFile}, CV_PARSERESTR);
}

QString Commands::MlUserAdd(const QString& Domain, const QString& MlUserName, const QString& MailAddress,
                            const QString& Perms) {
    return Send(
        {QStringLiteral("MLUSERADD"), unkeyed(Domain), unkeyed(MlUserName), unkeyed(MailAddress), Perms},
        CV_PARSERESTR);
}

QString Commands::MlUserDel(const QString& Domain, const QString& MlUserName, const QString& MailAddress) {
    return Send({QStringLiteral("MLUSERDEL"), unkeyed(Domain), unkeyed(MlUserName), unkeyed(MailAddress)},
                CV_PARSERESTR);
}

QString Commands::MlUserList(const QString& Domain, const QString& MlUserName) {
    return Send({QStringLiteral("MLUSERLIST"), unkeyed(Domain), unkeyed(MlUserName)}, CV_PARSEDATA);
}

QString Commands::NoOp() {
    return Send({QStringLiteral("NOOP")}, CV_PARSERESTR);
}

QString Commands::PopLnkAdd(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                            const QString& ExternUserName, const QString& ExternPassword,
                            const QString& AuthType) {
    return Send({QStringLiteral("POPLNKADD"), unkeyed(LocDomain), unkeyed(LocUserName), unkeyed(ExternDomain),
                 unkeyed(ExternUserName), ExternPassword, AuthType},
                CV_PARSERESTR);
}

QString Commands::PopLnkDel(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                            const QString& ExternUserName) {
    return Send({QStringLiteral("POPLNKDEL"), unkeyed(LocDomain), unkeyed(LocUserName), unkeyed(ExternDomain),
                 unkeyed(ExternUserName)},
                CV_PARSERESTR);
}

QString Commands::PopLnkEnable(const QString& LocDomain, const QString& LocUserName,
                               const QString& ExternDomain, const QString& ExternUserName, qint16 Enable) {
    return Send({QStringLiteral("POPLNKENABLE"), QString::number(Enable), unkeyed(LocDomain),
                 unkeyed(LocUserName), unkeyed(ExternDomain), unkeyed(ExternUserName)},
                CV_PARSERESTR);
}

QString Commands::PopLnkList(const QString& LocDomain, const QString& LocUserName) {
    return Send({QStringLiteral("POPLNKLIST"), unkeyed(LocDomain), unkeyed(LocUserName)}, CV_PARSEDATA);
}

QString Commands::Quit() {
    auto comm = comm_;
    const QString result = comm->ExecuteLogout(QStringLiteral("QUIT\r\n"));
    comm->Winsock().CloseSocket();
    return result;
}

QString Commands::UserAdd(const QString& Domain, const QString& UserName, const QString& Password,
                          const QString& UserType) {
    return Send({QStringLiteral("USERADD"), unkeyed(Domain), unkeyed(UserName), Password, UserType},
                CV_PARSERESTR);
}

QString Commands::UserAuth(const QString& Domain, const QString& UserName, const QString& Password) {
    return Send({QStringLiteral("USERAUTH"), unkeyed(Domain), unkeyed(UserName), Password}, CV_PARSERESTR);
}

QString Commands::UserDel(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERDEL"), unkeyed(Domain), unkeyed(UserName)}, CV_PARSERESTR);
}

QString Commands::UserGetMProc(const QString& Domain, const QString& UserName) {
    return unstuffed(
        Send({QStringLiteral("USERGETMPROC"), unkeyed(Domain), unkeyed(UserName)}, CV_PARSEDATA));
}

QString Commands::UserList(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERLIST"), unkeyed(starIfEmpty(Domain)), unkeyed(starIfEmpty(UserName))},
                CV_PARSEDATA);
}

QString Commands::UserPasswd(const QString& Domain, const QString& UserName, const QString& Password) {
    return Send({QStringLiteral("USERPASSWD"), unkeyed(Domain), unkeyed(UserName), Password}, CV_PARSERESTR);
}

QVariant Commands::UserSetMProc(const QString& Domain, const QString& UserName, const QString& FileData) {
    return QVariant(Upload({QStringLiteral("USERSETMPROC"), unkeyed(Domain), unkeyed(UserName)}, FileData,
                           DataStep::AsGiven));
}

QString Commands::UserStat(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERSTAT"), unkeyed(Domain), unkeyed(UserName)}, CV_PARSEDATA);
}

QString Commands::UserVars(const QString& Domain, const QString& UserName) {
    return Send({QStringLiteral("USERVARS"), unkeyed(Domain), unkeyed(UserName)}, CV_PARSEDATA);
}

QString Commands::UserVarsDel(const QString& Domain, const QString& UserName, const QString& VarName) {
    // ".|rm" as the value makes the server remove the variable.
    return Send({QStringLiteral("USERVARSSET"), unkeyed(Domain), unkeyed(UserName), unkeyed(VarName),
                 QStringLiteral(".|rm")},
                CV_PARSERESTR);
}

QString Commands::UserVarsSet(const QString& Domain, const QString& UserName, const QString& VarName,
                              const QString& VarValue) {
    return Send({QStringLiteral("USERVARSSET"), unkeyed(Domain), unkeyed(UserName), quoted(unkeyed(VarName)),
                 quoted(VarValue)},
                CV_PARSERESTR);
}

QString Commands::Send(const QList<CommandField>& fields, ParseMethods parseMethod) {
    QString line;
    if (const char* refusal = commandLine(fields, line)) return QString::fromLatin1(refusal);
    auto comm = comm_;
    return comm->Execute(line, parseMethod);
}

QString Commands::Upload(const QList<CommandField>& fields, const QString& fileData, DataStep step) {
    QString line;
    if (const char* refusal = commandLine(fields, line)) return QString::fromLatin1(refusal);

    // Everything is checked before the command line goes out: once the server has asked for
    // the data, whatever we send next is taken as file content.
    QStringView data;
    if (step != DataStep::TerminatorOnly) {
        data = fileData;
        if (step == DataStep::AsGiven) {
            // The data carries its closing line, a line holding only "." and nothing else;
            // without it the server would wait for ever.
            if (data != u".\r\n" && !data.endsWith(u"\n.\r\n"))
                return QString::fromLatin1(reply::InvalidUploadData);
            data.chop(3);
        }
    }
    // The data travels as bytes of the code page; a letter it has no byte for is not written as
    // "?" in its place.
    if (const QString c = platform::codepage::firstOutside(data); !c.isEmpty())
        return QLatin1String(reply::NotInCodePage) + u'"' + c + QStringLiteral("\"\r\n");
    const QString body = stuffed(data);

    auto comm = comm_;
    const QString first = comm->Execute(line, CV_PARSERESTR);
    if (!first.contains(QLatin1String("+00101"))) return first;
    return comm->Execute(body, CV_PARSERESTR);
}

} // namespace cvcomm121
