// The main window's new-object commands with recording stand-in dialogs: the row each adds to
// a loaded view, the messages, the presets and the views they leave alone.
#include "CommandConsole.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"

#include "console/foundation/ServerConnection.h"
#include "cvcomm121/CVUserType.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QLineEdit>

using platform::ui::Icon;
using uiseam::text;

namespace {

// The RecordingDialog settings are static: a name, answer or callback set in one step stays until
// it is replaced, so each step sets or clears what it depends on. Expected messages are named on
// `ui` before the command that raises them.
class fApp_ParentNewTest : public CommandConsole {
protected:
    // The mailbox view of a.com with the columns the real one has.
    platform::comctl::ListView* MailboxList() {
        Current("MAILBOXES");
        auto* view = StandInViews::loaded("fUser_List");
        view->list->clear();
        // The order counts, as columns are read by number from 0: text(3) is the password and
        // text(4) the account type.
        for (const char* c : {"Mailbox", "Full Name", "Mailbox Size", "Password", "Account Type"})
            view->list->addColumn(QString::fromLatin1(c));
        // Drops whatever the setup logged, so that the log a test reads begins with its own
        // commands.
        CallLog::entries().clear();
        return view->list;
    }
    // The dialog creates `name` with `password` in `domain` on the server, as the real one does.
    void DialogCreates(const QString& domain, const QString& name, const QString& password,
                       cvcomm121::CVUserType type = cvcomm121::cvUserStandard) {
        // The name the dialog reports and the account made on the server are set separately. The
        // custom mailbox and "ghost" steps use the first without the second.
        RecordingDialog::Name() = name;
        // Captured by copy, because the lambda runs only after this function has returned. The
        // copies are const inside it, so `n` gives UserAdd a modifiable string. A failing
        // ASSERT_EQ leaves just the lambda; the command under test carries on.
        RecordingDialog::whileOpen = [=] {
            QString n = name;
            ASSERT_EQ(ServerConnection::Current().Operations()->UserAdd(domain, n, password, type),
                      ServerResult::Done);
        };
    }
    // Gives the tag followed by the cell texts in column order, so a mailbox row has six entries
    // for its five columns. An unknown key gives an empty list, which makes the caller's
    // comparison fail instead of dereferencing null.
    QStringList Row(const platform::comctl::ListView& list, const QString& key) const {
        const platform::comctl::ListItem* item = list.item(key);
        if (!item) return {};
        QStringList cells{item->tag()};
        for (int c = 0; c < list.columnCount(); ++c)
            cells << item->text(c);
        return cells;
    }
    // A security with a mailbox-name and a password filter, loaded locked.
    void LockedSecurity() {
        // The file must be on the server before LoadSecurity runs, since the locked mode comes
        // from its contents.
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::write(s, "\\trnwkv_security.tab",
                                       "#SECURITY VERSION 1.0\r\nLOCK=\r\nUSER=boss\r\nPASSWORD=hush\r\n");
        });
        modStartup::AccessSecurity->LoadSecurity();
        // A failure here returns from this helper only; the calling test still goes on.
        ASSERT_EQ(modStartup::AccessSecurity->CurrentMode(), Security::Locked);
    }
};

