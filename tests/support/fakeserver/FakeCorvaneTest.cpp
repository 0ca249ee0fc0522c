// The fake server checked with a plain blocking client, independent of the library's sockets.
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/CommandTable.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

using namespace twtest;

namespace {

// Bounds for the blocking waits below; they only keep a broken server from hanging the test.
constexpr int Guard = 10000;

// Drives the fake server over real TCP connections with blocking sockets and checks the exact
// bytes that come back, the journal of received lines and the server's state. Each test gets a
// fresh fixture with its own started server, so knobs, journal and connection count never carry
// over between tests, only between the blocks or cases within one. A test usually sets knobs or
// handlers first, then connects, sends lines and reads replies. Because the server runs in its own
// thread, a test waits for a reply, a close or a journal length before it looks at what the server
// did. The two suites at the end need no server and check reply numbers and chunk splitting
// directly.
class FakeCorvaneTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The assertion returns from this helper only: a failed connection is recorded as a failure,
    // but the calling test goes on with an unconnected socket.
    void connectClient(QTcpSocket& client) {
        client.connectToHost(FakeCorvane::address(), server.port());
        ASSERT_TRUE(client.waitForConnected(Guard));
    }

    // No event loop runs in these tests, so the wait is what pushes the bytes out. It returns once
    // they are handed to the system, which does not mean the server has read them; tests that
    // depend on that call waitForJournal afterwards.
    static void send(QTcpSocket& client, const QByteArray& bytes) {
        client.write(bytes);
        client.waitForBytesWritten(Guard);
    }

    // A line may arrive in several pieces, so this keeps waiting until a whole one is buffered.
    // When the connection closes or the wait times out, it returns whatever is there, possibly
    // nothing, so the caller's comparison shows the partial bytes.
    static QByteArray readLine(QTcpSocket& client) {
        while (!client.canReadLine())
            if (!client.waitForReadyRead(Guard)) return client.readAll();
        return client.readLine();
    }

    // The loop ends on a close but also when Guard runs out, and the result does not tell which.
    // Callers that must know the connection really closed check client.state() as well.
    static QByteArray readUntilClosed(QTcpSocket& client) {
        QByteArray all;
        while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(Guard))
            all += client.readAll();
        return all + client.readAll();
    }

    FakeCorvane server;
};

