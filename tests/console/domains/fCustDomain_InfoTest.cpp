/*
 * Drives the custom domain editor through add, update and refusal paths against a fake server, and
 * checks both what the user sees and what goes over the wire. A test scripts the wizard, message
 * boxes or server replies first, then calls edit(), whose callback works on the dialog while
 * EditCustom() is still running. The command log is shared state: lines() hands out what was sent
 * since its last call, so a bare lines() in a callback discards the commands of opening, and later
 * checks cover only what follows. Results are then compared with the dialog's rows, the last
 * upload and the text the server stores.
 */
#include "console/domains/fCustDomain_Info.h"
#include "CustDomainFixture.h"
#include "Screenshot.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

// The warnings are matched as whole texts, so a change of wording in the dialog has to be made
// here too.
const char* const kBadName = "You must have a valid domain or partial domain name.";
const char* const kExists = "The custom domain already exists on the server.";
const char* const kUnnamedRefused =
    "The server does not accept the global Custom Domain (*); it can not be added, saved or deleted.";
// The double spaces, the CRLF and the blank that starts the second line are part of the text
// compared.
const char* const kEmptyQuestion = "The custom domain does not contain any actions.  This will cause the\r\n"
                                   " Custom Domain to be deleted.  Are you sure you want to proceed?";

// captions() tells what the dialog holds and serverText() what the server stores; after a refused
// save the two must differ, which is how the tests show that edits were kept but not written.
class fCustDomain_InfoTest : public CustDomainFixture {
protected:
    // Opens a fresh dialog on `name`; `drive` runs while it is shown. Returns EditCustom's result.
    bool edit(const QString& name, std::function<void(fCustDomain_Info&)> drive = {}) {
        // The pointer turns null if the dialog is destroyed during EditCustom(), so the unload
        // below can't touch a deleted window.
        QPointer<fCustDomain_Info> dialog = new fCustDomain_Info;
        // The callback is registered before EditCustom(), which returns only once the dialog is
        // finished. Without a callback no modal window is scripted, which suits the tests where
        // loading fails and no dialog may open.
        if (drive)
            ui.modal("fCustDomain_Info", [drive](QWidget* w) { drive(*static_cast<fCustDomain_Info*>(w)); });
        const bool result = dialog->EditCustom(name);
        if (dialog) platform::ui::unload(dialog);
        return result;
    }
    // One "first column|second column" string per row, in list order, so a single comparison
    // covers count, order and both texts.
    QStringList captions(fCustDomain_Info& w) const {
        QStringList out;
        for (int i = 0; i < w.actions()->count(); ++i)
            out << w.actions()->lvActions()->item(i)->text() + "|" +
                       w.actions()->lvActions()->item(i)->text(1);
        return out;
    }
    // The text comes straight from the fake server's state and adds no command to the log.
    // "(missing)" keeps an absent custom domain apart from one that is stored with empty text.
    QByteArray serverText(const QString& name) {
        return State([&](twtest::ServerState& s) {
            const auto* d = s.objects.customDomain(name);
            return d ? d->mailProc : QByteArray("(missing)");
        });
    }
};

} // namespace

