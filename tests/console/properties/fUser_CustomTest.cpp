/*
 * Drives the window that adds, updates or deletes a custom mailbox and checks what the
 * administrator sees against what reaches the server. Nearly every test goes through `edit`, which
 * opens a fresh window, works it while it is shown and returns EditCustom's result. The outcome is
 * then read from the commands sent, the last upload and the file on the server. `sent` empties the
 * journal as it returns it, so a bare call discards earlier traffic and each check covers only
 * what came after the previous one. An existing custom mailbox can be opened only once the console
 * has listed it, hence the calls to `ListAliases` before most edits.
 */
#include "console/properties/fUser_Custom.h"
#include "DomainServerFixture.h"
#include "Screenshot.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "console/properties/PropertyForms.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

// Warns that the actions could not be read. It comes on top of the connection's own message when
// the server refuses the read, and alone when the name is not in the console's list.
const char* const kLoadFailed = "Could not load custom mailbox.";
// The existence test compares with this very pointer to pick out its case, so the table there must
// use the constant and not a copy of the text.
const char* const kExists = "The custom mailbox already exists on the server.";
const char* const kEmptyQuestion = "The custom mailbox does not contain any actions.  This will cause the\r\n"
                                   " Custom Mailbox to be deleted.  Are you sure you want to proceed?";
// The path as it travels in the commands: one folder per domain, one .tab file per custom mailbox.
const char* const kSalesFile = "\\cmdaliases\\a.com\\sales.tab";

// The domains a.com, b.com and 1a.com, listed by the console; a.com has the custom mailbox
// "sales" on the server, not yet listed.
class fUser_CustomTest : public DomainServerFixture {
protected:
    void SetUp() override {
        DomainServerFixture::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addMailbox(QStringLiteral("b.com"), QStringLiteral("bob"), QStringLiteral("pw"));
            s.accounts.addMailbox(QStringLiteral("1a.com"), QStringLiteral("ann"), QStringLiteral("pw"));
        });
        putFile(kSalesFile, "\"redirect\"\t\"a@b.com\"\r\n\"smtp\"\r\n");
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        // The result is dropped on purpose: the call empties the journal so that a test sees only
        // its own commands.
        sent();
    }
    // The custom mailboxes of the domain as the mailbox list leaves them: listed.
    void ListAliases(const QString& domain) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the custom mailboxes unlisted.
        ASSERT_EQ(ServerConnection::Current().Operations()->CmdAliasList(domain), ServerResult::Done);
        sent();
    }
    // Opens a fresh window for `domain` and `name`; `drive` runs while it is shown (none: the
    // window must not show). Returns EditCustom's result; `after` reads the window before it goes.
    bool edit(const QString& domain, const QString& name, std::function<void(fUser_Custom&)> drive = {},
              std::function<void(fUser_Custom&)> after = {}) {
        // Turns null if the window deletes itself during EditCustom. Then `after` is skipped and
        // there is nothing left to unload.
        QPointer<fUser_Custom> window = new fUser_Custom;
        window->setDomain(domain);
        window->setUsername(name);
        // Queued before EditCustom, which does not return while the window is shown.
        if (drive) ui.modal("fUser_Custom", [drive](QWidget* w) { drive(*static_cast<fUser_Custom*>(w)); });
        const bool result = window->EditCustom();
        if (window && after) after(*window);
        if (window) platform::ui::unload(window);
        return result;
    }
    static QStringList rows(fUser_Custom& w) {
        QStringList out;
        for (int i = 0; i < w.actions()->count(); ++i) {
            const ListItem* row = w.actions()->lvActions()->item(i);
            out << row->text() + "|" + row->text(1);
        }
        return out;
    }
    static QStringList entries(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // A point inside the list's first row.
    static QPoint firstRow(fUser_Custom& w) {
        // The row's rectangle is in the coordinates of the view's viewport, but the mouse signal
        // carries a point of the list control, so the centre is mapped up to that. The list needs
        // at least one row; otherwise the rectangle is empty.
        QAbstractItemView* view = w.actions()->lvActions()->itemView();
        const QRect rect = view->visualRect(view->model()->index(0, 0));
        return view->viewport()->mapTo(w.actions()->lvActions(), rect.center());
    }
};

