#include "console/properties/CustomActionsTab.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "StandIns.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;
using uiseam::text;

namespace {

const QString kFile = QStringLiteral("\\domains\\a.com\\joe\\mailproc.tab");
const QColor kRed(255, 0, 0);

// A window carrying the tab for joe@a.com, as the property windows do: a lost connection
// hides it.
class HostWindow : public QWidget, public IAccountTabHost {
public:
    HostWindow() : tab(*this, QStringLiteral("Could not retrieve custom actions."), this) {
        setObjectName(QStringLiteral("CustomActionsHost"));
        resize(520, 320);
        (new QVBoxLayout(this))->addWidget(&tab);
    }
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    void ConnectionLost() override {
        // Counted as well as hidden, because a second report would leave the window hidden just
        // the same.
        ++losses;
        hide();
    }
    // Held by value although the window is also its parent: members are destroyed before the
    // QWidget base deletes its children, so the tab has left the parent by then and is not deleted
    // twice.
    CustomActionsTab tab;
    int losses = 0;
};

class CustomActionsTabTest : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        window.show();
    }
    void TearDown() override {
        window.hide();
        MailboxDialogFixture::TearDown();
    }

    // Puts the file on the server (no lines: removes it) and reconnects on `edition`.
    void serve(const QStringList& lines, const QString& edition = QStringLiteral("1.25")) {
        server.withState([&](twtest::ServerState& s) {
            if (lines.isEmpty())
                twtest::serverfiles::remove(s, kFile);
            else
                twtest::serverfiles::write(s, kFile, (lines.join("\r\n") + "\r\n").toLatin1());
        });
        // The connection is kept when the edition stays the same, so a test can change the file
        // under an open tab. On a new edition the domain and user lists are read again after
        // connecting, in that order.
        if (edition != server.edition()) {
            server.setEdition(edition);
            ASSERT_NO_FATAL_FAILURE(Connect());
            ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
            ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                      ServerResult::Done);
        }
        // Drops what the set-up sent, so that sent() starts with the tab's own commands.
        server.clearJournal();
    }
    // The word in brackets tells a file that is gone from one that is empty.
    QByteArray fileOnServer() {
        return State([](twtest::ServerState& s) {
            return twtest::serverfiles::read(s, kFile).value_or(QByteArray("(missing)"));
        });
    }

    platform::comctl::ListView& list() const { return *window.tab.actions()->lvActions(); }
    ListItem* row(int i) const { return list().item(i); }
    // "key|caption|detail" for every row.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < list().count(); ++i)
            out << row(i)->key() + "|" + row(i)->text() + "|" + row(i)->text(1);
        return out;
    }
    void select(std::initializer_list<int> indexes) {
        // Clears the old selection first, so exactly the given rows end up selected; an empty list
        // selects none.
        for (ListItem* it : list().selectedItems())
            it->setSelected(false);
        for (int i : indexes)
            row(i)->setSelected(true);
    }

    void contextMenuKey() {
        // The Menu key makes the tab open its popup menu, so the choice must have been set with
        // ui.popup() before this is called.
        int code = platform::ui::vk::Apps;
        emit list().keyDown(code, 0);
    }

    // The order of these three matters: registered is built from editors, and both have to be
    // there before the window and until it is gone. Members are built in this order and destroyed
    // in the reverse one.
    standin::Editors editors;
    standin::Registered registered{editors};
    HostWindow window;
};

} // namespace

