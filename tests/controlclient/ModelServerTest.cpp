// Domains, mailboxes, their passwords, mail processing and external addresses, and the user
// search, against the fake server: each change checked on the server's side as well.
#include "ModelTestSupport.h"
#include "ServerFixture.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"

using namespace cvcomm121;
using twtest::Reply;
using twtest::ServerState;

namespace {

// Tests start connected and compare two views of the same accounts: the model objects hold names
// in key form, such as {1b.net}, while the server stores the bare 1b.net.
class ModelServerTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Connect();
    }
    QStringList ServerDomains() {
        return State([](ServerState& s) {
            QStringList names;
            for (const auto& d : s.accounts.domains)
                names << d.name;
            return names;
        });
    }
    // Rows read "name/password/type". A domain the server does not have gives the same empty list
    // as a domain without mailboxes.
    QStringList ServerMailboxes(const QString& domain) {
        return State([&](ServerState& s) {
            QStringList rows;
            if (auto* d = s.accounts.domain(domain))
                for (const auto& m : d->mailboxes)
                    rows << m.name + "/" + m.password + "/" + m.type;
            return rows;
        });
    }
    // The server's external aliases, each as "remote>local".
    QStringList ExternalAliases() {
        return State([](ServerState& s) {
            QStringList rows;
            for (const auto& a : s.accounts.externalAliases)
                rows << a.remote + ">" + a.local;
            return rows;
        });
    }
    // Reads both lists from the server again, so a test can call it a second time to get a mailbox
    // object that holds nothing from earlier steps. The domain must be given in key form, because
    // Item does not convert it.
    std::shared_ptr<IUsers> UsersOf(const QString& domainKey) {
        auto domains = root->Domains();
        domains->RefreshList();
        auto users = domains->Item(domainKey)->Users();
        users->RefreshList();
        return users;
    }
    static QStringList Keys(const QList<std::shared_ptr<IDomain>>& list) {
        QStringList keys;
        for (const auto& d : list)
            keys << d->DomainName();
        return keys;
    }
};

} // namespace

TEST_F(ModelServerTest, DomainsCreatedListedAndDeleted) {
    auto domains = root->Domains();
    QString a = "a.com", b = "1b.net";
    ASSERT_NE(domains->Add(a), nullptr) << domains->Response().toStdString();
    ASSERT_NE(domains->Add(b), nullptr);
    EXPECT_EQ(b, "{1b.net}");
    // The braces exist on the client's side alone: the caller's variable now reads {1b.net}, but
    // the server was told 1b.net.
    EXPECT_EQ(ServerDomains(), QStringList({"a.com", "1b.net"}));

    domains->RefreshList();
    EXPECT_TRUE(domains->Refreshed());
    EXPECT_EQ(Keys(domains->NewEnum()), QStringList({"a.com", "{1b.net}"}));
    EXPECT_EQ(RaisedNumber([&] { domains->Item("1b.net"); }), platform::com::err::InvalidCall);
    QString bare = "1b.net";
    EXPECT_TRUE(domains->Exists(bare));
    EXPECT_EQ(bare, "{1b.net}");
    // Exists has put the key form into the variable, so Item accepts it now, and the domain hands
    // the same form on to its mailbox list.
    EXPECT_EQ(domains->Item(bare)->Users()->Domain(), "{1b.net}");

    domains->Remove(bare);
    EXPECT_EQ(domains->Response(), "");
    EXPECT_EQ(ServerDomains(), QStringList({"a.com"}));
    EXPECT_EQ(Keys(domains->NewEnum()), QStringList({"a.com"}));
    EXPECT_EQ(Journal().last(), "DOMAINDEL\t1b.net\r\n");

    // The server's refusal, in its edition's numbers, is kept whole and changes nothing.
    for (const char* edition : {"1.23", "1.24", "1.25"}) {
        // The same two refusals are provoked under each edition, since their text differs between
        // editions and Response must repeat whatever the server said.
        server.withState([&](ServerState& s) { s.edition = edition; });
        QString again = "A.COM";
        EXPECT_EQ(domains->Add(again), nullptr);
        // From 1.25 on the server says it more briefly.
        const twtest::Known exists =
            QString(edition) == "1.25" ? twtest::Known::AlreadyExist : twtest::Known::DomainExists;
        EXPECT_EQ(domains->Response(), QString::fromLatin1(twtest::knownReply(exists, edition)));
        QString missing = "gone.org";
        // A domain the collection does not hold is still sent to the server, whose refusal arrives
        // in Response; no InvalidCall is raised here.
        domains->Remove(missing);
        EXPECT_EQ(domains->Response(),
                  QString::fromLatin1(twtest::knownReply(twtest::Known::Pop3DomainNotHandled, edition)));
    }
    // After three refused adds and three refused removals the list still holds a.com alone.
    EXPECT_EQ(domains->Count(), 1);
}

