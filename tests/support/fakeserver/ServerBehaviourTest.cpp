// The fake server's handlers behave as the real server does, seen through a plain client: data
// travels dot-stuffed and files are kept with LF ends, empty fields vanish, a command line with a
// byte above 0x7F ends the session, empty uploads delete, and the spool has the server's layout.
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace twtest;

namespace {

// Milliseconds, as Qt's waitFor functions take them. It limits each single wait, so a reply of
// many lines may take longer in total.
constexpr int Guard = 10000;

// Gives each test its own root folder, a running server and one connected client. The client
// blocks the test's thread while it waits, and the server answers from a thread of its own.
// Commands follow the greeting without a login. Replies written out as literals carry the numbers
// of edition 1.25 and later, while known() asks the server for its edition.
class ServerBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The root folder is set before the handlers go in and before the server starts, so no
        // command can meet a server without its folder.
        server.withState([&](ServerState& s) { s.rootDir = root.path(); });
        installAccountHandlers(server);
        ASSERT_TRUE(server.start());
        client.connectToHost(FakeCorvane::address(), server.port());
        ASSERT_TRUE(client.waitForConnected(Guard));
        // Takes the greeting off the connection. Left there, it would be read as the answer to the
        // first command and shift each later reply by one.
        readReply(false);
    }

    // One reply: a status line, and for a "+" line of a list or file everything up to ".".
    QByteArray readReply(bool list) {
        QByteArray got = readLine();
        // A refusal has no body, so a caller may ask for a list and still get a "-" line back at
        // once.
        if (!list || !got.startsWith('+')) return got;
        QByteArray line;
        do {
            // A data line "." travels as "..", so a line of just "." is the true end. An empty
            // line means that readLine gave up, and this ends the loop as well.
            line = readLine();
            got += line;
        } while (!line.isEmpty() && line != ".\r\n");
        return got;
    }
    QByteArray readLine() {
        // When time runs out or the connection ends, the bytes that did arrive are returned,
        // possibly none. The comparison in the test then fails and shows them.
        while (!client.canReadLine())
            if (!client.waitForReadyRead(Guard)) return client.readAll();
        return client.readLine();
    }
    // Reads one reply, however many lines were sent; further replies have to be fetched with
    // readLine. The list flag must suit the command: without it a list's body stays behind and is
    // taken for the next reply, and with it a plain "+00000 OK" waits for a "." until the guard
    // time is over.
    QByteArray exchange(const QByteArray& bytes, bool list = false) {
        client.write(bytes);
        client.waitForBytesWritten(Guard);
        return readReply(list);
    }
    QByteArray disk(const QString& relative) {
        QFile file(root.path() + u'/' + relative);
        // "(none)" stands for a file that cannot be opened and tells it apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Uses the catalogue's number for the server's own edition, for steps where the kind of
    // failure matters more than its number.
    QByteArray known(Known which) { return knownReply(which, server.edition()); }

    // Sends `bytes` to a gated server and takes its reply packet by packet: the server holds
    // each packet it made until the test lets it go, so the packets are seen as they were sent.
    QByteArrayList packets(const QByteArray& bytes) {
        // Taken before the write, because the server may note the lines as soon as they go out.
        const int before = server.journalSize();
        client.write(bytes);
        client.waitForBytesWritten(Guard);
        // The journal has to grow by one entry for each line sent: a data line and its closing "."
        // in one write count as two. Only then is the number of held packets read.
        if (!server.waitForJournal(before + static_cast<int>(bytes.count('\n')), Guard))
            return {"(not received)"};
        QByteArrayList out;
        // One packet is released and read before the next may leave. TCP keeps no packet borders,
        // so two released together could arrive as one.
        for (int held = server.heldChunks(); held > 0; --held) {
            server.releaseChunks(1);
            // Answered once the release has run on the server's thread: the packet is on its way.
            EXPECT_EQ(server.heldChunks(), held - 1);
            // Bytes that are already buffered are taken at once; waiting then would be waiting for
            // yet another packet.
            if (client.bytesAvailable() == 0 && !client.waitForReadyRead(Guard)) break;
            out << client.readAll();
        }
        return out;
    }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // folder is removed last, when the server no longer uses it.
    QTemporaryDir root;
    FakeCorvane server;
    QTcpSocket client;
};

