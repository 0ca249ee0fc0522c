#pragma once

#include "console/foundation/ListViewWindow.h"

// What the mailbox list, the mailbox search and the POP3 connector views share beside the list
// view window: their list is lvUsers.
class MailboxView : public ListViewWindow {
    Q_OBJECT
public:
    platform::comctl::ListView* lvUsers() const { return List(); }

protected:
    MailboxView(const QString& name, const QString& menuPrefix, const QString& popupFrom, QWidget* parent)
        : ListViewWindow(name, QStringLiteral("lvUsers"), menuPrefix, popupFrom, parent) {}
};
