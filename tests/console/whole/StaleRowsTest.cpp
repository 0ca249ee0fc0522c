// The stale-act table's rows for what a list shows once its entry dialog closes: another
// administrator changes the entry (and adds another) while the dialog is up, the act's check reads
// them, the question is answered No and the dialog cancelled. The list then shows what the console
// read last, not the rows of before. The table's test is in StaleActTest.cpp.
#include "StaleActs.h"

#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/Pop3LinksTab.h"

#include <QCheckBox>
#include <QLineEdit>

using uiseam::Answer;

namespace {

// The text of the row under `key` in `column`, or "(no row)".
QString Cell(platform::comctl::ListView* rows, const QString& key, int column) {
    // The lookup goes by the row's key, not by its text. A null list gives the same "(no row)" as
    // an unknown key, so a missing row fails the comparison with readable text instead of a null
    // dereference.
    const platform::comctl::ListItem* row = rows ? rows->item(key) : nullptr;
    return row ? row->text(column) : QStringLiteral("(no row)");
}

// In joe's window, the dialog of class `dialogClass` opened by `open` on the tab's selected row:
// the change is made, Update answered as the row says, and the dialog cancelled. `shown` then
// looks at the window's rows, with the window still up.
template <class Dialog>
void NoThenCancelInJoesWindow(StaleActFixture& f, const StaleHooks& hooks, const char* dialogClass,
                              const std::function<void(fUser_InfoStd&)>& open,
                              const std::function<void(fUser_InfoStd&)>& shown) {
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        // The handler has to be registered before `open` runs below, since the click made there is
        // what brings the dialog up. It captures by reference, which holds because the dialog
        // comes and goes within this call.
        f.ui.modal(uiseam::text(QLatin1String(dialogClass)), [&](QWidget* w) {
            // The cast is unchecked, so `Dialog` must be the class that `dialogClass` names. The
            // two are passed separately and can differ in spelling, as with fUser_Pop3Lnk and
            // "fUser_Pop3Lnk125".
            auto& dialog = *static_cast<Dialog*>(w);
            // The order matters: the change comes once the dialog is up, so that its values are
            // already out of date, and the box is expected before the click on Update that raises
            // it.
            hooks.changeMeanwhile();
            hooks.expectBox();
            dialog.cmdUpdate()->click();
            StaleActFixture::Settle();
            // Answering No must leave the dialog open. Cancel then closes it without saving, so
            // new values in the rows can't come from the dialog's own update.
            EXPECT_TRUE(dialog.isVisible());
            dialog.cmdCancel()->click();
        });
        open(window);
        StaleActFixture::Settle();
        shown(window);
        window.cmdCancel()->click();
    });
}

