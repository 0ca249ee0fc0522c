#include "FrozenQueue.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"

#include "platform/codepage/CodePage.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QPointer>

namespace FrozenQueue {

std::shared_ptr<cvcomm121::IMessage> Find(const QString& key) {
    const auto server = ServerConnection::Current().Server();
    if (!server) return nullptr;
    try {
        const auto frozen = server->FrozList();
        return frozen ? frozen->Item(key) : nullptr;
    } catch (...) {
        // The collection raises on a key it does not hold.
        return nullptr;
    }
}

QByteArray Unstuffed(QByteArray stored) {
    // In place: a message may run to many megabytes.
    char* bytes = stored.data();
    qsizetype to = 0;
    bool lineStart = true;
    for (qsizetype from = 0; from < stored.size(); ++from) {
        const char c = bytes[from];
        if (lineStart && c == '.') {
            lineStart = false;
            continue;
        }
        bytes[to++] = c;
        lineStart = c == '\n';
    }
    stored.truncate(to);
    return stored;
}

QByteArray SentMessage(const cvcomm121::IMessage& message) {
    return Unstuffed(platform::codepage::toAnsi(message.MessageText()));
}

std::optional<CallAnswer> Change(const QString& key, bool remove) {
    if (ServerConnection::Current().IsBusy() || !ServerConnection::Current().IsConnected())
        return std::nullopt;
    // The queue keys a message by its file. One it no longer holds (gone from the server since a
    // window showed it) is the facade's to tell; nothing is sent for it.
    return ServerCall().Run(
        [&](ICommands& c) { return remove ? c.FrozDelete(key, BatchStep::Alone) : c.FrozReschedule(key); });
}

CallAnswer RunTask(const QString& caption, const QString& task, QWidget* caller) {
    // The task's call goes through ServerCall as a step of the run; the run itself refuses what
    // that call would refuse before the window shows.
    if (!ServerConnection::Current().IsConnected()) return ServerResult::Lost;
    if (ServerConnection::Current().IsBusy()) return ServerResult::Failed;
    const platform::ui::FormGuard guard(caller);
    QPointer<QWidget> window = platform::ui::createForm(ILongTask::WindowName);
    if (!window) return ServerResult::Failed;
    CallAnswer answer = ServerResult::Lost;
    if (auto* longTask = dynamic_cast<ILongTask*>(window.data())) {
        longTask->setFormCaption(caption);
        longTask->setTask(QStringLiteral("Please wait, this may take several moments..."));
        answer = longTask->ExecProcess(task, false);
    }
    answer.windowGone = caller && !guard;
    if (!window) {
        answer.result = ServerResult::Lost;
        return answer;
    }
    platform::ui::unload(window);
    return answer;
}

QLabel* ValueLabel(QWidget* parent, const char* name, const QString& design) {
    QLabel* label = DialogKit::Label(parent, name, design);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(1);
    return label;
}

qint32 SizeOf(const QString& size) {
    return LeadingNumber(size, {.blanks = LeadingNumberRule::Blanks::AnyWhiteSpace,
                                .exponent = false,
                                .rounding = LeadingNumberRule::Rounding::HalfAwayFromZero,
                                .outOfRange = LeadingNumberRule::OutOfRange::Clamped});
}

} // namespace FrozenQueue
