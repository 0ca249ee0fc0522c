#pragma once

#include "MailboxView.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerResult.h"

#include <QPointer>

class ILongTask;

// The mailbox list view: the mailboxes, mailing lists and custom mailboxes of one domain, one
// row each in the format of MailboxRows. One instance for the run; the domain list sets Domain
// and calls RefreshList.
class fUser_List : public MailboxView, public IMailboxView {
    Q_OBJECT
public:
    explicit fUser_List(QWidget* parent = nullptr);

    // The domain in key form. Setting it names the window after it and empties the list;
    // nothing is fetched.
    QString Domain() const override { return Domain_; }
    void setDomain(const QString& domain) override;

    // Fills the list from the server object, fetching the domain's lists only when they were
    // not fetched yet or `bRefreshServer` is true.
    void RefreshList(bool bRefreshServer) override;
    // Loads and shows the extra information of a listed row; false when the server call
    // failed or the connection was lost.
    Q_INVOKABLE bool ShowExtra(const QString& sKey, bool LVRefresh) override;
    void ShowExtra(const QString& key) override { ShowExtra(key, true); }
    void ShowAccount(const QString& name) override;
    void DeleteSelected() override;
    void ViewSelected() override;
    void UpdateActionMenu() override;

protected:
    bool FollowsPreferences() const override;

private:
    // fetchAgain reads the account's variables from the server even when they were read before.
    // Failed also when there is nothing to show it on (the row or the account gone) or nothing
    // was asked; Lost after a lost connection.
    ServerResult Extra(const QString& sKey, bool LVRefresh, bool fetchAgain = false);
    // Failed also when the administrator said No or the console was busy.
    CallAnswer DeleteMailbox(const QString& name, bool custom);
    void OpenAccount(const QString& name, bool mailingList);
    void OpenCustomMailbox(const QString& name);
    // The property window's changes shown: the row added again from the server object, and
    // selected when `select` (else as it was).
    void ReAddRow(const QString& name, bool select = true);
    // A long-task window as the wait window of a fill: caption, task line, Cancel, and the count
    // of the accounts gathered once the extra information is gathered.
    void OpenLongTask();
    void CloseLongTask();
    // The wait window while it is loaded, else nullptr.
    ILongTask* LongTask() const;
    // Whether a listed account's extra information still has to be asked of the server.
    bool NeedsServer(const platform::comctl::ListView& list) const;
    // Whether the server object still holds the view's domain (it leaves after a domain list
    // refresh that no longer has it).
    bool DomainExists() const;
    // Removes the rows of the accounts the access security hides now, and masks the passwords
    // unless it is unlocked.
    void HideWhatSecurityHides();

    QString Domain_;
    // Whether the rows were last filled with the extra information.
    bool extraFilled_ = false;
    // The security mode the rows were listed under (SecurityContext counts only a finished fill).
    qint32 rowsMode_ = 0;
    // The wait window of the fill under way.
    QPointer<QWidget> waitWindow_;
};
