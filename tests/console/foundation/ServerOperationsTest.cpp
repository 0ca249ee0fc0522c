// The server operations against a running server: what each one changes there, the status
// texts it shows and the result codes it returns.
#include "ConnectedConsole.h"
#include "console/foundation/CCommands125.h"
#include "platform/ui/MousePointer.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using platform::ui::Icon;
using twtest::ServerState;
using uiseam::text;

namespace {

// The fake server speaks 1.25.
class ServerOperations : public ConnectedConsole {
protected:
    // The domain and the mailboxes of a.com listed, as a window has them before it works on them.
    void ListMailboxes() {
        ASSERT_EQ(commands.DomainList(), ServerResult::Done);
        ASSERT_EQ(commands.UserList(QStringLiteral("a.com")), ServerResult::Done);
        statusLog.clear();
    }

    CCommands125 commands;
};

} // namespace

TEST_F(ServerOperations, EachKindOfObjectChangesOnTheServer) {
    const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe"), list = QStringLiteral("staff");
    struct Case {
        const char* status;
        std::function<ServerResult(ICommands&)> op;
        std::function<bool(ServerState&)> done;
    };
    const Case cases[] = {
        {"Adding Domain...", [&](ICommands& c) { return c.DomainAdd(QStringLiteral("b.org")); },
         [](ServerState& s) { return s.accounts.domain(QStringLiteral("b.org")) != nullptr; }},
        {"Adding Mailbox...",
         [&](ICommands& c) {
             QString name = QStringLiteral("ann");
             return c.UserAdd(d, name, QStringLiteral("x"), cvcomm121::cvUserStandard);
         },
         [](ServerState& s) {
             return s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("ann")) != nullptr;
         }},
        {"Adding Mailbox Variable...",
         [&](ICommands& c) {
             QString var = QStringLiteral("RealName");
             return c.UserVarsAdd(d, joe, var, QStringLiteral("Joe"));
         },
         [](ServerState& s) {
             const auto* m = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"));
             return m && !m->variables.isEmpty() && m->variables.last().value == "Joe";
         }},
        {"Adding Alias...", [&](ICommands& c) { return c.AliasAdd(d, joe, QStringLiteral("sales")); },
         [](ServerState& s) {
             const auto* dom = s.accounts.domain(QStringLiteral("a.com"));
             return dom && !dom->aliases.isEmpty() && dom->aliases.last().alias == "sales";
         }},
        {"Adding mailing list memeber...",
         [&](ICommands& c) {
             QString member = QStringLiteral("x@y.org"), permission = QStringLiteral("rw");
             return c.MLUserAdd(d, list, member, permission);
         },
         [](ServerState& s) {
             const auto* m = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("staff"));
             return m && !m->members.isEmpty() && m->members.last().address == "x@y.org";
         }},
        {"Adding External POP3 Link...",
         [&](ICommands& c) {
             QString remoteDomain = QStringLiteral("pop.b.org"), remoteUser = QStringLiteral("bob");
             return c.PopLinkAdd(d, joe, remoteDomain, remoteUser, QStringLiteral("pw"),
                                 QStringLiteral("CLR"));
         },
         [](ServerState& s) {
             return !s.accounts.pop3Links.isEmpty() && s.accounts.pop3Links.last().externalUser == "bob" &&
                    s.accounts.pop3Links.last().externalDomain == "pop.b.org";
         }},
        {"Adding POP3 Connector...",
         [&](ICommands& c) {
             return c.PopConnAdd(QStringLiteral("@a.com"), QStringLiteral("joe"), QStringLiteral("pop.c.net"),
                                 QStringLiteral("carl"), QStringLiteral("pw"), QStringLiteral("CLR"));
         },
         [](ServerState& s) {
             return !s.accounts.pop3Links.isEmpty() && s.accounts.pop3Links.last().localDomain == "@a.com";
         }},
        {"Adding Custom Domain...",
         [&](ICommands& c) {
             return c.CustDomAdd(QStringLiteral("c.net"), QStringLiteral("mailbox\tjoe@a.com\r\n"));
         },
         [](ServerState& s) { return s.objects.customDomain(QStringLiteral("c.net")) != nullptr; }},
        {"Adding Custom Mailbox...",
         [&](ICommands& c) {
             return c.cmdAliasAdd(d, QStringLiteral("robot"), QStringLiteral("external\tx\r\n"));
         },
         [&](ServerState& s) {
             return twtest::serverfiles::read(s, QStringLiteral("\\cmdaliases\\a.com\\robot.tab"))
                 .has_value();
         }},
        {"Saving Remote File...",
         [&](ICommands& c) {
             return c.FileWrite(QStringLiteral("notes.txt"), QStringLiteral("\\"),
                                QStringLiteral("hello\r\n"));
         },
         [](ServerState& s) {
             // The server keeps its files with LF line ends.
             return twtest::serverfiles::read(s, QStringLiteral("\\notes.txt")).value_or(QByteArray()) ==
                    "hello\n";
         }},
        {"Saving Custom Actions...",
         [&](ICommands& c) { return c.MProcSave(d, joe, QStringLiteral("redirect\tann@a.com\r\n")); },
         [](ServerState& s) {
             return twtest::serverfiles::read(s, QStringLiteral("\\domains\\a.com\\joe\\mailproc.tab"))
                 .has_value();
         }},
        {"Updating External Alias...",
         [&](ICommands& c) { return c.ExternalAliasUpdate(d, joe, QStringLiteral("joe@ext.org")); },
         [](ServerState& s) {
             return !s.accounts.externalAliases.isEmpty() &&
                    s.accounts.externalAliases.last().remote == "joe@ext.org";
         }},
    };
    for (const Case& c : cases) {
        ListMailboxes();
        EXPECT_EQ(c.op(commands), ServerResult::Done) << c.status;
        EXPECT_EQ(statusLog, (QStringList{QLatin1String(c.status), QStringLiteral("Connected.")}))
            << c.status;
        EXPECT_TRUE(State(c.done)) << c.status;
        EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
    }
}

