/*
 * Walks the action wizard from its page of choices to the page of one action and checks the lines
 * that Finish writes. A test hands wizard() a lambda that runs while the wizard shows; choose()
 * picks an action on page 0 and moves on, and the lambda then fills in targets, relays, commands
 * or filters. Server and program editors are prepared with relayServer() or program() before the
 * click that opens them, as they run nested inside it. The server version matters too: it decides
 * whether a bare domain may be a target, so one test changes it and reconnects before opening the
 * wizard.
 */
#include "console/mailproc/fMailProc_Wizard.h"
#include "DomainServerFixture.h"
#include "EditorResult.h"
#include "Screenshot.h"
#include "console/foundation/OrderedList.h"
#include "console/mailproc/RelayRows.h"
#include "console/mailproc/fMailProc_CmdEdit.h"
#include "console/mailproc/fMailProc_Relay.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using Edition = fMailProc_Wizard::Edition;
using uiseam::Answer;
using uiseam::text;

namespace {

using Result = EditorResult;

const QString kInvalidTarget = QStringLiteral("Invalid Email Address or Domain.");

class fMailProc_WizardTest : public DomainServerFixture {
protected:
    // Opens the wizard of `edition`; `drive` runs while it shows.
    Result wizard(Edition edition, bool mailboxSave, std::function<void(fMailProc_Wizard&)> drive) {
        QPointer<fMailProc_Wizard> w = new fMailProc_Wizard(edition);
        ui.modal(text(w->objectName()), [drive](QWidget* f) { drive(*static_cast<fMailProc_Wizard*>(f)); });
        Result r;
        // Finish may rightly return an empty action, so the marker tells an empty result that was
        // written from one that was not.
        r.action = QStringLiteral("untouched");
        r.confirmed = w->GetAction(r.action, mailboxSave);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return r;
    }
    // Chooses on page 0 and goes on to the choice's page.
    static void choose(fMailProc_Wizard& w, int choice) {
        // Needs page 0 to be showing. Page 0 holds the choices, so the page of a choice is one
        // number higher: choice 2 leads to frame 3.
        w.optAction(choice)->setChecked(true);
        w.cmdNext()->click();
        // A failed ASSERT leaves this helper only; the calling lambda carries on with its next
        // step.
        ASSERT_EQ(w.CurrentFrame(), choice + 1);
    }
    // Types a target and presses Enter in its box.
    static void typeTarget(QLineEdit* box, const QString& target) {
        // Replaces whatever a refused attempt left in the box. Enter then works the page's Add
        // button, which is the default button on both target pages.
        box->setText(target);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Gives the texts exactly as the list holds them, so a trailing blank that was typed shows up
    // in the comparison.
    static QStringList entries(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The relay server dialog opened from the wizard, filled and confirmed.
    void relayServer(const char* form, const QString& host, const QString& port, int tls = -1,
                     const QString& outBind = QString()) {
        // The arguments are captured as copies, because the dialog opens after this method has
        // returned.
        ui.modal(text(QLatin1String(form)), [=](QWidget* f) {
            auto& d = *static_cast<fMailProc_Relay*>(f);
            d.txtServer()->setText(host);
            d.txtPort()->setText(port);
            // The older dialog has no TLS box, so `tls` must stay at -1 for it. In the newer one,
            // -1 leaves the choice the dialog opened with.
            if (tls >= 0) d.cmbNeedTLS()->setCurrentIndex(tls);
            // Null in the older dialog, which has no outbound address.
            if (d.txtOutBind()) d.txtOutBind()->setText(outBind);
            d.cmdOk()->click();
        });
    }
    // The program editor opened from the wizard, filled and confirmed.
    void program(const char* form, const QString& path, int priority = 1) {
        ui.modal(text(QLatin1String(form)), [=](QWidget* f) {
            // Commands and filters are edited by the same class; `form` says under which window
            // name it is expected.
            auto& e = *static_cast<fMailProc_CmdEdit*>(f);
            e.txtCommand()->setText(path);
            // The number written to the line is one below this index in the cases here: index 1,
            // shown as "Normal", is written as 0, and index 2 as 1.
            e.cmbPriority()->setCurrentIndex(priority);
            e.cmdOk()->click();
        });
    }
    void useVersion(const char* edition) {
        // The new version is set before reconnecting, so the console meets it on the new
        // connection. The macro also stops this helper if Reconnect fails fatally.
        server.setEdition(QLatin1String(edition));
        ASSERT_NO_FATAL_FAILURE(Reconnect());
    }
};

} // namespace

TEST_F(fMailProc_WizardTest, FinishWritesTheLinesOfTheChosenPage) {
    struct Case {
        int choice;
        bool mailboxSave;
        const char* action;
    };
    // Targets, programs and the closing action end each line with a line break, while the relay
    // list is one line without it. A program line holds the priority, the wait time and the whole
    // path, and two commands give two lines.
    const Case cases[] = {
        {fMailProc_Wizard::Redirect, true, "\"REDIRECT\"\t\"a@b.com\"\r\n"},
        {fMailProc_Wizard::Forward, false, "\"LREDIRECT\"\t\"c@d.com\"\r\n"},
        {fMailProc_Wizard::Relay, true, "\"SMTPRELAY\"\t\"relay1:25\""},
        {fMailProc_Wizard::Commands, false,
         "\"EXTERNAL\"\t\"1\"\t\"90\"\t\"c:\\bin\\run.exe\"\r\n\"EXTERNAL\"\t\"1\"\t\"90\"\t\"two.exe\"\r\n"},
        {fMailProc_Wizard::Filters, true, "\"FILTER\"\t\"1\"\t\"90\"\t\"c:\\f\\flt.exe\"\r\n"},
        {fMailProc_Wizard::Closing, true, "\"MAILBOX\"\r\n"},
        {fMailProc_Wizard::Closing, false, "\"SMTP\"\r\n"},
    };
    for (const Case& c : cases) {
        // Each page is finished once with entries and once without. An empty page still confirms,
        // but with an empty action; the closing page has nothing to fill in and writes its line
        // both times.
        for (bool filled : {true, false}) {
            SCOPED_TRACE(
                QStringLiteral("choice %1 %2 %3").arg(c.choice).arg(c.mailboxSave).arg(filled).toStdString());
            const Result r = wizard(Edition::Newer, c.mailboxSave, [&](fMailProc_Wizard& w) {
                EXPECT_EQ(w.windowTitle(), "Custom Action Wizard");
                EXPECT_EQ(w.lblCurrentFrame()->text(), "0");
                EXPECT_FALSE(w.lblCurrentFrame()->isVisible());
                EXPECT_FALSE(w.cmdBack()->isEnabled());
                EXPECT_EQ(w.defaultButton(), w.cmdNext());
                EXPECT_TRUE(w.optAction(0)->isChecked());
                EXPECT_EQ(w.optAction(5)->text(), c.mailboxSave ? "Save the messages to the local mailbox."
                                                                : "Continue with normal SMTP delivery.");
                choose(w, c.choice);
                EXPECT_EQ(w.cmdNext()->text(), "&Finish");
                EXPECT_TRUE(w.cmdBack()->isEnabled());
                if (filled) {
                    switch (c.choice) {
                    case fMailProc_Wizard::Redirect:
                        typeTarget(w.txtRedirect(), QStringLiteral("a@b.com"));
                        break;
                    case fMailProc_Wizard::Forward:
                        typeTarget(w.txtForward(), QStringLiteral("c@d.com"));
                        break;
                    case fMailProc_Wizard::Relay:
                        relayServer("fMailProc_Relay124", QStringLiteral("relay1"), QStringLiteral("25"));
                        w.relayRows()->relays()->cmdAdd()->click();
                        break;
                    case fMailProc_Wizard::Commands:
                        program("fMailProc_CmdEdit", QStringLiteral("c:\\bin\\run.exe"), 2);
                        w.commands()->cmdAdd()->click();
                        program("fMailProc_CmdEdit", QStringLiteral("two.exe"), 2);
                        w.commands()->cmdAdd()->click();
                        break;
                    case fMailProc_Wizard::Filters:
                        program("fMailProc_FilterEdit", QStringLiteral("c:\\f\\flt.exe"), 2);
                        w.filters()->cmdAdd()->click();
                        break;
                    default:
                        break;
                    }
                }
                // Past page 0 this same button reads Finish, so the click ends the wizard and
                // writes the chosen page.
                w.cmdNext()->click();
            });
            EXPECT_TRUE(r.confirmed);
            const bool empty = !filled && c.choice != fMailProc_Wizard::Closing;
            EXPECT_EQ(r.action, empty ? QString() : QString::fromLatin1(c.action));
        }
    }
    const Result cancelled = wizard(Edition::Older, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Closing);
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(cancelled.confirmed);
}

TEST_F(fMailProc_WizardTest, EachPageHasItsTextsDefaultButtonAndFocus) {
    struct Page {
        const char* heading;
        const char* shot;
    };
    // In the order of the choices, so one index serves for the choice and its texts. The last
    // heading is the one shown with `mailboxSave` true, as passed below.
    const Page pages[] = {
        {"Add an Email Redirect", "redirect"},   {"Add an Email Forward", "forward"},
        {"Perform an SMTP Relay", "relay"},      {"Execute an External Command", "commands"},
        {"Execute a Corvane Filter", "filters"}, {"Save Messages Locally", "closing"}};
    for (Edition edition : {Edition::Newer, Edition::Older}) {
        wizard(edition, true, [&](fMailProc_Wizard& w) {
            const QString form = w.objectName();
            twtest::saveScreenshot(&w, form);
            for (int choice = 0; choice < 6; ++choice) {
                SCOPED_TRACE(pages[choice].shot);
                choose(w, choice);
                QWidget* page = w.pbFrame(choice + 1);
                EXPECT_TRUE(page->isVisible());
                // The heading is the first label found on the page. value(0) gives null when there
                // is none, so the check below fails cleanly instead of reading past an empty list.
                QLabel* heading = page->findChildren<QLabel*>().value(0);
                ASSERT_TRUE(heading);
                EXPECT_EQ(heading->text(), QLatin1String(pages[choice].heading));
                QWidget* focus = QApplication::focusWidget();
                if (choice == 0) {
                    EXPECT_EQ(w.defaultButton(), w.cmdRedirectAdd());
                    EXPECT_EQ(focus, w.txtRedirect());
                } else if (choice == 1) {
                    EXPECT_EQ(w.defaultButton(), w.cmdForwardAdd());
                    EXPECT_EQ(focus, w.txtForward());
                } else if (choice == 2) {
                    EXPECT_EQ(w.defaultButton(), w.relayRows()->relays()->cmdAdd());
                    // The relay page has no text box to start in, so the focus goes to the Add
                    // button itself, which is also the default.
                    EXPECT_EQ(focus, w.defaultButton());
                    EXPECT_EQ(w.lvRelay()->columnCount(), edition == Edition::Newer ? 4 : 2);
                } else if (choice == 5) {
                    EXPECT_EQ(w.defaultButton(), w.cmdNext());
                    EXPECT_EQ(
                        w.lblSave(1)->text(),
                        "Incoming messages will be saved to the local mailbox.  This option is necessary if "
                        "any other actions are present, otherwise messages will not be saved to the "
                        "mailbox.");
                } else {
                    EXPECT_EQ(w.defaultButton(), (choice == 3 ? w.commands() : w.filters())->cmdAdd());
                }
                twtest::saveScreenshot(&w, form + QLatin1Char('.') + QLatin1String(pages[choice].shot));
                // One wizard is used for all six pages, so Back has to restore page 0 fully, with
                // its Next text, disabled Back and default button, before the next choice is made.
                w.cmdBack()->click();
                EXPECT_EQ(w.CurrentFrame(), 0);
                EXPECT_EQ(w.cmdNext()->text(), "&Next >");
                EXPECT_FALSE(w.cmdBack()->isEnabled());
                EXPECT_EQ(w.defaultButton(), w.cmdNext());
            }
            w.cmdCancel()->click();
        });
    }
}

TEST_F(fMailProc_WizardTest, TargetsAreCheckedAddedAsTypedAndWrittenTrimmed) {
    modStartup::Preferences->setForceLowerCase(true);
    const Result r = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Redirect);
        typeTarget(w.txtRedirect(), QStringLiteral("joe@a.com"));
        typeTarget(w.txtRedirect(), QStringLiteral("Joe@Example.COM "));
        typeTarget(w.txtRedirect(), QStringLiteral("Example.COM"));
        // The case preference is on, yet it lowers only the bare domain. The address keeps its
        // capitals and even its trailing blank in the list; the blank is dropped when the line is
        // written.
        EXPECT_EQ(entries(w.lstRedirect()), (QStringList{"joe@a.com", "Joe@Example.COM ", "example.com"}));
        EXPECT_EQ(w.txtRedirect()->text(), "");
        // A refused text stays in the box to be corrected, unlike an accepted one, which empties
        // it. A wildcard domain is among the refused.
        for (const char* bad : {"", "not a target", "a@@b.com", "*.b.com"}) {
            SCOPED_TRACE(bad);
            ui.message(text(kInvalidTarget)).icon(uiseam::Icon::Exclamation);
            typeTarget(w.txtRedirect(), QString::fromLatin1(bad));
            EXPECT_EQ(w.txtRedirect()->text(), QString::fromLatin1(bad));
        }
        EXPECT_EQ(w.lstRedirect()->count(), 3);
        // Removing with nothing selected does nothing; Delete removes what is selected.
        w.cmdRedirectDel()->click();
        EXPECT_EQ(w.lstRedirect()->count(), 3);
        // Row 2 is example.com, so the two addresses are what remains to be written.
        w.lstRedirect()->item(2)->setSelected(true);
        w.lstRedirect()->setFocus();
        QTest::keyClick(w.lstRedirect(), Qt::Key_Delete);
        // A target typed but not added is not written.
        w.txtRedirect()->setText(QStringLiteral("left@out.com"));
        w.cmdNext()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.action, "\"REDIRECT\"\t\"joe@a.com\"\r\n\"REDIRECT\"\t\"Joe@Example.COM\"\r\n");
}

