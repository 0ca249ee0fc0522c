#include "MailboxMsgDelete.h"

#include "console/foundation/ILongTask.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/MousePointer.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace MailboxMsgDelete {

namespace {

struct File {
    QString name;
    QString folder;
};

// One call of the task: a step of the work the long-task window runs from its first call to its
// last, made whatever the console's busy test says meanwhile.
template <class Call> ServerResult Step(Call call) {
    return ServerCall().WithinBusyWork().Run(call).result;
}

// Adds the files of a server folder to the list; a missing folder adds none when quiet.
ServerResult ListInto(const QString& folder, bool quiet, QList<File>& out) {
    QList<cvcomm121::DirectoryList> listed;
    const ServerResult result =
        Step([&](ICommands& c) { return c.FileList(QStringLiteral("*"), folder, listed, quiet); });
    if (result == ServerResult::Done)
        for (qsizetype i = 1; i < listed.size(); ++i) // element 0 is empty
            out.append({listed[i].FileName, folder});
    return result;
}

} // namespace

ServerResult TaskMailboxMsgDelete(ILongTask& task, const QString& argument) {
    QWidget& window = task.Window();
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    const platform::ui::FormGuard guard(&window);
    const qsizetype at = argument.indexOf(QLatin1Char('@'));
    const QString mailbox = at < 0 ? argument : argument.left(at);
    const QString domain = at < 0 ? QString() : argument.mid(at + 1);
    const QString home = QStringLiteral("domains\\") + domain + QLatin1Char('\\') + mailbox;

    // A server keeps a mailbox's messages in its "mailbox" folder, or in Maildir form in
    // "Maildir\new" and "Maildir\cur" (never "tmp", where deliveries are still written).
    QList<File> files;
    ServerResult result = ListInto(home + QStringLiteral("\\mailbox"), true, files);
    if (result == ServerResult::Done && files.isEmpty()) {
        for (const char* sub : {"\\Maildir\\new", "\\Maildir\\cur"})
            if (result == ServerResult::Done) result = ListInto(home + QLatin1String(sub), true, files);
        // Neither layout holds a message: a missing mailbox folder is then told as the
        // server tells it.
        if (result == ServerResult::Done && files.isEmpty())
            result = ListInto(home + QStringLiteral("\\mailbox"), false, files);
    }
    const qsizetype n = files.size();
    for (qsizetype i = 1; result == ServerResult::Done && i <= n && guard; ++i) {
        const double share = double(i + 1) / double(n + 1) * 100;
        task.setFormCaption(QStringLiteral("Deleting Messages (") + QString::number(qint64(share)) +
                            QStringLiteral("%)"));
        const File& file = files[i - 1];
        result = Step([&](ICommands& c) { return c.FileDelete(file.name, file.folder); });
    }
    if (!guard) return ServerResult::Failed;
    if (result != ServerResult::Done) {
        platform::ui::setMousePointer(platform::ui::MousePointer::Default);
        platform::msgloop::DoEvents();
    }
    window.hide();
    return result;
}

} // namespace MailboxMsgDelete
