// The server operations against a running server: what each one changes there, the status
// texts it shows and the result codes it returns.
#include "ConnectedConsole.h"
#include "PrivateFolders.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "platform/ui/MousePointer.h"
#include "tests/support/Pump.h"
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

// A frozen message in the queue's first folders.
const twtest::FakeFrozenMessage kFrozen01{QStringLiteral("0"),
                                          QStringLiteral("1"),
                                          QStringLiteral("frozen01.tmp"),
                                          QStringLiteral("a@a.com"),
                                          QStringLiteral("x@y.org"),
                                          "Subject: x\r\n\r\nbody\r\n",
                                          {}};

// The fake server speaks 1.25.
class ServerOperations : public ConnectedConsole {
protected:
    // The domain and the mailboxes of a.com listed, as a window has them before it works on them.
    void ListMailboxes() {
        // The domains come first because UserList looks its domain up among those the console
        // holds and refuses one it does not hold as gone. A failed ASSERT here leaves only this
        // helper, so a caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(commands.DomainList(), ServerResult::Done);
        ASSERT_EQ(commands.UserList(QStringLiteral("a.com")), ServerResult::Done);
        // The two listings write status texts of their own. Dropping them lets a test compare the
        // whole log with the texts of the operation it is about.
        statusLog.clear();
    }

    // One entry of each kind the windows name, made through the operations: joe's POP3 link
    // bob@pop.b.org, the connector of carl@pop.c.net to joe, the custom domain c.net, the custom
    // mailbox robot@a.com, joe's alias sales and variable Quota, staff's member x@y.org.
    void AddOneOfEach() {
        // The adds name the domain a.com, the mailbox joe and the mailing list staff, so the
        // caller lists the mailboxes first. The entries made here are the ones the later tables
        // refer to by key, so a changed name or address has to be changed in those rows too.
        const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe");
        QString link = QStringLiteral("bob"), linkServer = QStringLiteral("pop.b.org");
        ASSERT_EQ(commands.PopLinkAdd(d, joe, linkServer, link, QStringLiteral("pw"), QStringLiteral("CLR")),
                  ServerResult::Done);
        ASSERT_EQ(commands.PopConnAdd(QStringLiteral("@a.com"), joe, QStringLiteral("pop.c.net"),
                                      QStringLiteral("carl"), QStringLiteral("pw"), QStringLiteral("CLR")),
                  ServerResult::Done);
        // The actions of a custom domain are passed as text: one line per action, fields separated
        // by tabs, each line ended with CR LF.
        ASSERT_EQ(commands.CustDomAdd(QStringLiteral("c.net"), QStringLiteral("mailbox\tjoe@a.com\r\n")),
                  ServerResult::Done);
        ASSERT_EQ(commands.cmdAliasAdd(d, QStringLiteral("robot"), QStringLiteral("external\tx\r\n")),
                  ServerResult::Done);
        QString var = QStringLiteral("Quota"), member = QStringLiteral("x@y.org"), rw = QStringLiteral("rw");
        ASSERT_EQ(commands.AliasAdd(d, joe, QStringLiteral("sales")), ServerResult::Done);
        ASSERT_EQ(commands.UserVarsAdd(d, joe, var, QStringLiteral("10")), ServerResult::Done);
        ASSERT_EQ(commands.MLUserAdd(d, QStringLiteral("staff"), member, rw), ServerResult::Done);
    }
    // Every list read as the windows have it.
    void ReadAll() {
        // The order goes from the outside in: domains, then the mailboxes of a.com, then what
        // hangs on joe and staff. A list read for an account the console does not hold would be
        // refused instead of sent. Reading a second time also makes the console drop what has
        // vanished from the server since.
        const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe");
        ASSERT_EQ(commands.DomainList(), ServerResult::Done);
        ASSERT_EQ(commands.UserList(d), ServerResult::Done);
        ASSERT_EQ(commands.CmdAliasList(d), ServerResult::Done);
        ASSERT_EQ(commands.AliasList(d, joe), ServerResult::Done);
        ASSERT_EQ(commands.UserVarsRefresh(d, joe), ServerResult::Done);
        ASSERT_EQ(commands.MLUserList(d, QStringLiteral("staff")), ServerResult::Done);
        ASSERT_EQ(commands.PopLinkList(d, joe), ServerResult::Done);
        ASSERT_EQ(commands.PopConnList(), ServerResult::Done);
        ASSERT_EQ(commands.CustDomList(), ServerResult::Done);
        ASSERT_EQ(commands.DomainAliasList(d), ServerResult::Done);
        ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    }

    // The fixture is built anew for each test, so what this object remembers, such as the last
    // missing entry, does not carry over from one test to the next.
    CCommands125 commands;
};

} // namespace

// Runs a table of operations against one server. Each row is checked from three sides: the result
// code, the exact sequence of status texts, and the state of the server afterwards. The rows share
// the server and their changes add up, so a new row must not add an entry that an earlier one has
// already made.
TEST_F(ServerOperations, EachKindOfObjectChangesOnTheServer) {
    const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe"), list = QStringLiteral("staff");
    // The status is the text shown while the operation runs. The last member looks at the server's
    // own state rather than at the console's lists, so an operation that changed nothing but the
    // console would fail its row.
    struct Case {
        const char* status;
        std::function<ServerResult(ICommands&)> op;
        std::function<bool(ServerState&)> done;
    };
    // Most checks look at the last element of a list, which works because a new entry is appended
    // and each row is checked right after its own operation.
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
             // The null and empty tests come before last(), which must not be called on an empty
             // list. A missing mailbox or variable then fails the row instead of crashing the
             // test.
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
             // Connectors and links sit in the same list on the server. The link of the row before
             // is still in it, so the local domain "@a.com" is what tells that the last entry is
             // the connector.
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
             // The file goes to the root folder, written as a single backslash, and its text is
             // sent with CR LF line ends.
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
             // The custom actions of a mailbox are the file mailproc.tab in the mailbox's own
             // folder, so the path is built from the domain and then the mailbox name.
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
        // Listing again for every row gives the operation current lists to work on and empties the
        // status log, without which the comparison below would also see the texts of the rows
        // before.
        ListMailboxes();
        EXPECT_EQ(c.op(commands), ServerResult::Done) << c.status;
        // Comparing the whole list rather than looking for the text shows two things at once: the
        // operation announced itself exactly once, and the idle text came back after it.
        EXPECT_EQ(statusLog, (QStringList{QLatin1String(c.status), QStringLiteral("Connected.")}))
            << c.status;
        // State hands the server's state to the function and returns the function's result, so the
        // check itself runs in the test where EXPECT can report the row.
        EXPECT_TRUE(State(c.done)) << c.status;
        EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
    }
}

