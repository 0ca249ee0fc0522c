// After a disconnect nothing the administrator can reach shows or acts as connected: every link
// of the welcome page (also those of the server page a stale view may still offer) and every
// navigation button, clicked with every window of the program registered, leaves the console
// unconnected and asks the server nothing; only the windows that outlive a connection (the update
// page, the bug report wizard, the profile dialogs) may show.
#include "WholeConsole.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/modGeneral.h"

#include "Screenshot.h"

#include "console/shell/ConsoleForms.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/shell/ShellOpen.h"

#include <QDir>
#include <QFile>

using platform::browser::HtmlNode;

namespace {

class DisconnectedConsoleTest : public WholeConsole {
protected:
    // Every window of the program, so each button and link does what it does there.
    void RegisterViews() override { ConsoleForms::Register(); }
    void TearDown() override {
        platform::shell::setShellOpenHandler({});
        WholeConsole::TearDown();
    }

    // The ids of the page's links, in page order.
    static QStringList LinkIds(const HtmlNode& node) {
        QStringList ids;
        for (const auto& child : node.children()) {
            if (child->kind() != HtmlNode::Kind::Element) continue;
            if (child->tag() == QLatin1String("a") && !child->id().isEmpty()) ids << child->id();
            ids << LinkIds(*child);
        }
        return ids;
    }
    static QStringList PageLinkIds(const char* page) {
        QFile file(QDir(fApp_Welcome::HtmlFolder()).filePath(QString::fromLatin1(page)));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return LinkIds(*HtmlNode::parseDocument(file.readAll()));
    }

