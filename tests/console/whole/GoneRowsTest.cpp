// A row told gone stays gone: another administrator removes an entry, the console learns it from
// the server's answer to an act on it (no list read again in between), tells it once and drops its
// row. The administrator then goes elsewhere and comes back by the history, or shows the view
// again: the view is filled from what the console holds, and the entry is not in it, so it can
// neither come back nor be told gone a second time.
#include "RefreshFixture.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/IUserProperties.h"
#include "console/properties/fUser_Custom.h"
#include "platform/ui/Keys.h"

#include <string>

using uiseam::text;
using namespace refreshtest;

namespace {

struct GoneRow {
    const char* name;
    // Brings up the view that lists the entry.
    Step open;
    // Another administrator removes the entry.
    Step remove;
    // Acts on the entry so that the server's answer tells it gone, expecting that one box;
    // `removed` (the removal) runs once a window opened on the entry is up, before it acts.
    std::function<void(RefreshFixture&, const std::function<void()>& removed)> tellGone;
    // Leaves the view and comes back to it.
    Step away;
    QString view;
    QString goneKey; // the entry's row
    QString keptKey; // another row, which stays
};

// The one box, left up while the one-second connection check runs.
void ExpectToldGone(RefreshFixture& f, const char* message) {
    f.ui.message(text(QString::fromUtf8(message))).icon(uiseam::Icon::Exclamation).whenShown([&f] {
        f.window->ConnectionTick();
        RefreshFixture::Settle();
    });
}

// The window of class T opened from the view's row showing `shown`; `drive` runs while it is up.
template <class T>
void OnRowsWindow(RefreshFixture& f, const QString& view, const QString& shown,
                  const std::function<void(T&)>& drive) {
    f.ui.modal(text(QLatin1String(T::staticMetaObject.className())), [&](QWidget* w) {
        drive(*static_cast<T*>(w));
        if (w->isVisible()) w->hide();
    });
    f.Select(view, shown);
    f.View(view)->ViewSelected();
}

// Reload from the actions' menu of a custom mailbox's or custom domain's window.
template <class T> void Reload(RefreshFixture& f, T& window, const char* told) {
    window.actions()->lvActions()->item(0)->setSelected(true);
    f.ui.popup(QStringLiteral("mnuActionsRefresh"));
    ExpectToldGone(f, told);
    int code = platform::ui::vk::Apps;
    emit window.actions()->lvActions()->keyDown(code, 0);
    RefreshFixture::Settle();
    EXPECT_FALSE(window.isVisible());
}

// The mailbox view of a.com, then Back twice: through the domain view to example.com's mailboxes.
void AnotherDomainAndBack(RefreshFixture& f) {
    f.ShowView("DOMAINS");
    f.Select(kDomains, QStringLiteral("a.com"));
    f.View(kDomains)->ViewSelected();
    RefreshFixture::Settle();
    f.window->HistoryBack();
    RefreshFixture::Settle();
    f.window->HistoryBack();
    RefreshFixture::Settle();
    ASSERT_EQ(f.window->CurrentWindow(), kMailboxes);
    ASSERT_EQ(dynamic_cast<IMailboxView*>(f.Form(kMailboxes))->Domain(), "example.com");
}

// The domain view, then Back.
void DomainsAndBack(RefreshFixture& f) {
    f.ShowView("DOMAINS");
    f.window->HistoryBack();
    RefreshFixture::Settle();
}

const char* const kHelpdeskGone = "The custom mailbox helpdesk@example.com no longer exists on the server.";

void RemoveHelpdesk(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"));
    });
}

