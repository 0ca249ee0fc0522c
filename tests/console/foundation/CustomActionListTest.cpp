#include "console/foundation/CustomActionList.h"
#include "ConsoleState.h"
#include "StandIns.h"
#include "console/foundation/DomainActionKinds.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

// A list of the domain's kinds with every editor a scripted stand-in. Without a server object
// the list takes the oldest editions.
class CustomActionListTest : public ConsoleState {
protected:
    // The base class empties the application state first, so the list is shown on a console
    // without a server object.
    void SetUp() override {
        ConsoleState::SetUp();
        list.show();
    }
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.lvActions()->item(i)->text();
        return out;
    }
    ListItem* row(int i) const { return list.lvActions()->item(i); }
    // Clears the old selection first, because the list allows several selected rows and the
    // commands would otherwise act on the earlier ones too.
    void select(int i) {
        for (ListItem* it : list.lvActions()->selectedItems())
            it->setSelected(false);
        row(i)->setSelected(true);
    }
    // Emits the list's signal directly, so the test depends neither on the focus nor on an active
    // window.
    void key(int code, int shift = 0) { emit list.lvActions()->keyDown(code, shift); }

    // The order of these members matters: they are built from top to bottom, so the editors exist
    // before they are registered, and both before the list. Destruction runs the other way, the
    // list going first.
    standin::Editors editors;
    standin::Registered registered{editors};
    CustomActionList list{DomainActionKinds()};
};

} // namespace

TEST_F(CustomActionListTest, InvalidRowsStayInPlaceMarkedAndAreNeverEdited) {
    const QStringList lines{"\"redirect\"", "\"Bounce\"\t\"x\"", "\"smtp\"",
                            "\"external\"\t\"0\"\t\"5\"\t\"\""};
    list.setLines(lines);
    ASSERT_EQ(captions(), (QStringList{"Redirect", "Bounce", "Continue Delivery", "Execute"}));
    EXPECT_EQ(row(1)->foreColor(), QColor(255, 0, 0));
    EXPECT_EQ(row(1)->toolTip(), "Unknown action type.");
    // The prefix comes from the kind and the number from one count shared by all kinds, so the
    // fourth row is EX-KEY-4 although it is the first of its kind.
    EXPECT_EQ(row(0)->key(), "RD-KEY-1");
    EXPECT_EQ(row(3)->key(), "EX-KEY-4");

    // Moved down twice, the unreadable redirect keeps its marking and still refuses every edit.
    select(0);
    // The selection moves along with the row, so the second call takes the same row on from place
    // 1 to place 2.
    list.MoveDown();
    list.MoveDown();
    ASSERT_EQ(row(2)->tag(), "\"redirect\"");
    EXPECT_EQ(row(2)->foreColor(), QColor(255, 0, 0));
    EXPECT_EQ(row(2)->toolTip(), "Not enough parameters.");
    // After the moves these are the redirect, the unknown keyword and the program without a name;
    // each refusal needs its own expected box.
    for (int r : {2, 0, 3}) {
        select(r);
        ui.message("Can not edit invalid entry.").icon(uiseam::Icon::Exclamation);
        list.Edit();
    }
    // The "continue" row has nothing to edit; even an unmarked row is read from its line.
    select(1);
    list.Edit();
    EXPECT_TRUE(editors.given.isEmpty());
    // Written back as read, in the new order.
    EXPECT_EQ(list.Text(),
              "\"Bounce\"\t\"x\"\r\n\"smtp\"\r\n\"redirect\"\r\n\"external\"\t\"0\"\t\"5\"\t\"\"\r\n");
}

TEST_F(CustomActionListTest, TargetsAreEditedInPlace) {
    list.setLines({"\"redirect\"\t\"Bad Target\"", "\"lredirect\"\t\"a@b.com\""});
    ASSERT_EQ(row(0)->toolTip(), "Contains invalid entries.");
    select(0);
    editors.emailList = QStringLiteral("Joe@A.com");
    list.Edit();
    // The address editor starts from the shown, lower-cased detail, not from the stored line,
    // which still says "Bad Target".
    EXPECT_EQ(editors.given, QStringList{"fApp_EMailList: bad target"});
    EXPECT_EQ(editors.emailListTypes, QList<qint32>{0}); // no server: addresses only
    EXPECT_EQ(row(0)->tag(), "\"redirect\"\t\"Joe@A.com\"");
    EXPECT_EQ(row(0)->text(1), "joe@a.com");
    // A good target clears the marking left from loading, both colour and tooltip.
    EXPECT_FALSE(row(0)->foreColor().isValid());
    EXPECT_TRUE(row(0)->toolTip().isEmpty());

    select(1);
    editors.emailList = QStringLiteral("x@y.com; C@D.com");
    list.Edit();
    EXPECT_EQ(row(1)->tag(), "\"lredirect\"\t\"x@y.com\"\t\"c@d.com\"");
    editors.emailList.reset(); // cancelled: nothing changes
    list.Edit();
    EXPECT_EQ(row(1)->text(1), "x@y.com; c@d.com");
    editors.emailList = QString(); // emptied: the row goes
    list.Edit();
    EXPECT_EQ(captions(), QStringList{"Redirect"});
}

