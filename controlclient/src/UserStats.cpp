#include "UserStats.h"

#include "ObjectModel.h"

#include <utility>

namespace cvcomm121 {

void UserStats::RefreshList() {
    ResetResponse();
    const auto cmd = commands();
    const QString reply = cmd->UserStat(domain(), userName());
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }
    // Each line names one statistic, with exact letter case, and gives its value. Lines with
    // other names, or without a value, are passed over; a statistic the reply does not name
    // keeps what an earlier refresh read.
    const std::pair<QLatin1StringView, QString*> known[] = {
        {QLatin1StringView("RealAddress"), &realAddress_},
        {QLatin1StringView("MailboxSize"), &mailboxSize_},
        {QLatin1StringView("MailboxMessages"), &mailboxMessages_},
        {QLatin1StringView("LastLoginIP"), &lastLoginIP_},
        {QLatin1StringView("LastLoginTimeDate"), &lastLoginTimeDate_},
    };
    objectmodel::ForEachListLine(reply, [&](QStringView line) {
        const auto fields = objectmodel::Fields(line);
        const QStringView name = objectmodel::ListedText(fields[0]);
        for (const auto& [statName, value] : known) {
            if (name != statName) continue;
            if (fields.size() >= 2) *value = objectmodel::Field(fields, 1);
            return;
        }
    });
    refreshed_ = true;
}

} // namespace cvcomm121
