// The lists of the main window stay true to the server: a mailbox added through the New command
// is counted in the domain list once F5 refreshes it.
#include "WholeConsole.h"

#include "Screenshot.h"

#include "console/foundation/IViewWindow.h"
#include "console/mailboxes/AccountAddDialog.h"
#include "platform/comctl/ListView.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs the whole console against a fake server and checks what its domain and mailbox lists show.
// SetUp seeds the server first and then connects, so each test starts logged in with the same
// accounts. The tests open views through the main window, find the lists by form and object name,
// and compare row texts, with the server's journal showing which commands were sent.
class ListsTest : public WholeConsole {
protected:
    void SetUp() override {
        WholeConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("ann"), QStringLiteral("pw"));
            s.accounts.addDomain(QStringLiteral("4seasons.test"));
        });
        modStartup::Preferences->setDisplayExtraDomain(true);
        AddProfile(QStringLiteral("Lab"));
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        Settle();
    }
    // Gives null while the form is not loaded, so a view has to be shown before its list is used.
    platform::comctl::ListView* List(const char* view, const char* list) const {
        QWidget* form = platform::ui::loadedForm(QString::fromLatin1(view));
        return form ? form->findChild<platform::comctl::ListView*>(QString::fromLatin1(list)) : nullptr;
    }
    // Reads the count from column 1. A missing row yields "(no row)", so a comparison fails with
    // readable text, but the list itself must exist.
    QString Total(const char* domain) const {
        const platform::comctl::ListItem* row =
            List("fDomain_List", "lvDomains")->item(QString::fromLatin1(domain));
        return row ? row->text(1) : QStringLiteral("(no row)");
    }
};

TEST_F(ListsTest, F5CountsAMailboxAddedSinceTheDomainListWasFilled) {
    // Drops the lines sent during login, so the count below covers this one opening of the view.
    server.clearJournal();
    window->ShowView(QStringLiteral("DOMAINS"));
    Settle();
    ASSERT_NE(List("fDomain_List", "lvDomains"), nullptr);
    // One opening, one count of the mailboxes.
    EXPECT_EQ(server.journal().count("USERLIST\t*\t*\r\n"), 1) << server.journal().join().constData();
    EXPECT_EQ(Total("a.com"), "2");
    // The domain was added as 4seasons.test, but its row is found under the name in braces.
    EXPECT_EQ(Total("{4seasons.test}"), "0");
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.domains"));

    // The dialog steps below enter no domain; the new mailbox lands in the one selected here.
    List("fDomain_List", "lvDomains")->item(QStringLiteral("{4seasons.test}"))->setSelected(true);
    ui.modal("fUser_AddStd", [](QWidget* form) {
        auto* dialog = static_cast<AccountAddDialog*>(form);
        dialog->txtUserName()->setText(QStringLiteral("bob"));
        dialog->txtPassword()->setText(QStringLiteral("pw"));
        dialog->txtPassword2()->setText(QStringLiteral("pw"));
        dialog->cmdAdd()->click();
    });
    ui.message(uiseam::text(QStringLiteral("Mailbox added successfully.")));
    window->NewMailbox();
    ASSERT_TRUE(ui.done());

    // F5 from the list, as the administrator presses it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAbstractItemView* rows = List("fDomain_List", "lvDomains")->itemView();
    rows->setFocus();
    server.clearJournal();
    // The window while the server holds its answer back.
    QString busyText;
    // The timer must be queued before the key press: it fires while the refresh waits on the held
    // answer, notes the status text, then lets the server reply.
    server.setGated(true);
    QTimer::singleShot(0, [&] {
        busyText = window->StatusBarText();
        twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.busy.domains"));
        server.setGated(false);
    });
    QTest::keyClick(rows, Qt::Key_F5);
    EXPECT_EQ(busyText, "Retrieving Domain List...");
    // Adding bob takes this domain from 0 to 1, while a.com keeps its 2.
    EXPECT_EQ(Total("{4seasons.test}"), "1");
    EXPECT_EQ(Total("a.com"), "2");
    EXPECT_TRUE(server.journal().contains("DOMAINLIST\t*\r\n")) << "asked the server again";
}

TEST_F(ListsTest, TheMailboxViewShowsEveryColumnInTheMainWindow) {
    window->ShowView(QStringLiteral("DOMAINS"));
    Settle();
    List("fDomain_List", "lvDomains")->item(QStringLiteral("a.com"))->setSelected(true);
    dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Domains))->ViewSelected();
    Settle();
    platform::comctl::ListView* users = List("fUser_List", "lvUsers");
    ASSERT_NE(users, nullptr);
    // The two are ann, added in SetUp, and joe, already on the server.
    ASSERT_EQ(users->count(), 2);
    EXPECT_EQ(users->item(QStringLiteral("joe"))->text(4), "Standard Mailbox");
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.fUser_List"));
}

} // namespace
