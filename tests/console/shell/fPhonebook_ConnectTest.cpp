// The connect dialog and the connect sequence against the fake server: the facade edition, the
// connected state, the failure table, cancelling, a greeting that cannot be read and a domain
// list that fails after a good login.
#include "MainConsole.h"

#include "Screenshot.h"
#include "UnreadableFile.h"

#include "console/foundation/CCommands124.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/shell/fApp_Welcome.h"
#include "console/shell/fPhonebook_New.h"
#include "cvcomm121/ICommands.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <typeinfo>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using testing::HasSubstr;
using testing::StartsWith;
using twtest::Reply;
using uiseam::text;

namespace {

// Adds two helpers on the fake server to the console fixture: one scripts what a session answers
// to the line it receives, the other searches the journal for the client's goodbye. The tests
// drive the real dialog and window and then look at both ends, at what the console shows and at
// what the server received.
class fPhonebook_ConnectTest : public MainConsole {
protected:
    // Every later login is answered with this line and the connection closed.
    void ScriptLogin(const QByteArray& reply) {
        // The reply is captured by value in both lambdas, because they run when a client connects,
        // long after this call has returned. The hook runs at the start of a session and puts the
        // consumer in place before the login line arrives.
        server.setSessionStartHook([reply](twtest::Session& session) {
            session.setLineConsumer(
                [reply](twtest::Session&, const twtest::Request&) -> std::optional<Reply> {
                    // The line end is added here, so callers pass the bare reply. It stays part of
                    // the reply the console keeps, which is why the message for -00999 ends in a
                    // line break.
                    return Reply::text(reply + "\r\n").thenClose();
                });
        });
    }
    bool QuitSent() const {
        // This looks through whatever the journal holds since it was last cleared and does not
        // tell connections apart. In a test with two connections a QUIT from either one makes it
        // true.
        for (const QByteArray& line : server.journal())
            if (line.startsWith("QUIT")) return true;
        return false;
    }
};

// One console goes through five server versions in turn, connecting and disconnecting for each, so
// anything left over from one connection would show in the next pass. The facade is chosen from
// the version in the greeting.
TEST_F(fPhonebook_ConnectTest, TheEditionFollowsTheServerVersionAndTheConsoleGoesConnected) {
    struct Case {
        const char* version;
        bool scripted; // a greeting of a version the fake server does not keep
        const std::type_info& facade;
    };
    // Versions above 1.25 are expected to get the 1.25 facade: 1.30 and 1.99 both map to
    // CCommands125. The version panel still shows the number the server gave.
    const Case cases[] = {{"1.23", false, typeid(CVCommands)},
                          {"1.24", false, typeid(CCommands124)},
                          {"1.25", false, typeid(CCommands125)},
                          {"1.30", true, typeid(CCommands125)},
                          {"1.99", true, typeid(CCommands125)}};
    AddProfile(QStringLiteral("Lab"));
    AddProfile(QStringLiteral("Other"));
    // The scripted greetings below carry the same stamp. An MD5 login digests the stamp from the
    // greeting, so the server must check against that very value or the login for 1.30 and 1.99
    // would be refused.
    server.withState([](twtest::ServerState& s) { s.stamp = QStringLiteral("42.7@fake"); });
    qint32 stamp = modStartup::Profiles->CurrentConnectId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        if (c.scripted)
            server.scriptGreeting(
                Reply::text(QByteArray("+00000 <42.7@fake> Corvane ") + c.version + " CTRL Server\r\n"));
        else
            server.setEdition(QString::fromLatin1(c.version));
        // Held in a QPointer because a successful connect closes the dialog. The pointer turns
        // null when the widget is destroyed, which is checked after Settle.
        QPointer<fPhonebook_Connect> dialog = OpenDialog();
        dialog->setCurrentEntry(QStringLiteral("lab"));
        if (QString::fromLatin1(c.version) == QLatin1String("1.25"))
            twtest::saveScreenshot(dialog, ShellWindow::PhonebookConnect);
        dialog->Connect();

        ASSERT_TRUE(window->Connected());
        // Bound to a reference so that typeid looks at the object itself. For a polymorphic class
        // it then gives the class that was really created, not the declared type of the pointer.
        const auto& facade = *ServerConnection::Current().Operations();
        EXPECT_EQ(typeid(facade), c.facade);
        EXPECT_EQ(ServerConnection::Current().IdleText(), "Connected.");
        EXPECT_EQ(window->StatusBarText(), "Connected.");
        EXPECT_EQ(Panel("pnlVersion"), QStringLiteral("Corvane Server ") + QLatin1String(c.version));
        EXPECT_EQ(ServerConnection::Current().Address(), "127.0.0.1");
        const auto group = ServerGroup();
        ASSERT_NE(group, nullptr);
        // The keys are gathered in the order of the group, so the comparison checks the order of
        // the items as well as their presence.
        QStringList items;
        for (const auto& item : group->GroupItems()->NewEnum())
            items << item->Key();
        EXPECT_EQ(items, (QStringList{"DOMN.DOMAINS", "DOMN.CUSTOM", "DOMN.SEARCH", "DOMN.POP3CONN",
                                      "DOMN.FROZLIST"}));
        EXPECT_EQ(group->GroupItems()->Item(QStringLiteral("DOMN.SEARCH"))->Caption(),
                  "Search for Mailboxes");
        EXPECT_EQ(group->IconsType(), 1);
        EXPECT_EQ(window->OfficeBar()->Groups()->Item(2)->Key(), "127.0.0.1") << "placed after HELP";
        EXPECT_FALSE(Button("CONNECT")->isVisible());
        EXPECT_TRUE(Button("DISCONNECT")->isVisible());
        // The closing of the dialog completes through the event loop, so pending events have to
        // run before the pointer can be expected to be null.
        Settle();
        EXPECT_FALSE(dialog) << "the dialog closed itself";

        // Stamped as the most recent profile, and saved so.
        EXPECT_EQ(modStartup::Profiles->CurrentConnectId(), ++stamp);
        // A second phonebook read from disk shows that the stamp was written by the connect
        // itself. The one in memory would look right even if nothing had been saved.
        Phonebook saved;
        saved.Load();
        EXPECT_EQ(saved.GetRecentPlace(0), "Lab");
        EXPECT_EQ(saved.Item(QStringLiteral("lab"))->ConnectionId(), stamp);
        if (QString::fromLatin1(c.version) == QLatin1String("1.25")) {
            twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.connected"));
            // The Go menu of a connected console, with the server's views.
            window->show();
            window->activateWindow();
            // Alt+G opens the menu only in an active window, and activation is asynchronous, so
            // the test waits for it before it sends the key.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_G, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.connected.gomenu"));
            // The first Escape goes to the popup and the second to the menu strip. Waiting until
            // no popup is left keeps an open menu out of the disconnect and the next case.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTest::keyClick(window->tbMenu(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        }
        // The next case must start without an open connection. Otherwise its Connect would first
        // ask whether to reset the socket, a question this test does not script.
        window->Disconnect();
    }
}

TEST_F(fPhonebook_ConnectTest, AProfilesFileThatCannotBeReadAtTheConnectIsSetAsideAndTold) {
    AddProfile(QStringLiteral("Lab"));
    // Saved first so that there is a file on disk to make unreadable. The profiles in memory stay
    // whole, and they are what the connect later writes to a new file.
    modStartup::Profiles->Save();
    const QString file = modStartup::Profiles->FileName();
    ASSERT_TRUE(twtest::MakeUnreadable(file));
    // The name of the set-aside file ends in a part that varies, so only the text up to the hyphen
    // is matched.
    ui.message(HasSubstr(("set aside as " + file + ".unreadable-").toStdString())).icon(Icon::Exclamation);

    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab"))) << "the file is no reason to refuse the connection";

    // The path must still be a symbolic link. Renaming a link leaves it a link, whereas writing
    // the contents anew would have made a plain file.
    EXPECT_TRUE(QFileInfo(modStartup::Profiles->SetAsideFile()).isSymLink()) << "kept untouched";
    Phonebook saved;
    saved.Load();
    EXPECT_EQ(saved.GetRecentPlace(0), "Lab") << "the profiles, stamped, went to a new file";
    EXPECT_EQ(saved.Item(QStringLiteral("lab"))->ConnectionId(), 1);
}

TEST_F(fPhonebook_ConnectTest, AnEmptyServerBoxConnectsToTheLocalServerAndKeepsItsAddress) {
    const auto entry = AddProfile(QStringLiteral("Local"));
    // Emptied after AddProfile has filled in the port of the fake server, so the connect falls
    // back on the local address but still finds the right port. The address is then written back
    // into the profile, not just used for this connection.
    entry->HostAddress(QString());
    EXPECT_TRUE(ConnectWith(QStringLiteral("Local")));
    EXPECT_EQ(entry->HostAddress(), "127.0.0.1");
    EXPECT_EQ(ServerConnection::Current().Server()->Address(), "127.0.0.1");
}

// All the refusals run through one dialog, which also shows that a failed connect leaves it ready
// for another try. A refused login must leave no trace of the address, the group or the connected
// state behind.
TEST_F(fPhonebook_ConnectTest, EachRefusedLoginGivesItsMessageAndAFreshServerObject) {
    struct Case {
        const char* reply;
        const char* message;
        Icon icon;
    };
    // The two login messages differ only in the case of their first letter and in the icon: -00105
    // gives the lower-case text with Information, while -00110, -00161 and -00171 give the capital
    // with Exclamation. The texts are compared whole, so the difference counts.
    const Case cases[] = {
        {"-00110 Bad controller login", "Invalid username or password.", Icon::Exclamation},
        {"-00105 Bad controller login", "invalid username or password.", Icon::Information},
        {"-00161 Account disabled", "Invalid username or password.", Icon::Exclamation},
        {"-00171 Too many logins", "Invalid username or password.", Icon::Exclamation},
        // The whole reply as the library keeps it, line end included.
        {"-00999 Something new", "Unknown Response: \r\n-00999 Something new\r\n", Icon::Information},
        // The library's own lines for a login it did not send are the console's words.
        {"-99996 Invalid characters in command",
         "The console did not send the login: the user name or the password holds a character the "
         "login cannot carry. Nothing was sent to the server.",
         Icon::Exclamation},
        {"-99998 Command already in progress",
         "The console did not log in: another request to the server is still under way. Try again "
         "when it has ended.",
         Icon::Exclamation},
    };
    AddProfile(QStringLiteral("Lab"));
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptLogin(c.reply);
        ui.message(text(QString::fromLatin1(c.message))).icon(c.icon).buttons(Buttons::OK);
        const auto before = ServerConnection::Current().Server();
        dialog->Connect();
        // Stops the test if the expected box did not appear, since the checks on the last message
        // would otherwise look at the box of an earlier case.
        ASSERT_TRUE(ui.done());
        EXPECT_EQ(ui.lastMessage().title, platform::ui::productName());
        EXPECT_NE(ServerConnection::Current().Server(), before) << "a fresh server object";
        EXPECT_EQ(ServerConnection::Current().Server()->Address(), "");
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        ASSERT_TRUE(dialog) << "a failed connect leaves the dialog open";
        // The button reads Cancel while a connect is under way and Close when the dialog is idle,
        // so the caption shows that the attempt has really ended.
        EXPECT_EQ(dialog->cmdCancel()->text(), "Close");
        EXPECT_TRUE(dialog->cmdConnect()->isEnabled());
        EXPECT_EQ(ServerGroup(), nullptr);
    }
}

