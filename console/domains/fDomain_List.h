#pragma once

#include "console/foundation/IDomainList.h"
#include "console/foundation/ListViewWindow.h"
#include "console/foundation/ServerResult.h"

#include <QHash>
#include <QSet>

// "Local Domains": the main window's view of the connected server's domains, one row per
// domain the access security does not hide, with the count of its mailboxes. Rows are keyed by
// the domain in list-key form, lower-cased, and made from the library's domain collection.
class fDomain_List : public ListViewWindow, public IDomainList {
    Q_OBJECT
public:
    explicit fDomain_List(QWidget* parent = nullptr);

    // Refills the rows; with bRefreshServer the domain list is fetched first.
    void RefreshList(bool bRefreshServer) override;
    // ShowExtra with its result: counts the mailboxes of the row keyed sKey, or of every row
    // for "*"; false when the server's search failed.
    bool CountMailboxes(const QString& sKey);
    void ShowExtra(const QString& sKey) override { CountMailboxes(sKey); }
    void DeleteSelected() override;
    void ViewSelected() override;
    Q_INVOKABLE void ViewProperties(qint32 lCurrentTab) override;
    void AccountAdded(const QString& domain, const QString& account) override;
    void AccountRemoved(const QString& domain, const QString& account) override;
    void UpdateActionMenu() override;

    platform::comctl::ListView* lvDomains() const { return List(); }

protected:
    bool FollowsPreferences() const override;

private:
    // Whether the mailbox view, opened on the domain `key`, reads its lists from the server
    // rather than showing what was read before.
    bool ReadsMailboxes(const QString& key) const;
    // Counts `account` of `domain` (names in key form, or as shown) in, or out, of the row's
    // Total Mailboxes: only an account the count does not hold yet, or still holds, moves it.
    void CountAccount(const QString& domain, const QString& account, bool held);

    bool loading_ = false;     // the fill while the window loads, which counts nothing
    bool extraFilled_ = false; // whether the rows were last filled with the mailbox counts
    // The accounts (key form, lower case) a row's Total Mailboxes holds, by the row's serial: as
    // its count read them, with those the console added or removed since. A row added since (a
    // new domain's "0") holds none.
    QHash<quint64, QSet<QString>> counted_;
};
