#include "PopLnk.h"

#include "ObjectModel.h"

namespace cvcomm121 {

void PopLnk::SaveEnabled() {
    const qint16 enable = enabled_ ? 1 : 0;
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->PopLnkEnable(domain_, userName_, externalDomain_, externalUserName_, enable);
    // A refused switch leaves Enabled at the value sent; Response tells the server's answer.
    if (!objectmodel::WriteAccepted(reply)) response_ = reply;
}

} // namespace cvcomm121