TEST_F(fCustDomain_InfoTest, AddOneWithTwoWizardRows) {
    editors.wizard = {true, "\"redirect\"\t\"x@y.com\"\r\n\"SMTP\"\r\n", {}};
    const bool saved = edit("", [this](fCustDomain_Info& w) {
        EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""}); // fetched once for the existence test
        EXPECT_EQ(w.windowTitle(), "Add Custom Domain");
        EXPECT_EQ(w.cmdOk()->text(), "&Add");
        EXPECT_TRUE(w.txtCustDomain()->isEnabled());
        w.actions()->New();
        EXPECT_EQ(captions(w), (QStringList{"Redirect|x@y.com", "Continue Delivery|<none>"}));
        // The number in the key runs across action types: the SMTP row gets 2 although it is the
        // first of its kind.
        EXPECT_EQ(w.actions()->lvActions()->item(0)->key(), "RE-KEY-1");
        EXPECT_EQ(w.actions()->lvActions()->item(1)->key(), "SM-KEY-2");
        twtest::saveScreenshot(&w, "fCustDomain_Info");
        // The blanks around the name must be gone by the time it is sent, as the CUSTDOMSET line
        // below shows.
        w.txtCustDomain()->setText(" new.example ");
        w.cmdOk()->click();
    });
    EXPECT_TRUE(saved);
    // The older wizard, without the mailbox choice, whatever the server's version.
    EXPECT_EQ(editors.given, QStringList{"fMailProc_Wizard: "});
    EXPECT_EQ(editors.wizardMailboxSave, QList<bool>{false});
    // The list read again first: one added meanwhile under that name would not be overwritten.
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMLIST\"", "\"CUSTDOMSET\"\t\"new.example\"",
                                    "\"redirect\"\t\"x@y.com\"", "\"SMTP\"", "."}));
    // The upload joins the rows in list order and ends each with CRLF, the last one included.
    EXPECT_EQ(lastUpload(), "\"redirect\"\t\"x@y.com\"\r\n\"SMTP\"\r\n");
    EXPECT_EQ(serverText("new.example"), "\"redirect\"\t\"x@y.com\"\n\"SMTP\"\n"); // the server keeps LF ends
}