    // Everything that tells the connection state says "not connected".
    void ExpectDisconnected(const QString& after) {
        SCOPED_TRACE(after.toStdString());
        EXPECT_FALSE(window->Connected());
        EXPECT_TRUE(Button("CONNECT")->isVisible());
        EXPECT_FALSE(Button("DISCONNECT")->isVisible());
        for (const char* key : {"NEW", "SEARCH", "REFRESH", "PROPERTIES", "EXPORTLIST"})
            EXPECT_FALSE(Button(key)->isEnabled()) << key;
        EXPECT_TRUE(Menu("mnuFile_Connect")->isEnabled());
        for (const char* key :
             {"mnuFile_Disconnect", "mnuFile_NewDomain", "mnuFile_NewMailbox", "mnuTools_ServerConfig"})
            EXPECT_FALSE(Menu(key)->isEnabled()) << key;
        EXPECT_FALSE(Menu("mnuWindow_ViewDomains")->isVisible());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        // In front: the welcome page, or the update page, which outlives a connection.
        const QString current = window->CurrentWindow();
        EXPECT_TRUE(current == ViewWindow::Welcome || current == ViewWindow::Update) << current.toStdString();
        EXPECT_EQ(window->ActionMenuKey(), current == ViewWindow::Update ? "mnuActUpdate" : "mnuActWelcome1");
        EXPECT_EQ(window->Welcome()->Reference(), "default");
        EXPECT_TRUE(window->Welcome()->wbWindow()->LocationURL().endsWith(QLatin1String("default.htm")));
        for (const char* view : {"fDomain_List", "fCustDomain_List", "fUser_List", "fUser_Search",
                                 "fPop3Conn_List", "fFroz_List", "fConfig_Chooser", "fConfig_Main125"})
            EXPECT_EQ(platform::ui::loadedForm(QString::fromLatin1(view)), nullptr) << view;
    }
};

TEST_F(DisconnectedConsoleTest, NoLinkOrNavigationButtonBringsTheConnectedStateBack) {
    AddProfile(QStringLiteral("Lab"));
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    Settle();
    window->ShowView(QStringLiteral("DOMAINS"));
    Settle();
    ASSERT_EQ(window->CurrentWindow(), "fDomain_List");
    // The server's buttons as a click already on its way would still hold them.
    std::vector<std::shared_ptr<OBButton>> buttons;
    for (const auto& group : window->OfficeBar()->Groups()->NewEnum()) {
        buttons.push_back(group);
        for (const auto& item : group->GroupItems()->NewEnum())
            buttons.push_back(item);
    }
    ASSERT_GE(buttons.size(), 10u);

    window->Disconnect();
    Settle();
    ExpectDisconnected(QStringLiteral("the disconnect"));
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.disconnected.whole"));
    server.clearJournal();
    QStringList opened;
    platform::shell::setShellOpenHandler([&](const QString& target) {
        opened << target;
        return true;
    });

    // The page on screen, clicked as the administrator clicks it; a profile link connects on
    // purpose and is left out.
    const QStringList shown = LinkIds(*window->Welcome()->wbWindow()->documentRoot());
    ASSERT_TRUE(shown.contains(QStringLiteral("phonebook_open"))) << "the unconnected page is shown";
    for (const QString& id : shown) {
        if (id.startsWith(QLatin1String("phonebook_connect"))) continue;
        if (id == QLatin1String("phonebook_new"))
            ui.modal("fPhonebook_New", [](QWidget* dialog) { dialog->close(); });
        // The bug report wizard outlives a connection: it opens, and is closed.
        if (id == QLatin1String("help_bug"))
            ui.modal("fBugReport_Wizard", [](QWidget* wizard) { wizard->close(); });
        HtmlNode* link = window->Welcome()->wbWindow()->getElementById(id);
        ASSERT_NE(link, nullptr) << id.toStdString();
        window->Welcome()->wbWindow()->click(link);
        Settle();
        ExpectDisconnected(id);
    }
    // The server page's commands, as a page left over from the connection would run them.
    const QStringList serverPage = PageLinkIds("connected.htm");
    ASSERT_TRUE(serverPage.contains(QStringLiteral("domains_list")));
    for (const QString& id : serverPage) {
        window->Welcome()->Execute(id);
        Settle();
        ExpectDisconnected(id);
    }
    // Every navigation button, those of the server's group included.
    for (const auto& button : buttons) {
        window->OfficeBar_ButtonClick(button);
        Settle();
        ExpectDisconnected(button->Key());
    }
    EXPECT_EQ(opened.size(), 1) << "the maker's web site, from its navigation button";
    twtest::PumpPasses();
    EXPECT_TRUE(server.journal().isEmpty()) << server.journal().join(' ').toStdString();
    EXPECT_TRUE(ui.done());
}

// The welcome pages and the update page name the preferences as the menu and the window do, and
// their link opens that window, connected or not.
TEST_F(DisconnectedConsoleTest, ThePagesNameThePreferencesAsTheMenuAndTheWindowDo) {
    EXPECT_EQ(Menu("mnuFile_Options")->caption().remove(QLatin1Char('&')), "Preferences");
    AddProfile(QStringLiteral("Lab"));
    // The page's text once it has loaded.
    const auto pageText = [&](QWidget* page) {
        auto* browser = page ? page->findChild<platform::browser::WebBrowser*>() : nullptr;
        if (!browser) return QString();
        EXPECT_TRUE(twtest::PumpUntil([browser] { return !browser->Busy(); }));
        return browser->plainText();
    };
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        if (connected) {
            ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        }
        window->ShowView(QStringLiteral("WELCOME"));
        Settle();
        ASSERT_EQ(window->Welcome()->Reference(), connected ? "connected" : "default");
        const QString welcome = pageText(window->Welcome());
        EXPECT_TRUE(welcome.contains(QStringLiteral("Preferences"))) << welcome.toStdString();
        EXPECT_FALSE(welcome.contains(QStringLiteral("Options"))) << welcome.toStdString();
        twtest::saveScreenshot(window, connected ? QStringLiteral("fApp_Welcome.connected.preferences")
                                                 : QStringLiteral("fApp_Welcome.preferences"));
        HtmlNode* link = window->Welcome()->wbWindow()->getElementById(QStringLiteral("app_options"));
        ASSERT_NE(link, nullptr);
        window->Welcome()->wbWindow()->click(link);
        Settle();
        QWidget* options = platform::ui::loadedForm(ShellWindow::Options);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->windowTitle(), "Tarnwick Preferences");
        platform::ui::unload(options);
        Settle();
    }
    window->ShowView(QStringLiteral("UPDATE"));
    Settle();
    QWidget* update = platform::ui::loadedForm(ViewWindow::Update);
    ASSERT_NE(update, nullptr);
    const QString said = pageText(update);
    EXPECT_TRUE(said.contains(QStringLiteral("you can turn this off in the Preferences.")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Options")));
    twtest::saveScreenshot(window, QStringLiteral("fUpdate_View.preferences"));
    EXPECT_TRUE(ui.done());
}

} // namespace
