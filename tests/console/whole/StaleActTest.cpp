// The stale-act table's test and its rows for the aliases: a mailbox's aliases and external
// alias, and a domain's aliases.
#include "StaleActs.h"
#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/IViewWindow.h"

#include "console/mailboxes/fUser_ExtAlias.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"

#include <QLineEdit>

using uiseam::Answer;

// Runs each row of kAliasActs as one test. The row's act opens a window, calls changeMeanwhile
// while that window still shows what it read, and then does the act an administrator would do on
// outdated data, with expectBox called just before the click. Afterwards the test checks which
// commands the console sent or held back, and the row's own check looks at the server's state. The
// helpers in between walk through the windows that several rows share; some call the hooks
// themselves, others leave expectBox to the act they are given.
TEST_P(StaleActs, AnActOnAnEntryChangedMeanwhileKeepsTheOtherAdministratorsChangeAndSaysWhatTheServerHolds) {
    const StaleAct& row = GetParam();
    bool changed = false;
    bool boxExpected = false;
    // The flags show that both hooks ran. Much of a row's act sits in callbacks that run only when
    // a window opens, so without the flags a window that never came up would skip its checks
    // unnoticed. The flags say nothing about order: each act has to make the change first and
    // expect the box second.
    const StaleHooks hooks{[&] {
                               ChangeMeanwhile(row.change);
                               changed = true;
                           },
                           [&] {
                               ExpectBox(row);
                               boxExpected = true;
                           }};
    row.act(*this, hooks);
    Settle();
    EXPECT_TRUE(changed) << "the window did not open";
    EXPECT_TRUE(boxExpected) << "the act did not reach its box";
    EXPECT_TRUE(ui.done());
    for (const QByteArray& word : row.sent)
        EXPECT_TRUE(Sent(word)) << word.constData() << " was not sent:\n" << SentLines().toStdString();
    // The other administrator's change often uses the very words listed here: the first row
    // changes with ALIASDEL and then demands that no ALIASDEL was sent. That holds only as long as
    // Sent looks at the console's own lines and not at those of the change.
    for (const QByteArray& word : row.unsent)
        EXPECT_FALSE(Sent(word)) << word.constData() << " was sent:\n" << SentLines().toStdString();
    row.check(*this);
    // An entry found changed ends the act, not the session.
    EXPECT_TRUE(window->Connected());
}

