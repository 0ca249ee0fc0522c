// Data that travels as lines (files, custom domains, mail processing, command aliases, frozen
// messages) against a fake server that dot-stuffs in both directions as the real one does, and
// command fields the server cannot take.
#include "Commands.h"
#include "ServerFixture.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

using namespace cvcomm121;
using twtest::ServerState;

namespace {

// Lines that look like the end of the data, or like stuffing, to a reader that forgets either.
const QString kDotText = QStringLiteral(".a\r\n..b\r\n.\r\nplain\r\n");
// The same four lines with bare LF ends and their leading dots unchanged. A copy that kept the
// stuffing ("..a") or lost a dot (".b") would differ from it.
const QByteArray kDotFile = ".a\n..b\n.\nplain\n"; // as the server keeps it

class DataLinesServerTest : public ServerFixture {
protected:
    // The mailbox and the alias folder are put into the server before the session opens, so every
    // test starts connected with a.com, joe and a place for command aliases.
    void SetUp() override {
        ServerFixture::SetUp();
        server.withState([](ServerState& s) {
            s.accounts.addMailbox("a.com", "joe", "pw");
            ASSERT_TRUE(twtest::serverfiles::makeFolder(s, "\\cmdaliases\\a.com"));
        });
        Connect();
    }
    // "(none)" stands for a file that does not exist, which keeps it apart from one that exists
    // and is empty.
    QByteArray ServerFile(const QString& path) {
        return State([&](ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(none)"); });
    }
    std::shared_ptr<IDomain> DomainA() {
        auto domains = root->Domains();
        domains->RefreshList();
        return domains->Item("a.com");
    }
    // Going through DomainA means that both lists are read from the server again on each call, so
    // these commands come before whatever a test then sends for joe.
    std::shared_ptr<IUser> Joe() {
        auto users = DomainA()->Users();
        users->RefreshList();
        return users->Item("joe");
    }
};

TEST_F(DataLinesServerTest, DotLinesRoundTripByteExactThroughEveryDataChannel) {
    // Each channel gives its text, or the server's refusal in place of the text, so a failed step
    // shows the reply in the comparison instead of a bare mismatch.
    const struct {
        const char* name;
        std::function<QString()> write; // returns the failure text
        std::function<QString()> read;  // returns the text read back
        std::function<QByteArray()> stored;
    } channels[] = {
        {"server file",
         [this] {
             root->FileServices()->FileWrite("dots.tab", "", kDotText);
             return root->FileServices()->Response();
         },
         [this] { return root->FileServices()->FileRead("dots.tab", ""); },
         [this] { return ServerFile("\\dots.tab"); }},
        {"custom domain",
         [this] {
             auto custom = root->CustomDomains();
             return custom->Add("c.org", kDotText) ? QString() : custom->Response();
         },
         [this] {
             auto custom = root->CustomDomains();
             custom->RefreshList();
             auto item = custom->Item("c.org");
             item->GetMailProc();
             return item->Response().isEmpty() ? item->MailProc() : item->Response();
         },
         [this] { return State([](ServerState& s) { return s.objects.customDomain("c.org")->mailProc; }); }},
        {"mailbox mail processing",
         [this] {
             auto user = Joe();
             user->MailProc(kDotText);
             user->SaveMailProc();
             return user->Response();
         },
         [this] {
             auto user = Joe();
             // A refresh keeps an item it lists again, so this object may still hold the text set
             // by the writing step. GetMailProc replaces that with what the server sends.
             user->GetMailProc();
             return user->Response().isEmpty() ? user->MailProc() : user->Response();
         },
         [this] { return ServerFile("\\domains\\a.com\\joe\\mailproc.tab"); }},
        {"mailbox mail processing by its own commands",
         [this] {
             // The raw command takes the data with its closing "." line already added, unlike the
             // object calls. The "." line inside kDotText must still pass as data and not end the
             // text early.
             const QString reply =
                 root->Commands()->UserSetMProc("a.com", "joe", kDotText + ".\r\n").toString();
             return reply == "+00000 OK\r\n" ? QString() : reply;
         },
         [this] {
             QString reply = root->Commands()->UserGetMProc("a.com", "joe");
             // A good reply is a status line, the text and ".\r\n". Cutting after the first "\n"
             // drops the status, and chopping 3 characters drops the end line. A refusal is
             // returned whole.
             return reply.startsWith('+') ? reply.mid(reply.indexOf('\n') + 1).chopped(3) : reply;
         },
         [this] { return ServerFile("\\domains\\a.com\\joe\\mailproc.tab"); }},
        {"command alias",
         [this] {
             auto aliases = DomainA()->CmdAliases();
             return aliases->Add("sales", kDotText) ? QString() : aliases->Response();
         },
         [this] {
             auto aliases = DomainA()->CmdAliases();
             aliases->RefreshList();
             auto item = aliases->Item("sales");
             item->GetMailProc();
             return item->Response().isEmpty() ? item->MailProc() : item->Response();
         },
         [this] { return ServerFile("\\cmdaliases\\a.com\\sales.tab"); }},
    };
    for (const auto& c : channels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), "");
        // The stored bytes are checked before reading back: a client that stuffed wrongly when
        // sending and undid the same mistake when receiving would still return its own text.
        EXPECT_EQ(c.stored(), kDotFile);
        EXPECT_EQ(c.read(), kDotText);
    }
}

TEST_F(DataLinesServerTest, AFileDeletedIsNoLongerListed) {
    auto files = root->FileServices();
    files->FileWrite("gone.tab", "", "x\r\n");
    // Seeing the file listed first shows that the later false comes from the deletion and not from
    // a listing that never finds it.
    ASSERT_TRUE(files->FileExists("gone.tab", ""));
    files->FileDelete("gone.tab", "");
    EXPECT_EQ(files->Response(), "");
    EXPECT_FALSE(files->FileExists("gone.tab", ""));
    EXPECT_EQ(ServerFile("\\gone.tab"), "(none)");
}

// The server keeps a message as SMTP carried it, a leading "." doubled, and doubles it once more
// in its reply: the library takes off the reply's own, so the text is the message as stored.
TEST_F(DataLinesServerTest, AFrozenMessageWithDotLinesReadsBackAsTheServerStoresIt) {
    const QByteArray body = "Subject: dots\r\n\r\n.\r\n..\r\n.leading\r\nlast\r\n";
    // Every line of the body that begins with a dot has one more here: "." becomes "..", ".."
    // becomes "...", ".leading" becomes "..leading". On the wire the last is "...leading", and the
    // client takes one dot off.
    const QByteArray stored = "Subject: dots\r\n\r\n..\r\n...\r\n..leading\r\nlast\r\n";
    server.withState([&](ServerState& s) {
        ASSERT_TRUE(
            twtest::addFrozenMessage(s, {"0", "1", "m1", "ann@b.org", "joe@a.com", body, ".first try\r\n"}));
    });
    auto frozen = root->FrozList();
    frozen->RefreshList();
    ASSERT_EQ(frozen->Count(), 1) << frozen->Response().toStdString();
    auto message = frozen->Item("m1");
    EXPECT_EQ(message->From(), "ann@b.org");
    message->GetMessage();
    EXPECT_EQ(message->Response(), "");
    EXPECT_EQ(message->MessageText(), QString::fromLatin1(stored));
    message->GetLog();
    // The log goes in with a single leading dot and comes out the same, so here too just the
    // reply's own stuffing is removed.
    EXPECT_EQ(message->MessageLog(), ".first try\r\n");
}

TEST_F(DataLinesServerTest, FieldsBeyondAsciiAreRefusedWithNothingSentAndTheSessionStaysUp) {
    const QString refused = QString::fromLatin1(reply::InvalidCharacters);
    const struct {
        const char* name;
        std::function<QString()> call;
    } cases[] = {
        {"domain name",
         [&] {
             auto domains = root->Domains();
             // Add takes a variable because it can write the key form of the name back into it.
             QString name = QStringLiteral("caf\u00e9.com");
             domains->Add(name);
             return domains->Response();
         }},
        {"mailbox password",
         [&] { return root->Commands()->UserPasswd("a.com", "joe", QStringLiteral("p\u00e9")); }},
        {"variable value",
         [&] {
             return root->Commands()->UserVarsSet("a.com", "joe", "RealName", QStringLiteral("Ren\u00e9e"));
         }},
        {"custom command",
         [&] {
             // A command written out by the caller goes through the same check as one built from
             // separate fields.
             return root->Commands()->SendCustomCommand(QStringLiteral("DOMAINADD\t\u00e9.org"),
                                                        CV_PARSERESTR);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the journal emptied for each case, a lone NOOP afterwards proves that no part of
        // the refused command went out. The matching reply to NoOp shows that the session is still
        // in step.
        server.clearJournal();
        EXPECT_EQ(c.call(), refused);
        EXPECT_EQ(root->Commands()->NoOp(), "+00000 OK\r\n");
        EXPECT_EQ(Journal(), QList<QByteArray>{"NOOP\r\n"});
        EXPECT_EQ(root->PortStatus(), 7);
    }
}

TEST_F(DataLinesServerTest, ALoginNameBeyondAsciiIsRefusedBeforeTheServerSeesIt) {
    root->Disconnect();
    // SetUp has already logged in, so the journal is cleared after the disconnect; otherwise the
    // earlier session's lines would count against the check at the end.
    server.clearJournal();
    Settings(*root);
    // This has to follow Settings, which fills in the connection values and would otherwise
    // replace the name under test.
    root->UserName(QStringLiteral("adm\u00efn"));
    root->Connect();
    EXPECT_EQ(root->Response(), QString::fromLatin1(reply::InvalidCharacters));
    EXPECT_TRUE(Journal().isEmpty());
}

} // namespace