// Runs one long conversation over a single connection. The steps build on each other, so their
// order is part of the test: the domain comes before the mailbox, and an upload takes one step for
// its command and another for its data.
TEST_F(ServerBehaviourTest, ConversationsAnswerAsTheServerDoes) {
    const QByteArray ok = "+00000 OK\r\n";
    const struct {
        // Shown when a step fails. It is empty for steps that prepare or continue a named one.
        const char* name;
        QByteArray send;
        bool list;
        // The exact bytes expected. Empty means that the reply holds a changing value and is
        // checked by pattern in the loop.
        QByteArray reply;
    } steps[] = {
        {"list replies open with +00100", "DOMAINLIST\t*\r\n", true, "+00100 OK\r\n.\r\n"},
        {"a domain name is kept in lower case", "DOMAINADD\tA.Com\r\n", false, ok},
        {"", "DOMAINLIST\t*\r\n", true, "+00100 OK\r\n\"a.com\"\r\n.\r\n"},
        {"an empty password vanishes and the count fails", "USERADD\ta.com\tjoe\t\tU\r\n", false,
         known(Known::BadSyntax)},
        {"", "USERADD\ta.com\tjoe\tpw\tU\r\n", false, ok},
        {"a new mailbox has the default variables", "USERVARS\ta.com\tjoe\r\n", true,
         "+00100 OK\r\n\"RealName\"\t\"??\"\r\n\"HomePage\"\t\"??\"\r\n\"Address\"\t\"??\"\r\n"
         "\"Telephone\"\t\"??\"\r\n\"MaxMBSize\"\t\"10000\"\r\n\"SmtpPerms\"\t\"MR\"\r\n"
         "\"ReceiveEnable\"\t\"1\"\r\n\"PopEnable\"\t\"1\"\r\n.\r\n"},
        {"an empty local user vanishes and the count fails", "POPLNKADD\ta.com\t\tb.org\tjb\tpw\tCLR\r\n",
         false, known(Known::BadSyntax)},
        {"the upload prompt", "CFGFILESET\tdots.tab\r\n", false, "+00101 OK\r\n"},
        {"one leading dot of each data line is taken off", "..a\r\n...b\r\n..\r\nplain\r\n.\r\n", false, ok},
        {"a leading dot is doubled on the way out", "CFGFILEGET\tdots.tab\r\n", true,
         "+00100 OK\r\n..a\r\n...b\r\n..\r\nplain\r\n.\r\n"},
        {"the listed size is the size on disk", "\"FILELIST\"\t\"\"\t\"dots.tab\"\r\n", true,
         "+00100 OK\r\n\"dots.tab\"\t\"15\"\r\n.\r\n"},
        {"a configuration path takes either separator and makes its folder",
         "CFGFILESET\t/filters\\spam.tab\r\n", false, "+00101 OK\r\n"},
        {"", "\"f.exe\"\r\n.\r\n", false, ok},
        {"", "\"FILELIST\"\t\"\\filters\"\t\"*.tab\"\r\n", true, "+00100 OK\r\n\"spam.tab\"\t\"8\"\r\n.\r\n"},
        {"", "CFGFILEGET\tfilters\\spam.tab\r\n", true, "+00100 OK\r\n\"f.exe\"\r\n.\r\n"},
        {"", "CFGFILEGET\t/filters/spam.tab\r\n", true, "+00100 OK\r\n\"f.exe\"\r\n.\r\n"},
        {"mail processing of a mailbox", "USERGETMPROC\ta.com\tjoe\r\n", false, known(Known::MProcMissing)},
        {"", "USERSETMPROC\ta.com\tjoe\r\n", false, "+00101 OK\r\n"},
        {"", "\"mailbox\"\r\n..x\r\n.\r\n", false, ok},
        {"", "USERGETMPROC\ta.com\tjoe\r\n", true, "+00100 OK\r\n\"mailbox\"\r\n..x\r\n.\r\n"},
        {"a custom domain needs a safe name", "\"CUSTDOMSET\"\t\"..\"\r\n", false, known(Known::BadName)},
        {"an upload without lines deletes the file", "CFGFILESET\tdots.tab\r\n", false, "+00101 OK\r\n"},
        {"", ".\r\n", false, ok},
        {"", "\"FILELIST\"\t\"\"\t\"dots.tab\"\r\n", true, "+00100 OK\r\n.\r\n"},
        {"", "CFGFILEGET\tdots.tab\r\n", false, known(Known::CannotOpenFile)},
        {"a mailbox never used", "USERSTAT\ta.com\tjoe\r\n", true, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The bytes sent are traced too, so that a step without a name can be found.
        SCOPED_TRACE(step.send.constData());
        const QByteArray got = exchange(step.send, step.list);
        if (!step.reply.isEmpty()) {
            EXPECT_EQ(got, step.reply);
        }
        // The login time of an unused mailbox is not a fixed text, so the address is compared
        // exactly and the time by its form.
        if (step.send.startsWith("USERSTAT")) {
            EXPECT_TRUE(got.contains("\"LastLoginIP\"\t\"0.0.0.0\"\r\n")) << got.constData();
            // Written as the server writes it: "Mon, 14 Dec 2026 03:20:51 -0000".
            static const QRegularExpression stamp(
                QStringLiteral("\"LastLoginTimeDate\"\t\"[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} "
                               "\\d{2}:\\d{2}:\\d{2} -0000\"\r\n"));
            EXPECT_TRUE(stamp.match(QString::fromLatin1(got)).hasMatch()) << got.constData();
        }
        // On disk the lines have lost one dot each and end in LF: 3 + 4 + 2 + 6 = 15 bytes, the
        // size FILELIST lists in a later step.
        if (step.send.startsWith("..a")) {
            EXPECT_EQ(disk("dots.tab"), ".a\n..b\n.\nplain\n");
        }
        // The data line "..x" is kept as ".x", and the file lies in the mailbox's own folder.
        if (step.send.startsWith("\"mailbox\"")) {
            EXPECT_EQ(disk("domains/a.com/joe/mailproc.tab"), "\"mailbox\"\n.x\n");
        }
        // A new domain also gets a folder for its custom mailboxes, named in lower case although
        // "A.Com" was sent.
        if (step.send.startsWith("DOMAINADD")) {
            EXPECT_TRUE(QFileInfo(root.path() + "/cmdaliases/a.com").isDir());
        }
    }
    // The upload without lines has removed the file itself, not just emptied it: an empty file
    // would read as "" here.
    EXPECT_EQ(disk("dots.tab"), "(none)");
}

// What a real server of edition 1.25 and later answered, each line a reply in the packets it came
// in: a list's "+00100 OK" always travels alone, ahead of the body.
TEST_F(ServerBehaviourTest, EachCaseAnswersAsARealServerDoes) {
    const QByteArray ok = "+00000 OK\r\n";
    // Kept apart from the bodies, because a list's status line is expected as a packet of its own.
    const QByteArray listOk = "+00100 OK\r\n";
    // The default variables as they lie in user.tab, with LF ends. USERVARS sends the same lines
    // with CR LF, so the size FILELIST gives has to come from this text.
    const QByteArray userTab =
        "\"RealName\"\t\"??\"\n\"HomePage\"\t\"??\"\n\"Address\"\t\"??\"\n\"Telephone\"\t\"??\"\n"
        "\"MaxMBSize\"\t\"10000\"\n\"SmtpPerms\"\t\"MR\"\n\"ReceiveEnable\"\t\"1\"\n"
        "\"PopEnable\"\t\"1\"\n";
    // A mailbox in use and a frozen message with a log of two tries, as the server would have them.
    // The file's own time is another than the log's "[PeekTime]", which FROZLIST shows.
    QDateTime frozenAt(QDate(2026, 12, 12), QTime(10, 0, 1));
    // An ASSERT inside the lambda leaves the lambda, not the test. If the message was not written,
    // opening its file below ends the test.
    server.withState([&](ServerState& s) {
        FakeMailbox& sam = s.accounts.addMailbox("s.com", "sam", "pw");
        // The values go in by position: size, messages, address, time. USERSTAT lists the time
        // before the address, so the reply's order is not the order here.
        sam.stats = {"2048", "12", "192.0.2.10", "Tue, 01 Dec 2026 09:15:00 -0000"};
        ASSERT_TRUE(addFrozenMessage(s, {"0", "3", "m1", "ann@b.org", "joe@a.com", "Subject: x\r\n\r\nhi\r\n",
                                         "[PeekTime] 1700000000\r\ntry 1\r\ntry 2\r\n"}));
    });
    {
        // The file has to be open for setFileTime, and ReadWrite opens it without emptying it. The
        // braces close it before its size is taken.
        QFile frozen(root.path() + "/spool/0/3/froz/m1");
        ASSERT_TRUE(frozen.open(QIODevice::ReadWrite));
        ASSERT_TRUE(frozen.setFileTime(frozenAt, QFileDevice::FileModificationTime));
    }
    // Read from disk because the stored file also holds the envelope lines and so is longer than
    // the message given above.
    const QByteArray frozenSize = QByteArray::number(disk("spool/0/3/froz/m1").size());

    // The steps share one server, and many rest on earlier ones. The external alias, for example,
    // is added before USERDEL so that the list after it shows the alias gone. A step without a
    // name prepares or completes a named one.
    const struct {
        const char* name;
        QByteArray send;
        // One element for each packet. The same bytes divided in another way do not match.
        QByteArrayList reply; // the packets, in order
    } steps[] = {
        {"", "DOMAINADD\ta.com\r\n", {ok}},
        {"DOMAINADD of an existing domain", "DOMAINADD\ta.com\r\n", {"-00231 Already exist\r\n"}},
        {"DOMAINADD takes any name that can name a folder", "DOMAINADD\tbad_domain!\r\n", {ok}},
        {"", "DOMAINDEL\tbad_domain!\r\n", {ok}},
        {"DOMAINADD refuses a name that cannot", "DOMAINADD\ta\\b\r\n", {known(Known::BadName)}},
        {"DOMAINDEL of an unknown domain", "DOMAINDEL\tb.com\r\n", {"-00059 POP3 domain not handled\r\n"}},
        {"", "USERADD\ta.com\tjoe\tpw\tU\r\n", {ok}},
        {"a new mailbox gets eight variables",
         "USERVARS\ta.com\tjoe\r\n",
         {listOk,
          "\"RealName\"\t\"??\"\r\n\"HomePage\"\t\"??\"\r\n\"Address\"\t\"??\"\r\n\"Telephone\"\t\"??\"\r\n"
          "\"MaxMBSize\"\t\"10000\"\r\n\"SmtpPerms\"\t\"MR\"\r\n\"ReceiveEnable\"\t\"1\"\r\n"
          "\"PopEnable\"\t\"1\"\r\n.\r\n"}},
        {"", "USERSETMPROC\ta.com\tjoe\r\n", {"+00101 OK\r\n"}},
        {"", "\"mailbox\"\r\n.\r\n", {ok}},
        {"FILELIST of a mailbox folder lists user.tab beside mailproc.tab",
         "\"FILELIST\"\t\"domains\\a.com\\joe\"\t\"*\"\r\n",
         {listOk, "\"mailproc.tab\"\t\"10\"\r\n\"user.tab\"\t\"" + QByteArray::number(userTab.size()) +
                      "\"\r\n.\r\n"}},
        {"", "EXALIASADD\tjoe@a.com\tjoe@b.org\r\n", {ok}},
        {"", "USERDEL\ta.com\tjoe\r\n", {ok}},
        {"USERDEL also removes the mailbox's external aliases", "EXALIASLIST\t*\r\n", {listOk, ".\r\n"}},
        {"USERVARS of a removed account",
         "USERVARS\ta.com\tjoe\r\n",
         {"-00157 Record not found in TAB file\r\n"}},
        {"", "USERADD\ta.com\tann\tpw\tU\r\n", {ok}},
        {"MLUSERLIST on a mailbox that is not a list",
         "MLUSERLIST\ta.com\tann\r\n",
         {"-00050 User is not a mailing list\r\n"}},
        {"ALIASDOMAINDEL of an unknown alias",
         "ALIASDOMAINDEL\tx.net\r\n",
         {"-00206 Domain alias not found\r\n"}},
        {"USERLIST of an unknown domain", "USERLIST\tnowhere.com\r\n", {listOk, ".\r\n"}},
        {"ALIASDOMAINLIST of an unknown domain", "ALIASDOMAINLIST\tnowhere.com\r\n", {listOk, ".\r\n"}},
        {"FILELIST of the custom mailbox folder of an unknown domain",
         "\"FILELIST\"\t\"cmdaliases\\nowhere.com\"\t\"*.tab\"\r\n",
         {"-00211 Listing directory not found\r\n"}},
        {"CUSTDOMSET without data lines for a custom domain that does not exist",
         "\"CUSTDOMSET\"\t\"none.example\"\r\n",
         {"+00101 OK\r\n"}},
        {"", ".\r\n", {ok}},
        {"CUSTDOMSET for the unnamed custom domain",
         "\"CUSTDOMSET\"\t\"\"\r\n",
         {"-00132 Bad tag ( From: , etc ... ) address\r\n"}},
        {"", "DOMAINADD\tc.com\r\n", {ok}},
        {"", "ALIASDOMAINADD\tc.com\tc.net\r\n", {ok}},
        {"DOMAINDEL also removes the domain's aliases", "DOMAINDEL\tc.com\r\n", {ok}},
        {"", "ALIASDOMAINLIST\r\n", {listOk, ".\r\n"}},
        {"USERSTAT lists LastLoginTimeDate before LastLoginIP",
         "USERSTAT\ts.com\tsam\r\n",
         {listOk,
          "\"RealAddress\"\t\"sam@s.com\"\r\n\"MailboxSize\"\t\"2048\"\r\n\"MailboxMessages\"\t\"12\"\r\n"
          "\"LastLoginTimeDate\"\t\"Tue, 01 Dec 2026 09:15:00 "
          "-0000\"\r\n\"LastLoginIP\"\t\"192.0.2.10\"\r\n.\r\n"}},
        {"FROZLIST tries of a frozen message with a log, dated by the log's peek time in UTC",
         "FROZLIST\r\n",
         {listOk, "\"m1\"\t\"0\"\t\"3\"\t\"<ann@b.org>\"\t\"<joe@a.com>\"\t\"2023-11-14 22:13:20\"\t\"" +
                      frozenSize + "\"\t\"1\"\t\"froz\"\r\n.\r\n"}},
        {"FROZDEL of a message that is not there", "FROZDEL\t0\t3\tgone\r\n", {ok}},
        {"FROZSUBMIT of a message that is not there",
         "FROZSUBMIT\t0\t3\tgone\r\n",
         {"-00164 Unable to move file\r\n"}},
        {"", "FROZDEL\t0\t3\tm1\r\n", {ok}},
        {"FROZSUBMIT of a message just deleted",
         "FROZSUBMIT\t0\t3\tm1\r\n",
         {"-00164 Unable to move file\r\n"}},
        {"", "FROZLIST\r\n", {listOk, ".\r\n"}},
        {"CFGFILEGET of a path that climbs out of the root",
         "CFGFILEGET\t../x.tab\r\n",
         {"-00214 Error in relative path syntax\r\n"}},
        {"", "CFGFILEGET\t\"..\\x.tab\"\r\n", {"-00214 Error in relative path syntax\r\n"}},
        {"CFGFILEGET of a file that is not there",
         "CFGFILEGET\tx.tab\r\n",
         {"-00019 Unable to open file\r\n"}},
        {"USERADD in a domain the server does not handle",
         "USERADD\tnowhere.com\tjoe\tpw\tU\r\n",
         {"-00059 POP3 domain not handled\r\n"}},
        {"", "USERADD\ta.com\tlist\tpw\tM\r\n", {ok}},
        {"MLUSERADD takes any permission text", "MLUSERADD\ta.com\tlist\tx@b.org\tQ\r\n", {ok}},
        {"", "MLUSERADD\ta.com\tlist\ty@b.org\tRW\r\n", {ok}},
        {"MLUSERLIST lists the permissions as given",
         "MLUSERLIST\ta.com\tlist\r\n",
         {listOk, "\"x@b.org\"\t\"Q\"\r\n\"y@b.org\"\t\"RW\"\r\n.\r\n"}},
    };
    // From here on the server holds its packets back, which packets() needs. The greeting has been
    // read before, in SetUp.
    server.setGated(true);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SCOPED_TRACE(step.send.constData());
        EXPECT_EQ(packets(step.send), step.reply);
        // Looked at right after the mailbox is made, before later steps add mailproc.tab and
        // remove joe.
        if (step.send.startsWith("USERADD\ta.com\tjoe")) {
            EXPECT_EQ(disk("domains/a.com/joe/user.tab"), userTab);
        }
    }
    // Lets the server send freely again before the fixture is taken down.
    server.setGated(false);
}

