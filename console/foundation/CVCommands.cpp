#include "CVCommands.h"

#include "ServerWait.h"
#include "modGeneral.h"
#include "modStartup.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MousePointer.h"

#include <cmath>
#include <limits>

using namespace cvcomm121;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

const QString kOk = QStringLiteral("+00000 OK\r\n");

std::shared_ptr<IZARivovi> Server() {
    if (!modStartup::ServerObject)
        platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, QStringLiteral("CVCommands"));
    return modStartup::ServerObject;
}

std::shared_ptr<IDomain> D(const QString& sDomain) {
    return Server()->Domains()->Item(sDomain);
}

std::shared_ptr<IUser> U(const QString& sDomain, const QString& sUserName) {
    return D(sDomain)->Users()->Item(sUserName);
}

// Spaces only, as the reply check's blank test has it: a reply of CR LF is not blank.
bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

// The long-task window hides boxes behind it while it is top-most; it counts only while loaded.
void LongTaskOnTop(bool onTop) {
    const auto& link = modStartup::LongTask;
    if (!link.Window || !link.SetIsOnTop) return;
    if (modGeneral::IsFormLoaded(link.Window())) link.SetIsOnTop(onTop);
}

void Warn(const QString& text) {
    LongTaskOnTop(false);
    platform::ui::warning(text);
    LongTaskOnTop(true);
}

// Lines of the library's own that say the command was never sent (a name it refused, a second
// command while one waits). Nothing happened on the server, so there is nothing to retry or
// ignore.
bool IsRefusedBeforeSending(const QString& reply) {
    return reply.startsWith(QLatin1String("-99996 ")) || reply.startsWith(QLatin1String("-99998 "));
}

