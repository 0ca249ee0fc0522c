#include "console/domains/fDomain_List.h"
#include "DomainServerFixture.h"
#include "Screenshot.h"
#include "TextFit.h"
#include "console/foundation/IMailboxView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

// The mailbox view as far as the domain list reaches it.
class MailboxView : public QWidget, public IMailboxView, public IViewWindow {
public:
    QString Domain() const override { return domain; }
    void setDomain(const QString& d) override { domain = d; }
    // Keeps the flag of each call, so a test can check both how often the view was refreshed and
    // whether a full refresh was asked for.
    void RefreshList(bool full) override { refreshes << full; }
    bool ShowExtra(const QString&, bool) override { return true; }
    using IViewWindow::ShowExtra;
    QString domain;
    QList<bool> refreshes;
};

class fDomain_ListTest : public DomainServerFixture {
protected:
    // Adds to the domains the base fixture supplies: 1b.net gets three entries, which is where its
    // count of 3 comes from, and empty.org gets none, so a count of 0 can be told apart from the
    // "-" of a row not yet counted.
    void SetUp() override {
        DomainServerFixture::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addMailbox("1b.net", "ann", "pw");
            s.accounts.addMailbox("1b.net", "bob", "pw");
            s.accounts.addMailbox("1b.net", "all", "", "M");
            s.accounts.addDomain("empty.org");
        });
        platform::ui::registerFormCreator("fUser_List", [this] {
            auto* view = new MailboxView;
            mailboxView = view;
            return view;
        });
    }
    // The creator is replaced first, since its lambda holds this fixture's address and must not
    // outlive it. The QPointers turn null when a window has already been destroyed, as after a
    // delete or a lost connection, so neither window is unloaded twice. The base fixture goes
    // last, once the windows that use its server are gone.
    void TearDown() override {
        platform::ui::registerFormCreator("fUser_List", {});
        if (mailboxView) platform::ui::unload(mailboxView);
        if (list) platform::ui::unload(list);
        DomainServerFixture::TearDown();
    }
    // Shows the list without fetching anything; the caller decides when the first request is made.
    fDomain_List& open() {
        list = new fDomain_List;
        list->resize(500, 300);
        list->show();
        return *list;
    }
    // Gives one "key|text|count" string per row in display order, so a single comparison covers
    // order, key and both columns. In this data a name starting with a digit has its key in
    // braces: 1b.net reads "{1b.net}|1b.net|3", while a.com keeps the bare key.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < list->lvDomains()->count(); ++i) {
            const ListItem* it = list->lvDomains()->item(i);
            out << it->key() + "|" + it->text() + "|" + it->text(1);
        }
        return out;
    }
    // Asks whether a menu entry is visible, or with enabled set, whether it is enabled. The two
    // differ: an entry can be shown but greyed.
    bool entry(const char* key, bool enabled = false) const {
        const auto* e = menuBar.item(QLatin1String(key));
        return enabled ? e->isEnabled() : e->isVisible();
    }

    // Guarded pointers, because the code under test may destroy these windows itself; a test can
    // then check them without touching freed memory.
    QPointer<fDomain_List> list;
    QPointer<MailboxView> mailboxView;
};

} // namespace

TEST_F(fDomain_ListTest, RowsAreTheServersDomainsCountedByOneSearch) {
    // With this preference on, the counts come with the refresh. One search over every domain
    // supplies them, so the number of requests does not grow with the number of domains.
    modStartup::Preferences->setDisplayExtraDomain(true);
    fDomain_List& view = open();
    EXPECT_TRUE(rows().isEmpty()); // nothing fetched yet, and nothing asked
    EXPECT_TRUE(sent().isEmpty());

    view.RefreshList(true);
    EXPECT_EQ(sent(), (QStringList{"DOMAINLIST\t*", "USERLIST\t*\t*"}));
    EXPECT_EQ(rows(), (QStringList{"{1b.net}|1b.net|3", "a.com|a.com|2", "empty.org|empty.org|0"}));
    EXPECT_EQ(view.ListCount(), 3);
    // A refresh leaves the first row selected.
    EXPECT_EQ(view.lvDomains()->selectedItem(), view.lvDomains()->item(0));
    twtest::saveScreenshot(&view, "fDomain_List");

    // A locked filter hides the domain and its records; without a server call.
    modStartup::AccessSecurity = std::make_shared<LockedSecurity>("1b.net");
    // Passing false reuses the domains already fetched, so DOMAINLIST is not sent again, but the
    // counts are still searched anew. The locked 1b.net drops out of the rows although the
    // server's answer covers it.
    view.RefreshList(false);
    EXPECT_EQ(sent(), QStringList{"USERLIST\t*\t*"});
    EXPECT_EQ(rows(), (QStringList{"a.com|a.com|2", "empty.org|empty.org|0"}));
    EXPECT_EQ(view.SecurityContext(), Security::Locked);
}