TEST_F(ModelServerTest, NamesDifferingInCaseKeepTheFirstAndOtherPositiveRepliesFail) {
    // The names go straight into the server's state, so that its list contains two domains
    // differing in letter case alone.
    server.withState([](ServerState& s) {
        s.accounts.addDomain("Dup.com");
        s.accounts.addDomain("x.org");
        s.accounts.addDomain("dup.COM");
    });
    auto domains = root->Domains();
    domains->RefreshList();
    EXPECT_EQ(Keys(domains->NewEnum()), QStringList({"Dup.com", "x.org"}));

    // A reply that begins with "+" is not enough: Add succeeds on the exact line "+00000 OK", so
    // this one counts as a refusal, is kept in Response and adds nothing.
    server.scriptReply("DOMAINADD", Reply::text("+00100 OK\r\n"));
    QString name = "new.org";
    EXPECT_EQ(domains->Add(name), nullptr);
    EXPECT_EQ(domains->Response(), "+00100 OK\r\n");
    EXPECT_EQ(domains->Count(), 2);

    // A domain the server takes although the list already holds it (another letter case):
    // the server's success stands and the held entry is replaced.
    server.withState([](ServerState& s) {
        // Takes dup.COM and Dup.com off the server and leaves x.org. The client does not refresh,
        // so it still holds Dup.com when the server accepts DUP.com.
        s.accounts.domains.removeLast();
        s.accounts.domains.removeFirst();
    });
    QString again = "DUP.com";
    const auto added = domains->Add(again);
    ASSERT_NE(added, nullptr);
    // The new entry takes the place of the one it replaces: DUP.com stands first, where Dup.com
    // stood, and the count stays at two.
    EXPECT_EQ(Keys(domains->NewEnum()), QStringList({"DUP.com", "x.org"}));
}

TEST_F(ModelServerTest, MailboxesCreatedChangedAndDeleted) {
    server.withState([](ServerState& s) { s.accounts.addDomain("a.com"); });
    auto users = UsersOf("a.com");
    QString joe = "joe", list = "9lives";
    ASSERT_NE(users->Add(joe, "pw1", cvUserStandard), nullptr) << users->Response().toStdString();
    ASSERT_NE(users->Add(list, "pw2", cvUserMailingList), nullptr);
    EXPECT_EQ(list, "{9lives}");
    // The type given to Add shows on the server as a letter: U for the standard mailbox, M for the
    // mailing list.
    EXPECT_EQ(ServerMailboxes("a.com"), QStringList({"joe/pw1/U", "9lives/pw2/M"}));

    users->RefreshList();
    ASSERT_EQ(users->Count(), 2);
    const auto u = users->Item("joe");
    EXPECT_EQ(u->Password(), "pw1");
    EXPECT_EQ(u->UserType(), "U");
    EXPECT_EQ(users->Item("{9lives}")->UserType(), "M");

    u->Password("changed");
    u->SavePassword();
    EXPECT_EQ(u->Response(), "");
    EXPECT_EQ(ServerMailboxes("a.com").first(), "joe/changed/U");

    // The server compares mailbox names without letter case, so JOE meets joe. The refusal leaves
    // the held joe as it was.
    QString dup = "JOE";
    EXPECT_EQ(users->Add(dup, "x", cvUserStandard), nullptr);
    EXPECT_EQ(users->Response(), QString::fromLatin1(twtest::knownReply(twtest::Known::UserExists, "1.25")));

    QString key = "9lives";
    users->Remove(key);
    EXPECT_EQ(key, "{9lives}");
    EXPECT_EQ(Journal().last(), "USERDEL\ta.com\t9lives\r\n");
    EXPECT_EQ(ServerMailboxes("a.com"), QStringList({"joe/changed/U"}));
    EXPECT_EQ(users->Count(), 1);

    // The server deleted the mailbox behind our back: its refusal lands in Response.
    server.withState([](ServerState& s) { s.accounts.domain("a.com")->mailboxes.clear(); });
    // The object outlives the mailbox it stands for. The command still goes out, and the refusal
    // appears in the Response of the mailbox object, not in that of the list.
    u->SavePassword();
    EXPECT_EQ(u->Response(), QString::fromLatin1(twtest::knownReply(twtest::Known::RecordNotFound, "1.25")));
}

