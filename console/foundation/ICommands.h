#pragma once

#include "MissingEntry.h"
#include "ServerResult.h"
#include "cvcomm121/CVUserType.h"
#include "cvcomm121/DirectoryList.h"
#include "cvcomm121/SearchResult.h"

#include <QList>
#include <QString>

// Where a call stands in a run of calls that keeps the console busy from the first to the last:
// alone, or the first, a middle or the last step of such a batch.
enum class BatchStep { Alone, First, Middle, Last };

// The server operations of the console. Every window that reads or changes the server goes
// through the one instance its connection holds (ServerConnection::Operations), by ServerCall; it
// shows what it is doing in the main window's status text, asks the library, checks the reply and returns a
// ServerResult:
//   Done    read the library's objects now
//   Failed  the user has been told
//   Retry   the user asked to retry: call again with the same arguments
//   Lost    the connection is lost and the console has disconnected: close or hide the window
//
// A text parameter taken by non-const reference is one the library may rewrite (the key form a
// collection puts into a name, the upper-cased permission of a list member) and the caller sees
// the rewrite; the others reach the library as copies. Callers first ask
// ServerConnection::IsBusy and do nothing while it is true. Operations are declared in the order of their
// slots.
class ICommands {
public:
    virtual ~ICommands() = default;

    virtual ServerResult AliasAdd(const QString& sDomain, const QString& sUserName,
                                  const QString& sAlias) = 0;
    virtual ServerResult AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) = 0;
    virtual ServerResult AliasList(const QString& sDomain, const QString& sUserName) = 0;
    // The address the alias sAlias of the domain sDomain delivers to now, whichever mailbox that
    // is, into sOwner; empty when the domain has no such alias.
    virtual ServerResult AliasOwner(const QString& sDomain, const QString& sAlias, QString& sOwner) = 0;
    virtual ServerResult cmdAliasAdd(const QString& sDomain, const QString& sUserName,
                                     const QString& sMailProc) = 0;
    virtual ServerResult CmdAliasDelete(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult CmdAliasGet(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult CmdAliasList(const QString& sDomain) = 0;
    virtual ServerResult CmdAliasSave(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult CustDomAdd(const QString& sCustomDomain, const QString& sMProc) = 0;
    virtual ServerResult CustDomDelete(const QString& sCustomDomain) = 0;
    virtual ServerResult CustDomGet(const QString& sCustomDomain) = 0;
    virtual ServerResult CustDomList() = 0;
    virtual ServerResult CustDomSave(const QString& sCustomDomain) = 0;
    virtual ServerResult DirectoryExists(const QString& sPath, bool& bExists) = 0;
    virtual ServerResult ExternalAliasList(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                                             const QString& sAddress) = 0;
    virtual ServerResult DomainAdd(const QString& sDomain) = 0;
    virtual ServerResult DomainAliasAdd(const QString& sDomain, QString& sAlias) = 0;
    virtual ServerResult DomainAliasDelete(const QString& sDomain, QString& sAlias) = 0;
    virtual ServerResult DomainAliasList(const QString& sDomain) = 0;
    // The domain whose alias sAlias is now, into sDomain; empty when no domain has it.
    virtual ServerResult DomainAliasOwner(const QString& sAlias, QString& sDomain) = 0;
    virtual ServerResult DomainDelete(QString& sDomain) = 0;
    virtual ServerResult DomainList() = 0;
    virtual ServerResult FileDelete(const QString& sFilename, const QString& sPath) = 0;
    virtual ServerResult FileExists(const QString& sFilename, const QString& sPath, bool& bExists) = 0;
    // sFilename is the file filter; uResults gets element 0 empty and the files from 1 on.
    virtual ServerResult FileList(const QString& sFilename, const QString& sPath,
                                  QList<cvcomm121::DirectoryList>& uResults, bool IgnoreNoDirectory) = 0;
    virtual ServerResult FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) = 0;
    // A size beyond the 32-bit range is reported as the nearest value the range holds.
    virtual ServerResult FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) = 0;
    virtual ServerResult FileWrite(const QString& sFilename, const QString& sPath,
                                   const QString& sFileData) = 0;
    // eStatus: a single deletion, or the first, a middle or the last message of a batch. The
    // console stays busy from a batch's first step to its last, or to RestoreStatus.
    virtual ServerResult FrozDelete(const QString& sMessage, BatchStep eStatus) = 0;
    virtual ServerResult FrozGetList() = 0;
    virtual ServerResult FrozGetMessage(const QString& sMessage) = 0;
    virtual ServerResult FrozGetLog(const QString& sMessage) = 0;
    virtual ServerResult FrozReschedule(const QString& sMessage) = 0;
    virtual ServerResult MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                                   QString& sPermission) = 0;
    virtual ServerResult MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) = 0;
    virtual ServerResult MLUserList(const QString& sDomain, const QString& sUserName) = 0;
    // bNoError: a mailbox whose mail-processing file cannot be opened counts as one without
    // custom actions (Done, no message).
    virtual ServerResult MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) = 0;
    virtual ServerResult MProcSave(const QString& sDomain, const QString& sUserName,
                                   const QString& sMProc) = 0;
    virtual ServerResult PopConnAdd(const QString& sLocDomain, const QString& sLocUser,
                                    const QString& sExtServer, const QString& sExtUser,
                                    const QString& sExtPassword, const QString& sAuthType) = 0;
    // sPopConnKey is the key of the connector's row in the console's list.
    virtual ServerResult PopConnDelete(const QString& sPopConnKey) = 0;
    virtual ServerResult PopConnEnable(const QString& sPopConnKey, bool bEnabled) = 0;
    virtual ServerResult PopConnList() = 0;
    virtual ServerResult PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                                    QString& sRemoteUserName, const QString& sRemotePassword,
                                    const QString& sAuthType) = 0;
    virtual ServerResult PopLinkDelete(const QString& sDomain, const QString& sUserName,
                                       QString& sPopLinkKey) = 0;
    virtual ServerResult PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                                       bool bEnabled) = 0;
    virtual ServerResult PopLinkList(const QString& sDomain, const QString& sUserName) = 0;
    // Ends a FrozDelete batch: the idle status text again.
    virtual void RestoreStatus() = 0;
    virtual ServerResult UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                                 cvcomm121::CVUserType eUserType) = 0;
    virtual ServerResult UserDelete(const QString& sDomain, QString& sUserName) = 0;
    virtual ServerResult UserList(const QString& sDomain) = 0;
    // Sends the password the caller has put into the mailbox's Password.
    virtual ServerResult UserPassword(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult UserSearch(const QString& sDomain, const QString& sUserName,
                                    cvcomm121::SearchResults& uResults) = 0;
    virtual ServerResult UserStats(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                                     const QString& sVarValue) = 0;
    virtual ServerResult UserVarsDelete(const QString& sDomain, const QString& sUserName,
                                        QString& sVarName) = 0;
    virtual ServerResult UserVarsRefresh(const QString& sDomain, const QString& sUserName) = 0;
    virtual ServerResult UserVarsSet(const QString& sDomain, const QString& sUserName,
                                     const QString& sVarName, const QString& sVarValue) = 0;

    // The entry the last operation found removed on the server meanwhile, when that is why it
    // answered Failed (the user has been told); none otherwise. ServerCall puts it into its answer.
    virtual MissingEntry LastMissing() const { return {}; }
    // The server's answer to the last operation, its status line as it came ("-00010 Unable to
    // create file"); empty when no answer of the server came (nothing was sent, the connection
    // went, or the control client library answered for the server). ServerCall puts it into its
    // answer.
    virtual QString LastReply() const { return {}; }
};