TEST_F(fUser_CustomTest, AddingSalesToAnotherDomainListsItsCustomMailboxesOnceAndWritesTheFile) {
    modStartup::Preferences->setForceLowerCase(true);
    // Frees the name; with the file still there, OK would stop at the existing custom mailbox.
    server.withState([](twtest::ServerState& s) { twtest::serverfiles::remove(s, kSalesFile); });
    // What the wizard hands back when New runs it. Its lines become the new rows, and the
    // upper-case SMTP shows later that the keyword is uploaded as the wizard wrote it.
    editors.wizard = {true, "\"redirect\"\t\"x@y.com\"\r\n\"SMTP\"\r\n", {}};
    // Filled in `after`, because `edit` unloads the window before it returns.
    QString username, domain;
    const bool saved = edit(
        "A.COM", "",
        [this](fUser_Custom& w) {
            EXPECT_EQ(w.windowTitle(), "Add A Custom Mailbox");
            EXPECT_EQ(w.cmdOk()->text(), "&Add");
            EXPECT_EQ(entries(w.cmbDomain()), (QStringList{"1a.com", "a.com", "b.com"}));
            EXPECT_EQ(w.cmbDomain()->currentText(), "a.com");
            EXPECT_TRUE(w.txtMailbox()->isEnabled());
            w.actions()->New();
            EXPECT_EQ(rows(w), (QStringList{"Redirect|x@y.com", "Continue Delivery|<none>"}));
            // The row keys start with a prefix for the type of action: RD- for the redirect, SM-
            // for the delivery.
            EXPECT_TRUE(w.actions()->lvActions()->item(0)->key().startsWith("RD-"));
            EXPECT_TRUE(w.actions()->lvActions()->item(1)->key().startsWith("SM-"));
            w.txtMailbox()->setText(" Sales ");
            twtest::saveScreenshot(&w, "fUser_Custom.add");
            EXPECT_TRUE(sent().isEmpty()); // nothing before OK
            w.cmdOk()->click();
            // With lower case forced, OK trims and lowers " Sales " and puts the result back in
            // the box.
            EXPECT_EQ(w.txtMailbox()->text(), "sales");
        },
        [&](fUser_Custom& w) {
            username = w.Username();
            domain = w.Domain();
        });
    EXPECT_TRUE(saved);
    EXPECT_EQ(username, "sales");
    // The caller gave "A.COM"; the window reports the name as the console lists it.
    EXPECT_EQ(domain, "a.com");
    // The older wizard without the mailbox choice, though the server is 1.25.
    EXPECT_EQ(editors.given, QStringList{"fMailProc_Wizard: "});
    EXPECT_EQ(editors.wizardMailboxSave, QList<bool>{false});
    // The domain is looked for before its custom mailbox is written.
    EXPECT_EQ(sent(), (QStringList{"\"FILELIST\"\t\"\\cmdaliases\\a.com\"\t\"*.tab\"", "DOMAINLIST\t*",
                                   "CFGFILESET\t\\cmdaliases\\a.com\\sales.tab"}));
    EXPECT_EQ(lastUpload(), "\"redirect\"\t\"x@y.com\"\r\n\"SMTP\"\r\n");
    EXPECT_NE(fileOnServer(kSalesFile), "(missing)");
}