TEST_F(fMailProc_WizardTest, AServerBefore119RefusesADomainTargetAndKeepsTheText) {
    // Has to happen before the wizard opens. 1.18 is just below the 1.19 that the message names as
    // the lowest version for domain targets.
    ASSERT_NO_FATAL_FAILURE(useVersion("1.18"));
    struct Case {
        int choice;
        const char* kind;
    };
    // Redirect and forward are both run, since the message names the kind and each writes a
    // keyword of its own.
    for (const Case& c :
         {Case{fMailProc_Wizard::Redirect, "redirection"}, Case{fMailProc_Wizard::Forward, "forwarding"}}) {
        const Result r = wizard(Edition::Older, true, [&](fMailProc_Wizard& w) {
            choose(w, c.choice);
            QLineEdit* box = c.choice == fMailProc_Wizard::Redirect ? w.txtRedirect() : w.txtForward();
            ui.message(text(QStringLiteral(
                                "Your server does not support %1 to a domain name.  You must be using \r\n"
                                "Corvane Server version 1.19 or higher to use this feature.\r\n\r\n"
                                "For more information please visit ")
                                .arg(QLatin1String(c.kind)) +
                            fMailProc_Wizard::kServerWebSite))
                .icon(uiseam::Icon::Exclamation);
            typeTarget(box, QStringLiteral("example.com"));
            EXPECT_EQ(box->text(), "example.com");
            // An address at the same domain is accepted by the old server: the limit concerns
            // targets that are a domain alone.
            typeTarget(box, QStringLiteral("x@example.com"));
            w.cmdNext()->click();
        });
        EXPECT_EQ(r.action, c.choice == fMailProc_Wizard::Redirect ? "\"REDIRECT\"\t\"x@example.com\"\r\n"
                                                                   : "\"LREDIRECT\"\t\"x@example.com\"\r\n");
    }
}

