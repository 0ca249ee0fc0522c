#pragma once

#include "MailboxView.h"
#include "console/foundation/ServerCall.h"

#include <QStringList>

// The POP3 connector view: the server's connectors, one row each, keyed as the server object
// keys them (local user, local domain, server and remote user joined by ":", in list-key form).
// One instance for the run; the main window drives it through the view interface.
class fPop3Conn_List : public MailboxView {
    Q_OBJECT
public:
    explicit fPop3Conn_List(QWidget* parent = nullptr);

    platform::comctl::ListView* lvConnectors() const { return lvUsers(); }

    // Fills the list from the server object, fetching the connectors only when they were not
    // fetched yet or `bRefreshServer` is true.
    void RefreshList(bool bRefreshServer) override;
    // Deletes the selected connectors after a confirmation; the list is not fetched again.
    void DeleteSelected() override;
    // Opens the review of the selected row (the focused one of several).
    void ViewSelected() override;
    void UpdateActionMenu() override;
    // The connectors are not filtered by the access security: the mode as it is now.
    int SecurityContext() const override;

    // The row key of a connector from its four names.
    static QString RowKey(const QString& localUser, const QString& localDomain, const QString& server,
                          const QString& remoteUser);

private:
    // Failed also when nothing was sent (busy, or a connector the console cannot delete).
    CallAnswer DeletePop3Connector(const QString& key);
    // After a lost connection: the view goes.
    void ConnectionLost();
};
