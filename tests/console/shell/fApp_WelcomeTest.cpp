/*
 * Shows the welcome page in its real browser control and checks what it writes, which pages it
 * agrees to load and which commands its links set off. The page reaches the main window through a
 * link of callbacks; here they read a flag and a menu of the fixture and record the commands.
 * Pages load asynchronously, so a test calls waitForPage after a load before it reads the text.
 * Text from profiles, the server and the news has to appear without turning into markup or
 * commands of its own.
 */
#include "console/shell/fApp_Welcome.h"
#include "ConnectedConsole.h"
#include "PrivateFolders.h"
#include "Screenshot.h"
#include "console/foundation/Phonebook.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellOpen.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using platform::browser::HtmlNode;
using platform::browser::WebBrowser;
using uiseam::text;

namespace {

// The welcome page with the main window's menu entries it writes, a recording stand-in for the
// commands the main window carries out, and profiles in a folder of the test's own. The server
// object is connected to the fake server.
class Welcome : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ASSERT_TRUE(dir_.isValid());
        modStartup::Profiles = std::make_shared<Phonebook>();
        // Rebuilds the part of the main window's menu that the page writes to: the separator and
        // the connect entry under Actions, and three recent entries below the connect entry.
        int parent = menu_.add("&Actions");
        for (const char* key : {"mnuWelcome1_Sep1", "mnuWelcome1_ConnectTo"})
            menu_.add(key, parent, -1, key);
        const int connectTo = menu_.indexOf("mnuWelcome1_ConnectTo");
        for (const char* key : {"mnuWelcome1_Recent1", "mnuWelcome1_Recent2", "mnuWelcome1_Recent3"})
            menu_.add(key, connectTo, -1, key);
        // Catches the targets that would otherwise be opened on the desktop. The handler holds
        // this fixture's address, so TearDown has to take it out again before the fixture goes.
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
    }
    void TearDown() override {
        delete welcome_;
        platform::shell::setShellOpenHandler({});
        ConnectedConsole::TearDown();
    }

    // A new welcome window, waiting until its first page has been written.
    void open() {
        welcome_ = new fApp_Welcome;
        fApp_Welcome::MainWindowLink link;
        // Read through the callback at each call, so a test can change connected_ while the page
        // is open.
        link.Connected = [this] { return connected_; };
        link.SetCurrentWindow = [this](const QString& w) { currentWindow = w; };
        link.MenuBar = [this] { return &menu_; };
        link.RunCommand = [this](const QString& command, const QString& argument) {
            commands << command + "|" + argument;
        };
        // The link has to be in place before the window is shown, since the first page is written
        // from what the callbacks return.
        welcome_->setLink(link);
        welcome_->resize(600, 500);
        welcome_->show();
        waitForPage();
    }
    void waitForPage() {
        // The spy is set up before Busy is asked, so a page that completes in between isn't
        // missed. When nothing is loading the method returns at once; otherwise it fails after two
        // seconds.
        QSignalSpy done(welcome_->wbWindow(), &WebBrowser::DocumentComplete);
        if (welcome_->wbWindow()->Busy()) {
            ASSERT_TRUE(done.wait(2000));
        }
    }
    // The stamp orders the recent connections, the highest first, and 0 marks a profile that never
    // connected.
    void addProfile(const QString& name, int stamp) {
        modStartup::Profiles->Add(name, "10.0.0.1", 6017, true, false)->ConnectionId(stamp);
    }
    // Connects the shared server object after a scripted greeting naming the server's version;
    // the server keeps the greeting's stamp for the login.
    void ConnectTo(const QByteArray& version) {
        server.withState([](twtest::ServerState& s) { s.stamp = QStringLiteral("1.2@h"); });
        server.scriptGreeting(twtest::Reply::text("+00000 <1.2@h> Corvane " + version + " CTRL Server\r\n"));
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    QString shown() const { return welcome_->wbWindow()->plainText(); }
    bool visible(const char* key) const { return menu_.item(QString::fromLatin1(key))->isVisible(); }
    QString caption(const char* key) const { return menu_.item(QString::fromLatin1(key))->caption(); }
    // A click with the mouse on the link showing the text.
    void clickOn(const QString& shownText) {
        QTextBrowser* view = welcome_->wbWindow()->view();
        QTextCursor cursor = view->document()->find(shownText);
        ASSERT_FALSE(cursor.isNull()) << shownText.toStdString();
        // The cursor is moved one character into the match, so that the click lands inside the
        // link's text and not on its edge.
        cursor.setPosition(cursor.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
    }

    PrivateFolders dir_{true};
    platform::comctl::PopupMenu menu_;
    QPointer<fApp_Welcome> welcome_;
    bool connected_ = false;
    QString currentWindow;
    QStringList commands;
    QStringList opened;
};

} // namespace