// An account, alias, link or custom domain that is not there, in a domain the server handles and
// in one it does not, as real servers of 1.26 and 1.27 answer it: most commands look the account
// up in the server's TAB file, some ask for the domain first.
TEST_F(ServerBehaviourTest, AMissingAccountOrDomainIsAnsweredAsARealServerDoes) {
    // These lines are written out and not taken from knownReply, so a wrong number in the
    // catalogue's table cannot hide by appearing on both sides of the comparison.
    const QByteArray recordNotFound = "-00157 Record not found in TAB file\r\n";
    const QByteArray domainNotHandled = "-00059 POP3 domain not handled\r\n";
    const QByteArray aliasNotFound = "-00028 Alias not found\r\n";
    const QByteArray linkNotFound = "-00046 POP3 link not found\r\n";
    server.withState([](ServerState& s) {
        // addMailbox also brings the domain a.com into being. It has to come first, because the
        // alias line below uses the domain's pointer without a check.
        s.accounts.addMailbox("a.com", "joe", "pw");
        // The link's remote user is bob, while the steps below ask for ann at the same host. A
        // lookup that ignored the user would find this link and answer OK.
        s.accounts.pop3Links.append({"a.com", "joe", "pop.b.org", "bob", "pw1", "CLR", true});
        s.accounts.domain("a.com")->aliases.append(FakeAlias{"info", "joe"});
        // One custom domain under another name than the one asked for, so CUSTDOMGET has to miss
        // in a list that is not empty.
        s.objects.customDomains = {{"shop.example", "\"smtp\"\n"}};
    });
    // "gone" is the missing account in a.com and nowhere.com the missing domain. The same command
    // often appears with both, since the reply tells which of the two the server looks for first:
    // USERVARS names the domain, USERSTAT the record.
    const struct {
        const char* name;
        QByteArray send;
        QByteArrayList reply; // the packets, in order
    } steps[] = {
        {"variables of a missing mailbox", "USERVARS\ta.com\tgone\r\n", {recordNotFound}},
        {"a variable set", "USERVARSSET\ta.com\tgone\t\"RealName\"\t\"Gone\"\r\n", {recordNotFound}},
        {"the members of a missing list", "MLUSERLIST\ta.com\tgone\r\n", {recordNotFound}},
        {"a member added", "MLUSERADD\ta.com\tgone\tx@b.org\tRW\r\n", {recordNotFound}},
        {"a member removed", "MLUSERDEL\ta.com\tgone\tx@b.org\r\n", {recordNotFound}},
        {"statistics", "USERSTAT\ta.com\tgone\r\n", {recordNotFound}},
        {"a password", "USERPASSWD\ta.com\tgone\tpw\r\n", {recordNotFound}},
        {"the mailbox deleted", "USERDEL\ta.com\tgone\r\n", {"-00012 User not found\r\n"}},
        {"its POP3 links, an empty list", "POPLNKLIST\ta.com\tgone\r\n", {"+00100 OK\r\n", ".\r\n"}},
        {"variables in a domain not handled", "USERVARS\tnowhere.com\tjoe\r\n", {domainNotHandled}},
        {"a variable set there",
         "USERVARSSET\tnowhere.com\tjoe\t\"RealName\"\t\"Joe\"\r\n",
         {domainNotHandled}},
        {"members there", "MLUSERLIST\tnowhere.com\tjoe\r\n", {domainNotHandled}},
        {"statistics there, a record not found", "USERSTAT\tnowhere.com\tjoe\r\n", {recordNotFound}},
        {"a member added there", "MLUSERADD\tnowhere.com\tjoe\tx@b.org\tRW\r\n", {domainNotHandled}},
        {"a member removed there", "MLUSERDEL\tnowhere.com\tjoe\tx@b.org\r\n", {domainNotHandled}},
        {"a password there", "USERPASSWD\tnowhere.com\tjoe\tpw\r\n", {domainNotHandled}},
        {"custom actions of a missing mailbox", "USERGETMPROC\ta.com\tgone\r\n", {recordNotFound}},
        {"custom actions stored for it", "USERSETMPROC\ta.com\tgone\r\n", {recordNotFound}},
        {"custom actions there", "USERGETMPROC\tnowhere.com\tjoe\r\n", {domainNotHandled}},
        {"custom actions stored there", "USERSETMPROC\tnowhere.com\tjoe\r\n", {domainNotHandled}},
        {"the aliases of a missing domain, an empty list",
         "ALIASLIST\tnowhere.com\t*\t*\r\n",
         {"+00100 OK\r\n", ".\r\n"}},
        {"an alias of a missing mailbox", "ALIASADD\ta.com\tsales\tgone\r\n", {recordNotFound}},
        {"an alias of a missing address", "ALIASADD\ta.com\tsales\tgone@a.com\r\n", {recordNotFound}},
        {"an alias in a missing domain", "ALIASADD\tnowhere.com\tsales\tjoe\r\n", {recordNotFound}},
        {"a missing alias removed", "ALIASDEL\ta.com\tsales\r\n", {aliasNotFound}},
        {"an alias of a missing domain removed", "ALIASDEL\tnowhere.com\tinfo\r\n", {aliasNotFound}},
        {"a missing link removed", "POPLNKDEL\ta.com\tjoe\tpop.b.org\tann\r\n", {linkNotFound}},
        {"a missing link switched off", "POPLNKENABLE\t0\ta.com\tjoe\tpop.b.org\tann\r\n", {linkNotFound}},
        {"a missing custom domain", "CUSTDOMGET\tgone.example\r\n", {"-00120 Not a custom domain\r\n"}},
        {"a domain alias of a missing domain", "ALIASDOMAINADD\tnowhere.com\tn.net\r\n", {domainNotHandled}},
        // An external alias is kept for any mailbox named, there or not.
        {"an external alias of a missing mailbox", "EXALIASADD\tgone@a.com\tg@b.org\r\n", {"+00000 OK\r\n"}},
        {"",
         "EXALIASLIST\tgone@a.com\r\n",
         {"+00100 OK\r\n", "\"b.org\"\t\"g\"\t\"a.com\"\t\"gone\"\r\n.\r\n"}},
        {"one of a missing domain", "EXALIASADD\tjoe@nowhere.com\tn@b.org\r\n", {"+00000 OK\r\n"}},
    };
    server.setGated(true);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SCOPED_TRACE(step.send.constData());
        // A refused USERSETMPROC is answered without a go-ahead, so no data lines may follow it.
        // The next step is a command again.
        EXPECT_EQ(packets(step.send), step.reply);
    }
    server.setGated(false);
    // Nothing was made or removed on the way.
    server.withState([](ServerState& s) {
        // External aliases are left out of these counts, because two steps above do add some.
        EXPECT_EQ(s.accounts.domains.size(), 1);
        EXPECT_EQ(s.accounts.domain("a.com")->mailboxes.size(), 1);
        EXPECT_EQ(s.accounts.domain("a.com")->aliases.size(), 1);
        EXPECT_EQ(s.accounts.pop3Links.size(), 1);
        // The request to switch off ann's link must not have reached bob's.
        EXPECT_TRUE(s.accounts.pop3Links.first().enabled);
        EXPECT_EQ(s.objects.customDomains.size(), 1);
    });
}

