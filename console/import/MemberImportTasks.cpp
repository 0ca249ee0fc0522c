#include "MemberImportTasks.h"

#include "ImportLineReader.h"
#include "MemberImportFormat.h"
#include "MemberImportRows.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IMLUser.h"
#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"
#include "fImport_MLUsers.h"
#include "platform/comctl/ListView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace MemberImportTasks {

using namespace MemberImport;

namespace {

using platform::comctl::ListView;
using platform::ui::MousePointer;

void SetPointer(MousePointer pointer) {
    platform::ui::setMousePointer(pointer);
    platform::msgloop::DoEvents();
}

// The wizard the task works for: the long-task window's RefForm.
fImport_MLUsers* Wizard(ILongTask& task) {
    return qobject_cast<fImport_MLUsers*>(task.RefForm());
}

ListView* Candidates(ILongTask& task) {
    fImport_MLUsers* wizard = Wizard(task);
    return wizard ? wizard->lvMLUsers() : nullptr;
}

void ClearCandidates(ListView* list) {
    SetPointer(MousePointer::Hourglass);
    if (list) list->clear();
    SetPointer(MousePointer::Default);
}

void SetUpWindow(ILongTask& task, const QString& caption) {
    task.setIsOnTop(true);
    task.ShowProgressBar();
    task.setFormCaption(caption);
    SetPointer(MousePointer::Hourglass);
}

// The bar shows a new whole percentage and the window's messages run once; an unchanged
// percentage costs nothing.
void ShowProgress(ILongTask& task, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (task.Progress() == percent) return;
    task.setProgress(percent);
    platform::msgloop::DoEvents();
}

// Holds the candidate list's painting while it fills and sorts it once when the task ends,
// however it ends.
class Filling {
public:
    explicit Filling(ListView* list) : list_(list) {
        if (list_) list_->setRedraw(false);
    }
    ~Filling() {
        if (!list_) return;
        list_->sort();
        list_->setRedraw(true);
    }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    QPointer<ListView> list_;
};

// "Invalid entry detected on line n.  Continue?" with the window no longer top-most; true for
// Yes.
bool AskToContinue(ILongTask& task, qint64 lineNumber) {
    SetPointer(MousePointer::Default);
    task.setIsOnTop(false);
    const platform::ui::FormGuard guard(&task.Window());
    const bool yes = platform::ui::msgBox(QStringLiteral("Invalid entry detected on line ") +
                                              QString::number(lineNumber) + QStringLiteral(".  Continue?"),
                                          platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
    if (!guard) return false;
    if (yes) {
        task.setIsOnTop(true);
        SetPointer(MousePointer::Hourglass);
    }
    return yes;
}

// Hides the window (when it is still there) and hands back the result.
ServerResult Finish(const platform::ui::FormGuard& guard, QWidget& window, ServerResult result) {
    if (guard) window.hide();
    return result;
}

ServerResult FileFailure(const platform::ui::FormGuard& guard, QWidget& window, ImportLineReader& reader) {
    SetPointer(MousePointer::Default);
    reader.Close();
    return Finish(guard, window, ServerResult::Failed);
}

// The successful endings put the animation back in place of the bar.
ServerResult FileSuccess(const platform::ui::FormGuard& guard, ILongTask& task, ImportLineReader& reader) {
    reader.Close();
    if (guard) task.ShowAnimation();
    SetPointer(MousePointer::Default);
    return Finish(guard, task.Window(), ServerResult::Done);
}

// The frame of the two file tasks: clears the candidate list, reads the file a line at a time
// with the bar following the bytes read, and hands each line to `take`
// (bool(ListView& candidates, QString& line, qint64 lineNumber)), which adds the line's
// candidates and answers false to end the task as failed.
template <class Take> ServerResult ReadIntoCandidates(ILongTask& task, const QString& path, Take take) {
    QWidget& window = task.Window();
    const platform::ui::FormGuard guard(&window);
    ListView* list = Candidates(task);
    ClearCandidates(list);
    SetUpWindow(task, QStringLiteral("Searching For Addresses"));
    ImportLineReader reader;
    if (!list || !reader.Open(path)) return FileFailure(guard, window, reader);
    const QPointer<ListView> candidates(list);
    {
        Filling filling(list);
        QString line;
        while (!reader.AtEnd()) {
            ShowProgress(task, reader.Percent());
            if (!guard || !candidates) return FileFailure(guard, window, reader);
            if (!reader.ReadLine(line)) return FileFailure(guard, window, reader);
            // A question about the line lets window messages run, which may take the list away.
            if (!take(*candidates, line, reader.LineNumber()) || !candidates)
                return FileFailure(guard, window, reader);
        }
        if (reader.HasError()) return FileFailure(guard, window, reader);
    }
    return FileSuccess(guard, task, reader);
}

} // namespace

ServerResult TaskImportTab(ILongTask& task, const QString& argument) {
    const auto [word, path] = SplitArgument(argument);
    const bool keepSource = word == kSourcePermission;
    QString address, permission;
    return ReadIntoCandidates(task, path, [&](ListView& candidates, const QString& line, qint64 lineNumber) {
        if (!MemberFields(line, address, permission)) return AskToContinue(task, lineNumber);
        AddCandidate(candidates, address, keepSource ? permission : word);
        return true;
    });
}

ServerResult TaskImportText(ILongTask& task, const QString& argument) {
    const auto [word, path] = SplitArgument(argument);
    return ReadIntoCandidates(task, path, [&](ListView& candidates, QString& line, qint64) {
        CleanAddressText(line);
        // Runs of blanks give empty tokens, which are no address.
        for (const QStringView token : QStringView(line).split(QLatin1Char(' '))) {
            if (token.isEmpty()) continue;
            const QString address = token.toString();
            if (IsAddress(address)) AddCandidate(candidates, address.toLower(), word);
        }
        return true;
    });
}

ServerResult TaskImportMLUser(ILongTask& task, const QString& argument) {
    QWidget& window = task.Window();
    const platform::ui::FormGuard guard(&window);
    ListView* list = Candidates(task);
    ClearCandidates(list);
    const auto [word, source] = SplitArgument(argument);
    const QStringList addresses = source.split(QLatin1Char(';'));
    SetUpWindow(task, QStringLiteral("Finding Mailing List Members"));
    const QPointer<ListView> candidates(list);
    const auto failure = [&](bool lost) {
        SetPointer(MousePointer::Default);
        return Finish(guard, window, lost ? ServerResult::Lost : ServerResult::Failed);
    };
    if (!list) return failure(false);
    const bool keepSource = word == kSourcePermission;
    Filling filling(list);
    const qsizetype n = addresses.size();
    for (qsizetype i = 0; i < n; ++i) {
        ShowProgress(task, int((i + 1) * 100 / n));
        if (!guard || !candidates) return failure(false);
        const QString address = addresses[i].trimmed();
        auto [listName, domainName] = SplitListAddress(address);

        // The connection may have ended since the last list (the administrator's Disconnect).
        if (!ServerConnection::Current().IsConnected() || !ServerConnection::Current().Server() ||
            !ServerConnection::Current().IsConnected())
            return failure(true);
        // Each level is looked up only after Exists: fetching the domains replaces every domain
        // object the console held.
        const auto domain = [&]() -> std::shared_ptr<cvcomm121::IDomain> {
            const auto server = ServerConnection::Current().Server();
            if (!server || !server->Domains()->Exists(domainName)) return nullptr;
            return server->Domains()->Item(domainName);
        };
        const auto account = [&]() -> std::shared_ptr<cvcomm121::IUser> {
            const auto d = domain();
            if (!d || !d->Users()->Exists(listName)) return nullptr;
            return d->Users()->Item(listName);
        };
        // Each read is a step of the task's work, which its window carries from list to list.
        const auto read = [](auto call) { return ServerCall().WithinBusyWork().Run(call).result; };
        ServerResult result = ServerResult::Done;
        if (!domain()) result = read([](ICommands& c) { return c.DomainList(); });
        if (result == ServerResult::Done && domain() && !account())
            result = read([&](ICommands& c) { return c.UserList(domainName); });
        if (result == ServerResult::Done && account() && account()->MlUsers()->Count() == 0)
            result = read([&](ICommands& c) { return c.MLUserList(domainName, listName); });
        if (result != ServerResult::Done)
            return failure(result == ServerResult::Lost || !ServerConnection::Current().IsConnected());
        if (!guard || !candidates) return failure(false);
        const auto held = account();
        // A list the server does not know has been refused by the check before; it gives nothing.
        if (!held) return failure(false);
        for (const auto& member : held->MlUsers()->NewEnum()) {
            const QString memberAddress = modGeneral::FromListKey(member->MailAddress());
            if (IsAddress(memberAddress))
                AddCandidate(*candidates, memberAddress, keepSource ? member->Permissions() : word);
        }
    }
    SetPointer(MousePointer::Default);
    if (guard) task.ShowAnimation();
    return Finish(guard, window, ServerResult::Done);
}

ServerResult TaskImportValidML(ILongTask& task, const QString& /*argument*/) {
    QWidget& window = task.Window();
    const platform::ui::FormGuard guard(&window);
    fImport_MLUsers* wizard = Wizard(task);
    QPointer<QLineEdit> box = wizard ? wizard->txtMLists() : nullptr;
    if (!box) return Finish(guard, window, ServerResult::Failed);
    const QString text = box->text();
    const auto security = modStartup::AccessSecurity;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString entry = part.trimmed();
        if (entry.isEmpty()) continue;
        const auto [listName, domainName] = SplitListAddress(entry);
        // While the access security is locked, a list it hides (or a list of a hidden domain) is
        // no list the administrator may copy.
        bool isList = !(security && (security->IsBanned(domainName, 0) || security->IsBanned(listName, 1)));
        if (isList) {
            // The connection may have ended since the last list (the administrator's Disconnect).
            if (!ServerConnection::Current().IsConnected()) return Finish(guard, window, ServerResult::Lost);
            cvcomm121::SearchResults results;
            const ServerResult result =
                ServerCall()
                    .WithinBusyWork()
                    .Run([&](ICommands& c) { return c.UserSearch(domainName, listName, results); })
                    .result;
            if (!guard) return ServerResult::Failed;
            if (result == ServerResult::Lost) {
                window.hide();
                platform::ui::unload(&window);
                return ServerResult::Lost;
            }
            if (result != ServerResult::Done) return Finish(guard, window, ServerResult::Failed);
            isList = results.size() > 1 && results[1].Type != QLatin1String("U");
        }
        if (!isList) {
            if (box) box->setSelection(int(text.indexOf(entry)), int(entry.size()));
            return Finish(guard, window, ServerResult::Failed);
        }
    }
    return Finish(guard, window, ServerResult::Done);
}

} // namespace MemberImportTasks
