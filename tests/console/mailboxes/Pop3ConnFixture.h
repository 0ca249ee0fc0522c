#pragma once

#include "MailboxFixture.h"

#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fPop3Conn_List.h"
#include "tests/support/fakeserver/MailboxChildData.h"

#include <QPointer>

// The mailbox fixture with the POP3 connector view's Actions menu as the main window builds it,
// and the connector review registered by name. The server holds the connectors a test stores, beside a
// mailbox's own link that is no connector.
class Pop3ConnFixture : public MailboxFixture {
protected:
    void SetUp() override {
        MailboxFixture::SetUp();
        MailboxDialogForms::Register();
        const int parent =
            menu.add(QStringLiteral("mnuActPOP3Conn"), -1, -1, QStringLiteral("mnuActPOP3Conn"));
        for (const char* item : {"NewPOP3Conn", "Sep1", "Delete", "Refresh", "ExportList", "ViewSep", "View",
                                 "Sep2", "Properties"}) {
            const QString key = QStringLiteral("mnuActPOP3Conn_") + QString::fromLatin1(item);
            menu.add(key.contains(QLatin1String("Sep")) ? QStringLiteral("-") : QString::fromLatin1(item),
                     parent, -1, key);
            if (key.endsWith(QLatin1String("View")) || key.endsWith(QLatin1String("ViewSep")))
                menu.item(key)->setVisible(false);
        }
        server.withState([](twtest::ServerState& s) {
            s.accounts.pop3Links.append({QStringLiteral("a.com"), QStringLiteral("joe"),
                                         QStringLiteral("pop.m.com"), QStringLiteral("jm"),
                                         QStringLiteral("pw"), QStringLiteral("CLR"), true});
        });
    }

    void Store(const twtest::FakePop3Link& connector) {
        server.withState([&](twtest::ServerState& s) { s.accounts.pop3Links.append(connector); });
    }
    // The connectors on the server, in the order made, each as "local domain|local user|server|
    // remote user|ON" (or "OFF": the fake keeps a switched-off connector's switch as a file).
    QStringList ServerConnectors() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const twtest::FakePop3Link& l : s.accounts.pop3Links) {
                if (!QStringLiteral("@&?").contains(l.localDomain.left(1)) || l.localDomain.isEmpty())
                    continue;
                const bool off =
                    twtest::serverfiles::read(
                        s,
                        QStringLiteral("\\pop3links\\%1@%2.disabled").arg(l.externalUser, l.externalDomain))
                        .has_value();
                out << QStringList{l.localDomain, l.localUser, l.externalDomain, l.externalUser,
                                   off ? QStringLiteral("OFF") : QStringLiteral("ON")}
                           .join(u'|');
            }
            return out;
        });
    }

    // The lines sent since the last look, with only their line ends taken off.
    QList<QByteArray> Lines() {
        QList<QByteArray> lines = server.journal();
        for (QByteArray& line : lines)
            line.chop(2);
        server.clearJournal();
        return lines;
    }

    fPop3Conn_List& OpenView() {
        view_ = new fPop3Conn_List;
        view_->resize(800, 400);
        view_->show();
        return *view_;
    }

    QPointer<fPop3Conn_List> view_;
};