TEST_F(ModelServerTest, MailProcessingFileRoundTrip) {
    server.withState([](ServerState& s) { s.accounts.addMailbox("a.com", "joe", "pw"); });
    const auto u = UsersOf("a.com")->Item("joe");
    // No file has been stored yet, so the read fails and MailProcRefreshed stays false; that flag
    // tells an unread text from an empty one.
    u->GetMailProc();
    EXPECT_EQ(u->Response(), QString::fromLatin1(twtest::knownReply(twtest::Known::CannotOpenFile, "1.25")));
    EXPECT_FALSE(u->MailProcRefreshed());

    const QString text = "\"redirect\"\t\"x@y.org\"\r\n\"mailbox\"\r\n";
    u->MailProc(text);
    u->SaveMailProc();
    EXPECT_EQ(u->Response(), "");
    const auto stored = State([](ServerState& s) {
        // The fallback text makes a missing file show up as a plain mismatch in the comparison
        // below.
        return twtest::serverfiles::read(s, "\\domains\\a.com\\joe\\mailproc.tab").value_or("(none)");
    });
    EXPECT_EQ(stored, "\"redirect\"\t\"x@y.org\"\n\"mailbox\"\n"); // LF ends on the server's disk

    // A newly read object holds no text from the save above, so what it returns must have come
    // from the server, with LF turned back into CR LF.
    const auto fresh = UsersOf("a.com")->Item("joe");
    fresh->GetMailProc();
    EXPECT_EQ(fresh->Response(), "");
    EXPECT_TRUE(fresh->MailProcRefreshed());
    EXPECT_EQ(fresh->MailProc(), text);
}

TEST_F(ModelServerTest, AMailboxNameThatWouldLeaveItsFolderIsNeverSent) {
    server.withState([](ServerState& s) {
        // Put in place of joe in \domains\a.com\joe\mailproc.tab, both names lead to
        // \domains\mailproc.tab: ".." goes up one folder, and "x\..\.." enters x, leaves it and
        // then goes up the same way.
        s.accounts.addMailbox("a.com", "..", "pw");
        s.accounts.addMailbox("a.com", "x\\..\\..", "pw");
    });
    const auto users = UsersOf("a.com");
    // Reading the lists sent commands of its own; they must be out of the journal before the exact
    // comparison at the end.
    server.clearJournal();
    for (const auto& u : users->NewEnum()) {
        u->MailProc("\"mailbox\"\r\n");
        u->SaveMailProc();
        // This reply is made on the client's side, in the form of a server reply, so callers find
        // it in Response like any other failure.
        EXPECT_EQ(u->Response(), "-99996 Invalid name in path\r\n");
        u->GetMailProc();
        EXPECT_EQ(u->Response(), "-99996 Invalid name in path\r\n");
    }
    // A NOOP behind them shows that nothing else went out.
    root->Commands()->NoOp();
    // The server notes commands in the order they arrive, so anything the loop had sent would
    // stand before the NOOP.
    ASSERT_TRUE(server.waitForJournal(1, 5000));
    EXPECT_EQ(Journal(), QList<QByteArray>({"NOOP\r\n"}));
}

TEST_F(ModelServerTest, ExternalAddressSetReadReplacedAndRemoved) {
    server.withState([](ServerState& s) { s.accounts.addMailbox("a.com", "joe", "pw"); });
    auto u = UsersOf("a.com")->Item("joe");
    u->SetExternalAlias("jsmith@remote.org");
    EXPECT_EQ(u->Response(), "");
    EXPECT_EQ(ExternalAliases(), QStringList({"jsmith@remote.org>joe@a.com"}));

    // A second object for the same mailbox starts without the address: the flag is false until
    // GetExternalAlias has asked the server.
    u = UsersOf("a.com")->Item("joe");
    EXPECT_FALSE(u->ExtAliasRefreshed());
    u->GetExternalAlias();
    EXPECT_TRUE(u->ExtAliasRefreshed());
    EXPECT_EQ(u->ExternalAlias(), "jsmith@remote.org");

    u->SetExternalAlias("j.smith@other.org");
    // Setting a new address replaces the old one, so the server ends with one entry for joe, not
    // two.
    EXPECT_EQ(ExternalAliases(), QStringList({"j.smith@other.org>joe@a.com"}));
    // Called without an address it removes the one joe has; the object's own value is emptied at
    // once, before the next read.
    u->SetExternalAlias();
    EXPECT_EQ(ExternalAliases(), QStringList());
    EXPECT_EQ(u->ExternalAlias(), "");
    u->GetExternalAlias();
    EXPECT_EQ(u->ExternalAlias(), "");
}