// A box is modal, so the state of the console at the moment it opens is what the user sees behind
// it. The fixture records the busy flag and the status text at each box, and the test compares
// these records after two failing additions.
TEST_F(ServerOperations, AFailingReplyIsShownOnlyOnceTheConsoleIsIdleAgain) {
    ListMailboxes();
    // The expected box is announced before the call, because it opens and is answered while
    // DomainAdd is still running.
    ui.message(text(QStringLiteral("The domain already exists on the server.")));
    EXPECT_EQ(commands.DomainAdd(QStringLiteral("a.com")), ServerResult::Failed);
    ui.message(text(QStringLiteral("The mailbox already exists on the server.")));
    QString joe = QStringLiteral("joe");
    EXPECT_EQ(commands.UserAdd(QStringLiteral("a.com"), joe, QStringLiteral("x"), cvcomm121::cvUserStandard),
              ServerResult::Failed);
    // One entry per box: both times the busy state had ended before the box opened. Looking at the
    // flag after the calls would not show this, since by then it is reset either way.
    EXPECT_EQ(busyAtBox, (QList<bool>{false, false}));
    EXPECT_EQ(statusAtBox, (QStringList{QStringLiteral("Connected."), QStringLiteral("Connected.")}));
    // A failing operation leaves the same pair of texts as one that works: its own, then the idle
    // text.
    EXPECT_EQ(statusLog, (QStringList{QStringLiteral("Adding Domain..."), QStringLiteral("Connected."),
                                      QStringLiteral("Adding Mailbox..."), QStringLiteral("Connected.")}));
}

// What the server could not take as typed is told as the console's refusal, and nothing of it is
// sent: a value it would read back otherwise, a letter beyond ASCII in a command, and in upload
// data a letter the code page has no byte for (it would be written as "?").
TEST_F(ServerOperations, WhatTheServerCannotTakeAsTypedIsTheConsolesWarningAndNothingIsSent) {
    // The last member is a part of the expected warning, searched for as a substring, since the
    // reason stands after a fixed opening sentence.
    const struct {
        const char* what;
        std::function<ServerResult(CVCommands&)> call;
        const char* why;
    } cases[] = {
        {"a value that ends with a backslash",
         [](CVCommands& c) {
             QString var = QStringLiteral("Home");
             return c.UserVarsAdd(QStringLiteral("a.com"), QStringLiteral("joe"), var,
                                  QStringLiteral("C:\\mail\\"));
         },
         "A value in it ends with a backslash"},
        {"a letter beyond ASCII in a value",
         [](CVCommands& c) {
             QString var = QStringLiteral("Home");
             // The bytes C3 BC are UTF-8 for one letter, u with diaeresis. The source spells them
             // as escapes, so the test does not depend on the encoding the file is compiled with.
             return c.UserVarsAdd(QStringLiteral("a.com"), QStringLiteral("joe"), var,
                                  QString::fromUtf8("B\xc3\xbcro"));
         },
         "holds a letter beyond plain ASCII"},
        {"a letter outside the code page in a custom domain's actions",
         [](CVCommands& c) {
             // The d in the middle is written as \x64 because a plain d after \xb3 would be read
             // as one more hex digit of that escape. The first letter, the bytes C5 81, is the one
             // the expected warning names.
             return c.CustDomAdd(QStringLiteral("lists.example.com"),
                                 QString::fromUtf8("\"mailbox\"\t\"\xc5\x81\xc3\xb3\x64\xc5\xba\"\r\n"));
         },
         "The text to write holds \"\xc5\x81\", which the code page the server reads has no byte for"},
    };
    // With a.com and joe listed, a refusal can come only from the value itself and not from an
    // entry the console does not hold.
    ListMailboxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.message(::testing::AllOf(::testing::StartsWith("The console did not send the request, so nothing "
                                                          "was changed on the server."),
                                    ::testing::HasSubstr(c.why)))
            .icon(Icon::Exclamation);
        // The journal still holds the two listing requests, or those of an earlier row. It is
        // emptied right before the call so that the comparison with an empty list covers this call
        // alone.
        server.clearJournal();
        EXPECT_EQ(c.call(commands), ServerResult::Failed);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(server.journal(), QList<QByteArray>());
    }
    // The state is looked at as well as the journal: no variable Home was left on joe by the first
    // two rows, and the third left no upload begun on the server.
    server.withState([](ServerState& s) {
        for (const auto& v : s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables)
            EXPECT_NE(v.name, QStringLiteral("Home"));
        EXPECT_TRUE(s.uploads.isEmpty());
    });
}

// Takes one variable through being added, listed and changed, and then searches for mailboxes. The
// first refresh runs before anything is added and must succeed too.
TEST_F(ServerOperations, ListsFillTheLibrarysObjects) {
    ListMailboxes();
    EXPECT_EQ(commands.UserVarsRefresh(QStringLiteral("a.com"), QStringLiteral("joe")), ServerResult::Done);
    QString var = QStringLiteral("Quota");
    ASSERT_EQ(commands.UserVarsAdd(QStringLiteral("a.com"), QStringLiteral("joe"), var, QStringLiteral("10")),
              ServerResult::Done);
    // UserVarsSet works on a property the console holds and refuses others as gone. This read
    // after the addition makes sure that Quota is in the list before it is changed.
    ASSERT_EQ(commands.UserVarsRefresh(QStringLiteral("a.com"), QStringLiteral("joe")), ServerResult::Done);
    ASSERT_EQ(commands.UserVarsSet(QStringLiteral("a.com"), QStringLiteral("joe"), var, QStringLiteral("20")),
              ServerResult::Done);
    // Quota was added last, so its new value is found in the last variable. It must have gone from
    // "10" to "20" in place.
    const bool set = State([](ServerState& s) {
        const auto* m = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"));
        return m && !m->variables.isEmpty() && m->variables.last().value == "20";
    });
    EXPECT_TRUE(set);

    cvcomm121::SearchResults hits;
    EXPECT_EQ(commands.UserSearch(QStringLiteral("a.com"), QStringLiteral("jo*"), hits), ServerResult::Done);
    // The size is asserted before an element is used, so a shorter result ends the test here
    // instead of reading past the end. The mailbox joe is expected at index 1.
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[1].Mailbox, "joe");
}

