#include "MailboxMsgDelete.h"

#include "console/foundation/FacadeCall.h"
#include "console/foundation/modStartup.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/MousePointer.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace MailboxMsgDelete {

namespace {

void SetCaption(QWidget& window, const QString& caption) {
    QMetaObject::invokeMethod(&window, "setFormCaption", Qt::DirectConnection, Q_ARG(QString, caption));
}

} // namespace

bool TaskMailboxMsgDelete(QWidget& window, const QString& argument) {
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    const platform::ui::FormGuard guard(&window);
    const qsizetype at = argument.indexOf(QLatin1Char('@'));
    const QString mailbox = at < 0 ? argument : argument.left(at);
    const QString domain = at < 0 ? QString() : argument.mid(at + 1);
    const QString folder =
        QStringLiteral("domains\\") + domain + QLatin1Char('\\') + mailbox + QStringLiteral("\\mailbox");

    const auto commands = modStartup::ServerOperations;
    int result = 3;
    if (commands) {
        QList<cvcomm121::DirectoryList> files;
        result = UntilFinal([&] { return commands->FileList(QStringLiteral("*"), folder, files, false); });
        const qsizetype n = files.size() - 1; // element 0 is empty
        for (qsizetype i = 1; result == 0 && i <= n && guard; ++i) {
            const double share = double(i + 1) / double(n + 1) * 100;
            SetCaption(window, QStringLiteral("Deleting Messages (") + QString::number(qint64(share)) +
                                   QStringLiteral("%)"));
            const QString name = files[i].FileName;
            result = UntilFinal([&] { return commands->FileDelete(name, folder); });
        }
    }
    if (!guard) return false;
    if (result != 0) {
        platform::ui::setMousePointer(platform::ui::MousePointer::Default);
        platform::msgloop::DoEvents();
        if (result == 3) window.setProperty(ConnectionLostProperty, true);
    }
    window.hide();
    return result == 0;
}

} // namespace MailboxMsgDelete
