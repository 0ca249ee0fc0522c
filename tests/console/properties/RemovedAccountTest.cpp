// The property windows of a mailbox or mailing list that another administrator removed meanwhile,
// or whose domain went: the server's refusals reach the administrator as messages that say what
// is gone, and nothing is taken as done.
#include "MailboxDialogFixture.h"
#include "console/foundation/ServerConnection.h"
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

const QString kJoeGone = QStringLiteral("The mailbox joe@a.com no longer exists on the server.");
const QString kTeamGone = QStringLiteral("The mailing list team@a.com no longer exists on the server.");
const QString kDomainGone = QStringLiteral("The domain a.com no longer exists on the server.");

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
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        server.clearJournal();
    }

    // The console reads the domains and the mailboxes again, as a refresh does: an account or
    // domain told gone has left its lists until they are read again.
    void relist() {
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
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
        auto* window = dynamic_cast<IUserProperties*>(w.data());
        const bool result = window->ViewUser(account, QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        gone = w && window->Gone();
        goneDomain = w ? window->GoneDomain() : QString();
        if (w) platform::ui::unload(w);
        settle();
        return result;
    }

    // What the window opened last said of its account: found gone, and its domain when that went.
    bool gone = false;
    QString goneDomain;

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
        {"a mailing list's domain", "team", true, {}, {kDomainGone}, {"USERVARS"}},
        {"a mailbox gone after its variables were read",
         "joe",
         false,
         "USERSTAT",
         {kJoeGone},
         {"ALIASLIST", "ALIASLIST", "POPLNKLIST", "USERVARS", "USERSTAT"}},
        {"a mailing list gone after its variables were read",
         "team",
         false,
         "MLUSERLIST",
         {kTeamGone},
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
        // The caller drops the row, and with the domain its row and mailbox view.
        EXPECT_TRUE(gone);
        EXPECT_EQ(goneDomain, c.wholeDomain ? QStringLiteral("a.com") : QString());
        server.withState([&](ServerState& s) { s.accounts = before; });
        relist();
    }
}

// Each act of an open mailbox window once the mailbox, or its domain, went: told once that it is
// gone, nothing more is sent for it (a save stops at its first read or change), and the window
// closes.
TEST_F(RemovedAccount, AnOpenMailboxWindowWhoseMailboxWentSaysSoOnceAndCloses) {
    struct Act {
        const char* name;
        bool wholeDomain;
        std::function<void(fUser_InfoStd&)> act; // expects the boxes before the gone warning
        QList<QByteArray> sent;
    };
    const Act acts[] = {
        {"a new property",
         false,
         [&](fUser_InfoStd& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
             ui.modal(text("fUser_Variable"), [&](QWidget* f) {
                 auto* d = static_cast<fUser_Variable*>(f);
                 d->txtVarName()->setText(QStringLiteral("Note"));
                 d->txtVarValue()->setText(QStringLiteral("x"));
                 ui.message(text(kJoeGone)).icon(Icon::Exclamation);
                 d->cmdUpdate()->click();
                 EXPECT_FALSE(d->isVisible());
             });
             w.variables()->cmdUserVarAdd()->click();
         },
         {"USERVARS"}},
        {"a property changed",
         false,
         [&](fUser_InfoStd& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
             w.variables()->lvUserVars()->item(0)->setSelected(true);
             ui.modal(text("fUser_Variable"), [&](QWidget* f) {
                 auto* d = static_cast<fUser_Variable*>(f);
                 d->txtVarValue()->setText(QStringLiteral("x"));
                 ui.message(text(kJoeGone)).icon(Icon::Exclamation);
                 d->cmdUpdate()->click();
             });
             w.variables()->cmdUserVarEdit()->click();
         },
         {"USERVARS"}},
        {"a property removed",
         false,
         [&](fUser_InfoStd& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
             w.variables()->lvUserVars()->item(0)->setSelected(true);
             ui.message(text("Are you sure you want to deleted the selected Mailbox Properties?"),
                        Answer::Yes);
             ui.message(text(kJoeGone)).icon(Icon::Exclamation);
             w.variables()->cmdUserVarDel()->click();
         },
         // The variables read again before the removal find the mailbox gone: nothing is removed.
         {"USERVARS"}},
        {"OK with a new password and a new full name",
         false,
         [&](fUser_InfoStd& w) {
             w.info()->txtPassword()->setText(QStringLiteral("new"));
             w.info()->txtRealName()->setText(QStringLiteral("Joe Bloggs"));
             ui.message(text(kJoeGone)).icon(Icon::Exclamation);
             w.cmdOk()->click();
         },
         {"USERVARS"}},
        {"OK with a new full name, the domain gone",
         true,
         [&](fUser_InfoStd& w) {
             w.info()->txtRealName()->setText(QStringLiteral("Joe Bloggs"));
             ui.message(text(kDomainGone)).icon(Icon::Exclamation);
             w.cmdOk()->click();
         },
         {"USERVARS"}},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.name);
        twtest::AccountData before;
        server.withState([&](ServerState& s) { before = s.accounts; });
        EXPECT_FALSE(open(QStringLiteral("joe"), [&](QWidget& form) {
            auto& w = static_cast<fUser_InfoStd&>(form);
            if (a.wholeDomain)
                removeDomainMeanwhile();
            else
                removeMeanwhile(QStringLiteral("joe"));
            a.act(w);
            EXPECT_FALSE(w.isVisible());
            if (w.isVisible()) w.cmdCancel()->click();
        }));
        EXPECT_EQ(words(), a.sent);
        EXPECT_TRUE(gone);
        EXPECT_EQ(goneDomain, a.wholeDomain ? QStringLiteral("a.com") : QString());
        server.withState([&](ServerState& s) { s.accounts = before; });
        relist();
    }
}

