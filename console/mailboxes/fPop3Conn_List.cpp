#include "fPop3Conn_List.h"

#include "HeldConnector.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "fPop3Conn_Info.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QLabel>
#include <QPointer>

namespace {

// The column text of a connector's kind, by the mark its local domain begins with.
QString ConnectorType(const QString& localDomain) {
    if (localDomain.startsWith(u'@')) return QStringLiteral("Forward");
    if (localDomain.startsWith(u'&')) return QStringLiteral("Append");
    if (localDomain.startsWith(u'?')) return QStringLiteral("Redistribute");
    return QString();
}

} // namespace

fPop3Conn_List::fPop3Conn_List(QWidget* parent)
    : MailboxView(ViewWindow::Pop3Connectors, QStringLiteral("mnuActPOP3Conn_"),
                  QStringLiteral("mnuActPOP3Conn_NewPOP3Conn"), parent) {
    setWindowTitle(QStringLiteral("POP3 Connectors"));
    lblCaption()->setText(QStringLiteral("POP3 Connectors"));
    lblDescription()->setText(QStringLiteral(
        "Connectors allow you to link one or more mail servers together through POP3 accounts."));
    platform::comctl::ListView* list = lvConnectors();
    list->setObjectName(QStringLiteral("lvConnectors"));
    list->setMultiSelect(true);
    connect(list, &platform::comctl::ListView::keyDown, this, [this](int& keyCode, int shift) {
        if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) lvConnectors()->selectAll();
    });
    const int style = modStartup::Preferences ? modStartup::Preferences->WindowPop3ConnStyle() : 1;
    SetUp({{"External Server", 2640.18},
           {"POP3 Account", 2459.9},
           {"Connector Type", 2580.09},
           {"Enabled", 1755.21}},
          style, {list}, QStringLiteral("POP3CONNECTOR"));
}

int fPop3Conn_List::SecurityContext() const {
    return modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode() : Security::NotConfigured;
}

QString fPop3Conn_List::RowKey(const QString& localUser, const QString& localDomain, const QString& server,
                               const QString& remoteUser) {
    using modGeneral::FromListKey;
    return modGeneral::ToListKey(FromListKey(localUser) + u':' + FromListKey(localDomain) + u':' +
                                 FromListKey(server) + u':' + FromListKey(remoteUser));
}

void fPop3Conn_List::RefreshList(bool bRefreshServer) {
    if (!ServerConnection::Current().Server()) return;
    platform::comctl::ListView* list = lvConnectors();
    bool rebuild = true;
    if (!ServerConnection::Current().Server()->POP3Connectors()->Refreshed() || bRefreshServer) {
        if (ServerConnection::Current().IsBusy() || !ServerConnection::Current().IsConnected()) return;
        const CallAnswer answer = ServerCall(this).Run([](ICommands& c) { return c.PopConnList(); });
        if (answer.Lost()) return ConnectionLost();
        if (answer.windowGone || !ServerConnection::Current().Server()) return;
        // A refused listing keeps the rows as they were.
        rebuild = answer.Done();
    }
    if (rebuild) {
        list->clear();
        list->setRedraw(false);
        const int icon = modGeneral::IconIndex(QStringLiteral("POP3CONNECTOR"));
        for (const auto& c : ServerConnection::Current().Server()->POP3Connectors()->NewEnum()) {
            const QString key =
                RowKey(c->UserName(), c->Domain(), c->ExternalDomain(), c->ExternalUserName());
            // The server never lists two connectors under one key; a second row would raise.
            if (list->contains(key)) continue;
            platform::comctl::ListItem* row =
                list->addItem(key, modGeneral::FromListKey(c->ExternalDomain()), icon);
            row->setText(1, modGeneral::FromListKey(c->ExternalUserName()));
            row->setText(2, ConnectorType(c->Domain()));
            row->setText(3, c->Enabled() ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    }
    list->sort();
    SelectFirstRow();
    list->setRedraw(true);
    list->update();
}

void fPop3Conn_List::DeleteSelected() {
    platform::comctl::ListView* list = lvConnectors();
    if (!list->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no POP3 Connectors selected."));
        return;
    }
    const platform::ui::FormGuard guard(this);
    const platform::ui::Answer answer = platform::ui::msgBox(
        QStringLiteral("Are you sure you want to delete the selected POP3 connector(s)?"),
        platform::ui::Buttons::YesNo);
    if (answer != platform::ui::Answer::Yes || !guard || ServerConnection::Current().IsBusy()) return;
    QStringList keys;
    for (const platform::comctl::ListItem* row : list->selectedItems())
        keys << row->key();
    for (const QString& key : keys) {
        const CallAnswer outcome = DeletePop3Connector(key);
        // After a lost connection the view is gone and nothing more is sent.
        if (outcome.Lost()) return ConnectionLost();
        if (!guard) return;
        // One removed on the server meanwhile has been told as not found; its row goes too.
        if (outcome.Done() || outcome.Gone()) list->removeItem(key);
    }
    list->update();
}

CallAnswer fPop3Conn_List::DeletePop3Connector(const QString& key) {
    if (ServerConnection::Current().IsBusy() || HeldConnector::RefusedWithoutLocalUser(key)) return {};
    return ServerCall().Run([&](ICommands& c) { return c.PopConnDelete(key); });
}

void fPop3Conn_List::ViewSelected() {
    platform::comctl::ListView* list = lvConnectors();
    const platform::comctl::ListItem* row = list->selectedItem();
    if (!row || !ServerConnection::Current().Server()) return;
    // A row can outlive the connector it showed (a reconnect, a refused listing); the collection
    // raises for a key it does not hold, so the list is fetched again instead.
    const QString key = row->key();
    QString held = key;
    if (!ServerConnection::Current().Server()->POP3Connectors()->Exists(held)) {
        RefreshList(true);
        return;
    }
    const platform::ui::FormGuard guard(this);
    const QPointer<QWidget> review = platform::ui::createForm(fPop3Conn_Info::WindowName);
    if (!review) return;
    bool stored = false;
    bool gone = false;
    if (auto* info = dynamic_cast<fPop3Conn_Info*>(review.data())) {
        stored = info->EditConnector(key);
        gone = review && info->Gone();
    }
    if (review) platform::ui::unload(review);
    if (!guard) return;
    // One removed on the server meanwhile has been told as not found: its row goes.
    if (gone) list->removeItem(key);
    if (!ServerConnection::Current().IsConnected()) return;
    // A stored switch is already in the collection, and one told gone has left it: the rows are
    // built from it. Otherwise the
    // list is read again: the review may have read the connectors (another administrator may
    // have switched, changed or added one meanwhile), and the rows show what the console read
    // last. The connector reviewed stays selected.
    RefreshList(!stored && !gone);
    if (guard) modListView::SelectRow(*list, key);
}

void fPop3Conn_List::UpdateActionMenu() {
    const bool row = lvConnectors()->selectedItem() != nullptr;
    for (const char* item : {"Delete", "Sep2", "Properties"})
        setMenuItem(QString::fromLatin1(item), row);
}

void fPop3Conn_List::ConnectionLost() {
    // The facade's call has disconnected, which unloads the views: one still loaded hides.
    const platform::ui::FormGuard guard(this);
    if (guard) hide();
}
