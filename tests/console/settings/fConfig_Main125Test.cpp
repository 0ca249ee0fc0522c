/*
 * Opens the server settings window against a fake server and checks its page tree, the reading and
 * saving of the server's files, the validation before saving and the ways of closing. A typical
 * test places files with putFile, calls Open, visits pages with Click, marks files as changed,
 * presses OK or Cancel and compares the commands the server received. sent() hands back the
 * commands since its previous call, so a bare sent() throws away what came before. Message boxes
 * are announced on ui before the action that raises them. The fixture's rows stand in for the page
 * controls: reading a file fills them and saving writes them out.
 */
#include "console/settings/fConfig_Main125.h"
#include "Screenshot.h"
#include "SettingsFixture.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/settings/SettingsPages.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;

namespace {

// Reading a file takes two commands: FILELIST to look for it, then CFGFILEGET to fetch it. For a
// file that is not there, the second one is not sent.
const QString kListServerTab = QStringLiteral("\"FILELIST\"\t\"\"\t\"server.tab\"");
const QString kGetServerTab = QStringLiteral("CFGFILEGET\tserver.tab");

QString ListOf(const char* tag) {
    return QStringLiteral("\"FILELIST\"\t\"\"\t\"%1\"").arg(QLatin1String(tag));
}
QString GetOf(const char* tag) {
    return QStringLiteral("CFGFILEGET\t") + QLatin1String(tag);
}
// The write names the file with a leading backslash, the read without one.
QString SetOf(const char* tag) {
    return QStringLiteral("CFGFILESET\t\\") + QLatin1String(tag);
}
// A file that was read, saved: read again first, then written.
QStringList Saved(const char* tag) {
    return {ListOf(tag), GetOf(tag), SetOf(tag)};
}

// The tree's nodes, depth first, each as its key with "+" when it is expanded.
QStringList TreeOf(platform::comctl::TreeView* tree) {
    QStringList out;
    // A std::function, because the lambda has to call itself. Children are listed even under a
    // collapsed node, so the result shows the whole tree, and "+" alone tells which branches are
    // open.
    std::function<void(platform::comctl::TreeNode*)> walk = [&](platform::comctl::TreeNode* node) {
        out << node->key() + (node->isExpanded() ? QStringLiteral("+") : QString());
        for (platform::comctl::TreeNode* child : node->childNodes())
            walk(child);
    };
    // The cast is unchecked: it relies on the tree holding TreeNode items and nothing else.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(static_cast<platform::comctl::TreeNode*>(tree->topLevelItem(i)));
    return out;
}

class fConfig_Main125Test : public SettingsFixture {};

} // namespace

