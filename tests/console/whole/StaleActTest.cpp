// The stale-act table's test and its rows for the aliases: a mailbox's aliases and a domain's
// aliases.
#include "StaleActs.h"

#include "console/properties/AliasesTab.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"

using uiseam::Answer;

TEST_P(StaleActs, AnActOnAnEntryChangedMeanwhileKeepsTheOtherAdministratorsChangeAndSaysWhatTheServerHolds) {
    const StaleAct& row = GetParam();
    bool changed = false;
    bool boxExpected = false;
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
    for (const QByteArray& word : row.unsent)
        EXPECT_FALSE(Sent(word)) << word.constData() << " was sent:\n" << SentLines().toStdString();
    row.check(*this);
    EXPECT_TRUE(window->Connected());
}

namespace {

// Removes the alias `shown` from the Aliases tab `aliases`, answering its question Yes; the row
// goes, as a read of the list shows it.
void RemoveAlias(StaleActFixture& f, const StaleHooks& hooks, AliasesTab& aliases, const QString& shown) {
    StaleActFixture::SelectRow(aliases.lvAliases(), shown);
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
        hooks.changeMeanwhile();
        StaleActFixture::SelectRow(window.lvDomAliases(), QStringLiteral("example.net"));
        act(window);
        StaleActFixture::Settle();
        // No longer example.com's: the row goes, and nothing came in its place.
        EXPECT_EQ(window.lvDomAliases()->count(), 0);
        EXPECT_TRUE(window.isVisible());
        window.cmdCancel()->click();
    });
}

const StaleAct kAliasActs[] = {
    {"mailbox alias moved to another mailbox, removed",
     {"ALIASDEL\texample.com\tinfo", "ALIASADD\texample.com\tinfo\tann"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
             hooks.changeMeanwhile();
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
         ASSERT_TRUE(f.server.perform("ALIASADD\texample.com\tcrew\tstaff\r\n").startsWith('+'));
         f.OpenMailboxes();
         f.OnRowsWindow<fUser_InfoML>(
             QStringLiteral("fUser_List"), QStringLiteral("staff"), [&](fUser_InfoML& window) {
                 f.ui.modal(uiseam::text(QStringLiteral("fUser_InfoMLAdv")), [&](QWidget* w) {
                     auto& advanced = *static_cast<fUser_InfoMLAdv*>(w);
                     hooks.changeMeanwhile();
                     RemoveAlias(f, hooks, *advanced.aliases(), QStringLiteral("crew"));
                     EXPECT_TRUE(advanced.isVisible());
                     advanced.cmdCancel()->click();
                 });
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
             return a ? a->domain : QString();
         }),
                   "4seasons.test");
     }},
    {"domain alias moved to another domain, edited",
     {"ALIASDOMAINDEL\texample.net", "ALIASDOMAINADD\t4seasons.test\texample.net"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnExampleNet(f, hooks, [&](fDomain_Properties& window) {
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
     [](StaleActFixture& f) {
         EXPECT_EQ(f.State<QStringList>([](twtest::ServerState& s) {
             QStringList out;
             for (const twtest::FakeDomainAlias& a : s.objects.domainAliases)
                 out << a.alias + QStringLiteral(" of ") + a.domain;
             return out;
         }),
                   QStringList({"example.net of 4seasons.test"}));
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Aliases, StaleActs, testing::ValuesIn(kAliasActs), StaleActName);