TEST_F(fMailProc_WizardTest, TheRelayPageWritesTheListOfItsEdition) {
    const Result newer = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Relay);
        relayServer("fMailProc_Relay124", QStringLiteral("relay1"), QStringLiteral("25"), 1);
        w.relayRows()->relays()->cmdAdd()->click();
        relayServer("fMailProc_Relay124", QStringLiteral("relay2"), QStringLiteral("2525"), 2,
                    QStringLiteral("192.0.2.1"));
        w.relayRows()->relays()->cmdAdd()->click();
        w.relayRows()->chkRelayRandom()->setChecked(true);
        // No outbound address was entered for the first row. The column says "(default)", and the
        // written list leaves OutBind out for it.
        EXPECT_EQ(w.lvRelay()->item(0)->text(3), "(default)");
        // The row words TLS choice 2 differently from the server dialog, which calls it
        // "Required".
        EXPECT_EQ(w.lvRelay()->item(1)->text(2), "Require TLS");
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_Wizard124.relay.rows"));
        w.cmdNext()->click();
    });
    EXPECT_TRUE(newer.confirmed);
    EXPECT_EQ(newer.action,
              "\"SMTPRELAY\"\t\"#relay1:25,NeedTLS=1;relay2:2525,NeedTLS=2,OutBind=192.0.2.1\"");

    const Result older = wizard(Edition::Older, false, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Relay);
        relayServer("fMailProc_Relay", QStringLiteral("relay1"), QStringLiteral("25"));
        w.relayRows()->relays()->cmdAdd()->click();
        relayServer("fMailProc_Relay", QStringLiteral("relay9"), QStringLiteral("2525"));
        w.relayRows()->relays()->cmdAdd()->click();
        // Edit opens the selected row even while several are selected.
        w.lvRelay()->selectAll();
        ui.modal(text("fMailProc_Relay"), [](QWidget* f) {
            auto& d = *static_cast<fMailProc_Relay*>(f);
            EXPECT_EQ(d.txtServer()->text(), "relay1");
            d.cmdCancel()->click();
        });
        w.relayRows()->relays()->cmdEdit()->click();
        // Leaves row 1 as the single selected row, so the next Edit turns relay9 into relay2 and
        // the first row stays as it was.
        w.lvRelay()->item(0)->setSelected(false);
        relayServer("fMailProc_Relay", QStringLiteral("relay2"), QStringLiteral("2525"));
        w.relayRows()->relays()->cmdEdit()->click();
        w.cmdNext()->click();
    });
    // The older edition joins the servers with a comma and writes no settings after the port.
    EXPECT_EQ(older.action, "\"SMTPRELAY\"\t\"relay1:25,relay2:2525\"");
}

