#pragma once

#include <QString>

// The mailbox search view (fUser_Search) beside its IViewWindow members.
class IMailboxSearch {
public:
    virtual ~IMailboxSearch() = default;
    // The pattern the next RefreshList searches for.
    virtual void setSearchText(const QString& text) = 0;
    // "*@*" back in the search box and the list emptied.
    virtual void ResetList() = 0;
};