// The server refuses the unnamed custom domain's empty name: the dialog says so before sending
// and keeps what was typed, in add mode and in update mode alike.
TEST_F(fCustDomain_InfoTest, TheUnnamedOneIsRefusedBeforeAnythingIsSent) {
    // Update mode: the name "*" is shown as a description but requested from the server as an
    // empty name.
    bool saved = edit("*", [this](fCustDomain_Info& w) {
        EXPECT_EQ(w.txtCustDomain()->text(), "* All Unlisted Domains");
        EXPECT_TRUE(lines().contains("\"CUSTDOMGET\"\t\"\""));
        w.actions()->setLines({"\"redirect\"\t\"z@y.com\""});
        ui.message(kUnnamedRefused).icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(captions(w), QStringList{"Redirect|z@y.com"});
        twtest::saveScreenshot(&w, "fCustDomain_Info-unnamed");
        // Emptied, it would be deleted: refused too, without the question.
        w.actions()->setLines({});
        ui.message(kUnnamedRefused);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // The log was last emptied by the check for CUSTDOMGET, so this covers both refusals
        // above, the changed rows and the emptied list.
        EXPECT_TRUE(lines().isEmpty());
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(serverText(""), "\"smtp\"\r\n");

    // Typed in add mode while the server has none.
    editors.wizard = {true, "\"redirect\"\t\"x@y.com\"\r\n\"SMTP\"\r\n", {}};
    server.withState([](twtest::ServerState& s) { s.objects.customDomains.removeFirst(); });
    // The console must fetch the list again to forget the entry just removed. Otherwise the
    // existence test would answer first, as it does for "*" in TheNameCheckOfAdd, and the refusal
    // would not be reached.
    ASSERT_EQ(ServerConnection::Current().Operations()->CustDomList(), ServerResult::Done);
    saved = edit("", [this](fCustDomain_Info& w) {
        w.actions()->New();
        // Drops the commands of opening, so that the empty log after the click speaks for the
        // click alone.
        lines();
        w.txtCustDomain()->setText(" * ");
        ui.message(kUnnamedRefused).icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(lines().isEmpty());
        EXPECT_TRUE(w.isVisible());
        // The field keeps the typed text with its blanks, wholly selected; only the value being
        // judged is trimmed.
        EXPECT_EQ(w.txtCustDomain()->selectedText(), " * ");
        EXPECT_EQ(captions(w), (QStringList{"Redirect|x@y.com", "Continue Delivery|<none>"}));
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(fCustDomain_InfoTest, TheNameCheckOfAdd) {
    editors.wizard = {true, "\"smtp\"\r\n", {}};
    struct Case {
        const char* typed;
        const char* warning;      // nullptr: accepted
        bool listedAgain = false; // the list is read again before the name is judged
    };
    // One leading dot makes a partial name, so ".com" passes while "com" and "..com" fail.
    // "1ABC.com" collides with the stored "1abc.com", so the existence test ignores case. It is
    // the one refused name here that costs a fetch; the others are turned down from what the
    // console already holds.
    const Case cases[] = {
        {"com", kBadName},     {"..com", kBadName}, {"x@y.com", kBadName},       {"*x", kBadName},
        {"", kBadName},        {"*", kExists},      {"1ABC.com", kExists, true}, {".com", nullptr},
        {"a.example", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool saved = edit("", [&](fCustDomain_Info& w) {
            // A row is needed for the accepted names: with an empty list, OK would close the
            // dialog and create nothing.
            w.actions()->New();
            lines();
            w.txtCustDomain()->setText(c.typed);
            if (c.warning) {
                ui.message(c.warning).icon(uiseam::Icon::Exclamation);
                w.cmdOk()->click();
                EXPECT_EQ(lines(), c.listedAgain ? QStringList{"\"CUSTDOMLIST\""} : QStringList());
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.txtCustDomain()->selectedText(), QString(c.typed));
                w.cmdCancel()->click();
            } else {
                w.cmdOk()->click();
            }
        });
        EXPECT_EQ(saved, c.warning == nullptr);
        // Accepted names are really created and stay on the server for the cases that follow, so a
        // new case must not reuse one of them.
        if (!c.warning) {
            EXPECT_EQ(lastUpload(), "\"smtp\"\r\n");
            EXPECT_NE(serverText(c.typed), "(missing)");
        }
    }
}

TEST_F(fCustDomain_InfoTest, AddWithoutRowsClosesAndCreatesNothing) {
    // The preference applies to the name field on OK even though nothing is saved: "New.Example"
    // reads "new.example" afterwards.
    modStartup::Preferences->setForceLowerCase(true);
    EXPECT_FALSE(edit("", [this](fCustDomain_Info& w) {
        lines();
        w.txtCustDomain()->setText("New.Example");
        w.cmdOk()->click();
        EXPECT_EQ(w.txtCustDomain()->text(), "new.example");
    }));
    EXPECT_TRUE(lines().isEmpty());
    // The three custom domains that were there at the start, and no fourth.
    EXPECT_EQ(onServer().size(), 3);
}

TEST_F(fCustDomain_InfoTest, UpdateWritesOnlyChangedActionsKeepingUnknownLinesByteExact) {
    // The last line has no line end.
    const QByteArray stored = "\"mailbox\"\r\n\"redirect\"\t\"a.example\"\r\n\"Bounce\"\t\"x\"\r\n\"smtp\"";
    server.withState(
        [&](twtest::ServerState& s) { s.objects.customDomain("Shop.example")->mailProc = stored; });
    EXPECT_TRUE(edit("Shop.example", [this](fCustDomain_Info& w) {
        EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMLIST\"", "\"CUSTDOMGET\"\t\"Shop.example\""}));
        EXPECT_EQ(w.windowTitle(), "Update Custom Domain");
        EXPECT_EQ(w.cmdOk()->text(), "&Update");
        EXPECT_EQ(w.txtCustDomain()->text(), "Shop.example");
        EXPECT_FALSE(w.txtCustDomain()->isEnabled());
        // An ASSERT, because the lines below use rows 0 and 1 and would follow a null item if the
        // list were shorter.
        ASSERT_EQ(captions(w), (QStringList{"mailbox|<Invalid Entry>", "Redirect|a.example",
                                            "Bounce|<Invalid Entry>", "Continue Delivery|<none>"}));
        EXPECT_EQ(w.actions()->lvActions()->item(0)->toolTip(), "Unknown action type.");
        // A domain as target is valid from 1.19 on.
        EXPECT_EQ(w.actions()->lvActions()->item(1)->foreColor(), QColor());
        // OK without a change still counts as success: the dialog closes and edit() returns true,
        // though no command is sent.
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // Unchanged: nothing is written, and the text keeps its bytes.
    EXPECT_EQ(lines(), QStringList{});
    EXPECT_EQ(serverText("Shop.example"), stored);

    EXPECT_TRUE(edit("Shop.example", [this](fCustDomain_Info& w) {
        // Row 3, "smtp", trades places with row 2, "Bounce". The order is part of the stored text,
        // so a move alone makes the list changed.
        w.actions()->lvActions()->item(3)->setSelected(true);
        w.actions()->MoveUp();
        // Discards the CUSTDOMGET of opening; the one found in the log afterwards is therefore the
        // second read, made by OK.
        lines();
        w.cmdOk()->click();
    }));
    // Read again before it is written.
    const QStringList saved = lines();
    EXPECT_EQ(saved.value(0), "\"CUSTDOMGET\"\t\"Shop.example\"");
    EXPECT_EQ(saved.value(1), "\"CUSTDOMSET\"\t\"Shop.example\"");
    // The unknown lines "mailbox" and "Bounce" go back exactly as stored. "smtp", which had no
    // line end as the last line, gains a CRLF now that another line follows it.
    EXPECT_EQ(lastUpload(),
              "\"mailbox\"\r\n\"redirect\"\t\"a.example\"\r\n\"smtp\"\r\n\"Bounce\"\t\"x\"\r\n");
}

TEST_F(fCustDomain_InfoTest, BelowServer119ADomainTargetIsMarkedAndEditingClearsIt) {
    server.setEdition("1.18");
    // The new edition is set first and the connection made afterwards, so that the console works
    // with a 1.18 server.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    editors.emailList = "joe@b.com";
    // The braces belong to the key form the lists use; neither the name field nor the command may
    // show them.
    edit("{1abc.com}", [this](fCustDomain_Info& w) {
        EXPECT_EQ(w.txtCustDomain()->text(), "1abc.com");
        EXPECT_EQ(lines().value(1), "\"CUSTDOMGET\"\t\"1abc.com\"");
        w.actions()->setLines({"\"redirect\"\t\"b.example\""});
        ListItem* row = w.actions()->lvActions()->item(0);
        EXPECT_EQ(row->toolTip(), "Contains invalid entries.");
        row->setSelected(true);
        w.actions()->Edit();
        EXPECT_EQ(row->foreColor(), QColor());
        // The tag carries the row's full action line, so it must change together with the colour;
        // a stale tag would still hold the old target.
        EXPECT_EQ(row->tag(), "\"redirect\"\t\"joe@b.com\"");
        w.cmdCancel()->click();
    });
    EXPECT_EQ(editors.emailListTypes, QList<qint32>{0});
    EXPECT_TRUE(lines().isEmpty()); // Cancel sends nothing
}

TEST_F(fCustDomain_InfoTest, UpdateRefusals) {
    // A refused save warns and keeps the dialog; the server's text stays.
    const bool saved = edit("{1abc.com}", [this](fCustDomain_Info& w) {
        EXPECT_EQ(lines().value(1), "\"CUSTDOMGET\"\t\"1abc.com\"");
        w.actions()->setLines({"\"redirect\"\t\"z@y.com\""});
        // Scripted just before the click that uses it. Two boxes follow one refusal, first the
        // general one about the reply, then the dialog's own, and they are expected in that order.
        server.scriptReply("CUSTDOMSET", twtest::Reply::text(failure(twtest::Known::BadName)));
        ui.message(testing::_); // the facade's warning
        ui.message("Could not save custom domain.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // No keeps the empty list open; the rows go on Reload.
        w.actions()->setLines({});
        ui.message(kEmptyQuestion, Answer::No);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // Yes sends the delete; refused, it warns and keeps the dialog as well.
        server.scriptReply("CUSTDOMSET", twtest::Reply::text(failure(twtest::Known::BadName)));
        ui.message(kEmptyQuestion, Answer::Yes);
        ui.message(testing::_);
        ui.message("Could not delete custom domain.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // Reload replaces the emptied list with the server's text, which still has its row because
        // both attempts were refused.
        emit w.actions()->reloadRequested();
        EXPECT_EQ(captions(w), QStringList{"Redirect|a@b.com"});
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(serverText("1abc.com"), "\"redirect\"\t\"a@b.com\"\r\n"); // as the fixture put it
}

TEST_F(fCustDomain_InfoTest, ARefusedAddWarnsAndKeepsTheDialog) {
    editors.wizard = {true, "\"SMTP\"\r\n", {}};
    EXPECT_FALSE(edit("", [this](fCustDomain_Info& w) {
        w.actions()->New();
        w.txtCustDomain()->setText("new.example");
        server.scriptReply("CUSTDOMSET", twtest::Reply::text(failure(twtest::Known::BadName)));
        ui.message(testing::_); // the facade's warning
        ui.message("Could not add custom domain.").icon(uiseam::Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // The wizard's row survives the refusal, so the user can correct the name and press Add
        // again without repeating the wizard.
        EXPECT_EQ(captions(w), QStringList{"Continue Delivery|<none>"});
        w.cmdCancel()->click();
    }));
    EXPECT_EQ(serverText("new.example"), "(missing)");
}

TEST_F(fCustDomain_InfoTest, TheMenuOffersReloadInUpdateModeOnly) {
    auto visible = [](fCustDomain_Info& w, const char* key) {
        return w.actions()->mnuActions()->item(QLatin1String(key))->isVisible();
    };
    edit("", [&](fCustDomain_Info& w) {
        EXPECT_EQ(w.actions()->mnuActions()->item("mnuActionsNew")->caption(), "&New Action");
        ui.popup(QString());
        // A right click in a list that has no rows yet: with nothing to delete and nothing on the
        // server to reload, those entries stay hidden.
        emit w.actions()->lvActions()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 200));
        EXPECT_FALSE(visible(w, "mnuActionsRefresh"));
        EXPECT_FALSE(visible(w, "mnuActionsSep1"));
        EXPECT_FALSE(visible(w, "mnuActionsDelete"));
        // Remove asks for a selected row.
        w.actions()->setLines({"\"smtp\""});
        ui.message("There are no actions selected.").icon(uiseam::Icon::Information);
        w.actions()->Delete();
        w.cmdCancel()->click();
    });
    edit("Shop.example", [&](fCustDomain_Info& w) {
        // The stored text has two lines, so this selects two rows: Delete still applies,
        // Properties does not.
        w.actions()->lvActions()->selectAll();
        ui.popup(QString());
        int code = platform::ui::vk::Apps;
        emit w.actions()->lvActions()->keyDown(code, 0);
        EXPECT_TRUE(visible(w, "mnuActionsRefresh"));
        EXPECT_TRUE(visible(w, "mnuActionsDelete"));
        EXPECT_FALSE(visible(w, "mnuActionsProperties")); // several rows selected
        w.cmdCancel()->click();
    });
}

TEST_F(fCustDomain_InfoTest, ACustomDomainTheCollectionNoLongerHoldsIsToldGone) {
    // The collection is fetched while the server no longer lists the name the caller holds: it
    // is told gone, once, and not read.
    ui.message("The custom domain gone.example no longer exists on the server.")
        .icon(uiseam::Icon::Exclamation);
    // No callback is passed, since the dialog must not be shown.
    EXPECT_FALSE(edit("gone.example"));
    EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""});
}

TEST_F(fCustDomain_InfoTest, ALostConnectionAtLoadOpensNothingAndSendsNothingMore) {
    // The server hangs up instead of answering. Loading has to stop there: a CUSTDOMGET after the
    // list request would show up in the log below.
    server.scriptReply("CUSTDOMLIST", twtest::Reply::closeOnly());
    ui.message(testing::_);
    EXPECT_FALSE(edit("Shop.example"));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(lines(), QStringList{"\"CUSTDOMLIST\""});
}

TEST_F(fCustDomain_InfoTest, ALostConnectionOnOkClosesTheDialog) {
    EXPECT_FALSE(edit("Shop.example", [this](fCustDomain_Info& w) {
        // The rows must differ from the stored ones, or OK would close without sending anything
        // and the lost connection would go unnoticed.
        w.actions()->setLines({"\"smtp\""});
        lines();
        server.scriptReply("CUSTDOMSET", twtest::Reply::closeOnly());
        // The command was already on its way when the connection broke, so the message may claim
        // neither success nor failure. Unlike a refusal, this closes the dialog, and edit()
        // returns false.
        ui.message(uiseam::text(
            QStringLiteral(
                "The connection to the server has been lost.\r\n\r\nNot known whether saved (it was being "
                "sent): the custom domain Shop.example.") +
            UnsentUploads::CutNote()));
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The log ends at CUSTDOMSET, with no action line and no closing ".": the connection was gone
    // before the data could follow.
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMGET\"\t\"Shop.example\"", "\"CUSTDOMSET\"\t\"Shop.example\""}));
}