// The third argument of MProcGet says whether the caller reckons with a mailbox that has no custom
// actions. The same missing file is then either an empty result with Done or a warning with
// Failed.
TEST_F(ServerOperations, ExpectedMissingMailProcessingFileIsNoFailure) {
    ListMailboxes();
    // The lookup starts at the connection on each call instead of keeping a pointer to joe, so it
    // does not depend on the object staying the same while MProcGet runs.
    const auto mailProc = [] {
        return ServerConnection::Current()
            .Server()
            ->Domains()
            ->Item("a.com")
            ->Users()
            ->Item("joe")
            ->MailProc();
    };
    EXPECT_EQ(commands.MProcGet(QStringLiteral("a.com"), QStringLiteral("joe"), true), ServerResult::Done);
    EXPECT_EQ(mailProc(), "");
    // No box may have been shown so far. This has to be checked before the next expectation is
    // set, because the second call does show one.
    EXPECT_TRUE(ui.shown().empty());
    // Here the caller did not reckon with the gap, so the server's answer is told as a warning.
    // The actions held for the mailbox stay empty all the same.
    ui.message(text(QStringLiteral("The file could not be located on the server."))).icon(Icon::Exclamation);
    EXPECT_EQ(commands.MProcGet(QStringLiteral("a.com"), QStringLiteral("joe"), false), ServerResult::Failed);
    EXPECT_EQ(mailProc(), "");
}

// Deletes three messages in one batch. BatchStep tells each call its place, so the busy state
// begins with the first and ends with the last instead of flickering between them.
TEST_F(ServerOperations, FrozenMessagesDeletedAsABatchKeepTheConsoleBusyUntilTheLast) {
    server.withState([](ServerState& s) {
        for (const char* file : {"m1", "m2", "m3"})
            twtest::addFrozenMessage(s, {QStringLiteral("0"), QStringLiteral("1"), QLatin1String(file),
                                         QStringLiteral("a@b.c"), QStringLiteral("d@e.f"),
                                         "Subject: x\r\n\r\nx\r\n", QByteArray()});
    });
    ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    // Makes sure that the console holds all three messages. A deletion of one it does not hold
    // would be refused and would end the busy state early.
    ASSERT_EQ(ServerConnection::Current().Server()->FrozList()->Count(), 3);
    statusLog.clear();

    const std::pair<const char*, BatchStep> steps[] = {
        {"m1", BatchStep::First}, {"m2", BatchStep::Middle}, {"m3", BatchStep::Last}};
    QList<bool> busy;
    QList<platform::ui::MousePointer> pointers;
    // Busy flag and pointer are noted after each call has returned, which is the only moment at
    // which the three places differ: still busy after First and Middle, idle after Last.
    for (const auto& [file, place] : steps) {
        EXPECT_EQ(commands.FrozDelete(QLatin1String(file), place), ServerResult::Done) << file;
        busy << ServerConnection::Current().IsBusy();
        pointers << platform::ui::mousePointer();
    }
    // "Connected." stands once, at the end. Had each deletion ended on its own, it would appear
    // after every one of the three texts.
    EXPECT_EQ(statusLog, (QStringList{QStringLiteral("Removing m1..."), QStringLiteral("Removing m2..."),
                                      QStringLiteral("Removing m3..."), QStringLiteral("Connected.")}));
    EXPECT_EQ(busy, (QList<bool>{true, true, false}));
    using P = platform::ui::MousePointer;
    EXPECT_EQ(pointers, (QList<P>{P::Hourglass, P::Hourglass, P::Default}));
    // FrozGetList has not been called again since the deletions, so the count of 0 shows that each
    // deletion also takes its message out of the list the console holds.
    EXPECT_EQ(ServerConnection::Current().Server()->FrozList()->Count(), 0);
    const int left = State([](ServerState& s) {
        return int(QDir(twtest::serverfiles::localPath(s, QStringLiteral("\\spool\\0\\1\\frozen")))
                       .entryList(QDir::Files)
                       .size());
    });
    EXPECT_EQ(left, 0);
}

// A selection of one message has a first step but no last one. After BatchStep::First the console
// stays busy although nothing more will come, so whoever runs a batch has to call RestoreStatus
// when it is over.
TEST_F(ServerOperations, ABatchOfOneEndsWithRestoreStatus) {
    server.withState([](ServerState& s) {
        twtest::addFrozenMessage(s, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("m1"),
                                     QString(), QStringLiteral("d@e.f"), "x\r\n", QByteArray()});
    });
    ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    EXPECT_EQ(commands.FrozDelete(QStringLiteral("m1"), BatchStep::First), ServerResult::Done);
    EXPECT_TRUE(ServerConnection::Current().IsBusy());
    commands.RestoreStatus();
    EXPECT_FALSE(ServerConnection::Current().IsBusy());
    EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
}

TEST_F(ServerOperations, RewrittenNamesReachTheCallerOnlyWhereTheyShould) {
    ASSERT_EQ(commands.DomainList(), ServerResult::Done);
    // DomainAliasAdd writes back into the variable it is given: the caller gets the key under
    // which the list holds the alias, while the server gets the plain name. So "123" comes back as
    // "{123}", yet the server knows the alias 123.
    QString alias = QStringLiteral("123");
    EXPECT_EQ(commands.DomainAliasAdd(QStringLiteral("a.com"), alias), ServerResult::Done);
    EXPECT_EQ(alias, "{123}");
    EXPECT_TRUE(
        State([](ServerState& s) { return s.objects.domainAlias(QStringLiteral("123")) != nullptr; }));

    // DomainAdd does not hand a changed name back. The variable still reads "123" after the call,
    // and that is also the name on the server.
    const QString domain = QStringLiteral("123");
    QString copy = domain;
    EXPECT_EQ(commands.DomainAdd(copy), ServerResult::Done);
    EXPECT_EQ(copy, "123");
    EXPECT_TRUE(State([](ServerState& s) { return s.accounts.domain(QStringLiteral("123")) != nullptr; }));

    // The member is added to staff, which has to be among the listed mailboxes of a.com first.
    ASSERT_EQ(commands.UserList(QStringLiteral("a.com")), ServerResult::Done);
    QString member = QStringLiteral("x@y.org"), permission = QStringLiteral("rw");
    EXPECT_EQ(commands.MLUserAdd(QStringLiteral("a.com"), QStringLiteral("staff"), member, permission),
              ServerResult::Done);
    // The permission is returned in capitals, so a window that shows the variable after the call
    // shows "RW" for the "rw" that was typed.
    EXPECT_EQ(permission, "RW");
}

