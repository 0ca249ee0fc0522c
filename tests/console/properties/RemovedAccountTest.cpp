// The property windows of a mailbox or mailing list that another administrator removed meanwhile,
// or whose domain went: the server's refusals reach the administrator as messages that say what
// is gone, and nothing is taken as done.
#include "MailboxDialogFixture.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

using twtest::Known;
using twtest::ServerState;
using uiseam::Answer;
using uiseam::Icon;
using uiseam::text;

namespace {

const QString kAccountGone = QStringLiteral("The mailbox or mailing list does not exist on the server.");
const QString kDomainGone = QStringLiteral("The domain does not exist on the server.");
const QString kNoVariables = QStringLiteral("Could not retrieve user variables.");

// a.com with the mailbox joe (password "pw", two variables) and the list team (password "pw3", one member),
// both listed by the console before the server loses them.
class RemovedAccount : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailboxDialogForms::Register();
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables = {
                {QStringLiteral("RealName"), QStringLiteral("Joe")},
                {QStringLiteral("MaxMBSize"), QStringLiteral("10")}};
            twtest::FakeMailbox* team = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"));
            team->password = QStringLiteral("pw3");
            team->members = {{QStringLiteral("m@x.com"), QStringLiteral("R")}};
        });
        ASSERT_EQ(modStartup::ServerOperations->UserList(QStringLiteral("a.com")), ServerResult::Done);
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        server.clearJournal();
    }

    // Another administrator removes the account, or the whole domain, on the server.
    void removeMeanwhile(const QString& account) {
        server.withState([&](ServerState& s) {
            s.accounts.domain(QStringLiteral("a.com"))->mailboxes.removeIf([&](const twtest::FakeMailbox& m) {
                return m.name == account;
            });
        });
    }
    void removeDomainMeanwhile() {
        server.withState([](ServerState& s) {
            s.accounts.domains.removeIf(
                [](const twtest::FakeDomain& d) { return d.name == QLatin1String("a.com"); });
        });
    }

    // The property window of the account, as the mailbox list opens it; `drive` works it while
    // it is shown (none: it must not show). The journal is emptied when it shows.
    bool open(const QString& account, std::function<void(QWidget&)> drive = {}) {
        QPointer<EntryDialog> w;
        if (account == QLatin1String("joe"))
            w = new fUser_InfoStd;
        else
            w = new fUser_InfoML;
        if (drive)
            ui.modal(testing::_, [this, drive](QWidget* form) {
                server.clearJournal();
                drive(*form);
            });
        const bool result =
            dynamic_cast<IUserProperties*>(w.data())->ViewUser(account, QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        settle();
        return result;
    }

    // The command words sent since the journal was last emptied.
    QList<QByteArray> words() const {
        QList<QByteArray> out;
        for (const QByteArray& line : sent())
            out << line.left(line.indexOf('\t'));
        return out;
    }
};

} // namespace

