#pragma once

#include "ConnectedConsole.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailproc/MailProcForms.h"
#include "platform/comctl/ListView.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QStringList>
#include <initializer_list>
#include <optional>

// The console connected to a fake 1.25 server for the filter windows, with the server's files at
// hand: put there before a window opens and read back after it wrote.
class FilterFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        MailProcForms::Register(); // the windows open each other by name
        server.clearJournal();
    }

    // Reconnects to the server as the given edition ("1.20").
    void UseEdition(const char* edition) {
        server.setEdition(QLatin1String(edition));
        ASSERT_NO_FATAL_FAILURE(Connect());
        server.clearJournal();
    }

    void PutFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(
            State([&](twtest::ServerState& s) { return twtest::serverfiles::write(s, path, bytes); }));
    }
    std::optional<QByteArray> FileOf(const QString& path) {
        return State([&](twtest::ServerState& s) { return twtest::serverfiles::read(s, path); });
    }

    // Selects exactly the given rows of a list view.
    static void Select(platform::comctl::ListView* list, std::initializer_list<int> rows) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(false);
        for (int row : rows)
            list->item(row)->setSelected(true);
    }

    // The rows of a list view, each as its column texts joined by "|".
    static QStringList Rows(platform::comctl::ListView* list, int columns) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            QStringList texts;
            for (int c = 0; c < columns; ++c)
                texts << list->item(i)->text(c);
            out << texts.join(QLatin1Char('|'));
        }
        return out;
    }
};
