#pragma once

#include <QtGlobal>

// The domain view (fDomain_List) beside its IViewWindow members.
class IDomainList {
public:
    virtual ~IDomainList() = default;
    // Opens the properties of the selected domain on the tab numbered lCurrentTab.
    virtual void ViewProperties(qint32 lCurrentTab) = 0;
};