TEST_F(ServerOperations, AFailingReplyIsShownOnlyOnceTheConsoleIsIdleAgain) {
    ListMailboxes();
    ui.message(text(QStringLiteral("The domain already exists on the server.")));
    EXPECT_EQ(commands.DomainAdd(QStringLiteral("a.com")), ServerResult::Failed);
    ui.message(text(QStringLiteral("The mailbox already exists on the server.")));
    QString joe = QStringLiteral("joe");
    EXPECT_EQ(commands.UserAdd(QStringLiteral("a.com"), joe, QStringLiteral("x"), cvcomm121::cvUserStandard),
              ServerResult::Failed);
    EXPECT_EQ(busyAtBox, (QList<bool>{false, false}));
    EXPECT_EQ(statusAtBox, (QStringList{QStringLiteral("Connected."), QStringLiteral("Connected.")}));
    EXPECT_EQ(statusLog, (QStringList{QStringLiteral("Adding Domain..."), QStringLiteral("Connected."),
                                      QStringLiteral("Adding Mailbox..."), QStringLiteral("Connected.")}));
}

TEST_F(ServerOperations, AValueTheServerCannotReadBackIsAWarningAndNothingIsSent) {
    ListMailboxes();
    const QString refusal = QStringLiteral("-99996 A value that ends with a backslash cannot be sent\r\n");
    ui.message(::testing::AllOf(::testing::HasSubstr("not sent to the server"),
                                ::testing::HasSubstr(refusal.toStdString())))
        .icon(Icon::Exclamation);
    server.clearJournal();
    QString var = QStringLiteral("Home");
    EXPECT_EQ(commands.UserVarsAdd(QStringLiteral("a.com"), QStringLiteral("joe"), var,
                                   QStringLiteral("C:\\mail\\")),
              ServerResult::Failed);
    EXPECT_EQ(server.journal(), QList<QByteArray>());
    server.withState([](ServerState& s) {
        for (const auto& v : s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables)
            EXPECT_NE(v.name, QStringLiteral("Home"));
    });
}

TEST_F(ServerOperations, ListsFillTheLibrarysObjects) {
    ListMailboxes();
    EXPECT_EQ(commands.UserVarsRefresh(QStringLiteral("a.com"), QStringLiteral("joe")), ServerResult::Done);
    QString var = QStringLiteral("Quota");
    ASSERT_EQ(commands.UserVarsAdd(QStringLiteral("a.com"), QStringLiteral("joe"), var, QStringLiteral("10")),
              ServerResult::Done);
    ASSERT_EQ(commands.UserVarsRefresh(QStringLiteral("a.com"), QStringLiteral("joe")), ServerResult::Done);
    ASSERT_EQ(commands.UserVarsSet(QStringLiteral("a.com"), QStringLiteral("joe"), var, QStringLiteral("20")),
              ServerResult::Done);
    const bool set = State([](ServerState& s) {
        const auto* m = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"));
        return m && !m->variables.isEmpty() && m->variables.last().value == "20";
    });
    EXPECT_TRUE(set);

    cvcomm121::SearchResults hits;
    EXPECT_EQ(commands.UserSearch(QStringLiteral("a.com"), QStringLiteral("jo*"), hits), ServerResult::Done);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[1].Mailbox, "joe");
}