// What the login carries reaches the server as typed: the user name as plain ASCII, the password
// as the bytes of the code page (the server digests those), as itself only in plain ASCII without
// MD5. Anything else is refused before a connection is made, in words that name the field and the
// letter and say what to do; no "?" stands in for a letter, in the line or in a digest.
TEST_F(fPhonebook_ConnectTest, ALoginReachesTheServerAsTypedOrIsRefusedWithWordsBeforeItIsSent) {
    struct Case {
        const char* what;
        QString user;
        QString password; // typed, and the account's own unless `stored` is given
        bool md5;
        QByteArray bytes;                    // the password's bytes that reach the server or its digest
        std::vector<std::string> words = {}; // refused: each is in the box
        QString stored = QString();          // the account's password on the server
    };
    const std::string useMD5 =
        "Check \"Use MD5 Encrypted Login\", which carries it, or use another password.";
    const std::string another = "Use another password for this control account, one without it.";
    const std::string userName = "Correct the user name, or log in with a control account";
    // In "has\xfco" the hex escape ends at fc because o is not a hex digit, and in "\x80uro" it
    // ends before the u. A text that goes on with a digit or a letter from a to f would need its
    // literal split there. The escapes in the expected words are UTF-8, so "\xc3\xbc" is one
    // letter, while the same letter is the single byte fc in the password.
    const Case cases[] = {
        {"plain ASCII with MD5", "admin", "s3cret", true, "s3cret"},
        {"plain ASCII without MD5", "admin", "s3cret", false, "s3cret"},
        {"a letter of the code page with MD5", "admin", QString::fromUtf8("hasüo"), true, "has\xfco"},
        {"the euro sign is 0x80 in the code page", "admin", QString::fromUtf8("€uro"), true, "\x80uro"},
        {"a TAB with MD5 goes into the digest", "admin", QStringLiteral("p\tw"), true, "p\tw"},
        {"a letter of the code page without MD5",
         "admin",
         QString::fromUtf8("hasüo"),
         false,
         {},
         {"The password holds the letter \"\xc3\xbc\", which a login without MD5 cannot carry", useMD5}},
        {"a TAB without MD5",
         "admin",
         QStringLiteral("p\tw"),
         false,
         {},
         {"The password holds a TAB", useMD5}},
        // An account whose password really is "has?o" must not take "hasło".
        {"a letter outside the code page with MD5",
         "admin",
         QString::fromUtf8("hasło"),
         true,
         {},
         {"The password holds the letter \"\xc5\x82\", which no login can carry", another},
         QStringLiteral("has?o")},
        {"a letter outside the code page without MD5",
         "admin",
         QString::fromUtf8("hasło"),
         false,
         {},
         {"The password holds the letter \"\xc5\x82\", which no login can carry", another},
         QStringLiteral("has?o")},
        {"a sign beyond the basic plane",
         "admin",
         QString::fromUtf8("pw😀"),
         true,
         {},
         {"The password holds the character \"\xf0\x9f\x98\x80\"", another},
         QStringLiteral("pw?")},
        {"a user name beyond ASCII with MD5",
         QString::fromUtf8("zoë"),
         "s3cret",
         true,
         {},
         {"The user name holds the letter \"\xc3\xab\", which a login cannot carry", userName}},
        {"a user name beyond ASCII without MD5",
         QString::fromUtf8("zoë"),
         "s3cret",
         false,
         {},
         {"The user name holds the letter \"\xc3\xab\"", userName}},
        {"a user name outside the code page",
         QString::fromUtf8("Łukasz"),
         "s3cret",
         true,
         {},
         {"The user name holds the letter \"\xc5\x81\"", userName}},
    };
    AddProfile(QStringLiteral("Lab"));
    bool pictured = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The account is replaced for each case, so a login can succeed only with that case's name
        // and password. A null `stored` means the account has the typed password. With "has?o"
        // stored and "hasło" typed, a login that had put a question mark for the letter would get
        // in and fail the case.
        server.withState([&](twtest::ServerState& s) {
            s.controlAccounts.clear();
            s.controlAccounts.insert(c.user, c.stored.isNull() ? c.password : c.stored);
        });
        QPointer<fPhonebook_Connect> dialog = OpenDialog();
        dialog->setCurrentEntry(QStringLiteral("lab"));
        dialog->txtUsername()->setText(c.user);
        dialog->txtPassword()->setText(c.password);
        // The box is clicked, as a user would do, so its handler runs. A click toggles, and the
        // setting stays in the profile from the case before, so it is clicked only when its state
        // differs from the one wanted.
        if (dialog->chkMD5()->isChecked() != c.md5) dialog->chkMD5()->click();
        // Cleared so that the first journal entry is the login line of this case. The connection
        // count is kept for comparison instead, because it runs on across the cases.
        server.clearJournal();
        const int connections = server.connectionCount();
        if (!c.words.empty()) {
            // The expected pieces may stand in any order in the box, but all must be there. The
            // sentence that nothing was sent is common to the refusals and so is added here, not
            // in the table.
            std::vector<::testing::Matcher<const std::string&>> all;
            for (const std::string& w : c.words)
                all.push_back(HasSubstr(w));
            all.push_back(HasSubstr("Nothing was sent to the server."));
            auto& box = ui.message(::testing::AllOfArray(all)).icon(Icon::Exclamation).buttons(Buttons::OK);
            // One picture is enough: it is taken at the first MD5 case with a separate stored
            // password, the letter outside the code page.
            if (!pictured && c.md5 && !c.stored.isNull()) {
                pictured = true;
                box.onScreen([](QWidget* shown) {
                    twtest::saveScreenshot(shown,
                                           QStringLiteral("fPhonebook_Connect.passwordoutsidethecodepage"));
                });
            }
        }
        dialog->Connect();
        EXPECT_TRUE(ui.done());
        if (c.words.empty()) {
            ASSERT_TRUE(window->Connected());
            // With MD5 the secret is "#" followed by 32 hex digits, the digest of the stamp in
            // angle brackets and then the password's bytes. Without MD5 the bytes go as they are.
            // The stamp is the one the server gave for this connection, so the expected value has
            // to be worked out after the connect.
            const QByteArray secret =
                c.md5 ? "#" + QCryptographicHash::hash("<" + server.lastStamp() + ">" + c.bytes,
                                                       QCryptographicHash::Md5)
                                  .toHex()
                      : c.bytes;
            // The login is one line: the user name, a TAB, the secret and the line end. With the
            // TAB as separator, a plain password containing one could not be told from a further
            // field, while in a digest it does no harm.
            EXPECT_EQ(server.journal().value(0), c.user.toLatin1() + "\t" + secret + "\r\n");
            window->Disconnect();
        } else {
            EXPECT_FALSE(window->Connected());
            EXPECT_EQ(server.connectionCount(), connections) << "no connection made";
            EXPECT_TRUE(server.journal().isEmpty());
            ASSERT_TRUE(dialog) << "the dialog stays open with what was typed";
            EXPECT_EQ(dialog->txtPassword()->text(), c.password);
            // A refused case leaves its dialog open, while a successful one closes it. Unloading
            // it lets the next case open a dialog that shows none of this one's text.
            platform::ui::unload(dialog);
        }
    }
}

