#pragma once

#include "ICommands.h"
#include "KnownReplies.h"
#include "ServerConnection.h"

#include <QString>
#include <functional>
#include <utility>

// The server operations for servers up to 1.23, and the one start-up creates before any
// connection. CCommands124 and CCommands125 are this class with their own reply numbers; every
// operation, status text and message is the same in all three.
//
// Each operation walks the library's tree afresh from ServerConnection::Current().Server() at every step
// (a refresh replaces a collection's items), shows its status text while the library works,
// puts the idle text back and checks the reply of the object that did the work. An entry the
// operation names (a domain, an account, a custom mailbox or domain, a POP3 link or connector, a
// variable, alias or member it removes, a frozen message) that the library's collection no
// longer holds was dropped by a list read since the window took it: another administrator
// removed it on the server. Nothing is sent; the idle text comes back, a warning says that the
// entry, named where the operation knows it, no longer exists on the server, and the operation
// returns Failed, as for the server's own answer that it is missing. Where the server's answer
// to an operation says that its entry is missing (a custom mailbox's file it cannot open, a
// custom domain it does not have, a frozen message it cannot move back into the queue, a domain alias, POP3
// link or list member it does not have), another administrator removed it meanwhile: the warning says so in
// the same words, or with the reply's own message where the console's table has one. Either way LastMissing
// tells the window, which drops the entry's row. Any other error the library raises also puts the idle text
// back and is shown as a warning with the error's description; the operation then returns Failed. The
// library's wait is a ServerWait: a long one shows the waiting window, whose Cancel disconnects. An operation
// during whose wait the console disconnected (the server object was replaced) returns Lost
// and says nothing: the disconnect has run, and the reply is the cancelled call's own. An
// operation that changes the server and answers Lost then tells, unless a save or a run records
// the call for its own report, that it is not known whether the server carried the change out,
// naming it (PartialSave::Lone).
class CVCommands : public ICommands {
public:
    CVCommands() : CVCommands(KnownReplies::Edition::Base) {}

    ServerResult AliasAdd(const QString& sDomain, const QString& sUserName, const QString& sAlias) override;
    ServerResult AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) override;
    ServerResult AliasList(const QString& sDomain, const QString& sUserName) override;
    ServerResult AliasOwner(const QString& sDomain, const QString& sAlias, QString& sOwner) override;
    ServerResult cmdAliasAdd(const QString& sDomain, const QString& sUserName,
                             const QString& sMailProc) override;
    ServerResult CmdAliasDelete(const QString& sDomain, const QString& sUserName) override;
    ServerResult CmdAliasGet(const QString& sDomain, const QString& sUserName) override;
    ServerResult CmdAliasList(const QString& sDomain) override;
    ServerResult CmdAliasSave(const QString& sDomain, const QString& sUserName) override;
    ServerResult CustDomAdd(const QString& sCustomDomain, const QString& sMProc) override;
    ServerResult CustDomDelete(const QString& sCustomDomain) override;
    ServerResult CustDomGet(const QString& sCustomDomain) override;
    ServerResult CustDomList() override;
    ServerResult CustDomSave(const QString& sCustomDomain) override;
    ServerResult DirectoryExists(const QString& sPath, bool& bExists) override;
    ServerResult ExternalAliasList(const QString& sDomain, const QString& sUserName) override;
    ServerResult ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                                     const QString& sAddress) override;
    ServerResult DomainAdd(const QString& sDomain) override;
    ServerResult DomainAliasAdd(const QString& sDomain, QString& sAlias) override;
    ServerResult DomainAliasDelete(const QString& sDomain, QString& sAlias) override;
    ServerResult DomainAliasList(const QString& sDomain) override;
    ServerResult DomainAliasOwner(const QString& sAlias, QString& sDomain) override;
    ServerResult DomainDelete(QString& sDomain) override;
    ServerResult DomainList() override;
    ServerResult FileDelete(const QString& sFilename, const QString& sPath) override;
    ServerResult FileExists(const QString& sFilename, const QString& sPath, bool& bExists) override;
    ServerResult FileList(const QString& sFilename, const QString& sPath,
                          QList<cvcomm121::DirectoryList>& uResults, bool IgnoreNoDirectory) override;
    ServerResult FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) override;
    ServerResult FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) override;
    ServerResult FileWrite(const QString& sFilename, const QString& sPath, const QString& sFileData) override;
    ServerResult FrozDelete(const QString& sMessage, BatchStep eStatus) override;
    ServerResult FrozGetList() override;
    ServerResult FrozGetMessage(const QString& sMessage) override;
    ServerResult FrozGetLog(const QString& sMessage) override;
    ServerResult FrozReschedule(const QString& sMessage) override;
    ServerResult MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                           QString& sPermission) override;
    ServerResult MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) override;
    ServerResult MLUserList(const QString& sDomain, const QString& sUserName) override;
    ServerResult MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) override;
    ServerResult MProcSave(const QString& sDomain, const QString& sUserName, const QString& sMProc) override;
    ServerResult PopConnAdd(const QString& sLocDomain, const QString& sLocUser, const QString& sExtServer,
                            const QString& sExtUser, const QString& sExtPassword,
                            const QString& sAuthType) override;
    ServerResult PopConnDelete(const QString& sPopConnKey) override;
    ServerResult PopConnEnable(const QString& sPopConnKey, bool bEnabled) override;
    ServerResult PopConnList() override;
    ServerResult PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                            QString& sRemoteUserName, const QString& sRemotePassword,
                            const QString& sAuthType) override;
    ServerResult PopLinkDelete(const QString& sDomain, const QString& sUserName,
                               QString& sPopLinkKey) override;
    ServerResult PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                               bool bEnabled) override;
    ServerResult PopLinkList(const QString& sDomain, const QString& sUserName) override;
    void RestoreStatus() override;
    ServerResult UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                         cvcomm121::CVUserType eUserType) override;
    ServerResult UserDelete(const QString& sDomain, QString& sUserName) override;
    ServerResult UserList(const QString& sDomain) override;
    ServerResult UserPassword(const QString& sDomain, const QString& sUserName) override;
    ServerResult UserSearch(const QString& sDomain, const QString& sUserName,
                            cvcomm121::SearchResults& uResults) override;
    ServerResult UserStats(const QString& sDomain, const QString& sUserName) override;
    ServerResult UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                             const QString& sVarValue) override;
    ServerResult UserVarsDelete(const QString& sDomain, const QString& sUserName, QString& sVarName) override;
    ServerResult UserVarsRefresh(const QString& sDomain, const QString& sUserName) override;
    ServerResult UserVarsSet(const QString& sDomain, const QString& sUserName, const QString& sVarName,
                             const QString& sVarValue) override;

    // The entry the last operation names when it failed because that entry is not on the server:
    // the console no longer held it, or the server's answer to that operation says it is missing
    // (another administrator removed it meanwhile), or it was the account the operation works on
    // (a mailbox or mailing list) or its domain. The user has been told; nothing changed on the
    // server. A window then drops the entry's row (see ServerCall, GoneEntry).
    MissingEntry LastMissing() const override { return missing_; }
    QString LastReply() const override { return reply_; }
    // A custom domain (list-key form; "*" the one of all unlisted domains) as the warnings name
    // it: "The custom domain shop.example".
    static QString CustomDomainNamed(const QString& key);
    // A domain (list-key form) as the warnings name it: "The domain example.com".
    static QString DomainNamed(const QString& key);

    // A POP3 connector by its row key, as the messages name it: "The POP3 connector
    // catchall@pop.isp.example".
    static QString ConnectorNamed(const QString& key);

    // A variable of an account as the messages name it: "The mailbox property RealName of
    // joe@example.com" (a mailing list's too, as its window's dialog calls them).
    static QString VariableNamed(const QString& sDomain, const QString& sUserName, const QString& sVarName);

    // The steps every operation is made of; public so the reply check can be driven alone.
    // The status text, the wait cursor and one round of waiting events.
    void BeginStatus(const QString& sText);
    // The idle text, the default cursor and one round of waiting events.
    void EndStatus();
    // What a reply may say besides OK and still count as done: nothing else, or "Unable to open
    // file" where the caller expects that a file may be missing.
    enum class Expected { Ok, OkOrMissingFile };
    // The result code for a reply.
    ServerResult CheckResponse(QString sResponse, Expected lExpected = Expected::Ok) const;
    // The Abort/Retry/Ignore box for a reply nobody expected: Failed, Retry or Done.
    ServerResult AskUnexpectedResponse(const QString& sResponse) const;

