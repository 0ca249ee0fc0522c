/*
 * Sends the list, add and delete commands for one mailing list and keeps its members in step; Add
 * and Remove change the held items only after the server's exact OK.
 */
#include "MlUsers.h"

namespace cvcomm121 {

void MlUsers::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->MlUserList(domain(), userName());
    // Fields: the member's address, its permissions.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<MLUser> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 2) return nullptr;
        return std::make_shared<MLUser>(domain(), userName(), objectmodel::NameField(fields, 0),
                                        objectmodel::Field(fields, 1));
    });
}

std::shared_ptr<IMLUser> MlUsers::Add(QString& sMailAddress, QString& sPermissions) {
    ResetResponse();
    // The caller sees both forms that go to the server.
    sPermissions = sPermissions.toUpper();
    ToKey(sMailAddress);
    // Copies, since the caller's variables may change while the command waits in the event loop.
    const QString address = sMailAddress;
    const QString permissions = sPermissions;
    const auto cmd = commands();
    const QString reply = cmd->MlUserAdd(domain(), userName(), address, permissions);
    return FinishAdd(reply,
                     [&] { return std::make_shared<MLUser>(domain(), userName(), address, permissions); });
}

void MlUsers::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const QString key = IndexKey;
    // A key not held raises error 5 before anything is sent; the pointer keeps the member alive if
    // a refresh drops it meanwhile.
    const auto member = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(cmd->MlUserDel(member->Domain(), member->UserName(), member->MailAddress()), key);
}

} // namespace cvcomm121