TEST_F(fPhonebook_ConnectTest, NoServerThereCannotBeEstablished) {
    const auto entry = AddProfile(QStringLiteral("Gone"));
    // A second server is started just to obtain a port and then stopped, so the connect goes to a
    // port that was free a moment ago and where nothing listens now. A fixed number could belong
    // to some other program.
    twtest::FakeCorvane closed;
    ASSERT_TRUE(closed.start());
    entry->Port(closed.port());
    closed.stop();
    ui.message(text("Connection to server could not be established.")).icon(Icon::Exclamation);
    EXPECT_FALSE(ConnectWith(QStringLiteral("Gone")));
}

TEST_F(fPhonebook_ConnectTest, CancelDuringASilentGreetingReportsTheCancel) {
    AddProfile(QStringLiteral("Lab"));
    // The server accepts the connection but sends no greeting, so Connect stays in its wait until
    // something ends it. That leaves time to look at the dialog in its connecting state.
    server.setGreetingEnabled(false);
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    QString caption;
    bool connectEnabled = true;
    // Pressed while the library waits for the greeting.
    QTimer::singleShot(0, dialog, [&] {
        // Caption and button state are copied here and checked after Connect has returned, because
        // by then the dialog has gone back to its idle look.
        caption = dialog->cmdCancel()->text();
        connectEnabled = dialog->cmdConnect()->isEnabled();
        twtest::saveScreenshot(dialog, QStringLiteral("fPhonebook_Connect.connecting"));
        dialog->cmdCancel()->click();
    });
    // The question and the report are scripted in the order they come: the click on Cancel asks
    // first, and only a Yes leads to the second box.
    ui.message(text("Are you sure you want cancel your connection?"), Answer::Yes).buttons(Buttons::YesNo);
    ui.message(text("Connection to the server was canceled.")).icon(Icon::Information);
    dialog->Connect();
    EXPECT_EQ(caption, "Cancel");
    EXPECT_FALSE(connectEnabled);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->cmdCancel()->text(), "Close");
    EXPECT_FALSE(window->Connected());
}

