#pragma once

#include "cvcomm121/CVUserType.h"
#include "cvcomm121/DirectoryList.h"
#include "cvcomm121/SearchResult.h"

#include <QList>
#include <QString>

// The server operations of the console. Every window that reads or changes the server goes
// through the one instance in modStartup::ServerOperations, which shows what it is doing in the
// main window's status text, asks the library, checks the reply and returns:
//   0  done: read the library's objects now
//   1  failed, and the user has been told
//   2  the user asked to retry: call again with the same arguments
//   3  the connection is lost and the console has disconnected: close or hide the window
//
// A text parameter taken by non-const reference is one the library may rewrite (the key form a
// collection puts into a name, the upper-cased permission of a list member) and the caller sees
// the rewrite; the others reach the library as copies. Callers first ask modGeneral::IsBusy and
// do nothing while it is true. Operations are declared in the order of their slots.
class ICommands {
public:
    virtual ~ICommands() = default;

    virtual int AliasAdd(const QString& sDomain, const QString& sUserName, const QString& sAlias) = 0;
    virtual int AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) = 0;
    virtual int AliasList(const QString& sDomain, const QString& sUserName) = 0;
    virtual int cmdAliasAdd(const QString& sDomain, const QString& sUserName, const QString& sMailProc) = 0;
    virtual int CmdAliasDelete(const QString& sDomain, const QString& sUserName) = 0;
    virtual int CmdAliasGet(const QString& sDomain, const QString& sUserName) = 0;
    virtual int CmdAliasList(const QString& sDomain) = 0;
    virtual int CmdAliasSave(const QString& sDomain, const QString& sUserName) = 0;
    virtual int CustDomAdd(const QString& sCustomDomain, const QString& sMProc) = 0;
    virtual int CustDomDelete(const QString& sCustomDomain) = 0;
    virtual int CustDomGet(const QString& sCustomDomain) = 0;
    virtual int CustDomList() = 0;
    virtual int CustDomSave(const QString& sCustomDomain) = 0;
    virtual int DirectoryExists(const QString& sPath, bool& bExists) = 0;
    virtual int ExternalAliasList(const QString& sDomain, const QString& sUserName) = 0;
    virtual int ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                                    const QString& sAddress) = 0;
    virtual int DomainAdd(const QString& sDomain) = 0;
    virtual int DomainAliasAdd(const QString& sDomain, QString& sAlias) = 0;
    virtual int DomainAliasDelete(const QString& sDomain, QString& sAlias) = 0;
    virtual int DomainAliasList(const QString& sDomain) = 0;
    virtual int DomainDelete(QString& sDomain) = 0;
    virtual int DomainList() = 0;
    virtual int FileDelete(const QString& sFilename, const QString& sPath) = 0;
    virtual int FileExists(const QString& sFilename, const QString& sPath, bool& bExists) = 0;
    // sFilename is the file filter; uResults gets element 0 empty and the files from 1 on.
    virtual int FileList(const QString& sFilename, const QString& sPath,
                         QList<cvcomm121::DirectoryList>& uResults, bool IgnoreNoDirectory) = 0;
    virtual int FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) = 0;
    // A size beyond the 32-bit range is reported as the nearest value the range holds.
    virtual int FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) = 0;
    virtual int FileWrite(const QString& sFilename, const QString& sPath, const QString& sFileData) = 0;
    // eStatus: 3 a single deletion; in a batch 2 the first message, 0 a middle one, 1 the last.
    // The console stays busy from a batch's first step to its last, or to RestoreStatus.
    virtual int FrozDelete(const QString& sMessage, qint32 eStatus) = 0;
    virtual int FrozGetList() = 0;
    virtual int FrozGetMessage(const QString& sMessage) = 0;
    virtual int FrozGetLog(const QString& sMessage) = 0;
    virtual int FrozReschedule(const QString& sMessage) = 0;
    virtual int MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                          QString& sPermission) = 0;
    virtual int MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) = 0;
    virtual int MLUserList(const QString& sDomain, const QString& sUserName) = 0;
    // bNoError: a mailbox whose mail-processing file cannot be opened counts as one without
    // custom actions (0, no message).
    virtual int MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) = 0;
    virtual int MProcSave(const QString& sDomain, const QString& sUserName, const QString& sMProc) = 0;
    virtual int PopConnAdd(const QString& sLocDomain, const QString& sLocUser, const QString& sExtServer,
                           const QString& sExtUser, const QString& sExtPassword,
                           const QString& sAuthType) = 0;
    // sPopConnKey is the key of the connector's row in the console's list.
    virtual int PopConnDelete(const QString& sPopConnKey) = 0;
    virtual int PopConnEnable(const QString& sPopConnKey, bool bEnabled) = 0;
    virtual int PopConnList() = 0;
    virtual int PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                           QString& sRemoteUserName, const QString& sRemotePassword,
                           const QString& sAuthType) = 0;
    virtual int PopLinkDelete(const QString& sDomain, const QString& sUserName, QString& sPopLinkKey) = 0;
    virtual int PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                              bool bEnabled) = 0;
    virtual int PopLinkList(const QString& sDomain, const QString& sUserName) = 0;
    // Ends a FrozDelete batch: the idle status text again.
    virtual void RestoreStatus() = 0;
    virtual int UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                        cvcomm121::CVUserType eUserType) = 0;
    virtual int UserDelete(const QString& sDomain, QString& sUserName) = 0;
    virtual int UserList(const QString& sDomain) = 0;
    // Sends the password the caller has put into the mailbox's Password.
    virtual int UserPassword(const QString& sDomain, const QString& sUserName) = 0;
    virtual int UserSearch(const QString& sDomain, const QString& sUserName,
                           cvcomm121::SearchResults& uResults) = 0;
    virtual int UserStats(const QString& sDomain, const QString& sUserName) = 0;
    virtual int UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                            const QString& sVarValue) = 0;
    virtual int UserVarsDelete(const QString& sDomain, const QString& sUserName, QString& sVarName) = 0;
    virtual int UserVarsRefresh(const QString& sDomain, const QString& sUserName) = 0;
    virtual int UserVarsSet(const QString& sDomain, const QString& sUserName, const QString& sVarName,
                            const QString& sVarValue) = 0;
};