namespace {

// Removes the alias `shown` from the Aliases tab `aliases`, answering its question Yes; the row
// goes, as a read of the list shows it.
void RemoveAlias(StaleActFixture& f, const StaleHooks& hooks, AliasesTab& aliases, const QString& shown) {
    // The row is selected by the text it shows ("info"), while the list's key is the whole
    // address, as the last line of this function needs it.
    StaleActFixture::SelectRow(aliases.lvAliases(), shown);
    // The question and the row's box are both announced before the click, because the click starts
    // the removal that brings them up.
    f.ui.message(uiseam::text(QStringLiteral("Are you sure you want to delete the selected alias(es)?")),
                 Answer::Yes);
    hooks.expectBox();
    aliases.cmdAliasDel()->click();
    StaleActFixture::Settle();
    EXPECT_EQ(aliases.lvAliases()->item(shown + QStringLiteral("@example.com")), nullptr);
}

// The domain alias example.net: its row selected in example.com's properties, after the change.
void OnExampleNet(StaleActFixture& f, const StaleHooks& hooks,
                  const std::function<void(fDomain_Properties&)>& act) {
    f.OnExampleCom([&](fDomain_Properties& window) {
        // The properties have read their aliases by now, so the row example.net is still there to
        // select although the server has already given it away. Made before the window opened, the
        // change would leave no row to act on.
        hooks.changeMeanwhile();
        StaleActFixture::SelectRow(window.lvDomAliases(), QStringLiteral("example.net"));
        act(window);
        StaleActFixture::Settle();
        // No longer example.com's: the row goes, and nothing came in its place.
        EXPECT_EQ(window.lvDomAliases()->count(), 0);
        // The domain itself still exists, so only the alias row goes and the window stays for
        // Cancel to close. OnRemovedExampleCom covers the case where the window closes too.
        EXPECT_TRUE(window.isVisible());
        window.cmdCancel()->click();
    });
}

// Joe's external alias dialog, opened with Change... once the change is made; `act` acts in it.
// Afterwards the mailbox window's box shows `shownAfter`.
void OnJoesExternalAlias(StaleActFixture& f, const StaleHooks& hooks, const QString& shownAfter,
                         const std::function<void(fUser_ExtAlias&)>& act) {
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        EXPECT_EQ(window.info()->txtExtAlias()->text(), "joe.bloggs@example.net");
        // The change falls between the mailbox window's read and the opening of the dialog, so the
        // dialog starts with the outdated address.
        hooks.changeMeanwhile();
        // Registered before the click that opens the dialog. The callback holds `act` and `hooks`
        // by reference, so it has to run before this function returns.
        f.ui.modal(uiseam::text(IExternalAliasEditor::WindowName), [&](QWidget* w) {
            auto& dialog = *static_cast<fUser_ExtAlias*>(w);
            // The alias as the window read it.
            EXPECT_EQ(dialog.txtExtAlias()->text(), "joe.bloggs@example.net");
            act(dialog);
            // An act that went through has closed the dialog already; one that was stopped leaves
            // it open, and it is cancelled here so that the mailbox window can be looked at again.
            if (dialog.isVisible()) dialog.cmdCancel()->click();
        });
        window.info()->cmdExtAlias()->click();
        StaleActFixture::Settle();
        // The box follows the server and not the outdated read: "<Not Set>" when joe has no
        // external alias left, or the new address after a change that went through.
        EXPECT_EQ(window.info()->txtExtAlias()->text(), shownAfter);
        window.cmdCancel()->click();
    });
}

// After an act that sent nothing: the dialog stays, showing what the server holds (none).
void ShowsNone(fUser_ExtAlias& dialog) {
    StaleActFixture::Settle();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtExtAlias()->text(), "");
    EXPECT_FALSE(dialog.cmdDelete()->isEnabled());
}

// Who has the external address `remote` on the server ("ann@example.com"); empty when nobody.
QString ExternalAliasOwner(StaleActFixture& f, const char* remote) {
    return f.State<QString>([&](twtest::ServerState& s) {
        for (const twtest::FakeExternalAlias& a : s.accounts.externalAliases)
            if (a.remote == QLatin1String(remote)) return a.local;
        // An empty result equals "" in a comparison, which is how a row checks that nobody has an
        // address.
        return QString();
    });
}

// The external aliases joe@example.com has on the server.
QStringList JoesExternalAliases(StaleActFixture& f) {
    // Collects all of joe's entries instead of the first, so that an old alias left beside the new
    // one shows up as a second element.
    return f.State<QStringList>([](twtest::ServerState& s) {
        QStringList out;
        for (const twtest::FakeExternalAlias& a : s.accounts.externalAliases)
            if (a.local == QLatin1String("joe@example.com")) out << a.remote;
        return out;
    });
}

// What sending nothing left: ann keeps joe's former external alias, and joe has none.
void AnnKeepsItJoeHasNone(StaleActFixture& f) {
    EXPECT_EQ(ExternalAliasOwner(f, "joe.bloggs@example.net"), "ann@example.com");
    EXPECT_EQ(JoesExternalAliases(f), QStringList());
}

// Whether the view `view` has a row showing `shown`.
bool Lists(StaleActFixture& f, const QString& view, const QString& shown) {
    const IViewWindow* rows = f.View(view);
    // No view, or a view without a list, counts as not showing the row.
    if (!rows || !rows->List()) return false;
    for (int i = 0; i < rows->List()->count(); ++i)
        if (rows->List()->item(i)->text(0) == shown) return true;
    return false;
}

