#include "DomainServerFixture.h"
#include "Screenshot.h"
#include "console/domains/fDomain_Add.h"
#include "console/domains/fDomain_Chooser.h"
#include "console/domains/fDomain_List.h"
#include "console/foundation/IDomainChooser.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class DomainDialogsTest : public DomainServerFixture {};

// Compares with case, so a search for "example.com" finds only a name the server holds in lower
// case.
bool hasDomain(twtest::FakeCorvane& server, const char* name) {
    bool found = false;
    server.withState([&](twtest::ServerState& s) {
        for (const auto& d : s.accounts.domains)
            found = found || d.name == QLatin1String(name);
    });
    return found;
}

} // namespace

TEST_F(DomainDialogsTest, AddSendsTheNameAsTypedAndTheListShowsItLowerCased) {
    fDomain_Add dialog;
    ui.modal("fDomain_Add", [this](QWidget* w) {
        auto* dlg = static_cast<fDomain_Add*>(w);
        // Invalid names never reach the server.
        dlg->txtDomain()->setText("no-dot");
        ui.message("Invalid domain name.").icon(uiseam::Icon::Exclamation);
        dlg->cmdAdd()->click();
        EXPECT_TRUE(sent().isEmpty());
        // The blanks are trimmed but the capitals stay: "  Example.COM " goes out as
        // "Example.COM", and the lower-case form is found only in the server's own state.
        dlg->txtDomain()->setText("  Example.COM ");
        twtest::saveScreenshot(w, "fDomain_Add");
        dlg->cmdAdd()->click();
    });
    ASSERT_TRUE(dialog.AddDomain());
    EXPECT_EQ(dialog.Domain(), "Example.COM");
    EXPECT_EQ(sent(), QStringList{"DOMAINADD\tExample.COM"});
    EXPECT_TRUE(hasDomain(server, "example.com"));

    // Set before the list window is built, because its rows are checked straight after
    // construction with no later refresh.
    modStartup::Preferences->setForceLowerCase(true);
    fDomain_List list;
    EXPECT_TRUE(list.lvDomains()->contains("example.com"));
    EXPECT_EQ(list.lvDomains()->item("example.com")->text(), "example.com");
}

// A name the DNS cannot carry gets the dialog's own warning and never reaches the server; the
// longest it can carry goes.
TEST_F(DomainDialogsTest, NamesTheDnsCannotCarryAreRefusedBeforeTheServer) {
    // Three labels of 63 with two dots make 191 characters; one more dot and a label of 61 bring
    // it to 253.
    const QString longest = QStringList(3, QString(63, u'x')).join(u'.') + "." + QString(61, u'y');
    // Each name breaks a limit in its own way. The label of 64 sits in a name of only 76
    // characters, and the last entry ends in a label of 62, which is allowed, so there only the
    // total of 254 is too long.
    const QString refused[] = {
        QString(250, u'a') + ".example.com", // 262 characters, a label of 250
        QString(64, u'b') + ".example.com",  // a label of 64
        QStringList(64, "abc").join(u'.'),   // 255 characters of short labels
        longest + "y",                       // 254 characters
    };
    fDomain_Add dialog;
    ui.modal("fDomain_Add", [&](QWidget* w) {
        auto* dlg = static_cast<fDomain_Add*>(w);
        for (const QString& name : refused) {
            dlg->txtDomain()->setText(name);
            ui.message("Invalid domain name.").icon(uiseam::Icon::Exclamation);
            dlg->cmdAdd()->click();
            EXPECT_TRUE(w->isVisible()) << name.size();
            EXPECT_EQ(dlg->txtDomain()->text(), name); // left for correcting
        }
        EXPECT_TRUE(sent().isEmpty());
        dlg->txtDomain()->setText(longest);
        dlg->cmdAdd()->click();
    });
    // Guards the test's own data: a miscounted length stops the test here, before the dialog
    // opens.
    ASSERT_EQ(refused[0].size(), 262);
    ASSERT_EQ(longest.size(), 253);
    ASSERT_TRUE(dialog.AddDomain());
    EXPECT_EQ(sent(), QStringList{"DOMAINADD\t" + longest});
    EXPECT_TRUE(ui.done());
}

