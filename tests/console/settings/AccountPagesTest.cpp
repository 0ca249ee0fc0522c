/*
 * Tests the settings pages for administrators, custom SMTP users and external SMTP methods through
 * the settings window, against a fake server. A test puts files on the server, opens a page,
 * queues the answers for the dialogs it is about to raise, edits rows and presses OK. It then
 * compares the list's rows, the commands in the order they were sent and the bytes uploaded. An
 * administrator's data is spread over ctrlaccounts.tab and a level file named after the account,
 * so much here concerns the order in which those are read and written and what a failure between
 * them leaves behind.
 */
#include "console/settings/AccountPages.h"
#include "EditorStandIns.h"
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/foundation/ServerConnection.h"
#include "console/settings/fConfig_CtrlAccounts.h"
#include "console/settings/fConfig_SMTPAuth.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

using platform::comctl::ListView;
using testing::HasSubstr;
using uiseam::text;

namespace {

// Gives a password as ctrlaccounts.tab stores it. The lines of smtpauth.tab below hold theirs as
// plain text.
QByteArray Encoded(const char* password) {
    return cvcomm121::CryptoAPI().CVEncrypt(QLatin1String(password)).toLatin1();
}
// Builds one line of a table file: quoted fields parted by tabs and ended by CRLF. Because the
// quotes are added with the field, an empty first field still makes the text non-empty, and the
// next field gets its tab.
QByteArray Line(std::initializer_list<QByteArray> fields) {
    QByteArray out;
    for (const QByteArray& f : fields)
        out += (out.isEmpty() ? "\"" : "\t\"") + f + "\"";
    return out + "\r\n";
}

// The access security in a mode the test switches, telling its watchers as the real one does.
class SwitchedSecurity : public Security {
public:
    explicit SwitchedSecurity(Mode mode) { mode_ = mode; }
    void Switch(Mode mode) { setMode(mode); }
};

// The server operations with every level file unreadable.
class LevelFilesUnreadable : public CCommands125 {
public:
    // The hyphen matters: "ctrl-bob.tab" fails, but "ctrlaccounts.tab" does not start with "ctrl-"
    // and is read as usual. The page thus gets its accounts and lacks just their levels.
    ServerResult FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) override {
        if (sFilename.startsWith(QLatin1String("ctrl-"))) return ServerResult::Failed;
        return CCommands125::FileRead(sFilename, sPath, sFileData);
    }
};

// Adds to the list-page fixture the account pages, a security object whose mode can be switched,
// and scripted answers for the dialogs.
class AccountPagesTest : public ListPagesFixture {
protected:
    void SetUp() override {
        ListPagesFixture::SetUp();
        AccountPages::Register();
        platform::ui::registerFormCreator("fConfig_SMTPExtAuth124", [] { return new ExtAuthStandIn; });
        ExtAuthStandIn::answers.clear();
        ExtAuthStandIn::given.clear();
        modStartup::AccessSecurity = security;
    }
    // The base fixture is torn down first, and then the accounts part is replaced by an empty one.
    void TearDown() override {
        ListPagesFixture::TearDown();
        SettingsPages::RegisterPart(QStringLiteral("accounts"), {});
    }

    // Opens the window, goes to the page and returns its list. Callers assert the pointer before
    // they use it.
    ListView* OpenOn(const char* page, const char* name) {
        Open();
        Click(QLatin1String(page));
        return List(QLatin1String(name));
    }
    // An empty optional means that the server has no such file, which is how the tests recognise a
    // removed level file.
    std::optional<QByteArray> FileOnServer(const QString& path) {
        return State([&](twtest::ServerState& s) { return twtest::serverfiles::read(s, path); });
    }
    // Presses OK; the window closes.
    void Save() {
        // The messages are pumped so that the closing can finish. By then the window may be gone
        // altogether, hence the null test before isVisible.
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        EXPECT_FALSE(window && window->isVisible());
    }