TEST_F(fUser_CustomTest, AddStopsBeforeTheServerOnABadNameNoRowsOrAnExistingName) {
    editors.wizard = {true, "\"smtp\"\r\n", {}};
    ListAliases("a.com");
    struct Case {
        const char* typed;
        bool withRows;
        const char* warning;
    };
    // Each bad name comes with rows, so only the name can be at fault, and "new" is a good name
    // without rows. "SALES" differs from the listed "sales" only in case, so it also shows that
    // case does not make a new name.
    const Case cases[] = {
        {"", true, "Invalid Custom Mailbox Name"},
        {"-x", true, "Invalid Custom Mailbox Name"},
        {"a b", true, "Invalid Custom Mailbox Name"},
        {"x@y", true, "Invalid Custom Mailbox Name"},
        {"new", false, "You must have one or more Actions defined to create a Custom Mailbox."},
        {"SALES", true, kExists}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_FALSE(edit("a.com", "", [&](fUser_Custom& w) {
            if (c.withRows) w.actions()->New();
            w.txtMailbox()->setText(c.typed);
            ui.message(c.warning).icon(uiseam::Icon::Exclamation);
            w.cmdOk()->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.txtMailbox()->text(), QString(c.typed)); // as typed
            // Both sides are the same pointer, so this compares addresses and not text. The
            // clashing name is left selected, ready to be typed over.
            if (c.warning == kExists) {
                EXPECT_EQ(w.txtMailbox()->selectedText(), "SALES");
            }
            w.cmdCancel()->click();
        }));
        // A name that passes the checks is looked up in the domain's list read again; nothing is
        // written.
        EXPECT_EQ(sent(), c.warning == kExists
                              ? QStringList{"\"FILELIST\"\t\"\\cmdaliases\\a.com\"\t\"*.tab\""}
                              : QStringList());
    }
    EXPECT_EQ(fileOnServer(kSalesFile), "\"redirect\"\t\"a@b.com\"\r\n\"smtp\"\r\n");
}

// A name starting with a digit is held in braces between callers, so "7up" becomes "{7up}", while
// the window's boxes and the file path carry it bare. Names such as "sales" stay as they are.
TEST_F(fUser_CustomTest, NamesAndDomainsThatTouchADigitTravelInKeyForm) {
    editors.wizard = {true, "\"smtp\"\r\n", {}};
    QString username, domain;
    EXPECT_TRUE(edit(
        "{1a.com}", "",
        [](fUser_Custom& w) {
            EXPECT_EQ(w.cmbDomain()->currentText(), "1a.com");
            w.actions()->New();
            w.txtMailbox()->setText("7up");
            w.cmdOk()->click();
        },
        [&](fUser_Custom& w) {
            username = w.Username();
            domain = w.Domain();
            EXPECT_EQ(w.txtMailbox()->text(), "7up");
        }));
    EXPECT_EQ(username, "{7up}");
    EXPECT_EQ(domain, "{1a.com}");
    // The write is the third command of an add, after the list of files and the look for the
    // domain. With fewer commands `value` gives an empty string, so the check fails without a
    // crash.
    EXPECT_EQ(sent().value(2), "CFGFILESET\t\\cmdaliases\\1a.com\\7up.tab");
    // Edited again under those keys.
    EXPECT_TRUE(edit(domain, username, [](fUser_Custom& w) {
        EXPECT_EQ(w.txtMailbox()->text(), "7up");
        EXPECT_EQ(rows(w), QStringList{"Continue Delivery|<none>"});
        // Adds a second row; without a change OK would write nothing and the last command below
        // would not come.
        w.actions()->New();
        w.cmdOk()->click();
    }));
    // Read at opening, read again before the write.
    EXPECT_EQ(sent(), (QStringList{"CFGFILEGET\t\\cmdaliases\\1a.com\\7up.tab",
                                   "CFGFILEGET\t\\cmdaliases\\1a.com\\7up.tab",
                                   "CFGFILESET\t\\cmdaliases\\1a.com\\7up.tab"}));
}