qint32 ToLong(double size) {
    if (std::isnan(size)) return 0;
    const double rounded = std::nearbyint(size); // to the nearest, halves to even
    if (rounded >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (rounded <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

} // namespace

// --- Steps ---------------------------------------------------------------------------------------

void CVCommands::BeginStatus(const QString& sText) {
    modStartup::SetStatusBarText(sText);
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
}

void CVCommands::EndStatus() {
    modStartup::SetStatusBarText(modStartup::IdleStatusText);
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
}

ServerResult CVCommands::CheckResponse(QString sResponse, qint32 lExpected) const {
    if (IsBlank(sResponse)) sResponse = kOk;
    // A frozen message's failed fetch keeps its reply line with one more line end after it.
    if (sResponse.endsWith(QLatin1String("\r\n\r\n"))) sResponse.chop(2);
    if (sResponse == kOk) return ServerResult::Done;

    KnownReplies::Match known;
    if (KnownReplies::Find(edition_, sResponse, &known)) {
        switch (known.outcome) {
        case KnownReplies::Outcome::MissingFile:
            if (lExpected == -19) return ServerResult::Done;
            [[fallthrough]];
        case KnownReplies::Outcome::Warning:
            Warn(known.message);
            return ServerResult::Failed;
        case KnownReplies::Outcome::ConnectionLost:
            // A wait the administrator ended is no loss to report.
            if (!modStartup::WaitEndedByUser) Warn(known.message);
            if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
            return ServerResult::Lost;
        }
    }
    if (IsRefusedBeforeSending(sResponse)) {
        Warn(QStringLiteral("The request was not sent to the server:\r\n\r\n") + sResponse);
        return ServerResult::Failed;
    }
    LongTaskOnTop(false);
    const ServerResult answer = AskUnexpectedResponse(sResponse);
    LongTaskOnTop(true);
    return answer;
}

ServerResult CVCommands::AskUnexpectedResponse(const QString& sResponse) const {
    const Answer a = platform::ui::msgBox(
        QStringLiteral("The server returned an unknown or unexpected response:\r\n\r\n") + sResponse,
        Buttons::AbortRetryIgnore, Icon::Exclamation, QString(), 1);
    switch (a) {
    case Answer::Abort:
        return ServerResult::Failed;
    case Answer::Retry:
        return ServerResult::Retry;
    default:
        return ServerResult::Done;
    }
}

ServerResult CVCommands::Gone() {
    EndStatus();
    return ServerResult::Lost;
}

ServerResult CVCommands::LibraryFailed(const QString& description) {
    EndStatus();
    Warn(description);
    return ServerResult::Failed;
}

template <class Target, class Call>
ServerResult CVCommands::Run(const QString& status, Target target, Call call, qint32 expected, Span span) {
    // The shut-down has released the server object beneath a caller that goes on: nothing is
    // asked, and the caller stops as after a lost connection.
    if (!modStartup::ServerObject) return ServerResult::Lost;
    // The connection the call is made on. The disconnect replaces the server object, also from
    // an event while the status shows or the call waits (Disconnect, or Cancel in the waiting
    // window): the call then returns at once, and the operation answers Lost without a word, the
    // disconnect having run.
    const auto server = modStartup::ServerObject;
    const auto disconnectedMeanwhile = [&] { return modStartup::ServerObject != server; };
    // A wait ended by the administrator counts for the call that starts now.
    modStartup::WaitEndedByUser = false;
    if (span == Span::Whole || span == Span::Opens)
        BeginStatus(status);
    else
        modStartup::SetStatusBarText(status);
    if (disconnectedMeanwhile()) return Gone();
    QString reply;
    try {
        target()->ResetResponse();
        {
            const ServerWait wait(status);
            call(*target());
        }
        if (span == Span::Whole || span == Span::Closes) EndStatus();
        if (disconnectedMeanwhile()) return ServerResult::Lost;
        reply = target()->Response();
    } catch (const platform::com::ComError& e) {
        if (disconnectedMeanwhile()) return Gone();
        return LibraryFailed(e.description());
    } catch (const std::exception& e) {
        if (disconnectedMeanwhile()) return Gone();
        return LibraryFailed(QString::fromLocal8Bit(e.what()));
    }
    return CheckResponse(reply, expected);
}

// --- Operations, in slot order ------------------------------------------------------------------

ServerResult CVCommands::AliasAdd(const QString& sDomain, const QString& sUserName, const QString& sAlias) {
    return Run(
        QStringLiteral("Adding Alias..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [&](IUserAliases& x) { x.Add(sAlias); });
}

ServerResult CVCommands::AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) {
    return Run(
        QStringLiteral("Deleting Alias..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [&](IUserAliases& x) { x.Remove(sAlias); });
}

ServerResult CVCommands::AliasList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Getting Mailbox Aliases..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [](IUserAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::cmdAliasAdd(const QString& sDomain, const QString& sUserName,
                                     const QString& sMailProc) {
    return Run(
        QStringLiteral("Adding Custom Mailbox..."), [&] { return D(sDomain)->CmdAliases(); },
        [&](ICmdAliases& x) { x.Add(sUserName, sMailProc); });
}

ServerResult CVCommands::CmdAliasDelete(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Deleting Custom Mailbox..."), [&] { return D(sDomain)->CmdAliases(); },
        [&](ICmdAliases& x) {
            QString name = sUserName;
            x.Remove(name);
        });
}

ServerResult CVCommands::CmdAliasGet(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Retrieving Custom Mailbox Actions..."),
        [&] { return D(sDomain)->CmdAliases()->Item(sUserName); }, [](ICmdAlias& x) { x.GetMailProc(); });
}

ServerResult CVCommands::CmdAliasList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Custom Mailbox List..."), [&] { return D(sDomain)->CmdAliases(); },
        [](ICmdAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::CmdAliasSave(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Saving Custom Mailbox Actions..."),
        [&] { return D(sDomain)->CmdAliases()->Item(sUserName); }, [](ICmdAlias& x) { x.SaveMailProc(); });
}

ServerResult CVCommands::CustDomAdd(const QString& sCustomDomain, const QString& sMProc) {
    return Run(
        QStringLiteral("Adding Custom Domain..."), [] { return Server()->CustomDomains(); },
        [&](ICustDomains& x) { x.Add(sCustomDomain, sMProc); });
}

ServerResult CVCommands::CustDomDelete(const QString& sCustomDomain) {
    return Run(
        QStringLiteral("Deleting Custom Domain..."), [] { return Server()->CustomDomains(); },
        [&](ICustDomains& x) {
            QString name = sCustomDomain;
            x.Remove(name);
        });
}

ServerResult CVCommands::CustDomGet(const QString& sCustomDomain) {
    return Run(
        QStringLiteral("Retrieving Custom Domain Actions..."),
        [&] { return Server()->CustomDomains()->Item(sCustomDomain); },
        [](ICustDomain& x) { x.GetMailProc(); });
}

ServerResult CVCommands::CustDomList() {
    return Run(
        QStringLiteral("Retrieving Custom Domain List..."), [] { return Server()->CustomDomains(); },
        [](ICustDomains& x) { x.RefreshList(); });
}

ServerResult CVCommands::CustDomSave(const QString& sCustomDomain) {
    return Run(
        QStringLiteral("Saving Custom Domain Actions..."),
        [&] { return Server()->CustomDomains()->Item(sCustomDomain); },
        [](ICustDomain& x) { x.SaveMailProc(); });
}

ServerResult CVCommands::DirectoryExists(const QString& sPath, bool& bExists) {
    return Run(
        QStringLiteral("Finding Remote Directory..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { bExists = x.DirectoryExists(sPath); });
}

ServerResult CVCommands::ExternalAliasList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Finding External Alias..."), [&] { return U(sDomain, sUserName); },
        [](IUser& x) { x.GetExternalAlias(); });
}

ServerResult CVCommands::ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                                             const QString& sAddress) {
    return Run(
        QStringLiteral("Updating External Alias..."), [&] { return U(sDomain, sUserName); },
        [&](IUser& x) { x.SetExternalAlias(sAddress); });
}

ServerResult CVCommands::DomainAdd(const QString& sDomain) {
    return Run(
        QStringLiteral("Adding Domain..."), [] { return Server()->Domains(); },
        [&](IDomains& x) {
            QString name = sDomain;
            x.Add(name);
        });
}

ServerResult CVCommands::DomainAliasAdd(const QString& sDomain, QString& sAlias) {
    return Run(
        QStringLiteral("Adding Domain Alias..."), [&] { return D(sDomain)->DomainAliases(); },
        [&](IDomainAliases& x) { x.Add(sAlias); });
}

ServerResult CVCommands::DomainAliasDelete(const QString& sDomain, QString& sAlias) {
    return Run(
        QStringLiteral("Removing Domain Alias..."), [&] { return D(sDomain)->DomainAliases(); },
        [&](IDomainAliases& x) { x.Remove(sAlias); });
}

ServerResult CVCommands::DomainAliasList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Domain Alias List..."), [&] { return D(sDomain)->DomainAliases(); },
        [](IDomainAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::DomainDelete(QString& sDomain) {
    return Run(
        QStringLiteral("Removing Domain..."), [] { return Server()->Domains(); },
        [&](IDomains& x) { x.Remove(sDomain); });
}

ServerResult CVCommands::DomainList() {
    return Run(
        QStringLiteral("Retrieving Domain List..."), [] { return Server()->Domains(); },
        [](IDomains& x) { x.RefreshList(); });
}

ServerResult CVCommands::FileDelete(const QString& sFilename, const QString& sPath) {
    return Run(
        QStringLiteral("Deleting Remote File ") + sFilename + QStringLiteral("..."),
        [] { return Server()->FileServices(); }, [&](IFileServices& x) { x.FileDelete(sFilename, sPath); });
}

ServerResult CVCommands::FileExists(const QString& sFilename, const QString& sPath, bool& bExists) {
    return Run(
        QStringLiteral("Finding Remote File..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { bExists = x.FileExists(sFilename, sPath); });
}

ServerResult CVCommands::FileList(const QString& sFilename, const QString& sPath,
                                  QList<DirectoryList>& uResults, bool IgnoreNoDirectory) {
    return Run(
        QStringLiteral("Searching for Files..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { x.FileList(sFilename, sPath, uResults, IgnoreNoDirectory); });
}

ServerResult CVCommands::FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) {
    return Run(
        QStringLiteral("Retrieving Remote File..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { sFileData = x.FileRead(sFilename, sPath); });
}

ServerResult CVCommands::FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) {
    return Run(
        QStringLiteral("Finding Remote File Size..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { lFileSize = ToLong(x.FileSize(sFilename, sPath)); });
}

ServerResult CVCommands::FileWrite(const QString& sFilename, const QString& sPath, const QString& sFileData) {
    return Run(
        QStringLiteral("Saving Remote File..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { x.FileWrite(sFilename, sPath, sFileData); });
}

ServerResult CVCommands::FrozDelete(const QString& sMessage, qint32 eStatus) {
    // A batch keeps its status text from the first deletion to the last, so the console stays
    // busy in between; only a single deletion and the last step put the idle text back.
    const Span span = eStatus == 3   ? Span::Whole
                      : eStatus == 2 ? Span::Opens
                      : eStatus == 1 ? Span::Closes
                                     : Span::Within;
    return Run(
        QStringLiteral("Removing ") + sMessage + QStringLiteral("..."), [] { return Server()->FrozList(); },
        [&](IFrozList& x) {
            QString key = sMessage;
            x.Remove(key);
        },
        0, span);
}

ServerResult CVCommands::FrozGetList() {
    return Run(
        QStringLiteral("Gathering undeliverable messages..."), [] { return Server()->FrozList(); },
        [](IFrozList& x) { x.RefreshList(); });
}

ServerResult CVCommands::FrozGetMessage(const QString& sMessage) {
    return Run(
        QStringLiteral("Retrieving undeliverable message..."),
        [&] { return Server()->FrozList()->Item(sMessage); }, [](IMessage& x) { x.GetMessage(); });
}

ServerResult CVCommands::FrozGetLog(const QString& sMessage) {
    return Run(
        QStringLiteral("Retrieving message log file..."),
        [&] { return Server()->FrozList()->Item(sMessage); }, [](IMessage& x) { x.GetLog(); });
}

ServerResult CVCommands::FrozReschedule(const QString& sMessage) {
    return Run(
        QStringLiteral("Rescheduling message..."), [] { return Server()->FrozList(); },
        [&](IFrozList& x) {
            QString key = sMessage;
            x.Reschedule(key);
        });
}

ServerResult CVCommands::MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                                   QString& sPermission) {
    return Run(
        QStringLiteral("Adding mailing list memeber..."), [&] { return U(sDomain, sUserName)->MlUsers(); },
        [&](IMlUsers& x) { x.Add(sMLUser, sPermission); });
}

ServerResult CVCommands::MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) {
    return Run(
        QStringLiteral("Removing mailing list member..."), [&] { return U(sDomain, sUserName)->MlUsers(); },
        [&](IMlUsers& x) { x.Remove(sMLUser); });
}

ServerResult CVCommands::MLUserList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Getting Mailing List Members..."), [&] { return U(sDomain, sUserName)->MlUsers(); },
        [](IMlUsers& x) { x.RefreshList(); });
}

ServerResult CVCommands::MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) {
    return Run(
        QStringLiteral("Retrieving Custom Actions..."), [&] { return U(sDomain, sUserName); },
        [](IUser& x) { x.GetMailProc(); }, bNoError ? -19 : 0);
}

ServerResult CVCommands::MProcSave(const QString& sDomain, const QString& sUserName, const QString& sMProc) {
    return Run(
        QStringLiteral("Saving Custom Actions..."), [&] { return U(sDomain, sUserName); },
        [&](IUser& x) {
            x.MailProc(sMProc);
            x.SaveMailProc();
        });
}

ServerResult CVCommands::PopConnAdd(const QString& sLocDomain, const QString& sLocUser,
                                    const QString& sExtServer, const QString& sExtUser,
                                    const QString& sExtPassword, const QString& sAuthType) {
    return Run(
        QStringLiteral("Adding POP3 Connector..."), [] { return Server()->POP3Connectors(); },
        [&](IPopConnectors& x) {
            x.Add(sLocDomain, sLocUser, sExtServer, sExtUser, sExtPassword, sAuthType);
        });
}

ServerResult CVCommands::PopConnDelete(const QString& sPopConnKey) {
    return Run(
        QStringLiteral("Removing POP3 Connector..."), [] { return Server()->POP3Connectors(); },
        [&](IPopConnectors& x) {
            QString key = modGeneral::FromListKey(sPopConnKey);
            x.Remove(key);
        });
}

ServerResult CVCommands::PopConnEnable(const QString& sPopConnKey, bool bEnabled) {
    return Run(
        bEnabled ? QStringLiteral("Enabling POP3 Connector...")
                 : QStringLiteral("Disabling POP3 Connector..."),
        [&] { return Server()->POP3Connectors()->Item(sPopConnKey); },
        [&](IPopLnk& x) {
            x.Enabled(bEnabled);
            x.SaveEnabled();
        });
}

ServerResult CVCommands::PopConnList() {
    return Run(
        QStringLiteral("Retrieving POP3 Connectors list..."), [] { return Server()->POP3Connectors(); },
        [](IPopConnectors& x) { x.RefreshList(); });
}

ServerResult CVCommands::PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                                    QString& sRemoteUserName, const QString& sRemotePassword,
                                    const QString& sAuthType) {
    return Run(
        QStringLiteral("Adding External POP3 Link..."), [&] { return U(sDomain, sUserName)->POP3Links(); },
        [&](IPopLnks& x) { x.Add(sRemoteUserName, sRemoteDomain, sRemotePassword, sAuthType); });
}

ServerResult CVCommands::PopLinkDelete(const QString& sDomain, const QString& sUserName,
                                       QString& sPopLinkKey) {
    return Run(
        QStringLiteral("Removing External POP3 Link..."), [&] { return U(sDomain, sUserName)->POP3Links(); },
        [&](IPopLnks& x) { x.Remove(sPopLinkKey); });
}

ServerResult CVCommands::PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                                       bool bEnabled) {
    return Run(
        bEnabled ? QStringLiteral("Enabling POP3 Link...") : QStringLiteral("Disabling POP3 Link..."),
        [&] { return U(sDomain, sUserName)->POP3Links()->Item(sKey); },
        [&](IPopLnk& x) {
            x.Enabled(bEnabled);
            x.SaveEnabled();
        });
}

ServerResult CVCommands::PopLinkList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Retrieving External POP3 Links list..."),
        [&] { return U(sDomain, sUserName)->POP3Links(); }, [](IPopLnks& x) { x.RefreshList(); });
}

void CVCommands::RestoreStatus() {
    EndStatus();
}

ServerResult CVCommands::UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                                 CVUserType eUserType) {
    return Run(
        QStringLiteral("Adding Mailbox..."), [&] { return D(sDomain)->Users(); },
        [&](IUsers& x) { x.Add(sUserName, sPassword, eUserType); });
}

ServerResult CVCommands::UserDelete(const QString& sDomain, QString& sUserName) {
    return Run(
        QStringLiteral("Deleting Mailbox..."), [&] { return D(sDomain)->Users(); },
        [&](IUsers& x) { x.Remove(sUserName); });
}

ServerResult CVCommands::UserList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Mailbox List..."), [&] { return D(sDomain)->Users(); },
        [](IUsers& x) { x.RefreshList(); });
}