    // The administrator dialog: notes what it shows ("name|password|chosen option"), then takes
    // these values (the name only when adding); a null password cancels it.
    void Administrator(const char* user, const char* password, int option = 0) {
        // This only queues the answer; the dialog appears later, during the click on Edit or New,
        // so the call must come first. The values are captured by copy because the function has
        // returned by then.
        ui.modal(text("fConfig_CtrlAccounts"), [=, this](QWidget* f) {
            auto& w = *static_cast<fConfig_CtrlAccounts*>(f);
            // The search stops at 2 without asking the third button, so 2 means that neither
            // button 0 nor button 1 is checked.
            int chosen = 0;
            while (chosen < 2 && !w.optPermission(chosen)->isChecked())
                ++chosen;
            shown << w.txtUserName()->text() + "|" + w.txtPassword()->text() + "|" + QString::number(chosen);
            if (!password) {
                w.cmdCancel()->click();
                return;
            }
            // When an entry is changed the box is disabled, so callers may pass a null user for
            // it.
            if (w.txtUserName()->isEnabled()) w.txtUserName()->setText(QLatin1String(user));
            w.txtPassword()->setText(QLatin1String(password));
            w.txtPassword2()->setText(QLatin1String(password));
            // The buttons are not numbered like the levels in the files: button 1 is
            // "Administration Accounts", stored as 2, and button 2 is "Server Configuration",
            // stored as 1. Button 0 is "None".
            w.optPermission(option)->click();
            w.cmdAdd()->click();
        });
    }
    // The custom SMTP user dialog, likewise: "name|password|checked letters".
    void SMTPUser(const char* user, const char* password, const char* letters) {
        ui.modal(text("fConfig_SMTPAuth124"), [=, this](QWidget* f) {
            auto& w = *static_cast<fConfig_SMTPAuth*>(f);
            // Gives the letter for each box index: "RT" checks boxes 1 and 3.
            const QString order = QStringLiteral("MRVTZS"); // the boxes from the top
            QString checked;
            for (int i = 0; i < 6; ++i)
                if (w.chkSMTPPerms(i)->isChecked()) checked += order[i];
            // Noted before anything is typed, so the record holds what the page handed to the
            // dialog.
            shown << w.txtUserName()->text() + "|" + w.txtPassword()->text() + "|" + checked;
            if (w.txtUserName()->isEnabled()) w.txtUserName()->setText(QLatin1String(user));
            w.txtPassword()->setText(QLatin1String(password));
            w.txtPassword2()->setText(QLatin1String(password));
            // Every box is set, not just those named, so letters the entry had before are cleared
            // when they are missing here.
            for (int i = 0; i < 6; ++i)
                w.chkSMTPPerms(i)->setChecked(QLatin1String(letters).contains(order[i]));
            w.cmdAdd()->click();
        });
    }
    void Refusal(const char* message) {
        ui.message(text(QLatin1String(message))).icon(uiseam::Icon::Exclamation).buttons(uiseam::Buttons::OK);
    }
    // The dialog runs within the click, so its answer must already be queued when this is called.
    void Edit(const char* name, int row) {
        Select(List(QLatin1String(name)), {row});
        Page(QLatin1String(name))->cmdEdit()->click();
    }

    // The pages' AccessSecurity is this same object, so a Switch in the middle of a test reaches
    // an open page.
    std::shared_ptr<SwitchedSecurity> security = std::make_shared<SwitchedSecurity>(Security::Unlocked);
    QStringList shown;
};

// The level files are listed in the root named as the server lists it.
const QString kListLevels = QStringLiteral("\"FILELIST\"\t\"\"\t\"ctrl-*.tab\"");

// What a save of the administrators reads again first: ctrlaccounts.tab and the level files as
// they were read (each looked for, then read), then the level files' listing.
QStringList ReadAgain(const QStringList& levelFiles) {
    // One level file gives five commands: a listing and a read for ctrlaccounts.tab, the same pair
    // for the level file, and the listing of all level files.
    QStringList out;
    for (const QString& file : QStringList{"ctrlaccounts.tab"} + levelFiles)
        out << "\"FILELIST\"\t\"\"\t\"" + file + "\""
            << "CFGFILEGET\t" + file;
    return out << kListLevels;
}

} // namespace

