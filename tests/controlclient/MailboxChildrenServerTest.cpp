// Variables, aliases, statistics, list members and POP3 links of one mailbox against the fake
// server: each change checked on the server's side (the lines it received and what it keeps),
// not only in the collection.
#include "Commands.h"
#include "ServerFixture.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

using namespace cvcomm121;
using twtest::FakeMailbox;
using twtest::Known;
using twtest::Reply;
using twtest::ServerState;

namespace {

// Domain a.com with the mailbox joe, which has a child of every kind, the mailbox ann and the
// mailing list staff; domain b.org with the mailbox x.
class MailboxChildrenServerTest : public ServerFixture {
protected:
    // The accounts are filled in before Connect(), so each test starts its session against the
    // same known state and adds its own changes on top.
    void SetUp() override {
        ServerFixture::SetUp();
        server.withState([](ServerState& s) {
            FakeMailbox& joe = s.accounts.addMailbox("a.com", "joe", "pw");
            // The second name begins with a digit: the server keeps it as 2fa, while the
            // collection shows it as {2fa}. Expectations on the server's side therefore have no
            // braces and those on the collection's side do.
            joe.variables = {{"RealName", "Joe Bloggs"}, {"2fa", "1"}};
            joe.stats = {"12345", "7", "10.1.2.3", "Tue, 01 Jan 2030 10:00:00 +0000"};
            s.accounts.addMailbox("a.com", "ann", "pw");
            FakeMailbox& staff = s.accounts.addMailbox("a.com", "staff", "pw", "M");
            staff.members = {{"a@x.com", "R"}, {"B@x.com", "W"}};
            s.accounts.addMailbox("b.org", "x", "pw");
            s.accounts.domain("a.com")->aliases = {{"sales", "joe"}, {"24h", "joe"}, {"help", "ann"}};
            s.accounts.domain("b.org")->aliases = {{"sales", "joe@a.com"}, {"info", "x"}};
            // The last field is the enabled flag. Both joe and ann link to bob at pop.b.org, so a
            // command that matched the external account alone would hit the wrong link. The last
            // row has no local user.
            s.accounts.pop3Links = {
                {"a.com", "joe", "pop.b.org", "bob", "pw1", "CLR", true},
                {"a.com", "ann", "pop.b.org", "bob", "pw2", "CLR", true},
                {"a.com", "joe", "10.0.0.1", "carl", "pw3", "APOP", false},
                {"@c.net", "", "pop.c.net", "all", "pw4", "CLR", true},
            };
        });
        Connect();
    }
    // The mailbox as the console reaches it: anew from the root for each operation.
    std::shared_ptr<IUser> Mailbox(const QString& domain, const QString& name) {
        // Each list is refreshed before Item() looks in it. The two collections are held only by
        // local pointers here; a test keeps just the mailbox and works on through it.
        auto domains = root->Domains();
        domains->RefreshList();
        auto users = domains->Item(domain)->Users();
        users->RefreshList();
        return users->Item(name);
    }
    // The server's side.
    FakeMailbox ServerMailbox(const QString& domain, const QString& name) {
        // The result is a copy taken inside the State() callback, so later commands do not alter
        // it. The pointer is dereferenced unchecked: the mailbox must exist when this is called.
        return State([&](ServerState& s) { return *s.accounts.mailbox(domain, name); });
    }
    // Rows read name=value, in the order the server stores them.
    QStringList ServerVariables() {
        QStringList rows;
        for (const auto& v : ServerMailbox("a.com", "joe").variables)
            rows << v.name + "=" + v.value;
        return rows;
    }
    // Rows read alias>target, with the target as stored: a bare name or a full address. The domain
    // must exist.
    QStringList ServerAliases(const QString& domain) {
        return State([&](ServerState& s) {
            QStringList rows;
            for (const auto& a : s.accounts.domain(domain)->aliases)
                rows << a.alias + ">" + a.target;
            return rows;
        });
    }
    QStringList ServerMembers() {
        QStringList rows;
        for (const auto& m : ServerMailbox("a.com", "staff").members)
            rows << m.address + "/" + m.permissions;
        return rows;
    }
    // Rows read user@domain>externaluser@externalhost and the state. With an empty local user and
    // the domain @c.net, the row starts with "@@c.net".
    QStringList ServerLinks() {
        return State([](ServerState& s) {
            QStringList rows;
            for (const auto& l : s.accounts.pop3Links)
                rows << l.localUser + "@" + l.localDomain + ">" + l.externalUser + "@" + l.externalDomain +
                            (l.enabled ? " on" : " off");
            return rows;
        });
    }
    // With an empty journal the index is -1, for which value() gives an empty array, so a
    // comparison fails cleanly instead of reading out of range.
    QByteArray LastLine() { return Journal().value(Journal().size() - 1); }
    // The expected refusal comes from the catalogue for the given edition, so the tests spell out
    // no reply numbers of their own.
    static QString Line(Known which, const QString& edition) {
        return QString::fromLatin1(twtest::knownReply(which, edition));
    }
};

} // namespace