TEST_F(fMailProc_WizardTest, BackKeepsEveryListAndFinishTakesOnlyTheChosenPage) {
    const Result r = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Redirect);
        typeTarget(w.txtRedirect(), QStringLiteral("first@a.com"));
        w.cmdBack()->click();
        choose(w, fMailProc_Wizard::Commands);
        // This command stays in its own list but is missing from the result, because Finish is
        // pressed on the redirect page.
        program("fMailProc_CmdEdit", QStringLiteral("c:\\run.exe"));
        w.commands()->cmdAdd()->click();
        // For display the path is split into the name in column 0 and the folder, with its closing
        // separator, in column 1. Priority and wait time follow; program() sets no wait time, so
        // 90 is what the editor started with.
        EXPECT_EQ(w.lvCommands()->item(0)->text(), "run.exe");
        EXPECT_EQ(w.lvCommands()->item(0)->text(1), "c:\\");
        EXPECT_EQ(w.lvCommands()->item(0)->text(2), "Normal");
        EXPECT_EQ(w.lvCommands()->item(0)->text(3), "90");
        w.cmdBack()->click();
        choose(w, fMailProc_Wizard::Redirect);
        // The target added before the detour over the commands page is still there, so the pages
        // keep their lists while others are shown.
        EXPECT_EQ(entries(w.lstRedirect()), QStringList{"first@a.com"});
        w.cmdNext()->click();
    });
    EXPECT_EQ(r.action, "\"REDIRECT\"\t\"first@a.com\"\r\n");
}