// Joe's external alias dialog, opened with Change... after another administrator removed joe;
// `act` acts in it. The mailbox's window closes and its row leaves the mailbox view.
void OnRemovedJoesExternalAlias(StaleActFixture& f, const StaleHooks& hooks,
                                const std::function<void(fUser_ExtAlias&)>& act) {
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        hooks.changeMeanwhile();
        f.ui.modal(uiseam::text(IExternalAliasEditor::WindowName), [&](QWidget* w) {
            auto& dialog = *static_cast<fUser_ExtAlias*>(w);
            // Called here for every row that uses this helper, so the `act` passed in must not
            // call it again.
            hooks.expectBox();
            act(dialog);
            StaleActFixture::Settle();
            // No Cancel is clicked in this helper: with the mailbox gone, the dialog and then the
            // mailbox window have to close by themselves.
            EXPECT_FALSE(dialog.isVisible());
        });
        window.info()->cmdExtAlias()->click();
        StaleActFixture::Settle();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_FALSE(Lists(f, ViewWindow::Mailboxes, QStringLiteral("joe")));
}

// example.com's properties, with the change made once they are up; `act` acts in them. The domain
// told gone, the window closes and the domain's row leaves the domain view.
void OnRemovedExampleCom(StaleActFixture& f, const StaleHooks& hooks,
                         const std::function<void(fDomain_Properties&)>& act) {
    f.OnExampleCom([&](fDomain_Properties& window) {
        hooks.changeMeanwhile();
        // Unlike OnRemovedJoesExternalAlias, this leaves expectBox to `act`, since an act may have
        // a prompt or a question to announce before the box.
        act(window);
        StaleActFixture::Settle();
        EXPECT_FALSE(window.isVisible());
    });
    StaleActFixture::Settle();
    EXPECT_FALSE(Lists(f, ViewWindow::Domains, QStringLiteral("example.com")));
}

// The domain aliases on the server, as "example.net of example.com".
QStringList DomainAliases(StaleActFixture& f) {
    return f.State<QStringList>([](twtest::ServerState& s) {
        QStringList out;
        for (const twtest::FakeDomainAlias& a : s.objects.domainAliases)
            out << a.alias + QStringLiteral(" of ") + a.domain;
        return out;
    });
}

// Another administrator moves joe's external alias to ann.
const QByteArrayList kExternalToAnn = {"EXALIASDEL\tjoe.bloggs@example.net",
                                       "EXALIASADD\tann@example.com\tjoe.bloggs@example.net"};

