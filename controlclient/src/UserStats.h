/*
 * Holds what the last successful RefreshList read, so the getters answer from memory and are empty
 * until then. A failed refresh puts its reply in Response and leaves the earlier texts standing.
 */
#pragma once

#include "OwnerLink.h"
#include "cvcomm121/IUserStats.h"

namespace cvcomm121 {

// The statistics of one mailbox (USERSTAT): five named texts, taken exactly as reported.
class UserStats : public OwnerLink<IUserStats> {
public:
    UserStats() : OwnerLink("UserStats") {}

    QString Domain() const override { return domain(); }
    QString LastLoginIP() const override { return lastLoginIP_; }
    QString LastLoginTimeDate() const override { return lastLoginTimeDate_; }
    QString MailboxMessages() const override { return mailboxMessages_; }
    QString MailboxSize() const override { return mailboxSize_; }
    QString RealAddress() const override { return realAddress_; }
    bool Refreshed() const override { return refreshed_; }
    QString Response() const override { return response_; }
    QString UserName() const override { return userName(); }
    void RefreshList() override;
    void ResetResponse() override { response_.clear(); }

private:
    QString realAddress_;
    QString mailboxSize_;
    QString mailboxMessages_;
    QString lastLoginIP_;
    QString lastLoginTimeDate_;
    // Becomes true with the first refresh that did not fail and stays true through a later
    // failure, so it does not vouch for the latest call.
    bool refreshed_ = false;
    QString response_;
};

} // namespace cvcomm121
