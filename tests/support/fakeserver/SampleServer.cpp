/*
 * Fills a fake server with objects by handing control command lines to its own handlers through
 * perform, so no connection is needed. Both loaders work through a SampleBuilder, which keeps the
 * first failure and from then on sends nothing more. Data that is not made by a command here, such
 * as mailbox figures, delivered mail and frozen messages, goes into ServerState or its files
 * inside withState, and failures there reach the same builder. Order matters: a domain comes
 * before its accounts, and an account before its variables, members and aliases. The functions in
 * longest build names of exact lengths for the second loader.
 */
#include "SampleServer.h"

#include "FakeCorvane.h"
#include "ServerFiles.h"
#include "ServerObjectHandlers.h"
#include "ServerState.h"

#include <QByteArrayList>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace twtest {

namespace {

// Sends the sample's command lines to the server's handlers and keeps the first refusal.
class SampleBuilder {
public:
    explicit SampleBuilder(FakeCorvane& server) : server_(server) {}

    // One command line; every success reply begins with "+".
    void send(const QByteArray& line) {
        // After a failure the later commands would mostly fail for want of the refused object, so
        // they are dropped and the first cause stays in failure_.
        if (!failure_.isEmpty()) return;
        const QByteArray reply = server_.perform(line + "\r\n");
        // An empty reply counts as a refusal too, since it does not begin with "+". trimmed takes
        // the reply's CR LF off the message.
        if (!reply.startsWith('+')) failure_ = QString::fromLatin1(line + " -> " + reply).trimmed();
    }
    // An upload: its command line, then the data lines and the closing ".".
    void upload(const QByteArray& line, const QByteArrayList& data) {
        // When the command is refused, failure_ is set and both the data lines and the closing "."
        // are held back. Otherwise the server would read them as commands.
        send(line);
        // A leading "." is doubled, so a data line "." travels as ".." and does not end the upload
        // early. The replies to data lines are ignored here; send would take silence for a
        // refusal.
        for (const QByteArray& d : data)
            if (failure_.isEmpty()) server_.perform((d.startsWith('.') ? "." + d : d) + "\r\n");
        send(".");
    }
    // Takes failures of steps that are not commands. It also stops later sends, because they look
    // at the same failure_.
    void fail(const QString& what) {
        if (failure_.isEmpty()) failure_ = what;
    }
    const QString& failure() const { return failure_; }

private:
    FakeCorvane& server_;
    QString failure_;
};

} // namespace

