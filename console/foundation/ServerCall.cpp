#include "ServerCall.h"

#include "PartialSave.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"

ServerCall& ServerCall::OnRow(platform::comctl::ListView& list, const QString& key) {
    list_ = &list;
    key_ = key;
    return *this;
}

ServerCall& ServerCall::WarnOnFailure(const QString& text) {
    warning_ = text;
    return *this;
}

ServerCall& ServerCall::WithinBusyWork() {
    withinBusyWork_ = true;
    return *this;
}

bool ServerCall::MaySend(CallAnswer& answer, const ICommands* commands) const {
    // A step of busy work refused here sends nothing: what records the work counts it so, not by
    // its call before. (Any other call refused here may come from an event while a call waits,
    // whose note stands.)
    if (withinBusyWork_) PartialSave::NoteCallSent(false);
    if (!ServerConnection::Current().IsConnected()) {
        answer.result = ServerResult::Lost;
        return false;
    }
    if (!commands) {
        answer.result = ServerResult::Failed;
        return false;
    }
    if (!withinBusyWork_ && ServerConnection::Current().IsBusy()) {
        // The window's request is not lost without a word: the user may try again once the
        // other operation has ended.
        answer.result = ServerResult::Failed;
        RefusedWhileBusy();
        return false;
    }
    return true;
}

bool ServerCall::RefusedWhileBusy() {
    if (!ServerConnection::Current().WorkUnderWay()) return false;
    platform::ui::information(QStringLiteral(
        "The server is still busy with another operation.  Please try again once it has finished."));
    return true;
}

void ServerCall::Settle(CallAnswer& answer, const ICommands& commands, bool windowGone) const {
    answer.windowGone = windowGone;
    answer.reply = commands.LastReply();
    if (answer.result != ServerResult::Failed) return;
    answer.missing = commands.LastMissing();
    if (windowGone) return;
    if (answer.missing) {
        if (list_) list_->removeItem(key_);
    } else if (!warning_.isEmpty()) {
        platform::ui::warning(warning_);
    }
}
