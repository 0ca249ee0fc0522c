#pragma once

#include "cvcomm121/ICommands.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace cvcomm121 {

class CComm;

// Our own failure lines for requests that are refused before anything is sent.
namespace reply {
// A field holds CR, LF, NUL or TAB: sent as it is, it would end the line early or shift
// the fields, and the rest would run as another command. Or it holds a character beyond
// ASCII, on which the server ends the session without a reply.
inline constexpr char InvalidCharacters[] = "-99996 Invalid characters in command\r\n";
// Upload data holds a character the code page has no byte for: it would reach the file as "?".
// The line goes on with the character between double quotes, then CR LF.
inline constexpr char NotInCodePage[] = "-99996 No byte in the code page for ";
// Upload data that must carry its own closing "." line does not.
inline constexpr char InvalidUploadData[] = "-99996 Invalid upload data\r\n";
// A field that travels between double quotes ends with a backslash: the server would read the
// closing quote as part of the value, so no form of it reads back as it stands.
inline constexpr char TrailingBackslash[] = "-99996 A value that ends with a backslash cannot be sent\r\n";
} // namespace reply

// One field of a command line; `quoted` sends it between double quotes.
struct CommandField {
    CommandField(QString value, bool inQuotes = false) : text(std::move(value)), quoted(inQuotes) {}
    QString text;
    bool quoted;
};

// The control-protocol commands. Every method builds one command line (fields joined by TAB,
// ended by CR LF), hands it to the command exchange and returns the reply text unchanged.
//
// The exchange waits in the event loop, so the object may be released by an event while a
// method waits (a disconnect or reset); after a wait a method therefore touches only its
// locals, never a member.
class Commands : public ICommands {
public:
    Commands();
    ~Commands() override;

    bool IsExecuting() const override;
    qint32 PortStatus() const override;
    void CancelProcess() override;
    QString Connect(const QString& Address, qint32 Port, bool KeepAlive) override;
    QString Login(const QString& UserName, const QString& Password,
                  const QString& TimeStamp = QString()) override;
    QString SendCustomCommand(const QString& Command, ParseMethods ParseMethod) override;
    QString AliasAdd(const QString& Domain, const QString& UserName, const QString& AliasName) override;
    QString AliasDel(const QString& Domain, const QString& AliasName) override;
    QString AliasDomainAdd(const QString& Domain, const QString& AliasName) override;
    QString AliasDomainDel(const QString& AliasName) override;
    QString AliasDomainList(const QString& Domain = QStringLiteral("*"),
                            const QString& AliasName = QStringLiteral("*")) override;
    QString AliasList(const QString& Domain = QStringLiteral("*"),
                      const QString& UserAlias = QStringLiteral("*"),
                      const QString& UserName = QStringLiteral("*")) override;
    QString CfgFileGet(const QString& FileName) override;
    QString CfgFileSet(const QString& FileName, const QString& FileData) override;
    QString CustDomDel(const QString& Domain) override;
    QString CustDomGet(const QString& Domain) override;
    QString CustDomList() override;
    QString CustDomSet(const QString& Domain, const QString& FileData) override;
    QString DomainAdd(const QString& Domain) override;
    QString DomainDel(const QString& Domain) override;
    QString DomainList(const QString& Filters = QStringLiteral("*")) override;
    QString Etrn(const QString& Filters) override;
    QString ExternalAliasAdd(const QString& sLocalAddress, const QString& sRemoteAddress) override;
    QString ExternalAliasDelete(const QString& sRemoteAddress) override;
    QString ExternalAliasList(const QString& sLocalAddress) override;
    QString FileList(const QString& RelativePath, const QString& FileFilter) override;
    QString FrozDel(const QString& Lev0, const QString& Lev1, const QString& MsgFile) override;
    QString FrozGetLog(const QString& Lev0, const QString& Lev1, const QString& MsgFile) override;
    QString FrozGetMsg(const QString& Lev0, const QString& Lev1, const QString& MsgFile) override;
    QString FrozList() override;
    QString FrozSubmit(const QString& Lev0, const QString& Lev1, const QString& MsgFile) override;
    QString MlUserAdd(const QString& Domain, const QString& MlUserName, const QString& MailAddress,
                      const QString& Perms = QStringLiteral("R")) override;
    QString MlUserDel(const QString& Domain, const QString& MlUserName, const QString& MailAddress) override;
    QString MlUserList(const QString& Domain, const QString& MlUserName) override;
    QString NoOp() override;
    QString PopLnkAdd(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                      const QString& ExternUserName, const QString& ExternPassword,
                      const QString& AuthType = QStringLiteral("CLR")) override;
    QString PopLnkDel(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                      const QString& ExternUserName) override;
    QString PopLnkEnable(const QString& LocDomain, const QString& LocUserName, const QString& ExternDomain,
                         const QString& ExternUserName, qint16 Enable = 1) override;
    QString PopLnkList(const QString& LocDomain, const QString& LocUserName) override;
    QString Quit() override;
    QString UserAdd(const QString& Domain, const QString& UserName, const QString& Password,
                    const QString& UserType = QStringLiteral("U")) override;
    QString UserAuth(const QString& Domain, const QString& UserName, const QString& Password) override;
    QString UserDel(const QString& Domain, const QString& UserName) override;
    QString UserGetMProc(const QString& Domain, const QString& UserName) override;
    QString UserList(const QString& Domain = QStringLiteral("*"),
                     const QString& UserName = QStringLiteral("*")) override;
    QString UserPasswd(const QString& Domain, const QString& UserName, const QString& Password) override;
    QVariant UserSetMProc(const QString& Domain, const QString& UserName, const QString& FileData) override;
    QString UserStat(const QString& Domain, const QString& UserName) override;
    QString UserVars(const QString& Domain, const QString& UserName) override;
    QString UserVarsDel(const QString& Domain, const QString& UserName, const QString& VarName) override;
    QString UserVarsSet(const QString& Domain, const QString& UserName, const QString& VarName,
                        const QString& VarValue) override;

    // Library-internal: the exchange this object owns.
    CComm& Comm() const { return *comm_; }

private:
    // How the data of a two-step upload goes out once the server has asked for it.
    enum class DataStep {
        AppendTerminator, // the data, then the line holding only "."
        AsGiven,          // the data, which carries its own closing "." line
        TerminatorOnly,   // an empty body: the line holding only "."
    };

    QString Send(const QList<CommandField>& fields, ParseMethods parseMethod);
    QString Upload(const QList<CommandField>& fields, const QString& fileData, DataStep step);

    std::shared_ptr<CComm> comm_;
};

} // namespace cvcomm121