// The texts within a row depend on each other: the values in the server lines come back in the
// expected question and in the cells the act checks. Changing one means changing the others.
const StaleAct kRowActs[] = {
    {"variable changed and another added meanwhile, No and Cancel: the rows show both",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\"http://joe.example.net/\"",
      "USERVARSSET\texample.com\tjoe\t\"Nickname\"\t\"Jo\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         NoThenCancelInJoesWindow<fUser_Variable>(
             f, hooks, "fUser_Variable",
             [](fUser_InfoStd& window) {
                 MailboxVariablesTab& tab = *window.variables();
                 // This is the baseline: with no Nickname row before the dialog opens, the "Jo"
                 // found afterwards can only come from the change made meanwhile.
                 EXPECT_EQ(Cell(tab.lvUserVars(), QStringLiteral("Nickname"), 1), "(no row)");
                 StaleActFixture::SelectRow(tab.lvUserVars(), QStringLiteral("HomePage"));
                 tab.cmdUserVarEdit()->click();
             },
             [](fUser_InfoStd& window) {
                 platform::comctl::ListView* rows = window.variables()->lvUserVars();
                 EXPECT_EQ(Cell(rows, QStringLiteral("HomePage"), 1), "http://joe.example.net/");
                 // The question speaks of HomePage alone, so this row shows that the list took in
                 // the whole of what was read and not just the entry being edited.
                 EXPECT_EQ(Cell(rows, QStringLiteral("Nickname"), 1), "Jo");
                 // The variable edited is still the one selected.
                 ASSERT_NE(rows->selectedItem(), nullptr);
                 EXPECT_EQ(rows->selectedItem()->key(), "HomePage");
             });
     },
     "The mailbox property HomePage of joe@example.com was changed on the server since it was read: its "
     "Value is now \"http://joe.example.net/\".\r\n\r\nDo you want to overwrite it with your change?  No "
     "leaves it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.variable-rows",
     {"USERVARS"},
     {"USERVARSSET"},
     [](StaleActFixture&) {}},
    {"POP3 link given another method meanwhile, No and Cancel: its row shows it",
     {"POPLNKDEL\texample.com\tjoe\tpop.example.net\tjbloggs",
      "POPLNKADD\texample.com\tjoe\tpop.example.net\tjbloggs\tremote-secret\tAPOP,STLS"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Cells are looked up by this login@host key, while SelectRow below is given the host
         // alone.
         const QString key = QStringLiteral("jbloggs@pop.example.net");
         NoThenCancelInJoesWindow<fUser_Pop3Lnk>(
             f, hooks, "fUser_Pop3Lnk125",
             [&](fUser_InfoStd& window) {
                 Pop3LinksTab& tab = *window.pop3Links();
                 // The link starts as "Clear text". The meanwhile lines delete it and add it again
                 // under the same login and host with "APOP,STLS", so the same key must later show
                 // "Autodetect" in columns 3 and 4.
                 EXPECT_EQ(Cell(tab.lvPopLnk(), key, 3), "Clear text");
                 StaleActFixture::SelectRow(tab.lvPopLnk(), QStringLiteral("pop.example.net"));
                 tab.cmdPopLnkEdit()->click();
             },
             [&](fUser_InfoStd& window) {
                 platform::comctl::ListView* rows = window.pop3Links()->lvPopLnk();
                 EXPECT_EQ(Cell(rows, key, 3), "Autodetect");
                 // The list uses a shorter wording than the question: "Autodetect" here stands for
                 // "Autodetect Transport Layer Security" there.
                 EXPECT_EQ(Cell(rows, key, 4), "Autodetect");
             });
     },
     "The POP3 Link jbloggs@pop.example.net was changed on the server since it was read: its Authentication "
     "Method is now \"Autodetect\" and its Connection Security is now \"Autodetect Transport Layer "
     "Security\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the server "
     "and shows it here.",
     Answer::No,
     "StaleEntry.pop3-link-rows",
     {"POPLNKLIST"},
     {"POPLNKDEL", "POPLNKADD", "POPLNKENABLE"},
     [](StaleActFixture&) {}},
    {"POP3 connector switched off meanwhile, No and Cancel: its row says so",
     {"POPLNKENABLE\t0\t@example.com\tann\tpop.isp.example\tcatchall"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         f.ShowView("POP3CONN");
         // The list is fetched once and read again after the review window has closed, so the view
         // must keep the same control while its rows are brought up to date.
         platform::comctl::ListView* rows = f.View(ViewWindow::Pop3Connectors)->List();
         const auto enabled = [rows] {
             // The rows are searched by the text of column 0, and the first match wins, so the
             // host must be unique in this view. Each call searches afresh, which lets one lambda
             // serve both before and after the change.
             for (int i = 0; i < rows->count(); ++i)
                 if (rows->item(i)->text(0) == QLatin1String("pop.isp.example"))
                     return rows->item(i)->text(3);
             return QStringLiteral("(no row)");
         };
         EXPECT_EQ(enabled(), "Yes");
         // Connectors are opened from a view of the main window and not from joe's, so the helper
         // above doesn't fit. The steps inside are the same: change, expect the box, Update,
         // Cancel.
         f.OnRowsWindow<fPop3Conn_Info>(ViewWindow::Pop3Connectors, QStringLiteral("pop.isp.example"),
                                        [&](fPop3Conn_Info& review) {
                                            hooks.changeMeanwhile();
                                            hooks.expectBox();
                                            review.cmdUpdate()->click();
                                            StaleActFixture::Settle();
                                            EXPECT_TRUE(review.isVisible());
                                            review.cmdCancel()->click();
                                        });
         StaleActFixture::Settle();
         // The meanwhile line sends POPLNKENABLE with 0, which turns the "Yes" seen earlier into
         // "No" although the review window was cancelled.
         EXPECT_EQ(enabled(), "No");
         ASSERT_NE(rows->selectedItem(), nullptr);
         EXPECT_EQ(rows->selectedItem()->text(0), "pop.isp.example");
     },
     "The POP3 connector catchall@pop.isp.example was changed on the server since it was read: its Enabled "
     "is now \"No\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the "
     "server and shows it here.",
     Answer::No,
     "StaleEntry.connector-rows",
     {"POPLNKLIST"},
     {"POPLNKENABLE"},
     [](StaleActFixture&) {}},
};

} // namespace

// The suite's test body is shared, so a row added to the array becomes a test with no further
// code. The prefix "Rows" must differ from that of other instantiations of StaleActs.
INSTANTIATE_TEST_SUITE_P(Rows, StaleActs, testing::ValuesIn(kRowActs), StaleActName);
