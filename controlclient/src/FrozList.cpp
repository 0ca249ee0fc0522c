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
    ReadList(reply, [&](QStringView line, const std::shared_ptr<Message>& spare) -> std::shared_ptr<Message> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 7) return nullptr;
        const auto address = [&](qsizetype i) {
            return objectmodel::StripQuotesView(objectmodel::ListedText(fields[i]), true);
        };
        const auto field = [&](qsizetype i) { return objectmodel::ListedText(fields[i]); };
        // The message read before under the same file name keeps what the line repeats.
        if (spare && objectmodel::SameText(spare->MessageFile(), field(0))) {
            spare->Relist(GetCommands(), field(1), field(2), address(3), address(4), field(5), field(6));
            return spare;
        }
        // A new message's own texts share one block.
        QString file, from, toUser, timeDate, size;
        objectmodel::TextsInOneBlock({{field(0), &file},
                                      {address(3), &from},
                                      {address(4), &toUser},
                                      {field(5), &timeDate},
                                      {field(6), &size}});
        auto message = std::make_shared<Message>();
        message->SetMessageFile(std::move(file));
        message->SetLev0(folder(lev0, field(1)));
        message->SetLev1(folder(lev1, field(2)));
        message->SetFrom(std::move(from));
        message->SetToUser(std::move(toUser));
        message->SetTimeDate(std::move(timeDate));
        message->SetSize(std::move(size));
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