TEST_F(fUser_CustomTest, TheDomainOnOfferFollowsTheCallerWithoutRegardToCase) {
    // Hides b.com, which leaves 1a.com and a.com on offer in every case below.
    modStartup::AccessSecurity = std::make_shared<LockedSecurity>("b.com");
    struct Case {
        const char* given;
        const char* selected;
        const char* stored;
    };
    const Case cases[] = {{"1A.com", "1a.com", "1a.com"},
                          {"{1a.com}", "1a.com", "1a.com"},
                          {"nowhere.com", "1a.com", "nowhere.com"}, // no match: the first stays
                          {"", "a.com", ""},                        // selects nothing
                          {"b.com", "1a.com", "b.com"}};            // hidden by the access security
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        fUser_Custom window;
        // Moves the selection off the first entry. Only then can a fall back to the first, 1a.com,
        // be told from a selection left alone, as the empty name leaves a.com. The stored domain
        // follows the caller even when no entry matches.
        window.setDomain("a.com");
        window.setDomain(c.given);
        EXPECT_EQ(entries(window.cmbDomain()), (QStringList{"1a.com", "a.com"}));
        EXPECT_EQ(window.cmbDomain()->currentText(), c.selected);
        EXPECT_EQ(window.Domain(), c.stored);
    }
}

