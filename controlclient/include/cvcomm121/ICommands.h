#pragma once

#include "cvcomm121/Enums.h"
#include "platform/com/Object.h"

#include <QString>
#include <QVariant>

namespace cvcomm121 {

// The published interface of the control-protocol commands: one method per command of the
// Corvane server. Each method returns the server's reply text unchanged (all lines with their
// CR LF), or one of the library's own failure lines ("-99999 NO CONNECTION\r\n", ...).
// Names may be passed in key form ("{2006}"); the braces are removed before they are sent.
class TW_EXPORT ICommands : public virtual platform::com::Object {
public:
    /// Returns a True/False value specifying if the component is currently executing a command.
    virtual bool IsExecuting() const = 0;
    /// Returns a Long value representing the state of the Winsock.
    virtual qint32 PortStatus() const = 0;
    /// Cancels the processing of the current command.
    virtual void CancelProcess() = 0;
    /// Creates a connection to a server.
    virtual QString Connect(const QString& Address, qint32 Port, bool KeepAlive) = 0;
    /// Performs an administrative login.
    virtual QString Login(const QString& UserName, const QString& Password,
                          const QString& TimeStamp = QString()) = 0;
    /// Sends a custom command to the mail server.
    virtual QString SendCustomCommand(const QString& Command, ParseMethods ParseMethod) = 0;
    /// Creates a user alias.
    virtual QString AliasAdd(const QString& Domain, const QString& UserName, const QString& AliasName) = 0;
    /// Deletes a user alias.
    virtual QString AliasDel(const QString& Domain, const QString& AliasName) = 0;
    /// Creates a domain alias.
    virtual QString AliasDomainAdd(const QString& Domain, const QString& AliasName) = 0;
    /// Delete a domain alias.
    virtual QString AliasDomainDel(const QString& AliasName) = 0;
    /// Returns a list of domain aliases.
    virtual QString AliasDomainList(const QString& Domain = QStringLiteral("*"),
                                    const QString& AliasName = QStringLiteral("*")) = 0;
    /// Returns a list of user aliases.
    virtual QString AliasList(const QString& Domain = QStringLiteral("*"),
                              const QString& UserAlias = QStringLiteral("*"),
                              const QString& UserName = QStringLiteral("*")) = 0;
    /// Retrieves a configuration file.
    virtual QString CfgFileGet(const QString& FileName) = 0;
    /// Saves a configuration file.
    virtual QString CfgFileSet(const QString& FileName, const QString& FileData) = 0;
    /// Deletes a custom domain file.
    virtual QString CustDomDel(const QString& Domain) = 0;
    /// Retrieves a custom domain file.
    virtual QString CustDomGet(const QString& Domain) = 0;
    /// Gathers a list of all custom domains.
    virtual QString CustDomList() = 0;
    /// Saves a custom domain file.
    virtual QString CustDomSet(const QString& Domain, const QString& FileData) = 0;
    /// Adds a domain name to the server.
    virtual QString DomainAdd(const QString& Domain) = 0;
    /// Deletes a domain from the server.
    virtual QString DomainDel(const QString& Domain) = 0;
    /// Retrieves a list of domains.
    virtual QString DomainList(const QString& Filters = QStringLiteral("*")) = 0;
    /// Flushes the message queue.
    virtual QString Etrn(const QString& Filters) = 0;
    /// Adds an external alias.
    virtual QString ExternalAliasAdd(const QString& sLocalAddress, const QString& sRemoteAddress) = 0;
    /// Deletes an external alias.
    virtual QString ExternalAliasDelete(const QString& sRemoteAddress) = 0;
    /// Retrieves a list of external aliases.
    virtual QString ExternalAliasList(const QString& sLocalAddress) = 0;
    /// Retrieves a list of files in a directory.
    virtual QString FileList(const QString& RelativePath, const QString& FileFilter) = 0;
    /// Deletes a frozen message.
    virtual QString FrozDel(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    /// Retrieves the log associated with a frozen message.
    virtual QString FrozGetLog(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    /// Retrieves the frozen message.
    virtual QString FrozGetMsg(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    /// Retrieves a list of frozen messages.
    virtual QString FrozList() = 0;
    /// Resubmits a frozen message back into the queue.
    virtual QString FrozSubmit(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    /// Adds a mailing list user.
    virtual QString MlUserAdd(const QString& Domain, const QString& MlUserName, const QString& MailAddress,
                              const QString& Perms = QStringLiteral("R")) = 0;
    /// Deletes a mailing list user.
    virtual QString MlUserDel(const QString& Domain, const QString& MlUserName,
                              const QString& MailAddress) = 0;
    /// Retrieves a list of mailing list users.
    virtual QString MlUserList(const QString& Domain, const QString& MlUserName) = 0;
    /// Causes no operation - simply returns an OK response.
    virtual QString NoOp() = 0;
    /// Adds a POP3 External Link.
    virtual QString PopLnkAdd(const QString& LocDomain, const QString& LocUserName,
                              const QString& ExternDomain, const QString& ExternUserName,
                              const QString& ExternPassword,
                              const QString& AuthType = QStringLiteral("CLR")) = 0;
    /// Deletes a POP3 External Link.
    virtual QString PopLnkDel(const QString& LocDomain, const QString& LocUserName,
                              const QString& ExternDomain, const QString& ExternUserName) = 0;
    /// Enables/Disables a POP3 External Link.
    virtual QString PopLnkEnable(const QString& LocDomain, const QString& LocUserName,
                                 const QString& ExternDomain, const QString& ExternUserName,
                                 qint16 Enable = 1) = 0;
    /// Retrieves a list of a POP3 external links.
    virtual QString PopLnkList(const QString& LocDomain, const QString& LocUserName) = 0;
    /// Disconnects from the server.
    virtual QString Quit() = 0;
    /// Adds a user to the server.
    virtual QString UserAdd(const QString& Domain, const QString& UserName, const QString& Password,
                            const QString& UserType = QStringLiteral("U")) = 0;
    /// Verifies a username/password.
    virtual QString UserAuth(const QString& Domain, const QString& UserName, const QString& Password) = 0;
    /// Delets a user from the server.
    virtual QString UserDel(const QString& Domain, const QString& UserName) = 0;
    /// Retrieves a users mailproc.tab file.
    virtual QString UserGetMProc(const QString& Domain, const QString& UserName) = 0;
    /// Retrieves a list of users from the server.
    virtual QString UserList(const QString& Domain = QStringLiteral("*"),
                             const QString& UserName = QStringLiteral("*")) = 0;
    /// Changes a user password.
    virtual QString UserPasswd(const QString& Domain, const QString& UserName, const QString& Password) = 0;
    /// Saves a users mailproc.tab file.
    virtual QVariant UserSetMProc(const QString& Domain, const QString& UserName,
                                  const QString& FileData) = 0;
    /// Retrieves user statistics.
    virtual QString UserStat(const QString& Domain, const QString& UserName) = 0;
    /// Retrieves a list of user variables.
    virtual QString UserVars(const QString& Domain, const QString& UserName) = 0;
    /// Removes a user variable.
    virtual QString UserVarsDel(const QString& Domain, const QString& UserName, const QString& VarName) = 0;
    /// Sets the value for a user variable.
    virtual QString UserVarsSet(const QString& Domain, const QString& UserName, const QString& VarName,
                                const QString& VarValue) = 0;
};

} // namespace cvcomm121