// Follows one connector through being listed, switched off and deleted, using the key its list
// gives it and not a name of its own.
TEST_F(ServerOperations, AConnectorIsDeletedByItsListKey) {
    // The connector is put straight into the server's state, without the console knowing. The
    // console holds it only after the PopConnList below.
    server.withState([](ServerState& s) {
        s.accounts.pop3Links.append({QStringLiteral("@a.com"), QStringLiteral("joe"),
                                     QStringLiteral("pop.b.org"), QStringLiteral("bob1"),
                                     QStringLiteral("pw"), QStringLiteral("CLR"), true});
    });
    ASSERT_EQ(commands.PopConnList(), ServerResult::Done);
    const auto connectors = ServerConnection::Current().Server()->POP3Connectors()->NewEnum();
    ASSERT_EQ(connectors.size(), 1);
    // The key joins mailbox, local domain, remote server and remote user with colons, and
    // ToListKey puts braces around it. Other tests here pass the same kind of key without braces,
    // so the operations take both forms.
    const QString listKey = modGeneral::ToListKey(QStringLiteral("joe:@a.com:pop.b.org:bob1"));
    ASSERT_EQ(listKey, "{joe:@a.com:pop.b.org:bob1}");
    EXPECT_EQ(commands.PopConnEnable(listKey, false), ServerResult::Done);
    // A switched-off connector is a file named after its remote account in the server's pop3links folder.
    EXPECT_TRUE(State([](ServerState& s) {
        return twtest::serverfiles::read(s, QStringLiteral("\\pop3links\\bob1@pop.b.org.disabled"))
            .has_value();
    }));
    // The connector is switched off at this point. Deleting has to work in that state too, and
    // with the same key, since switching did not change any of its four parts.
    EXPECT_EQ(commands.PopConnDelete(listKey), ServerResult::Done);
    // Both sides are checked: the server's list is empty, and so is the console's, which was not
    // read again after the deletion.
    EXPECT_EQ(State([](ServerState& s) { return int(s.accounts.pop3Links.size()); }), 0);
    EXPECT_EQ(ServerConnection::Current().Server()->POP3Connectors()->Count(), 0);
}

TEST_F(ServerOperations, FileOutValuesAreSetAlsoWhenTheOperationFails) {
    // The variable starts with a text so that a failed read which leaves it untouched can be told
    // from one that empties it. A caller that ignores the result code must not take an old text
    // for the file's content.
    QString data = QStringLiteral("left over");
    ui.message(text(QStringLiteral("The file could not be located on the server."))).icon(Icon::Exclamation);
    EXPECT_EQ(commands.FileRead(QStringLiteral("missing.txt"), QStringLiteral("\\"), data),
              ServerResult::Failed);
    EXPECT_EQ(data, "");
    EXPECT_EQ(busyAtBox, QList<bool>{false});

    // The text goes out with CR LF, the server keeps LF, and the read below must return CR LF
    // again, so the round trip leaves the text as it was.
    ASSERT_EQ(commands.FileWrite(QStringLiteral("here.txt"), QStringLiteral("\\"), QStringLiteral("a\r\n")),
              ServerResult::Done);
    // Starts as false, so that the true expected below can come only from the call.
    bool exists = false;
    // A listing names the root as the empty folder: the server finds no folder "\".
    EXPECT_EQ(commands.FileExists(QStringLiteral("here.txt"), QString(), exists), ServerResult::Done);
    EXPECT_TRUE(exists);
    // Reading and writing name the root as a single backslash, unlike the listing above. The
    // variable was emptied by the failed read and now receives the content.
    EXPECT_EQ(commands.FileRead(QStringLiteral("here.txt"), QStringLiteral("\\"), data), ServerResult::Done);
    EXPECT_EQ(data, "a\r\n");
}

// The size is returned in a signed 32-bit number. A file of 5 GiB has 5368709120 bytes, beyond the
// maximum of 2147483647. Merely cutting off the upper bits would give 1073741824, a believable but
// wrong 1 GiB, so the largest value is returned instead.
TEST_F(ServerOperations, AFileSizeBeyondThirtyTwoBitsSaturates) {
    const QString local =
        State([](ServerState& s) { return twtest::serverfiles::localPath(s, "\\big.bin"); });
    // The file has to exist on the server before it is enlarged. It is first written through the
    // server's own helper with one byte, then opened at its local path.
    ASSERT_TRUE(State([](ServerState& s) { return twtest::serverfiles::write(s, "\\big.bin", "x"); }));
    QFile big(local);
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    // The 5 is made a 64-bit number before the shift, because 5 << 30 does not fit into an int.
    ASSERT_TRUE(big.resize(qint64(5) << 30)); // sparse: takes no room on disk
    // Closed before the size is asked for, so that the server does not meet a file the test still
    // has open.
    big.close();
    qint32 size = 0;
    EXPECT_EQ(commands.FileSize(QStringLiteral("big.bin"), QString(), size), ServerResult::Done);
    EXPECT_EQ(size, std::numeric_limits<qint32>::max());
    // A size within range comes back exactly: five characters, 5 bytes. The variable still holds
    // the maximum from the call before, so this also shows that it is written anew.
    ASSERT_TRUE(State([](ServerState& s) { return twtest::serverfiles::write(s, "\\small.bin", "12345"); }));
    EXPECT_EQ(commands.FileSize(QStringLiteral("small.bin"), QString(), size), ServerResult::Done);
    EXPECT_EQ(size, 5);
}

TEST_F(ServerOperations, AnErrorOfTheLibraryIsAWarningAndTheConsoleIsIdleAgain) {
    // A search reply whose line lacks fields: the library cannot read it and raises.
    server.scriptReply("USERLIST", twtest::Reply::text("+00000 OK\r\n\"a.com\"\t\"joe\"\r\n.\r\n"));
    // The text is the library's own error description, passed on as it is. The error must not
    // leave UserSearch as an exception; it becomes a warning and the result Failed.
    ui.message(text(QStringLiteral("Subscript out of range"))).icon(Icon::Exclamation);
    cvcomm121::SearchResults hits;
    EXPECT_EQ(commands.UserSearch(QStringLiteral("*"), QStringLiteral("*"), hits), ServerResult::Failed);
    // An error raised in the middle of the operation skips its normal end, so status, busy flag
    // and pointer have to be reset on this path too. The recorded flag shows that this happened
    // before the box opened.
    EXPECT_EQ(statusText, "Connected.");
    EXPECT_FALSE(ServerConnection::Current().IsBusy());
    EXPECT_EQ(busyAtBox, QList<bool>{false});
    EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
}