TEST_F(DomainDialogsTest, ARefusedAddKeepsTheDialogOpenAndALostConnectionCancels) {
    // On the heap, as the console opens it: the disconnect unloads it with the connection.
    QPointer<fDomain_Add> dialog = new fDomain_Add;
    ui.modal("fDomain_Add", [this](QWidget* w) {
        auto* dlg = static_cast<fDomain_Add*>(w);
        dlg->txtDomain()->setText("a.com"); // exists
        // Accepts any wording; what matters here is that the dialog stays open and the request was
        // sent once.
        ui.message(testing::_);
        dlg->cmdAdd()->click();
        EXPECT_TRUE(w->isVisible());
        // Reading sent() also empties it, which is why the check after the dialog sees only the
        // 1new.com request.
        EXPECT_EQ(sent(), QStringList{"DOMAINADD\ta.com"});
        dlg->txtDomain()->setText("1new.com");
        // The connection closes without an answer, so the client cannot tell whether the add took
        // effect. In this case the server did not keep the name: a.com remains its only domain.
        server.scriptReply("DOMAINADD", twtest::Reply::closeOnly());
        // The server may have taken the domain before it closed.
        ui.message(uiseam::text(LostNotKnown(QStringLiteral("the new domain 1new.com"))));
        dlg->cmdAdd()->click();
    });
    EXPECT_FALSE(dialog->AddDomain());
    // The pointer is tested first because it turns null if the disconnect has deleted the dialog.
    EXPECT_FALSE(dialog && platform::ui::isFormLoaded(dialog)) << "gone with the connection";
    EXPECT_EQ(sent(), QStringList{"DOMAINADD\t1new.com"});
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(hasDomain(server, "1new.com"));
    EXPECT_EQ(State([](twtest::ServerState& s) { return int(s.accounts.domains.size()); }), 1);

    // A name that begins with a digit comes back in list-key form.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    modStartup::MainWindow.Disconnect = {};
    fDomain_Add again;
    ui.modal("fDomain_Add", [](QWidget* w) {
        auto* dlg = static_cast<fDomain_Add*>(w);
        dlg->txtDomain()->setText("1abc.com");
        dlg->cmdAdd()->click();
    });
    ASSERT_TRUE(again.AddDomain());
    EXPECT_EQ(again.Domain(), "{1abc.com}");
}

TEST_F(DomainDialogsTest, TheChooserListsWhatTheSecurityShows) {
    server.withState([](twtest::ServerState& s) {
        s.accounts.addDomain("1b.net");
        s.accounts.addDomain("hidden.org");
    });
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    // Must be in place before the chooser is built, since its entries are read right after
    // construction.
    modStartup::AccessSecurity = std::make_shared<LockedSecurity>("hidden.org");
    {
        fDomain_Chooser chooser;
        QStringList items;
        for (int i = 0; i < chooser.cmbDomain()->count(); ++i)
            items << chooser.cmbDomain()->itemText(i);
        EXPECT_EQ(items, (QStringList{"a.com", "1b.net"}));
        ui.modal("fDomain_Chooser", [](QWidget* w) {
            auto* dlg = static_cast<fDomain_Chooser*>(w);
            // Index 1 is 1b.net, shown plain in the box but returned in list-key form as
            // "{1b.net}" because it starts with a digit.
            dlg->cmbDomain()->setCurrentIndex(1);
            EXPECT_FALSE(twtest::saveScreenshot(dlg, IDomainChooser::WindowName).isEmpty());
            dlg->cmdOk()->click();
        });
        QString chosen = "stale";
        EXPECT_TRUE(chooser.ChooseDomain(chosen));
        EXPECT_EQ(chosen, "{1b.net}");
        ui.modal("fDomain_Chooser",
                 [](QWidget* w) { static_cast<fDomain_Chooser*>(w)->cmdCancel()->click(); });
        // Cancel returns false and also clears the caller's string, so the earlier choice does not
        // survive.
        EXPECT_FALSE(chooser.ChooseDomain(chosen));
        EXPECT_EQ(chosen, "");
    }
    // Every domain hidden: OK with nothing chosen.
    modStartup::AccessSecurity.reset();
    // Emptying the server and fetching again leaves the chooser without entries. OK still returns
    // true then, with an empty name, so a caller has to check the string as well as the result.
    server.withState([](twtest::ServerState& s) { s.accounts.domains.clear(); });
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    fDomain_Chooser empty;
    ui.modal("fDomain_Chooser", [](QWidget* w) { static_cast<fDomain_Chooser*>(w)->cmdOk()->click(); });
    QString chosen = "stale";
    EXPECT_TRUE(empty.ChooseDomain(chosen));
    EXPECT_EQ(chosen, "");
}

// A domain far longer than the screen is wide keeps the chooser on the screen; the open list
// shows it whole and OK takes it.
TEST_F(DomainDialogsTest, TheChooserStaysOnTheScreenWithALongDomain) {
    const QString longName = QString(250, u'a') + ".example.com";
    // Added directly to the server because the add dialog refuses this name: it has 262 characters
    // and a label of 250.
    server.withState([&](twtest::ServerState& s) { s.accounts.addDomain(longName); });
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    fDomain_Chooser chooser;
    ui.modal("fDomain_Chooser", [&](QWidget* w) {
        auto* dlg = static_cast<fDomain_Chooser*>(w);
        const int index = dlg->cmbDomain()->findText(longName);
        ASSERT_GE(index, 0);
        dlg->cmbDomain()->setCurrentIndex(index);
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_LE(w->frameGeometry().width(), screen.width());
        EXPECT_TRUE(screen.contains(w->frameGeometry()));
        // Button corners are mapped into the window's coordinates, so a button pushed even partly
        // past the edge by the long name fails the check.
        for (QPushButton* button : {dlg->cmdOk(), dlg->cmdCancel()})
            EXPECT_TRUE(w->rect().contains(QRect(button->mapTo(w, QPoint()), button->size())));
        twtest::saveScreenshot(w, QStringLiteral("fDomain_Chooser.long-name"));
        dlg->cmdOk()->click();
    });
    QString chosen;
    EXPECT_TRUE(chooser.ChooseDomain(chosen));
    // The name starts with a letter, so it comes back without braces and uncut.
    EXPECT_EQ(chosen, longName);
}
