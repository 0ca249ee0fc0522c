#pragma once

#include "OwnerLink.h"
#include "cvcomm121/IUserSearch.h"

namespace cvcomm121 {

// The mailbox search across all domains (USERLIST with a domain and a mailbox pattern).
class UserSearch : public OwnerLink<IUserSearch> {
public:
    UserSearch() : OwnerLink("UserSearch") {}

    QString Response() const override { return response_; }
    void Search(QString& sUserName, QString& sDomain, SearchResults& Results) override;
    void ResetResponse() override { response_.clear(); }

    // Library-internal.
    void SetResponse(const QString& response) { response_ = response; }

private:
    QString response_;
};

} // namespace cvcomm121