TEST_F(ServerOperations, ExpectedMissingMailProcessingFileIsNoFailure) {
    ListMailboxes();
    const auto mailProc = [] {
        return modStartup::ServerObject->Domains()->Item("a.com")->Users()->Item("joe")->MailProc();
    };
    EXPECT_EQ(commands.MProcGet(QStringLiteral("a.com"), QStringLiteral("joe"), true), ServerResult::Done);
    EXPECT_EQ(mailProc(), "");
    EXPECT_TRUE(ui.shown().empty());
    ui.message(text(QStringLiteral("The file could not be located on the server."))).icon(Icon::Exclamation);
    EXPECT_EQ(commands.MProcGet(QStringLiteral("a.com"), QStringLiteral("joe"), false), ServerResult::Failed);
    EXPECT_EQ(mailProc(), "");
}

TEST_F(ServerOperations, FrozenMessagesDeletedAsABatchKeepTheConsoleBusyUntilTheLast) {
    server.withState([](ServerState& s) {
        for (const char* file : {"m1", "m2", "m3"})
            twtest::addFrozenMessage(s, {QStringLiteral("0"), QStringLiteral("1"), QLatin1String(file),
                                         QStringLiteral("a@b.c"), QStringLiteral("d@e.f"),
                                         "Subject: x\r\n\r\nx\r\n", QByteArray()});
    });
    ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    ASSERT_EQ(modStartup::ServerObject->FrozList()->Count(), 3);
    statusLog.clear();

    const std::pair<const char*, int> steps[] = {{"m1", 2}, {"m2", 0}, {"m3", 1}};
    QList<bool> busy;
    QList<platform::ui::MousePointer> pointers;
    for (const auto& [file, place] : steps) {
        EXPECT_EQ(commands.FrozDelete(QLatin1String(file), place), ServerResult::Done) << file;
        busy << modGeneral::IsBusy();
        pointers << platform::ui::mousePointer();
    }
    EXPECT_EQ(statusLog, (QStringList{QStringLiteral("Removing m1..."), QStringLiteral("Removing m2..."),
                                      QStringLiteral("Removing m3..."), QStringLiteral("Connected.")}));
    EXPECT_EQ(busy, (QList<bool>{true, true, false}));
    using P = platform::ui::MousePointer;
    EXPECT_EQ(pointers, (QList<P>{P::Hourglass, P::Hourglass, P::Default}));
    EXPECT_EQ(modStartup::ServerObject->FrozList()->Count(), 0);
    const int left = State([](ServerState& s) {
        return int(QDir(twtest::serverfiles::localPath(s, QStringLiteral("\\spool\\0\\1\\frozen")))
                       .entryList(QDir::Files)
                       .size());
    });
    EXPECT_EQ(left, 0);
}

TEST_F(ServerOperations, ABatchOfOneEndsWithRestoreStatus) {
    server.withState([](ServerState& s) {
        twtest::addFrozenMessage(s, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("m1"),
                                     QString(), QStringLiteral("d@e.f"), "x\r\n", QByteArray()});
    });
    ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    EXPECT_EQ(commands.FrozDelete(QStringLiteral("m1"), 2), ServerResult::Done);
    EXPECT_TRUE(modGeneral::IsBusy());
    commands.RestoreStatus();
    EXPECT_FALSE(modGeneral::IsBusy());
    EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
}

TEST_F(ServerOperations, RewrittenNamesReachTheCallerOnlyWhereTheyShould) {
    ASSERT_EQ(commands.DomainList(), ServerResult::Done);
    QString alias = QStringLiteral("123");
    EXPECT_EQ(commands.DomainAliasAdd(QStringLiteral("a.com"), alias), ServerResult::Done);
    EXPECT_EQ(alias, "{123}");
    EXPECT_TRUE(
        State([](ServerState& s) { return s.objects.domainAlias(QStringLiteral("123")) != nullptr; }));

    const QString domain = QStringLiteral("123");
    QString copy = domain;
    EXPECT_EQ(commands.DomainAdd(copy), ServerResult::Done);
    EXPECT_EQ(copy, "123");
    EXPECT_TRUE(State([](ServerState& s) { return s.accounts.domain(QStringLiteral("123")) != nullptr; }));

    ASSERT_EQ(commands.UserList(QStringLiteral("a.com")), ServerResult::Done);
    QString member = QStringLiteral("x@y.org"), permission = QStringLiteral("rw");
    EXPECT_EQ(commands.MLUserAdd(QStringLiteral("a.com"), QStringLiteral("staff"), member, permission),
              ServerResult::Done);
    EXPECT_EQ(permission, "RW");
}

