/*
 * Works the mailing list member dialog against a test server and checks three things after each
 * run: the return value, the commands sent and the members the server then holds. A test calls
 * open() with a callback that operates the widgets while the dialog is modal; server refusals are
 * queued before open(), and each message box is queued before the click that raises it. Adding
 * sends one command per address, while a permission change deletes the member and adds it again,
 * so several tests follow what is left when a step in between is refused.
 */
#include "console/mailboxes/fUser_MLUser.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/fUser_Select.h"
#include "platform/comctl/TreeView.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using twtest::Known;
using twtest::ServerState;
using uiseam::Icon;
using uiseam::text;

namespace {

class MemberDialog : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members = {
                {QStringLiteral("m@x.com"), QStringLiteral("R")}};
        });
        // The client has to know the members before the dialog opens on one of them. ASSERT is
        // fatal in SetUp, so a failed listing skips the test body instead of giving misleading
        // failures there.
        ASSERT_EQ(ServerConnection::Current().Operations()->MLUserList(QStringLiteral("a.com"),
                                                                       QStringLiteral("team")),
                  ServerResult::Done);
        // Drops the listing's own command, so that sent() holds only what the dialog causes.
        server.clearJournal();
    }

    // Opens the dialog for the list team of a.com; `drive` works it while it is shown.
    bool open(const QString& member, std::function<void(fUser_MLUser&)> drive, bool noUpdate = false,
              QString* permissions = nullptr) {
        dialog = new fUser_MLUser;
        // Registered before UpdateMLUser, because that call returns only when the dialog is
        // finished. The cast relies on the form name selecting a fUser_MLUser.
        ui.modal(text("fUser_MLUser"), [drive](QWidget* form) { drive(*static_cast<fUser_MLUser*>(form)); });
        // The permission is an in-out argument of UpdateMLUser. A local copy lets tests leave the
        // pointer out and still gives the dialog something to write to.
        QString code = permissions ? *permissions : QString();
        const bool result =
            dialog->UpdateMLUser(member, QStringLiteral("team"), QStringLiteral("a.com"), noUpdate, code);
        if (permissions) *permissions = code;
        EXPECT_TRUE(ui.done());
        return result;
    }

    // Reads the server's own state in stored order, not the client's list, so it shows what the
    // commands really did. The list team must exist, since the mailbox pointer is dereferenced
    // unchecked.
    QList<std::pair<QString, QString>> members() {
        return State([](ServerState& s) {
            QList<std::pair<QString, QString>> out;
            for (const auto& m : s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members)
                out << std::pair{m.address, m.permissions};
            return out;
        });
    }

    // Turns null by itself when the form is destroyed, which lets a test ask whether the dialog is
    // gone without touching freed memory.
    QPointer<fUser_MLUser> dialog;
};

} // namespace

TEST_F(MemberDialog, AddsTheTypedAddressesOneByOneInLowerCase) {
    const bool added = open(QString(), [&](fUser_MLUser& w) {
        EXPECT_EQ(w.windowTitle(), "Add Mailing List Member");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.cmdSelectUsers()->isEnabled());
        EXPECT_TRUE(w.optRead()->isChecked());
        w.txtMLUser()->setText(QStringLiteral("A@x.com;; b@y.com ;"));
        twtest::saveScreenshot(&w, IMailingListMemberEditor::WindowName);
        w.cmdUpdate()->click();
        EXPECT_EQ(w.txtMLUser()->text(), "a@x.com; b@y.com");
    });
    EXPECT_TRUE(added);
    // One command per address, in typed order; the R comes from the read option, which is checked
    // by default.
    EXPECT_EQ(sent(), (QList<QByteArray>{"MLUSERADD\ta.com\tteam\ta@x.com\tR",
                                         "MLUSERADD\ta.com\tteam\tb@y.com\tR"}));
    EXPECT_EQ(members().size(), 3);
    EXPECT_EQ(members().value(1), std::pair(QStringLiteral("a@x.com"), QStringLiteral("R")));
    EXPECT_EQ(members().value(2), std::pair(QStringLiteral("b@y.com"), QStringLiteral("R")));
}