TEST_F(Welcome, WithoutProfilesTheHistoryIsEmptyAndConnectToHidden) {
    open();
    EXPECT_EQ(welcome_->Reference(), "default");
    EXPECT_TRUE(shown().contains("Your recent connections history is empty."));
    // Nothing alarming about an empty history or no news: the line in the page's own colour, no
    // news heading over nothing.
    QTextCursor line =
        welcome_->wbWindow()->view()->document()->find("Your recent connections history is empty.");
    ASSERT_FALSE(line.isNull());
    EXPECT_FALSE(line.charFormat().hasProperty(QTextFormat::ForegroundBrush))
        << line.charFormat().foreground().color().name().toStdString();
    EXPECT_TRUE(line.charFormat().font().bold());
    EXPECT_FALSE(shown().contains("Latest News"));
    EXPECT_FALSE(visible("mnuWelcome1_Sep1"));
    EXPECT_FALSE(visible("mnuWelcome1_ConnectTo"));
    EXPECT_EQ(currentWindow, "fApp_Welcome");
    twtest::saveScreenshot(welcome_, "fApp_Welcome");
}

TEST_F(Welcome, RecentProfilesShowAsTypedAndConnectByTheirName) {
    addProfile("Office", 2);
    open();
    EXPECT_EQ(caption("mnuWelcome1_Recent1"), "&1 Office");
    EXPECT_TRUE(menu_.item("mnuWelcome1_Recent1")->isEnabled());
    EXPECT_FALSE(visible("mnuWelcome1_Recent2"));
    EXPECT_FALSE(visible("mnuWelcome1_Recent3"));
    // The first window has to go before open makes another, which would overwrite the pointer. The
    // QPointer turns null, so the delete in TearDown does no harm.
    delete welcome_;

    // The name has an apostrophe, tags, a comma and a colon: characters that mean something in the
    // page's markup or in a command id. It must come through both as plain text.
    const QString tricky = "Bob's <b>mail</b>, east: 1";
    addProfile(tricky, 5);
    addProfile("Never", 0);
    open();
    EXPECT_TRUE(shown().contains(tricky)) << shown().toStdString();
    // Stamp 5 puts this profile ahead of Office with 2, and Never with 0 comes third.
    EXPECT_EQ(caption("mnuWelcome1_Recent1"), "&1 " + tricky);
    EXPECT_EQ(caption("mnuWelcome1_Recent3"), "&3 Never") << "profiles never connected still appear";
    EXPECT_TRUE(visible("mnuWelcome1_Recent3"));
    twtest::saveScreenshot(welcome_, "fApp_Welcome.recent");

    clickOn(tricky);
    clickOn("Office");
    // The argument arrives in lower case, because command ids are lower-cased before use.
    EXPECT_EQ(commands, (QStringList{"phonebook_connect|" + tricky.toLower(), "phonebook_connect|office"}));
}

TEST_F(Welcome, TheGuardFollowsTheConnectionAndTheConnectedPageEscapesTheServer) {
    open();
    // Not connected: the connected page is refused and the default page stays.
    welcome_->ShowPage("connected", "connected.htm");
    EXPECT_FALSE(welcome_->wbWindow()->Busy());
    // This element belongs to the connected page, so its absence shows that the default page is
    // still there.
    EXPECT_EQ(welcome_->wbWindow()->getElementById("elem:severname"), nullptr);

    ASSERT_NO_FATAL_FAILURE(ConnectTo("<b>1.25</b>"));
    // Connecting the server object doesn't change the flag that the page asks for, so the test
    // sets both.
    connected_ = true;
    welcome_->ShowPage("default", "default.htm");
    EXPECT_FALSE(welcome_->wbWindow()->Busy()) << "the default page is refused while connected";
    welcome_->ShowPage("connected", "connected.htm");
    waitForPage();
    // The tags can be read in the plain text, so they were escaped; taken as markup they would
    // have vanished and left just the number.
    EXPECT_TRUE(shown().contains("Running Corvane <b>1.25</b>")) << shown().toStdString();
    EXPECT_TRUE(shown().contains(twtest::FakeCorvane::address()));
    twtest::saveScreenshot(welcome_, "fApp_Welcome.connected");
}

