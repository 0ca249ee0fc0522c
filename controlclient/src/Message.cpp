#include "Message.h"

#include "ObjectModel.h"

namespace cvcomm121 {

namespace {

// The server's line that ends its own header lines of a frozen message; the message follows
// after its line break.
constexpr char16_t kMailData[] = u"<<MAIL-DATA>>";
constexpr qsizetype kMailDataLength = 13;

// Our own reply for a message text without that line.
constexpr char kNotUnderstood[] = "-99995 Could not understand message\r\n";

} // namespace

void Message::ClearMessage() {
    messageLog_.clear();
    messageText_.clear();
}

void Message::GetLog() {
    ResetResponse();
    const auto cmd = commands();
    QString reply = cmd->FrozGetLog(lev0_, lev1_, messageFile_);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }
    modCVComm::StripListFrame(reply);
    messageLog_ = std::move(reply);
}

void Message::GetMessage() {
    ResetResponse();
    const auto cmd = commands();
    QString reply = cmd->FrozGetMsg(lev0_, lev1_, messageFile_);
    if (objectmodel::ReplyFailed(reply)) {
        response_ = objectmodel::TrimSpaces(reply) + QLatin1String("\r\n");
        return;
    }

    // The list body lies between the status line and the closing "." line and keeps the CR LF
    // of its last line. A message may run to many megabytes, so the text is cut out of the
    // reply in place rather than copied twice.
    const qsizetype first = reply.indexOf(QLatin1String("\r\n"));
    const qsizetype closing = reply.lastIndexOf(QLatin1String("\r\n.\r\n"));
    qsizetype marker = -1;
    if (first >= 0 && closing > first) {
        const qsizetype bodyEnd = closing + 2;
        marker = reply.indexOf(QStringView(kMailData), first + 2);
        if (marker >= 0 && marker + kMailDataLength <= bodyEnd) {
            const qsizetype textStart = qMin(marker + kMailDataLength + 2, bodyEnd);
            reply.truncate(bodyEnd);
            reply.remove(0, textStart);
            messageText_ = std::move(reply);
            return;
        }
    } else if (!reply.isEmpty() && first >= 0 && closing < 0) {
        // Not a list reply: the same error as the list reading raises.
        modCVComm::StripListFrame(reply);
    }
    response_ = QLatin1String(kNotUnderstood);
}

void Message::Relist(const std::shared_ptr<ICommands>& commands, QStringView lev0, QStringView lev1,
                     QStringView from, QStringView toUser, QStringView timeDate, QStringView size) {
    RelistServerItem(commands);
    objectmodel::KeepOrSet(lev0_, lev0);
    objectmodel::KeepOrSet(lev1_, lev1);
    objectmodel::KeepOrSet(from_, from);
    objectmodel::KeepOrSet(toUser_, toUser);
    objectmodel::KeepOrSet(timeDate_, timeDate);
    objectmodel::KeepOrSet(size_, size);
}

} // namespace cvcomm121