TEST_F(fDomain_ListTest, LetterCaseAndTheCountOfOneRow) {
    // The key is lower-cased while the text keeps the server's spelling, giving
    // "mixed.org|Mixed.ORG|-". Forcing lower case then changes the text alone, so lookups by key
    // work under either setting, and a refresh from the domains at hand is enough to apply it.
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain("Mixed.ORG"); });
    fDomain_List& view = open();
    view.RefreshList(true);
    EXPECT_TRUE(rows().contains("mixed.org|Mixed.ORG|-"));
    modStartup::Preferences->setForceLowerCase(true);
    view.RefreshList(false);
    EXPECT_TRUE(rows().contains("mixed.org|mixed.org|-"));

    // "-" offers the count; a counted row does not.
    view.lvDomains()->item("{1b.net}")->setSelected(true);
    view.UpdateActionMenu();
    EXPECT_TRUE(entry("mnuActDomain_ShowExtra", true));
    sent();
    // Takes the list key but must ask the server for the bare name: "{1b.net}" goes out as 1b.net.
    // The count fills in that one row without another DOMAINLIST.
    view.ShowExtra("{1b.net}");
    EXPECT_EQ(sent(), QStringList{"USERLIST\t1b.net\t*"});
    EXPECT_EQ(view.lvDomains()->item("{1b.net}")->text(1), "3");
    view.UpdateActionMenu();
    EXPECT_FALSE(entry("mnuActDomain_ShowExtra", true));
    EXPECT_TRUE(entry("mnuActDomain_Properties"));
}

TEST_F(fDomain_ListTest, ActionMenuSortAndKeys) {
    fDomain_List& view = open();
    view.UpdateActionMenu(); // no rows: every selection entry hidden
    for (const char* key :
         {"mnuActDomain_Explore", "mnuActDomain_Delete", "mnuActDomain_Sep4", "mnuActDomain_Properties"})
        EXPECT_FALSE(entry(key)) << key;

    view.RefreshList(true);
    // Looks the first row up afresh at each call, since sorting changes which item stands there.
    auto firstKey = [&] { return view.lvDomains()->item(0)->key(); };
    using platform::comctl::SortOrder;
    auto* column = view.lvDomains()->column(0);
    EXPECT_EQ(column->sortOrder(), SortOrder::Ascending);
    // Clicking the sorted column reverses it, so empty.org comes first; the second click puts
    // {1b.net} back on top.
    emit view.lvDomains()->columnClick(0);
    EXPECT_EQ(column->sortOrder(), SortOrder::Descending);
    EXPECT_EQ(firstKey(), "empty.org");
    emit view.lvDomains()->columnClick(0);
    EXPECT_EQ(column->sortOrder(), SortOrder::Ascending);
    EXPECT_EQ(firstKey(), "{1b.net}");
    emit view.lvDomains()->columnClick(1); // unsorted -> ascending
    EXPECT_EQ(view.lvDomains()->column(1)->sortOrder(), SortOrder::Ascending);

    // The context-menu key pops up the domain Actions menu with the selection entries shown.
    view.lvDomains()->item("a.com")->setSelected(true);
    // The popup has to be expected before the key is sent, because the menu opens while the signal
    // is being handled.
    ui.popup(QString());
    int code = platform::ui::vk::Apps;
    emit view.lvDomains()->keyDown(code, 0);
    ASSERT_FALSE(ui.lastPopup().isEmpty());
    EXPECT_EQ(ui.lastPopup().first().key, "mnuActDomain_NewDomain");
    EXPECT_TRUE(entry("mnuActDomain_Delete"));

    // Enter opens the mailbox view on the row's key and makes it the current view.
    code = platform::ui::vk::Return;
    emit view.lvDomains()->keyDown(code, 0);
    ASSERT_TRUE(mailboxView);
    EXPECT_EQ(mailboxView->domain, "a.com");
    // The view gets its domain and then one refresh with false, not a full one.
    EXPECT_EQ(mailboxView->refreshes, QList<bool>{false});
    EXPECT_EQ(currentWindow, "fUser_List");
    view.ViewSelected(); // the same domain: no second refresh
    EXPECT_EQ(mailboxView->refreshes.size(), 1);
}

