#include "SampleServer.h"

#include "ServerFiles.h"
#include "ServerObjectHandlers.h"
#include "ServerState.h"

namespace twtest {

namespace {

FakeVariable var(const char* name, const char* value) {
    return {QString::fromLatin1(name), QString::fromLatin1(value)};
}

} // namespace

bool loadSampleServer(ServerState& state) {
    state.controlAccounts.insert(SampleAccount, SamplePassword);
    AccountData& a = state.accounts;

    FakeMailbox& joe = a.addMailbox("example.com", "joe", "joe-secret");
    joe.variables = {var("RealName", "Joe Bloggs"), var("HomePage", "http://example.com/~joe"),
                     var("MaxMBSize", "10000")};
    joe.stats.mailboxSize = "2048";
    joe.stats.mailboxMessages = "12";
    joe.stats.lastLoginIP = "192.0.2.10";
    joe.stats.lastLoginTimeDate = "2026-12-01 09:15:00";
    FakeMailbox& ann = a.addMailbox("example.com", "ann", "ann-secret");
    ann.variables = {var("RealName", "Ann Example")};
    FakeMailbox& list = a.addMailbox("example.com", "staff", "", "M");
    list.variables = {var("RealName", "Staff list"), var("ListSender", "staff@example.com"),
                      var("ClosedML", "1")};
    list.members = {{"joe@example.com", "RW"}, {"ann@example.com", "RW"}, {"partner@example.org", "R"}};
    a.domain("example.com")->aliases = {{"info", "joe"}, {"sales", "ann@example.com"}};
    a.externalAliases = {{"joe.bloggs@example.net", "joe@example.com"}};

    FakeMailbox& post = a.addMailbox("4seasons.test", "postmaster", "pm-secret");
    post.variables = {var("RealName", "Postmaster")};
    a.addMailbox("4seasons.test", "bookings", "book-secret").variables = {var("RealName", "Bookings")};
    a.addDomain("mail.example.org");
    a.addMailbox("mail.example.org", "office", "office-secret");

    // A mailbox's POP3 link, and a connector (local domain beginning "@") for the whole server.
    a.pop3Links = {{"example.com", "joe", "pop.example.net", "jbloggs", "remote-secret", "CLR", true},
                   {"@example.com", "", "pop.isp.example", "catchall", "isp-secret", "APOP", true}};

    state.objects.domainAliases = {{"example.com", "example.net"}};
    state.objects.customDomains = {
        {"lists.example.com", "\"redirect\"\t\"staff@example.com\"\r\n"},
        {"", "\"smtprelay\"\t\"relay.example.com:25\"\r\n"},
    };

    const FakeFrozenMessage frozen[] = {
        {"0", "3", "frozen01.tmp", "joe@example.com", "nobody@unreachable.example",
         "From: joe@example.com\r\nTo: nobody@unreachable.example\r\nSubject: Quarterly report\r\n\r\n"
         "Please find the figures below.\r\n",
         "2026-12-12 10:00:01\tRCPT=nobody@unreachable.example\tError=host not found\r\n"
         "2026-12-12 11:00:01\tRCPT=nobody@unreachable.example\tError=host not found\r\n"},
        {"1", "7", "frozen02.tmp", "", "ann@example.com",
         "From: MAILER-DAEMON@example.com\r\nTo: ann@example.com\r\nSubject: Delivery failure\r\n\r\n"
         "Your message could not be delivered.\r\n",
         "2026-12-13 08:30:00\tRCPT=ann@example.com\tError=mailbox over quota\r\n"},
    };
    for (const FakeFrozenMessage& m : frozen)
        if (!addFrozenMessage(state, m)) return false;

    const QByteArray serverTab = "\"RootDomain\"\t\"example.com\"\r\n"
                                 "\"POP3Domain\"\t\"example.com\"\r\n"
                                 "\"PostMaster\"\t\"postmaster@example.com\"\r\n"
                                 "\"ErrorsAdmin\"\t\"postmaster@example.com\"\r\n"
                                 "\"SmtpMaxRcpts\"\t\"100\"\r\n"
                                 "\"MaxMessageSize\"\t\"10240\"\r\n"
                                 "\"AllowNullSender\"\t\"1\"\r\n";
    return serverfiles::write(state, QStringLiteral("\\server.tab"), serverTab);
}

} // namespace twtest
