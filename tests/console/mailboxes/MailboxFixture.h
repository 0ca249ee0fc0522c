#pragma once

#include "ConnectedConsole.h"
#include "PrivateFolders.h"

#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/mailboxes/MailboxView.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

// Access security held in a chosen mode, with the filters a test gives it.
class ChosenSecurity : public Security {
public:
    explicit ChosenSecurity(qint32 mode) { mode_ = mode; }
    void setMode(qint32 mode) { mode_ = mode; }
};

// The console connected to a fake server holding the domain a.com with the mailboxes "joe" and
// "1x", the mailing list "team" and the custom mailbox "sales", beside the domain b.com with the
// mailbox "bob". Preferences live in a registry of the test's own; the main window's Actions
// menus and the long-task window are recording stand-ins.
class MailboxFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.isValid());
        ConnectedConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.domains.clear();
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("joe"), QStringLiteral("pw1"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("1x"), QStringLiteral("pw2"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("team"), QStringLiteral("pw3"),
                                  QStringLiteral("M"));
            s.accounts.addMailbox(QStringLiteral("b.com"), QStringLiteral("bob"), QStringLiteral("pw4"));
            twtest::serverfiles::write(s, QStringLiteral("\\cmdaliases\\a.com\\sales.tab"), "\"mailbox\"\n");
            twtest::serverfiles::makeFolder(s, QStringLiteral("\\cmdaliases\\b.com"));
        });
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        security = std::make_shared<ChosenSecurity>(Security::Unlocked);
        modStartup::AccessSecurity = security;

        modStartup::MainWindow.MenuBar = [this] { return &menu; };
        modStartup::MainWindow.SetCurrentWindow = [this](const QString& name) { currentWindow = name; };
        // The mailbox list's wait window is a stand-in that records what the view makes of it.
        platform::ui::registerFormCreator(ILongTask::WindowName, [this] {
            LoadLongTask();
            return longTask.data();
        });

        BuildMenu();
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        server.clearJournal();
    }
    void TearDown() override {
        platform::ui::registerFormCreator(ILongTask::WindowName, {});
        platform::ui::unloadAllForms();
        ConnectedConsole::TearDown();
    }

    // The Actions menus of the two views as the main window builds them.
    void BuildMenu() {
        for (const char* top : {"mnuActMbx", "mnuActSearch"}) {
            const QString prefix = QString::fromLatin1(top);
            const int parent = menu.add(prefix, -1, -1, prefix);
            const char* mbx[] = {"NewMailbox", "Sep2",       "ShowExtra", "Delete",
                                 "Sep4",       "Properties", "ViewSep",   "View"};
            const char* search[] = {"Search", "Reset", "Sep2", "Properties", "ViewSep", "View"};
            const bool isMbx = prefix == QLatin1String("mnuActMbx");
            for (const char* item : isMbx ? std::vector<const char*>(std::begin(mbx), std::end(mbx))
                                          : std::vector<const char*>(std::begin(search), std::end(search))) {
                const QString key = prefix + QLatin1Char('_') + QString::fromLatin1(item);
                const bool sep = key.contains(QLatin1String("Sep"));
                menu.add(sep ? QStringLiteral("-") : QString::fromLatin1(item), parent, -1, key);
                if (key.endsWith(QLatin1String("View")) || key.endsWith(QLatin1String("ViewSep")))
                    menu.item(key)->setVisible(false);
            }
        }
    }
    bool Visible(const QString& key) const { return menu.item(key)->isVisible(); }

    // The view's Actions menu, whose keys begin with `prefix`: the context-menu key in each list
    // style opens it beside the selected row, 16 pixels into it with large icons and 8 with the
    // others, with the list-style items hidden; the right button shows those. Activating the
    // view reports it to the main window. Leaves the list style "list".
    void ExpectTheActionsMenuPopsUp(MailboxView& view, const QString& prefix) {
        platform::comctl::ListView& list = *view.lvUsers();
        const std::pair<int, int> offsets[] = {{0, 16}, {1, 8}, {2, 8}, {3, 8}};
        for (const auto& [style, offset] : offsets) {
            view.setListStyle(style);
            ui.popup(QString());
            int key = platform::ui::vk::Apps;
            emit list.keyDown(key, 0);
            ASSERT_FALSE(ui.shown().empty());
            const auto& popup = ui.shown().back().popup;
            qint32 x = 0, y = 0;
            modGeneral::GetWindowPosition(&list, x, y);
            const platform::comctl::ListItem* row = list.selectedItem();
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(popup.screenPos, QPoint(x + platform::ui::toPixels(row->left()) + offset,
                                              y + platform::ui::toPixels(row->top()) + offset))
                << style;
        }
        EXPECT_EQ(view.ListStyle(), 3);
        EXPECT_FALSE(Visible(prefix + "View"));

        ui.popup(QString());
        emit list.mouseUp(platform::ui::button::Right, 0, QPoint(5, 5));
        EXPECT_TRUE(Visible(prefix + "View"));
        EXPECT_TRUE(Visible(prefix + "ViewSep"));
        EXPECT_TRUE(ui.done());

        view.Form_Activate();
        EXPECT_EQ(currentWindow, view.objectName());
    }
    bool Enabled(const QString& key) const { return menu.item(key)->isEnabled(); }

    // The lines the console sent since the last look, without their line ends.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const QByteArray& line : server.journal())
            lines.push_back(line.trimmed().toStdString());
        server.clearJournal();
        return lines;
    }

    // One row of a list as text, key first: "key|text|tag|col1|col2|...".
    static QString Row(const platform::comctl::ListView& list, int index) {
        const platform::comctl::ListItem* item = list.item(index);
        QStringList cells{item->key(), item->text(0), item->tag()};
        for (int c = 1; c < list.columnCount(); ++c)
            cells << item->text(c);
        return cells.join(QLatin1Char('|'));
    }
    static QStringList Rows(const platform::comctl::ListView& list) {
        QStringList rows;
        for (int i = 0; i < list.count(); ++i)
            rows << Row(list, i);
        return rows;
    }

    void SetVariable(const QString& domain, const QString& mailbox, const QString& name,
                     const QString& value) {
        server.withState([&](twtest::ServerState& s) {
            twtest::FakeMailbox* m = s.accounts.mailbox(domain, mailbox);
            ASSERT_NE(m, nullptr);
            auto& vars = m->variables;
            for (auto& v : vars)
                if (v.name == name) {
                    v.value = value;
                    return;
                }
            vars.append({name, value});
        });
    }
    void RemoveVariable(const QString& domain, const QString& mailbox, const QString& name) {
        server.withState([&](twtest::ServerState& s) {
            twtest::FakeMailbox* m = s.accounts.mailbox(domain, mailbox);
            ASSERT_NE(m, nullptr);
            m->variables.removeIf([&](const twtest::FakeVariable& v) { return v.name == name; });
        });
    }

    PrivateFolders folders_;
    std::shared_ptr<ChosenSecurity> security;
    platform::comctl::PopupMenu menu;
    QString currentWindow;
};
