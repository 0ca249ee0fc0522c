#pragma once

#include "cvcomm121/Enums.h"
#include "platform/com/Object.h"

#include <QString>
#include <QVariant>

namespace cvcomm121 {

// The published interface of the control-protocol commands: one method per command of the
// Corvane server. Each method returns the server's reply text unchanged (all lines with their
// CR LF), or one of the library's own failure lines ("-99999 NO CONNECTION\r\n", ...). A list
// comes as its status line, the data lines and a line holding only ".", or as one error line.
// Names may be passed in key form ("{2006}"); the braces are removed before they are sent. A
// field holding a line break, a NUL, a TAB or a character beyond ASCII would end or split the
// line, or make the server drop the session: it is refused before anything is sent
// ("-99996 Invalid characters in command"). So is upload data holding a character the code page
// has no byte for ("-99996 No byte in the code page for " and the character between double quotes).
class TW_EXPORT ICommands : public virtual platform::com::Object {
public:
    // True from the start of a command or connect until it has its reply. It stays true after a
    // call that ended with a failure line of our own (a lost connection, a cancel), which is how
    // ZARivovi.Disconnect knows to cancel instead of sending QUIT.
    virtual bool IsExecuting() const = 0;
    // The state of the control socket: 0 closed, 7 connected, 8 closing, 9 error.
    virtual qint32 PortStatus() const = 0;
    // Makes the waiting connect end with "-99997 Connection Canceled", or the waiting command with
    // "-99999 NO CONNECTION"; every later command fails that way too until the next Connect.
    virtual void CancelProcess() = 0;
    // Opens the control connection and returns the greeting line as received, or a failure line of
    // our own when the connection fails or no greeting comes within about ten seconds. A greeting
    // longer than 4 KB closes the connection and comes back cut, without its line end. With
    // KeepAlive the session sends NOOP after 31 seconds without a command, so it stays open.
    virtual QString Connect(const QString& Address, qint32 Port, bool KeepAlive) = 0;
    // Logs in with the control account. With the greeting's TimeStamp the password itself never
    // travels, only "#" and the MD5 digest of "<", the stamp, ">" and the password's bytes in the
    // code page, in lower-case hex (a password with a letter beyond the code page is refused before
    // anything is sent); without one the password goes as it is.
    virtual QString Login(const QString& UserName, const QString& Password,
                          const QString& TimeStamp = QString()) = 0;
    // Sends Command as one whole line, TABs and all, and waits for a reply of the shape that
    // ParseMethod names. A line break, a NUL or a character beyond ASCII in it is refused before
    // anything is sent.
    virtual QString SendCustomCommand(const QString& Command, ParseMethods ParseMethod) = 0;
    // Makes AliasName in Domain an alias of the mailbox UserName.
    virtual QString AliasAdd(const QString& Domain, const QString& UserName, const QString& AliasName) = 0;
    // Removes the alias AliasName from Domain.
    virtual QString AliasDel(const QString& Domain, const QString& AliasName) = 0;
    // Makes AliasName a further name of Domain.
    virtual QString AliasDomainAdd(const QString& Domain, const QString& AliasName) = 0;
    // Removes the domain alias AliasName.
    virtual QString AliasDomainDel(const QString& AliasName) = 0;
    // Lists domain aliases; "*" (or empty) matches all. The aliases of one domain are asked for
    // with the domain alone, which is how the server takes that question.
    virtual QString AliasDomainList(const QString& Domain = QStringLiteral("*"),
                                    const QString& AliasName = QStringLiteral("*")) = 0;
    // Lists user aliases, filtered by domain, alias and mailbox; "*" (or empty) matches all.
    virtual QString AliasList(const QString& Domain = QStringLiteral("*"),
                              const QString& UserAlias = QStringLiteral("*"),
                              const QString& UserName = QStringLiteral("*")) = 0;
    // Reads a configuration file under the server root. The dot the server doubles at the start
    // of a data line is taken off again.
    virtual QString CfgFileGet(const QString& FileName) = 0;
    // Writes a configuration file. The data goes out only once the server has asked for it
    // ("+00101"), a leading dot of a line doubled, and the closing "." line is added here.
    virtual QString CfgFileSet(const QString& FileName, const QString& FileData) = 0;
    // Removes a custom domain by writing its file empty.
    virtual QString CustDomDel(const QString& Domain) = 0;
    // Reads the mail-processing file of a custom domain.
    virtual QString CustDomGet(const QString& Domain) = 0;
    // Lists the custom domains.
    virtual QString CustDomList() = 0;
    // Writes the mail-processing file of a custom domain. FileData must end with the line holding
    // only "."; without it nothing is sent and the reply is "-99996 Invalid upload data".
    virtual QString CustDomSet(const QString& Domain, const QString& FileData) = 0;
    // Creates a domain on the server.
    virtual QString DomainAdd(const QString& Domain) = 0;
    // Removes the domain from the server.
    virtual QString DomainDel(const QString& Domain) = 0;
    // Lists the domains that match Filters.
    virtual QString DomainList(const QString& Filters = QStringLiteral("*")) = 0;
    // Asks the server to deliver the mail it queues for the domains matching Filters.
    virtual QString Etrn(const QString& Filters) = 0;
    // Binds the external address sRemoteAddress to the local account sLocalAddress.
    virtual QString ExternalAliasAdd(const QString& sLocalAddress, const QString& sRemoteAddress) = 0;
    // Removes the binding of the external address sRemoteAddress.
    virtual QString ExternalAliasDelete(const QString& sRemoteAddress) = 0;
    // Lists the external addresses bound to sLocalAddress.
    virtual QString ExternalAliasList(const QString& sLocalAddress) = 0;
    // Lists the files in RelativePath (below the server root) that match FileFilter; an empty
    // filter lists all.
    virtual QString FileList(const QString& RelativePath, const QString& FileFilter) = 0;
    // Deletes the frozen message MsgFile in the queue folders Lev0 and Lev1.
    virtual QString FrozDel(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    // Reads the server's log of a frozen message.
    virtual QString FrozGetLog(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    // Reads a frozen message as the server sends it; the message proper follows the line
    // "<<MAIL-DATA>>".
    virtual QString FrozGetMsg(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    // Lists the frozen messages.
    virtual QString FrozList() = 0;
    // Puts a frozen message back into the delivery queue.
    virtual QString FrozSubmit(const QString& Lev0, const QString& Lev1, const QString& MsgFile) = 0;
    // Adds MailAddress to the mailing list MlUserName with the permissions Perms ("R", "W",
    // "RW").
    virtual QString MlUserAdd(const QString& Domain, const QString& MlUserName, const QString& MailAddress,
                              const QString& Perms = QStringLiteral("R")) = 0;
    // Removes MailAddress from the mailing list MlUserName.
    virtual QString MlUserDel(const QString& Domain, const QString& MlUserName,
                              const QString& MailAddress) = 0;
    // Lists the members of the mailing list MlUserName.
    virtual QString MlUserList(const QString& Domain, const QString& MlUserName) = 0;
    // Does nothing but get a reply: proof that the session is alive.
    virtual QString NoOp() = 0;
    // Links the remote POP3 account ExternUserName at ExternDomain to the local mailbox, so the
    // server collects its mail there. AuthType names the login method ("CLR", "APOP").
    virtual QString PopLnkAdd(const QString& LocDomain, const QString& LocUserName,
                              const QString& ExternDomain, const QString& ExternUserName,
                              const QString& ExternPassword,
                              const QString& AuthType = QStringLiteral("CLR")) = 0;
    // Removes a POP3 link of the local mailbox.
    virtual QString PopLnkDel(const QString& LocDomain, const QString& LocUserName,
                              const QString& ExternDomain, const QString& ExternUserName) = 0;
    // Switches a POP3 link on (Enable 1) or off (0).
    virtual QString PopLnkEnable(const QString& LocDomain, const QString& LocUserName,
                                 const QString& ExternDomain, const QString& ExternUserName,
                                 qint16 Enable = 1) = 0;
    // Lists the POP3 links of the local mailbox.
    virtual QString PopLnkList(const QString& LocDomain, const QString& LocUserName) = 0;
    // Ends the session with QUIT and then closes the socket, whatever the reply.
    virtual QString Quit() = 0;
    // Creates a mailbox (UserType "U") or a mailing list ("M") in Domain.
    virtual QString UserAdd(const QString& Domain, const QString& UserName, const QString& Password,
                            const QString& UserType = QStringLiteral("U")) = 0;
    // Asks the server whether Password is the mailbox's password; nothing changes.
    virtual QString UserAuth(const QString& Domain, const QString& UserName, const QString& Password) = 0;
    // Removes a mailbox or mailing list.
    virtual QString UserDel(const QString& Domain, const QString& UserName) = 0;
    // Reads the mailbox's mail-processing file (mailproc.tab).
    virtual QString UserGetMProc(const QString& Domain, const QString& UserName) = 0;
    // Lists mailboxes and mailing lists, filtered by domain and name; "*" (or empty) matches all.
    virtual QString UserList(const QString& Domain = QStringLiteral("*"),
                             const QString& UserName = QStringLiteral("*")) = 0;
    // Sets the mailbox's password.
    virtual QString UserPasswd(const QString& Domain, const QString& UserName, const QString& Password) = 0;
    // Writes the mailbox's mail-processing file. FileData must end with the line holding only ".",
    // as for CustDomSet. The reply comes inside a variant.
    virtual QVariant UserSetMProc(const QString& Domain, const QString& UserName,
                                  const QString& FileData) = 0;
    // Reads the mailbox's statistics (size, messages, last login).
    virtual QString UserStat(const QString& Domain, const QString& UserName) = 0;
    // Lists the mailbox's variables.
    virtual QString UserVars(const QString& Domain, const QString& UserName) = 0;
    // Removes the variable VarName by setting it to the server's removal value ".|rm".
    virtual QString UserVarsDel(const QString& Domain, const QString& UserName, const QString& VarName) = 0;
    // Sets the variable VarName to VarValue, both sent between double quotes.
    virtual QString UserVarsSet(const QString& Domain, const QString& UserName, const QString& VarName,
                                const QString& VarValue) = 0;
};

} // namespace cvcomm121
