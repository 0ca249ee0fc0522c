// The stale-act table's test and its rows for the aliases.
#include "StaleActs.h"

#include "console/properties/AliasesTab.h"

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
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Aliases, StaleActs, testing::ValuesIn(kAliasActs), StaleActName);
