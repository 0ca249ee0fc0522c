#pragma once

#include "ConnectedConsole.h"
#include "PairReader.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ServerConnection.h"
#include "console/settings/SettingsFiles.h"
#include "console/settings/fConfig_Main125.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QHash>
#include <QLabel>
#include <QPointer>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

// The access security of a control account of the given server-configuration level.
class LevelSecurity : public Security {
public:
    explicit LevelSecurity(qint32 level) : level_(level) {}
    qint32 ServerConfiguration() const override { return level_; }

private:
    qint32 level_;
};

// The console connected to a fake 1.25 server holding server.tab, with stand-in page areas: the
// list files named in `lists` are read as rows of two fields keyed by the first (a duplicate key
// dropped) and written from `rows`, in its order.
class SettingsFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        modStartup::AccessSecurity = std::make_shared<LevelSecurity>(0);
        putFile("\\server.tab", "\"RootDomain\"\t\"example.com\"\r\n");
        for (const char* tag : {"smtpgw.tab", "smtp.hnprop.tab", "userdef.tab", "smtpauth.tab"})
            StandInList(tag);
        server.clearJournal();
    }
    void TearDown() override {
        if (window) {
            window->hide();
            platform::ui::unload(window);
        }
        for (const QString& tag : SettingsFiles::Tags())
            SettingsFiles::Register(tag, {});
        ConnectedConsole::TearDown();
    }

    // Every edition of the editor under its form name, as the console registers them.
    static void RegisterEditions() {
        for (ServerTabEdition edition : {ServerTabEdition::Main, ServerTabEdition::Main123,
                                         ServerTabEdition::Main124, ServerTabEdition::Main125})
            platform::ui::registerFormCreator(fConfig_Main125::FormNameOf(edition),
                                              [edition] { return new fConfig_Main125(edition); });
    }

    void StandInList(const QString& tag) {
        SettingsFileHandlers h;
        h.read = [this, tag](fConfig_Main125&, ServerTable& table) { rows[tag] << TakePairs(table); };
        h.rows = [this, tag](fConfig_Main125&) { return rows.value(tag); };
        if (tag == QLatin1String("smtp.hnprop.tab")) h.whenEmpty = ServerTable::WhenEmpty::Nothing;
        SettingsFiles::Register(tag, h);
    }

    // Opens the editor as the main window does, and shows it.
    fConfig_Main125* Open() {
        window = new fConfig_Main125;
        window->show();
        return window;
    }

    // Clicks a page's node in the tree.
    void Click(const QString& key) {
        auto* node = window->tvOptions()->node(key);
        ASSERT_TRUE(node) << key.toStdString();
        window->tvOptions()->setCurrentItem(node);
    }

    int PanelOf(const QString& key) const {
        for (int i = 0; i < 35; ++i)
            if (window->lblOption(i)->text() == key) return i;
        return -1;
    }

    // The command lines the server received since the last call, without their line ends and
    // without the data lines of uploads.
    QStringList sent() { return SentCommands(); }
    // The data of the uploads of a file, line ends included, in order.
    QList<QByteArray> uploadsOf(const QString& tag) {
        return State([&](twtest::ServerState& s) {
            QList<QByteArray> out;
            for (const auto& u : s.uploads)
                if (u.commandLine == "CFGFILESET\t\\" + tag.toLatin1() + "\r\n") out << u.data;
            return out;
        });
    }
    // Forgets the uploads so far, for a test that saves more than once.
    void clearUploads() {
        State([](twtest::ServerState& s) {
            s.uploads.clear();
            return true;
        });
    }
    void putFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(
            State([&](twtest::ServerState& s) { return twtest::serverfiles::write(s, path, bytes); }));
    }

    QHash<QString, QList<ServerTable::Row>> rows;
    QPointer<fConfig_Main125> window;
};