TEST_F(CustomActionsTabTest, EachLineIsARowInFileOrderAndOkWritesThemBackInPlace) {
    struct Case {
        const char* line;
        const char* row; // key|caption|detail
        const char* tip; // empty: drawn in the normal colour
    };
    // On a first read the number in a key is the row's place in the list and runs on across the
    // kinds: the third row is EX-3, the next UN-4. The keyword is matched whatever its case or
    // outer spaces, so " lredirect " still gives a Forward row. Addresses are shown in lower case
    // but the relay is not, and a program is shown by its file name, which "c:\tools\" lacks.
    const Case cases[] = {
        {"\"REDIRECT\"\t\"Joe@Other.com\"", "RD-1|Redirect|joe@other.com", ""},
        {"\"mailbox\"", "MB-2|Save|<none>", ""},
        {"\"external\"\t\"0\"\t\"5\"\t\"c:\\tools\\run.exe\"\t\"-x\"", "EX-3|Execute|run.exe", ""},
        // Lines the mailbox has no kind for stay where they are, marked.
        {"\"smtp\"", "UN-4|smtp|<Invalid Entry>", "Unknown action type."},
        {" lredirect \t\"a@b.com\"\t\"C@d.com\"\t\"e@f.com\"", "FD-5|Forward|a@b.com; c@d.com; e@f.com", ""},
        {"\"filter\"\t\"0\"\t\"5\"\t\"flt.exe\"", "FL-6|Filter|flt.exe", ""},
        {"\"smtprelay\"\t\"#Relay.A.com:25\"", "RE-7|Relay|#Relay.A.com:25", ""},
        {"\"redirect\"", "RD-8|Redirect|<Invalid Entry>", "Not enough parameters."},
        {"\"external\"\t\"0\"\t\"5\"", "EX-9|Execute|<Invalid Entry>", "Not enough parameters."},
        {"\"filter\"\t\"0\"\t\"5\"\t\"c:\\tools\\\"", "FL-10|Filter|<Invalid Entry>",
         "Invalid executable name."},
        {"\"lredirect\"\t\"not an address\"", "FD-11|Forward|not an address", "Contains invalid entries."},
        {"\"smtprelay\"", "RE-12|Relay|<Invalid Entry>", "Not enough parameters."},
        {"# kept as written", "UN-13|# kept as written|<Invalid Entry>", "Unknown action type."},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << c.line;
    // It goes between EX-3 and UN-4, whose unbroken numbers show that an empty line uses up no key
    // either.
    lines.insert(3, QString()); // an empty line makes no row
    serve(lines);

    ASSERT_TRUE(window.tab.Load());
    EXPECT_EQ(sent(), QList<QByteArray>{"CFGFILEGET\t" + kFile.toLatin1()});
    ASSERT_EQ(list().count(), int(std::size(cases)));
    for (int i = 0; i < list().count(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(rows()[i], cases[i].row);
        // The tag holds the line untouched, leading space included; the caption and detail are
        // only derived from it.
        EXPECT_EQ(row(i)->tag(), cases[i].line);
        EXPECT_EQ(row(i)->toolTip(), cases[i].tip);
        // An invalid QColor means the row has no colour of its own; a tip and the red come
        // together here.
        EXPECT_EQ(row(i)->foreColor(), *cases[i].tip ? kRed : QColor());
    }
    twtest::saveScreenshot(&window, "CustomActionsTab.loaded");

    // Once a row moved: the rows' lines, in list order, each with its CR LF; only the empty
    // line is gone.
    select({int(std::size(cases)) - 1});
    // Without a change Save() would send nothing. The last row, index 12, trades places with index
    // 11.
    window.tab.actions()->MoveUp();
    server.clearJournal();
    EXPECT_EQ(window.tab.Save(), ServerResult::Done);
    // The empty line has to go first: after that the indexes match the rows, and the last two can
    // be swapped like the moved row.
    lines.removeAt(3);
    lines.swapItemsAt(lines.size() - 2, lines.size() - 1);
    // (Read again first, as it is.)
    QList<QByteArray> upload{"CFGFILEGET\t" + kFile.toLatin1(), "CFGFILESET\t" + kFile.toLatin1()};
    for (const QString& line : lines)
        upload << line.toLatin1();
    EXPECT_EQ(sent(), upload << ".");
}

TEST_F(CustomActionsTabTest, KeysGoOnCountingAcrossNewAndReload) {
    serve({"\"redirect\"\t\"a@b.com\"", "\"mailbox\"", "\"external\"\t\"0\"\t\"5\"\t\"run.exe\""});
    ASSERT_TRUE(window.tab.Load());
    editors.wizard = {true, "\"MAILBOX\"\r\n", {}};
    window.tab.actions()->cmdActionAdd()->click();
    EXPECT_EQ(editors.given, QStringList{"fMailProc_Wizard124: "});
    EXPECT_EQ(editors.wizardMailboxSave, QList<bool>{true}); // "Save the messages to the local mailbox."
    EXPECT_EQ(rows(), (QStringList{"RD-1|Redirect|a@b.com", "MB-2|Save|<none>", "EX-3|Execute|run.exe",
                                   "MB-4|Save|<none>"}));
    // The menu's Reload drops the unsaved row; the numbering goes on.
    select({0});
    ui.popup("mnuActionsRefresh");
    contextMenuKey();
    // Keys 1 to 4 are used up by the three rows read and the one added, so the first row read
    // again gets 5.
    EXPECT_EQ(rows().first(), "RD-5|Redirect|a@b.com");
    EXPECT_EQ(list().count(), 3);
}

TEST_F(CustomActionsTabTest, TheServersVersionPicksTheEditorsAndTheTargetsAllowed) {
    struct Case {
        const char* edition;
        const char* wizard;
        const char* relayEditor;
        qint32 listType;
        bool domainTargetValid;
    };
    // Each limit is tested from both sides: from 1.19 a bare domain is a valid target and the
    // address list opens with type 1, from 1.24 the wizard and the relay editor are the 124 forms.
    const Case cases[] = {
        {"1.18", "fMailProc_Wizard", "fMailProc_RelaysEdit", 0, false},
        {"1.19", "fMailProc_Wizard", "fMailProc_RelaysEdit", 1, true},
        {"1.23", "fMailProc_Wizard", "fMailProc_RelaysEdit", 1, true},
        {"1.24", "fMailProc_Wizard124", "fMailProc_RelaysEdit124", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        serve({"\"lredirect\"\t\"b.com\"", "\"smtprelay\"\t\"r.com\""}, c.edition);
        // Drops the calls recorded for the previous case, which would otherwise stand in front of
        // this one's.
        editors = {};
        ASSERT_TRUE(window.tab.Load());
        EXPECT_EQ(row(0)->toolTip(), c.domainTargetValid ? "" : "Contains invalid entries.");
        window.tab.actions()->New();
        select({1});
        window.tab.actions()->Edit();
        select({0});
        window.tab.actions()->Edit();
        EXPECT_EQ(editors.given, (QStringList{QString(c.wizard) + ": ",
                                              QString(c.relayEditor) + ": \"smtprelay\"\t\"r.com\"",
                                              "fApp_EMailList: b.com"}));
        EXPECT_EQ(editors.emailListTypes, QList<qint32>{c.listType});
    }
}

TEST_F(CustomActionsTabTest, EditingInPlaceWritesTheTagAndRefusesUnreadableRows) {
    serve({"\"lredirect\"\t\"a@b.com\"", "\"redirect\"\t\"bad target\"", "\"mailbox\"", "\"redirect\""});
    ASSERT_TRUE(window.tab.Load());

    select({0});
    editors.emailList = QStringLiteral("a@b.com; C@D.com");
    list().dblClick();
    EXPECT_EQ(row(0)->tag(), "\"lredirect\"\t\"a@b.com\"\t\"c@d.com\"");
    EXPECT_EQ(row(0)->text(1), "a@b.com; c@d.com");
    editors.emailList = QStringLiteral("X@Y.com");
    window.tab.actions()->cmdActionEdit()->click();
    // A single address keeps its capitals in the tag and is lowered only in the detail, while the
    // list of two above was lowered in both.
    EXPECT_EQ(row(0)->tag(), "\"lredirect\"\t\"X@Y.com\"");
    EXPECT_EQ(row(0)->text(1), "x@y.com");

    // A red redirect that shows its targets may be mended in place.
    select({1});
    editors.emailList = QStringLiteral("good@target.com");
    window.tab.actions()->Edit();
    EXPECT_EQ(row(1)->tag(), "\"redirect\"\t\"good@target.com\"");
    EXPECT_FALSE(row(1)->foreColor().isValid());
    EXPECT_TRUE(row(1)->toolTip().isEmpty());

    // A save row has nothing to edit; an unreadable one is refused, also once moved up.
    const int asked = editors.given.size();
    select({2});
    window.tab.actions()->Edit();
    select({3});
    ui.message(text("Can not edit invalid entry.")).icon(uiseam::Icon::Exclamation);
    window.tab.actions()->Edit();
    // The selection moves with the row, from index 3 to 2, so Edit below meets the same unreadable
    // line without a new select().
    window.tab.actions()->cmdActionUp()->click();
    ASSERT_EQ(row(2)->tag(), "\"redirect\"");
    ui.message(text("Can not edit invalid entry.")).icon(uiseam::Icon::Exclamation);
    window.tab.actions()->Edit();
    EXPECT_EQ(editors.given.size(), asked);

    // Emptying the targets removes the row.
    select({0});
    editors.emailList = QString();
    window.tab.actions()->Edit();
    EXPECT_EQ(list().count(), 3);
}

TEST_F(CustomActionsTabTest, RemoveUpDownAndTheMenuWorkOnTheSelectedRows) {
    serve({"\"mailbox\"", "\"redirect\"\t\"a@b.com\"", "\"lredirect\"\t\"c@d.com\""});
    ASSERT_TRUE(window.tab.Load());
    server.clearJournal();
    EXPECT_EQ(window.tab.DefaultButton()->objectName(), "cmdActionAdd");

    select({});
    ui.message(text("There are no actions selected.")).icon(uiseam::Icon::Information);
    window.tab.actions()->cmdActionDelete()->click();

    // Up on the first row and down on the last change nothing.
    select({0});
    window.tab.actions()->cmdActionUp()->click();
    select({2});
    window.tab.actions()->cmdActionDown()->click();
    EXPECT_EQ(rows(), (QStringList{"MB-1|Save|<none>", "RD-2|Redirect|a@b.com", "FD-3|Forward|c@d.com"}));

    // Two rows selected: the menu offers no Properties; Delete asks once and takes both.
    select({0, 2});
    // Both answers are set before the key is pressed, as the menu choice leads straight to the
    // question.
    ui.popup("mnuActionsDelete");
    ui.message(text("Are you sure you want to delete the selected action(s)?"), Answer::Yes)
        .buttons(uiseam::Buttons::YesNo);
    contextMenuKey();
    // Starts as true so that a menu without this entry fails the check instead of passing it.
    bool propertiesShown = true;
    for (const auto& e : ui.lastPopup())
        if (e.key == "mnuActionsProperties") propertiesShown = e.visible;
    EXPECT_FALSE(propertiesShown);
    // The row left keeps its key; deleting renumbers nothing.
    EXPECT_EQ(rows(), QStringList{"RD-2|Redirect|a@b.com"});
    EXPECT_TRUE(sent().isEmpty()); // nothing reaches the server before OK
}

TEST_F(CustomActionsTabTest, SaveWritesTheFileOnlyWhenTheRowsChanged) {
    const QString redirect = QStringLiteral("\"redirect\"\t\"a@b.com\"");
    const QString mailbox = QStringLiteral("\"mailbox\"");
    struct Case {
        const char* name;
        QStringList file; // none: the mailbox has no file
        std::function<void()> drive;
        QList<QByteArray> sent; // empty: nothing
    };
    const QByteArray get = "CFGFILEGET\t" + kFile.toLatin1(); // read again before the write
    const QByteArray set = "CFGFILESET\t" + kFile.toLatin1();
    // What counts is whether the lines differ from those last read or written, not whether a row
    // was touched: moving down and back up sends nothing, one move sends both lines in their new
    // order.
    const Case cases[] = {
        {"no file, no rows", {}, [] {}, {}},
        {"read and left alone", {redirect, mailbox}, [] {}, {}},
        {"moved down and back up",
         {redirect, mailbox},
         [this] {
             select({0});
             window.tab.actions()->MoveDown();
             window.tab.actions()->MoveUp();
         },
         {}},
        {"read again after a move",
         {redirect, mailbox},
         [this] {
             select({0});
             window.tab.actions()->MoveDown();
             // ASSERT_TRUE returns from the lambda only; the case still goes on to Save().
             ASSERT_TRUE(window.tab.Load());
         },
         {}},
        {"moved",
         {redirect, mailbox},
         [this] {
             select({0});
             window.tab.actions()->MoveDown();
         },
         {get, set, mailbox.toLatin1(), redirect.toLatin1(), "."}},
        // The last row removed writes the file empty; nothing is deleted.
        {"emptied",
         {mailbox},
         [this] {
             select({0});
             ui.message(testing::HasSubstr("Are you sure"), Answer::Yes);
             window.tab.actions()->Delete();
         },
         {get, set, "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list removes the file that the case before left on the server.
        serve(c.file);
        ASSERT_TRUE(window.tab.Load());
        c.drive();
        server.clearJournal();
        EXPECT_EQ(window.tab.Save(), ServerResult::Done);
        EXPECT_EQ(sent(), c.sent);
        // What was written is what the server holds: saving again sends nothing.
        server.clearJournal();
        EXPECT_EQ(window.tab.Save(), ServerResult::Done);
        EXPECT_TRUE(sent().isEmpty());
    }
}

TEST_F(CustomActionsTabTest, ARefusedReadWarnsAndLeavesTheRowsAsTheyWere) {
    serve({"\"mailbox\""});
    ASSERT_TRUE(window.tab.Load());
    refuseNext("CFGFILEGET", twtest::Known::UserNotFound);
    // Two boxes in this order: the server's reason, then the tab's own text given to it by
    // HostWindow.
    ui.message(text("The mailbox does not exist on the server."));
    ui.message(text("Could not retrieve custom actions.")).icon(uiseam::Icon::Exclamation);
    EXPECT_FALSE(window.tab.Load());
    EXPECT_EQ(rows(), QStringList{"MB-1|Save|<none>"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.losses, 0);

    // While another operation runs the list is not touched and nothing is sent.
    serve({"\"redirect\"\t\"a@b.com\""});
    // Marks the connection as busy. The file now differs from the rows shown, so a read that went
    // through would show as a changed row.
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving domains..."));
    EXPECT_FALSE(window.tab.Load());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(rows(), QStringList{"MB-1|Save|<none>"});
}

TEST_F(CustomActionsTabTest, ALostConnectionHidesTheWindowOnceAndNothingMoreIsSent) {
    serve({"\"mailbox\""});
    ASSERT_TRUE(window.tab.Load());
    ASSERT_NO_FATAL_FAILURE(loseConnection());
    // Only the loss is put up; the tab's own text, shown after a refusal, does not follow.
    ui.message(text("The connection to the server has been lost."));
    EXPECT_FALSE(window.tab.Load());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.losses, 1);
    EXPECT_EQ(rows(), QStringList{"MB-1|Save|<none>"});

    // A further call after the loss gives the result alone, with no new box and no second report
    // to the window.
    EXPECT_EQ(window.tab.Save(), ServerResult::Lost);
    EXPECT_EQ(window.losses, 1);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CustomActionsTabTest, ALostConnectionDuringOkIsReportedToTheWindow) {
    serve({"\"mailbox\""});
    ASSERT_TRUE(window.tab.Load());
    // Takes all rows away so that Save() has a change to write.
    window.tab.actions()->setLines({});
    ASSERT_NO_FATAL_FAILURE(loseConnection());
    // One box: the loss, and that the custom actions were not saved.
    ui.message(text("The connection to the server has been lost.\r\n\r\nNot saved: the custom actions of "
                    "joe@a.com (mailproc.tab)."));
    EXPECT_EQ(window.tab.Save(), ServerResult::Lost);
    EXPECT_EQ(window.losses, 1);
    EXPECT_FALSE(window.isVisible());
    // The unsaved change never reached the file.
    EXPECT_EQ(fileOnServer(), "\"mailbox\"\r\n");
}