TEST_F(MemberDialog, StopsAtTheFirstRefusedAddressKeepingThoseBefore) {
    modStartup::Preferences->setForceLowerCase(false);
    // Replies are used up in the order queued: the first add gets this OK and the second the
    // refusal below.
    server.scriptReply("MLUSERADD", twtest::Reply::text(twtest::okReply()));
    refuseNext("MLUSERADD", Known::MlUserExists);
    const bool added = open(QString(), [&](fUser_MLUser& w) {
        w.txtMLUser()->setText(QStringLiteral("New@x.com; m@x.com; c@z.com"));
        w.optReadWrite()->setChecked(true);
        ui.message(text("The mailing list member already exists.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible()) << "stays open";
        EXPECT_EQ(w.txtMLUser()->text(), "New@x.com; m@x.com; c@z.com");
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(added);
    EXPECT_EQ(sent(), (QList<QByteArray>{"MLUSERADD\ta.com\tteam\tNew@x.com\tRW",
                                         "MLUSERADD\ta.com\tteam\tm@x.com\tRW"}));
}

TEST_F(MemberDialog, RefusesAnInvalidAddressBeforeSendingAnything) {
    struct Case {
        const char* typed;
        const char* selected;
    };
    // The bad address stands last, first, and last without a space. In the first case a valid
    // address comes before it, so the empty journal at the end shows that the whole list is
    // checked before the first command.
    const Case cases[] = {
        {"a@x.com; b*@y.com", "b*@y.com"}, {"nobody; a@x.com", "nobody"}, {"a@x.com;c@@x.com", "c@@x.com"}};
    const bool added = open(QString(), [&](fUser_MLUser& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            w.txtMLUser()->setText(QString::fromLatin1(c.typed));
            ui.message(text("Invalid email address.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            // Only the offending address is selected, without separator or blanks, ready to be
            // typed over.
            EXPECT_EQ(w.txtMLUser()->selectedText(), c.selected);
            EXPECT_TRUE(w.isVisible());
        }
        // Nothing but separators: nothing to add, and no box.
        w.txtMLUser()->setText(QStringLiteral(" ; ;"));
        w.cmdUpdate()->click();
        EXPECT_EQ(w.txtMLUser()->text(), "");
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(added);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MemberDialog, ChangesAPermissionByDeletingAndAddingTheMember) {
    const bool changed = open(QStringLiteral("m@x.com"), [&](fUser_MLUser& w) {
        EXPECT_EQ(w.windowTitle(), "Mailing List Member");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        // The address identifies the member being edited, so it is locked and only the permission
        // can change.
        EXPECT_FALSE(w.txtMLUser()->isEnabled());
        EXPECT_FALSE(w.cmdSelectUsers()->isEnabled());
        EXPECT_EQ(w.txtMLUser()->text(), "m@x.com");
        EXPECT_TRUE(w.optRead()->isChecked()) << "the member's permission";
        w.optReadWrite()->setChecked(true);
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(changed);
    // The members read again first: the change goes only over the permission the dialog showed.
    EXPECT_EQ(sent(), (QList<QByteArray>{"MLUSERLIST\ta.com\tteam", "MLUSERDEL\ta.com\tteam\tm@x.com",
                                         "MLUSERADD\ta.com\tteam\tm@x.com\tRW"}));
    // Still one entry: the add replaced the deleted member and left no duplicate.
    EXPECT_EQ(members(), (QList<std::pair<QString, QString>>{{"m@x.com", "RW"}}));
}

TEST_F(MemberDialog, AFailedPermissionChangePutsTheMemberBackAsItWas) {
    // The refusal hits the add with RW, when the delete has already gone through. The dialog then
    // adds the member with its old R, which succeeds because only one refusal is queued.
    refuseNext("MLUSERADD", Known::BadEmailAddress);
    const bool changed = open(QStringLiteral("m@x.com"), [&](fUser_MLUser& w) {
        w.optReadWrite()->setChecked(true);
        ui.message(text("The email address is invalid.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        // The member is on the list again, so the dialog stays in update mode.
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(sent(), (QList<QByteArray>{"MLUSERLIST\ta.com\tteam", "MLUSERDEL\ta.com\tteam\tm@x.com",
                                         "MLUSERADD\ta.com\tteam\tm@x.com\tRW",
                                         "MLUSERADD\ta.com\tteam\tm@x.com\tR"}));
    EXPECT_EQ(members(), (QList<std::pair<QString, QString>>{{"m@x.com", "R"}}));
}

TEST_F(MemberDialog, WhenTheMemberCannotBePutBackARetryAddsWithoutDeleting) {
    // The first refusal meets the add with RW, the second the attempt to restore R; each raises
    // its own box.
    refuseNext("MLUSERADD", Known::BadEmailAddress);
    refuseNext("MLUSERADD", Known::BadEmailAddress);
    const bool changed = open(QStringLiteral("m@x.com"), [&](fUser_MLUser& w) {
        w.optReadWrite()->setChecked(true);
        ui.message(text("The email address is invalid."));
        ui.message(text("The email address is invalid."));
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        // The member is now gone from the server, so the button switches to adding. Another delete
        // would have nothing to remove.
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        // Cleared between the two clicks, so that the journal shows the retry alone: one add with
        // the RW still chosen on the form.
        server.clearJournal();
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(sent(), QList<QByteArray>{"MLUSERADD\ta.com\tteam\tm@x.com\tRW"});
    EXPECT_EQ(members(), (QList<std::pair<QString, QString>>{{"m@x.com", "RW"}}));
}

TEST_F(MemberDialog, WithoutUpdateOnlyHandsThePermissionBack) {
    QString permissions = QStringLiteral("RW");
    // The member is passed as a key in braces, which the dialog strips for display. It is not on
    // the list team, so the permission can come only from the argument.
    const bool confirmed = open(
        QStringLiteral("{1st@x.com}"),
        [&](fUser_MLUser& w) {
            EXPECT_EQ(w.txtMLUser()->text(), "1st@x.com");
            EXPECT_TRUE(w.optReadWrite()->isChecked()) << "the permission passed in";
            w.optReadAuthorize()->setChecked(true);
            w.cmdUpdate()->click();
        },
        true, &permissions);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(permissions, "RA");
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MemberDialog, ALostConnectionClosesTheDialogAsCancelled) {
    // In add mode, and after the delete of a permission change, which left the dialog open.
    for (const QString& member : {QString(), QStringLiteral("m@x.com")}) {
        SCOPED_TRACE(member.toStdString());
        // The previous pass ended with a lost connection, so each pass connects and reads its
        // lists anew before losing it again.
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->MLUserList(QStringLiteral("a.com"),
                                                                       QStringLiteral("team")),
                  ServerResult::Done);
        ASSERT_NO_FATAL_FAILURE(loseConnection());
        ServerConnection::Current().setIdleText(statusText = QStringLiteral("Connected."));
        // The count runs on over both passes, hence the comparison with the value before.
        const int before = disconnects;
        const bool changed = open(member, [&](fUser_MLUser& w) {
            // Two addresses but one expected box: the loss at the first address ends the adding.
            if (member.isEmpty()) w.txtMLUser()->setText(QStringLiteral("a@x.com; b@x.com"));
            w.optReadWrite()->setChecked(true);
            ui.message(text("The connection to the server has been lost."));
            w.cmdUpdate()->click();
        });
        EXPECT_FALSE(changed);
        EXPECT_EQ(disconnects, before + 1);
        // The form is already unloaded here, but the object is destroyed only once settle() has
        // let pending work run.
        EXPECT_FALSE(platform::ui::isFormLoaded(dialog));
        settle();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(sent().isEmpty());
    }
}

TEST_F(MemberDialog, SelectFromServerPutsThePickedAddressesIntoTheBox) {
    const bool added = open(QString(), [&](fUser_MLUser& w) {
        w.txtMLUser()->setText(QStringLiteral("old@x.com"));
        // The picker opens inside the click on cmdSelectUsers, so its handler has to be in place
        // before that click.
        ui.modal(text("fUser_Select"), [](QWidget* form) {
            auto& picker = *static_cast<fUser_Select*>(form);
            EXPECT_EQ(picker.windowTitle(), "Select Mailing List Members");
            picker.tvUsers()->node(QStringLiteral("a.com"))->setChecked(true);
            picker.cmdAdd()->click();
        });
        w.cmdSelectUsers()->click();
        EXPECT_EQ(w.txtMLUser()->text(), "joe@a.com; staff@a.com; team@a.com");
        EXPECT_EQ(w.txtMLUser()->cursorPosition(), 0);
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(added);
    // Picking only reads the user list; with the dialog cancelled no member is added.
    EXPECT_EQ(sent(), QList<QByteArray>{"USERLIST\t*\t*"});
}