// The rows of the program lists split a path at its last "\" or "/" into the name and the
// "Path" column, so a program named the way this platform names it shows its folder.
TEST_F(fMailProc_WizardTest, TheProgramRowsSplitAPathAtEitherSeparator) {
    // The last path has no separator, so all of it is the name and its folder comes out empty,
    // which gives "run.exe|" below.
    const QStringList paths = {"/usr/local/bin/scan", "c:\\corvane\\bin\\run.exe", "run.exe"};
    QStringList rows; // name|folder
    const Result r = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Commands);
        for (const QString& path : paths) {
            program("fMailProc_CmdEdit", path);
            w.commands()->cmdAdd()->click();
        }
        for (int i = 0; i < w.lvCommands()->count(); ++i)
            rows << w.lvCommands()->item(i)->text() + '|' + w.lvCommands()->item(i)->text(1);
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_Wizard124.commands.paths"));
        w.cmdNext()->click();
    });
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(rows, (QStringList{"scan|/usr/local/bin/", "run.exe|c:\\corvane\\bin\\", "run.exe|"}));
}

TEST_F(fMailProc_WizardTest, ProgramRowsAreEditedInPlaceAndRemovedOnlyAfterYes) {
    const Result r = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Filters);
        for (const char* path : {"c:\\f\\one.exe", "two.exe"}) {
            program("fMailProc_FilterEdit", QString::fromLatin1(path));
            w.filters()->cmdAdd()->click();
        }
        // Without a selection Remove only informs; the question comes when there is something to
        // delete.
        ui.message(text("There are no Corvane filters selected.")).icon(uiseam::Icon::Information);
        w.filters()->cmdRemove()->click();
        w.lvFilters()->item(0)->setSelected(true);
        ui.modal(text("fMailProc_FilterEdit"), [](QWidget* f) {
            auto& e = *static_cast<fMailProc_CmdEdit*>(f);
            // The editor gets the whole path back, although the row shows name and folder in
            // separate columns.
            EXPECT_EQ(e.txtCommand()->text(), "c:\\f\\one.exe");
            e.txtWaitTime()->setText(QStringLiteral("15"));
            e.cmdOk()->click();
        });
        w.filters()->cmdEdit()->click();
        EXPECT_EQ(w.lvFilters()->item(0)->text(3), "15");
        // Row 0 is still selected from the edit, so answering No has a row to spare.
        ui.message(text("Are you sure you want to delete the selected Corvane filter(s)?"), Answer::No)
            .buttons(uiseam::Buttons::YesNo);
        w.filters()->cmdRemove()->click();
        EXPECT_EQ(w.lvFilters()->count(), 2);
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_Wizard124.filters.rows"));
        // Moves the selection to row 1, so that Yes deletes two.exe and the edited row is left for
        // the result.
        w.lvFilters()->item(0)->setSelected(false);
        w.lvFilters()->item(1)->setSelected(true);
        ui.message(text("Are you sure you want to delete the selected Corvane filter(s)?"), Answer::Yes);
        w.filters()->cmdRemove()->click();
        w.cmdNext()->click();
    });
    // The 0 is the untouched priority, "Normal", and the 15 is the wait time typed in the editor
    // in place of 90.
    EXPECT_EQ(r.action, "\"FILTER\"\t\"0\"\t\"15\"\t\"c:\\f\\one.exe\"\r\n");
}