TEST_F(fPhonebook_ConnectTest, AGreetingThatCannotBeReadIsAnUnknownResponseNotACrash) {
    AddProfile(QStringLiteral("Lab"));
    // The greeting has a success code and a stamp but stops after the product name, so there is no
    // version from which a facade could be chosen.
    server.scriptGreeting(Reply::text("+00000 <1.2@fake> Corvane\r\n"));
    ui.message(StartsWith("Unknown Response: \r\n")).icon(Icon::Information);
    const auto before = ServerConnection::Current().Server();
    EXPECT_FALSE(ConnectWith(QStringLiteral("Lab")));
    EXPECT_NE(ServerConnection::Current().Server(), before);
    EXPECT_GT(ui.lastMessage().text.size(), QStringLiteral("Unknown Response: \r\n").size())
        << "the error's description follows";
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
}

// Here the login itself succeeds and the first request after it fails. The connect must then be
// taken back as a whole: logged out, a fresh server object, no group in the bar and no new stamp
// on the profile.
TEST_F(fPhonebook_ConnectTest, AFailingDomainListLeavesNoLoginOpen) {
    AddProfile(QStringLiteral("Lab"));
    server.scriptReply("DOMAINLIST", Reply::text("-00999 Strange\r\n"));
    ui.message(HasSubstr("unknown or unexpected response"), Answer::Abort);
    const qint32 stamp = modStartup::Profiles->CurrentConnectId();
    EXPECT_FALSE(ConnectWith(QStringLiteral("Lab")));
    // The server sees the end of the connection only when events are processed, so the test waits
    // for it. The journal is read after that, when the QUIT has had time to arrive.
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));
    EXPECT_TRUE(QuitSent()) << "the login was closed";
    // A port status of 0 means closed, and 7 is the value these tests find on an open, logged-in
    // connection.
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0);
    EXPECT_EQ(ServerConnection::Current().Server()->Address(), "") << "a fresh server object";
    EXPECT_EQ(ServerGroup(), nullptr);
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(modStartup::Profiles->CurrentConnectId(), stamp) << "not stamped";
}

