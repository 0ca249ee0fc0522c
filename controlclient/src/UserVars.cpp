/*
 * Reads, sets and removes a mailbox's variables on the server and keeps the local items in step.
 * Setting and removing use the same command; only the value sent tells them apart.
 */
#include "UserVars.h"

namespace cvcomm121 {

namespace {

// The value that makes the server remove a variable.
const QString kRemoveValue = QStringLiteral(".|rm");

} // namespace

// Gives the item the shared protocol object and the owner's names, which its own Save needs to
// send the variable back.
std::shared_ptr<UserVar> UserVars::NewVar(const QString& varName, const QString& varValue) const {
    auto var = std::make_shared<UserVar>();
    var->SetCommands(GetCommands());
    var->SetUserName(userName());
    var->SetDomain(domain());
    var->SetVarName(varName);
    var->VarValue(varValue);
    return var;
}

void UserVars::RefreshList() {
    // An earlier failure stays in Response through a refresh; callers reset it first.
    BeginRefresh(false);
    const auto cmd = commands();
    const QString reply = cmd->UserVars(domain(), userName());
    // Fields: name, value.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<UserVar> {
        const auto fields = objectmodel::Fields(line);
        // A line without a value field gives no item; an empty value field still does.
        if (fields.size() < 2) return nullptr;
        return NewVar(objectmodel::NameField(fields, 0), objectmodel::Field(fields, 1));
    });
}

std::shared_ptr<IUserVar> UserVars::Add(QString& sVariable, const QString& sValue) {
    ResetResponse();
    // Changes the caller's string too, so the name sent, the item's key and the caller's text
    // agree.
    ToKey(sVariable);
    const QString varName = sVariable;
    const QString varValue = sValue;
    const auto cmd = commands();
    const QString reply = cmd->UserVarsSet(domain(), userName(), varName, varValue);
    return FinishAdd(reply, [&] { return NewVar(varName, varValue); });
}

void UserVars::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const QString key = IndexKey;
    const auto cmd = commands();
    FinishRemove(cmd->UserVarsSet(domain(), userName(), key, kRemoveValue), key);
}

} // namespace cvcomm121