protected:
    explicit CVCommands(KnownReplies::Edition edition) : edition_(edition) {}

private:
    // How the reply of an operation says that the entry it names is missing on the server: the
    // reply's text after its number (with the leading space), and the entry as the warning names
    // it ("The domain alias example.net"); without a name the reply's own message is shown.
    struct Missing {
        Missing() = default;
        Missing(const char* r, std::function<QString()> w, std::function<void()> f = {})
            : reply(r), what(std::move(w)), forget(std::move(f)) {}
        const char* reply = nullptr;
        std::function<QString()> what;
        // Drops the entry from the collection that holds it, so that no list the console fills
        // from that collection shows it again (ICollection::Forget).
        std::function<void()> forget;
        // For an operation on an account: the account and its domain (list-key form). The
        // server's answers that the account, or its domain, is missing then tell that one gone.
        // For an operation on a domain, the domain alone: its answer that the domain is missing.
        QString domain;
        QString account;
    };
    // `entry` (the answer for an entry of the account the operation names, or none) for an
    // operation on the account `sUserName` of `sDomain`.
    static Missing OnAccount(const QString& sDomain, const QString& sUserName, Missing entry);
    static Missing OnAccount(const QString& sDomain, const QString& sUserName) {
        return OnAccount(sDomain, sUserName, Missing());
    }
    // For an operation on the domain `sDomain` itself.
    static Missing OnDomain(const QString& sDomain) { return OnAccount(sDomain, QString()); }
    // Runs one operation: status, reset, call, idle text, reply check. `target` walks to the
    // object that does the work and is called afresh for every step. The change named by
    // Changes just before is told when its answer never came (PartialSave::Lone).
    template <class Target, class Call>
    ServerResult Run(const QString& status, Target target, Call call, Expected expected = Expected::Ok,
                     BatchStep step = BatchStep::Alone, const Missing& missing = {});
    template <class Target, class Call>
    ServerResult Exchange(const QString& status, Target target, Call call, Expected expected, BatchStep step,
                          const Missing& missing);
    // The change on the server that the next Run sends, as the administrator knows it ("the
    // new alias sales of joe@example.com"); a Run without one only reads.
    void Changes(QString change) { change_ = std::move(change); }
    // The idle text back and a warning for a call that got no reply (an entry not held, an error
    // the library raised): the operation's result Failed.
    ServerResult Failed(const QString& text);
    // The idle text back after a disconnect during the call: the operation's result Lost.
    ServerResult Lost();

    KnownReplies::Edition edition_;
    QString change_;
    MissingEntry missing_;
    QString reply_; // the server's answer to the last operation (LastReply)
};