TEST_F(fApp_ParentNewTest, ANewMailboxIsARowOnlyInTheViewOfItsDomain) {
    platform::comctl::ListView* list = MailboxList();
    DialogCreates(QStringLiteral("a.com"), QStringLiteral("ann"), QStringLiteral("pw1"));
    ui.message(text("Mailbox added successfully.")).icon(Icon::Information);
    window->NewMailbox();
    EXPECT_TRUE(CallLog::entries().contains("fUser_AddStd.setDomain(a.com)"))
        << "preset from the current view";
    // The mask is twelve asterisks whatever the length: "pw1" has three characters. The key is the
    // plain mailbox name.
    EXPECT_EQ(Row(*list, QStringLiteral("ann")),
              (QStringList{"U-", "ann", "", "", "************", "Standard Mailbox"}));
    EXPECT_TRUE(list->item(QStringLiteral("ann"))->isSelected());
    // The dialog need not be gone when the command returns, so its form is looked up only after
    // settling.
    Settle();
    EXPECT_EQ(platform::ui::loadedForm(IMailboxAdd::WindowName), nullptr) << "unloaded";

    // Another domain: created and reported, no row here.
    RecordingDialog::DefaultDomain() = QStringLiteral("b.com");
    // The domain is created on the server directly; the DomainList call that follows brings the
    // console's own list of domains up to date.
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainAdd(QStringLiteral("b.com")),
              ServerResult::Done);
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    // With the welcome view in front, no view presets a domain, so the dialog's default b.com
    // applies. The a.com mailbox view stays loaded, which keeps `list` usable for the count below.
    window->ShowView(QStringLiteral("WELCOME"));
    DialogCreates(QStringLiteral("b.com"), QStringLiteral("bea"), QStringLiteral("pw2"));
    ui.message(text("Mailbox added successfully."));
    window->NewMailbox();
    // Still the one row for "ann": "bea" belongs to b.com, while the loaded view shows a.com.
    EXPECT_EQ(list->count(), 1);

    // Cancelled: nothing, no message.
    RecordingDialog::Answer() = false;
    // The callback that creates "bea" is still set from the step before, so it is cleared to keep
    // the cancelled dialog from touching the server.
    RecordingDialog::whileOpen = nullptr;
    window->NewMailingList();
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(ui.done());
}

TEST_F(fApp_ParentNewTest, ANewRowGoesToItsPlaceInTheOrderTheHeaderShows) {
    platform::comctl::ListView* list = MailboxList();
    // The first toggle on a column sorts it ascending, the second turns it to descending.
    list->toggleSort(0);
    list->toggleSort(0); // descending
    // The names arrive in an order that tells the outcomes apart: appending would leave kim, zed,
    // ann and an ascending sort ann, kim, zed, while the header asks for zed, kim, ann.
    for (const char* name : {"kim", "zed", "ann"}) {
        DialogCreates(QStringLiteral("a.com"), QString::fromLatin1(name), QStringLiteral("pw"));
        ui.message(text("Mailbox added successfully."));
        window->NewMailbox();
        EXPECT_TRUE(list->item(QString::fromLatin1(name))->isSelected()) << name;
    }
    QStringList order;
    for (int i = 0; i < list->count(); ++i)
        order << list->item(i)->text();
    EXPECT_EQ(order, (QStringList{"zed", "kim", "ann"}));
}

// Runs the same commands first locked, where the filters hide rows, and then unlocked, where the
// rows appear with their passwords.
TEST_F(fApp_ParentNewTest, RowsFollowLowerCaseThePasswordMaskAndTheSecurityFilters) {
    platform::comctl::ListView* list = MailboxList();
    modStartup::Preferences->setForceLowerCase(true);
    LockedSecurity();

    // Locked with a filter on the name: created, reported, not listed.
    DialogCreates(QStringLiteral("a.com"), QStringLiteral("boss"), QStringLiteral("pw"));
    ui.message(text("Mailbox added successfully."));
    window->NewMailbox();
    // The success message is still due, because the filter affects the list and not the creation.
    EXPECT_EQ(list->count(), 0);
    // "quiet" does not match the name filter "boss", so only the password "hush" can hide this
    // row. The message follows the command, here NewMailingList, although the account is made with
    // the default standard type.
    DialogCreates(QStringLiteral("a.com"), QStringLiteral("quiet"), QStringLiteral("hush"));
    ui.message(text("Mailing List added successfully."));
    window->NewMailingList();
    EXPECT_EQ(list->count(), 0) << "the password filter hides it too";

    // Unlocked: the password shows; the row text is lower-cased.
    modStartup::AccessSecurity->UnlockSecurity(QString());
    ASSERT_EQ(modStartup::AccessSecurity->CurrentMode(), Security::Unlocked);
    DialogCreates(QStringLiteral("a.com"), QStringLiteral("Staff"), QStringLiteral("pw3"),
                  cvcomm121::cvUserMailingList);
    ui.message(text("Mailing List added successfully."));
    window->NewMailingList();
    // Has to stop the test on failure, because item(0) is dereferenced next.
    ASSERT_EQ(list->count(), 1);
    const platform::comctl::ListItem* item = list->item(0);
    // Only the shown text is lower-cased, "Staff" to "staff". Tag and account type follow the
    // mailing list type given to DialogCreates.
    EXPECT_EQ(item->text(), "staff");
    EXPECT_EQ(item->tag(), "M-");
    EXPECT_EQ(item->text(3), "pw3");
    EXPECT_EQ(item->text(4), "Mailing List");

    // A custom mailbox shows N/A while unlocked.
    RecordingDialog::Name() = QStringLiteral("Fwd");
    // Nothing is created on the server this time, yet the row must appear.
    RecordingDialog::whileOpen = nullptr;
    window->NewCustomMailbox();
    // The key puts a colon before the name and keeps its case, ":Fwd", while the shown text is
    // "fwd".
    EXPECT_EQ(Row(*list, QStringLiteral(":Fwd")),
              (QStringList{"C-", "fwd", "", "", "N/A", "Custom Mailbox"}));
}

