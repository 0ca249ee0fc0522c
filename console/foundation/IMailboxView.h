#pragma once

#include <QString>

// The mailbox view (fUser_List) beside its IViewWindow members: the domain it lists. The main
// window sets it when it brings the view up for a domain and records it in the view history.
class IMailboxView {
public:
    virtual ~IMailboxView() = default;
    // The domain the view lists, in list-key form.
    virtual QString Domain() const = 0;
    // Lists another domain: sets the captions and clears the list.
    virtual void setDomain(const QString& domain) = 0;
    // Fills the extra columns of the row keyed sKey; LVRefresh repaints the list afterwards.
    // False when the server could not be asked.
    virtual bool ShowExtra(const QString& sKey, bool LVRefresh) = 0;
    // An account of the view's domain (key form) was read or changed in a window opened from
    // another view: its row shows it as the console holds it now (and goes when it holds it no
    // more).
    virtual void ShowAccount(const QString& /*name*/) {}
};