const GoneRow kRows[] = {
    {"custom mailbox told gone by Reload, then another domain and Back",
     [](RefreshFixture& f) { f.OpenMailboxes(); }, RemoveHelpdesk,
     [](RefreshFixture& f, const std::function<void()>& removed) {
         OnRowsWindow<fUser_Custom>(f, kMailboxes, QStringLiteral("helpdesk"), [&](fUser_Custom& window) {
             removed();
             Reload(f, window, kHelpdeskGone);
         });
     },
     AnotherDomainAndBack, kMailboxes, QStringLiteral(":helpdesk"), QStringLiteral("joe")},
    {"custom mailbox told gone by Update, then another domain and Back",
     [](RefreshFixture& f) { f.OpenMailboxes(); }, RemoveHelpdesk,
     [](RefreshFixture& f, const std::function<void()>& removed) {
         OnRowsWindow<fUser_Custom>(f, kMailboxes, QStringLiteral("helpdesk"), [&](fUser_Custom& window) {
             removed();
             // The two actions swapped, so there is something to store.
             window.actions()->lvActions()->item(0)->setSelected(true);
             window.actions()->MoveDown();
             ExpectToldGone(f, kHelpdeskGone);
             window.cmdOk()->click();
             RefreshFixture::Settle();
             EXPECT_FALSE(window.isVisible());
         });
     },
     AnotherDomainAndBack, kMailboxes, QStringLiteral(":helpdesk"), QStringLiteral("joe")},
    {"mailbox told gone as it is opened, then another domain and Back",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.domain(QStringLiteral("example.com"))
                 ->mailboxes.removeIf(
                     [](const twtest::FakeMailbox& m) { return m.name == QLatin1String("joe"); });
         });
     },
     [](RefreshFixture& f, const std::function<void()>& removed) {
         removed();
         f.Select(kMailboxes, QStringLiteral("joe"));
         ExpectToldGone(f, "The mailbox joe@example.com no longer exists on the server.");
         f.View(kMailboxes)->ViewSelected();
         RefreshFixture::Settle();
         EXPECT_EQ(f.Form(IUserProperties::MailboxWindowName), nullptr);
     },
     AnotherDomainAndBack, kMailboxes, QStringLiteral("joe"), QStringLiteral("ann")},
    {"custom domain told gone by Reload, then the domains and Back",
     [](RefreshFixture& f) { f.ShowView("CUSTOMDOMAINS"); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.objects.customDomains.removeIf([](const twtest::FakeCustomDomain& d) {
                 return d.name == QLatin1String("lists.example.com");
             });
         });
     },
     [](RefreshFixture& f, const std::function<void()>& removed) {
         OnRowsWindow<fCustDomain_Info>(
             f, ViewWindow::CustomDomains, QStringLiteral("lists.example.com"),
             [&](fCustDomain_Info& window) {
                 removed();
                 Reload(f, window, "The custom domain lists.example.com no longer exists on the server.");
             });
     },
     DomainsAndBack, ViewWindow::CustomDomains, QStringLiteral("lists.example.com"), QString()},
};

class StaysGone : public RefreshFixture, public testing::WithParamInterface<GoneRow> {};

TEST_P(StaysGone, ARowToldGoneDoesNotComeBackInAViewShownAgain) {
    const GoneRow& row = GetParam();
    row.open(*this);
    ASSERT_NE(Rows(row.view), nullptr);
    ASSERT_NE(Rows(row.view)->item(row.goneKey), nullptr);
    row.tellGone(*this, [&] { row.remove(*this); });
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(row.view)->item(row.goneKey), nullptr);
    server.clearJournal();
    row.away(*this);
    Settle();
    // Shown again from what the console holds: the entry is not among it, and no second box.
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(window->CurrentWindow(), row.view);
    ASSERT_NE(Rows(row.view), nullptr);
    EXPECT_EQ(Rows(row.view)->item(row.goneKey), nullptr);
    if (!row.keptKey.isEmpty()) {
        EXPECT_NE(Rows(row.view)->item(row.keptKey), nullptr);
    }
    EXPECT_TRUE(window->Connected());
}

INSTANTIATE_TEST_SUITE_P(EveryKindToldGone, StaysGone, testing::ValuesIn(kRows), RowTestName<GoneRow>);

} // namespace