TEST_F(fApp_ParentNewTest, ExtraInformationFillsTheNewRowThroughTheView) {
    platform::comctl::ListView* list = MailboxList();
    modStartup::Preferences->setDisplayExtraMailbox(true);
    DialogCreates(QStringLiteral("a.com"), QStringLiteral("ann"), QStringLiteral("pw"));
    ui.message(text("Mailbox added successfully."));
    window->NewMailbox();
    // The command does not fill the extra cells itself: it hands the new row's key to the view.
    EXPECT_TRUE(CallLog::entries().contains("fUser_List.ShowExtra(ann,false)"));
    EXPECT_TRUE(list->item(QStringLiteral("ann"))->isSelected());
}

TEST_F(fApp_ParentNewTest, AnAccountMissingFromTheObjectModelRefreshesTheView) {
    MailboxList();
    // The dialog says it created an account the object model does not hold.
    RecordingDialog::Name() = QStringLiteral("ghost");
    ui.message(text("Mailbox added successfully."));
    window->NewMailbox();
    // The creation is still reported, but with no account to build a row from, the whole view is
    // reloaded instead.
    EXPECT_TRUE(CallLog::entries().contains("fUser_List.RefreshList(true)"));
}

TEST_F(fApp_ParentNewTest, WithoutDomainsNoDialogOpens) {
    // Removing a.com is enough to reach the zero count asserted below. The loop variable is const,
    // so `d` gives DomainDelete a modifiable copy.
    for (const QString& domain : {QStringLiteral("a.com")}) {
        QString d = domain;
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainDelete(d), ServerResult::Done);
    }
    // The deletion happens on the server; listing again empties the console's own collection.
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    ASSERT_EQ(ServerConnection::Current().Server()->Domains()->Count(), 0);
    // Named in the order in which the three commands run below.
    ui.message(text("You must first add a domain before creating a new mailbox.")).icon(Icon::Information);
    ui.message(text("You must first add a domain before creating a new mailing list."));
    ui.message(text("You must first add a domain before creating a new custom mailbox."));
    window->NewMailbox();
    window->NewMailingList();
    window->NewCustomMailbox();
    EXPECT_TRUE(CallLog::entries().isEmpty());
}

TEST_F(fApp_ParentNewTest, ANewDomainRowInTheLoadedDomainView) {
    // Not loaded: nothing anywhere.
    RecordingDialog::DefaultDomain() = QStringLiteral("{123}");
    // Adding a domain must not load the domain view as a side effect.
    window->NewDomain();
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Domains), nullptr);

    Current("DOMAINS");
    auto* view = StandInViews::loaded("fDomain_List");
    view->list->clear();
    view->list->addColumn(QStringLiteral("Domain"));
    view->list->addColumn(QStringLiteral("Total Mailboxes"));
    view->list->addItem(QStringLiteral("a.com"), QStringLiteral("a.com"));
    // One toggle sorts the first column ascending, so the new row has to be inserted ahead of
    // "a.com".
    view->list->toggleSort(0);
    // Decides the second column: "-" while extra information is off, and "0" for a new domain once
    // it is on.
    modStartup::Preferences->setDisplayExtraDomain(false);
    window->NewDomain();
    EXPECT_EQ(Row(*view->list, QStringLiteral("{123}")), (QStringList{"", "123", "-"}))
        << "a numeric name keeps its braced key";
    // The place follows the shown text "123", which sorts before "a.com".
    EXPECT_EQ(view->list->item(0)->key(), "{123}") << "sorted";
    EXPECT_TRUE(view->list->item(QStringLiteral("{123}"))->isSelected());

    modStartup::Preferences->setDisplayExtraDomain(true);
    modStartup::Preferences->setForceLowerCase(true);
    RecordingDialog::DefaultDomain() = QStringLiteral("New.org");
    window->NewDomain();
    // As with mailboxes, lower-casing changes the text and leaves the key "New.org" as typed.
    EXPECT_EQ(Row(*view->list, QStringLiteral("New.org")), (QStringList{"", "new.org", "0"}));
}