TEST_F(MailboxChildrenServerTest, VariablesListedAddedChangedAndRemoved) {
    auto vars = Mailbox("a.com", "joe")->UserVars();
    // Connecting and finding the mailbox have already sent lines; without clearing them the exact
    // comparison below could not show that a refresh costs a single command.
    server.clearJournal();
    vars->RefreshList();
    EXPECT_EQ(Journal(), QList<QByteArray>({"USERVARS\ta.com\tjoe\r\n"}));
    ASSERT_EQ(vars->Count(), 2);
    EXPECT_EQ(vars->Item("RealName")->VarValue(), "Joe Bloggs");
    EXPECT_EQ(vars->Item("{2fa}")->VarValue(), "1");

    QString name = "MaxMBSize";
    // The value has a blank at each end, which must survive both the sending and the later
    // listing.
    ASSERT_NE(vars->Add(name, " 5000 "), nullptr) << vars->Response().toStdString();
    EXPECT_EQ(LastLine(), "USERVARSSET\ta.com\tjoe\t\"MaxMBSize\"\t\" 5000 \"\r\n");

    const auto twoFactor = vars->Item("{2fa}");
    // The setter changes only the object: the server still has 2fa=1 until Save() sends the new
    // value. The line sent names the variable without its braces.
    twoFactor->VarValue("0");
    EXPECT_EQ(ServerVariables(), QStringList({"RealName=Joe Bloggs", "2fa=1", "MaxMBSize= 5000 "}));
    twoFactor->Save();
    EXPECT_EQ(twoFactor->Response(), "");
    EXPECT_EQ(LastLine(), "USERVARSSET\ta.com\tjoe\t\"2fa\"\t\"0\"\r\n");

    // Names match without regard to letter case: the text goes out as given, "realname", and the
    // server drops RealName. A removal is the same command as a change, with .|rm as the value.
    QString gone = "realname";
    vars->Remove(gone);
    EXPECT_EQ(vars->Response(), "");
    EXPECT_EQ(LastLine(), "USERVARSSET\ta.com\tjoe\t\"realname\"\t\".|rm\"\r\n");
    EXPECT_EQ(ServerVariables(), QStringList({"2fa=0", "MaxMBSize= 5000 "}));

    // What the server now lists, blanks inside the quotes kept.
    vars->RefreshList();
    QStringList listed;
    for (const auto& v : vars->NewEnum())
        listed << v->VarName() + "=" + v->VarValue();
    EXPECT_EQ(listed, QStringList({"{2fa}=0", "MaxMBSize= 5000 "}));
}