// Each row gives, in order: its title, the other administrator's commands, the act, the box's text
// (nullptr for no box), the answer to it, a name for the box, the words that must be sent, those
// that must not, and the check of the server. kExternalToAnn has to stay above the table, because
// rows copy it while the table is being initialised.
const StaleAct kAliasActs[] = {
    {"mailbox alias moved to another mailbox, removed",
     {"ALIASDEL\texample.com\tinfo", "ALIASADD\texample.com\tinfo\tann"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
             hooks.changeMeanwhile();
             // ALIASDEL names the domain and the alias but not the target. Sent on the strength of
             // the old read, it would remove the alias that now delivers to ann, so the console
             // has to read ALIASLIST first and stop there.
             RemoveAlias(f, hooks, *window.aliases(), QStringLiteral("info"));
             EXPECT_TRUE(window.isVisible());
             window.cmdCancel()->click();
         });
     },
     "The alias info@example.com was changed on the server since it was read: it now delivers to "
     "ann@example.com.  It was not removed.",
     Answer::OK,
     "StaleEntry.alias-moved",
     {"ALIASLIST"},
     {"ALIASDEL"},
     [](StaleActFixture& f) { EXPECT_EQ(f.AliasTarget("example.com", "info"), "ann"); }},
    {"mailing list alias moved to a mailbox, removed in the list's additional settings",
     {"ALIASDEL\texample.com\tcrew", "ALIASADD\texample.com\tcrew\tjoe"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Gives the list staff an alias to lose, straight on the server and before any window
         // reads it. If the server refuses, the assertion leaves only this lambda; the hooks then
         // never run and the test fails on its flags too.
         ASSERT_TRUE(f.server.perform("ALIASADD\texample.com\tcrew\tstaff\r\n").startsWith('+'));
         f.OpenMailboxes();
         f.OnRowsWindow<fUser_InfoML>(
             ViewWindow::Mailboxes, QStringLiteral("staff"), [&](fUser_InfoML& window) {
                 f.ui.modal(uiseam::text(QStringLiteral("fUser_InfoMLAdv")), [&](QWidget* w) {
                     auto& advanced = *static_cast<fUser_InfoMLAdv*>(w);
                     hooks.changeMeanwhile();
                     RemoveAlias(f, hooks, *advanced.aliases(), QStringLiteral("crew"));
                     EXPECT_TRUE(advanced.isVisible());
                     advanced.cmdCancel()->click();
                 });
                 // The callback above does its work and cancels the additional settings during
                 // this click; only then is the list's own window cancelled.
                 window.cmdViewMore()->click();
                 window.cmdCancel()->click();
             });
     },
     "The alias crew@example.com was changed on the server since it was read: it now delivers to "
     "joe@example.com.  It was not removed.",
     Answer::OK,
     "StaleEntry.list-alias-moved",
     {"ALIASLIST"},
     {"ALIASDEL"},
     [](StaleActFixture& f) { EXPECT_EQ(f.AliasTarget("example.com", "crew"), "joe"); }},
    {"domain alias moved to another domain, removed",
     {"ALIASDOMAINDEL\texample.net", "ALIASDOMAINADD\t4seasons.test\texample.net"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // ALIASDOMAINDEL names just the alias, so sending it now would take example.net away from
         // 4seasons.test.
         OnExampleNet(f, hooks, [&](fDomain_Properties& window) {
             f.ui.message(uiseam::text(QStringLiteral(
                              "Are you sure you want to delete the selected domain alias(es)?")),
                          Answer::Yes);
             hooks.expectBox();
             window.cmdDomAliasDelete()->click();
         });
     },
     "The domain alias example.net was changed on the server since it was read: it is now an alias of "
     "the domain 4seasons.test.  It was not removed.",
     Answer::OK,
     "StaleEntry.domain-alias-moved",
     {"ALIASDOMAINLIST"},
     {"ALIASDOMAINDEL"},
     [](StaleActFixture& f) {
         EXPECT_EQ(f.State<QString>([](twtest::ServerState& s) {
             const twtest::FakeDomainAlias* a = s.objects.domainAlias(QStringLiteral("example.net"));
             // With the alias missing altogether the comparison fails on an empty string instead
             // of following a null pointer.
             return a ? a->domain : QString();
         }),
                   "4seasons.test");
     }},
    {"domain alias moved to another domain, edited",
     {"ALIASDOMAINDEL\texample.net", "ALIASDOMAINADD\t4seasons.test\texample.net"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnExampleNet(f, hooks, [&](fDomain_Properties& window) {
             // An edit has two halves, removing the old name and adding the new one. Both words
             // are barred below, and the check finds example.net alone, so example.org must not
             // have been added either.
             f.ui.input(testing::HasSubstr("act as an alias"), QStringLiteral("example.org"));
             hooks.expectBox();
             window.cmdDomAliasEdit()->click();
         });
     },
     "The domain alias example.net was changed on the server since it was read: it is now an alias of "
     "the domain 4seasons.test.  It was not changed.",
     Answer::OK,
     "StaleEntry.domain-alias-edited",
     {"ALIASDOMAINLIST"},
     {"ALIASDOMAINDEL", "ALIASDOMAINADD"},
     [](StaleActFixture& f) { EXPECT_EQ(DomainAliases(f), QStringList({"example.net of 4seasons.test"})); }},
    {"external alias moved to another mailbox, deleted",
     kExternalToAnn,
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnJoesExternalAlias(f, hooks, QStringLiteral("<Not Set>"), [&](fUser_ExtAlias& dialog) {
             hooks.expectBox();
             // EXALIASDEL carries only the external address, which is ann's by now; deleting by
             // the address shown in the dialog would take it from her.
             dialog.cmdDelete()->click();
             ShowsNone(dialog);
         });
     },
     "The external alias of joe@example.com was changed on the server since it was read: the mailbox "
     "has none now.  Nothing was deleted.",
     Answer::OK,
     "StaleEntry.external-alias-deleted",
     {"EXALIASLIST"},
     {"EXALIASDEL", "EXALIASADD"},
     AnnKeepsItJoeHasNone},
    {"external alias moved to another mailbox, changed and not overwritten",
     kExternalToAnn,
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnJoesExternalAlias(f, hooks, QStringLiteral("<Not Set>"), [&](fUser_ExtAlias& dialog) {
             // A typed address makes this a change instead of a deletion, so the console has to
             // ask; the row answers No and nothing may be written.
             dialog.txtExtAlias()->setText(QStringLiteral("joe@new.example.net"));
             hooks.expectBox();
             dialog.cmdOk()->click();
             ShowsNone(dialog);
         });
     },
     "The external alias of joe@example.com was changed on the server since it was read: the mailbox "
     "has none now.\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the "
     "server and shows it here.",
     Answer::No,
     "StaleEntry.external-alias-question",
     {"EXALIASLIST"},
     {"EXALIASDEL", "EXALIASADD"},
     AnnKeepsItJoeHasNone},
    {"external alias moved and another given, changed and overwritten",
     kExternalToAnn + QByteArrayList{"EXALIASADD\tjoe@example.com\tjb@elsewhere.example"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnJoesExternalAlias(f, hooks, QStringLiteral("joe@new.example.net"), [&](fUser_ExtAlias& dialog) {
             dialog.txtExtAlias()->setText(QStringLiteral("joe@new.example.net"));
             hooks.expectBox();
             dialog.cmdOk()->click();
             StaleActFixture::Settle();
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     "The external alias of joe@example.com was changed on the server since it was read: it is now "
     "jb@elsewhere.example.\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is "
     "on the server and shows it here.",
     Answer::Yes,
     "StaleEntry.external-alias-overwritten",
     {"EXALIASLIST", "EXALIASDEL", "EXALIASADD"},
     {},
     [](StaleActFixture& f) {
         // What the administrator saw replaced (jb@...) goes; ann's is untouched.
         EXPECT_EQ(ExternalAliasOwner(f, "joe.bloggs@example.net"), "ann@example.com");
         EXPECT_EQ(JoesExternalAliases(f), QStringList({"joe@new.example.net"}));
     }},
    {"external alias given the address typed here, changed",
     {"EXALIASDEL\tjoe.bloggs@example.net", "EXALIASADD\tjoe@example.com\tjoe@new.example.net"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnJoesExternalAlias(f, hooks, QStringLiteral("joe@new.example.net"), [&](fUser_ExtAlias& dialog) {
             // Differs only in case from what the other administrator has just set, so the wish is
             // already fulfilled: no box, nothing written, and the server keeps its lower-case
             // spelling.
             dialog.txtExtAlias()->setText(QStringLiteral("Joe@New.example.net"));
             // Called although this row has no box, since the test demands that every act reaches
             // this point.
             hooks.expectBox();
             dialog.cmdOk()->click();
             StaleActFixture::Settle();
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     nullptr,
     Answer::OK,
     nullptr,
     {"EXALIASLIST"},
     {"EXALIASDEL", "EXALIASADD"},
     [](StaleActFixture& f) { EXPECT_EQ(JoesExternalAliases(f), QStringList({"joe@new.example.net"})); }},
    // The server keeps an external alias for any mailbox named; removing a mailbox removes its own.
    {"mailbox removed, an external alias given",
     {"USERDEL\texample.com\tjoe"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // USERVARS has to come before any write: the server would accept the alias for the
         // removed joe, and only asking for the mailbox shows that it is gone.
         OnRemovedJoesExternalAlias(f, hooks, [](fUser_ExtAlias& dialog) {
             dialog.txtExtAlias()->setText(QStringLiteral("joe@new.example.net"));
             dialog.cmdOk()->click();
         });
     },
     "The mailbox joe@example.com no longer exists on the server.",
     Answer::OK,
     "StaleEntry.external-alias-mailbox-gone",
     {"USERVARS"},
     {"EXALIASADD", "EXALIASDEL"},
     [](StaleActFixture& f) {
         // Looked up from both sides: joe has no external alias, and the typed address belongs to
         // nobody else.
         EXPECT_EQ(JoesExternalAliases(f), QStringList());
         EXPECT_EQ(ExternalAliasOwner(f, "joe@new.example.net"), "");
     }},
    {"mailbox removed, its external alias deleted",
     {"USERDEL\texample.com\tjoe"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnRemovedJoesExternalAlias(f, hooks, [](fUser_ExtAlias& dialog) { dialog.cmdDelete()->click(); });
     },
     "The mailbox joe@example.com no longer exists on the server.",
     Answer::OK,
     "StaleEntry.external-alias-mailbox-gone-delete",
     {"USERVARS"},
     {"EXALIASADD", "EXALIASDEL"},
     [](StaleActFixture& f) { EXPECT_EQ(JoesExternalAliases(f), QStringList()); }},
    {"domain removed, a new domain alias added in its properties",
     {"DOMAINDEL\texample.com"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Here the command does go out, as ALIASDOMAINADD is among the words sent. The check then
         // makes sure that example.org was not kept for a domain that no longer exists.
         OnRemovedExampleCom(f, hooks, [&](fDomain_Properties& window) {
             f.ui.input(testing::HasSubstr("act as an alias"), QStringLiteral("example.org"));
             hooks.expectBox();
             window.cmdDomAliasAdd()->click();
         });
     },
     "The domain example.com no longer exists on the server.",
     Answer::OK,
     "StaleEntry.domain-alias-domain-gone",
     {"ALIASDOMAINADD"},
     {},
     [](StaleActFixture& f) { EXPECT_EQ(DomainAliases(f), QStringList()); }},
    {"domain removed, its alias removed in its properties",
     {"DOMAINDEL\texample.com"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnRemovedExampleCom(f, hooks, [&](fDomain_Properties& window) {
             // The window still lists example.net, although the alias left the server together
             // with its domain.
             StaleActFixture::SelectRow(window.lvDomAliases(), QStringLiteral("example.net"));
             f.ui.message(uiseam::text(QStringLiteral(
                              "Are you sure you want to delete the selected domain alias(es)?")),
                          Answer::Yes);
             // ALIASDOMAINLIST alone would only show the alias missing; DOMAINLIST lets the box
             // name the real cause, the removed domain. The test looks for each word by itself and
             // does not check their order.
             hooks.expectBox();
             window.cmdDomAliasDelete()->click();
         });
     },
     "The domain example.com no longer exists on the server.",
     Answer::OK,
     "StaleEntry.domain-alias-domain-gone-remove",
     {"ALIASDOMAINLIST", "DOMAINLIST"},
     {"ALIASDOMAINDEL", "ALIASDOMAINADD"},
     [](StaleActFixture& f) { EXPECT_EQ(DomainAliases(f), QStringList()); }},
};

} // namespace

// A row added to kAliasActs becomes a test without further registration. The prefix Aliases has to
// stay unique among the instantiations of StaleActs.
INSTANTIATE_TEST_SUITE_P(Aliases, StaleActs, testing::ValuesIn(kAliasActs), StaleActName);