TEST_F(fDomain_ListTest, DeleteClosesTheMailboxViewOfTheDomainInAnyCase) {
    fDomain_List& view = open();
    view.RefreshList(true);
    view.lvDomains()->item("{1b.net}")->setSelected(true);
    view.ViewSelected();
    ASSERT_TRUE(mailboxView);
    // The list's key is "{1b.net}". If the comparison on delete minded letter case, the mailbox
    // view of the deleted domain would stay open and the loadedForm check below would fail.
    mailboxView->domain = "{1B.net}"; // as the chooser hands it over: the server's case
    sent();

    // Without the tick: the acknowledgement and nothing sent; then ticked, it goes.
    ui.modal("fDomain_Delete", [this](QWidget* w) {
        auto* box = w->findChild<QCheckBox*>("chkVerify");
        auto* del = w->findChild<QPushButton*>("cmdDelete");
        ui.message("You must acknowledge the deletion of this domain by checking the verify box.")
            .icon(uiseam::Icon::Information);
        del->click();
        // Refusing the unticked delete must leave the dialog open, so that the user can tick the
        // box and press Delete again.
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_TRUE(w->isVisible());
        twtest::saveScreenshot(w, "fDomain_Delete");
        box->setChecked(true);
        del->click();
    });
    view.DeleteSelected();
    // The request carries the name without the braces of the key. Server, list and mailbox view
    // are then checked in turn, and the selection falls on the first remaining row.
    EXPECT_EQ(sent(), QStringList{"DOMAINDEL\t1b.net"});
    EXPECT_FALSE(State([](twtest::ServerState& s) { return s.accounts.domain("1b.net") != nullptr; }));
    EXPECT_FALSE(view.lvDomains()->contains("{1b.net}"));
    EXPECT_FALSE(platform::ui::loadedForm("fUser_List"));
    EXPECT_EQ(view.lvDomains()->selectedItem(), view.lvDomains()->item(0));
    EXPECT_FALSE(platform::ui::loadedForm("fDomain_Delete"));
}

// A domain longer than the list is wide (a server may hold one the console would refuse to
// add): its column leaves the count in view, and its delete dialog wraps the name within the
// screen with Delete and Cancel on it.
TEST_F(fDomain_ListTest, ALongDomainLeavesTheCountInViewAndItsDeleteDialogOnTheScreen) {
    // 250 letters plus the 12 characters of ".example.com" make 262, well beyond what the list can
    // show. The name starts with a letter, so its key is the plain name.
    const QString longName = QString(250, u'a') + ".example.com";
    server.withState([&](twtest::ServerState& s) { s.accounts.addDomain(longName); });
    modStartup::Preferences->setDisplayExtraDomain(true);
    fDomain_List& view = open();
    view.resize(800, 400); // the columns fit at their own widths
    view.setListStyle(int(platform::comctl::ListStyle::Details));
    view.RefreshList(true);
    // Lets pending layout events run before the columns are measured; sizes read straight after
    // the refresh could be the old ones.
    twtest::PumpPasses(3);
    auto* tree = qobject_cast<QTreeView*>(view.lvDomains()->itemView());
    ASSERT_TRUE(tree);
    const QHeaderView* header = tree->header();
    // The right edge of the count column must lie inside the viewport, and the next check makes
    // sure it was not squeezed below the width it needs. The name column is the one that gives
    // way.
    EXPECT_LE(header->sectionPosition(1) + header->sectionSize(1), tree->viewport()->width());
    EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
    EXPECT_TRUE(view.lvDomains()->column(0)->shortened());
    const QStringList cut = twtest::describe("fDomain_List", twtest::cutTexts(&view));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    twtest::saveScreenshot(&view, "fDomain_List.long-name");

    view.lvDomains()->item(longName)->setSelected(true);
    sent();
    ui.modal("fDomain_Delete", [&](QWidget* w) {
        twtest::PumpPasses(2);
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_LE(w->frameGeometry().width(), screen.width());
        EXPECT_TRUE(screen.contains(w->frameGeometry()));
        for (const char* name : {"cmdDelete", "cmdCancel", "chkVerify"}) {
            auto* control = w->findChild<QWidget*>(name);
            ASSERT_TRUE(control) << name;
            // The control's corner is mapped into dialog coordinates first, since its own geometry
            // is relative to its parent, which need not be the dialog.
            EXPECT_TRUE(w->rect().contains(QRect(control->mapTo(w, QPoint()), control->size()))) << name;
        }
        // The whole name is shown, over several lines.
        auto* shown = w->findChild<QLabel*>("lblDomain");
        ASSERT_TRUE(shown);
        // Zero-width spaces give the label places to break a name that has no blanks. They are
        // taken out before comparing, so the check is on the name itself.
        EXPECT_EQ(shown->text().remove(QChar(0x200B)), longName);
        EXPECT_GT(shown->height(), 2 * shown->fontMetrics().height());
        const QStringList cutInDialog = twtest::describe("fDomain_Delete", twtest::cutTexts(w));
        EXPECT_TRUE(cutInDialog.isEmpty()) << cutInDialog.join('\n').toStdString();
        twtest::saveScreenshot(w, "fDomain_Delete.long-name");
        // Cancelling has to leave both server and row alone, which the checks after DeleteSelected
        // confirm.
        w->findChild<QPushButton*>("cmdCancel")->click();
    });
    view.DeleteSelected();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(view.lvDomains()->contains(longName));
}

