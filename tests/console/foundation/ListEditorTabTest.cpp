// The list editor panel as a page without an account builds on it: its parts as named, the
// buttons, keys and row menu reaching the page's own New, Edit and Remove, and a lost
// connection told to the window once.
#include "console/foundation/ListEditorTab.h"
#include "ConnectedConsole.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Keys.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// A page listing lines, recording what its hooks were asked to do.
class LinesPage : public ListEditorTab {
public:
    explicit LinesPage(IListEditorHost& host, QWidget* parent) : ListEditorTab(host, parent) {
        BuildPanel({.list = QStringLiteral("lvLines"),
                    .columns = {{QStringLiteral("Line"), 2000}, {QStringLiteral("Note"), 1500}},
                    .newCaption = QStringLiteral("&Add"),
                    .newName = QStringLiteral("cmdLineAdd"),
                    .editCaption = QStringLiteral("&Change"),
                    .editName = QStringLiteral("cmdLineEdit"),
                    .removeCaption = QStringLiteral("&Drop"),
                    .removeName = QStringLiteral("cmdLineDel"),
                    .menu = QStringLiteral("mnuLines"),
                    .menuNewCaption = QStringLiteral("&New Line..."),
                    .menuNewIcon = QStringLiteral("DOMAIN")});
    }
    bool Load() override {
        log << QStringLiteral("load");
        return Call([](ICommands& c) { return c.DomainList(); }).Done();
    }
    QStringList log;

protected:
    void NewEntry() override { log << QStringLiteral("new"); }
    void EditEntry() override { log << QStringLiteral("edit"); }
    void RemoveEntries() override { log << QStringLiteral("remove"); }
};

// A plain window around the page: no account, it only hides on a lost connection.
class PlainHost : public QWidget, public IListEditorHost {
public:
    PlainHost() {
        page = new LinesPage(*this, this);
        (new QVBoxLayout(this))->addWidget(page);
    }
    void ConnectionLost() override {
        ++losses;
        hide();
    }
    LinesPage* page;
    int losses = 0;
};

class ListEditorTabTest : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        host = std::make_unique<PlainHost>();
        for (const char* line : {"b", "c", "a"})
            list()->addItem(QString::fromLatin1(line), QString::fromLatin1(line));
        list()->item(0)->setSelected(true);
    }
    platform::comctl::ListView* list() const { return host->page->List(); }
    void key(int code, int shift = 0) { emit list()->keyDown(code, shift); }

    std::unique_ptr<PlainHost> host;
};

} // namespace

TEST_F(ListEditorTabTest, ThePartsCarryTheNamesTheyWereGiven) {
    LinesPage* page = host->page;
    EXPECT_EQ(list()->objectName(), "lvLines");
    ASSERT_EQ(list()->columnCount(), 2);
    EXPECT_EQ(list()->column(0)->text(), "Line");
    EXPECT_EQ(list()->column(1)->text(), "Note");
    EXPECT_EQ(list()->column(0)->sortOrder(), platform::comctl::SortOrder::Ascending);
    const QList<std::pair<QPushButton*, const char*>> buttons{{page->NewButton(), "cmdLineAdd"},
                                                              {page->EditButton(), "cmdLineEdit"},
                                                              {page->RemoveButton(), "cmdLineDel"}};
    const QStringList captions{QStringLiteral("&Add"), QStringLiteral("&Change"), QStringLiteral("&Drop")};
    for (int i = 0; i < buttons.size(); ++i) {
        ASSERT_TRUE(buttons[i].first);
        EXPECT_EQ(buttons[i].first->objectName(), buttons[i].second);
        EXPECT_EQ(buttons[i].first->text(), captions[i]);
    }
    EXPECT_EQ(page->DefaultButton(), page->NewButton());
    ASSERT_TRUE(page->Menu());
    // A click on the sorted header reverses the order, the next restores it.
    emit list()->columnClick(0);
    EXPECT_EQ(list()->item(0)->key(), "c");
    emit list()->columnClick(0);
    EXPECT_EQ(list()->item(0)->key(), "a");
}

TEST_F(ListEditorTabTest, EveryWayInReachesThePagesOwnActions) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* expected;
    };
    // The entry with that key chosen from the menu at the selected row.
    auto choose = [&](const char* entry) {
        ui.popup(QString::fromLatin1(entry));
        key(platform::ui::vk::Apps);
    };
    const Case cases[] = {
        {"New button", [&] { host->page->NewButton()->click(); }, "new"},
        {"Edit button", [&] { host->page->EditButton()->click(); }, "edit"},
        {"Remove button", [&] { host->page->RemoveButton()->click(); }, "remove"},
        {"double click", [&] { emit list()->dblClick(); }, "edit"},
        {"Enter", [&] { key(platform::ui::vk::Return); }, "edit"},
        {"Delete key", [&] { key(platform::ui::vk::Delete); }, "remove"},
        {"menu New", [&] { choose("mnuLinesNew"); }, "new"},
        {"menu Properties", [&] { choose("mnuLinesProperties"); }, "edit"},
        {"menu Delete", [&] { choose("mnuLinesDelete"); }, "remove"},
        {"menu Refresh", [&] { choose("mnuLinesRefresh"); }, "load"},
    };
    for (const Case& c : cases) {
        host->page->log.clear();
        c.act();
        EXPECT_EQ(host->page->log, QStringList{QString::fromLatin1(c.expected)}) << c.what;
        EXPECT_TRUE(ui.done()) << c.what;
    }
    EXPECT_EQ(host->losses, 0);

    // Ctrl+A selects every row; with more than one, the menu offers no Properties.
    key('A', platform::ui::shift::Ctrl);
    EXPECT_EQ(list()->selectedItems().size(), 3);
    ui.popup(QStringLiteral("mnuLinesRefresh"));
    key(platform::ui::vk::Apps);
    bool propertiesShown = true;
    for (const auto& entry : ui.lastPopup()) {
        if (entry.key == QLatin1String("mnuLinesProperties")) propertiesShown = entry.visible;
    }
    EXPECT_FALSE(propertiesShown);
}

TEST_F(ListEditorTabTest, ALostConnectionIsToldOnceAndEndsTheCalls) {
    host->show();
    EXPECT_TRUE(host->page->Load());
    // The program's disconnect keeps the server operations: the console's state tells.
    modStartup::MainWindow.Disconnect();
    EXPECT_FALSE(host->page->Load());
    EXPECT_FALSE(host->page->Load());
    EXPECT_EQ(host->losses, 1);
    EXPECT_TRUE(host->page->Lost());
    EXPECT_FALSE(host->isVisible());
}
