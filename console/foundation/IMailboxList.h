#pragma once

#include <QString>

// What the domain windows ask of the mailbox view fUser_List, which they reach through the form
// factory by name; its list itself is refreshed through IViewWindow.
class IMailboxList {
public:
    virtual ~IMailboxList() = default;
    // The domain the view lists, in list-key form; setting it clears the list.
    virtual QString Domain() const = 0;
    virtual void setDomain(const QString& domain) = 0;
};