// The long domain's tip wraps within the screen, and once the domain is deleted its column goes
// back to the width it had before the domain was listed, the list keeping its width.
TEST_F(fDomain_ListTest, ALongDomainsTipWrapsAndItsColumnGoesBackWhenItIsDeleted) {
    const QString longName = QString(250, u'a') + ".example.com";
    fDomain_List& view = open();
    view.resize(800, 400);
    view.setListStyle(int(platform::comctl::ListStyle::Details));
    view.RefreshList(true);
    twtest::PumpPasses(3);
    auto* tree = qobject_cast<QTreeView*>(view.lvDomains()->itemView());
    ASSERT_TRUE(tree);
    // The width with the ordinary domains alone, to be compared with the width after the long one
    // has come and gone.
    const int before = tree->header()->sectionSize(0);

    server.withState([&](twtest::ServerState& s) { s.accounts.addDomain(longName); });
    view.RefreshList(true);
    twtest::PumpPasses(3);
    EXPECT_GT(tree->header()->sectionSize(0), before);
    const QStringList tips = twtest::describe("fDomain_List", twtest::tipsCut(&view));
    EXPECT_TRUE(tips.isEmpty()) << tips.join('\n').toStdString();
    // The tip as the mouse shows it, for the picture.
    const QRect cell = tree->visualRect(tree->model()->index(view.lvDomains()->item(longName)->index(), 0));
    // Qt shows a tip in answer to this event, so sending it by hand avoids waiting for a real
    // mouse to hover.
    QHelpEvent help(QEvent::ToolTip, cell.center(), tree->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    // Qt has no public access to the tip's window, so it is found by its internal class name among
    // the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            twtest::saveScreenshot(w, "fDomain_List.long-name.tip");
    QToolTip::hideText();

    view.lvDomains()->item(longName)->setSelected(true);
    sent();
    ui.modal("fDomain_Delete", [](QWidget* w) {
        w->findChild<QCheckBox*>("chkVerify")->setChecked(true);
        w->findChild<QPushButton*>("cmdDelete")->click();
    });
    view.DeleteSelected();
    EXPECT_EQ(sent(), QStringList{"DOMAINDEL\t" + longName});
    twtest::PumpPasses(3);
    ASSERT_FALSE(view.lvDomains()->contains(longName));
    // The column is worth comparing only if the list itself kept its width of 800.
    EXPECT_EQ(view.width(), 800);
    EXPECT_EQ(tree->header()->sectionSize(0), before);
    EXPECT_FALSE(view.lvDomains()->column(0)->shortened());
}

TEST_F(fDomain_ListTest, ALostConnectionEndsTheCallWithoutTouchingTheView) {
    fDomain_List& view = open();
    view.RefreshList(true);
    sent();
    // The server drops the connection instead of answering the next DOMAINLIST. RefreshList must
    // then return without using the window, which has been unloaded by the time the call ends.
    server.scriptReply("DOMAINLIST", twtest::Reply::closeOnly());
    ui.message(testing::_); // the facade tells of the lost connection
    view.RefreshList(true);
    EXPECT_EQ(sent(), QStringList{"DOMAINLIST\t*"});
    EXPECT_EQ(disconnects, 1) << "the facade's disconnect only";
    EXPECT_FALSE(platform::ui::isFormLoaded(list));
}

TEST_F(fDomain_ListTest, PropertiesNeedAServerAbove118) {
    fDomain_List& view = open();
    view.RefreshList(true);
    server.setEdition("1.18");
    // The edition is changed first so that the new connection is made to a 1.18 server. The macro
    // is needed because a fatal failure inside a helper ends the helper but not the test.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    view.lvDomains()->item("a.com")->setSelected(true);
    ui.message(
          testing::StartsWith("UNSUPPORTED FEATURE:  Due to changes in Corvane, this feature is not\r\n"
                              "available on servers running Corvane 1.18 or earlier.  It is recommended \r\n"
                              "that you upgrade to Corvane 1.20 or later.\r\n\r\nFor more information please "
                              "visit "))
        .icon(uiseam::Icon::Exclamation);
    // The message replaces the window: no modal is expected here and no request goes out.
    view.ViewProperties(0);
    EXPECT_TRUE(sent().isEmpty());
}
