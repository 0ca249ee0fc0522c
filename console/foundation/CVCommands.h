#pragma once

#include "ICommands.h"
#include "KnownReplies.h"

#include <QString>

// The server operations for servers up to 1.23, and the one start-up creates before any
// connection. CCommands124 and CCommands125 are this class with their own reply numbers; every
// operation, status text and message is the same in all three.
//
// Each operation walks the library's tree afresh from modStartup::ServerObject at every step
// (a refresh replaces a collection's items), shows its status text while the library works,
// puts the idle text back and checks the reply of the object that did the work. An entry the
// operation names (a domain, an account, a custom mailbox or domain, a POP3 link or connector, a
// variable, alias or member it removes, a frozen message) that the library's collection no
// longer holds was dropped by a list read since the window took it: another administrator
// removed it on the server. Nothing is sent; the idle text comes back, a warning says that the
// entry, named where the operation knows it, no longer exists on the server, and the operation
// returns 1, as for the server's own answer that it is missing. Any other error the library
// raises also puts the idle text back and is shown as a warning with the error's description;
// the operation then returns 1. The library's wait
// is a ServerWait: a long one shows the waiting window, whose Cancel disconnects. An operation
// during whose wait the console disconnected (the server object was replaced) returns 3 and
// says nothing: the disconnect has run, and the reply is the cancelled call's own.
class CVCommands : public ICommands {
public:
    CVCommands() : CVCommands(KnownReplies::Edition::Base) {}

    int AliasAdd(const QString& sDomain, const QString& sUserName, const QString& sAlias) override;
    int AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) override;
    int AliasList(const QString& sDomain, const QString& sUserName) override;
    int cmdAliasAdd(const QString& sDomain, const QString& sUserName, const QString& sMailProc) override;
    int CmdAliasDelete(const QString& sDomain, const QString& sUserName) override;
    int CmdAliasGet(const QString& sDomain, const QString& sUserName) override;
    int CmdAliasList(const QString& sDomain) override;
    int CmdAliasSave(const QString& sDomain, const QString& sUserName) override;
    int CustDomAdd(const QString& sCustomDomain, const QString& sMProc) override;
    int CustDomDelete(const QString& sCustomDomain) override;
    int CustDomGet(const QString& sCustomDomain) override;
    int CustDomList() override;
    int CustDomSave(const QString& sCustomDomain) override;
    int DirectoryExists(const QString& sPath, bool& bExists) override;
    int ExternalAliasList(const QString& sDomain, const QString& sUserName) override;
    int ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                            const QString& sAddress) override;
    int DomainAdd(const QString& sDomain) override;
    int DomainAliasAdd(const QString& sDomain, QString& sAlias) override;
    int DomainAliasDelete(const QString& sDomain, QString& sAlias) override;
    int DomainAliasList(const QString& sDomain) override;
    int DomainDelete(QString& sDomain) override;
    int DomainList() override;
    int FileDelete(const QString& sFilename, const QString& sPath) override;
    int FileExists(const QString& sFilename, const QString& sPath, bool& bExists) override;
    int FileList(const QString& sFilename, const QString& sPath, QList<cvcomm121::DirectoryList>& uResults,
                 bool IgnoreNoDirectory) override;
    int FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) override;
    int FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) override;
    int FileWrite(const QString& sFilename, const QString& sPath, const QString& sFileData) override;
    int FrozDelete(const QString& sMessage, qint32 eStatus) override;
    int FrozGetList() override;
    int FrozGetMessage(const QString& sMessage) override;
    int FrozGetLog(const QString& sMessage) override;
    int FrozReschedule(const QString& sMessage) override;
    int MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                  QString& sPermission) override;
    int MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) override;
    int MLUserList(const QString& sDomain, const QString& sUserName) override;
    int MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) override;
    int MProcSave(const QString& sDomain, const QString& sUserName, const QString& sMProc) override;
    int PopConnAdd(const QString& sLocDomain, const QString& sLocUser, const QString& sExtServer,
                   const QString& sExtUser, const QString& sExtPassword, const QString& sAuthType) override;
    int PopConnDelete(const QString& sPopConnKey) override;
    int PopConnEnable(const QString& sPopConnKey, bool bEnabled) override;
    int PopConnList() override;
    int PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                   QString& sRemoteUserName, const QString& sRemotePassword,
                   const QString& sAuthType) override;
    int PopLinkDelete(const QString& sDomain, const QString& sUserName, QString& sPopLinkKey) override;
    int PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                      bool bEnabled) override;
    int PopLinkList(const QString& sDomain, const QString& sUserName) override;
    void RestoreStatus() override;
    int UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                cvcomm121::CVUserType eUserType) override;
    int UserDelete(const QString& sDomain, QString& sUserName) override;
    int UserList(const QString& sDomain) override;
    int UserPassword(const QString& sDomain, const QString& sUserName) override;
    int UserSearch(const QString& sDomain, const QString& sUserName,
                   cvcomm121::SearchResults& uResults) override;
    int UserStats(const QString& sDomain, const QString& sUserName) override;
    int UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                    const QString& sVarValue) override;
    int UserVarsDelete(const QString& sDomain, const QString& sUserName, QString& sVarName) override;
    int UserVarsRefresh(const QString& sDomain, const QString& sUserName) override;
    int UserVarsSet(const QString& sDomain, const QString& sUserName, const QString& sVarName,
                    const QString& sVarValue) override;

    // The steps every operation is made of; public so the reply check can be driven alone.
    // The status text, the wait cursor and one round of waiting events.
    void BeginStatus(const QString& sText);
    // The idle text, the default cursor and one round of waiting events.
    void EndStatus();
    // The result code for a reply. lExpected -19: "Unable to open file" is no failure.
    int CheckResponse(QString sResponse, qint32 lExpected) const;
    // The Abort/Retry/Ignore box for a reply nobody expected: 1, 2 or 0.
    int AskUnexpectedResponse(const QString& sResponse) const;

protected:
    explicit CVCommands(KnownReplies::Edition edition) : edition_(edition) {}

private:
    // Where an operation stands in a run of status texts: alone, or the first, a middle or the
    // last step of a batch that keeps the console busy throughout.
    enum class Span { Whole, Opens, Within, Closes };
    // Runs one operation: status, reset, call, idle text, reply check. `target` walks to the
    // object that does the work and is called afresh for every step.
    template <class Target, class Call>
    int Run(const QString& status, Target target, Call call, qint32 expected = 0, Span span = Span::Whole);
    // The idle text back and a warning for a call that got no reply (an entry not held, an error
    // the library raised): the operation's result 1.
    int Failed(const QString& text);
    // The idle text back after a disconnect during the call: the operation's result 3.
    int Gone();

    KnownReplies::Edition edition_;
};