TEST_F(fUser_CustomTest, WithEveryDomainHiddenAddCannotBeConfirmed) {
    modStartup::AccessSecurity = std::make_shared<LockedSecurity>(QStringList{"a.com", "b.com", "1a.com"});
    EXPECT_FALSE(edit("", "", [](fUser_Custom& w) {
        EXPECT_EQ(w.cmbDomain()->count(), 0);
        // With no domain to choose, Cancel is the only way out, so EditCustom must return false.
        EXPECT_FALSE(w.cmdOk()->isEnabled());
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(fUser_CustomTest, UpdateWritesOnlyChangedActionsKeepingEveryLineByteExact) {
    ListAliases("a.com");
    // An unknown keyword, a save to a mailbox the custom mailbox lacks, and a last line
    // without a line end.
    const QByteArray stored = "\"mailbox\"\r\n\"redirect\"\t\"A@B.com\"\r\n\"Bounce\"\t\"x\"\r\n\"smtp\"";
    // Replaced after the listing, which is enough because the listing brings the names and the
    // content is read when the window opens.
    putFile(kSalesFile, stored);
    sent();
    EXPECT_TRUE(edit("a.com", "sales", [this](fUser_Custom& w) {
        EXPECT_EQ(sent(), QStringList{"CFGFILEGET\t\\cmdaliases\\a.com\\sales.tab"});
        EXPECT_EQ(w.windowTitle(), "Update Custom Mailbox");
        EXPECT_EQ(w.cmdOk()->text(), "&Update");
        EXPECT_EQ(w.txtMailbox()->text(), "sales");
        EXPECT_FALSE(w.txtMailbox()->isEnabled());
        EXPECT_FALSE(w.lblMailbox()->isEnabled());
        EXPECT_FALSE(w.cmbDomain()->isEnabled());
        ASSERT_EQ(rows(w), (QStringList{"mailbox|<Invalid Entry>", "Redirect|a@b.com",
                                        "Bounce|<Invalid Entry>", "Continue Delivery|<none>"}));
        EXPECT_EQ(w.actions()->lvActions()->item(0)->toolTip(), "Unknown action type.");
        twtest::saveScreenshot(&w, "fUser_Custom.update");
        // OK on unchanged rows closes the window and counts as success without sending anything,
        // not even a second read.
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // Unchanged: nothing is written, and the file keeps its bytes.
    EXPECT_EQ(sent(), QStringList{});
    EXPECT_EQ(fileOnServer(kSalesFile), stored);

    EXPECT_TRUE(edit("a.com", "sales", [this](fUser_Custom& w) {
        // Moves the delivery line from the fourth place to the third, above the Bounce line; that
        // is a change OK has to write.
        w.actions()->lvActions()->item(3)->setSelected(true);
        w.actions()->MoveUp();
        // Drops the read made at opening, so the read expected below is the one OK makes just
        // before it writes.
        sent();
        w.cmdOk()->click();
    }));
    EXPECT_EQ(sent(), (QStringList{"CFGFILEGET\t\\cmdaliases\\a.com\\sales.tab",
                                   "CFGFILESET\t\\cmdaliases\\a.com\\sales.tab"}));
    // Lines keep their bytes, including the keyword the window does not know. Only the order
    // changes, and the line that had no line end gets one.
    EXPECT_EQ(lastUpload(), "\"mailbox\"\r\n\"redirect\"\t\"A@B.com\"\r\n\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n");
}

TEST_F(fUser_CustomTest, AnEmptiedListDeletesTheCustomMailboxOnlyWhenConfirmed) {
    ListAliases("a.com");
    const bool saved = edit("a.com", "sales", [this](fUser_Custom& w) {
        sent();
        w.actions()->lvActions()->selectAll();
        ui.message("Are you sure you want to delete the selected action(s)?", Answer::Yes)
            .buttons(uiseam::Buttons::YesNo)
            .icon(uiseam::Icon::None);
        w.actions()->Delete();
        // No must bring the administrator back to the open window with nothing sent, so that the
        // same OK can be tried again with Yes.
        ui.message(kEmptyQuestion, Answer::No).buttons(uiseam::Buttons::YesNo).icon(uiseam::Icon::None);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(sent().isEmpty());
        ui.message(kEmptyQuestion, Answer::Yes);
        w.cmdOk()->click();
    });
    EXPECT_TRUE(saved);
    // Read again before it is deleted.
    EXPECT_EQ(sent(), (QStringList{"CFGFILEGET\t\\cmdaliases\\a.com\\sales.tab",
                                   "CFGFILESET\t\\cmdaliases\\a.com\\sales.tab"}));
    // Deleting is done by writing an empty file; the server then no longer has it.
    EXPECT_EQ(lastUpload(), "");
    EXPECT_EQ(fileOnServer(kSalesFile), "(missing)");
    QString key = "sales";
    // The console's own list must drop the name as well, or the custom mailbox would still be
    // offered there until the next listing.
    EXPECT_FALSE(ServerConnection::Current().Server()->Domains()->Item("a.com")->CmdAliases()->Exists(key));
}

TEST_F(fUser_CustomTest, RefusedWritesWarnAndKeepTheWindowOpen) {
    editors.wizard = {true, "\"smtp\"\r\n", {}};
    EXPECT_FALSE(edit("a.com", "", [this](fUser_Custom& w) {
        w.actions()->New();
        w.txtMailbox()->setText("new");
        sent();
        // Scripted after New and before OK, so the refusal meets the write itself. The read of the
        // file list before it is answered as usual.
        server.scriptReply("CFGFILESET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(testing::_); // the facade's own warning
        ui.message("Could not add custom mailbox.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(rows(w), QStringList{"Continue Delivery|<none>"});
        w.cmdCancel()->click();
    }));
    ListAliases("a.com");
    EXPECT_FALSE(edit("a.com", "sales", [this](fUser_Custom& w) {
        // Swaps the two rows of sales, since OK would send no write, and so meet no refusal,
        // without a change.
        w.actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->MoveUp();
        server.scriptReply("CFGFILESET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(testing::_);
        ui.message("Could not save custom mailbox.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    }));
    EXPECT_FALSE(edit("a.com", "sales", [this](fUser_Custom& w) {
        // Empties the rows directly, which skips the question that the Delete action asks; only
        // the question about the empty custom mailbox remains.
        w.actions()->setLines({});
        server.scriptReply("CFGFILESET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
        ui.message(kEmptyQuestion, Answer::Yes);
        ui.message(testing::_);
        ui.message("Could not delete custom mailbox.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    }));
    // None of the three refusals, the last one of a delete, may have cost the server its file.
    EXPECT_NE(fileOnServer(kSalesFile), "(missing)");
}

TEST_F(fUser_CustomTest, AFailedLoadWarnsAndNeitherShowsTheWindowNorLosesRows) {
    // Not among the listed custom mailboxes: nothing to read.
    ui.message(kLoadFailed).icon(uiseam::Icon::Exclamation);
    EXPECT_FALSE(edit("a.com", "sales"));
    EXPECT_TRUE(sent().isEmpty());
    // The server refuses the read at opening.
    ListAliases("a.com");
    // Prepares one refused read together with the connection's own message for it. Call it just
    // before the step that reads; the window's own warning is queued separately.
    const auto refuseRead = [this] {
        server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(twtest::Known::BadSyntax)));
        ui.message("The server did not understand the command.");
    };
    refuseRead();
    ui.message(kLoadFailed);
    EXPECT_FALSE(edit("a.com", "sales"));
    // The server cannot open the file: another administrator removed the custom mailbox
    // meanwhile. That is told alone, and the window says it is gone.
    server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(twtest::Known::CannotOpenFile)));
    ui.message("The custom mailbox sales@a.com no longer exists on the server.")
        .icon(uiseam::Icon::Exclamation);
    bool gone = false;
    // Without a `drive` the window must not show, but it still exists when EditCustom returns, so
    // `after` can ask whether it found the custom mailbox gone.
    EXPECT_FALSE(edit("a.com", "sales", {}, [&](fUser_Custom& w) { gone = w.Gone(); }));
    EXPECT_TRUE(gone);
    // Told gone, it left the console's list until the list is read again.
    ui.message(kLoadFailed).icon(uiseam::Icon::Exclamation);
    EXPECT_FALSE(edit("a.com", "sales"));
    ListAliases("a.com");
    // A refused Reload keeps the rows, so that OK saves them rather than deleting.
    const bool saved = edit("a.com", "sales", [this, refuseRead](fUser_Custom& w) {
        // Puts one unsaved row in place of the two from the server, so kept rows can be told from
        // reloaded ones.
        w.actions()->setLines({"\"lredirect\"\t\"c@d.com\""});
        refuseRead();
        ui.message(kLoadFailed).icon(uiseam::Icon::Exclamation);
        // Emits the signal that the menu's Reload would raise, which reaches the window's handler
        // without opening a menu.
        emit w.actions()->reloadRequested();
        EXPECT_EQ(rows(w), QStringList{"Forward|c@d.com"});
        sent();
        w.cmdOk()->click();
    });
    EXPECT_TRUE(saved);
    // The unsaved row is what gets uploaded. Had the refused reload emptied the list, OK would
    // have asked whether to delete the custom mailbox.
    EXPECT_EQ(lastUpload(), "\"lredirect\"\t\"c@d.com\"\r\n");
}

TEST_F(fUser_CustomTest, TheMenuFollowsTheRowsAndTheMode) {
    // Two rows, so that selecting all makes a multiple selection, in which Properties must go.
    editors.wizard = {true, "\"smtp\"\r\n\"smtp\"\r\n", {}};
    auto visible = [](fUser_Custom& w, const char* key) {
        return w.actions()->mnuActions()->item(QLatin1String(key))->isVisible();
    };
    // The popup is expected before the signal is emitted, because the menu opens while the signal
    // is handled. The visibility of its items is read afterwards.
    auto rightClick = [this](fUser_Custom& w, QPoint at) {
        ui.popup(QString());
        emit w.actions()->lvActions()->mouseUp(platform::ui::button::Right, 0, at);
    };
    edit("a.com", "", [&](fUser_Custom& w) {
        EXPECT_EQ(w.actions()->mnuActions()->item("mnuActionsNew")->caption(), "&New Action");
        w.actions()->New();
        // A point far below the last row, so the click lands on none and the items that need a row
        // must be hidden.
        rightClick(w, QPoint(5, 5000));
        for (const char* key : {"mnuActionsSep1", "mnuActionsDelete", "mnuActionsRefresh", "mnuActionsSep2",
                                "mnuActionsProperties"})
            EXPECT_FALSE(visible(w, key)) << key;
        // At a row the separator comes back with Delete; Reload stays away in add mode.
        w.actions()->lvActions()->item(0)->setSelected(true);
        rightClick(w, firstRow(w));
        EXPECT_TRUE(visible(w, "mnuActionsSep1"));
        EXPECT_TRUE(visible(w, "mnuActionsDelete"));
        EXPECT_TRUE(visible(w, "mnuActionsProperties"));
        EXPECT_FALSE(visible(w, "mnuActionsRefresh"));
        // Properties works on one action at a time and hides with two selected.
        w.actions()->lvActions()->selectAll();
        rightClick(w, firstRow(w));
        EXPECT_FALSE(visible(w, "mnuActionsProperties"));
        w.cmdCancel()->click();
    });
    ListAliases("a.com");
    edit("a.com", "sales", [&](fUser_Custom& w) {
        // In update mode there is a file to read again, so Reload and its separator show even away
        // from the rows, while Delete still needs a row.
        rightClick(w, QPoint(5, 5000));
        EXPECT_TRUE(visible(w, "mnuActionsSep1"));
        EXPECT_TRUE(visible(w, "mnuActionsRefresh"));
        EXPECT_FALSE(visible(w, "mnuActionsDelete"));
        // Reload reads the server's text again, dropping unsaved rows.
        w.actions()->setLines({});
        sent();
        emit w.actions()->reloadRequested();
        EXPECT_EQ(rows(w), (QStringList{"Redirect|a@b.com", "Continue Delivery|<none>"}));
        // One read and no write: Reload takes the server's text and leaves the file alone.
        EXPECT_EQ(sent(), QStringList{"CFGFILEGET\t\\cmdaliases\\a.com\\sales.tab"});
        w.cmdCancel()->click();
    });
}

TEST_F(fUser_CustomTest, EditUsesTheOlderRelayEditorAndLeavesContinueDeliveryAlone) {
    ListAliases("a.com");
    putFile(kSalesFile, "\"smtp\"\r\n\"smtprelay\"\t\"relay.example:25\"\r\n");
    // What the relay editor hands back: the new line for the file and the text for the row's
    // second column.
    editors.editor = {true, "\"smtprelay\"\t\"other.example:25\"", "other.example:25"};
    edit("a.com", "sales", [this](fUser_Custom& w) {
        ui.message("There are no actions selected.").icon(uiseam::Icon::Information);
        w.actions()->Delete();
        w.actions()->lvActions()->item(0)->setSelected(true);
        // A Continue Delivery row has nothing to edit, so no editor may open.
        w.actions()->Edit();
        EXPECT_TRUE(editors.given.isEmpty());
        // Deselected first so that the relay row is the only one selected when Edit runs again.
        w.actions()->lvActions()->item(0)->setSelected(false);
        w.actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->Edit();
        EXPECT_EQ(rows(w), (QStringList{"Continue Delivery|<none>", "Relay|other.example:25"}));
        w.cmdCancel()->click();
    });
    // The editor was given the row's line as it stands in the file, and it was opened once.
    EXPECT_EQ(editors.given, QStringList{"fMailProc_RelaysEdit: \"smtprelay\"\t\"relay.example:25\""});
    EXPECT_EQ(fileOnServer(kSalesFile), "\"smtp\"\r\n\"smtprelay\"\t\"relay.example:25\"\r\n"); // Cancel
}

TEST_F(fUser_CustomTest, ALostConnectionClosesTheWindowAndNothingMoreIsSent) {
    editors.wizard = {true, "\"smtp\"\r\n", {}};
    // While the custom mailboxes are listed for the existence test.
    EXPECT_FALSE(edit("a.com", "", [this](fUser_Custom& w) {
        w.actions()->New();
        w.txtMailbox()->setText("new");
        // The server drops the connection instead of answering the list of files, the first
        // command OK sends for a new name.
        server.scriptReply("FILELIST", twtest::Reply::closeOnly());
        ui.message(testing::_);
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The loss may be handled once only; a second disconnect from the window would make this 2.
    EXPECT_EQ(disconnects, 1) << "the facade's disconnect only";
    EXPECT_EQ(sent(), QStringList{"\"FILELIST\"\t\"\\cmdaliases\\a.com\"\t\"*.tab\""});

    // A fatal failure inside the helper would leave only the helper, so the macro stops the test
    // here. After reconnecting, the domains and custom mailboxes have to be listed again before a
    // window can open.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    ListAliases("a.com");
    // While the actions are read at opening: the loss is the one word, the window goes with the
    // connection.
    server.scriptReply("CFGFILEGET", twtest::Reply::closeOnly());
    ui.message(testing::_);
    EXPECT_FALSE(edit("a.com", "sales"));
    // The read that met the loss is the only command; the window does not try again.
    EXPECT_EQ(sent(), QStringList{"CFGFILEGET\t\\cmdaliases\\a.com\\sales.tab"});
}

TEST_F(fUser_CustomTest, OkAfterTheConsoleDisconnectedElsewhereClosesTheWindow) {
    ListAliases("a.com");
    EXPECT_FALSE(edit("a.com", "sales", [this](fUser_Custom& w) {
        // Drops the read made at opening, so the empty journal at the end speaks for OK alone.
        sent();
        // The end of the connection met elsewhere, its warning up: the console keeps its server
        // operations.
        ServerConnection::Current().setState(ConnectionState::Ending);
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(fUser_CustomTest, ALostConnectionOnReloadOrOkClosesTheWindow) {
    for (const char* command : {"reload", "ok"}) {
        SCOPED_TRACE(command);
        // Each round ends with the connection lost, so the next one needs a new connection and
        // fresh lists.
        ASSERT_NO_FATAL_FAILURE(Reconnect());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ListAliases("a.com");
        EXPECT_FALSE(edit("a.com", "sales", [&](fUser_Custom& w) {
            sent();
            const bool reload = QLatin1String(command) == QLatin1String("reload");
            // The loss meets a different command in each round: Reload fails at its read, while OK
            // gets through its read and fails at the write.
            server.scriptReply(reload ? "CFGFILEGET" : "CFGFILESET", twtest::Reply::closeOnly());
            if (reload) {
                ui.message(testing::_);
                emit w.actions()->reloadRequested();
            } else {
                // The write was cut while it was being sent, so the message can say neither saved
                // nor lost; it names the custom mailbox as uncertain.
                ui.message(uiseam::text(QStringLiteral("The connection to the server has been "
                                                       "lost.\r\n\r\nNot known whether saved (it was being "
                                                       "sent): the custom mailbox sales@a.com.") +
                                        UnsentUploads::CutNote()));
                // A change is needed, or OK would send no write and never meet the loss.
                w.actions()->lvActions()->item(1)->setSelected(true);
                w.actions()->MoveUp();
                w.cmdOk()->click();
            }
            EXPECT_FALSE(w.isVisible());
            // The window sends nothing more. (OK read the file again before the write.)
            w.cmdOk()->click();
            // Reload sent its read, one command; OK sent a read and a write, two. The second click
            // on OK must add nothing to either.
            EXPECT_EQ(sent().size(), reload ? 1 : 2);
        }));
    }
}

TEST_F(fUser_CustomTest, TheMainWindowAndTheMailboxListReachItByName) {
    // The methods are reached by name at run time, so each must be known to Qt's meta-object under
    // exactly this signature; `indexOfMethod` gives -1 for one that is not.
    for (const char* signature :
         {"EditCustom()", "setDomain(QString)", "Domain()", "setUsername(QString)", "Username()"})
        EXPECT_GE(fUser_Custom::staticMetaObject.indexOfMethod(signature), 0) << signature;
    PropertyForms::Register();
    QPointer<QWidget> form = platform::ui::createForm(ICustomMailbox::WindowName);
    // A null form also fails here, since the cast of a null pointer gives null.
    EXPECT_NE(dynamic_cast<ICustomMailbox*>(form.data()), nullptr);
    // Puts an empty creator under the window's name, so that the registration made above does not
    // carry over into later tests.
    platform::ui::registerFormCreator(ICustomMailbox::WindowName, {});
    if (form) platform::ui::unload(form);
}

} // namespace