TEST_F(fMailProc_WizardTest, RemovingProgramsInformsWithoutASelectionAndNoKeepsEveryRow) {
    struct Case {
        int choice;
        const char* editor;
        const char* none;
        const char* question;
    };
    const Case cases[] = {
        {fMailProc_Wizard::Commands, "fMailProc_CmdEdit", "There are no external commands selected.",
         "Are you sure you want to delete the selected external commands(s)?"},
        {fMailProc_Wizard::Filters, "fMailProc_FilterEdit", "There are no Corvane filters selected.",
         "Are you sure you want to delete the selected Corvane filter(s)?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        const Result r = wizard(Edition::Older, false, [&](fMailProc_Wizard& w) {
            choose(w, c.choice);
            // Both lists are driven through the same class and the same steps; just the editor's
            // window name and the two messages differ.
            OrderedList* list = c.choice == fMailProc_Wizard::Commands ? w.commands() : w.filters();
            for (const char* path : {"a.exe", "b.exe"}) {
                program(c.editor, QString::fromLatin1(path));
                list->cmdAdd()->click();
            }
            // Cancelling the editor adds nothing.
            ui.modal(text(QLatin1String(c.editor)),
                     [](QWidget* f) { static_cast<fMailProc_CmdEdit*>(f)->cmdCancel()->click(); });
            list->cmdAdd()->click();
            ui.message(text(QLatin1String(c.none))).icon(uiseam::Icon::Information);
            list->cmdRemove()->click();
            // Both rows are selected, so a removal despite the No would show as a count other than
            // 2.
            list->list()->selectAll();
            ui.message(text(QLatin1String(c.question)), Answer::No).buttons(uiseam::Buttons::YesNo);
            list->cmdRemove()->click();
            EXPECT_EQ(list->list()->count(), 2);
            w.cmdNext()->click();
        });
        // Each row is written as one line ending in a line break, so counting the breaks counts
        // the rows that were kept.
        EXPECT_EQ(r.action.count(QStringLiteral("\r\n")), 2);
        EXPECT_TRUE(
            r.action.startsWith(c.choice == fMailProc_Wizard::Commands ? "\"EXTERNAL\"" : "\"FILTER\""));
    }
}