// The server lists a stored value between quotes as it stands; a value with double quotes and
// backslashes goes out so that the server stores it whole, and is read back whole.
TEST_F(MailboxChildrenServerTest, ValuesWithQuotesAndBackslashesComeBackWhole) {
    auto vars = Mailbox("a.com", "joe")->UserVars();
    // The cases cover a lone quote, a quote after a backslash, doubled backslashes, a value
    // wrapped in quotes and one that ends in a quote.
    const QString values[] = {
        R"(Pat "Q" O\Brien)", "\"", "\"\"", R"(a\"b)", R"(\\server\share)", R"("quoted")", R"(x\y")",
    };
    for (int i = 0; i < int(std::size(values)); ++i) {
        // The names V0x to V6x begin with a letter, so they get no braces and compare directly
        // with what the server stores.
        QString name = QStringLiteral("V%1x").arg(i);
        ASSERT_NE(vars->Add(name, values[i]), nullptr) << vars->Response().toStdString();
        EXPECT_EQ(ServerVariables().last(), name + "=" + values[i]) << "as the server stores it";
    }
    // Without this refresh the loop below could be satisfied by the values Add() was given; after
    // it, they come from the server's listing.
    vars->RefreshList();
    EXPECT_EQ(vars->Response(), "");
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(vars->Item(QStringLiteral("V%1x").arg(i))->VarValue(), values[i]) << "as listed";

    // One that cannot be sent is refused with nothing sent and nothing stored.
    server.clearJournal();
    const QStringList before = ServerVariables();
    QString name = "Home";
    // The last character is a backslash, which would stand directly before the closing quote on
    // the line. The empty journal below shows that the refusal is made before anything is sent.
    EXPECT_EQ(vars->Add(name, R"(C:\mail\)"), nullptr);
    EXPECT_EQ(vars->Response(), QString::fromLatin1(reply::TrailingBackslash));
    EXPECT_FALSE(vars->Exists(name));
    EXPECT_EQ(Journal(), QList<QByteArray>());
    EXPECT_EQ(ServerVariables(), before);
}

TEST_F(MailboxChildrenServerTest, AStaleResponseSurvivesAVariableRefresh) {
    auto vars = Mailbox("a.com", "joe")->UserVars();
    QString empty;
    EXPECT_EQ(vars->Add(empty, "x"), nullptr);
    const QString refusal = Line(Known::BadSyntax, "1.25");
    EXPECT_EQ(vars->Response(), refusal);

    // The refresh succeeds, yet the old refusal stays in Response(). A filled Response() after a
    // refresh is thus no proof that the refresh failed; call ResetResponse() first to tell.
    vars->RefreshList();
    EXPECT_EQ(vars->Count(), 2);
    EXPECT_TRUE(vars->Refreshed());
    EXPECT_EQ(vars->Response(), refusal);
    vars->ResetResponse();
    vars->RefreshList();
    EXPECT_EQ(vars->Response(), "");
}

TEST_F(MailboxChildrenServerTest, AliasesListedFromBothFormsAddedAndRemoved) {
    auto aliases = Mailbox("a.com", "joe")->UserAliases();
    server.clearJournal();
    aliases->RefreshList();
    EXPECT_EQ(Journal(),
              QList<QByteArray>({"ALIASLIST\ta.com\t*\tjoe\r\n", "ALIASLIST\t*\t*\tjoe@a.com\r\n"}));
    QStringList keys;
    for (const auto& a : aliases->NewEnum())
        keys << a->Alias() + "@" + a->Domain() + ">" + a->UserName();
    EXPECT_EQ(keys, QStringList({"sales@a.com>joe", "{24h}@a.com>joe", "sales@b.org>joe"}));

    // An alias name that begins with a digit is braced alone, so the bare text does not find it.
    QString bare = "24h@a.com", keyed = "{24h}@a.com";
    EXPECT_FALSE(aliases->Exists(bare));
    EXPECT_TRUE(aliases->Exists(keyed));

    // Without a domain the alias goes into the mailbox's own domain and the target is the bare
    // name.
    ASSERT_NE(aliases->Add("support"), nullptr) << aliases->Response().toStdString();
    EXPECT_EQ(LastLine(), "ALIASADD\ta.com\tsupport\tjoe\r\n");
    // With a domain in the text, the part after the @ picks the domain and the target becomes the
    // full address.
    const auto team = aliases->Add("team@b.org");
    ASSERT_NE(team, nullptr) << aliases->Response().toStdString();
    EXPECT_EQ(LastLine(), "ALIASADD\tb.org\tteam\tjoe@a.com\r\n");
    // Straight after Add() the user name is the target as sent. After a refresh the same alias
    // gives plain "joe", as the last list of this test shows.
    EXPECT_EQ(team->UserName(), "joe@a.com");
    QString teamKey = "team@b.org";
    EXPECT_TRUE(aliases->Exists(teamKey));

    // The key carries braces, the command does not: {24h}@a.com is split into the domain a.com and
    // the alias 24h.
    aliases->Remove(keyed);
    EXPECT_EQ(LastLine(), "ALIASDEL\ta.com\t24h\r\n");
    QString salesB = "sales@b.org";
    aliases->Remove(salesB);
    EXPECT_EQ(LastLine(), "ALIASDEL\tb.org\tsales\r\n");
    EXPECT_EQ(aliases->Response(), "");
    EXPECT_EQ(ServerAliases("a.com"), QStringList({"sales>joe", "help>ann", "support>joe"}));
    EXPECT_EQ(ServerAliases("b.org"), QStringList({"info>x", "team>joe@a.com"}));

    aliases->RefreshList();
    keys.clear();
    for (const auto& a : aliases->NewEnum())
        keys << a->Alias() + "@" + a->Domain() + ">" + a->UserName();
    EXPECT_EQ(keys, QStringList({"sales@a.com>joe", "support@a.com>joe", "team@b.org>joe"}));
}