TEST_F(Welcome, OldAndTooNewServersAreWarnedAbout) {
    open();
    connected_ = true;
    ASSERT_NO_FATAL_FAILURE(ConnectTo("1.19"));
    ui.message(testing::StartsWith("UPGRADE NOTICE:  Corvane Server 1.19\r\n\r\n"));
    welcome_->ShowPage("connected", "connected.htm");
    waitForPage();
    EXPECT_TRUE(ui.done());
    // An old server gets a warning and keeps its connection, while one that is too new, below, is
    // disconnected: the counter goes from 0 to 1.
    EXPECT_EQ(disconnects, 0);

    ASSERT_NO_FATAL_FAILURE(ConnectTo("2.00"));
    ui.message(testing::StartsWith("INCOMPATIBLE SERVER:  Corvane Server 2.0 is not supported."));
    welcome_->ShowPage("connected", "connected.htm");
    waitForPage();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(disconnects, 1);
}

TEST_F(Welcome, CommandsFromTheClickAndExecute) {
    open();
    // A link opens only web addresses; ids are lower-cased before use.
    welcome_->Execute("link:https://Example.org/News");
    welcome_->Execute("link:/usr/bin/xterm");
    welcome_->Execute("link:file:///etc/passwd");
    // Three links are run and one target is recorded, so the file path and the file address went
    // nowhere.
    EXPECT_EQ(opened, (QStringList{"https://example.org/news"}));

    // link1 loads only the program's own pages, with the Reference it names.
    welcome_->Execute("link1:../../etc/passwd,connected");
    EXPECT_FALSE(welcome_->wbWindow()->Busy());
    welcome_->Execute("link1:default.htm,default");
    // Being busy shows that this load was accepted, in contrast to the path outside the program's
    // pages just before.
    EXPECT_TRUE(welcome_->wbWindow()->Busy());
    waitForPage();
    EXPECT_EQ(welcome_->Reference(), "default");

    // The page's own elements run their commands; an id without ":" has empty arguments.
    clickOn("Connect to a server...");
    // ProfileCommand has to encode the name, since the comma, the colon and the quotes would
    // otherwise be read as parts of the command. They come back unharmed below.
    welcome_->Execute(fApp_Welcome::ProfileCommand("phonebook_connect", "A,b:'c\""));
    welcome_->Execute("DOMAINS_LIST");
    welcome_->Execute("nothing:at,all");
    // The list has no trace of nothing:at,all: an unknown command is dropped.
    EXPECT_EQ(commands, (QStringList{"phonebook_open|", "phonebook_connect|a,b:'c\"", "domains_list|"}));
}

TEST_F(Welcome, NewsShowAsRichTextWithoutCommands) {
    // NewsReader belongs to the class and not to a window, so it is set before the page is opened
    // and cleared after it, or later tests would get this news too.
    fApp_Welcome::NewsReader = [] {
        return QStringLiteral("<p id='phonebook_connect:office'>Release <b>2.1</b></p>"
                              "<a href='' id='link:/bin/sh'>Run me</a><script>alert(1)</script>");
    };
    addProfile("Office", 1);
    open();
    fApp_Welcome::NewsReader = {};
    EXPECT_FALSE(welcome_->NewsHtml().isEmpty());
    EXPECT_TRUE(shown().contains("Release 2.1"));
    EXPECT_TRUE(shown().contains("Latest News"));
    // The ids in the news have the form that the page's own commands use. They must be gone from
    // the document, while the text and its bold type stay.
    EXPECT_EQ(welcome_->wbWindow()->getElementById("phonebook_connect:office"), nullptr);
    EXPECT_EQ(welcome_->wbWindow()->getElementById("link:/bin/sh"), nullptr);
    // The link's text is still there to be clicked, but without its id the click has no command to
    // run.
    clickOn("Run me");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(commands.isEmpty());
}
