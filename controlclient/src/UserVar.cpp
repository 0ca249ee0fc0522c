#include "UserVar.h"

#include "ObjectModel.h"

namespace cvcomm121 {

void UserVar::Save() {
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->UserVarsSet(domain_, userName_, varName_, varValue_);
    // A refused value stays in the item; the server keeps its own.
    if (!objectmodel::WriteAccepted(reply)) response_ = reply;
}

} // namespace cvcomm121