TEST_F(fPhonebook_ConnectTest, TheDomainListOpensWhenWantedAndALossThereLeavesNothingConnected) {
    AddProfile(QStringLiteral("Lab"));
    // With this preference on, a connect goes on to open the domain list before it finishes. The
    // second half of the test uses that to break the connection at this late point.
    modStartup::Preferences->setDisplayDomains(true);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    EXPECT_EQ(window->OfficeBar()->SelectedItem()->Key(), "DOMN.DOMAINS");
    window->Disconnect();

    // The connection drops while the domain list loads.
    StandInView::onRefresh = [&] {
        // Dropping the connections acts on the server's side, and the client learns of it only
        // through the event loop. The wait makes sure the console knows of the loss before the
        // refresh returns and the connect goes on.
        server.dropConnections();
        ASSERT_TRUE(
            twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
    };
    // Read after the first connect, which was stamped, and before the second. The comparison below
    // therefore concerns only the connect that was lost.
    const qint32 stamp = modStartup::Profiles->CurrentConnectId();
    EXPECT_FALSE(ConnectWith(QStringLiteral("Lab")));
    EXPECT_FALSE(window->Connected());
    // The loss comes after the group has been added and the window has begun to show the connected
    // state, so the checks from here on cover what must be undone: the group, both status texts
    // and the buttons.
    EXPECT_EQ(ServerGroup(), nullptr) << "the group went with the connection";
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(ServerConnection::Current().IdleText(), "Not Connected.");
    EXPECT_TRUE(Button("CONNECT")->isVisible());
    EXPECT_EQ(modStartup::Profiles->CurrentConnectId(), stamp) << "not stamped";
}

TEST_F(fPhonebook_ConnectTest, ADialogUnloadedDuringTheConnectLeavesNoLoginOpen) {
    AddProfile(QStringLiteral("Lab"));
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    server.setGated(true); // the greeting waits
    // The order matters: the dialog is unloaded first and the gate opened after that, so the
    // greeting arrives when the dialog is already gone. Connect is still running at that moment
    // and has to end the connection without its form.
    QTimer::singleShot(0, [&] {
        platform::ui::unload(dialog);
        server.setGated(false);
    });
    dialog->Connect();
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));
    // The goodbye shows that the connection was ended in the regular way and not merely dropped
    // when the dialog went.
    EXPECT_TRUE(QuitSent()) << "the login was closed";
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ServerGroup(), nullptr);
    EXPECT_EQ(ServerConnection::Current().Server()->Address(), "") << "a fresh server object";
}

TEST_F(fPhonebook_ConnectTest, ASocketThatIsNotClosedIsResetOnlyWhenTheUserAgrees) {
    AddProfile(QStringLiteral("Lab"));
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    // Kept so that the old server object can still be examined after the reset has put another in
    // its place.
    const auto open = ServerConnection::Current().Server();
    // The box is matched by its whole text, so the two blanks between the sentences count.
    const char* question = "Winsock is not ready to make a connection.  Do you wish to attempt a reset?";
    ui.message(text(question), Answer::No).buttons(Buttons::YesNo);
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    dialog->Connect();
    EXPECT_EQ(ServerConnection::Current().Server(), open) << "declined: nothing changed";
    EXPECT_EQ(open->PortStatus(), 7);

    // Yes ends the open connection as the disconnect does: logged out, its windows closed.
    QPointer<QWidget> domains = platform::ui::loadedForm(ViewWindow::Domains);
    ui.message(text(question), Answer::Yes);
    dialog->Connect();
    EXPECT_EQ(open->PortStatus(), 0) << "the old connection was logged out";
    EXPECT_TRUE(QuitSent());
    EXPECT_TRUE(!domains || !platform::ui::isFormLoaded(domains));
    EXPECT_NE(ServerConnection::Current().Server(), open);
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 7) << "connected again on a fresh object";
    open->Disconnect();
}

TEST_F(fPhonebook_ConnectTest, AStartupProfileConnectsWithoutTheDialogOrOpensItAtThePassword) {
    AddProfile(QStringLiteral("First"));
    AddProfile(QStringLiteral("Marked"))->ConnectOnStartup(true);
    // Two profiles are marked, which the dialog's own check box would prevent. The startup connect
    // takes the first marked one in the list, so "Marked" ends up as the most recent and not "Also
    // marked".
    AddProfile(QStringLiteral("Also marked"))->ConnectOnStartup(true);
    window->ConnectOnStartup();
    EXPECT_TRUE(window->Connected());
    EXPECT_EQ(modStartup::Profiles->GetRecentPlace(0), "Marked");
    Settle();
    EXPECT_EQ(platform::ui::findForm<fPhonebook_Connect>(), nullptr) << "no dialog left";
    window->Disconnect();

    // Without a password the startup connect cannot go through on its own. It opens the dialog on
    // that profile with the cursor in the password box and shows no message.
    modStartup::Profiles->Item(QStringLiteral("Marked"))->Password(QString());
    window->ConnectOnStartup();
    EXPECT_FALSE(window->Connected());
    auto* dialog = platform::ui::findForm<fPhonebook_Connect>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->CurrentEntry(), "marked");
    // The dialog's own focus widget is asked, not the application's, so the check holds even when
    // the window is not the active one.
    EXPECT_EQ(dialog->focusWidget(), dialog->txtPassword());
    EXPECT_TRUE(window->Welcome()->isEnabled());

    // With no profile marked nothing happens.
    platform::ui::unload(dialog);
    // Both marked profiles must be cleared, because with one mark left the call below would try to
    // connect again.
    for (const auto& entry : modStartup::Profiles->NewEnum())
        entry->ConnectOnStartup(false);
    window->ConnectOnStartup();
    EXPECT_EQ(platform::ui::findForm<fPhonebook_Connect>(), nullptr);
}