TEST_F(RemovedAccount, AnOpenListWindowWhoseListWentSaysSoOnceAndCloses) {
    struct Act {
        const char* name;
        std::function<void(fUser_InfoML&)> act;
        QList<QByteArray> sent;
    };
    const Act acts[] = {
        {"a new member",
         [&](fUser_InfoML& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
             ui.modal(text("fUser_MLUser"), [&](QWidget* f) {
                 auto* d = static_cast<fUser_MLUser*>(f);
                 d->txtMLUser()->setText(QStringLiteral("n@x.com"));
                 ui.message(text(kTeamGone)).icon(Icon::Exclamation);
                 d->cmdUpdate()->click();
                 if (d->isVisible()) d->cmdCancel()->click();
             });
             w.cmdMLUserAdd()->click();
         },
         {"MLUSERADD\ta.com\tteam\tn@x.com\tR"}},
        {"a member removed",
         [&](fUser_InfoML& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
             w.lvMLUsers()->item(0)->setSelected(true);
             ui.message(text("Are you sure you want to deleted the selected mailing list member(s)?"),
                        Answer::Yes);
             ui.message(text(kTeamGone)).icon(Icon::Exclamation);
             w.cmdMLUserDel()->click();
         },
         {"MLUSERDEL\ta.com\tteam\tm@x.com"}},
        {"OK with a new password",
         [&](fUser_InfoML& w) {
             w.tcProperties()->setSelectedKey(QStringLiteral("tabSettings"));
             w.txtPassword()->setText(QStringLiteral("new"));
             ui.message(text(kTeamGone)).icon(Icon::Exclamation);
             w.cmdOk()->click();
         },
         {"USERLIST\ta.com\tteam", "USERPASSWD\ta.com\tteam\tnew"}},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.name);
        twtest::AccountData before;
        server.withState([&](ServerState& s) { before = s.accounts; });
        EXPECT_FALSE(open(QStringLiteral("team"), [&](QWidget& form) {
            auto& w = static_cast<fUser_InfoML&>(form);
            removeMeanwhile(QStringLiteral("team"));
            a.act(w);
            EXPECT_FALSE(w.isVisible());
            if (w.isVisible()) w.cmdCancel()->click();
        }));
        EXPECT_EQ(sent(), a.sent);
        EXPECT_TRUE(gone);
        server.withState([&](ServerState& s) { s.accounts = before; });
        relist();
    }
}