TEST_F(RemovedAccount, PropertiesOfAnAccountThatIsGoneSayWhatIsGoneAndDoNotShow) {
    struct Case {
        const char* name;
        QString account;
        bool wholeDomain;
        QByteArray refusedLater; // the account goes just before this command is answered
        QStringList messages;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        // The first read that the server refuses for the account says it is gone, once.
        {"a mailbox",
         "joe",
         false,
         {},
         {QStringLiteral("The mailbox joe@a.com no longer exists on the server.")},
         {"ALIASLIST", "ALIASLIST", "POPLNKLIST", "USERVARS"}},
        {"a mailing list",
         "team",
         false,
         {},
         {QStringLiteral("The mailing list team@a.com no longer exists on the server.")},
         {"USERVARS"}},
        {"a mailing list's domain", "team", true, {}, {kDomainGone, kNoVariables}, {"USERVARS"}},
        {"a mailbox gone after its variables were read",
         "joe",
         false,
         "USERSTAT",
         {kAccountGone},
         {"ALIASLIST", "ALIASLIST", "POPLNKLIST", "USERVARS", "USERSTAT"}},
        {"a mailing list gone after its variables were read",
         "team",
         false,
         "MLUSERLIST",
         {kAccountGone},
         {"USERVARS", "MLUSERLIST"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twtest::AccountData before;
        server.withState([&](ServerState& s) { before = s.accounts; });
        if (!c.refusedLater.isEmpty())
            server.scriptReply(c.refusedLater, twtest::Reply::text(twtest::knownReply(Known::RecordNotFound,
                                                                                      server.edition())));
        else if (c.wholeDomain)
            removeDomainMeanwhile();
        else
            removeMeanwhile(c.account);
        for (const QString& message : c.messages)
            ui.message(text(message)).icon(Icon::Exclamation);
        server.clearJournal();
        EXPECT_FALSE(open(c.account));
        EXPECT_EQ(words(), c.sent);
        server.withState([&](ServerState& s) { s.accounts = before; });
    }
}

TEST_F(RemovedAccount, AnOpenMailboxWindowWhoseMailboxWentSaysSoAndStaysOpen) {
    EXPECT_FALSE(open(QStringLiteral("joe"), [&](QWidget& form) {
        auto& w = static_cast<fUser_InfoStd&>(form);
        removeMeanwhile(QStringLiteral("joe"));

        // A new property: the dialog stays open with what was typed.
        w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
        ui.modal(text("fUser_Variable"), [&](QWidget* f) {
            auto* d = static_cast<fUser_Variable*>(f);
            d->txtVarName()->setText(QStringLiteral("Note"));
            d->txtVarValue()->setText(QStringLiteral("x"));
            ui.message(text(kAccountGone)).icon(Icon::Exclamation);
            d->cmdUpdate()->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->txtVarName()->text(), "Note");
            d->cmdCancel()->click();
        });
        w.variables()->cmdUserVarAdd()->click();
        EXPECT_EQ(sent(), QList<QByteArray>{"USERVARSSET\ta.com\tjoe\t\"Note\"\t\"x\""});
        server.clearJournal();

        // Removing a property: refused, and the reload after it finds the mailbox gone.
        w.variables()->lvUserVars()->item(0)->setSelected(true);
        ui.message(text("Are you sure you want to deleted the selected Mailbox Properties?"), Answer::Yes);
        ui.message(text(kAccountGone));
        ui.message(text("The mailbox joe@a.com no longer exists on the server."));
        w.variables()->cmdUserVarDel()->click();
        EXPECT_EQ(words(), (QList<QByteArray>{"USERVARSSET", "USERVARS"}));
        EXPECT_GT(w.variables()->lvUserVars()->count(), 0) << "the rows shown stay";
        server.clearJournal();

        // OK with a new password, then with a new full name: each refused, the window stays.
        w.tcProperties()->setSelectedKey(QStringLiteral("tabMbxInfo"));
        w.info()->txtPassword()->setText(QStringLiteral("new"));
        ui.message(text(kAccountGone));
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        w.info()->txtPassword()->setText(QStringLiteral("pw"));
        w.info()->txtRealName()->setText(QStringLiteral("Joe Bloggs"));
        ui.message(text(kAccountGone));
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(words(), (QList<QByteArray>{"USERPASSWD", "USERVARSSET"}));
        w.cmdCancel()->click();
    }));
}

TEST_F(RemovedAccount, AnOpenListWindowWhoseListWentSaysSoAndKeepsItsMembersShown) {
    EXPECT_FALSE(open(QStringLiteral("team"), [&](QWidget& form) {
        auto& w = static_cast<fUser_InfoML&>(form);
        removeMeanwhile(QStringLiteral("team"));
        w.tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));

        // A new member: the dialog stays open with the address typed.
        ui.modal(text("fUser_MLUser"), [&](QWidget* f) {
            auto* d = static_cast<fUser_MLUser*>(f);
            d->txtMLUser()->setText(QStringLiteral("n@x.com"));
            ui.message(text(kAccountGone)).icon(Icon::Exclamation);
            d->cmdUpdate()->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->txtMLUser()->text(), "n@x.com");
            d->cmdCancel()->click();
        });
        w.cmdMLUserAdd()->click();

        // Removing the member: refused, the row stays.
        w.lvMLUsers()->item(0)->setSelected(true);
        ui.message(text("Are you sure you want to deleted the selected mailing list member(s)?"),
                   Answer::Yes);
        ui.message(text(kAccountGone));
        w.cmdMLUserDel()->click();
        EXPECT_EQ(w.lvMLUsers()->count(), 1);

        // OK with a new password: refused, the window stays.
        w.tcProperties()->setSelectedKey(QStringLiteral("tabSettings"));
        w.txtPassword()->setText(QStringLiteral("new"));
        ui.message(text(kAccountGone));
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(sent(),
                  (QList<QByteArray>{"MLUSERADD\ta.com\tteam\tn@x.com\tR", "MLUSERDEL\ta.com\tteam\tm@x.com",
                                     "USERPASSWD\ta.com\tteam\tnew"}));
        w.cmdCancel()->click();
    }));
}
