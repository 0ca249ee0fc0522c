#pragma once

#include <QString>
#include <QtGlobal>

// The domain view (fDomain_List) beside its IViewWindow members.
class IDomainList {
public:
    virtual ~IDomainList() = default;
    // Opens the properties of the selected domain on the tab numbered lCurrentTab.
    virtual void ViewProperties(qint32 lCurrentTab) = 0;
    // Total Mailboxes, where a row shows a count, holds the accounts its last count read and those
    // the console added or removed since (names in key form, or as shown). A mailbox or mailing
    // list the console added counts one more; one it removed, or found removed on the server,
    // one fewer. A count read after the removal never held the account, and stays.
    virtual void AccountAdded(const QString& /*domain*/, const QString& /*account*/) {}
    virtual void AccountRemoved(const QString& /*domain*/, const QString& /*account*/) {}
};