bool loadSampleServer(FakeCorvane& server, QString* failure) {
    // The builder holds a reference to the server and the failure text, so it lives for the whole
    // load.
    SampleBuilder b(server);
    // The sample keeps its mail in Maildir form, as many servers are set up.
    server.withState([](ServerState& state) { state.maildir = true; });
    // DOMAINLIST answers in the order of creation, which SampleServerTest compares, so a change of
    // order here shows in that test.
    for (const char* domain : {"example.com", "4seasons.test", "mail.example.org"})
        b.send(QByteArray("DOMAINADD\t") + domain);

    b.send("USERADD\texample.com\tjoe\tjoe-secret\tU");
    b.send("USERVARSSET\texample.com\tjoe\t\"RealName\"\t\"Joe "
           "Bloggs\"\t\"HomePage\"\t\"http://example.com/~joe\"");
    b.send("USERADD\texample.com\tann\tann-secret\tU");
    b.send("USERVARSSET\texample.com\tann\t\"RealName\"\t\"Ann Example\"");
    // Type M makes a mailing list, type U a mailbox. MLUSERADD is refused on an account that is
    // not a list.
    b.send("USERADD\texample.com\tstaff\tstaff-secret\tM");
    b.send("USERVARSSET\texample.com\tstaff\t\"RealName\"\t\"Staff list\"\t\"ListSender\"\t"
           "\"staff@example.com\"\t\"ClosedML\"\t\"1\"");
    b.send("MLUSERADD\texample.com\tstaff\tjoe@example.com\tRW");
    b.send("MLUSERADD\texample.com\tstaff\tann@example.com\tRW");
    b.send("MLUSERADD\texample.com\tstaff\tpartner@example.org\tR");
    // An alias may point to a local name or to a full address. The account behind it has to exist
    // by now, or ALIASADD answers that the record was not found.
    b.send("ALIASADD\texample.com\tinfo\tjoe");
    b.send("ALIASADD\texample.com\tsales\tann@example.com");
    b.send("EXALIASADD\tjoe@example.com\tjoe.bloggs@example.net");

    b.send("USERADD\t4seasons.test\tpostmaster\tpm-secret\tU");
    b.send("USERVARSSET\t4seasons.test\tpostmaster\t\"RealName\"\t\"Postmaster\"");
    b.send("USERADD\t4seasons.test\tbookings\tbook-secret\tU");
    b.send("USERVARSSET\t4seasons.test\tbookings\t\"RealName\"\t\"Bookings\"");
    b.send("USERADD\tmail.example.org\toffice\toffice-secret\tU");

    // A mailbox's POP3 link, and a connector (local domain beginning "@") that forwards the mail
    // of a remote account to ann@example.com.
    b.send("POPLNKADD\texample.com\tjoe\tpop.example.net\tjbloggs\tremote-secret\tCLR");
    b.send("POPLNKADD\t@example.com\tann\tpop.isp.example\tcatchall\tisp-secret\tAPOP");

    // The real domain comes first and its alias second: mail.example.org stays a domain of its
    // own, while example.net becomes another name of example.com.
    b.send("ALIASDOMAINADD\texample.com\texample.net");
    b.upload("\"CUSTDOMSET\"\t\"lists.example.com\"", {"\"redirect\"\t\"staff@example.com\""});
    b.upload("CFGFILESET\tserver.tab",
             {"\"RootDomain\"\t\"example.com\"", "\"POP3Domain\"\t\"example.com\"",
              "\"PostMaster\"\t\"postmaster@example.com\"", "\"ErrorsAdmin\"\t\"postmaster@example.com\"",
              "\"SmtpMaxRcpts\"\t\"100\"", "\"MaxMessageSize\"\t\"10240\"", "\"AllowNullSender\"\t\"1\""});

    // What only use of the server brings: figures of a mailbox that has been read, and mail that
    // could not be delivered.
    server.withState([&](ServerState& state) {
        state.controlAccounts.insert(SampleAccount, SamplePassword);
        // The pointer is null when an earlier refusal kept joe from being made. The block is then
        // skipped, and the builder already holds the reason.
        if (FakeMailbox* joe = state.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("joe"))) {
            joe->stats.mailboxSize = QStringLiteral("2048");
            // This figure is set by hand and has to agree with the number of messages the loop
            // below delivers.
            joe->stats.mailboxMessages = QStringLiteral("12");
            joe->stats.lastLoginIP = QStringLiteral("192.0.2.10");
            joe->stats.lastLoginTimeDate = QStringLiteral("Tue, 01 Dec 2026 09:15:00 -0000");
            // The twelve messages: eight read, four new.
            for (int i = 1; i <= 12; ++i) {
                // The counter in the name keeps the twelve files apart.
                const QString file = QStringLiteral("1764580500.%1.fake.corvane.test").arg(i);
                const QByteArray message = "From: ann@example.com\r\nTo: joe@example.com\r\nSubject: Note " +
                                           QByteArray::number(i) + "\r\n\r\nSee you at ten.\r\n";
                // The last argument marks a message as read: 1 to 8 go to Maildir's cur folder and
                // 9 to 12 to new.
                if (!serverfiles::deliver(state, QStringLiteral("example.com"), QStringLiteral("joe"), file,
                                          message, i <= 8))
                    b.fail(QStringLiteral("message ") + file);
            }
        }
        // The first two values are the spool folders, so the first message lies under spool/0/3.
        // The peek time in each log is the UTC second of its last try, and FROZLIST shows it. The
        // second message has an empty sender, as delivery failure reports have in SMTP.
        const FakeFrozenMessage frozen[] = {
            {"0", "3", "frozen01.tmp", "joe@example.com", "nobody@unreachable.example",
             "From: joe@example.com\r\nTo: nobody@unreachable.example\r\nSubject: Quarterly report\r\n\r\n"
             "Please find the figures below.\r\n",
             "[PeekTime] 1797073201\r\n"
             "2026-12-12 10:00:01\tRCPT=nobody@unreachable.example\tError=host not found\r\n"
             "2026-12-12 11:00:01\tRCPT=nobody@unreachable.example\tError=host not found\r\n"},
            {"1", "7", "frozen02.tmp", "", "ann@example.com",
             "From: MAILER-DAEMON@example.com\r\nTo: ann@example.com\r\nSubject: Delivery failure\r\n\r\n"
             "Your message could not be delivered.\r\n",
             "[PeekTime] 1797150600\r\n"
             "2026-12-13 08:30:00\tRCPT=ann@example.com\tError=mailbox over quota\r\n"},
        };
        for (const FakeFrozenMessage& m : frozen)
            if (!addFrozenMessage(state, m)) b.fail(QStringLiteral("frozen message ") + m.file);
    });
    // Written on success as well, so a text left from an earlier call is cleared.
    if (failure) *failure = b.failure();
    return b.failure().isEmpty();
}