TEST_F(MailboxChildrenServerTest, StatisticsKeepTheirNamesAndValues) {
    auto stats = Mailbox("a.com", "joe")->Stats();
    server.clearJournal();
    stats->RefreshList();
    EXPECT_EQ(Journal(), QList<QByteArray>({"USERSTAT\ta.com\tjoe\r\n"}));
    EXPECT_TRUE(stats->Refreshed());
    EXPECT_EQ(stats->RealAddress(), "joe@a.com");
    EXPECT_EQ(stats->MailboxSize(), "12345");
    EXPECT_EQ(stats->MailboxMessages(), "7");
    EXPECT_EQ(stats->LastLoginIP(), "10.1.2.3");
    EXPECT_EQ(stats->LastLoginTimeDate(), "Tue, 01 Jan 2030 10:00:00 +0000");

    // Names in another letter case are no statistics of ours.
    server.scriptReply("USERSTAT",
                       Reply::text("+00000 OK\r\n\"mailboxsize\"\t\"1\"\r\n\"MAILBOXMESSAGES\"\t\"2\"\r\n"
                                   "\"MailboxSize\"\t\"99\"\r\n.\r\n"));
    // Only the line with the exact name MailboxSize is taken, giving 99 and not 1. The reply has
    // no MailboxMessages in the right case, so that field keeps the 7 of the earlier refresh: a
    // refresh does not blank what the reply leaves out.
    stats->RefreshList();
    EXPECT_EQ(stats->MailboxSize(), "99");
    EXPECT_EQ(stats->MailboxMessages(), "7");
}

TEST_F(MailboxChildrenServerTest, MembersListedAddedUpperCasedAndRemoved) {
    auto members = Mailbox("a.com", "staff")->MlUsers();
    server.clearJournal();
    members->RefreshList();
    EXPECT_EQ(Journal(), QList<QByteArray>({"MLUSERLIST\ta.com\tstaff\r\n"}));
    ASSERT_EQ(members->Count(), 2);
    EXPECT_EQ(members->Item("b@x.com")->Permissions(), "W");

    // Add() changes the caller's strings: "rw" is raised to "RW" in the variable itself as well as
    // on the line, so pass variables whose old text is no longer needed.
    QString address = "new@y.org", permissions = "rw";
    const auto added = members->Add(address, permissions);
    ASSERT_NE(added, nullptr) << members->Response().toStdString();
    EXPECT_EQ(LastLine(), "MLUSERADD\ta.com\tstaff\tnew@y.org\tRW\r\n");
    EXPECT_EQ(permissions, "RW");
    EXPECT_EQ(added->Permissions(), "RW");

    // The address begins with a digit, so the caller's variable comes back in its braced key form,
    // while the line sent has the plain address.
    QString digit = "9x@y.org", r = "r";
    ASSERT_NE(members->Add(digit, r), nullptr);
    EXPECT_EQ(digit, "{9x@y.org}");
    EXPECT_EQ(LastLine(), "MLUSERADD\ta.com\tstaff\t9x@y.org\tR\r\n");

    QString first = "A@X.COM";
    members->Remove(first);
    EXPECT_EQ(LastLine(), "MLUSERDEL\ta.com\tstaff\ta@x.com\r\n");
    EXPECT_EQ(ServerMembers(), QStringList({"B@x.com/W", "new@y.org/RW", "9x@y.org/R"}));

    members->RefreshList();
    QStringList listed;
    for (const auto& m : members->NewEnum())
        listed << m->MailAddress() + "/" + m->Permissions();
    EXPECT_EQ(listed, QStringList({"B@x.com/W", "new@y.org/RW", "{9x@y.org}/R"}));
}