TEST_F(fPhonebook_ConnectTest, AStartupConnectThatFailsReportsAndLeavesNoDialog) {
    // The second argument is the profile's password, one the server does not accept. Unlike a
    // connect started from the dialog, which stays open for another try, a failed startup connect
    // leaves no dialog behind.
    AddProfile(QStringLiteral("Marked"), QStringLiteral("wrong"))->ConnectOnStartup(true);
    ui.message(text("invalid username or password.")).icon(Icon::Information);
    window->ConnectOnStartup();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(platform::ui::findForm<fPhonebook_Connect>(), nullptr);
    EXPECT_TRUE(window->Welcome()->isEnabled());
}

// --- the dialog's own behaviour ------------------------------------------------------------

TEST_F(fPhonebook_ConnectTest, FieldsAreWrittenStraightIntoTheChosenProfileButNotWhileLoading) {
    const auto lab = AddProfile(QStringLiteral("Lab"));
    const auto other = AddProfile(QStringLiteral("Other"), QString());
    other->Port(110);
    other->UseMD5(false);
    // The profile whose id equals the current connect id counts as the most recent, so giving both
    // the value 5 makes "Other" the one the dialog opens with, although "Lab" was added first.
    other->ConnectionId(5);
    modStartup::Profiles->CurrentConnectId(5);
    auto* dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Corvane Server List");
    EXPECT_EQ(dialog->CurrentEntry(), "other") << "the most recent profile comes first";
    EXPECT_EQ(dialog->txtPort()->text(), "110");
    EXPECT_FALSE(dialog->chkMD5()->isChecked());
    EXPECT_EQ(dialog->txtPassword()->echoMode(), QLineEdit::Password);
    // Filling the boxes fires the same change signals as typing. If loading were not told apart
    // from typing, values of the profile being shown could land in another one.
    EXPECT_EQ(lab->Port(), server.port()) << "loading another profile wrote nothing into this one";

    dialog->cmbProfile()->setCurrentIndex(0);
    EXPECT_EQ(dialog->CurrentEntry(), "lab");
    EXPECT_EQ(dialog->txtUsername()->text(), "admin");
    dialog->txtServer()->setText(QStringLiteral(" host.example "));
    dialog->txtUsername()->setText(QStringLiteral("root"));
    EXPECT_EQ(lab->HostAddress(), " host.example ") << "untrimmed";
    EXPECT_EQ(lab->Username(), "root");
    // Only a number from 1 to 65535 reaches the profile. While a user is still typing, the box may
    // hold an empty or half-written value, and the profile keeps the last good port meanwhile.
    for (const char* bad : {"0", "65536", "", "12x"}) {
        dialog->txtPort()->setText(QString::fromLatin1(bad));
        EXPECT_EQ(lab->Port(), server.port()) << bad;
    }
    dialog->txtPort()->setText(QStringLiteral("65535"));
    EXPECT_EQ(lab->Port(), 65535);
    // The profile starts with MD5 and the saving of the password both on, so one click on each box
    // turns it off.
    dialog->chkMD5()->click();
    EXPECT_FALSE(lab->UseMD5());
    dialog->chkPassword()->click();
    EXPECT_FALSE(lab->SavePassword());

    // At most one profile connects at start.
    other->ConnectOnStartup(true);
    // The mark on the other profile is set directly, past the dialog. Clicking the box for "Lab"
    // must then take it away from "Other", a profile that is not on show.
    dialog->chkOnStartup()->click();
    EXPECT_TRUE(lab->ConnectOnStartup());
    EXPECT_FALSE(other->ConnectOnStartup());

    // An unknown key chooses the first profile.
    dialog->setCurrentEntry(QStringLiteral("nobody"));
    EXPECT_EQ(dialog->CurrentEntry(), "lab");
}

// Typing an unusable port leaves the profile alone, but Connect needs a number. It brings the box
// into the range first: empty and 0 become 1, and 99999 becomes 65535. The corrected value goes
// into the profile as well.
TEST_F(fPhonebook_ConnectTest, ConnectCorrectsThePortBoxFirst) {
    AddProfile(QStringLiteral("Lab"));
    auto* dialog = OpenDialog();
    struct Case {
        const char* typed;
        const char* corrected;
    };
    for (const Case& c : {Case{"", "1"}, Case{"0", "1"}, Case{"99999", "65535"}}) {
        dialog->txtPort()->setText(QString::fromLatin1(c.typed));
        // Nothing listens there: the connect fails after the correction.
        ui.message(testing::_).icon(Icon::Exclamation);
        dialog->Connect();
        EXPECT_EQ(dialog->txtPort()->text(), c.corrected) << c.typed;
        EXPECT_EQ(modStartup::Profiles->Item(QStringLiteral("Lab"))->Port(),
                  QString::fromLatin1(c.corrected).toInt());
    }
}