namespace longest {

namespace {

// Labels of `length` times one letter each, joined by dots.
QString labels(std::initializer_list<std::pair<char, int>> runs) {
    // The runs {a, 2} and {b, 3} give "aa.bbb". DNS allows at most 63 characters in a label, so
    // long names need several runs.
    QStringList parts;
    for (const auto& [letter, length] : runs)
        parts << QString(length, QLatin1Char(letter));
    return parts.join(QLatin1Char('.'));
}

} // namespace

QString domain() {
    // Three labels of 63, one of 53 and three dots make 245 characters; ".example" adds 8, for
    // 253.
    return labels({{'a', 63}, {'b', 63}, {'c', 63}, {'d', 53}}) + QStringLiteral(".example");
}
QString aliasDomain() {
    return labels({{'e', 63}, {'f', 63}, {'g', 63}, {'h', 53}}) + QStringLiteral(".example");
}
QString customDomain() {
    return labels({{'i', 63}, {'j', 63}, {'k', 63}, {'l', 53}}) + QStringLiteral(".example");
}
QString mailbox() {
    // The prefix has 8 characters, so 56 letters fill the name up to 64. The other account names
    // are filled up the same way: a longer prefix needs fewer letters.
    return QStringLiteral("mailbox-") + QString(56, QLatin1Char('m'));
}
QString mailingList() {
    return QStringLiteral("list-") + QString(59, QLatin1Char('l'));
}
QString alias() {
    return QStringLiteral("alias-") + QString(58, QLatin1Char('a'));
}
QString customMailbox() {
    return QStringLiteral("custom-") + QString(57, QLatin1Char('c'));
}
QString address() {
    // The local part is 7 + 57 = 64 characters, the "@" is 1, and the domain is 63 + 1 + 63 + 8 =
    // 135, which makes 200.
    return QStringLiteral("member-") + QString(57, QLatin1Char('m')) + QLatin1Char('@') +
           labels({{'x', 63}, {'y', 63}}) + QStringLiteral(".example");
}
QString popUser() {
    return QStringLiteral("remote-") + QString(57, QLatin1Char('r'));
}

} // namespace longest

bool loadLongestNames(FakeCorvane& server, QString* failure) {
    using namespace longest;
    // A second run on the same server stops at DOMAINADD, since the domain is there already.
    SampleBuilder b(server);
    const QByteArray d = domain().toLatin1(), m = mailbox().toLatin1(), l = mailingList().toLatin1(),
                     a = address().toLatin1();
    b.send("DOMAINADD\t" + d);
    b.send("USERADD\t" + d + "\t" + m + "\tlong-secret\tU");
    b.send("USERADD\t" + d + "\t" + l + "\tlong-secret\tM");
    b.send("USERVARSSET\t" + d + "\t" + l + "\t\"ListSender\"\t\"" + a + "\"");
    b.send("MLUSERADD\t" + d + "\t" + l + "\t" + a + "\tRW");
    // This member is the long mailbox's own address: 64 + 1 + 253 = 318 characters, longer than
    // the address the list has as its sender.
    b.send("MLUSERADD\t" + d + "\t" + l + "\t" + m + "@" + d + "\tRA");
    b.send("ALIASADD\t" + d + "\t" + alias().toLatin1() + "\t" + m);
    b.send("EXALIASADD\t" + m + "@" + d + "\t" + a);
    b.send("POPLNKADD\t" + d + "\t" + m + "\t" + d + "\t" + popUser().toLatin1() + "\tremote-secret\tCLR");
    // The "@" before the local domain makes this a connector. Apart from that and the login
    // method, its fields are those of the link above.
    b.send("POPLNKADD\t@" + d + "\t" + m + "\t" + d + "\t" + popUser().toLatin1() + "\tremote-secret\tAPOP");
    b.send("ALIASDOMAINADD\t" + d + "\t" + aliasDomain().toLatin1());
    b.upload("\"CUSTDOMSET\"\t\"" + customDomain().toLatin1() + "\"", {"\"redirect\"\t\"" + a + "\""});
    server.withState([&](ServerState& state) {
        // The custom mailbox is a file of its own below cmdaliases, in the folder of its domain,
        // and is written there directly.
        const QString tab = QStringLiteral("\\cmdaliases\\") + domain() + QLatin1Char('\\') +
                            customMailbox() + QStringLiteral(".tab");
        if (!serverfiles::write(state, tab, "\"redirect\"\t\"" + a + "\"\r\n"))
            b.fail(QStringLiteral("custom mailbox ") + customMailbox());
        const FakeFrozenMessage frozen{"2",
                                       "5",
                                       "frozen03.tmp",
                                       address(),
                                       address(),
                                       "From: " + a + "\r\nTo: " + a +
                                           "\r\nSubject: To and from a long address\r\n\r\n"
                                           "Held for the long names.\r\n",
                                       "[PeekTime] 1797150600\r\n"
                                       "2026-12-13 08:30:00\tRCPT=" +
                                           a + "\tError=host not found\r\n"};
        if (!addFrozenMessage(state, frozen)) b.fail(QStringLiteral("frozen message ") + frozen.file);
    });
    if (failure) *failure = b.failure();
    return b.failure().isEmpty();
}

} // namespace twtest
