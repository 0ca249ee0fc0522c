#pragma once

#include <QString>

// The mailbox search view (fUser_Search) beside its IViewWindow members.
class IMailboxSearch {
public:
    virtual ~IMailboxSearch() = default;
    // The pattern the next RefreshList searches for.
    virtual void setSearchText(const QString& text) = 0;
    // The pattern shown in the search box, where the administrator edits it; the search itself
    // runs SearchText.
    virtual void setSearchBoxText(const QString& text) = 0;
    // The search box takes the focus with its text selected, for a new pattern.
    virtual void FocusSearchBox() = 0;
    // "*@*" back in the search box and the list emptied.
    virtual void ResetList() = 0;
    // An account (names in key form) was read or changed in a window opened from another view:
    // its hit shows it as the console holds it now.
    virtual void ShowAccount(const QString& /*domain*/, const QString& /*name*/) {}
};
