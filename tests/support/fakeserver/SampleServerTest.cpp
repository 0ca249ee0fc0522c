// The sample server of the demo run, as the console will see it over the wire.
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace twtest;

namespace {

constexpr int Guard = 10000; // only keeps a broken server from hanging the test

QByteArray readLine(QTcpSocket& client) {
    while (!client.canReadLine())
        if (!client.waitForReadyRead(Guard)) return client.readAll();
    return client.readLine();
}

// A list reply: its status line, then the lines up to the one holding only ".".
QByteArrayList ask(QTcpSocket& client, const QByteArray& line) {
    client.write(line + "\r\n");
    client.waitForBytesWritten(Guard);
    QByteArrayList lines{readLine(client).trimmed()};
    if (!lines.first().startsWith("+")) return lines;
    for (QByteArray l = readLine(client); !l.isEmpty() && l != ".\r\n"; l = readLine(client))
        lines << l.chopped(2);
    return lines;
}

TEST(SampleServer, HoldsTheDemoDataBehindTheDemoAccount) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    FakeCorvane server({0, root.path(), QStringLiteral("1.25")});
    installAccountHandlers(server);
    QString failure;
    ASSERT_TRUE(loadSampleServer(server, &failure)) << failure.toStdString();
    ASSERT_TRUE(server.start());

    QTcpSocket client;
    client.connectToHost(FakeCorvane::address(), server.port());
    ASSERT_TRUE(client.waitForConnected(Guard));
    ASSERT_TRUE(readLine(client).startsWith("+00000"));
    client.write((SampleAccount + '\t' + SamplePassword + "\r\n").toLatin1());
    ASSERT_TRUE(readLine(client).startsWith("+00000"));

    const struct {
        QByteArray command;
        QByteArrayList lines; // the body, in order
    } cases[] = {
        {"DOMAINLIST", {"\"example.com\"", "\"4seasons.test\"", "\"mail.example.org\""}},
        {"USERLIST\texample.com",
         {"\"example.com\"\t\"joe\"\t\"joe-secret\"\t\"U\"",
          "\"example.com\"\t\"ann\"\t\"ann-secret\"\t\"U\"",
          "\"example.com\"\t\"staff\"\t\"staff-secret\"\t\"M\""}},
        {"MLUSERLIST\texample.com\tstaff",
         {"\"joe@example.com\"\t\"RW\"", "\"ann@example.com\"\t\"RW\"", "\"partner@example.org\"\t\"R\""}},
        // The server's eight variables of a new account, then what the sample wrote.
        {"USERVARS\texample.com\tstaff",
         {"\"RealName\"\t\"Staff list\"", "\"HomePage\"\t\"??\"", "\"Address\"\t\"??\"",
          "\"Telephone\"\t\"??\"", "\"MaxMBSize\"\t\"10000\"", "\"SmtpPerms\"\t\"MR\"",
          "\"ReceiveEnable\"\t\"1\"", "\"PopEnable\"\t\"1\"", "\"ListSender\"\t\"staff@example.com\"",
          "\"ClosedML\"\t\"1\""}},
        {"ALIASLIST\texample.com",
         {"\"example.com\"\t\"info\"\t\"joe\"", "\"example.com\"\t\"sales\"\t\"ann@example.com\""}},
        {"CUSTDOMLIST", {"\"lists.example.com\""}},
        {"ALIASDOMAINLIST", {"\"example.com\"\t\"example.net\""}},
        {"EXALIASLIST\t*", {"\"example.net\"\t\"joe.bloggs\"\t\"example.com\"\t\"joe\""}},
        {"POPLNKLIST",
         {"\"example.com\"\t\"joe\"\t\"pop.example.net\"\t\"jbloggs\"\t\"remote-secret\"\t\"CLR\"\t\"ON\"",
          "\"@example.com\"\t\"ann\"\t\"pop.isp.example\"\t\"catchall\"\t\"isp-secret\"\t\"APOP\"\t\"ON\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const QByteArrayList reply = ask(client, c.command);
        ASSERT_FALSE(reply.isEmpty());
        EXPECT_TRUE(reply.first().startsWith("+")) << reply.first().toStdString();
        EXPECT_EQ(reply.mid(1), c.lines);
    }

    // Every domain has its folder and every mailbox its user.tab, as the server made them.
    for (const QByteArray domain : {"example.com", "4seasons.test", "mail.example.org"}) {
        SCOPED_TRACE(domain.toStdString());
        EXPECT_EQ(ask(client, "\"FILELIST\"\t\"domains\\" + domain + "\"\t\"*\"").value(0), "+00100 OK");
        const QByteArrayList mailboxes = ask(client, "USERLIST\t" + domain);
        ASSERT_GT(mailboxes.size(), 1);
        for (const QByteArray& row : mailboxes.mid(1)) {
            const QByteArray name = row.split('\t').value(1).replace('"', "");
            EXPECT_EQ(
                ask(client, "\"FILELIST\"\t\"domains\\" + domain + "\\" + name + "\"\t\"user.tab\"").size(),
                2)
                << name.toStdString();
        }
    }

    // The mail is kept in Maildir form: joe's twelve messages lie in new and cur, tmp is empty,
    // and no mailbox has a "mailbox" folder.
    const auto count = [&](const QByteArray& folder) {
        const QByteArrayList reply =
            ask(client, "\"FILELIST\"\t\"domains\\example.com\\" + folder + "\"\t\"*\"");
        return reply.value(0) == "+00100 OK" ? int(reply.size()) - 1 : -1;
    };
    EXPECT_EQ(ask(client, "USERSTAT\texample.com\tjoe").value(3), "\"MailboxMessages\"\t\"12\"");
    EXPECT_EQ(count("joe\\Maildir\\new"), 4);
    EXPECT_EQ(count("joe\\Maildir\\cur"), 8);
    EXPECT_EQ(count("joe\\Maildir\\tmp"), 0);
    EXPECT_EQ(count("ann\\Maildir\\new"), 0);
    EXPECT_EQ(count("joe\\mailbox"), -1);

    // Two frozen messages with their logs; server.tab.
    // Each is listed at the peek time of its log.
    const QByteArrayList frozen = ask(client, "FROZLIST");
    EXPECT_EQ(frozen.size(), 3);
    EXPECT_TRUE(frozen.value(1).contains("\t\"2026-12-12 11:00:01\"\t")) << frozen.value(1).constData();
    EXPECT_TRUE(frozen.value(2).contains("\t\"2026-12-13 08:30:00\"\t")) << frozen.value(2).constData();
    EXPECT_TRUE(ask(client, "FROZGETLOG\t0\t3\tfrozen01.tmp").join('\n').contains("host not found"));
    EXPECT_TRUE(ask(client, "FROZGETLOG\t1\t7\tfrozen02.tmp").join('\n').contains("over quota"));
    EXPECT_TRUE(ask(client, "CFGFILEGET\tserver.tab").contains("\"RootDomain\"\t\"example.com\""));
}

} // namespace
