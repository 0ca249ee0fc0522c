// What the console kept within a domain, a mailbox or a mailing list that another administrator has
// since deleted is told once and dropped, and nothing is sent into it; a kept write the server
// does not take stays kept, and the words say so.
#include "KeptListFixture.h"

#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/Session.h"

using namespace losttest;
using platform::ui::Answer;
using UnsentUploads::Upload;
using Kind = Upload::Kind;

namespace {

const QString kBreak = QStringLiteral("\r\n\r\n");
const QString kStillKept = QStringLiteral(
    "\r\nThey are still kept: the console offers them again when you next connect to this server.");

// Kept entries of every kind that lies within the domain example.com, each with the command that
// writes it; `account` is the mailbox or list it lies within, if any.
struct Entry {
    const char* name;
    Upload upload;
    const char* account; // the mailbox or mailing list of example.com it lies within; none: ""
    // How the console names that account when it is gone: by what was kept for it (a member
    // belongs to a list, a link to a mailbox).
    const char* accountNamed;
    const char* command; // what writes it
};

const Entry kEntries[] = {
    {"DomainSettingsFile",
     {Kind::File, QStringLiteral("settings.tab"), QStringLiteral("domains\\example.com"),
      QStringLiteral("\"Kept\"\t\"1\"\r\n")},
     "",
     "",
     "CFGFILESET"},
    {"DomainCustomActions",
     {Kind::File, QStringLiteral("mailproc.tab"), QStringLiteral("domains\\example.com"),
      QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")},
     "",
     "",
     "CFGFILESET"},
    {"MailboxCustomActions",
     {Kind::MailProc, QStringLiteral("joe"), QStringLiteral("example.com"),
      QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")},
     "joe",
     "The mailbox or mailing list joe@example.com",
     "example.com\\joe\\mailproc.tab"},
    {"Member",
     {Kind::ListMember,
      QStringLiteral("newcomer@example.org"),
      QStringLiteral("example.com"),
      QStringLiteral("RW"),
      QStringLiteral("staff"),
      {}},
     "staff",
     "The mailing list staff@example.com",
     "MLUSERADD"},
    {"Pop3Link",
     {Kind::Pop3Link,
      QStringLiteral("collector"),
      QStringLiteral("example.com"),
      QStringLiteral("link-secret"),
      QStringLiteral("joe"),
      {QStringLiteral("pop.remote.example"), QStringLiteral("CLR"),
       QStringLiteral("collector@pop.remote.example"), QStringLiteral("1")}},
     "joe",
     "The mailbox joe@example.com",
     "POPLNKADD"},
    {"CustomMailbox",
     {Kind::CustomMailbox, QStringLiteral("desk"), QStringLiteral("example.com"),
      QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")},
     "",
     "",
     "desk.tab"},
};

// What another administrator deleted before the login.
enum class Gone { Nothing, Domain, Account };

struct GoneCase {
    const Entry* entry;
    Gone gone;
};

std::vector<GoneCase> GoneCases() {
    std::vector<GoneCase> cases;
    for (const Entry& e : kEntries)
        for (Gone gone : {Gone::Nothing, Gone::Domain, Gone::Account})
            if (gone != Gone::Account || *e.account) cases.push_back({&e, gone});
    return cases;
}

std::string GoneName(const ::testing::TestParamInfo<GoneCase>& info) {
    const char* gone[] = {"NothingGone", "DomainGone", "AccountGone"};
    return std::string(info.param.entry->name) + "_" + gone[int(info.param.gone)];
}

class KeptWithinGoneTest : public KeptListTest, public ::testing::WithParamInterface<GoneCase> {};

// The entry, a custom mailbox beside it in the same domain, and a custom domain elsewhere are kept;
// the domain or the entry's mailbox or list is then deleted; the next login's Yes tells it in one
// box with the count, sends nothing into it, drops what lay within it (also for a console started
// afterwards), and writes the rest.
TEST_P(KeptWithinGoneTest, IsToldOnceDroppedAndNothingIsSentIntoIt) {
    const GoneCase c = GetParam();
    const Upload& entry = c.entry->upload;
    const Upload beside{Kind::CustomMailbox, QStringLiteral("support"), QStringLiteral("example.com"),
                        QStringLiteral("\"redirect\"\t\"help@example.com\"\r\n")};
    const Upload elsewhere{Kind::CustomDomain,
                           QStringLiteral("lists.example.com"),
                           {},
                           QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")};
    // A link holds its remote password: this console keeps it for the session only.
    if (entry.kind == Kind::Pop3Link)
        UnsentUploads::TheStore().Keep(Server(), entry);
    else
        AnotherConsole().Keep(Server(), entry);
    AnotherConsole().Keep(Server(), beside);
    AnotherConsole().Keep(Server(), Over(elsewhere, QStringLiteral("\"redirect\"\t\"staff@example.com\"")));

    QString told;
    if (c.gone == Gone::Domain) {
        ASSERT_TRUE(server.perform("DOMAINDEL\texample.com\r\n").startsWith('+'));
        told = QStringLiteral("The domain example.com no longer exists on the server.") + kBreak +
               QStringLiteral("The console drops the 2 entries it kept for it.");
    } else if (c.gone == Gone::Account) {
        const QString account = QString::fromLatin1(c.entry->account);
        ASSERT_TRUE(server.perform("USERDEL\texample.com\t" + account.toUtf8() + "\r\n").startsWith('+'));
        told = QString::fromLatin1(c.entry->accountNamed) +
               QStringLiteral(" no longer exists on the server.") + kBreak +
               QStringLiteral("The console drops the entry it kept for it.");
    }
    server.clearJournal();
    ReconnectAnswering(Answering(Answer::Yes));

    EXPECT_EQ(Offers(), 1);
    const auto goneBox = [](const QString& text) { return text.contains(QLatin1String("no longer exists")); };
    EXPECT_EQ(Shown(goneBox), told.isEmpty() ? 0 : 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
    if (!told.isEmpty()) {
        EXPECT_EQ(log.count(told), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(Shown(IsOddReply), 0);
    EXPECT_EQ(log.last(QStringLiteral("still kept")), QString());
    const QByteArray sent = Sent();
    EXPECT_EQ(sent.contains(c.entry->command), c.gone == Gone::Nothing) << sent.constData();
    EXPECT_EQ(sent.contains("support.tab"), c.gone != Gone::Domain) << sent.constData();
    EXPECT_TRUE(sent.contains("CUSTDOMSET")) << "what was kept for elsewhere is written";
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
    EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
    Reconnect(Answer::Yes);
    EXPECT_EQ(Offers(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEntry, KeptWithinGoneTest, ::testing::ValuesIn(GoneCases()), GoneName);

// The domain is deleted by another administrator between the console's look at it and the write:
// the server cannot create the file in its folder, and that is told as the domain gone, once, with
// what else was kept within it; never as an odd reply.
TEST_F(KeptListTest, AFileWrittenIntoTheFolderOfADomainDeletedMeanwhileIsToldAsTheDomainGone) {
    AnotherConsole().Keep(Server(), kEntries[1].upload);
    AnotherConsole().Keep(Server(), {Kind::CustomMailbox, QStringLiteral("support"),
                                     QStringLiteral("example.com"), QStringLiteral("\"smtp\"\r\n")});
    server.setHandler("CFGFILESET", [](twtest::Session& session, const twtest::Request&) {
        session.state().accounts.domains.removeIf(
            [](const twtest::FakeDomain& d) { return d.name == QLatin1String("example.com"); });
        twtest::serverfiles::removeFolder(session.state(), QStringLiteral("\\domains\\example.com"));
        // Answered as the server answers a file it cannot create.
        return twtest::Reply::text("-00010 Unable to create file\r\n");
    });
    ReconnectAnswering(Answering(Answer::Yes));
    twtest::installAccountHandlers(server);
    EXPECT_EQ(log.count(QStringLiteral("The domain example.com no longer exists on the server.") + kBreak +
                        QStringLiteral("The console drops the 2 entries it kept for it.")),
              1)
        << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Shown(IsOddReply), 0);
    EXPECT_FALSE(Sent().contains("support.tab"));
    EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
}

// A kept write the server does not take, whatever the administrator answers in the box of its odd
// reply (Retry, failing again, then Ignore or Abort; Ignore; Abort) or when the server refuses it
// plainly: the entry stays kept, in the file too, the words say so, and the next login offers it
// again. Abort writes nothing more: what was to follow stays kept.
TEST_F(KeptListTest, AKeptWriteTheServerDoesNotTakeStaysKeptAndIsToldSo) {
    const Upload file{Kind::File, QStringLiteral("mailproc.tab"), QStringLiteral("domains\\example.com"),
                      QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")};
    const Upload custom{Kind::CustomDomain,
                        QStringLiteral("lists.example.com"),
                        {},
                        QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")};
    const QString shownFile = file.Shown(), shownCustom = custom.Shown();
    const struct {
        const char* name;
        QByteArray reply; // the server's answer to the file's write, each time
        QList<Answer> odd;
        bool customWritten;
        QString told;
    } cases[] = {
        {"ignored",
         "-00999 Strange reply\r\n",
         {Answer::Ignore},
         true,
         QStringLiteral("The server did not take the following:\r\n\r\n    ") + shownFile +
             QStringLiteral("\r\n")},
        {"retried, then ignored",
         "-00999 Strange reply\r\n",
         {Answer::Retry, Answer::Ignore},
         true,
         QStringLiteral("The server did not take the following:\r\n\r\n    ") + shownFile +
             QStringLiteral("\r\n")},
        {"retried, then aborted",
         "-00999 Strange reply\r\n",
         {Answer::Retry, Answer::Abort},
         false,
         QStringLiteral("The server did not take the following:\r\n\r\n    ") + shownFile +
             QStringLiteral("\r\n\r\nWriting was stopped before the following:\r\n\r\n    ") + shownCustom +
             QStringLiteral("\r\n")},
        {"aborted",
         "-00999 Strange reply\r\n",
         {Answer::Abort},
         false,
         QStringLiteral("The server did not take the following:\r\n\r\n    ") + shownFile +
             QStringLiteral("\r\n\r\nWriting was stopped before the following:\r\n\r\n    ") + shownCustom +
             QStringLiteral("\r\n")},
        // The domain is there: a file it cannot create is a plain refusal.
        {"refused",
         "-00010 Unable to create file\r\n",
         {},
         true,
         QStringLiteral("The server did not take the following:\r\n\r\n    ") + shownFile +
             QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnotherConsole().Keep(Server(), Over(file, std::nullopt));
        AnotherConsole().Keep(Server(), Over(custom, QStringLiteral("\"redirect\"\t\"staff@example.com\"")));
        for (qsizetype n = 0; n < std::max<qsizetype>(1, c.odd.size()); ++n)
            server.scriptReply("CFGFILESET", twtest::Reply::text(c.reply));
        server.clearJournal();
        ReconnectAnswering(Answering(Answer::Yes, Answer::No, c.odd));

        EXPECT_EQ(Shown(IsOddReply), c.odd.size());
        EXPECT_EQ(Sent().count("CFGFILESET"), std::max<qsizetype>(1, c.odd.size()));
        EXPECT_EQ(Sent().contains("CUSTDOMSET"), c.customWritten);
        EXPECT_EQ(log.count(c.told + kStillKept), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).isEmpty());
        QStringList kept;
        for (const Upload& u : AnotherConsole().Kept(Server()))
            kept << u.Shown();
        EXPECT_EQ(kept, c.customWritten ? QStringList{shownFile} : QStringList({shownFile, shownCustom}));

        // Offered again, and this time taken.
        ReconnectAnswering(Answering(Answer::Yes));
        EXPECT_EQ(Offers(), 1);
        EXPECT_TRUE(
            File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).contains("kept@example.com"));
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::remove(s, QStringLiteral("\\domains\\example.com\\mailproc.tab"));
            s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc =
                "\"redirect\"\t\"staff@example.com\"\r\n";
        });
    }
}

} // namespace