TEST_F(ModelServerTest, AnExternalAddressAnotherClientMovedMeanwhileIsLeftToItsNewAccount) {
    server.withState([](ServerState& s) {
        s.accounts.addMailbox("a.com", "joe", "pw");
        s.accounts.addMailbox("a.com", "ann", "pw");
        s.accounts.externalAliases.append(twtest::FakeExternalAlias{"jsmith@remote.org", "joe@a.com"});
    });
    const auto u = UsersOf("a.com")->Item("joe");
    // Joe's object must learn the address first: the change below is checked against what the
    // object holds.
    u->GetExternalAlias();
    ASSERT_EQ(u->ExternalAlias(), "jsmith@remote.org");
    // Another client moves the address to ann.
    for (const char* line :
         {"EXALIASDEL\tjsmith@remote.org\r\n", "EXALIASADD\tann@a.com\tjsmith@remote.org\r\n"})
        ASSERT_TRUE(server.perform(line).startsWith('+'));
    // A new address for joe, then its removal: neither takes ann's.
    u->SetExternalAlias("j.smith@other.org");
    EXPECT_EQ(ExternalAliases(), QStringList({"jsmith@remote.org>ann@a.com"}));
    EXPECT_EQ(u->Response(), "-99993 External alias changed on the server\r\n");
    EXPECT_EQ(u->ExternalAlias(), "");
    // Joe's object now holds what the server binds to him (none): the change goes ahead.
    u->SetExternalAlias("j.smith@other.org");
    EXPECT_EQ(u->Response(), "");
    EXPECT_EQ(ExternalAliases(), QStringList({"jsmith@remote.org>ann@a.com", "j.smith@other.org>joe@a.com"}));
    // The address refused (ann's already): joe's own goes back, ann's is untouched.
    u->SetExternalAlias("jsmith@remote.org");
    // The object shows the address joe really has again, not the one that was asked for.
    EXPECT_EQ(u->ExternalAlias(), "j.smith@other.org");
    EXPECT_EQ(ExternalAliases(), QStringList({"jsmith@remote.org>ann@a.com", "j.smith@other.org>joe@a.com"}));
}

TEST_F(ModelServerTest, SearchAcrossDomains) {
    server.withState([](ServerState& s) {
        s.accounts.addMailbox("a.com", "joe", "p w");
        s.accounts.addMailbox("a.com", "ann", "x");
        s.accounts.addMailbox("3b.net", "jill", "y", "M");
    });
    // The domain is left unset and goes out as "*", which searches every domain.
    QString user = "j*", domain;
    SearchResults results;
    root->UserSearch()->Search(user, domain, results);
    EXPECT_EQ(Journal().last(), "USERLIST\t*\tj*\r\n");
    // Results count from 1: entry 0 is a blank one, so the two mailboxes matching j* give a size
    // of three. Ann does not match.
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], SearchResult());
    EXPECT_EQ(results[1], (SearchResult{"joe", "a.com", "p w", "U"}));
    // The domain comes back in key form, {3b.net}, ready to be used as a key in the domain list.
    EXPECT_EQ(results[2], (SearchResult{"jill", "{3b.net}", "y", "M"}));

    // A line of fewer than four fields cannot be read.
    server.scriptReply(
        "USERLIST",
        Reply::text("+00000 OK\r\n\"a.com\"\t\"joe\"\t\"pw\"\t\"U\"\r\n\"a.com\"\t\"bad\"\r\n.\r\n"));
    EXPECT_EQ(RaisedNumber([&] { root->UserSearch()->Search(user, domain, results); }),
              platform::com::err::SubscriptOutOfRange);
    EXPECT_EQ(results.value(1).Mailbox, "joe");

    // A domain the server does not have lists no mailboxes, and that is no failure.
    QString nowhere = "nosuch.org";
    root->UserSearch()->Search(user, nowhere, results);
    // A search that finds nothing still returns the blank entry 0, so callers must not expect an
    // empty list.
    EXPECT_EQ(results, SearchResults(1));
    EXPECT_EQ(root->UserSearch()->Response(), "");
}

TEST_F(ModelServerTest, ALostConnectionEndsInResponse) {
    auto domains = root->Domains();
    // This first refresh succeeds and sets Refreshed; the last checks depend on that.
    domains->RefreshList();
    server.dropConnections();
    // The client notices the lost connection some time after it happens, so the status must change
    // before the next refresh is tried.
    ASSERT_TRUE(WaitFor([&] { return root->PortStatus() != 7; }));
    domains->RefreshList();
    EXPECT_EQ(domains->Response(), "-99999 NO CONNECTION\r\n");
    // Refreshed stays true from the first refresh although the list is now empty, so Response is
    // what tells a failed refresh from a server without domains.
    EXPECT_TRUE(domains->Refreshed());
    EXPECT_EQ(domains->Count(), 0);
}