ServerResult CVCommands::UserPassword(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Updating Password..."), [&] { return U(sDomain, sUserName); },
        [](IUser& x) { x.SavePassword(); });
}

ServerResult CVCommands::UserSearch(const QString& sDomain, const QString& sUserName,
                                    SearchResults& uResults) {
    return Run(
        QStringLiteral("Searching for Mailboxes..."), [] { return Server()->UserSearch(); },
        [&](IUserSearch& x) {
            QString user = sUserName, domain = sDomain;
            x.Search(user, domain, uResults);
        });
}

ServerResult CVCommands::UserStats(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Retrieving Mailbox Statistics..."), [&] { return U(sDomain, sUserName)->Stats(); },
        [](IUserStats& x) { x.RefreshList(); });
}

ServerResult CVCommands::UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                                     const QString& sVarValue) {
    return Run(
        QStringLiteral("Adding Mailbox Variable..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [&](IUserVars& x) { x.Add(sVarName, sVarValue); });
}

ServerResult CVCommands::UserVarsDelete(const QString& sDomain, const QString& sUserName, QString& sVarName) {
    return Run(
        QStringLiteral("Removing Mailbox Variable..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [&](IUserVars& x) { x.Remove(sVarName); });
}

ServerResult CVCommands::UserVarsRefresh(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Gathering Mailbox Variables..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [](IUserVars& x) { x.RefreshList(); });
}

ServerResult CVCommands::UserVarsSet(const QString& sDomain, const QString& sUserName,
                                     const QString& sVarName, const QString& sVarValue) {
    return Run(
        QStringLiteral("Setting Mailbox Variable..."),
        [&] { return U(sDomain, sUserName)->UserVars()->Item(sVarName); },
        [&](IUserVar& x) {
            x.VarValue(sVarValue);
            x.Save();
        });
}