TEST_F(MailboxChildrenServerTest, LinksListedEnabledDisabledAddedAndRemoved) {
    auto links = Mailbox("a.com", "joe")->POP3Links();
    server.clearJournal();
    links->RefreshList();
    EXPECT_EQ(Journal(), QList<QByteArray>({"POPLNKLIST\ta.com\tjoe\r\n"}));
    ASSERT_EQ(links->Count(), 2);
    const auto bob = links->Item("bob@pop.b.org");
    // A link's key is user@host. Here the whole key is braced although the user begins with a
    // letter; it is the host that begins with a digit.
    const auto carl = links->Item("{carl@10.0.0.1}");
    EXPECT_TRUE(bob->Enabled());
    EXPECT_FALSE(carl->Enabled()); // listed "OFF"
    EXPECT_EQ(carl->AuthType(), "APOP");
    EXPECT_EQ(carl->ExternalPassword(), "pw3");

    carl->Enabled(true);
    // SaveEnabled() sends the state last set on the object, as 1 or 0 in the first field, ahead of
    // the mailbox and the external account.
    carl->SaveEnabled();
    EXPECT_EQ(LastLine(), "POPLNKENABLE\t1\ta.com\tjoe\t10.0.0.1\tcarl\r\n");
    bob->Enabled(false);
    bob->SaveEnabled();
    EXPECT_EQ(LastLine(), "POPLNKENABLE\t0\ta.com\tjoe\tpop.b.org\tbob\r\n");
    EXPECT_EQ(bob->Response() + carl->Response(), "");
    // Switching joe's link to bob off leaves ann's link to the same external account on, so the
    // server matches the local mailbox too.
    EXPECT_EQ(ServerLinks(), QStringList({"joe@a.com>bob@pop.b.org off", "ann@a.com>bob@pop.b.org on",
                                          "joe@a.com>carl@10.0.0.1 on", "@@c.net>all@pop.c.net on"}));

    QString user = "7eleven", host = "mail.d.com";
    // The command has no field for the enabled state; a new link starts enabled, and the refresh
    // at the end confirms it from the server.
    const auto added = links->Add(user, host, "secret", "CLR");
    ASSERT_NE(added, nullptr) << links->Response().toStdString();
    EXPECT_EQ(user, "{7eleven}");
    EXPECT_EQ(LastLine(), "POPLNKADD\ta.com\tjoe\tmail.d.com\t7eleven\tsecret\tCLR\r\n");
    EXPECT_TRUE(added->Enabled());

    // The key may be given without braces: Remove() finds the link and rewrites the caller's
    // variable to the braced form.
    QString carlKey = "carl@10.0.0.1";
    links->Remove(carlKey);
    EXPECT_EQ(carlKey, "{carl@10.0.0.1}");
    EXPECT_EQ(LastLine(), "POPLNKDEL\ta.com\tjoe\t10.0.0.1\tcarl\r\n");
    EXPECT_EQ(links->Response(), "");

    links->RefreshList();
    QStringList listed;
    for (const auto& l : links->NewEnum())
        listed << l->ExternalUserName() + "@" + l->ExternalDomain() + (l->Enabled() ? " on" : " off");
    EXPECT_EQ(listed, QStringList({"bob@pop.b.org off", "{7eleven}@mail.d.com on"}));
}