TEST_F(fApp_ParentNewTest, CustomDomainsAndConnectorsRefreshTheirLoadedViews) {
    window->NewCustomDomain();
    EXPECT_EQ(CallLog::entries(), QStringList{"fCustDomain_Info.EditCustom()"})
        << "no view loaded, no refresh";
    // Both views stay loaded though only the second is current afterwards, so the refresh of the
    // first shows that being loaded is enough.
    Current("CUSTOMDOMAINS");
    Current("POP3CONN");
    modStartup::Preferences->setAlwaysRefresh(true);
    CallLog::entries().clear();
    window->NewCustomDomain();
    window->NewPop3Connector124();
    // Comparing the whole log also checks the order: each dialog comes before the refresh of its
    // view, and neither command refreshes the other's view.
    EXPECT_EQ(CallLog::entries(),
              (QStringList{"fCustDomain_Info.EditCustom()", "fCustDomain_List.RefreshList(true)",
                           "fPop3Conn_Wizard124.GetConnector", "fPop3Conn_List.RefreshList(true)"}));
    Settle();
    for (const char* name : {"fCustDomain_Info", "fPop3Conn_Wizard124"})
        EXPECT_EQ(platform::ui::loadedForm(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(fApp_ParentNewTest, SearchAndImport) {
    // A pattern: the search view runs it.
    RecordingDialog::Pattern() = QStringLiteral("jo*@a.com");
    window->SearchMailboxes();
    auto* search = StandInViews::loaded("fUser_Search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->search->text(), "jo*@a.com");
    EXPECT_TRUE(CallLog::entries().contains("fUser_Search.setSearchText(jo*@a.com)"));
    // The refresh has to be the last call, since it runs the search with the text set before it.
    EXPECT_EQ(CallLog::entries().last(), "fUser_Search.RefreshList(true)");
    EXPECT_NE(platform::ui::loadedForm(ISearchChooser::WindowName), nullptr) << "kept for the next search";

    // Cancelled: the dialog goes; busy: nothing at all.
    RecordingDialog::Answer() = false;
    // The chooser is still loaded from the first search, so cancelling has to unload that one.
    window->SearchMailboxes();
    Settle();
    EXPECT_EQ(platform::ui::loadedForm(ISearchChooser::WindowName), nullptr);
    CallLog::entries().clear();
    // ShowWork puts the connection in its busy state, in which the command returns before any
    // dialog or view is called; ShowIdle ends it before the import.
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    window->SearchMailboxes();
    EXPECT_TRUE(CallLog::entries().isEmpty());
    ServerConnection::Current().ShowIdle();

    // The import wizard opens once.
    window->ImportMailboxes(QStringLiteral("a.com"));
    // The wizard is already open for a.com, so this call neither shows it again nor changes its
    // domain.
    window->ImportMailboxes(QStringLiteral("b.com"));
    EXPECT_EQ(CallLog::entries(), (QStringList{"fImport_Mailbox.setDomain(a.com)", "fImport_Mailbox.show"}));
}

TEST_F(fApp_ParentNewTest, ADisconnectWhileTheDialogWaitsLeavesNothingBehind) {
    // The returned list is not kept, because disconnecting unloads the view that owns it.
    MailboxList();
    RecordingDialog::Name() = QStringLiteral("ann");
    // Runs inside the command's wait for the dialog, so NewMailbox resumes with its view and its
    // dialog already on their way out.
    RecordingDialog::whileOpen = [this] { window->Disconnect(); };
    window->NewMailbox(); // the dialog went with the connection: no word of a mailbox added
    Settle();
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Mailboxes), nullptr);
    EXPECT_EQ(platform::ui::loadedForm(IMailboxAdd::WindowName), nullptr);
}

} // namespace