// A quoted field runs to its first double quote without a backslash before it; \" is a double
// quote and every other backslash stays. Values are listed between quotes as they are stored.
TEST_F(ServerBehaviourTest, QuotedFieldsAreReadAsTheServerReadsThem) {
    const QByteArray ok = "+00000 OK\r\n";
    ASSERT_EQ(exchange("DOMAINADD\ta.com\r\n"), ok);
    ASSERT_EQ(exchange("USERADD\ta.com\tjoe\tpw\tU\r\n"), ok);
    // The cases are raw strings, so each backslash shown is one that travels. In the fourth, the
    // first backslash stays and the second joins the quote after it, which leaves a, backslash,
    // quote, b. In the fifth, the last quote is used up by its backslash, and the field runs to
    // the end of the line.
    const struct {
        const char* name;
        QByteArray sent;   // the value field as it travels
        QByteArray stored; // the value as the server keeps and lists it
    } cases[] = {
        {"escaped quotes, a backslash kept", R"("Pat \"Q\" O\Brien")", R"(Pat "Q" O\Brien)"},
        {"plain quotes cut the value at the first", R"("Pat "Q" O\Brien")", "Pat "},
        {"two backslashes stay two", R"("a\\b")", R"(a\\b)"},
        {"a backslash before an escaped quote", R"("a\\"b")", R"(a\"b)"},
        {"a backslash before the closing quote makes it a character", R"("ab\")", R"(ab")"},
        {"an unquoted field as it stands", R"(x"y\)", R"(x"y\)"},
        {"an empty pair", R"("")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same variable. The last one sends two quote characters, which
        // is not an empty field: it survives the split at TAB and stores an empty value.
        ASSERT_EQ(exchange("USERVARSSET\ta.com\tjoe\t\"RealName\"\t" + c.sent + "\r\n"), ok);
        const QByteArray listed = exchange("USERVARS\ta.com\tjoe\r\n", true);
        // RealName is the first of a new mailbox's variables and keeps its place when it is set
        // again, so the reply has to begin with it.
        EXPECT_TRUE(listed.startsWith("+00100 OK\r\n\"RealName\"\t\"" + c.stored + "\"\r\n"))
            << listed.constData();
        // The stored value is compared as well. A list puts quotes around the value without
        // escaping those inside, so the listed line alone can be read in more than one way.
        server.withState([&](ServerState& s) {
            EXPECT_EQ(s.accounts.mailbox("a.com", "joe")->variables.value(0).value,
                      QString::fromLatin1(c.stored));
        });
    }
    // Every command reads its fields so, a password or a domain name as well.
    ASSERT_EQ(exchange("USERPASSWD\t\"a.com\"\tjoe\t\"p\\\"w\"\r\n"), ok);
    // The quoted domain was found as a.com, and the \" in the password became a plain double
    // quote.
    server.withState([](ServerState& s) { EXPECT_EQ(s.accounts.mailbox("a.com", "joe")->password, "p\"w"); });
}

TEST_F(ServerBehaviourTest, AliasNamesMayHoldWildcards) {
    const QByteArray ok = "+00000 OK\r\n";
    ASSERT_EQ(exchange("DOMAINADD\ta.com\r\n"), ok);
    ASSERT_EQ(exchange("USERADD\ta.com\tjoe\tpw\tU\r\n"), ok);
    // "*" and "?" are accepted in an alias name, while a blank and an "@" are refused as a bad
    // name.
    const struct {
        QByteArray alias;
        QByteArray reply;
    } cases[] = {
        {"*", ok},
        {"sales*", ok},
        {"s?les", ok},
        {"a b", known(Known::BadName)},
        {"x@y", known(Known::BadName)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias.constData());
        EXPECT_EQ(exchange("ALIASADD\ta.com\t" + c.alias + "\tjoe\r\n"), c.reply);
    }
    // The three accepted names come back as they were given, in the order they were added; the two
    // refused ones left nothing behind. Both arguments after the domain narrow the list, here to
    // any alias of joe.
    EXPECT_EQ(exchange("ALIASLIST\ta.com\t*\tjoe\r\n", true),
              "+00100 OK\r\n\"a.com\"\t\"*\"\t\"joe\"\r\n\"a.com\"\t\"sales*\"\t\"joe\"\r\n"
              "\"a.com\"\t\"s?les\"\t\"joe\"\r\n.\r\n");
    EXPECT_EQ(exchange("ALIASDEL\ta.com\t*\r\n"), ok);
}

TEST_F(ServerBehaviourTest, AByteAboveAsciiInACommandLineEndsTheSessionWithoutAReply) {
    // Two commands go out in one write. exchange reads the first reply, and the next line fetches
    // the second.
    ASSERT_EQ(exchange("DOMAINADD\ta.com\r\nUSERADD\ta.com\tjoe\tpw\tU\r\n"), "+00000 OK\r\n");
    ASSERT_EQ(readLine(), "+00000 OK\r\n");
    // Upload data may hold such bytes: the server stores them as sent.
    ASSERT_EQ(exchange("CFGFILESET\tw.tab\r\n"), "+00101 OK\r\n");
    // The escape \xe9 takes in all hex digits that follow it, so it is placed where a backslash
    // comes next. The same holds for the password below.
    ASSERT_EQ(exchange("caf\xe9\r\n.\r\n"), "+00000 OK\r\n");
    EXPECT_EQ(disk("w.tab"), "caf\xe9\n");

    // NOOP follows in the same write. If the server went on reading after the bad line, an answer
    // to it would turn up in rest.
    client.write("USERPASSWD\ta.com\tjoe\tp\xe9\r\nNOOP\r\n");
    client.waitForBytesWritten(Guard);
    QByteArray rest;
    // Collects whatever still comes until the server closes the connection; waitForReadyRead then
    // returns false.
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(Guard))
        rest += client.readAll();
    EXPECT_EQ(rest + client.readAll(), "");
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    // The line that ended the session was not carried out either: the old password stands.
    server.withState([](ServerState& s) { EXPECT_EQ(s.accounts.mailbox("a.com", "joe")->password, "pw"); });
}

