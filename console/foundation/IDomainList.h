#pragma once

#include <QString>
#include <QtGlobal>

// The domain view (fDomain_List) beside its IViewWindow members.
class IDomainList {
public:
    virtual ~IDomainList() = default;
    // Opens the properties of the selected domain on the tab numbered lCurrentTab.
    virtual void ViewProperties(qint32 lCurrentTab) = 0;
    // The console added (`change` 1) or removed (-1) a mailbox or mailing list of `domain` (key
    // form): its Total Mailboxes follows, where a count is shown.
    virtual void MailboxCountChanged(const QString& /*domain*/, int /*change*/) {}
};