TEST_F(ServerOperations, AConnectorIsDeletedByItsListKey) {
    server.withState([](ServerState& s) {
        s.accounts.pop3Links.append({QStringLiteral("@a.com"), QStringLiteral("joe"),
                                     QStringLiteral("pop.b.org"), QStringLiteral("bob1"),
                                     QStringLiteral("pw"), QStringLiteral("CLR"), true});
    });
    ASSERT_EQ(commands.PopConnList(), ServerResult::Done);
    const auto connectors = modStartup::ServerObject->POP3Connectors()->NewEnum();
    ASSERT_EQ(connectors.size(), 1);
    const QString listKey = modGeneral::ToListKey(QStringLiteral("joe:@a.com:pop.b.org:bob1"));
    ASSERT_EQ(listKey, "{joe:@a.com:pop.b.org:bob1}");
    EXPECT_EQ(commands.PopConnEnable(listKey, false), ServerResult::Done);
    // A switched-off connector is a file named after its remote account in the server's pop3links folder.
    EXPECT_TRUE(State([](ServerState& s) {
        return twtest::serverfiles::read(s, QStringLiteral("\\pop3links\\bob1@pop.b.org.disabled"))
            .has_value();
    }));
    EXPECT_EQ(commands.PopConnDelete(listKey), ServerResult::Done);
    EXPECT_EQ(State([](ServerState& s) { return int(s.accounts.pop3Links.size()); }), 0);
    EXPECT_EQ(modStartup::ServerObject->POP3Connectors()->Count(), 0);
}

TEST_F(ServerOperations, FileOutValuesAreSetAlsoWhenTheOperationFails) {
    QString data = QStringLiteral("left over");
    ui.message(text(QStringLiteral("The file could not be located on the server."))).icon(Icon::Exclamation);
    EXPECT_EQ(commands.FileRead(QStringLiteral("missing.txt"), QStringLiteral("\\"), data),
              ServerResult::Failed);
    EXPECT_EQ(data, "");
    EXPECT_EQ(busyAtBox, QList<bool>{false});

    ASSERT_EQ(commands.FileWrite(QStringLiteral("here.txt"), QStringLiteral("\\"), QStringLiteral("a\r\n")),
              ServerResult::Done);
    bool exists = false;
    // A listing names the root as the empty folder: the server finds no folder "\".
    EXPECT_EQ(commands.FileExists(QStringLiteral("here.txt"), QString(), exists), ServerResult::Done);
    EXPECT_TRUE(exists);
    EXPECT_EQ(commands.FileRead(QStringLiteral("here.txt"), QStringLiteral("\\"), data), ServerResult::Done);
    EXPECT_EQ(data, "a\r\n");
}

TEST_F(ServerOperations, AFileSizeBeyondThirtyTwoBitsSaturates) {
    const QString local =
        State([](ServerState& s) { return twtest::serverfiles::localPath(s, "\\big.bin"); });
    ASSERT_TRUE(State([](ServerState& s) { return twtest::serverfiles::write(s, "\\big.bin", "x"); }));
    QFile big(local);
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.resize(qint64(5) << 30)); // sparse: takes no room on disk
    big.close();
    qint32 size = 0;
    EXPECT_EQ(commands.FileSize(QStringLiteral("big.bin"), QString(), size), ServerResult::Done);
    EXPECT_EQ(size, std::numeric_limits<qint32>::max());
    ASSERT_TRUE(State([](ServerState& s) { return twtest::serverfiles::write(s, "\\small.bin", "12345"); }));
    EXPECT_EQ(commands.FileSize(QStringLiteral("small.bin"), QString(), size), ServerResult::Done);
    EXPECT_EQ(size, 5);
}

TEST_F(ServerOperations, AnErrorOfTheLibraryIsAWarningAndTheConsoleIsIdleAgain) {
    // No domain list yet: the library has no such domain and raises.
    ui.message(text(QStringLiteral("Invalid procedure call or argument"))).icon(Icon::Exclamation);
    EXPECT_EQ(commands.UserList(QStringLiteral("a.com")), ServerResult::Failed);
    EXPECT_EQ(statusText, "Connected.");
    EXPECT_FALSE(modGeneral::IsBusy());
    EXPECT_EQ(busyAtBox, QList<bool>{false});
    EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);

    // In the middle of a batch as well.
    ui.message(text(QStringLiteral("Invalid procedure call or argument")));
    EXPECT_EQ(commands.FrozDelete(QStringLiteral("nothing"), 0), ServerResult::Failed);
    EXPECT_FALSE(modGeneral::IsBusy());
}