TEST_F(fPhonebook_ConnectTest, NewAddsAProfileAndRefusesAnExistingNameInAnyCase) {
    AddProfile(QStringLiteral("Lab"));
    auto* dialog = OpenDialog();
    // CreateNewEntry blocks while the modal form is open, so the steps to take inside it, and the
    // box the second click brings up, are scripted before the call.
    ui.modal("fPhonebook_New", [](QWidget* w) {
        auto* form = static_cast<fPhonebook_New*>(w);
        EXPECT_EQ(form->windowTitle(), "Add New Server Entry");
        form->cmdAdd()->click(); // empty: nothing, the dialog stays
        EXPECT_TRUE(form->isVisible());
        // The name is trimmed and compared without regard to case, so " LAB " meets the existing
        // "Lab". The form stays open after the refusal and the name can be corrected.
        form->txtProfile()->setText(QStringLiteral(" LAB "));
        form->cmdAdd()->click(); // the box comes from the script below
        EXPECT_TRUE(form->isVisible());
        form->txtProfile()->setText(QStringLiteral("  New Box "));
        twtest::saveScreenshot(form, ShellWindow::PhonebookNew);
        form->cmdAdd()->click();
    });
    ui.message(text("The entry already exists in the phonebook.")).icon(Icon::Information);
    dialog->CreateNewEntry();
    ASSERT_TRUE(ui.done());
    // Profiles are looked up by the trimmed name in lower case, here "new box", while the name
    // itself keeps its capitals. The checks after this give the defaults of a new profile.
    const auto added = modStartup::Profiles->Item(QStringLiteral("new box"));
    EXPECT_EQ(added->Profile(), "New Box");
    EXPECT_EQ(added->Port(), 6017);
    EXPECT_TRUE(added->UseMD5());
    EXPECT_TRUE(added->SavePassword());
    EXPECT_EQ(added->HostAddress(), "");
    EXPECT_EQ(dialog->CurrentEntry(), "new box");
    EXPECT_EQ(dialog->cmbProfile()->count(), 2);
    // The new profile has no address yet, so the cursor goes to the server box, the first thing
    // left to fill in.
    EXPECT_EQ(dialog->focusWidget(), dialog->txtServer());
}

TEST_F(fPhonebook_ConnectTest, AProfileNamedOutsideTheCodePageKeepsOneLineThroughConnectsAndTheClose) {
    // New "Łódź" at 127.0.0.1, connect; disconnect; its server changed to localhost, connect; close
    // the console. A restart finds the profile once, at localhost, with the last connect's stamp.
    const QString name = QString::fromUtf8("Łódź");
    AddProfile(QStringLiteral("Demo Server"));
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    ui.modal("fPhonebook_New", [&](QWidget* w) {
        auto* form = static_cast<fPhonebook_New*>(w);
        form->txtProfile()->setText(name);
        form->cmdAdd()->click();
    });
    dialog->CreateNewEntry();
    ASSERT_TRUE(ui.done());
    ASSERT_EQ(dialog->CurrentEntry(), name.toLower());
    dialog->txtServer()->setText(QStringLiteral("127.0.0.1"));
    // A new profile starts at port 6017, so the fake server's own port has to be typed in before
    // the connect.
    dialog->txtPort()->setText(QString::number(server.port()));
    dialog->txtUsername()->setText(QStringLiteral("admin"));
    dialog->txtPassword()->setText(QStringLiteral("s3cret"));
    dialog->Connect();
    ASSERT_TRUE(window->Connected());
    window->Disconnect();

    dialog = OpenDialog();
    EXPECT_EQ(dialog->CurrentEntry(), name.toLower()) << "the most recent profile";
    dialog->txtServer()->setText(QStringLiteral("localhost"));
    twtest::saveScreenshot(dialog, QStringLiteral("fPhonebook_Connect.lettersoutsidethecodepage"));
    dialog->Connect();
    ASSERT_TRUE(window->Connected());
    EXPECT_EQ(ServerConnection::Current().Address(), "localhost");
    window->Disconnect();

    // Two connects have saved the profiles by now. A name that did not survive the trip to the
    // file and back would show up here as a further entry in the list.
    dialog = OpenDialog();
    QStringList listed;
    for (int i = 0; i < dialog->cmbProfile()->count(); ++i)
        listed << dialog->cmbProfile()->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Demo Server", name}));
    EXPECT_EQ(modStartup::Profiles->GetRecentPlace(0), name);
    // With two profiles the places 0 and 1 are taken, so an extra copy of the name would fill
    // place 2.
    EXPECT_EQ(modStartup::Profiles->GetRecentPlace(2), "");
    platform::ui::unload(dialog);

    // The file name is taken before the shut-down, because the global phonebook is gone
    // afterwards.
    const QString file = modStartup::Profiles->FileName();
    window->Quit();
    // Quit only asks for the end of the console, and the work is done at the next tick. The null
    // check that follows makes sure the shut-down, with its save, has run before the file is read.
    window->RefreshTick(); // the shut-down, which saves the profiles
    ASSERT_EQ(modStartup::Profiles, nullptr);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The raw bytes are counted because reading the file through a phonebook could merge two lines
    // for the same profile and hide the second one.
    EXPECT_EQ(saved.readAll().count("\r\n"), 2) << "one line for each profile";
    Phonebook restarted;
    restarted.Load();
    ASSERT_EQ(restarted.Count(), 2);
    const auto lodz = restarted.NewEnum()[1];
    EXPECT_EQ(lodz->Profile(), name);
    EXPECT_EQ(lodz->HostAddress(), "localhost");
    // The first connect gave the profile the stamp 1 and the second the stamp 2, so 2 shows that
    // the later state was written.
    EXPECT_EQ(lodz->ConnectionId(), 2);
    EXPECT_EQ(restarted.GetRecentPlace(0), name);
}