TEST_F(ServerBehaviourTest, FrozenMessagesLiveInTheSpoolWithTheirEnvelope) {
    server.withState([](ServerState& s) {
        ASSERT_TRUE(addFrozenMessage(s, {"3", "7", "m1", "ann@b.org", "joe@a.com",
                                         "Subject: x\r\n\r\n.hi\r\n", "try 1\r\ntry 2\r\n"}));
    });
    const QByteArray file = disk("spool/3/7/froz/m1");
    const QList<QByteArray> lines = file.split('\n');
    // Guards the fixed indexes below, which would otherwise reach past the end of a shorter file.
    ASSERT_GE(lines.size(), 7);
    // The three lines before the envelope are not compared. The sender and the recipient were
    // given without angle brackets and are stored with them.
    EXPECT_EQ(lines[3], "MAIL FROM: <ann@b.org>");
    EXPECT_EQ(lines[4], "RCPT TO: <joe@a.com>");
    EXPECT_EQ(lines[5], "<<MAIL-DATA>>");
    // The message as SMTP carried it: its line ".hi" kept as "..hi".
    EXPECT_TRUE(file.endsWith("<<MAIL-DATA>>\nSubject: x\n\n..hi\n")) << file.constData();
    // Message and log were handed over with CR LF, yet both files hold LF ends.
    EXPECT_FALSE(file.contains('\r'));
    EXPECT_EQ(disk("spool/3/7/slog/m1"), "try 1\ntry 2\n");

    const QByteArray list = exchange("FROZLIST\r\n", true);
    const QList<QByteArray> fields = list.split('\n').value(1).chopped(1).split('\t');
    ASSERT_EQ(fields.size(), 9) << list.constData();
    EXPECT_EQ(fields[0], "\"m1\"");
    EXPECT_EQ(fields[3], "\"<ann@b.org>\"");
    // The listed size counts the file as it lies on disk, with LF ends and single stuffing, not
    // the longer form that FROZGETMSG sends.
    EXPECT_EQ(fields[6], '"' + QByteArray::number(file.size()) + '"');
    EXPECT_EQ(fields[7], "\"1\""); // a message with a log, however long
    EXPECT_EQ(fields[8], "\"froz\"");

    // The whole file, every line with CR LF and a leading dot doubled once more.
    QByteArray whole = file;
    // The line given as ".hi" is "..hi" in the file and "...hi" on the wire. A client that takes
    // off one dot gets the file's line back, not the message's.
    whole.replace("\n..hi", "\n...hi").replace("\n", "\r\n");
    EXPECT_EQ(exchange("FROZGETMSG\t3\t7\tm1\r\n", true), "+00100 OK\r\n" + whole + ".\r\n");
}

