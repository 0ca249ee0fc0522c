// Frozen messages, POP3 connectors, domain aliases, custom domains, command aliases and server
// files against the fake server: each change checked on the server's side as well.
#include "ModelTestSupport.h"
#include "PopConnectors.h"
#include "ServerFixture.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

using namespace cvcomm121;
using twtest::Known;
using twtest::Reply;
using twtest::ServerState;

namespace {

constexpr char kRefused[] = "-99996 Invalid name in path\r\n";

QString KnownReply(Known which, const char* edition = "1.25") {
    return QString::fromLatin1(twtest::knownReply(which, edition));
}

template <class Item>
QStringList Keys(const QList<std::shared_ptr<Item>>& items, QString (Item::*key)() const) {
    QStringList keys;
    for (const auto& item : items)
        keys << ((*item).*key)();
    return keys;
}

class ServerObjectsTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Connect();
    }
    QByteArray ServerFile(const QString& path) {
        return State([&](ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(none)"); });
    }
    void PutServerFile(const QString& path, const QByteArray& data) {
        server.withState([&](ServerState& s) { ASSERT_TRUE(twtest::serverfiles::write(s, path, data)); });
    }
    std::shared_ptr<IDomain> DomainOf(const QString& name) {
        server.withState([&](ServerState& s) { s.accounts.addDomain(name); });
        auto domains = root->Domains();
        domains->RefreshList();
        QString key = name;
        EXPECT_TRUE(domains->Exists(key));
        return domains->Item(key);
    }
};

// --- frozen messages -------------------------------------------------------------------------

TEST_F(ServerObjectsTest, FrozenMessagesListedReadDeletedAndRescheduled) {
    const QByteArray bounceText = "From: <>\r\nSubject: undeliverable\r\n\r\nbody line\r\n";
    const QByteArray bounceLog = "2006-01-02 10:00:00 host gone\r\n2006-01-03 10:00:00 frozen\r\n";
    server.withState([&](ServerState& s) {
        ASSERT_TRUE(addFrozenMessage(s, {"0", "3", "Msg.A", "", "joe@a.com", bounceText, bounceLog}));
        ASSERT_TRUE(addFrozenMessage(s, {"1", "0", "20061", "ann@b.org", "bob@c.net", "x\r\n", ""}));
        // The same file name again, in a later directory: the first one listed wins.
        ASSERT_TRUE(addFrozenMessage(s, {"2", "7", "msg.a", "dup@b.org", "dup@c.net", "y\r\n", ""}));
        ASSERT_TRUE(addFrozenMessage(s, {"2", "7", "last", "l@b.org", "m@c.net", "z\r\n", ""}));
    });
    auto frozen = root->FrozList();
    frozen->RefreshList();
    EXPECT_EQ(frozen->Response(), "");
    EXPECT_TRUE(frozen->Refreshed());
    EXPECT_EQ(Keys(frozen->NewEnum(), &IMessage::MessageFile), QStringList({"Msg.A", "20061", "last"}));

    // The null sender reads empty; the listed fields come through as listed.
    const auto bounce = frozen->Item("MSG.a");
    EXPECT_EQ(bounce->From(), "");
    EXPECT_EQ(bounce->ToUser(), "joe@a.com");
    EXPECT_EQ(bounce->Lev0(), "0");
    EXPECT_EQ(bounce->Lev1(), "3");
    EXPECT_FALSE(bounce->TimeDate().isEmpty());
    EXPECT_EQ(bounce->Size(), QString::number(ServerFile("\\spool\\0\\3\\froz\\Msg.A").size()));
    // An all-digit file name is its own key, without braces.
    EXPECT_EQ(frozen->Item("20061")->From(), "ann@b.org");
    EXPECT_EQ(RaisedNumber([&] { frozen->Item("{20061}"); }), platform::com::err::InvalidCall);

    bounce->GetLog();
    EXPECT_EQ(bounce->Response(), "");
    EXPECT_EQ(bounce->MessageLog(), QString::fromLatin1(bounceLog));
    bounce->GetMessage();
    EXPECT_EQ(bounce->Response(), "");
    EXPECT_EQ(bounce->MessageText(), QString::fromLatin1(bounceText));
    EXPECT_EQ(Journal().last(), "FROZGETMSG\t0\t3\tMsg.A\r\n");

    // A reply without the server's "<<MAIL-DATA>>" line cannot be read; the text stays.
    server.scriptReply("FROZGETMSG", Reply::text("+00000 OK\r\nMAIL FROM:<>\r\nbody\r\n.\r\n"));
    bounce->GetMessage();
    EXPECT_EQ(bounce->Response(), "-99995 Could not understand message\r\n");
    EXPECT_EQ(bounce->MessageText(), QString::fromLatin1(bounceText));
    bounce->ClearMessage();
    EXPECT_EQ(bounce->MessageText(), "");
    EXPECT_EQ(bounce->MessageLog(), "");

    // Delete: gone on the server and in the collection.
    QString key = "Msg.A";
    frozen->Remove(key);
    EXPECT_EQ(frozen->Response(), "");
    EXPECT_EQ(Journal().last(), "FROZDEL\t0\t3\tMsg.A\r\n");
    EXPECT_EQ(ServerFile("\\spool\\0\\3\\froz\\Msg.A"), "(none)");
    EXPECT_EQ(ServerFile("\\spool\\0\\3\\slog\\Msg.A"), "(none)");
    EXPECT_EQ(frozen->Count(), 2);

    // An item kept after its message is gone still asks, and keeps the server's refusal; its
    // failing reply ends trimmed and followed by one more CR LF.
    bounce->GetMessage();
    EXPECT_EQ(bounce->Response(), KnownReply(Known::CannotOpenFile) + "\r\n");

    // Reschedule: back in the delivery queue, no longer frozen.
    key = "20061";
    frozen->Reschedule(key);
    EXPECT_EQ(frozen->Response(), "");
    EXPECT_EQ(Journal().last(), "FROZSUBMIT\t1\t0\t20061\r\n");
    EXPECT_TRUE(ServerFile("\\spool\\1\\0\\mess\\20061").endsWith("<<MAIL-DATA>>\nx\n"));
    EXPECT_EQ(ServerFile("\\spool\\1\\0\\froz\\20061"), "(none)");
    EXPECT_EQ(Keys(frozen->NewEnum(), &IMessage::MessageFile), QStringList({"last"}));

    // A refusal, even a positive one other than "+00000 OK", keeps the item.
    server.scriptReply("FROZDEL", Reply::text("+00100 OK\r\n"));
    key = "last";
    frozen->Remove(key);
    EXPECT_EQ(frozen->Response(), "+00100 OK\r\n");
    EXPECT_EQ(frozen->Count(), 1);

    // A key that is not held raises before anything is sent.
    server.clearJournal();
    QString missing = "nope";
    EXPECT_EQ(RaisedNumber([&] { frozen->Remove(missing); }), platform::com::err::InvalidCall);
    EXPECT_EQ(RaisedNumber([&] { frozen->Reschedule(missing); }), platform::com::err::InvalidCall);
    EXPECT_TRUE(Journal().isEmpty());

    frozen->RefreshList();
    EXPECT_EQ(Keys(frozen->NewEnum(), &IMessage::MessageFile), QStringList({"last", "msg.a"}));
}

// --- POP3 connectors -------------------------------------------------------------------------

using ConnectorTest = ServerObjectsTest;

TEST_F(ConnectorTest, ConnectorsOfEachMarkAddedListedSwitchedAndRemoved) {
    auto connectors = root->POP3Connectors();
    // The server drops an empty field, so a connector without a local user cannot be made
    // through the protocol; those come from the server's own list.
    EXPECT_EQ(connectors->Add("@a.com", "", "pop.isp.net", "box7", "pw1"), nullptr);
    EXPECT_EQ(connectors->Response(), KnownReply(Known::BadSyntax));
    server.withState([](ServerState& s) {
        s.accounts.pop3Links.append({"@a.com", "", "pop.isp.net", "box7", "pw1", "CLR", true});
        s.accounts.pop3Links.append({"&a.com", "", "pop.isp.net", "box7", "pw2", "APOP", true});
    });
    server.clearJournal();
    ASSERT_NE(connectors->Add("?b.org", "sales", "10.0.0.1", "s", "pw3", "CLR,Leave"), nullptr)
        << connectors->Response().toStdString();
    EXPECT_EQ(Journal().first(), "POPLNKADD\t?b.org\tsales\t10.0.0.1\ts\tpw3\tCLR,Leave\r\n");

    connectors->RefreshList();
    EXPECT_EQ(connectors->Response(), "");
    ASSERT_EQ(connectors->Count(), 3);
    // Local user, local domain, external domain, external user; braces where the whole begins
    // or ends with a digit. The two marks before the same domain make two keys.
    QStringList keys;
    for (const auto& c : connectors->NewEnum())
        keys << PopConnectors::ConnectorKey(c->UserName(), c->Domain(), c->ExternalDomain(),
                                            c->ExternalUserName());
    EXPECT_EQ(keys, QStringList({"{:@a.com:pop.isp.net:box7}", "{:&a.com:pop.isp.net:box7}",
                                 "sales:?b.org:10.0.0.1:s"}));
    const auto amp = connectors->Item("{:&a.com:pop.isp.net:box7}");
    EXPECT_EQ(amp->Domain(), "&a.com");
    EXPECT_EQ(amp->ExternalPassword(), "pw2");
    EXPECT_EQ(amp->AuthType(), "APOP");
    const auto link = connectors->Item("sales:?b.org:10.0.0.1:s");
    EXPECT_TRUE(link->Enabled());

    // Switched off on the server (a file in its pop3links folder), read back as off.
    link->Enabled(false);
    link->SaveEnabled();
    EXPECT_EQ(link->Response(), "");
    EXPECT_EQ(Journal().last(), "POPLNKENABLE\t0\t?b.org\tsales\t10.0.0.1\ts\r\n");
    EXPECT_EQ(ServerFile("\\pop3links\\s@10.0.0.1.disabled"), "");
    connectors->RefreshList();
    EXPECT_FALSE(connectors->Item("sales:?b.org:10.0.0.1:s")->Enabled());
    EXPECT_TRUE(connectors->Item("{:@a.com:pop.isp.net:box7}")->Enabled());

    // Found with the same key text, braces or not.
    QString braced = ":@a.com:pop.isp.net:box7";
    EXPECT_TRUE(connectors->Exists(braced));
    EXPECT_EQ(braced, "{:@a.com:pop.isp.net:box7}");
    QString key = "sales:?b.org:10.0.0.1:s";
    connectors->Remove(key);
    EXPECT_EQ(connectors->Response(), "");
    EXPECT_EQ(Journal().last(), "POPLNKDEL\t?b.org\tsales\t10.0.0.1\ts\r\n");
    const QString all = root->Commands()->PopLnkList("", "");
    EXPECT_FALSE(all.contains("\"?b.org\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"&a.com\"")) << all.toStdString();
    EXPECT_EQ(connectors->Count(), 2);

    // The server's refusal stays in Response through a later refresh.
    ASSERT_NE(connectors->Add("?b.org", "sales", "10.0.0.1", "s", "pw3"), nullptr);
    EXPECT_EQ(connectors->Add("?b.org", "SALES", "10.0.0.1", "S", "x"), nullptr);
    EXPECT_EQ(connectors->Response(), KnownReply(Known::Pop3LinkExists));
    connectors->RefreshList();
    EXPECT_EQ(connectors->Response(), KnownReply(Known::Pop3LinkExists));
    EXPECT_EQ(connectors->Count(), 3);
}

TEST_F(ConnectorTest, ConnectorsAreTakenOutOfTheWholeListOfLinks) {
    // Mailboxes' links and a line without a local domain among the connectors.
    server.scriptReply("POPLNKLIST",
                       Reply::text("+00000 OK\r\n"
                                   "\"@a.com\"\t\"\"\t\"pop.x.net\"\t\"u\"\t\"p\"\t\"CLR\"\t\"ON\"\r\n"
                                   "\"a.com\"\t\"joe\"\t\"pop.x.net\"\t\"u\"\t\"p\"\t\"CLR\"\t\"ON\"\r\n"
                                   "\"\"\t\"joe\"\t\"pop.x.net\"\t\"u\"\t\"p\"\t\"CLR\"\t\"ON\"\r\n"
                                   "\"?c.org\"\t\"\"\t\"pop.y.net\"\t\"v\"\t\"p\"\t\"CLR\"\t\"off\"\r\n"
                                   ".\r\n"));
    auto connectors = root->POP3Connectors();
    connectors->RefreshList();
    EXPECT_EQ(Journal().last(), "POPLNKLIST\t\t\r\n");
    ASSERT_EQ(connectors->Count(), 2);
    EXPECT_EQ(connectors->NewEnum().at(0)->Domain(), "@a.com");
    // Only "OFF" exactly switches a link off.
    EXPECT_TRUE(connectors->Item(":?c.org:pop.y.net:v")->Enabled());
}

// --- domain aliases --------------------------------------------------------------------------

TEST_F(ServerObjectsTest, DomainAliasesAddedListedAndRemoved) {
    const auto domain = DomainOf("a.com");
    server.withState([](ServerState& s) { s.accounts.addDomain("other.org"); });
    auto aliases = domain->DomainAliases();
    QString alias = "2go.net";
    const auto added = aliases->Add(alias);
    ASSERT_NE(added, nullptr) << aliases->Response().toStdString();
    EXPECT_EQ(alias, "{2go.net}");
    EXPECT_EQ(added->Alias(), "{2go.net}");
    EXPECT_EQ(added->Domain(), "a.com");
    EXPECT_EQ(Journal().last(), "ALIASDOMAINADD\ta.com\t2go.net\r\n");
    QString other = "www.a.com";
    ASSERT_NE(aliases->Add(other), nullptr);

    aliases->RefreshList();
    EXPECT_EQ(Journal().last(), "ALIASDOMAINLIST\ta.com\r\n");
    EXPECT_EQ(Keys(aliases->NewEnum(), &IDomainAlias::Alias), QStringList({"{2go.net}", "www.a.com"}));

    // The server's refusal: the alias is taken.
    QString taken = "WWW.a.com";
    EXPECT_EQ(aliases->Add(taken), nullptr);
    EXPECT_EQ(aliases->Response(), KnownReply(Known::DomainAliasExists));

    QString key = "2go.net";
    aliases->Remove(key);
    EXPECT_EQ(key, "{2go.net}");
    EXPECT_EQ(aliases->Response(), "");
    EXPECT_EQ(Journal().last(), "ALIASDOMAINDEL\t2go.net\r\n");
    EXPECT_EQ(aliases->Count(), 1);
    EXPECT_EQ(State([](ServerState& s) { return s.objects.domainAliases.size(); }), 1);

    // An alias the collection does not hold is still asked for; the server's answer decides.
    QString unknown = "never.net";
    aliases->Remove(unknown);
    EXPECT_EQ(Journal().last(), "ALIASDOMAINDEL\tnever.net\r\n");
    EXPECT_EQ(aliases->Response(), KnownReply(Known::DomainAliasNotFound));

    // A line naming another domain still belongs to this collection's domain; a twice-listed
    // alias is one item.
    server.scriptReply("ALIASDOMAINLIST", Reply::text("+00000 OK\r\n\"other.org\"\t\"x.net\"\r\n"
                                                      "\"a.com\"\t\"X.NET\"\r\n.\r\n"));
    aliases->RefreshList();
    ASSERT_EQ(aliases->Count(), 1);
    EXPECT_EQ(aliases->Item("x.net")->Domain(), "a.com");
}

// --- custom domains --------------------------------------------------------------------------

TEST_F(ServerObjectsTest, CustomDomainsRoundTripTheUnnamedOneListedButNotStored) {
    auto custom = root->CustomDomains();
    const QString any = "\"smtprelay\"\t\"relay.isp.net:25\"\r\n";
    const QString first = "\"mailbox\"\r\n";
    // The unnamed custom domain goes with an empty name, which the server refuses at once: no
    // data follows and nothing is added.
    EXPECT_EQ(custom->Add("*", any), nullptr);
    EXPECT_EQ(custom->Response(), KnownReply(Known::BadTagAddress));
    EXPECT_EQ(Journal(), QList<QByteArray>{"\"CUSTDOMSET\"\t\"\"\r\n"});
    EXPECT_EQ(custom->Count(), 0);
    // A server may still hold one, and lists it under the empty name.
    server.withState([](ServerState& s) {
        s.objects.customDomains.append(twtest::FakeCustomDomain{"", "\"smtprelay\"\t\"relay.isp.net:25\"\n"});
    });
    ASSERT_NE(custom->Add("1st.org", first), nullptr) << custom->Response().toStdString();
    EXPECT_EQ(State([](ServerState& s) {
                  QStringList rows;
                  for (const auto& d : s.objects.customDomains)
                      rows << d.name + "=" + QString::fromLatin1(d.mailProc);
                  return rows;
              }),
              QStringList({"=\"smtprelay\"\t\"relay.isp.net:25\"\n", "1st.org=\"mailbox\"\n"}));

    custom->RefreshList();
    EXPECT_EQ(Keys(custom->NewEnum(), &ICustDomain::DomainName), QStringList({"*", "{1st.org}"}));
    const auto unnamed = custom->Item("*");
    unnamed->GetMailProc();
    EXPECT_EQ(unnamed->Response(), "");
    EXPECT_EQ(unnamed->MailProc(), any);
    EXPECT_EQ(Journal().last(), "\"CUSTDOMGET\"\t\"\"\r\n");

    // Changed text without its last line break: the line break goes in before the end line.
    const auto named = custom->Item("{1st.org}");
    named->MailProc("\"smtprelay\"\t\"other.isp.net:25\"");
    named->SaveMailProc();
    EXPECT_EQ(named->Response(), "");
    EXPECT_EQ(State([](ServerState& s) { return s.objects.customDomain("1st.org")->mailProc; }),
              "\"smtprelay\"\t\"other.isp.net:25\"\n");
    EXPECT_EQ(Journal().mid(Journal().size() - 2),
              QList<QByteArray>({"\"smtprelay\"\t\"other.isp.net:25\"\r\n", ".\r\n"}));

    QString key = "1st.org";
    custom->Remove(key);
    EXPECT_EQ(custom->Response(), "");
    EXPECT_EQ(Journal().mid(Journal().size() - 2),
              QList<QByteArray>({"\"CUSTDOMSET\"\t\"1st.org\"\r\n", ".\r\n"}));
    custom->RefreshList();
    EXPECT_EQ(Keys(custom->NewEnum(), &ICustDomain::DomainName), QStringList({"*"}));

    // Removing one the server no longer knows: the server takes it all the same.
    ASSERT_NE(custom->Add("2nd.org", first), nullptr);
    server.withState([](ServerState& s) { s.objects.customDomains.removeLast(); });
    key = "2nd.org";
    custom->Remove(key);
    EXPECT_EQ(custom->Response(), "");
    EXPECT_EQ(Journal().mid(Journal().size() - 2),
              QList<QByteArray>({"\"CUSTDOMSET\"\t\"2nd.org\"\r\n", ".\r\n"}));
}

// --- command aliases -------------------------------------------------------------------------

TEST_F(ServerObjectsTest, CommandAliasesAreFilesCreatedReadChangedAndRemoved) {
    const auto domain = DomainOf("4u.com");
    auto aliases = domain->CmdAliases();

    // No command-alias folder yet: an empty list, no failure, not refreshed.
    aliases->RefreshList();
    EXPECT_EQ(Journal().last(), "\"FILELIST\"\t\"\\cmdaliases\\4u.com\"\t\"*.tab\"\r\n");
    EXPECT_EQ(aliases->Count(), 0);
    EXPECT_EQ(aliases->Response(), "");
    EXPECT_FALSE(aliases->Refreshed());

    const QString text = "\"mailbox\"\r\n\"redirect\"\t\"boss@4u.com\"\r\n";
    const auto sales = aliases->Add("sales", text);
    ASSERT_NE(sales, nullptr) << aliases->Response().toStdString();
    EXPECT_EQ(sales->UserName(), "sales");
    EXPECT_EQ(sales->MailProc(), "");
    EXPECT_EQ(ServerFile("\\cmdaliases\\4u.com\\sales.tab"), "\"mailbox\"\n\"redirect\"\t\"boss@4u.com\"\n");
    ASSERT_NE(aliases->Add("123", "\"mailbox\"\r\n"), nullptr);
    EXPECT_EQ(ServerFile("\\cmdaliases\\4u.com\\123.tab"), "\"mailbox\"\n");

    aliases->RefreshList();
    EXPECT_TRUE(aliases->Refreshed());
    EXPECT_EQ(Keys(aliases->NewEnum(), &ICmdAlias::UserName), QStringList({"{123}", "sales"}));
    const auto item = aliases->Item("sales");
    EXPECT_EQ(item->Domain(), "{4u.com}");
    item->GetMailProc();
    EXPECT_EQ(item->Response(), "");
    EXPECT_EQ(item->MailProc(), text);

    item->MailProc("\"external\"\t\"0\"\t\"5\"\t\"prog\"");
    item->SaveMailProc();
    EXPECT_EQ(item->Response(), "");
    EXPECT_EQ(ServerFile("\\cmdaliases\\4u.com\\sales.tab"), "\"external\"\t\"0\"\t\"5\"\t\"prog\"\n");

    // Removed: the file is written empty, which deletes it, and the item goes.
    QString key = "{123}";
    aliases->Remove(key);
    EXPECT_EQ(aliases->Response(), "");
    EXPECT_EQ(Journal().mid(Journal().size() - 2),
              QList<QByteArray>({"CFGFILESET\t\\cmdaliases\\4u.com\\123.tab\r\n", ".\r\n"}));
    EXPECT_EQ(ServerFile("\\cmdaliases\\4u.com\\123.tab"), "(none)");
    EXPECT_EQ(Keys(aliases->NewEnum(), &ICmdAlias::UserName), QStringList({"sales"}));

    // A server refusal of the read empties MailProc.
    server.scriptReply("CFGFILEGET", Reply::text(KnownReply(Known::CannotOpenFile).toLatin1()));
    item->GetMailProc();
    EXPECT_EQ(item->Response(), KnownReply(Known::CannotOpenFile));
    EXPECT_EQ(item->MailProc(), "");
}

TEST_F(ServerObjectsTest, NamesThatWouldLeaveTheirFolderAreNeverSent) {
    PutServerFile("\\server.tab", "\"RootDomain\"\t\"a.com\"\r\n");
    const auto domain = DomainOf("a.com");
    auto aliases = domain->CmdAliases();
    auto custom = root->CustomDomains();
    auto files = root->FileServices();
    QList<QByteArray> quiet;

    for (const QString& bad :
         QStringList({"..\\..\\server", "../../server", "..", ".", QString("a") + QChar(0) + "b"})) {
        SCOPED_TRACE(bad.toStdString());
        server.clearJournal();
        EXPECT_EQ(aliases->Add(bad, "x\r\n"), nullptr);
        EXPECT_EQ(aliases->Response(), kRefused);
        QString key = bad;
        aliases->Remove(key);
        EXPECT_EQ(aliases->Response(), kRefused);
        EXPECT_EQ(custom->Add(bad, "x\r\n"), nullptr);
        EXPECT_EQ(custom->Response(), kRefused);
        files->FileWrite(bad, "", "x\r\n");
        EXPECT_EQ(files->Response(), kRefused);
        files->FileDelete(bad, "cmdaliases");
        EXPECT_EQ(files->Response(), kRefused);
        EXPECT_EQ(files->FileRead(bad, ""), "");
        EXPECT_EQ(files->Response(), kRefused);
        EXPECT_EQ(Journal(), quiet);
    }
    // A folder that climbs out of the root is refused the same way.
    server.clearJournal();
    files->FileWrite("server.tab", "cmdaliases\\..\\..", "x\r\n");
    EXPECT_EQ(files->Response(), kRefused);
    QList<DirectoryList> listing;
    files->FileList("*", "..", listing);
    EXPECT_EQ(files->Response(), kRefused);
    EXPECT_EQ(listing.size(), 1);
    EXPECT_EQ(Journal(), quiet);
    EXPECT_EQ(ServerFile("\\server.tab"), "\"RootDomain\"\t\"a.com\"\r\n");

    // A domain listed with such a name cannot lead a command alias's path anywhere either.
    server.withState([](ServerState& s) { s.accounts.addDomain("x\\..\\.."); });
    root->Domains()->RefreshList();
    auto stray = root->Domains()->Item("x\\..\\..")->CmdAliases();
    server.clearJournal();
    stray->RefreshList();
    EXPECT_EQ(stray->Response(), kRefused);
    EXPECT_EQ(Journal(), quiet);
}

// --- server files ----------------------------------------------------------------------------

TEST_F(ServerObjectsTest, ServerTabReadAndWrittenBackByteExact) {
    QByteArray serverTab;
    for (int i = 0; i < 50; ++i)
        serverTab +=
            "\"Var" + QByteArray::number(i) + "\"\t\"v\xe9l\xfc" + QByteArray::number(i * 7) + "\"\r\n";
    serverTab += "# comment line\r\n\r\n\"SmtpServerDomain\"\t\"mail.a.com\"\r\n";
    // Kept with LF ends on the server's disk, read with CR LF.
    PutServerFile("\\server.tab", QByteArray(serverTab).replace("\r\n", "\n"));

    auto files = root->FileServices();
    const QString text = files->FileRead("server.tab", "");
    EXPECT_EQ(files->Response(), "");
    EXPECT_EQ(Journal().last(), "CFGFILEGET\tserver.tab\r\n");
    EXPECT_EQ(platform::codepage::toAnsi(text), serverTab);

    PutServerFile("\\server.tab", "overwritten\r\n");
    files->FileWrite("server.tab", "", text);
    EXPECT_EQ(files->Response(), "");
    EXPECT_TRUE(Journal().contains("CFGFILESET\t\\server.tab\r\n"));
    EXPECT_EQ(ServerFile("\\server.tab"), QByteArray(serverTab).replace("\r\n", "\n"));

    // Data without its last line break gets one before the end line.
    files->FileWrite("notes.txt", "\\", "one\r\ntwo");
    EXPECT_EQ(ServerFile("\\notes.txt"), "one\ntwo\n");
}

TEST_F(ServerObjectsTest, FileListKeepsElementZeroEmptyAndCountsTheFiles) {
    PutServerFile("\\filters\\in.tab", "12345\r\n");
    PutServerFile("\\filters\\out.tab", "");
    PutServerFile("\\filters\\notes.txt", "n\r\n");
    auto files = root->FileServices();

    QList<DirectoryList> listing;
    files->FileList("*.tab", "\\filters\\", listing);
    EXPECT_EQ(files->Response(), "");
    // The folder's trailing backslash goes: before the closing quote it would be read as a quote.
    EXPECT_EQ(Journal().last(), "\"FILELIST\"\t\"\\filters\"\t\"*.tab\"\r\n");
    ASSERT_EQ(listing.size() - 1, 2); // the upper bound is the number of files
    EXPECT_EQ(listing[0], DirectoryList{});
    EXPECT_EQ(listing[1], (DirectoryList{"in.tab", 7}));
    EXPECT_EQ(listing[2], (DirectoryList{"out.tab", 0}));

    files->FileList("", "filters", listing);
    EXPECT_EQ(Journal().last(), "\"FILELIST\"\t\"filters\"\t\"*\"\r\n");
    EXPECT_EQ(listing.size(), 4);
    files->FileList("*.none", "filters", listing);
    EXPECT_EQ(listing, QList<DirectoryList>(1));
    EXPECT_EQ(files->Response(), "");

    EXPECT_TRUE(files->FileExists("*.tab", "filters"));
    EXPECT_FALSE(files->FileExists("gone.tab", "filters"));
    EXPECT_EQ(files->FileSize("in.tab", "filters"), 7);
    EXPECT_EQ(files->FileSize("gone.tab", "filters"), -1);
    EXPECT_TRUE(files->DirectoryExists("\\filters"));
    EXPECT_FALSE(files->DirectoryExists("\\nowhere"));
    EXPECT_EQ(files->Response(), "");

    // A deleted file is gone and no longer listed.
    files->FileDelete("in.tab", "\\filters\\");
    EXPECT_EQ(files->Response(), "");
    EXPECT_EQ(Journal().mid(Journal().size() - 2),
              QList<QByteArray>({"CFGFILESET\tfilters\\in.tab\r\n", ".\r\n"}));
    EXPECT_EQ(files->FileSize("in.tab", "filters"), -1);
    EXPECT_EQ(files->FileRead("in.tab", "filters"), "");
    EXPECT_EQ(files->Response(), KnownReply(Known::CannotOpenFile));
}

TEST_F(ServerObjectsTest, AMissingFolderByEdition) {
    auto files = root->FileServices();
    for (const char* edition : {"1.23", "1.24", "1.25"}) {
        SCOPED_TRACE(edition);
        server.setEdition(edition);
        const QString missing = KnownReply(Known::DirectoryNotFound, edition);
        EXPECT_TRUE(missing.startsWith(QString(edition) == "1.23" ? "-00226" : "-00211"));
        QList<DirectoryList> listing;
        files->FileList("*", "\\nowhere", listing);
        EXPECT_EQ(files->Response(), missing);
        EXPECT_EQ(listing.size(), 1);
        files->FileList("*", "\\nowhere", listing, true);
        EXPECT_EQ(files->Response(), "");
        EXPECT_EQ(listing.size(), 1);
        EXPECT_FALSE(files->DirectoryExists("nowhere"));
        EXPECT_EQ(files->Response(), "");
        // Here a missing folder is a failure, kept until cleared.
        EXPECT_FALSE(files->FileExists("x.tab", "nowhere"));
        EXPECT_EQ(files->Response(), missing);
        EXPECT_EQ(files->FileSize("x.tab", "nowhere"), -2);
        // Command aliases of a domain without the folder: an empty list in every edition.
        auto aliases = DomainOf("a.com")->CmdAliases();
        aliases->RefreshList();
        EXPECT_EQ(aliases->Response(), "");
        EXPECT_EQ(aliases->Count(), 0);
    }
}

} // namespace