TEST_F(FakeCorvaneTest, GreetingCarriesStampAndEditionAndUnknownCommandsGetTheEditionsNumber) {
    const struct {
        const char* edition;
        QByteArray badSyntax;
    } cases[] = {
        {"1.23", "-00108 Bad CTRL command syntax\r\n"},
        {"1.24", "-00108 Bad CTRL command syntax\r\n"},
        {"1.25", "-00103 Bad CTRL command syntax\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        // Set before connecting, since the greeting that names the edition goes out as soon as the
        // connection is accepted.
        server.setEdition(QString::fromLatin1(c.edition));
        QTcpSocket client;
        connectClient(client);
        const QByteArray greeting = readLine(client);
        ASSERT_TRUE(greeting.endsWith("\r\n"));
        // Dropping the line end and splitting at blanks puts the status in token 0, the bracketed
        // stamp in 1, the name in 2 and the edition in 3. The date at the end may add more tokens,
        // so only a minimum is asserted before indexing.
        const QList<QByteArray> tokens = greeting.chopped(2).split(' ');
        ASSERT_GE(tokens.size(), 5);
        EXPECT_EQ(tokens[0], "+00000");
        EXPECT_EQ(tokens[1], "<" + server.lastStamp() + ">");
        EXPECT_EQ(tokens[2], "Corvane");
        EXPECT_EQ(tokens[3], c.edition);
        EXPECT_EQ(greeting.count('\n'), 1);

        send(client, "FROBNICATE\tx\r\n");
        EXPECT_EQ(readLine(client), c.badSyntax);
    }
}

TEST_F(FakeCorvaneTest, NoopAnswersOkAndQuitAnswersOkThenCloses) {
    QTcpSocket client;
    connectClient(client);
    readLine(client);
    send(client, "NOOP\r\n");
    EXPECT_EQ(readLine(client), "+00000 OK\r\n");
    send(client, "QUIT\r\n");
    EXPECT_EQ(readUntilClosed(client), "+00000 OK\r\n");
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(server.journal(), (QList<QByteArray>{"NOOP\r\n", "QUIT\r\n"}));
}

TEST_F(FakeCorvaneTest, JournalKeepsEveryLineByteForByteIncludingATrailingFragment) {
    QTcpSocket client;
    connectClient(client);
    readLine(client);
    server.setRepliesEnabled(false);
    // Four complete lines and a fragment: a blank line counts as a line, a bare line feed ends one
    // too, and bytes above 127 must survive unchanged. "QU" has no line end, so it is not
    // journalled yet.
    send(client, "A\tb c\r\n\r\nno-cr\n\xe9t\xe9\r\nQU");
    ASSERT_TRUE(server.waitForJournal(4, Guard));
    // Closing the connection is what turns the pending "QU" into the fifth journal entry.
    client.disconnectFromHost();
    ASSERT_TRUE(server.waitForJournal(5, Guard));
    EXPECT_EQ(server.journal(), (QList<QByteArray>{"A\tb c\r\n", "\r\n", "no-cr\n", "\xe9t\xe9\r\n", "QU"}));
}

TEST_F(FakeCorvaneTest, GatedChunksReachTheClientOneReleaseAtATime) {
    server.setGreetingEnabled(false);
    // The text is 19 bytes long: 11 for the status line, 5 for "abc" and 3 for the dot, each with
    // its line end. Cutting at 3, 11 and 16 gives four chunks, the first cut falling inside the
    // status number.
    server.scriptReply("LIST", Reply::text("+00000 OK\r\nabc\r\n.\r\n").split({3, 11, 16}));
    server.setGated(true);
    QTcpSocket client;
    connectClient(client);
    send(client, "LIST\r\n");
    ASSERT_TRUE(server.waitForJournal(1, Guard));
    EXPECT_EQ(server.heldChunks(), 4);

    const QList<QByteArray> expected{"+00", "000 OK\r\n", "abc\r\n", ".\r\n"};
    for (int i = 0; i < expected.size(); ++i) {
        server.releaseChunks(1);
        QByteArray got;
        // One chunk may still arrive in several reads, so the loop collects until the expected
        // size is reached. After chunk 0, three of the four must still be held.
        while (got.size() < expected[i].size() && client.waitForReadyRead(Guard))
            got += client.read(expected[i].size() - got.size());
        EXPECT_EQ(got, expected[i]) << "chunk " << i;
        EXPECT_EQ(server.heldChunks(), static_cast<int>(expected.size()) - i - 1);
    }
}

TEST_F(FakeCorvaneTest, SilenceAndScriptedRepliesInOrder) {
    // No greeting: the first bytes the client sees answer its first command.
    server.setGreetingEnabled(false);
    server.setRepliesEnabled(false);
    QTcpSocket client;
    connectClient(client);
    send(client, "NOOP\r\n");
    // Makes sure the first NOOP has been read before any reply is scripted.
    ASSERT_TRUE(server.waitForJournal(1, Guard));
    // The silent NOOP got nothing: the next bytes belong to the scripted replies, in their order.
    server.scriptReply("noop", Reply::text("+00000 first\r\n"));
    server.scriptReply("NOOP", Reply::text("+00000 second\r\n"));
    send(client, "NOOP\r\nNOOP\r\n");
    EXPECT_EQ(readLine(client), "+00000 first\r\n");
    EXPECT_EQ(readLine(client), "+00000 second\r\n");
}

TEST_F(FakeCorvaneTest, DroppedConnections) {
    {
        SCOPED_TRACE("close after N bytes cuts the greeting");
        // The first 8 bytes are "+00000 <", so the cut at 10 falls two bytes into the stamp.
        server.setCloseAfterBytes(10);
        QTcpSocket client;
        connectClient(client);
        const QByteArray got = readUntilClosed(client);
        EXPECT_EQ(got.size(), 10);
        EXPECT_TRUE(got.startsWith("+00000 <"));
        server.setCloseAfterBytes(-1);
    }
    {
        SCOPED_TRACE("a reply that closes arrives whole, then the close");
        server.setGreetingEnabled(false);
        server.scriptReply("NOOP", Reply::text("+00000 OK\r\n").thenClose());
        QTcpSocket client;
        connectClient(client);
        send(client, "NOOP\r\n");
        EXPECT_EQ(readUntilClosed(client), "+00000 OK\r\n");
        EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    }
    {
        SCOPED_TRACE("dropConnections closes what is open");
        server.setGreetingEnabled(true);
        QTcpSocket client;
        connectClient(client);
        // Reading the greeting proves the server has taken the connection on; a client can count
        // as connected before that, and dropConnections might then find nothing to close. It also
        // leaves nothing unread, so the final read must be empty.
        readLine(client);
        server.dropConnections();
        EXPECT_EQ(readUntilClosed(client), "");
        EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    }
    {
        SCOPED_TRACE("a reset once the client has sent enough: nothing after it is read");
        server.setGreetingEnabled(false);
        server.setResetAfterReceiving(1000);
        // The scripted NOOP block above left a line in the journal, which would shift the entries
        // checked below.
        server.clearJournal();
        QTcpSocket client;
        connectClient(client);
        // The first line takes 602 bytes with its line end, leaving 398 of the 1000 for the
        // second, which is journalled as an unfinished fragment. The write is not waited for here,
        // as the reset may come before all of it is out; the waits inside readUntilClosed send it.
        client.write(QByteArray(600, 'a') + "\r\n" + QByteArray(200000, 'b'));
        readUntilClosed(client);
        EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
        ASSERT_TRUE(server.waitForJournal(2, Guard));
        const QList<QByteArray> journal = server.journal();
        EXPECT_EQ(journal.value(0).size(), 602);
        EXPECT_EQ(journal.value(1), QByteArray(398, 'b'));
        server.setResetAfterReceiving(-1);
    }
    // One connection for each block above.
    EXPECT_EQ(server.connectionCount(), 4);
}

TEST_F(FakeCorvaneTest, InterruptionsAtTheNthLineOfACommand) {
    // Each handled USERDEL counts; the interruption decides whether the second one is carried out.
    server.setGreetingEnabled(false);
    int handled = 0;
    // The handler holds a reference to a local and runs on the server's thread, so no USERDEL may
    // arrive once the test body has ended.
    server.setHandler("USERDEL", [&handled](Session&, const Request&) {
        ++handled;
        return Reply::text("+00000 OK\r\n");
    });
    const struct {
        const char* name;
        FakeCorvane::Interruption what;
        int handledAfter; // USERDEL lines carried out by the server of the two sent
        bool closed;
    } cases[] = {
        {"cut", FakeCorvane::Interruption::Cut, 1, true},
        {"cut after handling", FakeCorvane::Interruption::CutAfterHandling, 2, true},
        {"hold", FakeCorvane::Interruption::Hold, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handled = 0;
        server.clearJournal();
        // Counting starts at this call, so lines from earlier cases do not matter: the first
        // USERDEL below is answered and the second is interrupted. The lower-case name still
        // matches the capitals sent.
        server.interruptAt("userdel", 2, c.what);
        QTcpSocket client;
        connectClient(client);
        send(client, "USERDEL\ta\tb\r\n");
        EXPECT_EQ(readLine(client), "+00000 OK\r\n");
        send(client, "USERDEL\ta\tc\r\nNOOP\r\n");
        // A held connection is still read, so the NOOP becomes the third journal line. A cut one
        // may close before the NOOP is read, so only the two USERDEL lines can be relied on.
        ASSERT_TRUE(server.waitForJournal(c.closed ? 2 : 3, Guard));
        if (c.closed) {
            EXPECT_EQ(readUntilClosed(client), "");
            EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
        } else {
            // A held connection answers nothing more, not even NOOP, and stays open.
            EXPECT_FALSE(client.waitForReadyRead(300));
            EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
        }
        // Checked before the next connection, whose USERDEL runs the handler once more.
        EXPECT_EQ(handled, c.handledAfter);
        // The interruption is spent: a new connection is answered again.
        QTcpSocket next;
        connectClient(next);
        send(next, "USERDEL\ta\td\r\n");
        EXPECT_EQ(readLine(next), "+00000 OK\r\n");
    }
}

TEST_F(FakeCorvaneTest, AnUploadCutAfterHandlingTakesItsDataThenCloses) {
    // The upload is carried out with its last line; the answer to it never comes.
    server.setGreetingEnabled(false);
    QByteArrayList stored;
    server.setHandler("STORE", [&stored](Session& session, const Request&) {
        // From here on the session's lines go to this consumer before scripted replies and
        // handlers are considered. Returning nullopt takes a line without answering it, so the
        // client hears nothing between the go-ahead and the final dot.
        session.setLineConsumer(
            [&stored](Session& s, const Request& r) -> std::optional<Reply> {
                if (r.line != ".\r\n") {
                    stored << r.line;
                    return std::nullopt;
                }
                // Steps aside so that later lines reach the handlers again instead of being stored
                // as data.
                s.setLineConsumer(nullptr);
                return Reply::text("+00000 OK\r\n");
            },
            true);
        return Reply::text("+00101 OK\r\n");
    });
    server.interruptAt("STORE", 1, FakeCorvane::Interruption::CutAfterHandling);
    QTcpSocket client;
    connectClient(client);
    send(client, "STORE\r\n");
    EXPECT_EQ(readLine(client), "+00101 OK\r\n");
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
    send(client, "line one\r\n.\r\n");
    // The consumer does return an OK for the dot line, but the interruption closes the connection
    // before it is sent, so nothing arrives even though the data was stored.
    EXPECT_EQ(readUntilClosed(client), "");
    EXPECT_EQ(stored, QByteArrayList{"line one\r\n"});
}

TEST_F(FakeCorvaneTest, HandlersStateAndLineConsumersExtendTheProtocol) {
    // A handler table entry working on the server's data, and a session hook whose line consumer
    // takes the first line (as a login does) and then steps aside.
    server.withState([](ServerState& s) { s.hostName = QStringLiteral("mail.example.test"); });
    server.setHandler("HOSTNAME", [](Session& session, const Request& request) {
        return Reply::text("+00000 \"" + session.state().hostName.toLatin1() + "\"\t" + request.field(1) +
                           "\r\n");
    });
    // The hook runs before the greeting, so the consumer is in place before the client can send
    // anything. It stores field 0, here "HOSTNAME", as the user, which shows it does not treat the
    // line as a command.
    server.setSessionStartHook([](Session& session) {
        session.setLineConsumer([](Session& s, const Request& r) -> std::optional<Reply> {
            s.values().insert(QStringLiteral("user"), QString::fromLatin1(r.field(0)));
            s.setLineConsumer(nullptr);
            return Reply::text(okReply());
        });
    });
    QTcpSocket client;
    connectClient(client);
    const QByteArray greeting = readLine(client);
    EXPECT_TRUE(greeting.contains("@mail.example.test>")) << greeting.constData();
    send(client, "HOSTNAME\tx\r\n"); // taken by the consumer, not the table
    EXPECT_EQ(readLine(client), "+00000 OK\r\n");
    send(client, "HOSTNAME\tx\r\n");
    EXPECT_EQ(readLine(client), "+00000 \"mail.example.test\"\tx\r\n");
}

TEST_F(FakeCorvaneTest, TheCommandTableTakesWellFormedLinesOnly) {
    QTcpSocket client;
    connectClient(client);
    readLine(client);
    const QByteArray badSyntax = knownReply(Known::BadSyntax, server.edition());
    const struct {
        QByteArray line;
        QByteArray reply;
    } cases[] = {
        {"ALIASADD\ta.com\tjo\tjoe\r\n", "+00000 OK\r\n"},
        {"ALIASADD\ta.com\tjo\r\n", badSyntax},                    // a field short
        {"DOMAINLIST\t*\t*\r\n", badSyntax},                       // a field too many
        {"POPLNKENABLE\ta.com\tjoe\tb.org\tjb\t1\r\n", badSyntax}, // the flag must lead
        {"USERVARSSET\ta.com\tjoe\t\"RealName\"\r\n", badSyntax},  // a name without value
        {"\"FILELIST\"\t\"a\"\t\"*\"\r\n", "+00100 OK\r\n.\r\n"},  // quoted command word
        {"USERLIST\t*\t*\r\n", "+00100 OK\r\n.\r\n"},
        {"USERADD\ta.com\tjoe\t\tU\r\n", badSyntax}, // the empty field vanishes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        send(client, c.line);
        QByteArray got = readLine(client);
        // List replies span two lines, the status and the closing dot. The second is read only
        // after a positive status, because a refusal is a single line and another read would block
        // until Guard runs out.
        if (got.startsWith("+") && c.reply.endsWith(".\r\n")) got += readLine(client);
        EXPECT_EQ(got, c.reply);
    }

    // An upload: "+00101 OK", the data up to the line holding only ".", then the reply.
    send(client, "CFGFILESET\tx.tab\r\n");
    EXPECT_EQ(readLine(client), "+00101 OK\r\n");
    // Only a line that is exactly "." ends the data. The ".." line is kept as sent, with no dot
    // removed, and the closing line itself is not stored.
    send(client, "a\tb\r\n..\r\n.\r\n");
    EXPECT_EQ(readLine(client), "+00000 OK\r\n");
    server.withState([](ServerState& st) {
        ASSERT_EQ(st.uploads.size(), 1);
        EXPECT_EQ(st.uploads[0].commandLine, "CFGFILESET\tx.tab\r\n");
        EXPECT_EQ(st.uploads[0].data, "a\tb\r\n..\r\n");
    });
}

TEST_F(FakeCorvaneTest, LoginTakesThePasswordOrTheDigestOfStampAndPassword) {
    // With a control account present, the first line of a connection is taken as a login. The
    // other tests add no account and send commands straight away.
    server.withState(
        [](ServerState& st) { st.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("pw")); });
    // The greeting is read before lastStamp is asked for, so the stamp belongs to this connection.
    // The NOOP then shows whether the session lives on: an accepted login yields two lines, a
    // refused one only its error, since the second read meets a closed connection and returns
    // nothing.
    auto login = [&](const std::function<QByteArray(const QByteArray& stamp)>& line) {
        QTcpSocket client;
        connectClient(client);
        readLine(client);
        send(client, line(server.lastStamp()));
        QByteArray reply = readLine(client);
        send(client, "NOOP\r\n");
        return reply + readLine(client);
    };
    EXPECT_EQ(login([](const QByteArray&) { return QByteArray("admin\tpw\r\n"); }),
              "+00000 OK\r\n+00000 OK\r\n");
    // The digest form is marked by "#" and is the hex MD5 of the stamp, with its angle brackets,
    // followed directly by the password. lastStamp leaves the brackets out, so they are put back
    // here.
    EXPECT_EQ(login([](const QByteArray& stamp) {
                  return "admin\t#" +
                         QCryptographicHash::hash("<" + stamp + ">pw", QCryptographicHash::Md5).toHex() +
                         "\r\n";
              }),
              "+00000 OK\r\n+00000 OK\r\n");
    // A bad login is refused and the connection closed: the NOOP behind it gets nothing.
    EXPECT_EQ(login([](const QByteArray&) { return QByteArray("admin\tPW\r\n"); }),
              "-00105 Bad controller login\r\n");
    // Even a built-in command is judged as a login when it comes first.
    EXPECT_EQ(login([](const QByteArray&) { return QByteArray("NOOP\r\n"); }),
              "-00105 Bad controller login\r\n");
}

// A number means nothing without its edition: -00231 is a bad name in 1.23 but an existing domain
// in 1.25, and that same domain error is -00232 in 1.24.
TEST(ReplyCatalog, NumbersFollowTheEdition) {
    EXPECT_EQ(knownReply(Known::DomainExists, QStringLiteral("1.22")), "-00109 Domain already exist\r\n");
    EXPECT_EQ(knownReply(Known::DomainExists, QStringLiteral("1.24")), "-00232 Domain already exist\r\n");
    EXPECT_EQ(knownReply(Known::DomainExists, QStringLiteral("1.25")), "-00231 Domain already exist\r\n");
    EXPECT_EQ(knownReply(Known::BadName, QStringLiteral("1.23")), "-00231 Name does not respect RFC822\r\n");
    EXPECT_EQ(knownReply(Known::CannotOpenFile, QStringLiteral("1.26")), "-00019 Unable to open file\r\n");
}

TEST(ReplyChunks, SplitsAtTheGivenOffsetsAndIgnoresUselessOnes) {
    // For six bytes, only 2 and 4 cut anything: the repeated 2 and the 0 would make empty chunks,
    // and 9 lies past the end.
    EXPECT_EQ(Reply::text("abcdef").split({2, 2, 0, 4, 9}).chunks(), (QList<QByteArray>{"ab", "cd", "ef"}));
    // Seven bytes in threes leave a shorter last chunk.
    EXPECT_EQ(Reply::text("abcdefg").splitEvery(3).chunks(), (QList<QByteArray>{"abc", "def", "g"}));
    EXPECT_TRUE(Reply::silence().chunks().isEmpty());
}

} // namespace