TEST_F(AccountPagesTest, AdministratorsAreReadWithTheLevelOfTheirLevelFiles) {
    // Of two names that differ only in case the first one wins, so "admin" adds no row. The line
    // with three fields is passed over, and bob's "abc" does not decode and shows as an empty
    // password.
    putFile("\\ctrlaccounts.tab", Line({"Admin", Encoded("secret")}) + Line({"admin", Encoded("other")}) +
                                      Line({"bob", "abc"}) + Line({"carol", Encoded("c4")}) +
                                      Line({"x", "y", "z"}));
    putFile("\\ctrl-bob.tab", "SERVERCONFIGLEVEL=2\r\n");
    // The last line decides, so carol ends at level 1, "Server Configuration".
    putFile("\\ctrl-carol.tab", "SERVERCONFIGLEVEL=2\r\nSERVERCONFIGLEVEL=1\r\n");
    // No account is called ghost: the file is read but yields no row.
    putFile("\\ctrl-ghost.tab", "SERVERCONFIGLEVEL=1\r\n");
    server.clearJournal();
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"Admin/secret/None", "bob//Administration Accounts",
                                       "carol/c4/Server Configuration"}));
    // Keys are in lower case whatever the file's spelling; the row itself keeps "Admin".
    EXPECT_EQ(list->item(0)->key(), "admin");
    EXPECT_EQ(window->ReadStateOf("ctrlaccounts.tab"), ReadState::Loaded);
    const QStringList commands = sent();
    // The level files are listed once, after the accounts have been read, instead of being looked
    // for one by one.
    const qsizetype from = commands.indexOf(QStringLiteral("\"FILELIST\"\t\"\"\t\"ctrlaccounts.tab\""));
    ASSERT_GE(from, 0) << commands.join('\n').toStdString();
    EXPECT_EQ(commands.mid(from, 3), (QStringList{"\"FILELIST\"\t\"\"\t\"ctrlaccounts.tab\"",
                                                  "CFGFILEGET\tctrlaccounts.tab", kListLevels}));
    // Sorted because the test does not depend on the order in which the level files are read.
    QStringList levelReads = commands.mid(from + 3);
    levelReads.sort();
    EXPECT_EQ(levelReads, (QStringList{"CFGFILEGET\tctrl-bob.tab", "CFGFILEGET\tctrl-carol.tab",
                                       "CFGFILEGET\tctrl-ghost.tab"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-admin"));
}

TEST_F(AccountPagesTest, AnUnreadableLevelFileLeavesThePageUnread) {
    // Shown as "None", the account would lose its level file on the next OK.
    putFile("\\ctrlaccounts.tab", Line({"admin", Encoded("pw")}) + Line({"bob", Encoded("b")}));
    putFile("\\ctrl-bob.tab", "SERVERCONFIGLEVEL=1\r\n");
    // Replaces the operations before the page is opened, so that its first read already fails.
    ServerConnection::Current().setOperations(std::make_shared<LevelFilesUnreadable>());
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    EXPECT_EQ(window->ReadStateOf("ctrlaccounts.tab"), ReadState::NotRead);
    EXPECT_EQ(list->count(), 0);
    // A page that was not read has to stay disabled, or edits could be made to a list that does
    // not show the server's state.
    EXPECT_FALSE(window->pageBody(PanelOf("admin"))->isEnabled());

    // With working operations back, leaving the page and returning is enough to read it again,
    // because it still counts as not read.
    ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
    Click("server");
    Click("admin");
    EXPECT_EQ(window->ReadStateOf("ctrlaccounts.tab"), ReadState::Loaded);
    EXPECT_EQ(Rows(list), (QStringList{"admin/pw/None", "bob/b/Server Configuration"}));
}

TEST_F(AccountPagesTest, LevelFilesAreReadByTheirLastFinishedLine) {
    // The value is read as a number and rounded: " 1.6xyz" gives 2, "Administration Accounts". In
    // "1=2" the 1 counts. A line without "=", one starting with "#" and a last line without its
    // line end are passed over, and a 3 leaves the earlier 2 in force.
    const std::pair<const char*, const char*> cases[] = {
        {"", "None"},
        {"SERVERCONFIGLEVEL=2\r\n", "Administration Accounts"},
        {"serverconfiglevel=1=2\r\n", "Server Configuration"},
        {"SERVERCONFIGLEVEL=2\r\nSERVERCONFIGLEVEL=0\r\n", "None"},
        {"SERVERCONFIGLEVEL=2\r\nSERVERCONFIGLEVEL=3\r\n", "Administration Accounts"},
        {"SERVERCONFIGLEVEL\r\nSERVERCONFIGLEVEL 1\r\n", "None"},
        {"#SERVERCONFIGLEVEL=1\r\n\r\nSERVERCONFIGLEVEL=1", "None"},
        {"SERVERCONFIGLEVEL= 1.6xyz\r\n", "Administration Accounts"},
    };
    for (const auto& [file, level] : cases) {
        EXPECT_EQ(AccountPages::LevelOfFile(QLatin1String(file)), QLatin1String(level)) << file;
    }
    // The prefix and the extension match in any case, while the account name keeps its spelling.
    // An empty result means that the name is not that of a level file.
    EXPECT_EQ(AccountPages::AccountOfLevelFile("CTRL-Bob.TAB"), "Bob");
    EXPECT_EQ(AccountPages::AccountOfLevelFile("ctrl-.tab"), "");
    EXPECT_EQ(AccountPages::AccountOfLevelFile("ctrlaccounts.tab"), "");
}

TEST_F(AccountPagesTest, SavingWritesTheRestrictionsFirstAndRemovesStaleLevelFilesLast) {
    // The comment line and the two passwords that do not decode properly are there to show that a
    // save brings them back unchanged.
    putFile("\\ctrlaccounts.tab", "# administrators\r\n" + Line({"Admin", Encoded("pw")}) +
                                      Line({"Bob", "abc"}) + Line({"carol", "417q"}));
    putFile("\\ctrl-admin.tab", "SERVERCONFIGLEVEL=1\r\n");
    putFile("\\ctrl-Bob.tab", "SERVERCONFIGLEVEL=2\r\n");
    putFile("\\ctrl-ghost.tab", "SERVERCONFIGLEVEL=1\r\n");
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    // Bob's password does not decode (an odd number of digits), carol's has a pair that is no
    // number.
    ASSERT_EQ(Rows(list), (QStringList{"Admin/pw/Server Configuration", "Bob//Administration Accounts",
                                       "carol/$$/None"}));
    // A null password makes the dialog cancel, which must not mark the page as modified.
    Administrator(nullptr, nullptr);
    Edit("CtrlAccounts", 0);
    EXPECT_FALSE(window->IsModified("ctrlaccounts.tab"));
    // Admin gets full access, carol (password unedited) is barred from the configuration.
    Administrator(nullptr, "pw", 0);
    Edit("CtrlAccounts", 0);
    Administrator(nullptr, "$$", 2);
    Edit("CtrlAccounts", 2);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(shown, (QStringList{"Admin|pw|2", "Admin|pw|2", "carol|$$|0"}));
    EXPECT_EQ(Rows(list), (QStringList{"Admin/pw/None", "Bob//Administration Accounts",
                                       "carol/$$/Server Configuration"}));
    EXPECT_TRUE(window->IsModified("ctrlaccounts.tab"));
    // Discards the commands of the opening, so that the next call returns those of the save alone.
    sent();

    Save();
    // Restrictions are written before the accounts and lifted after them. An account without a
    // level file has full access, so if the save stopped halfway in another order, a restricted
    // account could stand there without its restriction. Bob's file is written under the
    // lower-case name, and ghost's, which belongs to no account, is removed with Admin's.
    EXPECT_EQ(sent(), (ReadAgain({"ctrl-admin.tab", "ctrl-Bob.tab", "ctrl-ghost.tab"}) +
                       QStringList{kListLevels, "CFGFILESET\t\\ctrl-bob.tab", "CFGFILESET\t\\ctrl-carol.tab",
                                   "CFGFILESET\t\\ctrlaccounts.tab", "CFGFILESET\t\\ctrl-admin.tab",
                                   "CFGFILESET\t\\ctrl-ghost.tab"}));
    EXPECT_EQ(uploadsOf("ctrl-bob.tab"), QList<QByteArray>{"SERVERCONFIGLEVEL=2\r\n"});
    EXPECT_EQ(uploadsOf("ctrl-carol.tab"), QList<QByteArray>{"SERVERCONFIGLEVEL=1\r\n"});
    // Unedited passwords go back as they were read, also where they do not decode.
    EXPECT_EQ(uploadsOf("ctrlaccounts.tab"),
              QList<QByteArray>{"# administrators\r\n" + Line({"Admin", Encoded("pw")}) +
                                Line({"Bob", "abc"}) + Line({"carol", "417q"})});
    EXPECT_FALSE(FileOnServer("\\ctrl-admin.tab"));
    EXPECT_FALSE(FileOnServer("\\ctrl-ghost.tab"));
    // (The server keeps its files with LF line ends.)
    EXPECT_EQ(FileOnServer("\\ctrl-carol.tab"), QByteArray("SERVERCONFIGLEVEL=1\n"));
}

TEST_F(AccountPagesTest, ARootThatCannotBeListedIsAFailureNeverAnAccountWithoutLevel) {
    putFile("\\ctrlaccounts.tab", Line({"admin", Encoded("pw")}) + Line({"bob", Encoded("b")}));
    putFile("\\ctrl-bob.tab", "SERVERCONFIGLEVEL=1\r\n");
    Open();
    const int panel = PanelOf("admin");
    // ctrlaccounts.tab is found, the root's listing of the level files is refused.
    const auto refuseRootOnce = [this] {
        // Scripted replies are used up in order: the first answers the search for
        // ctrlaccounts.tab, the second the listing of the level files. Later listings get the
        // server's real answer.
        server.scriptReply("FILELIST",
                           twtest::Reply::text("+00100 OK\r\n\"ctrlaccounts.tab\"\t\"40\"\r\n.\r\n"));
        server.scriptReply("FILELIST", twtest::Reply::text("-00211 Listing directory not found\r\n"));
    };
    refuseRootOnce();
    ui.message("The directory could not be located on the server.");
    Click("admin");
    ASSERT_TRUE(ui.done());
    ListView* list = List(QLatin1String("CtrlAccounts"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(window->ReadStateOf("ctrlaccounts.tab"), ReadState::NotRead);
    EXPECT_FALSE(window->pageBody(panel)->isEnabled());
    EXPECT_TRUE(window->lblNotRead(panel)->isVisible());

    // Shown again, bob's restriction is read and lifted.
    Click("server");
    Click("admin");
    // That bob appears with his level shows that the refused listing was not remembered as "no
    // level files".
    ASSERT_EQ(Rows(list), (QStringList{"admin/pw/None", "bob/b/Server Configuration"}));
    EXPECT_FALSE(window->lblNotRead(panel)->isVisible());
    Administrator(nullptr, "b", 0);
    Edit("CtrlAccounts", 1);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(shown, QStringList{"bob|b|2"});
    EXPECT_EQ(Rows(list).last(), "bob/b/None");
    sent();

    // A save that cannot list the root writes nothing: the stale level file is not overlooked.
    // (The files are read again first, as they were read.)
    const auto listed = [](const char* file) {
        return twtest::Reply::text("+00100 OK\r\n\"" + QByteArray(file) + "\"\t\"21\"\r\n.\r\n");
    };
    // The save sends four listings: the searches for ctrlaccounts.tab and ctrl-bob.tab, the level
    // files' listing of the reading again, and the one the save makes for itself. The first three
    // succeed and only the last is refused.
    server.scriptReply("FILELIST", listed("ctrlaccounts.tab"));
    server.scriptReply("FILELIST", listed("ctrl-bob.tab"));
    server.scriptReply("FILELIST", listed("ctrl-bob.tab"));
    server.scriptReply("FILELIST", twtest::Reply::text("-00211 Listing directory not found\r\n"));
    ui.message("The directory could not be located on the server.");
    // The failed listing is reported under ctrlaccounts.tab, the file to which the page's state
    // belongs.
    ui.message(HasSubstr("saved on the server:\r\n\r\nctrlaccounts.tab\r\n"));
    window->cmdOk()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(sent(), (ReadAgain({"ctrl-bob.tab"}) + QStringList{kListLevels}));
    EXPECT_EQ(FileOnServer("\\ctrl-bob.tab"), QByteArray("SERVERCONFIGLEVEL=1\r\n"));

    // The refused save kept the edit, so pressing OK once more completes it without another change
    // in the dialog.
    Save();
    EXPECT_EQ(sent(),
              (ReadAgain({"ctrl-bob.tab"}) +
               QStringList{kListLevels, "CFGFILESET\t\\ctrlaccounts.tab", "CFGFILESET\t\\ctrl-bob.tab"}));
    // A level file is removed by uploading it with no content; the server then has no such file.
    EXPECT_EQ(uploadsOf("ctrl-bob.tab"), QList<QByteArray>{QByteArray()});
    EXPECT_FALSE(FileOnServer("\\ctrl-bob.tab"));
}

TEST_F(AccountPagesTest, AFailedLevelWriteChangesNothingElse) {
    const QByteArray accounts = Line({"admin", Encoded("pw")}) + Line({"bob", Encoded("b")});
    putFile("\\ctrlaccounts.tab", accounts);
    putFile("\\ctrl-admin.tab", "SERVERCONFIGLEVEL=1\r\n");
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    // One restriction is added and one lifted, so the save has something to do both before and
    // after the accounts.
    Administrator(nullptr, "b", 1);
    Edit("CtrlAccounts", 1);
    Administrator(nullptr, "pw", 0);
    Edit("CtrlAccounts", 0);
    ASSERT_TRUE(ui.done());
    sent();

    // The refused write is the first one of the save, bob's new level file. Neither the accounts
    // nor the removal of admin's file may follow it.
    server.scriptReply("CFGFILESET", twtest::Reply::text(twtest::knownReply(twtest::Known::CannotOpenFile,
                                                                            server.edition())));
    ui.message("The file could not be located on the server.");
    ui.message(HasSubstr("saved on the server:\r\n\r\nctrlaccounts.tab\r\n"));
    window->cmdOk()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(sent(),
              (ReadAgain({"ctrl-admin.tab"}) + QStringList{kListLevels, "CFGFILESET\t\\ctrl-bob.tab"}));
    EXPECT_EQ(FileOnServer("\\ctrlaccounts.tab"), accounts);
    EXPECT_EQ(FileOnServer("\\ctrl-admin.tab"), QByteArray("SERVERCONFIGLEVEL=1\r\n"));
    // The page must stay modified, or the next OK would have nothing to save and bob would remain
    // unrestricted.
    EXPECT_TRUE(window->IsModified("ctrlaccounts.tab"));

    // The next OK finishes the job.
    Save();
    EXPECT_EQ(sent(), (ReadAgain({"ctrl-admin.tab"}) + QStringList{kListLevels, "CFGFILESET\t\\ctrl-bob.tab",
                                                                   "CFGFILESET\t\\ctrlaccounts.tab",
                                                                   "CFGFILESET\t\\ctrl-admin.tab"}));
    EXPECT_FALSE(FileOnServer("\\ctrl-admin.tab"));
}

TEST_F(AccountPagesTest, OkRefusesNoAdministratorAndAKeyThatCannotNameItsLevelFile) {
    // The blank makes "a b" a name the dialog would refuse, yet one that a file can already
    // contain along with its level.
    putFile("\\ctrlaccounts.tab", Line({"admin", Encoded("pw")}) + Line({"a b", Encoded("pw")}));
    putFile("\\ctrl-a b.tab", "SERVERCONFIGLEVEL=2\r\n");
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    // The rows are sorted by name when they are read; the file has admin first.
    ASSERT_EQ(Rows(list), (QStringList{"a b/pw/Administration Accounts", "admin/pw/None"}));
    // Adding dave gives the save a change to work on. The refusal concerns a row that was not
    // touched.
    Administrator("dave", "d", 0);
    Page("CtrlAccounts")->cmdNew()->click();
    // Another page is shown before OK, so the test can see that the refusal brings the
    // administrators back into view.
    Click("server");
    sent();
    Refusal(
        "The access of the server administrator \"a b\" cannot be restricted: the name is not a valid user "
        "name. Give it full access, or remove it and add it again under a valid name.");
    window->cmdOk()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(window->CurrentPage(), "admin");
    // The check comes before any traffic: not even the reading again has been sent.
    EXPECT_TRUE(sent().isEmpty());

    list->selectAll();
    Type(list, Qt::Key_Delete);
    ASSERT_EQ(list->count(), 0);
    Click("server");
    Refusal("You must have at least one Server Administrator.");
    window->cmdOk()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(window->CurrentPage(), "admin");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(AccountPagesTest, PasswordsStayOutOfSightOnceLockedAndTheRealOnesAreSaved) {
    security->Switch(Security::Locked);
    putFile("\\ctrlaccounts.tab", Line({"admin", Encoded("pw")}) + Line({"eve", ""}));
    ListView* list = OpenOn("admin", "CtrlAccounts");
    ASSERT_TRUE(list);
    // Eve has no password but shows the same asterisks as admin, so the mask does not tell an
    // empty password from a set one.
    EXPECT_EQ(Rows(list), (QStringList{"admin/************/None", "eve/************/None"}));

    // New while locked; eve, hidden with no password, is given "" and keeps the new one.
    Administrator("Dave", "d1", 1);
    Page("CtrlAccounts")->cmdNew()->click();
    Administrator(nullptr, "e2", 0);
    Edit("CtrlAccounts", 1);
    ASSERT_TRUE(ui.done());
    // The dialog gets eve's real, empty password and not the mask, which would otherwise be saved
    // as her password when confirmed.
    EXPECT_EQ(shown, (QStringList{"||0", "eve||0"}));
    // A new row goes to the end of the list and is not sorted in.
    EXPECT_EQ(Rows(list), (QStringList{"admin/************/None", "eve/************/None",
                                       "Dave/************/Administration Accounts"}));
    EXPECT_EQ(list->item(2)->key(), "dave");
    // Unlocking shows nothing of the rows already there; a row added now is shown, and
    // locking again masks it.
    security->Switch(Security::Unlocked);
    Administrator("fay", "f3", 0);
    Page("CtrlAccounts")->cmdNew()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(Rows(list).mid(2), (QStringList{"Dave/************/Administration Accounts", "fay/f3/None"}));
    security->Switch(Security::Locked);
    EXPECT_EQ(Rows(list).last(), "fay/************/None");
    // The dialog still gets the real password of a masked row.
    Administrator(nullptr, "f3", 0);
    Edit("CtrlAccounts", 3);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(shown.last(), "fay|f3|0");
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-admin-locked"));

    // Saving needs the real passwords behind the masked rows, whatever the list shows.
    security->Switch(Security::Unlocked);
    Save();
    const QList<QByteArray> written = uploadsOf("ctrlaccounts.tab");
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], Line({"admin", Encoded("pw")}) + Line({"eve", Encoded("e2")}) +
                              Line({"Dave", Encoded("d1")}) + Line({"fay", Encoded("f3")}));
    // The encoded mask in the file would mean that a real password had been overwritten.
    EXPECT_FALSE(written[0].contains(Encoded("************")));
    EXPECT_EQ(uploadsOf("ctrl-dave.tab"), QList<QByteArray>{"SERVERCONFIGLEVEL=2\r\n"});
}

TEST_F(AccountPagesTest, CustomSMTPUsersKeepTheirPasswordsAndRewriteTheirLetters) {
    // "Joe" repeats joe in another case and is dropped. Ann's line lacks the permission field: it
    // gives no row, but is kept for the save.
    putFile("\\smtpauth.tab", Line({"joe", "j1", "RM"}) + Line({"Joe", "x", "M"}) + Line({"ann", "a1"}));
    ListView* list = OpenOn("server:smtp:auth", "SMTPAuth");
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"joe/j1/RM"}));

    // Confirmed unchanged, the letters come back in the dialog's order.
    SMTPUser(nullptr, "j1", "MR");
    Edit("SMTPAuth", 0);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(shown, QStringList{"joe|j1|MR"});
    EXPECT_EQ(Rows(list), (QStringList{"joe/j1/MR"}));
    EXPECT_TRUE(window->IsModified("smtpauth.tab"));

    security->Switch(Security::Locked);
    EXPECT_EQ(Rows(list), (QStringList{"joe/************/MR"}));
    SMTPUser("joe", "other", "M");
    // Queued after the dialog's answer because the page compares names once the dialog has been
    // confirmed; the message follows the dialog.
    Refusal("The custom SMTP username already exists.");
    Page("SMTPAuth")->cmdNew()->click();
    SMTPUser("kim", "k2", "RT");
    Page("SMTPAuth")->cmdNew()->click();
    security->Switch(Security::Unlocked);
    // Joe's row was masked by the earlier lock. Changing it after unlocking stores the new
    // password but leaves the row masked.
    SMTPUser(nullptr, "j9", "MR");
    Edit("SMTPAuth", 0);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(shown.last(), "joe|j1|MR");
    EXPECT_EQ(Rows(list), (QStringList{"joe/************/MR", "kim/************/RT"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-smtp-auth"));

    Save();
    // The entries come first, with kim after joe, then ann's incomplete line as it was. The
    // repeated "Joe" is gone.
    EXPECT_EQ(uploadsOf("smtpauth.tab"),
              QList<QByteArray>{Line({"joe", "j9", "MR"}) + Line({"kim", "k2", "RT"}) + Line({"ann", "a1"})});
}

TEST_F(AccountPagesTest, ExternalMethodsKeepTheirLinesAndRefuseAKnownName) {
    // The blanks before the first tab are deliberate: a line rebuilt from its fields would lose
    // them, so they show whether the original text is kept.
    const QByteArray odd = "\"pam\"\t\"/bin/auth\"  \t\"-u\"\t\"@@USER\"\t\"@@PASS\"\r\n";
    // "lonely" has no command and gives no row, and "PAM" repeats pam in another case.
    putFile("\\smtpextauth.tab", "\"lonely\"\r\n" + odd + Line({"ldap", "ldapauth"}) + Line({"PAM", "dup"}));
    ListView* list = OpenOn("server:smtp:extauth", "SMTPExtAuth");
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"ldap/ldapauth", "pam//bin/auth -u @@USER @@PASS"}));
    // The tag holds the whole line as read, without its line end; chopped(2) takes off the CRLF.
    EXPECT_EQ(list->item(1)->tag(), QString::fromLatin1(odd.chopped(2)));

    // Confirmed unchanged: nothing is marked. A known name is refused; a new one is added.
    ExtAuthStandIn::answers = {QString::fromLatin1(odd.chopped(2)), std::nullopt,
                               QStringLiteral("\"Ldap\"\t\"other\""),
                               QStringLiteral("\"cram\"\t\"/bin/cram\"\t\"-x\"")};
    // The first edit gets the same line back and the second a null answer, a cancel. Neither
    // counts as a change.
    Edit("SMTPExtAuth", 1);
    Edit("SMTPExtAuth", 1);
    EXPECT_FALSE(window->IsModified("smtpextauth.tab"));
    Refusal("The external SMTP authentication method already exists.");
    Page("SMTPExtAuth")->cmdNew()->click();
    ASSERT_TRUE(ui.done());
    EXPECT_FALSE(window->IsModified("smtpextauth.tab"));
    Page("SMTPExtAuth")->cmdNew()->click();
    // Changing a row hands its line to the dialog and adding one hands over an empty text. The
    // answers are used in the order they were queued.
    EXPECT_EQ(ExtAuthStandIn::given, (QStringList{QString::fromLatin1(odd.chopped(2)),
                                                  QString::fromLatin1(odd.chopped(2)), "", ""}));
    EXPECT_EQ(Rows(list).last(), "cram//bin/cram -x");

    // A changed line replaces the tag and the command; the name stays.
    ExtAuthStandIn::answers = {QStringLiteral("\"ldap\"\t\"ldapauth\"\t\"-v\"")};
    // Row 0 is ldap, as the list is sorted by name, though its line comes after pam's in the file.
    Edit("SMTPExtAuth", 0);
    EXPECT_EQ(Rows(list).first(), "ldap/ldapauth -v");
    EXPECT_TRUE(window->IsModified("smtpextauth.tab"));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-smtp-extauth"));

    // The lines stay in the file's order whatever the list shows; the new one comes last.
    Save();
    // The line of pam goes back byte for byte, with its odd blanks, and "lonely" is kept. The
    // repeated "PAM" is not written.
    EXPECT_EQ(uploadsOf("smtpextauth.tab"),
              QList<QByteArray>{"\"lonely\"\r\n" + odd + Line({"ldap", "ldapauth", "-v"}) +
                                Line({"cram", "/bin/cram", "-x"})});
}

TEST_F(AccountPagesTest, OlderEditionsReadABaseChallengeBeforeTheCommand) {
    // A row needs three fields: name, challenge and command. "two" has no third field and is
    // dropped, and "THREE" repeats a name in another case. An empty challenge is allowed, and
    // further fields join the command with one blank each, giving "/bin/y -a @@USER". Blanks
    // inside a field, as in " /bin/x ", are kept.
    const ServerTable table =
        ServerTable::Parse(QStringLiteral("\"two\"\t\"cmd\"\r\n"
                                          "\"three\"\t\"c=\"\t\" /bin/x \"\r\n"
                                          "\"five\"\t\"\"\t\"/bin/y\"\t\"-a\"\t\"@@USER\"\r\n"
                                          "\"THREE\"\t\"dup\"\t\"z\"\r\n"));
    QStringList rows;
    for (const AccountPages::OlderExtAuthRow& r : AccountPages::OlderExtAuthRows(table))
        rows << r.name + "|" + r.challenge + "|" + r.command;
    EXPECT_EQ(rows, (QStringList{"three|c=| /bin/x ", "five||/bin/y -a @@USER"}));
}