// The server's refusals, in each edition's numbers, reach the Response of the object that sent
// the command whole, and change nothing on either side.
TEST_F(MailboxChildrenServerTest, RefusalsInEachEditionsNumbers) {
    const auto joe = Mailbox("a.com", "joe");
    const auto staff = Mailbox("a.com", "staff");
    auto aliases = joe->UserAliases();
    auto links = joe->POP3Links();
    auto members = staff->MlUsers();
    // The lists are read once and not again in the loop, so they go on holding entries that the
    // server is made to lose below. That is what lets a removal be sent and refused.
    aliases->RefreshList();
    links->RefreshList();
    members->RefreshList();
    const QStringList aliasesBefore = ServerAliases("a.com");
    const QStringList linksBefore = ServerLinks();
    const QStringList membersBefore = ServerMembers();

    for (const char* edition : {"1.23", "1.24", "1.25"}) {
        SCOPED_TRACE(edition);
        // The edition is switched on the running server, with the same session and the same
        // objects kept for all three rounds.
        server.withState([&](ServerState& s) { s.edition = edition; });

        // In a.com help is ann's, so joe's list does not contain it and the clash is known only
        // from the server's reply.
        EXPECT_EQ(aliases->Add("help"), nullptr);
        EXPECT_EQ(aliases->Response(), Line(Known::AliasExists, edition));
        // The first alias is sales. Once it is gone from the server, the removal fails and the
        // collection must keep its entry, hence the count of 3 afterwards. It is put back at the
        // front so that the next round and the final comparison find the old order.
        server.withState([](ServerState& s) { s.accounts.domain("a.com")->aliases.removeFirst(); });
        QString sales = "sales@a.com";
        aliases->Remove(sales);
        EXPECT_EQ(aliases->Response(), Line(Known::AliasNotFound, edition));
        EXPECT_EQ(aliases->Count(), 3);
        server.withState([](ServerState& s) {
            s.accounts.domain("a.com")->aliases.prepend({"sales", "joe"});
        });

        QString address = "b@x.com", permissions = "r";
        EXPECT_EQ(members->Add(address, permissions), nullptr);
        EXPECT_EQ(members->Response(), Line(Known::MlUserExists, edition));
        QString bad = "no-at-sign", w = "W";
        EXPECT_EQ(members->Add(bad, w), nullptr);
        EXPECT_EQ(members->Response(), Line(Known::BadEmailAddress, edition));

        // The host in capitals equals pop.b.org, so this is a second link to the same external
        // account.
        QString user = "bob", host = "POP.B.ORG";
        EXPECT_EQ(links->Add(user, host, "pw", "CLR"), nullptr);
        EXPECT_EQ(links->Response(), Line(Known::Pop3LinkExists, edition));
        // A link the server no longer has: neither switched nor removed.
        server.withState([](ServerState& s) { s.accounts.pop3Links.removeFirst(); });
        // The first link is joe's to bob. The collection still has it, so Item() finds it and both
        // commands below reach the server.
        const auto bob = links->Item("bob@pop.b.org");
        bob->SaveEnabled();
        EXPECT_EQ(bob->Response(), Line(Known::Pop3LinkNotFound, edition));
        QString bobKey = "bob@pop.b.org";
        links->Remove(bobKey);
        EXPECT_EQ(links->Response(), Line(Known::Pop3LinkNotFound, edition));
        EXPECT_EQ(links->Count(), 2);
        server.withState([](ServerState& s) {
            s.accounts.pop3Links.prepend({"a.com", "joe", "pop.b.org", "bob", "pw1", "CLR", true});
        });

        // A mailbox the server no longer has: every child's read fails with its line. The
        // variables and the statistics come from the server's TAB file, which no longer has
        // the account.
        const FakeMailbox saved = ServerMailbox("a.com", "joe");
        // SetUp() added joe first, so removeFirst() takes exactly this mailbox. The copy made
        // above is put back at the front when the round ends.
        server.withState([](ServerState& s) { s.accounts.domain("a.com")->mailboxes.removeFirst(); });
        const QString recordNotFound = Line(Known::RecordNotFound, edition);
        auto vars = joe->UserVars();
        vars->RefreshList();
        EXPECT_EQ(vars->Response(), recordNotFound);
        // A leftover Response() survives a later successful refresh, so the refusal is cleared
        // once it has been checked.
        vars->ResetResponse();
        joe->Stats()->RefreshList();
        // The response is read through a second Stats() call, which works only if both calls lead
        // to the same statistics.
        EXPECT_EQ(joe->Stats()->Response(), recordNotFound);
        QString user2 = "zed", host2 = "h.net";
        EXPECT_EQ(links->Add(user2, host2, "pw", "CLR"), nullptr);
        // Adding a link to the missing mailbox gives a different line from the reads above: the
        // user is not found, rather than the record.
        EXPECT_EQ(links->Response(), Line(Known::UserNotFound, edition));
        server.withState([&](ServerState& s) { s.accounts.domain("a.com")->mailboxes.prepend(saved); });
    }
    // Each round undid its own changes at the same positions, so order as well as content must
    // match the lists taken before the loop.
    EXPECT_EQ(ServerAliases("a.com"), aliasesBefore);
    EXPECT_EQ(ServerLinks(), linksBefore);
    EXPECT_EQ(ServerMembers(), membersBefore);
}