TEST_F(CustomActionListTest, EditorsGetTheLineAndGiveANewOne) {
    list.setLines({"\"external\"\t\"0\"\t\"5\"\t\"c:\\a.exe\"", "\"smtprelay\"\t\"r.com\""});
    select(0);
    editors.editor = {true, "\"EXTERNAL\"\t\"1\"\t\"9\"\t\"c:\\b.exe\"", "b.exe"};
    list.Edit();
    EXPECT_EQ(row(0)->tag(), "\"EXTERNAL\"\t\"1\"\t\"9\"\t\"c:\\b.exe\"");
    EXPECT_EQ(row(0)->text(1), "b.exe");
    select(1);
    // Not confirmed, so the texts that come with the answer must not reach the row.
    editors.editor = {false, "ignored", "ignored"};
    list.Edit();
    EXPECT_EQ(row(1)->tag(), "\"smtprelay\"\t\"r.com\"");
    // Confirmed with an empty line, which removes the row instead of storing an empty action.
    editors.editor = {true, "", ""}; // every relay removed
    list.Edit();
    EXPECT_EQ(editors.given, (QStringList{"fMailProc_CmdEdit: \"external\"\t\"0\"\t\"5\"\t\"c:\\a.exe\"",
                                          "fMailProc_RelaysEdit: \"smtprelay\"\t\"r.com\"",
                                          "fMailProc_RelaysEdit: \"smtprelay\"\t\"r.com\""}));
    EXPECT_EQ(captions(), QStringList{"Execute"});
}

TEST_F(CustomActionListTest, NewAppendsTheWizardsLinesAndKeysKeepCounting) {
    list.setLines({"\"smtp\""});
    editors.wizard = {true, "\"redirect\"\t\"a@b.com\"\r\n\"redirect\"\t\"bad one\"\r\n", ""};
    QTest::mouseClick(list.cmdActionAdd(), Qt::LeftButton);
    EXPECT_EQ(editors.given, QStringList{"fMailProc_Wizard: "});
    EXPECT_EQ(editors.wizardMailboxSave, QList<bool>{false});
    ASSERT_EQ(captions(), (QStringList{"Continue Delivery", "Redirect", "Redirect"}));
    // The loaded row took number 1 and the wizard's two rows 2 and 3, so the reload below goes on
    // with 4.
    EXPECT_EQ(row(2)->key(), "RD-KEY-3");
    EXPECT_FALSE(row(2)->foreColor().isValid()); // the wizard's lines are not checked again
    // A reload starts the rows afresh but not the keys.
    list.setLines({"\"smtp\""});
    EXPECT_EQ(row(0)->key(), "SM-KEY-4");
    // A cancelled wizard adds nothing, even though its answer carries a line.
    editors.wizard = {false, "\"smtp\"", ""};
    list.New();
    EXPECT_EQ(list.count(), 1);
}

TEST_F(CustomActionListTest, RemoveAsksAndTakesEverySelectedRow) {
    ui.message("There are no actions selected.").icon(uiseam::Icon::Information);
    list.Delete();
    list.setLines({"\"smtp\"", "\"mailbox\"", "\"redirect\"\t\"a@b.com\""});
    list.lvActions()->selectAll();
    // Leaves rows 0 and 2 selected, so the deletion has to cope with a gap between them.
    row(1)->setSelected(false);
    ui.message("Are you sure you want to delete the selected action(s)?", Answer::No)
        .buttons(uiseam::Buttons::YesNo);
    // Answering No keeps the selection as well as the rows: the button below removes rows 0 and 2
    // without selecting them again.
    key(platform::ui::vk::Delete);
    EXPECT_EQ(list.count(), 3);
    ui.message("Are you sure you want to delete the selected action(s)?", Answer::Yes);
    QTest::mouseClick(list.cmdActionDelete(), Qt::LeftButton);
    EXPECT_EQ(captions(), QStringList{"Save"});
}

TEST_F(CustomActionListTest, PopupShowsWhatTheRowsUnderItAllow) {
    list.setLines({"\"smtp\"", "\"mailbox\""});
    // Looks an entry up by key in the popup shown last; an entry that is absent counts as not
    // visible.
    auto visible = [this](const char* key) {
        for (const auto& e : ui.lastPopup())
            if (e.key == QLatin1String(key)) return e.visible;
        return false;
    };
    // Right button beside the rows: nothing to delete or edit.
    ui.popup(QString());
    // The point lies far below the two rows, so no row is under the mouse.
    emit list.lvActions()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 5000));
    EXPECT_FALSE(visible("mnuActionsDelete"));
    EXPECT_FALSE(visible("mnuActionsProperties"));
    EXPECT_TRUE(visible("mnuActionsNew"));
    // The context-menu key on two selected rows shows them all; "&Reload" asks the owner.
    list.lvActions()->selectAll();
    // The list only signals the wish to reload; the test counts the signals, and no rows are
    // loaded again.
    int reloads = 0;
    QObject::connect(&list, &CustomActionList::reloadRequested, [&] { ++reloads; });
    ui.popup("mnuActionsRefresh");
    key(platform::ui::vk::Apps);
    EXPECT_TRUE(visible("mnuActionsDelete"));
    EXPECT_TRUE(visible("mnuActionsProperties"));
    EXPECT_EQ(reloads, 1);
}