TEST_F(fMailProc_WizardTest, UpAndDownMoveOneSelectedRowOnly) {
    const Result r = wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        choose(w, fMailProc_Wizard::Relay);
        for (const char* host : {"r1", "r2", "r3"}) {
            relayServer("fMailProc_Relay124", QString::fromLatin1(host), QStringLiteral("25"));
            w.relayRows()->relays()->cmdAdd()->click();
        }
        // Several rows selected: nothing moves.
        w.lvRelay()->item(1)->setSelected(true);
        w.lvRelay()->item(2)->setSelected(true);
        w.relayRows()->relays()->cmdUp()->click();
        EXPECT_EQ(w.lvRelay()->item(0)->text(), "r1");
        // Now r3 is the one selected row, and Up moves it past r2, which gives the order r1, r3,
        // r2 in the result.
        w.lvRelay()->item(1)->setSelected(false);
        w.relayRows()->relays()->cmdUp()->click();
        w.cmdNext()->click();
    });
    EXPECT_EQ(r.action, "\"SMTPRELAY\"\t\"r1:25;r3:25;r2:25\"");
}

TEST_F(fMailProc_WizardTest, EachListsMenuHasItsKeysAndIconsAndRunsItsButtons) {
    struct Case {
        const char* menu;
        const char* newCaption;
        const char* newIcon;
    };
    const Case cases[] = {{"mnuCmd", "&New External Command...", "EXECCOMMAND"},
                          {"mnuFilter", "&New Corvane Filter...", "EXECFILTER"},
                          {"mnuServer", "&New SMTP Server...", "RELAY"}};
    // Makes sure that a known icon name is found. Without this, the comparisons below could hold
    // merely because both sides failed to find the icon.
    ASSERT_GE(modGeneral::IconIndex(QStringLiteral("EXECCOMMAND")), 0);
    wizard(Edition::Newer, true, [&](fMailProc_Wizard& w) {
        // In the same order as `cases`, since one index runs through both. The menus can be read
        // while page 0 is showing, before their pages are opened.
        OrderedList* lists[] = {w.commands(), w.filters(), w.relayRows()->relays()};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(cases[i].menu);
            const QString menu = QLatin1String(cases[i].menu);
            platform::comctl::PopupMenu* popup = lists[i]->menu();
            // Entry keys are the menu's name plus a suffix, so "mnuCmd" gives "mnuCmdNew",
            // "mnuCmdDelete" and "mnuCmdProperties".
            EXPECT_EQ(popup->item(menu + "New")->caption(), QLatin1String(cases[i].newCaption));
            EXPECT_EQ(popup->item(menu + "New")->icon(),
                      modGeneral::IconIndex(QLatin1String(cases[i].newIcon)));
            EXPECT_EQ(popup->item(menu + "Delete")->icon(), modGeneral::IconIndex(QStringLiteral("DELETE")));
            EXPECT_EQ(popup->item(menu + "Properties")->icon(),
                      modGeneral::IconIndex(QStringLiteral("PROPERTIES")));
        }
        // The menu's New opens the page's editor.
        choose(w, fMailProc_Wizard::Commands);
        // The menu choice and the editor it opens are both prepared first. The right click beside
        // the rows sets off the two in turn, and the new row is there when the emit returns.
        ui.popup(QStringLiteral("mnuCmdNew"));
        program("fMailProc_CmdEdit", QStringLiteral("c:\\m.exe"));
        emit w.lvCommands()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 5000));
        EXPECT_EQ(w.lvCommands()->count(), 1);
        w.cmdCancel()->click();
    });
}