// The fake server's own rules beyond what the collections send: several variables in one line,
// the whole link list (connectors included) for no mailbox, and a connector that names none.
TEST_F(MailboxChildrenServerTest, FakeServerTakesWholeLinkListsAndSeveralVariables) {
    const auto cmd = root->Commands();
    // One line carries two pairs: A is added with the value 1 and RealName is removed by the
    // marker, leaving 2fa and A.
    EXPECT_EQ(cmd->SendCustomCommand("USERVARSSET\ta.com\tjoe\t\"A\"\t\"1\"\t\"RealName\"\t\".|rm\"",
                                     CV_PARSERESTR),
              "+00000 OK\r\n");
    EXPECT_EQ(ServerVariables(), QStringList({"2fa=1", "A=1"}));

    // An empty local user vanishes in the server's parser, and the field count fails.
    EXPECT_EQ(cmd->PopLnkAdd("&d.net", "", "pop.d.net", "all", "pw5", "CLR"), Line(Known::BadSyntax, "1.25"));
    // With a local user present the same link is accepted, although &d.net is not among the
    // domains set up; nowhere.org, equally unknown but without the leading sign, is refused next.
    EXPECT_EQ(cmd->PopLnkAdd("&d.net", "x", "pop.d.net", "all", "pw5", "CLR"), "+00000 OK\r\n");
    EXPECT_EQ(cmd->PopLnkAdd("nowhere.org", "joe", "pop.d.net", "all", "pw", "CLR"),
              Line(Known::Pop3DomainNotHandled, "1.25"));
    // The state is the last argument of this call; 0 switches the link off, which the listing
    // below shows as "OFF".
    EXPECT_EQ(cmd->PopLnkEnable("&d.net", "x", "pop.d.net", "all", 0), "+00000 OK\r\n");
    // Two empty arguments ask for the links of all mailboxes, in stored order. The empty local
    // user of @c.net is listed as an empty pair of quotes, and a line with a single dot ends the
    // list.
    EXPECT_EQ(cmd->PopLnkList("", ""),
              "+00100 OK\r\n"
              "\"a.com\"\t\"joe\"\t\"pop.b.org\"\t\"bob\"\t\"pw1\"\t\"CLR\"\t\"ON\"\r\n"
              "\"a.com\"\t\"ann\"\t\"pop.b.org\"\t\"bob\"\t\"pw2\"\t\"CLR\"\t\"ON\"\r\n"
              "\"a.com\"\t\"joe\"\t\"10.0.0.1\"\t\"carl\"\t\"pw3\"\t\"APOP\"\t\"OFF\"\r\n"
              "\"@c.net\"\t\"\"\t\"pop.c.net\"\t\"all\"\t\"pw4\"\t\"CLR\"\t\"ON\"\r\n"
              "\"&d.net\"\t\"x\"\t\"pop.d.net\"\t\"all\"\t\"pw5\"\t\"CLR\"\t\"OFF\"\r\n"
              ".\r\n");
    // With a mailbox named, only its own link is listed, although joe has one to the same external
    // account.
    EXPECT_EQ(cmd->PopLnkList("a.com", "ann"),
              "+00100 OK\r\n\"a.com\"\t\"ann\"\t\"pop.b.org\"\t\"bob\"\t\"pw2\"\t\"CLR\"\t\"ON\"\r\n.\r\n");
}