TEST_F(fConfig_Main125Test, OpensOnTheServerPageWithTheTreeOfTheAccountsLevel) {
    const QStringList common = {"server+",
                                "server:general",
                                "server:general:error",
                                "server:general:gateways",
                                "server:general:userdef",
                                "server:smtp",
                                "server:smtp:sysreq",
                                "server:smtp:ipmap",
                                "server:smtp:restrictions",
                                "server:smtp:ipprop",
                                "server:smtp:hnprop",
                                "server:smtp:gw",
                                "server:smtp:fwd",
                                "server:smtp:relay",
                                "server:smtp:auth",
                                "server:smtp:extauth",
                                "server:pop3",
                                "server:pop3:ipmap",
                                "server:finger",
                                "server:pop3sync",
                                "server:dns",
                                "server:tls",
                                "spool",
                                "spam+",
                                "spam:spammers",
                                "spam:spamaddress",
                                "spam:custmaps"};
    // 27 common nodes and these 6 make 33; the two admin nodes of level 0 bring the count to 35.
    const QStringList filters = {"filter+",    "filter:in",   "filter:out",
                                 "filter:pre", "filter:post", "filter:postrcpt"};
    // The file has to exist for its page to need both read commands and to end up Loaded.
    putFile("\\smtpauth.tab", "\"joe\"\t\"secret\"\r\n");
    for (const qint32 level : {0, 2}) {
        SCOPED_TRACE(level);
        // Has to be set before Open, since the tree is compared straight after it and depends on
        // the level.
        modStartup::AccessSecurity = std::make_shared<LevelSecurity>(level);
        Open();
        const QStringList admin = level == 0 ? QStringList{"admin+", "admin:ipmap"} : QStringList{};
        EXPECT_EQ(TreeOf(window->tvOptions()), common + admin + filters);
        EXPECT_EQ(window->tvOptions()->count(), level == 0 ? 35 : 33);
        EXPECT_EQ(window->windowTitle(), "Corvane Server Configuration 1.25");
        EXPECT_EQ(window->fraBorder()->title(), "Server");
        EXPECT_EQ(window->CurrentPage(), "server");
        EXPECT_TRUE(window->pbOption(0)->isVisible());
        // The different case is deliberate: file names are matched without regard to it.
        EXPECT_TRUE(window->pConfigIsLoaded("Server.TAB"));
        EXPECT_EQ(sent(), (QStringList{kListServerTab, kGetServerTab}));
        // With neither default nor autoDefault set, Return in an edit box does not press OK and
        // save by accident.
        EXPECT_FALSE(window->cmdOk()->isDefault() || window->cmdOk()->autoDefault());
        EXPECT_EQ(window->cancelButton(), window->cmdCancel());

        // The other server.tab pages are not read again; another file once over two visits.
        for (const char* key :
             {"server:smtp", "server:tls", "spool", "server:smtp:auth", "server", "server:smtp:auth"})
            Click(key);
        EXPECT_EQ(window->ReadStateOf("smtpauth.tab"), ReadState::Loaded);
        EXPECT_EQ(sent(), (QStringList{ListOf("smtpauth.tab"), GetOf("smtpauth.tab")}));
        EXPECT_EQ(window->fraBorder()->title(), "Server - SMTP - Custom SMTP Users");
        // Exactly one panel shows at a time. Panel 11 belongs to server:smtp:auth, which is the
        // fifteenth node in the tree, so panel numbers do not follow the tree's order; other tests
        // ask PanelOf for them.
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ(window->pbOption(i)->isVisible(), i == 11) << i;
        if (level == 0) {
            // This file is not on the server, so looking for it is the single command sent. Going
            // back to the page already loaded sends nothing.
            Click("admin:ipmap");
            EXPECT_EQ(window->fraBorder()->title(), "Administrators - IP Address Restrictions");
            EXPECT_EQ(sent(), (QStringList{ListOf("ctrl.ipmap.tab")}));
            Click("server:smtp:auth");
            EXPECT_EQ(sent(), QStringList{});
            twtest::saveScreenshot(window, "fConfig_Main125");
        }
        window->cmdCancel()->click();
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        // Lets the closed window's pending events run before the next round opens another one.
        twtest::PumpPasses(2);
    }
}