// A mailbox file holds a message as SMTP carried it, as a frozen copy does: a leading "." doubled.
TEST_F(ServerBehaviourTest, AMessageDeliveredIsStoredAsSmtpCarriedIt) {
    // No domain or mailbox is made first: deliver works on the folders alone. Without the read
    // flag the message counts as new.
    server.withState([](ServerState& s) {
        ASSERT_TRUE(serverfiles::deliver(s, "a.com", "joe", "1.msg", "Subject: x\r\n\r\n.\r\n..two\r\n.NET"));
    });
    // "." became "..", "..two" became "...two" and ".NET" became "..NET". The CR LF ends stay,
    // unlike in a frozen copy, and the last line gets no line end of its own.
    EXPECT_EQ(disk("domains/a.com/joe/Maildir/new/1.msg"), "Subject: x\r\n\r\n..\r\n...two\r\n..NET");
}

TEST_F(ServerBehaviourTest, AConnectorsSwitchIsAFileInThePop3LinksFolder) {
    // x.net is not a domain of this server. The "@" makes the entry a connector, which is accepted
    // all the same.
    ASSERT_EQ(exchange("POPLNKADD\t@x.net\tjoe\tpop.b.org\tjb\tpw\tCLR\r\n"), "+00000 OK\r\n");
    // The name is made of the remote user, "@" and the remote host, so neither the local domain
    // nor the mailbox appears in it.
    const QString switchFile = root.path() + "/pop3links/jb@pop.b.org.disabled";
    // Off comes before on, so the file has to appear and then vanish again. Its presence means
    // that the connector is switched off.
    const struct {
        QByteArray enable;
        bool fileThere;
        QByteArray shown;
    } cases[] = {{"0", true, "\"OFF\""}, {"1", false, "\"ON\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enable.constData());
        ASSERT_EQ(exchange("POPLNKENABLE\t" + c.enable + "\t@x.net\tjoe\tpop.b.org\tjb\r\n"),
                  "+00000 OK\r\n");
        EXPECT_EQ(QFileInfo::exists(switchFile), c.fileThere);
        // The end mark directly after the word shows that it is the last field of the last row.
        EXPECT_TRUE(exchange("POPLNKLIST\t@x.net\r\n", true).contains(c.shown + "\r\n.\r\n"));
    }
}

// FILELIST names the root folder in several ways, but never by a lone backslash: the server
// answers that one as a folder it cannot find.
TEST_F(ServerBehaviourTest, TheRootIsListedByEveryNameButALoneBackslash) {
    ASSERT_TRUE(QDir(root.path()).mkpath("filters"));
    // other.tab must be kept out by the pattern "probe*", and filters/probe3.tab shows that a
    // listing does not go down into subfolders.
    for (const char* name : {"probe1.tab", "probe2.tab", "other.tab", "filters/probe3.tab"}) {
        QFile file(root.path() + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x\n");
    }
    const QByteArray rootFiles = "+00100 OK\r\n\"probe1.tab\"\t\"2\"\r\n\"probe2.tab\"\t\"2\"\r\n.\r\n";
    // The names are C++ strings, so "\\" is a single backslash. In front of a folder name or a dot
    // it is accepted; alone it is refused.
    const std::pair<const char*, QByteArray> cases[] = {
        {"", rootFiles},
        {".", rootFiles},
        {"/", rootFiles},
        {"./", rootFiles},
        {"\\.", rootFiles},
        {"\\", "-00211 Listing directory not found\r\n"},
        {"\\filters", "+00100 OK\r\n\"probe3.tab\"\t\"2\"\r\n.\r\n"},
        {"\\nowhere", known(Known::DirectoryNotFound)},
    };
    for (const auto& [folder, reply] : cases) {
        SCOPED_TRACE(folder);
        // Asking for a list suits the refusals too, because readReply stops at a "-" line.
        EXPECT_EQ(exchange("\"FILELIST\"\t\"" + QByteArray(folder) + "\"\t\"probe*\"\r\n", true), reply);
    }
}

} // namespace

// A real server that has sent an upload's go-ahead takes the end of the connection for the end
// of the data, and is left without the file: the server's own file, a custom domain, a mailbox's
// mail processing, whether the connection was cut before the data or while the client waited.
TEST(UploadCut, TheEndOfTheConnectionAfterTheGoAheadRemovesTheFile) {
    // One folder serves all six rounds, three uploads in two ways. Each round lays its file down
    // again, since the one before ended with it removed.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    struct Upload {
        const char* name;
        QByteArray line;
        // Tells whether the upload's result exists. It runs inside withState, because a custom
        // domain is looked up in the server's state and not on disk.
        std::function<bool(ServerState&)> held; // the file or object is there
    };
    const auto file = [](const char* path) {
        // The path is copied into the lambda as a QString, since the lambda is kept in the list
        // and used long after this call.
        return [path = QString::fromLatin1(path)](ServerState& s) {
            return serverfiles::read(s, path).has_value();
        };
    };
    const std::vector<Upload> uploads = {
        {"a settings file", "CFGFILESET\tserver.tab\r\n", file("\\server.tab")},
        {"a custom domain", "\"CUSTDOMSET\"\t\"x.org\"\r\n",
         [](ServerState& s) { return s.objects.customDomain(QStringLiteral("x.org")) != nullptr; }},
        {"a mailbox's mail processing", "USERSETMPROC\ta.com\tjoe\r\n",
         file("\\domains\\a.com\\joe\\mailproc.tab")},
    };
    // Either the server cuts the connection itself after the go-ahead, or it falls silent and
    // leaves it to the client to give up.
    const FakeCorvane::Interruption ways[] = {FakeCorvane::Interruption::CutAfterGoAhead,
                                              FakeCorvane::Interruption::HoldAfterGoAhead};
    for (const Upload& u : uploads)
        for (const auto way : ways) {
            SCOPED_TRACE(std::string(u.name) +
                         (way == FakeCorvane::Interruption::CutAfterGoAhead ? ", cut" : ", held"));
            // A new server for each round, so no object or interruption is carried over. That is
            // also why DOMAINADD succeeds each time, although the domain's folder may still be on
            // disk.
            FakeCorvane server;
            server.withState([&](ServerState& s) { s.rootDir = root.path(); });
            installAccountHandlers(server);
            installServerObjectHandlers(server);
            ASSERT_TRUE(server.start());
            ASSERT_EQ(server.perform("DOMAINADD\ta.com\r\n"), "+00000 OK\r\n");
            // Needed by the mail processing upload, which is refused for a missing mailbox. The
            // other two run with the same setup.
            server.perform("USERADD\ta.com\tjoe\tpw\tU\r\n");
            // The file is there first.
            ASSERT_EQ(server.perform(u.line), "+00101 OK\r\n");
            // perform takes the upload line by line without a connection, so this first copy is
            // stored before the interruption is set.
            server.perform("\"x\"\r\n");
            server.perform(".\r\n");
            bool before = false;
            server.withState([&](ServerState& s) { before = u.held(s); });
            // Without this check the test would also pass if the file had never been stored.
            ASSERT_TRUE(before);

            // Takes the command word out of the line: what stands before the TAB, without quotes,
            // so "CUSTDOMSET" in quotes becomes the bare word.
            server.interruptAt(u.line.left(u.line.indexOf('\t')).replace("\"", ""), 1, way);
            QTcpSocket client;
            client.connectToHost(FakeCorvane::address(), server.port());
            ASSERT_TRUE(client.waitForConnected(Guard));
            ASSERT_TRUE(client.waitForReadyRead(Guard)); // the greeting
            client.readAll();
            client.write(u.line);
            QByteArray got;
            // Ends with the first full line, or when the connection closes or time runs out.
            while (!got.contains('\n') && client.waitForReadyRead(Guard))
                got += client.readAll();
            EXPECT_EQ(got, "+00101 OK\r\n");
            if (way == FakeCorvane::Interruption::HoldAfterGoAhead) {
                // The data goes out and finds no answer; the client gives up.
                client.write("\"y\"\r\n.\r\n");
                client.waitForBytesWritten(Guard);
                // Silence is the expected result here, so each held round spends the full 300
                // milliseconds.
                EXPECT_FALSE(client.waitForReadyRead(300));
                // abort closes the socket at once. For the server this is the end of the
                // connection in place of the end of the data.
                client.abort();
            } else {
                // The cut may already have been noticed while the reply was read, and
                // waitForDisconnected returns false on a closed socket. The state is therefore
                // asked first.
                EXPECT_TRUE(client.state() == QAbstractSocket::UnconnectedState ||
                            client.waitForDisconnected(Guard));
            }
            bool after = true;
            // The server notices the end of the connection on its own thread, some time after the
            // client. The loop looks up to 200 times, 10 milliseconds apart, so about two seconds,
            // and stops as soon as the file is gone.
            for (int i = 0; i < 200 && after; ++i) {
                server.withState([&](ServerState& s) { after = u.held(s); });
                if (after) QThread::msleep(10);
            }
            EXPECT_FALSE(after) << "the file outlived the cut upload";
        }
}
