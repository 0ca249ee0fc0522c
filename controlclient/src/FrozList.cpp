#include "FrozList.h"

namespace cvcomm121 {

void FrozList::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->FrozList();
    // Fields: file, first- and second-level directory, sender, recipient, time and date, size.
    // A line without all seven is passed over. The server lists folder by folder, so the lines
    // of one folder share one copy of each of its two names.
    QString lev0, lev1;
    const auto folder = [](QString& last, QStringView name) {
        if (last.isNull() || name != last) last = name.toString();
        return last;
    };
    ReadList(reply, [&](QStringView line) -> std::shared_ptr<Message> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 7) return nullptr;
        auto address = [&](qsizetype i) {
            return objectmodel::StripQuotesView(objectmodel::StripQuotesView(fields[i]), true).toString();
        };
        auto message = std::make_shared<Message>();
        message->SetMessageFile(objectmodel::Field(fields, 0));
        message->SetLev0(folder(lev0, objectmodel::StripQuotesView(fields[1])));
        message->SetLev1(folder(lev1, objectmodel::StripQuotesView(fields[2])));
        message->SetFrom(address(3));
        message->SetToUser(address(4));
        message->SetTimeDate(objectmodel::Field(fields, 5));
        message->SetSize(objectmodel::Field(fields, 6));
        message->SetCommands(GetCommands());
        return message;
    });
}

void FrozList::Remove(QString& IndexKey) {
    ResetResponse();
    const QString key = IndexKey;
    const auto message = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(cmd->FrozDel(message->Lev0(), message->Lev1(), message->MessageFile()), key);
}

void FrozList::Reschedule(QString& IndexKey) {
    ResetResponse();
    const QString key = IndexKey;
    const auto message = ItemOrRaise(key, "Reschedule");
    const auto cmd = commands();
    // Once the server has taken it back into the delivery queue it is no longer frozen.
    FinishRemove(cmd->FrozSubmit(message->Lev0(), message->Lev1(), message->MessageFile()), key);
}

} // namespace cvcomm121