// The tree is walked with the arrow keys alone, each key going where the focus is: Right opens a
// closed branch, Down goes on to the next node and Up back. Pages whose file is read on the way
// (the window takes no input meanwhile) leave the keys with the tree.
TEST_F(fConfig_Main125Test, TheArrowKeysWalkEveryNodeDownAndBackUp) {
    // Makes one page on the way go through a full read, the case in which the disabled window
    // could lose the tree's focus.
    putFile("\\userdef.tab", "\"Max\"\t\"5\"\r\n");
    Open();
    // QApplication::focusWidget() reports a widget of the active window, so the window has to be
    // active before the keys are sent.
    QApplication::setActiveWindow(window);
    platform::comctl::TreeView* tree = window->tvOptions();
    tree->setFocus();
    QStringList nodes = TreeOf(tree);
    // CurrentPage gives plain keys, so the "+" marks are removed before the two lists are
    // compared.
    nodes.replaceInStrings(QStringLiteral("+"), QString());
    ASSERT_EQ(nodes.size(), 35);

    bool keysReachTheTree = true;
    // Sends the key to whatever has the focus, as a real keyboard would, instead of straight to
    // the tree. Once the focus was elsewhere the flag stays false and both loops stop, so the
    // failure message names the last page reached.
    const auto press = [&](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        keysReachTheTree = keysReachTheTree && focus == tree;
        if (focus) QTest::keyClick(focus, key);
    };
    QStringList down{window->CurrentPage()};
    // Starts at 1 because the page shown on opening is already in the list: 35 nodes take 34
    // steps. On a collapsed branch such as server:general, Right opens it and leaves the
    // selection, then Down goes to server:general:error; one page is noted for each Down.
    for (int i = 1; i < nodes.size() && keysReachTheTree; ++i) {
        platform::comctl::TreeNode* node = tree->selectedNode();
        if (node && node->childCount() > 0 && !node->isExpanded()) press(Qt::Key_Right);
        press(Qt::Key_Down);
        down << window->CurrentPage();
    }
    EXPECT_TRUE(keysReachTheTree) << "after " << down.last().toStdString();
    EXPECT_EQ(down, nodes);
    EXPECT_EQ(window->fraBorder()->title(), "Message Filters - Post-RCPT SMTP Filters");

    // Every branch was opened on the way down, so Up alone is enough. Prepending turns the
    // backward walk into tree order, which lets it be compared with the same list.
    QStringList up{window->CurrentPage()};
    for (int i = 1; i < nodes.size() && keysReachTheTree; ++i) {
        press(Qt::Key_Up);
        up.prepend(window->CurrentPage());
    }
    EXPECT_TRUE(keysReachTheTree) << "after " << up.first().toStdString();
    EXPECT_EQ(up, nodes);
    EXPECT_TRUE(window->pConfigIsLoaded("userdef.tab"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(fConfig_Main125Test, TheEditorStaysAboveTheWindowItWasOpenedFrom) {
    // Registers the class under its name so that ShowServerSettings can create the window; the
    // empty creator at the end takes the registration away again.
    platform::ui::registerFormCreator("fConfig_Main125", [] { return new fConfig_Main125; });
    QWidget main;
    main.show();
    modGeneral::ShowServerSettings(&main);
    window = platform::ui::findForm<fConfig_Main125>();
    ASSERT_TRUE(window);
    // The native window handle, which carries the transient parent, exists once the window has
    // been shown, so events have to run first.
    twtest::PumpPasses(3);
    ASSERT_TRUE(window && window->windowHandle());
    EXPECT_TRUE(window->isVisible());
    // The transient parent is what keeps the editor above the main window on screen. It is still a
    // top-level window without a parent widget, so the main window does not own it.
    EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(window->parentWidget(), nullptr);
    platform::ui::registerFormCreator("fConfig_Main125", {});
}

TEST_F(fConfig_Main125Test, OnlyOneEditorOfAnyEditionIsOpen) {
    Open();
    sent();
    platform::ui::registerFormCreator("fConfig_Main125", [] { return new fConfig_Main125; });
    // The edition chooser creates an editor by name: it goes away and reads nothing.
    QPointer<QWidget> second = platform::ui::createForm("fConfig_Main125");
    ASSERT_TRUE(second);
    second->show();
    twtest::PumpPasses(3);
    EXPECT_FALSE(second && platform::ui::isFormLoaded(second));
    EXPECT_TRUE(platform::ui::isFormLoaded(window));
    EXPECT_EQ(sent(), QStringList{});
    // The Tools menu's command brings the open one to the front and opens nothing.
    modGeneral::ShowServerSettings();
    twtest::PumpPasses(2);
    int editors = 0;
    for (QWidget* form : platform::ui::forms())
        editors += qobject_cast<fConfig_Main125*>(form) ? 1 : 0;
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(sent(), QStringList{});
    // An editor of another edition keeps this one from opening, too.
    QWidget other;
    // A plain widget registered under another edition's name is enough to stand for that edition's
    // editor.
    other.setObjectName("fConfig_Main124");
    platform::ui::registerForm(&other);
    // This edition's own window has to go first, or it could be the one that keeps the third from
    // opening.
    window->hide();
    platform::ui::unload(window);
    twtest::PumpPasses(2);
    QPointer<fConfig_Main125> third = new fConfig_Main125;
    twtest::PumpPasses(2);
    EXPECT_FALSE(third && platform::ui::isFormLoaded(third));
    EXPECT_EQ(sent(), QStringList{});
    // The widget lives on the stack, so it is taken off the list of open forms before the test
    // returns.
    platform::ui::unload(&other);
    platform::ui::registerFormCreator("fConfig_Main125", {});
}

// A page whose file was not read (the console busy, the read aborted, an unexpected reply
// ignored) shows its controls disabled with a line saying so, is never written and is read on
// its next visit.
TEST_F(fConfig_Main125Test, AFileNotReadIsNeitherShownAsEditableNorWritten) {
    putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QStringList sent;
    };
    // The busy case sends nothing, since the page does not start a read while the console is
    // working. In the other two FILELIST succeeds and the scripted reply spoils CFGFILEGET, so
    // both commands are seen. Abort and Ignore differ in the answer alone and must end in the same
    // state.
    const Case cases[] = {
        {"busy",
         [] { ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List...")); },
         {}},
        {"aborted",
         [this] {
             server.scriptReply("CFGFILEGET", twtest::Reply::text("-00999 Something odd\r\n"));
             ui.message(HasSubstr("unexpected response"), Answer::Abort).buttons(Buttons::AbortRetryIgnore);
         },
         {ListOf("smtpgw.tab"), GetOf("smtpgw.tab")}},
        {"ignored",
         [this] {
             server.scriptReply("CFGFILEGET", twtest::Reply::text("-00999 Something odd\r\n"));
             ui.message(HasSubstr("unexpected response"), Answer::Ignore);
         },
         {ListOf("smtpgw.tab"), GetOf("smtpgw.tab")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows outlast a window, so those of the previous round would upset the checks for no
        // rows and for exactly one.
        rows.clear();
        Open();
        sent();
        const int panel = PanelOf("server:smtp:gw");
        c.prepare();
        Click("server:smtp:gw");
        // Ends the busy state of the first case; the later steps have to talk to the server.
        ServerConnection::Current().ShowIdle();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(window->ReadStateOf("smtpgw.tab"), ReadState::NotRead);
        EXPECT_TRUE(window->pbOption(panel)->isVisible());
        EXPECT_FALSE(window->pageBody(panel)->isEnabled());
        EXPECT_TRUE(window->lblNotRead(panel)->isVisible());
        EXPECT_THAT(window->lblNotRead(panel)->text().toStdString(),
                    HasSubstr("smtpgw.tab could not be read"));
        // The failed read delivered no rows, so a save at this point would replace the server's
        // routes with an empty list.
        EXPECT_TRUE(rows.value("smtpgw.tab").isEmpty());
        if (QString(c.what) == "busy") twtest::saveScreenshot(window, "fConfig_Main125.notread");

        // Marked changed all the same (as a list command would), OK does not write it. (A file
        // the server refuses keeps the window open here.)
        window->MarkModified("smtpgw.tab");
        window->MarkModified("server.tab");
        server.scriptReply("CFGFILESET", twtest::Reply::text(twtest::knownReply(twtest::Known::CannotOpenFile,
                                                                                server.edition())));
        ui.message("The file could not be located on the server.");
        ui.message(HasSubstr("saved on the server:\r\n\r\nserver.tab\r\n"));
        window->cmdOk()->click();
        // Nothing was sent for smtpgw.tab, and the warning above names server.tab alone: a file
        // skipped because it was not read is not reported as refused.
        EXPECT_EQ(sent(), Saved("server.tab"));
        ASSERT_TRUE(window->isVisible());
        // The mark is kept, so the file is saved once a later visit has read it.
        EXPECT_TRUE(window->IsModified("smtpgw.tab"));

        // The next visit reads it.
        Click("server");
        Click("server:smtp:gw");
        EXPECT_EQ(sent(), (QStringList{ListOf("smtpgw.tab"), GetOf("smtpgw.tab")}));
        EXPECT_EQ(window->ReadStateOf("smtpgw.tab"), ReadState::Loaded);
        EXPECT_TRUE(window->pageBody(panel)->isEnabled());
        EXPECT_FALSE(window->lblNotRead(panel)->isVisible());
        EXPECT_EQ(rows.value("smtpgw.tab").size(), 1);
        window->cmdOk()->click();
        // Both files are still marked, and now both are loaded. They go out in a fixed order,
        // server.tab before smtpgw.tab.
        EXPECT_EQ(sent(), (Saved("server.tab") + Saved("smtpgw.tab")));
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        twtest::PumpPasses(2);
    }
}

TEST_F(fConfig_Main125Test, AnAbsentFileIsEditableAndOkCreatesIt) {
    Open();
    sent();
    const int panel = PanelOf("server:general:userdef");
    Click("server:general:userdef");
    // An absent file costs one command: FILELIST does not find it, so there is nothing to fetch.
    EXPECT_EQ(sent(), QStringList{ListOf("userdef.tab")});
    EXPECT_EQ(window->ReadStateOf("userdef.tab"), ReadState::Absent);
    EXPECT_TRUE(window->pageBody(panel)->isEnabled());
    EXPECT_FALSE(window->lblNotRead(panel)->isVisible());

    // Looking again, failed, leaves it as it was.
    Click("server");
    // The reply is scripted for the lookup itself. An absent file is looked for again on each
    // visit while it is unchanged, and a failed lookup must not turn Absent into NotRead, which
    // would disable the page.
    server.scriptReply("FILELIST", twtest::Reply::text("-00999 Something odd\r\n"));
    ui.message(HasSubstr("unexpected response"), Answer::Abort);
    Click("server:general:userdef");
    EXPECT_EQ(sent(), QStringList{ListOf("userdef.tab")});
    EXPECT_EQ(window->ReadStateOf("userdef.tab"), ReadState::Absent);
    EXPECT_TRUE(window->pageBody(panel)->isEnabled());

    // Once something is entered it is not looked for again; OK creates it.
    rows["userdef.tab"] << ServerTable::Row{"maxmbsize", {"MaxMBSize", "10000"}};
    window->MarkModified("userdef.tab");
    Click("server");
    Click("server:general:userdef");
    // Reading now could overwrite what was entered, so a changed file is left alone on further
    // visits.
    EXPECT_EQ(sent(), QStringList{});
    window->cmdOk()->click();
    // Still not there when it is looked for again before it is written.
    EXPECT_EQ(sent(), (QStringList{ListOf("userdef.tab"), SetOf("userdef.tab")}));
    // Each field is quoted, the fields are joined by a tab and the record ends with CR LF.
    EXPECT_EQ(uploadsOf("userdef.tab"), QList<QByteArray>{"\"MaxMBSize\"\t\"10000\"\r\n"});
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
}

TEST_F(fConfig_Main125Test, NoInputReachesTheWindowWhileItTalksToTheServer) {
    putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n");
    QList<bool> enabledWhileBusy;
    // Status texts change around the server calls, so each text other than the idle one marks a
    // moment when the window is talking to the server.
    modStartup::MainWindow.SetStatusBarText = [&](const QString& t) {
        statusText = t;
        // Looked up on each call because the first texts arrive while Open is still running; there
        // may be no window yet, hence the null check.
        auto* editor = platform::ui::findForm<fConfig_Main125>();
        if (editor && t != ServerConnection::Current().IdleText()) enabledWhileBusy << editor->isEnabled();
    };
    Open();
    Click("server:smtp:gw");
    window->MarkModified("smtpgw.tab");
    EXPECT_EQ(window->pConfigUpdate(), QStringList{});
    // Two reads of two calls each, the file read again (two calls), one write.
    EXPECT_EQ(enabledWhileBusy, QList<bool>(7, false));
    // The lock has to be lifted again after the last call, or the window would stay dead.
    EXPECT_TRUE(window->isEnabled());
}

// Three changed files go in the order of the file table; one the server refuses keeps the window
// open, named, and is the only one OK sends again.
TEST_F(fConfig_Main125Test, SavesInOrderAndKeepsWhatTheServerRefused) {
    // Holds a comment line and a record with a single field, neither of which is an ordinary
    // route; both have to survive the save.
    putFile("\\smtpgw.tab", "# routes\r\n\"a.com\"\t\"[1.2.3.4]\"\r\n\"bad\"\r\n");
    putFile("\\userdef.tab", "\"MaxMBSize\"\t\"0\"\r\n");
    Open();
    // The pages are visited, and the files marked below, in an order other than the file table's,
    // so the order of the save cannot come from either.
    for (const char* key : {"server:general:userdef", "server:smtp:hnprop", "server:smtp:gw"})
        Click(key);
    EXPECT_EQ(window->ReadStateOf("smtp.hnprop.tab"), ReadState::Absent);
    rows["smtpgw.tab"] << ServerTable::Row{"b.com", {"b.com", "[5.6.7.8]"}};
    rows["smtp.hnprop.tab"] << ServerTable::Row{"mx.example.com", {"mx.example.com", "WhiteList=1"}};
    // Field 0 is the setting's name and field 1 its value, so this turns 0 into 5000.
    rows["userdef.tab"][0].fields[1] = "5000";
    for (const char* tag : {"userdef.tab", "smtp.hnprop.tab", "smtpgw.tab"})
        window->MarkModified(tag);
    sent();

    // The server cannot write smtp.hnprop.tab: a folder stands in its place.
    server.withState([](twtest::ServerState& s) { twtest::serverfiles::makeFolder(s, "\\smtp.hnprop.tab"); });
    ui.message("The file could not be located on the server.");
    ui.message(HasSubstr("These files could not be saved on the server:\r\n\r\nsmtp.hnprop.tab\r\n"))
        .icon(Icon::Exclamation);
    window->cmdOk()->click();
    // The folder does not count as the file when it is looked for, so there is no CFGFILEGET for
    // it before the write. The refusal does not stop the run: userdef.tab is still sent after it.
    EXPECT_EQ(sent(),
              (Saved("smtpgw.tab") + QStringList{ListOf("smtp.hnprop.tab"), SetOf("smtp.hnprop.tab")} +
               Saved("userdef.tab")));
    EXPECT_TRUE(window->isVisible());
    // The new route goes in after the last proper record and before "bad", and the comment line
    // stays on top.
    EXPECT_EQ(
        uploadsOf("smtpgw.tab"),
        QList<QByteArray>{"# routes\r\n\"a.com\"\t\"[1.2.3.4]\"\r\n\"b.com\"\t\"[5.6.7.8]\"\r\n\"bad\"\r\n"});
    EXPECT_EQ(uploadsOf("userdef.tab"), QList<QByteArray>{"\"MaxMBSize\"\t\"5000\"\r\n"});
    // A saved file loses its mark at once, even though another one failed, which is why the second
    // OK sends a single file.
    EXPECT_FALSE(window->IsModified("smtpgw.tab"));
    EXPECT_TRUE(window->IsModified("smtp.hnprop.tab"));

    server.withState(
        [](twtest::ServerState& s) { twtest::serverfiles::removeFolder(s, "\\smtp.hnprop.tab"); });
    window->cmdOk()->click();
    EXPECT_EQ(sent(), (QStringList{ListOf("smtp.hnprop.tab"), SetOf("smtp.hnprop.tab")}));
    EXPECT_EQ(uploadsOf("smtp.hnprop.tab").value(0), "\"mx.example.com\"\t\"WhiteList=1\"\r\n");
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
}

TEST_F(fConfig_Main125Test, ALostConnectionSendsNothingMore) {
    putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n");
    Open();
    for (const char* key : {"server:general:userdef", "server:smtp:gw"})
        Click(key);
    // Marked in the reverse of the table's order; the message and the commands below still follow
    // the table, with server.tab first.
    for (const char* tag : {"userdef.tab", "smtpgw.tab", "server.tab"})
        window->MarkModified(tag);
    sent();
    // The server takes the first write and closes without a reply, so the console cannot tell
    // whether server.tab was stored. That is why it is named apart from the two files never sent.
    server.scriptReply("CFGFILESET", twtest::Reply::closeOnly());
    // With the loss, which files reached the server: the one being written may have, the others did not.
    ui.message(uiseam::text(
        QStringLiteral(
            "The connection to the server has been lost.\r\n\r\nNot known whether saved (it was being sent): "
            "server.tab.\r\n\r\nNot saved: smtpgw.tab, userdef.tab.") +
        UnsentUploads::CutNote()));
    window->cmdOk()->click();
    // The write command of server.tab did go out, and nothing follows it for the other two files.
    EXPECT_EQ(sent(), Saved("server.tab"));
    EXPECT_EQ(disconnects, 1);
    // Unlike a refused file, a lost connection closes the window although changes are unsaved.
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
}

// The checks of the server.tab boxes, in their order: each shows its page and its warning, and
// nothing reaches the server.
TEST_F(fConfig_Main125Test, OkRefusesInvalidServerSettings) {
    ServerBoxes boxes;
    SettingsFileHandlers h;
    // The handler refers to the local boxes, so each case changes the values in place without
    // registering again.
    h.validate = [&boxes](fConfig_Main125& w) { return w.pConfigValidate_Server(boxes); };
    SettingsFiles::Register("server.tab", h);
    // A set that passes the checks, so that each case breaks a single value. The blanks around the
    // postmaster address belong to it: the cases after the postmaster ones get past that check
    // with them in place.
    auto valid = [] {
        ServerBoxes b;
        b.PrimaryDomain = "example.com";
        b.HeloDomain = "mail.example.com";
        b.POP3Domain = "example.com";
        b.SMTPServerDomain = "example.com";
        b.Postmaster = " postmaster@example.com ";
        b.TErrorAdmin = "t@example.com";
        b.ErrorAdmin = "e@example.com";
        b.Pop3SyncErrorAccount = "p@example.com";
        b.SmtpNoTLSAuths = true;
        b.SmtpNoTLSAuthsText = " plain,login ";
        return b;
    };
    struct Case {
        std::function<void(ServerBoxes&)> change;
        const char* page;
        const char* message;
    };
    // Listed in the order in which the checks run. The last two concern the authentication list: a
    // blank inside it ("plain, login") and an empty first entry (",plain") are both refused, and
    // both lead to the TLS page instead of the server page.
    const Case cases[] = {
        {[](ServerBoxes& b) { b.PrimaryDomain = "  "; }, "server", "The Primary Domain can not be blank."},
        {[](ServerBoxes& b) { b.PrimaryDomain = "example"; }, "server", "Invalid Primary Domain name."},
        {[](ServerBoxes& b) { b.HeloDomain = "mail..example.com"; }, "server", "Invalid Helo Domain name."},
        {[](ServerBoxes& b) { b.POP3Domain = "*.com"; }, "server", "Invalid default POP3 Domain name."},
        {[](ServerBoxes& b) { b.SMTPServerDomain = "-x.com"; }, "server",
         "Invalid default SMTP Domain name."},
        {[](ServerBoxes& b) { b.Postmaster.clear(); }, "server",
         "An email address for the Postmaster must be defined."},
        {[](ServerBoxes& b) { b.Postmaster = "postmaster"; }, "server", "Invalid Postmaster email address."},
        {[](ServerBoxes& b) { b.TErrorAdmin = "t@"; }, "server",
         "Invalid email address for the temporary errors administrator."},
        {[](ServerBoxes& b) { b.ErrorAdmin = "a@b@c.com"; }, "server",
         "Invalid email address for the delivery errors administrator."},
        {[](ServerBoxes& b) { b.Pop3SyncErrorAccount = "p@x"; }, "server",
         "Invalid email address for the POP3 Sync errors administrator."},
        {[](ServerBoxes& b) { b.SmtpNoTLSAuthsText = "plain, login"; }, "server:tls",
         "Invalid list of authentications available during non-encrypted connections."},
        {[](ServerBoxes& b) { b.SmtpNoTLSAuthsText = ",plain"; }, "server:tls",
         "Invalid list of authentications available during non-encrypted connections."},
    };
    Open();
    // Placed after Open, which is early enough: the file is first asked for when its page is
    // visited.
    putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n");
    Click("server:smtp:gw");
    // Only a list file changed: the server.tab boxes are checked all the same.
    window->MarkModified("smtpgw.tab");
    sent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes = valid();
        c.change(boxes);
        // Leaves the page of the previous refusal, so that the page found afterwards must have
        // been brought up by this one.
        Click("spool");
        ui.message(c.message).icon(Icon::Exclamation).buttons(Buttons::OK);
        window->cmdOk()->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->CurrentPage(), c.page);
        // The tree's selection has to move along with the page, or the two would show different
        // places.
        EXPECT_EQ(window->tvOptions()->selectedNode()->key(), c.page);
        EXPECT_EQ(sent(), QStringList{});
    }
    // Not checked: an empty or switched-off authentication list.
    boxes = valid();
    boxes.SmtpNoTLSAuthsText = "  ";
    EXPECT_TRUE(window->pConfigValidate());
    boxes.SmtpNoTLSAuthsText = ",";
    // A lone comma would be refused if the list were in use; switched off, it is not looked at.
    boxes.SmtpNoTLSAuths = false;
    EXPECT_TRUE(window->pConfigValidate());
    window->cmdOk()->click();
    // The server.tab boxes were checked, but the file itself was not changed and is therefore not
    // sent.
    EXPECT_EQ(sent(), Saved("smtpgw.tab"));
}

TEST_F(fConfig_Main125Test, TheAdministratorListMayNotBeEmptied) {
    int accounts = 0;
    SettingsFileHandlers h;
    // The count is read through the reference at each check, so setting accounts to 1 below is
    // enough to let the same window pass.
    h.validate = [&accounts](fConfig_Main125& w) { return w.pConfigValidate_CtrlAccounts(accounts); };
    SettingsFiles::Register("ctrlaccounts.tab", h);
    putFile("\\ctrlaccounts.tab", "\"admin\"\t\"0405\"\r\n");
    Open();
    Click("admin");
    EXPECT_TRUE(window->pConfigValidate()); // not changed: an empty list passes
    window->MarkModified("ctrlaccounts.tab");
    // Moves away first, so that landing on the admin page shows that the refusal brought it up.
    Click("spool");
    ui.message("You must have at least one Server Administrator.").icon(Icon::Exclamation);
    EXPECT_FALSE(window->pConfigValidate());
    EXPECT_EQ(window->CurrentPage(), "admin");
    accounts = 1;
    EXPECT_TRUE(window->pConfigValidate());
}

TEST_F(fConfig_Main125Test, CancelAndTheCloseButtonAskBeforeChangesAreLost) {
    const std::string question = "Are you sure you want to cancel?  Any changes made will be lost.";
    // Nothing changed: Cancel closes without a question.
    Open();
    window->cmdCancel()->click();
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    twtest::PumpPasses(2);

    Open();
    window->MarkModified("server.tab");
    sent();
    ui.message(question, Answer::No).buttons(Buttons::YesNo).icon(Icon::Question);
    window->cmdCancel()->click();
    EXPECT_TRUE(window->isVisible());
    // Closing from the frame asks the same question as Cancel, and No keeps the window open there
    // too.
    ui.message(question, Answer::No);
    platform::ui::closeWindow(window, platform::ui::CloseReason::User);
    EXPECT_TRUE(window->isVisible());
    ui.message(question, Answer::Yes);
    platform::ui::closeWindow(window, platform::ui::CloseReason::User);
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    EXPECT_EQ(sent(), QStringList{});
    twtest::PumpPasses(2);

    // The console closing it (disconnect, shut-down) asks nothing.
    Open();
    window->MarkModified("server.tab");
    platform::ui::closeWindow(window, platform::ui::CloseReason::Program);
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    twtest::PumpPasses(2);

    // Escape presses Cancel; OK with nothing changed closes without a check.
    Open();
    // A page that was never visited is enough: the question depends on the mark, not on whether
    // the file was read.
    window->MarkModified("smtpauth.tab");
    ui.message(question, Answer::Yes);
    // Sent to the window itself, so the result does not depend on which control has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    twtest::PumpPasses(2);
    SettingsFileHandlers refuse;
    // Fails the test as soon as it is called, which shows that OK skips the checks when nothing is
    // marked.
    refuse.validate = [](fConfig_Main125&) {
        ADD_FAILURE() << "checked";
        return false;
    };
    SettingsFiles::Register("server.tab", refuse);
    // Drops the reads of the earlier windows, so the last comparison covers this window alone: its
    // opening read and no write.
    sent();
    Open();
    window->cmdOk()->click();
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    EXPECT_EQ(sent(), (QStringList{kListServerTab, kGetServerTab}));
}

TEST_F(fConfig_Main125Test, NewItemKeysCountPerWindow) {
    Open();
    EXPECT_EQ(window->pNewItemKey(), "PARAM-1");
    EXPECT_EQ(window->pNewItemKey(), "PARAM-2");
    // Handing out keys does not count as a change, so Cancel closes without asking.
    window->cmdCancel()->click();
    twtest::PumpPasses(2);
    Open();
    EXPECT_EQ(window->pNewItemKey(), "PARAM-1");
}

namespace {

// A page area that notes when the window calls it.
class RecordingPart : public SettingsPart {
public:
    RecordingPart(fConfig_Main125& w, QStringList& log) : window_(w), log_(log) {
        // Panels run from 0 to 34, so finding the last one shows that the pages are in place
        // before the area is made.
        log_ << QStringLiteral("made, pages %1").arg(window_.pageBody(34) ? "there" : "missing");
    }
    void ApplyServerVersion(qint32 serverVersion) override {
        log_ << QStringLiteral("version %1").arg(serverVersion);
    }
    void CreateMenus() override { log_ << "menus"; }
    void SetUpLists() override {
        log_ << QStringLiteral("lists, %1 nodes").arg(window_.tvOptions()->count());
    }
    void ReleaseMenus() override { log_ << "released"; }

private:
    // Both are plain references: the log has to outlive the window, because "released" is added
    // while the window goes away.
    fConfig_Main125& window_;
    QStringList& log_;
};

} // namespace

// The page areas are made with the window and called at their opening steps, before the first
// page is read; their readers run with the loading flag set.
TEST_F(fConfig_Main125Test, PageAreasJoinAtTheirOpeningSteps) {
    QStringList log;
    // Registered before Open, because the window makes its areas while it is being created.
    SettingsPages::RegisterPart(
        "recording", [&log](fConfig_Main125& w) { return std::make_unique<RecordingPart>(w, log); });
    SettingsFileHandlers h;
    h.read = [&log](fConfig_Main125& w, ServerTable& table) {
        // The flag is set while a reader fills the controls, so a page can tell these changes from
        // the user's; it prints as 1 when set.
        log << QStringLiteral("read %1 record(s), loading %2").arg(table.Records().size()).arg(w.IsLoading());
    };
    SettingsFiles::Register("server.tab", h);
    Open();
    EXPECT_NE(window->Part<RecordingPart>(), nullptr);
    EXPECT_FALSE(window->IsLoading());
    window->cmdCancel()->click();
    // Runs the pending deletion now, while the log still exists, instead of at some later turn of
    // the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // An empty factory takes the area away again, so later windows do not call a lambda whose log
    // is gone.
    SettingsPages::RegisterPart("recording", {});
    // The menus and lists come after the version, so an area can fit them to it, and the 35 nodes
    // show that the tree is already filled when the lists are set up. The read comes after all of
    // these, so a reader finds its lists ready.
    EXPECT_EQ(log, (QStringList{"made, pages there", "version 125", "menus", "lists, 35 nodes",
                                "read 1 record(s), loading 1", "released"}));
}