// An entry the lists no longer hold (another administrator removed it on the server, and a list
// was read since) is named as gone; nothing is sent for it, and the console is idle again.
TEST_F(ServerOperations, AnEntryTheListsNoLongerHoldIsGoneAndNothingIsSent) {
    const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe"), staff = QStringLiteral("staff");
    ListMailboxes();
    // These are added behind the console's back so that there is something to lose later: an
    // ordinary mailbox, one whose name is a number, and a second domain.
    server.withState([](ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("ann"), QStringLiteral("pw"));
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("2006"), QStringLiteral("pw"));
        s.accounts.addDomain(QStringLiteral("b.org"));
    });
    ASSERT_NO_FATAL_FAILURE(AddOneOfEach());
    const QString var = QStringLiteral("Quota"), member = QStringLiteral("x@y.org");
    // The first reading makes the console hold all these entries. Without it the rows below would
    // test entries that were never known instead of ones that have dropped out.
    ASSERT_NO_FATAL_FAILURE(ReadAll());
    // Another administrator removes one of each, and the lists are read again.
    server.withState([](ServerState& s) {
        s.accounts.domains.removeIf(
            [](const twtest::FakeDomain& x) { return x.name == QLatin1String("b.org"); });
        auto& mailboxes = s.accounts.domain(QStringLiteral("a.com"))->mailboxes;
        // Keeps joe and staff, because most rows need an existing mailbox or list from which just
        // one entry is missing.
        mailboxes.removeIf([](const twtest::FakeMailbox& m) {
            return m.name != QLatin1String("joe") && m.name != QLatin1String("staff");
        });
        auto* joe = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"));
        joe->variables.clear();
        s.accounts.domain(QStringLiteral("a.com"))->aliases.clear();
        s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("staff"))->members.clear();
        s.accounts.pop3Links.clear();
        s.objects.customDomains.clear();
        twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\a.com\\robot.tab"));
    });
    // After this reading the console's lists match the server again, and the refusals below come
    // from the lists alone, with no question to the server.
    ASSERT_NO_FATAL_FAILURE(ReadAll());

    const QString gone = QStringLiteral(" no longer exists on the server.");
    struct Case {
        const char* entry; // the warning's start
        std::function<ServerResult(ICommands&)> op;
    };
    const QString ann = QStringLiteral("ann"), number = QStringLiteral("{2006}"), b = QStringLiteral("b.org");
    const QString connector = QStringLiteral("joe:@a.com:pop.c.net:carl"),
                  linkKey = QStringLiteral("bob@pop.b.org");
    // The outermost missing entry is the one named: asked for joe in b.org, the console reports
    // the domain. An account that is no longer held is called "mailbox or mailing list", since its
    // kind went with it. The message frozen01.tmp and the custom domain "*" were not on the server
    // in this test, which shows that an entry never held is told in the same way as a removed one.
    const Case cases[] = {
        {"The domain b.org", [&](ICommands& c) { return c.UserList(b); }},
        {"The domain b.org", [&](ICommands& c) { return c.DomainAliasList(b); }},
        {"The domain b.org", [&](ICommands& c) { return c.UserPassword(b, joe); }},
        {"The mailbox or mailing list ann@a.com", [&](ICommands& c) { return c.UserPassword(d, ann); }},
        {"The mailbox or mailing list 2006@a.com",
         [&](ICommands& c) { return c.UserVarsRefresh(d, number); }},
        {"The mailbox or mailing list ann@a.com", [&](ICommands& c) { return c.AliasList(d, ann); }},
        {"The mailbox or mailing list ann@a.com", [&](ICommands& c) { return c.MProcGet(d, ann, true); }},
        {"The mailbox or mailing list ann@a.com",
         [&](ICommands& c) {
             QString name = ann;
             return c.UserDelete(d, name);
         }},
        {"The mailing list ann@a.com", [&](ICommands& c) { return c.MLUserList(d, ann); }},
        {"The alias sales@a.com",
         [&](ICommands& c) {
             QString key = QStringLiteral("sales@a.com");
             return c.AliasDelete(d, joe, key);
         }},
        {"The mailbox property Quota of joe@a.com",
         [&](ICommands& c) { return c.UserVarsSet(d, joe, var, QStringLiteral("20")); }},
        {"The mailing list member x@y.org",
         [&](ICommands& c) {
             QString key = member;
             return c.MLUserDelete(d, staff, key);
         }},
        {"The POP3 Link bob@pop.b.org",
         [&](ICommands& c) { return c.PopLinkEnable(d, joe, linkKey, false); }},
        {"The POP3 Link bob@pop.b.org",
         [&](ICommands& c) {
             QString key = linkKey;
             return c.PopLinkDelete(d, joe, key);
         }},
        {"The POP3 connector carl@pop.c.net",
         [&](ICommands& c) { return c.PopConnEnable(connector, false); }},
        {"The POP3 connector carl@pop.c.net", [&](ICommands& c) { return c.PopConnDelete(connector); }},
        {"The custom domain c.net", [&](ICommands& c) { return c.CustDomGet(QStringLiteral("c.net")); }},
        {"The custom domain of all unlisted domains",
         [&](ICommands& c) { return c.CustDomSave(QStringLiteral("*")); }},
        {"The custom mailbox robot@a.com",
         [&](ICommands& c) { return c.CmdAliasGet(d, QStringLiteral("robot")); }},
        {"The undeliverable message frozen01.tmp",
         [&](ICommands& c) { return c.FrozGetLog(QStringLiteral("frozen01.tmp")); }},
        {"The undeliverable message frozen01.tmp",
         [&](ICommands& c) { return c.FrozReschedule(QStringLiteral("frozen01.tmp")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ui.message(text(QLatin1String(c.entry) + gone)).icon(Icon::Exclamation);
        // The records of boxes and requests pile up over the rows. Both are emptied here, so that
        // one box and no request can be checked for each row.
        busyAtBox.clear();
        server.clearJournal();
        EXPECT_EQ(c.op(commands), ServerResult::Failed);
        // The empty journal is the point of the test: the operation is refused from the lists
        // before anything goes to the server.
        EXPECT_EQ(server.journal(), QList<QByteArray>());
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(busyAtBox, QList<bool>{false});
        EXPECT_EQ(statusText, "Connected.");
        EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);
    }

    // In the middle of a batch of deletions as well: the console is idle once it is told.
    ui.message(text(QStringLiteral("The undeliverable message nothing") + gone));
    // A Middle step normally leaves the console busy for the next one. After a failure the batch
    // may not go on, so the busy state ends here even without a Last step or RestoreStatus.
    EXPECT_EQ(commands.FrozDelete(QStringLiteral("nothing"), BatchStep::Middle), ServerResult::Failed);
    EXPECT_FALSE(ServerConnection::Current().IsBusy());

    // The entries still held are worked on as before.
    EXPECT_EQ(commands.UserVarsRefresh(d, joe), ServerResult::Done);
    EXPECT_EQ(commands.MLUserList(d, staff), ServerResult::Done);
}

// An entry another administrator removed while the console still holds it (no list read since):
// the server's answer to the operation says it is missing. The user is told so, without the
// Abort/Retry/Ignore box, and LastMissing tells the window; the same reply to an operation for
// which it means something else is told as before.
TEST_F(ServerOperations, AnEntryTheServerAnswersAsMissingIsToldAsGone) {
    const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe"), staff = QStringLiteral("staff");
    ListMailboxes();
    // The accounts added with "M" are mailing lists, the others mailboxes. The rows for team and
    // ann rely on this difference, as their warnings name the kind.
    server.withState([](ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("staff"), QStringLiteral("pw"),
                              QStringLiteral("M"));
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("ann"), QStringLiteral("pw"));
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("bea"), QStringLiteral("pw"));
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("team"), QStringLiteral("pw"),
                              QStringLiteral("M"));
        s.accounts.domains.append(twtest::FakeDomain(QStringLiteral("b.com"), {}));
        ASSERT_TRUE(twtest::addFrozenMessage(s, kFrozen01));
    });
    QString link = QStringLiteral("bob"), linkServer = QStringLiteral("pop.b.org");
    // The mailboxes were listed before the server got ann, bea and team. This second reading makes
    // the console hold them together with their kinds.
    ASSERT_EQ(commands.UserList(d), ServerResult::Done);
    ASSERT_EQ(commands.PopLinkAdd(d, joe, linkServer, link, QStringLiteral("pw"), QStringLiteral("CLR")),
              ServerResult::Done);
    ASSERT_EQ(commands.PopConnAdd(QStringLiteral("@a.com"), joe, QStringLiteral("pop.c.net"),
                                  QStringLiteral("carl"), QStringLiteral("pw"), QStringLiteral("CLR")),
              ServerResult::Done);
    ASSERT_EQ(commands.cmdAliasAdd(d, QStringLiteral("robot"), QStringLiteral("external\tx\r\n")),
              ServerResult::Done);
    QString member = QStringLiteral("x@y.org"), rw = QStringLiteral("rw"),
            domainAlias = QStringLiteral("x.net");
    ASSERT_EQ(commands.MLUserAdd(d, staff, member, rw), ServerResult::Done);
    ASSERT_EQ(commands.DomainAliasAdd(d, domainAlias), ServerResult::Done);
    // The lists are read while the entries still exist. From here on the console's picture is out
    // of date on purpose: it lets the operations through, and the server has to answer that the
    // entry is missing.
    ASSERT_EQ(commands.CmdAliasList(d), ServerResult::Done);
    ASSERT_EQ(commands.MLUserList(d, staff), ServerResult::Done);
    ASSERT_EQ(commands.PopLinkList(d, joe), ServerResult::Done);
    ASSERT_EQ(commands.PopConnList(), ServerResult::Done);
    ASSERT_EQ(commands.FrozGetList(), ServerResult::Done);
    // Another administrator removes one of each; the console reads nothing again.
    server.withState([](ServerState& s) {
        s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("staff"))->members.clear();
        s.accounts.pop3Links.clear();
        s.objects.domainAliases.clear();
        twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\a.com\\robot.tab"));
        twtest::serverfiles::remove(s, QStringLiteral("\\spool\\0\\1\\froz\\frozen01.tmp"));
        s.accounts.domain(QStringLiteral("a.com"))->mailboxes.removeIf([](const twtest::FakeMailbox& m) {
            return m.name == QLatin1String("ann") || m.name == QLatin1String("bea") ||
                   m.name == QLatin1String("team");
        });
        s.accounts.domains.removeIf(
            [](const twtest::FakeDomain& x) { return x.name == QLatin1String("b.com"); });
    });

    const QString gone = QStringLiteral(" no longer exists on the server.");
    const QString connector = QStringLiteral("joe:@a.com:pop.c.net:carl"),
                  linkKey = QStringLiteral("bob@pop.b.org");
    // The rows depend on their order. The first call on a link or connector gets the server's
    // answer, worded without a name; the second finds it dropped from the console's list and names
    // it. Connectors share the server's commands with links, which is why switching one off is
    // answered with the text about a POP3 Link.
    const struct {
        QString told;
        std::function<ServerResult(ICommands&)> op;
    } cases[] = {
        {"The custom mailbox robot@a.com" + gone,
         [&](ICommands& c) { return c.CmdAliasGet(d, QStringLiteral("robot")); }},
        {"The undeliverable message frozen01.tmp" + gone,
         [&](ICommands& c) { return c.FrozReschedule(QStringLiteral("frozen01.tmp")); }},
        {"The domain alias x.net" + gone,
         [&](ICommands& c) {
             QString key = domainAlias;
             return c.DomainAliasDelete(d, key);
         }},
        {"The mailing list member could not be found.",
         [&](ICommands& c) {
             QString key = member;
             return c.MLUserDelete(d, staff, key);
         }},
        {"The POP3 Link could not be found.",
         [&](ICommands& c) { return c.PopLinkEnable(d, joe, linkKey, false); }},
        // Told gone, the link has left the console's collection: the next call on it sends
        // nothing and names it.
        {"The POP3 Link bob@pop.b.org" + gone,
         [&](ICommands& c) {
             // The same link as in the row before, now deleted instead of switched.
             QString key = linkKey;
             return c.PopLinkDelete(d, joe, key);
         }},
        {"The POP3 Link could not be found.",
         [&](ICommands& c) { return c.PopConnEnable(connector, false); }},
        {"The POP3 connector carl@pop.c.net" + gone,
         [&](ICommands& c) { return c.PopConnDelete(connector); }},
        {"The undeliverable message frozen01.tmp" + gone,
         [&](ICommands& c) { return c.FrozGetLog(QStringLiteral("frozen01.tmp")); }},
        {"The undeliverable message frozen01.tmp" + gone,
         [&](ICommands& c) { return c.FrozGetMessage(QStringLiteral("frozen01.tmp")); }},
        // An account is named by its kind, as the console lists it.
        {"The mailbox ann@a.com" + gone,
         [&](ICommands& c) { return c.UserVarsRefresh(d, QStringLiteral("ann")); }},
        {"The mailing list team@a.com" + gone,
         [&](ICommands& c) { return c.UserVarsRefresh(d, QStringLiteral("team")); }},
        // A mailbox not yet told gone: the console still knows its kind.
        {"The mailbox bea@a.com" + gone,
         [&](ICommands& c) {
             QString key = QStringLiteral("bea");
             return c.UserDelete(d, key);
         }},
        {"The domain b.com" + gone,
         [&](ICommands& c) {
             QString key = QStringLiteral("b.com");
             return c.DomainDelete(key);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        ui.message(text(c.told)).icon(Icon::Exclamation);
        // Emptied for each row, so that exactly one box is counted, opened after the console
        // became idle.
        busyAtBox.clear();
        EXPECT_EQ(c.op(commands), ServerResult::Failed);
        // LastMissing is set on both ways to the failure, whether the server answered that the
        // entry is missing or the console no longer held it. A window can ask for it without
        // looking at the text.
        EXPECT_TRUE(commands.LastMissing());
        // The answer names the entry as the warning did.
        if (c.told.endsWith(gone)) {
            // Where the warning names the entry, the sentence built from LastMissing must be the
            // same, so a window that builds its own text agrees with the box. The rows with the
            // server's general wording are left out, since that text names nothing.
            EXPECT_EQ(NoLongerExists(commands.LastMissing().named), c.told);
        }
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(busyAtBox, QList<bool>{false});
        EXPECT_EQ(statusText, "Connected.");
    }

    // Another file the server cannot open is no sign of a removed entry.
    ui.message(text(QStringLiteral("The file could not be located on the server.")));
    QString data;
    // A file that cannot be found is also how the server answers for a removed custom mailbox.
    // There the file is the entry itself; for a plain FileRead it says nothing about an entry, so
    // LastMissing has to stay unset.
    EXPECT_EQ(commands.FileRead(QStringLiteral("nothing.tab"), QString(), data), ServerResult::Failed);
    EXPECT_FALSE(commands.LastMissing());
    // A call that works says nothing is gone.
    EXPECT_EQ(commands.UserList(d), ServerResult::Done);
    EXPECT_FALSE(commands.LastMissing());
    EXPECT_TRUE(ui.done());
}

// A change whose answer never came (the connection went while its call waited) may or may not
// have been carried out. Whatever window made the call, the facade says so once, after the loss,
// naming the change; a change that never went out (the connection was already gone) is told as
// not saved. A read, and a change that a save records for its own report, add nothing.
TEST_F(ServerOperations, AChangeWhoseAnswerNeverCameIsToldAsNotKnown) {
    const PrivateFolders folders(true); // a cut upload is kept in the user's data folder
    const QString d = QStringLiteral("a.com"), joe = QStringLiteral("joe"), staff = QStringLiteral("staff");
    const QString connector = QStringLiteral("joe:@a.com:pop.c.net:carl"),
                  linkKey = QStringLiteral("bob@pop.b.org");
    ListMailboxes();
    server.withState([](ServerState& s) {
        s.accounts.addDomain(QStringLiteral("b.org"));
        ASSERT_TRUE(twtest::addFrozenMessage(s, kFrozen01));
    });
    // The entries are made once and stay on the server for all rows; each new connection merely
    // reads them again.
    ASSERT_NO_FATAL_FAILURE(AddOneOfEach());
    // Not const, because DomainAliasAdd writes the list key of the alias into it. The row that
    // removes the alias works on a copy of that key.
    QString domainAlias = QStringLiteral("y.net");
    const QString var = QStringLiteral("Quota"), member = QStringLiteral("x@y.org");
    ASSERT_EQ(commands.DomainAliasAdd(d, domainAlias), ServerResult::Done);

    // A fresh connection with every list read, as the windows have them.
    const auto connectAndRead = [&] {
        // Each row loses its connection, so the next needs a new one. The lambda uses ASSERT,
        // which leaves only the lambda, so its callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(Connect());
        // The assignment inside the call gives the same text to the fixture's status and to the
        // connection as its idle text, so the two start out equal after each reconnect.
        ServerConnection::Current().setIdleText(statusText = QStringLiteral("Connected."));
        ServerConnection::Current().setState(ConnectionState::Connected);
        ASSERT_NO_FATAL_FAILURE(ReadAll());
        // Comes last, so that the journal holds no request of the connecting and reading, and a
        // command found in it later was sent by the operation under test.
        server.clearJournal();
    };
    const QString lost = QStringLiteral("The connection to the server has been lost.");
    const QString cutNote = UnsentUploads::CutNote();
    struct Case {
        const char* command; // the line the connection goes at
        QString change;      // as the report names it; empty for a read, which adds nothing
        std::function<ServerResult(ICommands&)> op;
        // The default lets a row leave the note out; the two rows of uploads are the ones that set
        // it.
        QString note = {}; // what the report adds after the change
    };
    // Several rows share a command and differ in the report. USERVARSSET serves for a new
    // property, a changed one and a removed one, and POPLNKADD for links and connectors, so the
    // wording has to come from the operation and not from the command. The rows also rely on the
    // cut leaving the entries in place: joe, for example, is used again after the row that removes
    // him.
    const Case cases[] = {
        {"DOMAINADD", "the new domain c.org",
         [&](ICommands& c) { return c.DomainAdd(QStringLiteral("c.org")); }},
        {"DOMAINDEL", "the removal of the domain b.org",
         [&](ICommands& c) {
             QString name = QStringLiteral("b.org");
             return c.DomainDelete(name);
         }},
        {"ALIASDOMAINADD", "the new domain alias z.net of a.com",
         [&](ICommands& c) {
             QString name = QStringLiteral("z.net");
             return c.DomainAliasAdd(d, name);
         }},
        {"ALIASDOMAINDEL", "the removal of the domain alias y.net of a.com",
         [&](ICommands& c) {
             QString name = domainAlias;
             return c.DomainAliasDelete(d, name);
         }},
        {"USERADD", "the new mailbox ann@a.com",
         [&](ICommands& c) {
             QString name = QStringLiteral("ann");
             return c.UserAdd(d, name, QStringLiteral("pw"), cvcomm121::cvUserStandard);
         }},
        {"USERADD", "the new mailing list team@a.com",
         [&](ICommands& c) {
             QString name = QStringLiteral("team");
             // The command is the same as for a mailbox. The kind passed to UserAdd is what turns
             // the report into one about a mailing list.
             return c.UserAdd(d, name, QString(), cvcomm121::cvUserMailingList);
         }},
        {"USERDEL", "the removal of the mailbox joe@a.com",
         [&](ICommands& c) {
             QString name = joe;
             return c.UserDelete(d, name);
         }},
        {"USERPASSWD", "the new password of joe@a.com", [&](ICommands& c) { return c.UserPassword(d, joe); }},
        {"USERVARSSET", "the new mailbox property Home of joe@a.com",
         [&](ICommands& c) {
             // Home does not exist yet, which makes this a new property. The next two rows use
             // Quota, which does exist.
             QString name = QStringLiteral("Home");
             return c.UserVarsAdd(d, joe, name, QStringLiteral("x"));
         }},
        {"USERVARSSET", "the mailbox property Quota of joe@a.com",
         [&](ICommands& c) { return c.UserVarsSet(d, joe, var, QStringLiteral("20")); }},
        {"USERVARSSET", "the removal of the mailbox property Quota of joe@a.com",
         [&](ICommands& c) {
             QString name = var;
             return c.UserVarsDelete(d, joe, name);
         }},
        {"ALIASADD", "the new alias info of joe@a.com",
         [&](ICommands& c) { return c.AliasAdd(d, joe, QStringLiteral("info")); }},
        {"ALIASDEL", "the removal of the alias sales@a.com of joe@a.com",
         [&](ICommands& c) {
             QString key = QStringLiteral("sales@a.com");
             return c.AliasDelete(d, joe, key);
         }},
        {"EXALIASADD", "the external alias joe@ext.org of joe@a.com",
         [&](ICommands& c) { return c.ExternalAliasUpdate(d, joe, QStringLiteral("joe@ext.org")); }},
        {"MLUSERADD", "the member new@y.org of the mailing list staff@a.com",
         [&](ICommands& c) {
             QString address = QStringLiteral("new@y.org"), permission = QStringLiteral("RW");
             return c.MLUserAdd(d, staff, address, permission);
         }},
        {"MLUSERDEL", "the removal of the member x@y.org from the mailing list staff@a.com",
         [&](ICommands& c) {
             QString key = member;
             return c.MLUserDelete(d, staff, key);
         }},
        {"POPLNKADD", "the new POP3 link dan@pop.d.org of joe@a.com",
         [&](ICommands& c) {
             QString remoteDomain = QStringLiteral("pop.d.org"), remoteUser = QStringLiteral("dan");
             return c.PopLinkAdd(d, joe, remoteDomain, remoteUser, QStringLiteral("pw"),
                                 QStringLiteral("CLR"));
         }},
        {"POPLNKDEL", "the removal of the POP3 Link bob@pop.b.org of joe@a.com",
         [&](ICommands& c) {
             QString key = linkKey;
             return c.PopLinkDelete(d, joe, key);
         }},
        {"POPLNKENABLE", "switching off the POP3 Link bob@pop.b.org of joe@a.com",
         [&](ICommands& c) { return c.PopLinkEnable(d, joe, linkKey, false); }},
        {"POPLNKADD", "the new POP3 connector eve@pop.e.net",
         [&](ICommands& c) {
             return c.PopConnAdd(QStringLiteral("@a.com"), joe, QStringLiteral("pop.e.net"),
                                 QStringLiteral("eve"), QStringLiteral("pw"), QStringLiteral("CLR"));
         }},
        {"POPLNKDEL", "the removal of the POP3 connector carl@pop.c.net",
         [&](ICommands& c) { return c.PopConnDelete(connector); }},
        {"POPLNKENABLE", "switching on the POP3 connector carl@pop.c.net",
         [&](ICommands& c) { return c.PopConnEnable(connector, true); }},
        {"CUSTDOMSET", "the removal of the custom domain c.net",
         [&](ICommands& c) { return c.CustDomDelete(QStringLiteral("c.net")); }},
        {"CFGFILESET", "the removal of the custom mailbox robot@a.com",
         [&](ICommands& c) { return c.CmdAliasDelete(d, QStringLiteral("robot")); }},
        {"CFGFILESET", "the removal of notes.txt in /notes",
         [&](ICommands& c) { return c.FileDelete(QStringLiteral("notes.txt"), QStringLiteral("/notes")); }},
        {"FROZDEL", "the deletion of the undeliverable message frozen01.tmp",
         [&](ICommands& c) { return c.FrozDelete(QStringLiteral("frozen01.tmp"), BatchStep::Alone); }},
        {"FROZSUBMIT", "the rescheduling of the undeliverable message frozen01.tmp",
         [&](ICommands& c) { return c.FrozReschedule(QStringLiteral("frozen01.tmp")); }},
        // An upload names whose file it was and that the file may now be missing.
        {"CFGFILESET", "the custom actions of the domain a.com (mailproc.tab)",
         [&](ICommands& c) {
             // The owner is worked out from folder and file name: mailproc.tab directly in the
             // folder of a.com belongs to the domain, while MProcSave in the next row writes the
             // file of the same name for joe. The reports have to tell the two apart.
             return c.FileWrite(QStringLiteral("mailproc.tab"), QStringLiteral("domains\\a.com"),
                                QStringLiteral("\"smtp\"\r\n"));
         },
         cutNote},
        {"CFGFILESET", "the custom actions of joe@a.com (mailproc.tab)",
         [&](ICommands& c) { return c.MProcSave(d, joe, QStringLiteral("\"smtp\"\r\n")); }, cutNote},
        // A read says no more than that the connection was lost.
        {"USERLIST", "", [&](ICommands& c) { return c.UserList(d); }},
    };
    for (const Case& c : cases) {
        // A read has no name for a change, so its row is labelled with the command.
        SCOPED_TRACE(c.change.isEmpty() ? std::string(c.command) : c.change.toStdString());
        ASSERT_NO_FATAL_FAILURE(connectAndRead());
        // Set after the lists are read, because reading them sends commands as well. For the
        // USERLIST row an earlier cut would hit the preparation instead of the operation.
        server.interruptAt(c.command, 1, twtest::FakeCorvane::Interruption::Cut);
        // One box: the loss, with the change as not known.
        ui.message(text(c.change.isEmpty() ? lost : LostNotKnown(c.change) + c.note)).icon(Icon::Exclamation);
        // Lost is a result of its own beside Failed: the server has not refused the change, and
        // nobody knows whether it was made.
        EXPECT_EQ(c.op(commands), ServerResult::Lost);
        EXPECT_TRUE(ui.done());
        // The command reached the server, so the outcome really is open. This separates these rows
        // from the case below, in which nothing was sent.
        EXPECT_TRUE(server.journal().join().contains(c.command)) << "the change went out";
    }

    // A change the connection met already gone never went out: the loss says enough.
    ASSERT_NO_FATAL_FAILURE(connectAndRead());
    server.dropConnections();
    // The server has closed the connection, but the console learns of it only through its event
    // loop. Without this wait DomainAdd could still start on a connection that looks open, and the
    // test would meet the other case.
    ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
    ui.message(text(lost));
    EXPECT_EQ(commands.DomainAdd(QStringLiteral("c.org")), ServerResult::Lost);
    EXPECT_TRUE(ui.done());
    // A save that meets it so names it among the changes not saved.
    ASSERT_NO_FATAL_FAILURE(connectAndRead());
    server.dropConnections();
    ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
    ui.message(text(lost));
    {
        // The object has to exist before the operation runs. DomainAdd is evaluated as an
        // argument, so its loss is met first, and Sent then files the named change according to
        // the result and passes the result on.
        PartialSave save;
        EXPECT_EQ(
            save.Sent(QStringLiteral("the new domain c.org"), commands.DomainAdd(QStringLiteral("c.org"))),
            ServerResult::Lost);
        // The same result, Lost, is filed in one of two lists. As the request never went out, the
        // change is certainly not made and belongs to those not saved; the list of unknown ones
        // stays empty.
        EXPECT_EQ(save.NotSaved(), QStringList{QStringLiteral("the new domain c.org")});
        EXPECT_EQ(save.Unknown(), QStringList{});
    }
    EXPECT_TRUE(ui.done());

    // A save that records its changes tells them itself, in one report.
    ASSERT_NO_FATAL_FAILURE(connectAndRead());
    // This time the connection goes while the call waits, the case in which the facade would
    // otherwise add the change to the box.
    server.interruptAt("DOMAINADD", 1, twtest::FakeCorvane::Interruption::Cut);
    ui.message(text(lost));
    {
        // Nothing is called on the object; that it exists during the operation is enough to keep
        // the facade from naming the change. It needs a name and a scope of its own, since a
        // temporary would be gone before DomainAdd ran.
        const PartialSave save;
        EXPECT_EQ(commands.DomainAdd(QStringLiteral("c.org")), ServerResult::Lost);
    }
    EXPECT_TRUE(ui.done());
}