TEST_F(fPhonebook_ConnectTest, CancellingNewClosesTheDialogOnlyWhenAsked) {
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    EXPECT_FALSE(dialog->cmdConnect()->isEnabled()) << "no profiles";
    EXPECT_TRUE(dialog->cmdProfileNew()->isEnabled());
    ui.modal("fPhonebook_New", [](QWidget* w) { static_cast<fPhonebook_New*>(w)->cmdCancel()->click(); });
    dialog->CreateNewEntry();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(platform::ui::isFormLoaded(dialog));

    dialog->setCloseOnNewProfile(true);
    // Closing the form by its window frame must count as a cancel just as the button does. With
    // the option set, the server list then closes too, as there is no new profile to go on with.
    ui.modal("fPhonebook_New", [](QWidget* w) { w->close(); });
    dialog->CreateNewEntry();
    // The dialog may be destroyed already or may only be unloaded and waiting for deletion. Either
    // is accepted.
    EXPECT_FALSE(dialog && platform::ui::isFormLoaded(dialog));
}

TEST_F(fPhonebook_ConnectTest, DeletingTheLastProfileDisablesTheFields) {
    AddProfile(QStringLiteral("Lab"));
    AddProfile(QStringLiteral("Other"));
    auto* dialog = OpenDialog();
    dialog->setCurrentEntry(QStringLiteral("other"));
    // Declining must leave both profiles in place. The question is scripted again with Yes for the
    // second click.
    ui.message(text("Are you sure you want to delete the profile 'Other' from the phonebook?"), Answer::No)
        .buttons(Buttons::YesNo);
    dialog->cmdProfileDel()->click();
    EXPECT_EQ(modStartup::Profiles->Count(), 2);
    ui.message(text("Are you sure you want to delete the profile 'Other' from the phonebook?"), Answer::Yes);
    dialog->cmdProfileDel()->click();
    // With the current profile gone, the dialog moves to one that remains. Only when the list is
    // empty does it have no entry, and then the boxes are cleared and disabled.
    EXPECT_EQ(dialog->CurrentEntry(), "lab");
    ui.message(text("Are you sure you want to delete the profile 'Lab' from the phonebook?"), Answer::Yes);
    dialog->cmdProfileDel()->click();
    EXPECT_EQ(modStartup::Profiles->Count(), 0);
    EXPECT_EQ(dialog->CurrentEntry(), "");
    EXPECT_EQ(dialog->txtServer()->text(), "");
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog->cmbProfile(), dialog->txtServer(), dialog->txtPort(),
                                         dialog->txtUsername(), dialog->txtPassword(), dialog->chkMD5(),
                                         dialog->lblServer(), dialog->cmdProfileDel(), dialog->cmdConnect()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // New and Cancel must stay usable, since they are the ways on from an empty list.
    EXPECT_TRUE(dialog->cmdProfileNew()->isEnabled());
    EXPECT_TRUE(dialog->cmdCancel()->isEnabled());
}

TEST_F(fPhonebook_ConnectTest, APasswordReachesTheProfileOnlyThroughALoginThatSucceeded) {
    // The server's password has changed; the profile still holds the old one.
    server.withState([](twtest::ServerState& s) {
        // Inserting under the existing name replaces the password, so the one in the profile is no
        // longer accepted.
        s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("n3w-pass"));
    });
    const auto lab = AddProfile(QStringLiteral("Lab"));
    // Puts the old password on disk, so the later readings of the file have something to compare
    // with.
    modStartup::Profiles->Save();
    // The file is read afresh at each call, so the result is what a restarted console would find
    // and not what is held in memory.
    auto saved = [] {
        Phonebook file;
        file.Load();
        return file.Exists(QStringLiteral("lab")) ? file.Item(QStringLiteral("lab"))->Password() : QString();
    };
    QPointer<fPhonebook_Connect> dialog = OpenDialog();

    // Unlike the other boxes, this one does not write into the profile as the text changes. The
    // typed password is used for the login and reaches the profile only when the server has
    // accepted it.
    dialog->txtPassword()->setText(QStringLiteral("typo"));
    ui.message(text("invalid username or password.")).icon(Icon::Information);
    dialog->Connect();
    ASSERT_FALSE(window->Connected());
    EXPECT_EQ(lab->Password(), "s3cret") << "the refused password stays out of the profile";
    modStartup::Profiles->Save(); // as the shut-down writes the profiles
    EXPECT_EQ(saved(), "s3cret");
    EXPECT_EQ(dialog->txtPassword()->text(), "typo") << "the box keeps what was typed, to correct it";

    dialog->txtPassword()->setText(QStringLiteral("n3w-pass"));
    dialog->Connect();
    ASSERT_TRUE(window->Connected());
    EXPECT_EQ(lab->Password(), "n3w-pass");
    // The test makes no save of its own here, so the new password can only have been written by
    // the connect.
    EXPECT_EQ(saved(), "n3w-pass") << "written with the connect's stamp";
}

TEST_F(fPhonebook_ConnectTest, ClosingForgetsThePasswordsThatAreNotToBeKept) {
    const auto kept = AddProfile(QStringLiteral("Kept"));
    const auto forgotten = AddProfile(QStringLiteral("Forgotten"));
    forgotten->SavePassword(false);
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    // No connect is running, so the button closes the dialog. That is the moment when passwords of
    // profiles marked as not to be saved are dropped from memory, while the others stay.
    dialog->cmdCancel()->click();
    EXPECT_EQ(kept->Password(), "s3cret");
    EXPECT_EQ(forgotten->Password(), "");
    EXPECT_FALSE(dialog && platform::ui::isFormLoaded(dialog));
}

} // namespace
