// The command lines of Commands against the bytes the fake server received.
#include "Commands.h"
#include "CComm.h"
#include "CSocket.h"
#include "tests/support/fakeserver/CommandTable.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QCryptographicHash>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace cvcomm121;
using namespace twtest;

namespace {

// Both constants hold the full text, CR LF included, so comparing with them also shows whether a
// reply lost or gained a byte on its way through Commands.
const QString OK = QStringLiteral("+00000 OK\r\n");
// A list with no entries still ends with its closing line, so this is a status line plus the "."
// line. The code differs from that of OK, which keeps the two kinds of reply apart in a failed
// comparison.
const QString EmptyList = QStringLiteral("+00100 OK\r\n.\r\n");

// Runs one Commands object against a fake server that logs the lines it receives. A test makes its
// call through guarded(), compares the returned reply, then compares received() with the exact
// lines expected. Both checks are needed: a reply can be right although the line sent was wrong,
// and the journal says nothing about what the caller got back.
class CommandsTest : public ::testing::Test {
protected:
    // The order matters: the server has to listen before Connect can ask for its port, and the
    // journal is cleared last so that a test starts from an empty one. Connect gets false for the
    // keep-alive, so no NOOP sent on its own account can mix with the lines under test.
    void SetUp() override {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so the bodies can take a
        // connected object for granted.
        ASSERT_TRUE(server.start());
        commands = std::make_shared<Commands>();
        const QString greeting =
            guarded([&] { return commands->Connect(FakeCorvane::address(), server.port(), false); });
        // Only the start of the greeting is fixed here. What follows the "<" is left open, because
        // LoginTest sets a stamp of its own and uses this same SetUp.
        ASSERT_TRUE(greeting.startsWith(QLatin1String("+00000 <"))) << greeting.toStdString();
        server.clearJournal();
    }

    // A broken completion test would wait for ever; the watchdog turns that into a failure.
    QString guarded(const std::function<QString()>& call) {
        // The timer is local, so it dies when the call returns. A late timeout can therefore not
        // cancel a later call or reach a fixture that is gone.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Cancelling makes the waiting call return a failure reply. No failure is reported here:
        // the caller's own comparison with the expected reply does that, so a result of guarded()
        // must be checked. The null test covers a watchdog that fires with no Commands object in
        // place.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (commands) commands->CancelProcess();
        });
        // The timer has to run before the call, which does not return until its exchange ends. It
        // can fire only because a waiting call runs the event loop; a call that blocked without
        // handling events would not be stopped after these 10 seconds.
        watchdog.start(10000);
        return call();
    }

    // The journal once the server has taken every line the last call sent.
    QList<QByteArray> received(int lines) {
        // The client may have its result before the server has logged the last line, hence the
        // wait. Its outcome is not looked at: after 5 seconds without enough lines the journal
        // comes back short, and the caller's comparison fails and prints what did arrive. Lines
        // beyond the expected number make that comparison fail as well.
        server.waitForJournal(lines, 5000);
        return server.journal();
    }

    // Members are destroyed in reverse order, so the fixture lets go of commands while the server
    // still exists. The server is there from construction on, which lets a derived fixture fill
    // its state before SetUp starts it.
    FakeCorvane server;
    // Created in SetUp, so it is null until the server has started.
    std::shared_ptr<Commands> commands;
};

// One call and its whole effect. The size of the line list is also the number of lines the test
// waits for, so a line left out of a case can end the wait too early as well as spoil the
// comparison.
struct LineCase {
    const char* name;
    std::function<QString(Commands&)> call;
    QList<QByteArray> lines; // as the server received them
    QString reply;           // as the server sent it
};

// The cases share one connection and run in sequence, so a reply that was not read to its end
// would turn up as the wrong answer of the next case. Cases that leave out an argument pin the
// default: "R" for MlUserAdd, "CLR" for PopLnkAdd, 1 for PopLnkEnable and "U" for UserAdd.
// Changing a default in Commands changes the bytes sent and fails here.
TEST_F(CommandsTest, EveryMemberSendsItsFieldsInOrderAndReturnsTheReplyUnchanged) {
    // The expected lines carry C++ escaping on top of the protocol's own. In the UserVarsSet case
    // the source text \\\" stands for two bytes on the wire, a backslash and a double quote, so
    // the value Joe "Q" Public travels as "Joe \"Q\" Public" between its outer quotes.
    const LineCase cases[] = {
        {"SendCustomCommand",
         [](Commands& c) { return c.SendCustomCommand("DOMAINLIST\t*", CV_PARSEDATA); },
         {"DOMAINLIST\t*\r\n"},
         EmptyList},
        // The alias comes before the mailbox; key forms lose their braces.
        {"AliasAdd",
         [](Commands& c) { return c.AliasAdd("a.com", "joe", "jo"); },
         {"ALIASADD\ta.com\tjo\tjoe\r\n"},
         OK},
        {"AliasAdd key form",
         [](Commands& c) { return c.AliasAdd("{3com.com}", "{joe1}", "{2jo}"); },
         {"ALIASADD\t3com.com\t2jo\tjoe1\r\n"},
         OK},
        {"AliasDel",
         [](Commands& c) { return c.AliasDel("{1a.com}", "jo"); },
         {"ALIASDEL\t1a.com\tjo\r\n"},
         OK},
        {"AliasDomainAdd",
         [](Commands& c) { return c.AliasDomainAdd("a.com", "{2006}"); },
         {"ALIASDOMAINADD\ta.com\t2006\r\n"},
         OK},
        {"AliasDomainDel",
         [](Commands& c) { return c.AliasDomainDel("{2006}"); },
         {"ALIASDOMAINDEL\t2006\r\n"},
         OK},
        {"AliasDomainList defaults",
         [](Commands& c) { return c.AliasDomainList(); },
         {"ALIASDOMAINLIST\t*\t*\r\n"},
         EmptyList},
        {"AliasDomainList empty",
         [](Commands& c) { return c.AliasDomainList("", ""); },
         {"ALIASDOMAINLIST\t*\t*\r\n"},
         EmptyList},
        // One domain's aliases: the alias field is dropped.
        {"AliasDomainList domain",
         [](Commands& c) { return c.AliasDomainList("{d1.com}", "*"); },
         {"ALIASDOMAINLIST\td1.com\r\n"},
         EmptyList},
        {"AliasDomainList both",
         [](Commands& c) { return c.AliasDomainList("d.com", "x.org"); },
         {"ALIASDOMAINLIST\td.com\tx.org\r\n"},
         EmptyList},
        {"AliasList",
         [](Commands& c) { return c.AliasList("", "{a1}", ""); },
         {"ALIASLIST\t*\ta1\t*\r\n"},
         EmptyList},
        {"CfgFileGet",
         [](Commands& c) { return c.CfgFileGet("domains/a.com/joe/mailproc.tab"); },
         {"CFGFILEGET\tdomains/a.com/joe/mailproc.tab\r\n"},
         EmptyList},
        {"CustDomGet",
         [](Commands& c) { return c.CustDomGet("{1.com}"); },
         {"\"CUSTDOMGET\"\t\"1.com\"\r\n"},
         EmptyList},
        {"CustDomList", [](Commands& c) { return c.CustDomList(); }, {"\"CUSTDOMLIST\"\r\n"}, EmptyList},
        {"DomainAdd", [](Commands& c) { return c.DomainAdd("{2006}"); }, {"DOMAINADD\t2006\r\n"}, OK},
        {"DomainDel", [](Commands& c) { return c.DomainDel("a.com"); }, {"DOMAINDEL\ta.com\r\n"}, OK},
        {"DomainList default", [](Commands& c) { return c.DomainList(); }, {"DOMAINLIST\t*\r\n"}, EmptyList},
        // No "*" for an empty filter here: the field goes out empty.
        {"DomainList empty", [](Commands& c) { return c.DomainList(""); }, {"DOMAINLIST\t\r\n"}, EmptyList},
        {"Etrn", [](Commands& c) { return c.Etrn("a.com"); }, {"ETRN\ta.com\r\n"}, EmptyList},
        {"ExternalAliasAdd",
         [](Commands& c) { return c.ExternalAliasAdd("joe@a.com", "j@b.org"); },
         {"EXALIASADD\tjoe@a.com\tj@b.org\r\n"},
         OK},
        {"ExternalAliasDelete",
         [](Commands& c) { return c.ExternalAliasDelete("j@b.org"); },
         {"EXALIASDEL\tj@b.org\r\n"},
         OK},
        {"ExternalAliasList",
         [](Commands& c) { return c.ExternalAliasList("joe@a.com"); },
         {"EXALIASLIST\tjoe@a.com\r\n"},
         EmptyList},
        // Three quoted fields, the empty filter as "*".
        {"FileList",
         [](Commands& c) { return c.FileList("domains/a.com", ""); },
         {"\"FILELIST\"\t\"domains/a.com\"\t\"*\"\r\n"},
         EmptyList},
        {"FrozDel",
         [](Commands& c) { return c.FrozDel("0", "12", "msg.1234"); },
         {"FROZDEL\t0\t12\tmsg.1234\r\n"},
         OK},
        {"FrozGetLog",
         [](Commands& c) { return c.FrozGetLog("0", "12", "msg.1234"); },
         {"FROZGETLOG\t0\t12\tmsg.1234\r\n"},
         EmptyList},
        {"FrozGetMsg",
         [](Commands& c) { return c.FrozGetMsg("0", "12", "msg.1234"); },
         {"FROZGETMSG\t0\t12\tmsg.1234\r\n"},
         EmptyList},
        {"FrozList", [](Commands& c) { return c.FrozList(); }, {"FROZLIST\r\n"}, EmptyList},
        {"FrozSubmit",
         [](Commands& c) { return c.FrozSubmit("0", "12", "msg.1234"); },
         {"FROZSUBMIT\t0\t12\tmsg.1234\r\n"},
         OK},
        {"MlUserAdd default perms",
         [](Commands& c) { return c.MlUserAdd("a.com", "{list1}", "x@y.z"); },
         {"MLUSERADD\ta.com\tlist1\tx@y.z\tR\r\n"},
         OK},
        {"MlUserAdd perms",
         [](Commands& c) { return c.MlUserAdd("a.com", "list", "x@y.z", "RW"); },
         {"MLUSERADD\ta.com\tlist\tx@y.z\tRW\r\n"},
         OK},
        {"MlUserDel",
         [](Commands& c) { return c.MlUserDel("a.com", "list", "x@y.z"); },
         {"MLUSERDEL\ta.com\tlist\tx@y.z\r\n"},
         OK},
        {"MlUserList",
         [](Commands& c) { return c.MlUserList("a.com", "{list1}"); },
         {"MLUSERLIST\ta.com\tlist1\r\n"},
         EmptyList},
        {"NoOp", [](Commands& c) { return c.NoOp(); }, {"NOOP\r\n"}, OK},
        {"PopLnkAdd default auth",
         [](Commands& c) { return c.PopLnkAdd("a.com", "joe", "pop.b.org", "jb", "pw"); },
         {"POPLNKADD\ta.com\tjoe\tpop.b.org\tjb\tpw\tCLR\r\n"},
         OK},
        {"PopLnkAdd auth",
         [](Commands& c) { return c.PopLnkAdd("a.com", "{joe1}", "b.org", "{jb2}", "pw", "APOP"); },
         {"POPLNKADD\ta.com\tjoe1\tb.org\tjb2\tpw\tAPOP\r\n"},
         OK},
        {"PopLnkDel",
         [](Commands& c) { return c.PopLnkDel("a.com", "joe", "pop.b.org", "jb"); },
         {"POPLNKDEL\ta.com\tjoe\tpop.b.org\tjb\r\n"},
         OK},
        // The flag leads.
        {"PopLnkEnable off",
         [](Commands& c) { return c.PopLnkEnable("a.com", "joe", "pop.b.org", "jb", 0); },
         {"POPLNKENABLE\t0\ta.com\tjoe\tpop.b.org\tjb\r\n"},
         OK},
        {"PopLnkEnable default",
         [](Commands& c) { return c.PopLnkEnable("a.com", "joe", "pop.b.org", "jb"); },
         {"POPLNKENABLE\t1\ta.com\tjoe\tpop.b.org\tjb\r\n"},
         OK},
        {"PopLnkList",
         [](Commands& c) { return c.PopLnkList("a.com", "joe"); },
         {"POPLNKLIST\ta.com\tjoe\r\n"},
         EmptyList},
        {"UserAdd default type",
         [](Commands& c) { return c.UserAdd("a.com", "{2joe}", "pw"); },
         {"USERADD\ta.com\t2joe\tpw\tU\r\n"},
         OK},
        {"UserAdd list",
         [](Commands& c) { return c.UserAdd("a.com", "news", "pw", "M"); },
         {"USERADD\ta.com\tnews\tpw\tM\r\n"},
         OK},
        {"UserAuth",
         [](Commands& c) { return c.UserAuth("a.com", "joe", "pw"); },
         {"USERAUTH\ta.com\tjoe\tpw\r\n"},
         OK},
        {"UserDel", [](Commands& c) { return c.UserDel("a.com", "joe"); }, {"USERDEL\ta.com\tjoe\r\n"}, OK},
        {"UserGetMProc",
         [](Commands& c) { return c.UserGetMProc("a.com", "joe"); },
         {"USERGETMPROC\ta.com\tjoe\r\n"},
         EmptyList},
        {"UserList empty", [](Commands& c) { return c.UserList("", ""); }, {"USERLIST\t*\t*\r\n"}, EmptyList},
        {"UserList patterns",
         [](Commands& c) { return c.UserList("*.com", "j*"); },
         {"USERLIST\t*.com\tj*\r\n"},
         EmptyList},
        {"UserPasswd",
         [](Commands& c) { return c.UserPasswd("a.com", "joe", "new pw"); },
         {"USERPASSWD\ta.com\tjoe\tnew pw\r\n"},
         OK},
        {"UserStat",
         [](Commands& c) { return c.UserStat("a.com", "joe"); },
         {"USERSTAT\ta.com\tjoe\r\n"},
         EmptyList},
        {"UserVars",
         [](Commands& c) { return c.UserVars("a.com", "joe"); },
         {"USERVARS\ta.com\tjoe\r\n"},
         EmptyList},
        // The removal value goes unquoted; so does the name here.
        {"UserVarsDel",
         [](Commands& c) { return c.UserVarsDel("a.com", "joe", "{Var1}"); },
         {"USERVARSSET\ta.com\tjoe\tVar1\t.|rm\r\n"},
         OK},
        {"UserVarsSet",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "{RealName1}", "Joe \"Q\" Public"); },
         {"USERVARSSET\ta.com\tjoe\t\"RealName1\"\t\"Joe \\\"Q\\\" Public\"\r\n"},
         OK},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal grows with each line, so without this the lines of the case before would
        // stand in front of the ones compared below.
        server.clearJournal();
        const QString reply = guarded([&] { return c.call(*commands); });
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(received(static_cast<int>(c.lines.size())), c.lines);
    }
}

// The call returns a QVariant because UserSetMProc does not return a plain QString as the other
// upload methods do; their results are wrapped to fit. There is no reply field, as each case in
// the table must end with OK.
struct UploadCase {
    const char* name;
    std::function<QVariant(Commands&)> call;
    QList<QByteArray> lines;
};

// An upload is two exchanges: the command line, then the data with its closing line once the
// server has asked for it. The table checks the bytes and their order. The scripted refusal at the
// end shows that the data depends on the first reply.
TEST_F(CommandsTest, UploadsSendTheirDataOnlyAfterTheServerAsksForIt) {
    // Who supplies the closing line differs. CfgFileSet adds it, so a last "." in its data is
    // content: ".a", "..b", ".", "plain", "." go out as "..a", "...b", "..", "plain", ".." and
    // then the added ".". CustDomSet and UserSetMProc expect it from the caller, so in ".", ".x",
    // "." the first two are doubled and the last stays single as the end. CustDomDel has no
    // command of its own here: it is a CUSTDOMSET with nothing before the closing line.
    const UploadCase cases[] = {
        {"CfgFileSet",
         [](Commands& c) { return QVariant(c.CfgFileSet("ctrlaccounts.tab", "a\tb\r\nc\r\n")); },
         {"CFGFILESET\tctrlaccounts.tab\r\n", "a\tb\r\n", "c\r\n", ".\r\n"}},
        // Empty data writes an empty file.
        {"CfgFileSet empty",
         [](Commands& c) { return QVariant(c.CfgFileSet("x.tab", "")); },
         {"CFGFILESET\tx.tab\r\n", ".\r\n"}},
        // The last line lacked its CR LF: it gets one before the closing ".".
        {"CfgFileSet unterminated",
         [](Commands& c) { return QVariant(c.CfgFileSet("x.tab", "a\r\nlast")); },
         {"CFGFILESET\tx.tab\r\n", "a\r\n", "last\r\n", ".\r\n"}},
        {"CustDomSet",
         [](Commands& c) { return QVariant(c.CustDomSet("{1.com}", "\"mailbox\"\r\n.\r\n")); },
         {"\"CUSTDOMSET\"\t\"1.com\"\r\n", "\"mailbox\"\r\n", ".\r\n"}},
        // Every data line that begins with "." gets a second one; the server takes it off again.
        {"CfgFileSet dot lines",
         [](Commands& c) { return QVariant(c.CfgFileSet("x.tab", ".a\r\n..b\r\n.\r\nplain\r\n.")); },
         {"CFGFILESET\tx.tab\r\n", "..a\r\n", "...b\r\n", "..\r\n", "plain\r\n", "..\r\n", ".\r\n"}},
        {"CustDomSet dot lines",
         [](Commands& c) { return QVariant(c.CustDomSet("b.com", ".\r\n.x\r\n.\r\n")); },
         {"\"CUSTDOMSET\"\t\"b.com\"\r\n", "..\r\n", "..x\r\n", ".\r\n"}},
        // "abc." is data; only a line holding "." alone closes it.
        {"UserSetMProc line ending in a dot",
         [](Commands& c) { return c.UserSetMProc("a.com", "joe", "abc.\r\n.\r\n"); },
         {"USERSETMPROC\ta.com\tjoe\r\n", "abc.\r\n", ".\r\n"}},
        {"CustDomDel",
         [](Commands& c) { return QVariant(c.CustDomDel("b.com")); },
         {"\"CUSTDOMSET\"\t\"b.com\"\r\n", ".\r\n"}},
        {"UserSetMProc",
         [](Commands& c) { return c.UserSetMProc("a.com", "{joe1}", "\"mailbox\"\r\n.\r\n"); },
         {"USERSETMPROC\ta.com\tjoe1\r\n", "\"mailbox\"\r\n", ".\r\n"}},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearJournal();
        // The server collects uploads apart from the journal and keeps them between cases, so they
        // need their own reset for the count of one below to hold.
        server.withState([](ServerState& st) { st.uploads.clear(); });
        // guarded() passes only a QString through, so the QVariant is carried out by reference and
        // the empty string the lambda returns is dropped.
        QVariant reply;
        guarded([&] {
            reply = c.call(*commands);
            return QString();
        });
        EXPECT_EQ(reply.toString(), OK);
        EXPECT_EQ(received(static_cast<int>(c.lines.size())), c.lines);
        server.withState([&](ServerState& st) {
            // Inside a lambda a fatal assertion leaves only the lambda, not the test. That is
            // enough to keep the access to the first upload from running on an empty list, and the
            // loop goes on with the next case.
            ASSERT_EQ(st.uploads.size(), 1);
            // The recorded command line includes its CR LF, as the journal's lines do.
            EXPECT_EQ(st.uploads[0].commandLine, c.lines.front());
        });
    }

    // Any other first reply is the result, and nothing more goes out.
    server.clearJournal();
    // A scripted reply takes the place of the server's usual request for the data, so CfgFileSet
    // has to hand this line back as its result.
    server.scriptReply("CFGFILESET", Reply::text("-00019 Unable to open file\r\n"));
    EXPECT_EQ(guarded([&] { return commands->CfgFileSet("x.tab", "data\r\n"); }),
              QStringLiteral("-00019 Unable to open file\r\n"));
    // The NOOP makes the absence of data visible. Everything goes over one connection in order, so
    // data sent in spite of the refusal would stand before the NOOP in the journal, and there
    // would be no need to wait some time to see that nothing came.
    EXPECT_EQ(guarded([&] { return commands->NoOp(); }), OK);
    EXPECT_EQ(received(2), (QList<QByteArray>{"CFGFILESET\tx.tab\r\n", "NOOP\r\n"}));
}

// Between double quotes the server reads \" as a double quote and keeps every other backslash;
// a field that holds a double quote goes between quotes even where it would otherwise go bare.
TEST_F(CommandsTest, QuotedFieldsGoOutAsTheServerReadsThem) {
    const LineCase cases[] = {
        {"a value with double quotes and a backslash",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "RealName", R"(Pat "Q" O\Brien)"); },
         {"USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"Pat \\\"Q\\\" O\\Brien\"\r\n"},
         OK},
        {"a backslash before a double quote stays",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "X", R"(a\"b)"); },
         {"USERVARSSET\ta.com\tjoe\t\"X\"\t\"a\\\\\"b\"\r\n"},
         OK},
        {"backslashes alone go as they are",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "Home", R"(C:\mail\\x)"); },
         {"USERVARSSET\ta.com\tjoe\t\"Home\"\t\"C:\\mail\\\\x\"\r\n"},
         OK},
        {"a value of one double quote",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "Q", "\""); },
         {"USERVARSSET\ta.com\tjoe\t\"Q\"\t\"\\\"\"\r\n"},
         OK},
        {"an unquoted password with a double quote goes quoted",
         [](Commands& c) { return c.UserPasswd("a.com", "joe", R"("pw)"); },
         {"USERPASSWD\ta.com\tjoe\t\"\\\"pw\"\r\n"},
         OK},
        {"an unquoted password ending with a backslash goes bare",
         [](Commands& c) { return c.UserPasswd("a.com", "joe", R"(pw\)"); },
         {"USERPASSWD\ta.com\tjoe\tpw\\\r\n"},
         OK},
        {"a custom domain with a double quote",
         [](Commands& c) { return c.CustDomGet(R"(a"b)"); },
         {"\"CUSTDOMGET\"\t\"a\\\"b\"\r\n"},
         EmptyList},
        // "a\" is the folder "a", and "\" the root, which the empty path names.
        {"a folder's trailing backslash",
         [](Commands& c) { return c.FileList(R"(\filters\)", "*.tab"); },
         {"\"FILELIST\"\t\"\\filters\"\t\"*.tab\"\r\n"},
         EmptyList},
        {"the root as a backslash",
         [](Commands& c) { return c.FileList(R"(\)", ""); },
         {"\"FILELIST\"\t\"\"\t\"*\"\r\n"},
         EmptyList},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearJournal();
        EXPECT_EQ(guarded([&] { return c.call(*commands); }), c.reply);
        // Comparing the whole list also shows that a quoted value stayed within one line.
        EXPECT_EQ(received(static_cast<int>(c.lines.size())), c.lines);
    }
}

// Commands checks the fields before it sends, and answers with a reply text of its own. That has
// to happen before the first byte goes out: a refusal halfway through an upload would leave the
// server waiting for the rest.
TEST_F(CommandsTest, FieldsThatWouldBreakTheLineAreRefusedAndNothingIsSent) {
    // Two cases show what the check prevents. The password "pw", CR LF, "DOMAINDEL", TAB, "a.com"
    // would end its line early and have the server read a second command that deletes a domain.
    // The user "joe", TAB, "admin" would push each later field one place on, so that "admin"
    // became the password and "pw" the type. Clear and challenge logins have different limits: the
    // euro sign is refused in a clear password, but accepted with a stamp, where only the digest
    // travels.
    const struct {
        const char* name;
        std::function<QString(Commands&)> call;
        const char* reply;
    } cases[] = {
        {"CR LF in a password",
         [](Commands& c) { return c.UserPasswd("a.com", "joe", "pw\r\nDOMAINDEL\ta.com"); },
         reply::InvalidCharacters},
        {"LF in a value", [](Commands& c) { return c.UserVarsSet("a.com", "joe", "RealName", "Joe\nQUIT"); },
         reply::InvalidCharacters},
        {"CR in a name", [](Commands& c) { return c.DomainAdd("a.com\r"); }, reply::InvalidCharacters},
        {"TAB shifts the fields", [](Commands& c) { return c.UserAdd("a.com", "joe\tadmin", "pw"); },
         reply::InvalidCharacters},
        {"NUL in a filter", [](Commands& c) { return c.DomainList(QStringLiteral("a%1b").arg(QChar(0))); },
         reply::InvalidCharacters},
        {"CR LF in a login name", [](Commands& c) { return c.Login("admin\r\nQUIT", "pw"); },
         reply::InvalidCharacters},
        {"TAB in a clear password", [](Commands& c) { return c.Login("admin", "p\tw"); },
         reply::InvalidCharacters},
        {"CR LF in a file name of an upload",
         [](Commands& c) { return c.CfgFileSet("x.tab\r\nQUIT", "a\r\n"); }, reply::InvalidCharacters},
        {"line break in a custom command",
         [](Commands& c) { return c.SendCustomCommand("NOOP\r\nQUIT", CV_PARSERESTR); },
         reply::InvalidCharacters},
        // The server ends the session on a byte above 0x7F in a command line.
        {"accented domain name", [](Commands& c) { return c.DomainAdd(QStringLiteral("caf\u00e9.com")); },
         reply::InvalidCharacters},
        {"accented alias", [](Commands& c) { return c.AliasAdd("a.com", "joe", QStringLiteral("j\u00f6")); },
         reply::InvalidCharacters},
        {"non-Latin clear password",
         [](Commands& c) { return c.Login("admin", QStringLiteral("\u20acuro")); }, reply::InvalidCharacters},
        // A letter beyond the code page would be digested as "?", the digest of another password.
        {"a challenge password beyond the code page",
         [](Commands& c) { return c.Login("admin", QStringLiteral("has\u0142o"), "1896.697@x"); },
         reply::InvalidCharacters},
        {"a challenge password with a letter beyond the basic plane",
         [](Commands& c) { return c.Login("admin", QStringLiteral("pw\U0001F600"), "1896.697@x"); },
         reply::InvalidCharacters},
        {"accented upload file name",
         [](Commands& c) { return c.CfgFileSet(QStringLiteral("\u00e9.tab"), "a\r\n"); },
         reply::InvalidCharacters},
        {"accented custom command",
         [](Commands& c) {
             // The TAB is allowed in a custom command, where it separates fields. The accented
             // letter alone causes this refusal.
             return c.SendCustomCommand(QStringLiteral("DOMAINADD\t\u00e9.com"), CV_PARSERESTR);
         },
         reply::InvalidCharacters},
        // Between quotes a backslash at the end would make the closing quote part of the value.
        {"a quoted value that ends with a backslash",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "Home", "C:\\mail\\"); },
         reply::TrailingBackslash},
        {"a quoted variable name that ends with a backslash",
         [](Commands& c) { return c.UserVarsSet("a.com", "joe", "Home\\", "x"); }, reply::TrailingBackslash},
        {"a password with a double quote that ends with a backslash",
         [](Commands& c) { return c.UserPasswd("a.com", "joe", "p\"w\\"); }, reply::TrailingBackslash},
        {"a custom domain that ends with a backslash, before its upload",
         [](Commands& c) { return c.CustDomSet("a.com\\", "x\r\n.\r\n"); }, reply::TrailingBackslash},
        // Without its closing line the server would wait for ever.
        {"mail processing data without its closing line",
         [](Commands& c) { return c.UserSetMProc("a.com", "joe", "\"mailbox\"\r\n").toString(); },
         reply::InvalidUploadData},
        {"a closing dot that does not stand alone",
         [](Commands& c) { return c.CustDomSet("a.com", "abc.\r\n"); }, reply::InvalidUploadData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearJournal();
        // The local replies are plain char constants, hence the conversion before comparing them.
        EXPECT_EQ(guarded([&] { return c.call(*commands); }), QString::fromLatin1(c.reply));
        // The connection is still in step: the next command gets its own reply.
        EXPECT_EQ(guarded([&] { return commands->NoOp(); }), OK);
        // The NOOP must be the one line in the journal. Anything the refused call had sent would
        // have gone over the same connection before it.
        EXPECT_EQ(received(1), QList<QByteArray>{"NOOP\r\n"});
    }

    // Valid traffic is unchanged: a TAB inside a custom command separates its fields; upload
    // data may hold any byte.
    server.clearJournal();
    EXPECT_EQ(guarded([&] { return commands->SendCustomCommand("USERLIST\ta.com\t*", CV_PARSEDATA); }),
              EmptyList);
    // The same accented letter that is refused in a file name passes in the data, where it goes
    // out as the single byte E9.
    EXPECT_EQ(guarded([&] { return commands->CfgFileSet("x.tab", QStringLiteral("caf\u00e9\r\n")); }), OK);
    // Four lines from two calls: one for the custom command and three for the upload, namely its
    // command, one data line and the closing line.
    EXPECT_EQ(received(4),
              (QList<QByteArray>{"USERLIST\ta.com\t*\r\n", "CFGFILESET\tx.tab\r\n", "caf\xe9\r\n", ".\r\n"}));
}

// The reverse of the doubling on upload. The methods that fetch a file, a message or a log take
// one dot off each data line that begins with one, so text read with CfgFileGet can go back
// through CfgFileSet without gaining dots.
TEST_F(CommandsTest, DataRepliesLoseTheServersStuffingAndOtherRepliesStayAsSent) {
    // Line by line, "..a" becomes ".a", "...b" becomes "..b" and ".." becomes ".", while "plain"
    // and the closing "." stay. The result then holds two lines of a single dot, the first of them
    // data. The end of a reply must therefore be found before the dots are removed, and code that
    // reads the result may take only the last such line as the end.
    const QByteArray stuffed = "+00100 OK\r\n..a\r\n...b\r\n..\r\nplain\r\n.\r\n";
    const QString plain = QStringLiteral("+00100 OK\r\n.a\r\n..b\r\n.\r\nplain\r\n.\r\n");
    // The command word tells the server which request gets the scripted bytes, so it has to match
    // what the called method sends.
    const struct {
        const char* name;
        QByteArray command;
        std::function<QString(Commands&)> call;
        QByteArray sent;
        QString expected;
    } cases[] = {
        {"file", "CFGFILEGET", [](Commands& c) { return c.CfgFileGet("x.tab"); }, stuffed, plain},
        {"custom domain", "CUSTDOMGET", [](Commands& c) { return c.CustDomGet("b.com"); }, stuffed, plain},
        {"mail processing", "USERGETMPROC", [](Commands& c) { return c.UserGetMProc("a.com", "joe"); },
         stuffed, plain},
        {"frozen message", "FROZGETMSG", [](Commands& c) { return c.FrozGetMsg("0", "1", "m"); }, stuffed,
         plain},
        {"frozen log", "FROZGETLOG", [](Commands& c) { return c.FrozGetLog("0", "1", "m"); }, stuffed, plain},
        {"file split in chunks", "CFGFILEGET", [](Commands& c) { return c.CfgFileGet("x.tab"); }, stuffed,
         plain},
        {"empty file", "CFGFILEGET", [](Commands& c) { return c.CfgFileGet("x.tab"); }, "+00100 OK\r\n.\r\n",
         "+00100 OK\r\n.\r\n"},
        {"error line", "CFGFILEGET", [](Commands& c) { return c.CfgFileGet("x.tab"); },
         "-00019 Unable to open file\r\n", "-00019 Unable to open file\r\n"},
        // A list is no file: its lines are read as they come.
        {"list", "DOMAINLIST", [](Commands& c) { return c.DomainList(); }, "+00100 OK\r\n..x\r\n.\r\n",
         "+00100 OK\r\n..x\r\n.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::text(c.sent);
        // The case name selects the split, so renaming that case would turn it into a copy of the
        // first one. Pieces of three bytes cut through the doubled dots: the line "..a" has its
        // first dot at the end of one piece, after the CR LF, and its second at the start of the
        // next.
        if (QByteArray(c.name).contains("chunks")) reply.splitEvery(3);
        server.scriptReply(c.command, reply);
        EXPECT_EQ(guarded([&] { return c.call(*commands); }), c.expected);
    }
}

// Adds a known account and a fixed stamp to the connected fixture, so that the digest of a login
// can be written down in advance.
class LoginTest : public CommandsTest {
protected:
    void SetUp() override {
        // This comes before the base SetUp because that one connects: the account and the stamp
        // must be in place when the session begins.
        server.withState([](ServerState& st) {
            st.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("tanstaaf"));
            st.stamp = QStringLiteral("1896.697170952@dbc.mtview.ca.us");
        });
        CommandsTest::SetUp();
    }
};

// The stamp is passed without angle brackets, yet they belong to the digested text, so Login has
// to put them around it. An OK also shows that the server came to the same digest from its own
// stamp and password.
TEST_F(LoginTest, ChallengeLoginSendsTheDigestOfStampAndPassword) {
    // The digest of "<1896.697170952@dbc.mtview.ca.us>tanstaaf" is a published test vector.
    EXPECT_EQ(
        guarded([&] { return commands->Login("admin", "tanstaaf", "1896.697170952@dbc.mtview.ca.us"); }), OK);
    // A login line has no command word: it is the name, a TAB, and "#" followed by the digest as
    // 32 lower-case hex digits. The password itself does not appear in it.
    EXPECT_EQ(received(1), QList<QByteArray>{"admin\t#c4c9334bac560ecc979e58001b3e22fb\r\n"});
    EXPECT_EQ(guarded([&] { return commands->NoOp(); }), OK);
}

// The server keeps the password as bytes of the code page and digests those: "\u20ac" is 0x80.
TEST_F(LoginTest, AChallengeDigestsThePasswordsBytesInTheCodePage) {
    // Inserting under the same name replaces the password that SetUp stored for "admin". The
    // connection is already open, but the account is needed only at the login.
    server.withState([](ServerState& st) {
        st.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("\u20acuro-B\u00fcro"));
    });
    EXPECT_EQ(guarded([&] {
                  return commands->Login("admin", QStringLiteral("\u20acuro-B\u00fcro"),
                                         "1896.697170952@dbc.mtview.ca.us");
              }),
              OK);
    // The expected digest is built from raw bytes, not from a QString, so it does not depend on
    // the conversion under test. UTF-8 would give three bytes for the euro sign and Latin-1 has
    // none, so either would lead to another digest. The hex escapes end where they should because
    // "u" and "r" are not hex digits; a letter from a to f in that place would be read as part of
    // the number.
    const QByteArray digest =
        QCryptographicHash::hash("<1896.697170952@dbc.mtview.ca.us>\x80uro-B\xfcro", QCryptographicHash::Md5)
            .toHex();
    EXPECT_EQ(received(1), QList<QByteArray>{"admin\t#" + digest + "\r\n"});
}

TEST_F(LoginTest, WithoutAStampThePasswordGoesAsItIs) {
    // The server has a stamp here too, so the form of the login depends on the argument alone.
    // Without it the password follows the TAB with no "#" before it.
    EXPECT_EQ(guarded([&] { return commands->Login("admin", "tanstaaf"); }), OK);
    EXPECT_EQ(received(1), QList<QByteArray>{"admin\ttanstaaf\r\n"});
}

// The refusal comes back as an ordinary reply text, so a caller has to look at the reply to know
// whether it is logged in.
TEST_F(LoginTest, AWrongPasswordGetsTheServersRefusal) {
    EXPECT_EQ(guarded([&] { return commands->Login("admin", "guess", "1896.697170952@dbc.mtview.ca.us"); }),
              QStringLiteral("-00105 Bad controller login\r\n"));
}

// The server closes the connection behind its answer to QUIT. The answer must still reach the
// caller, and the object must notice that the connection is gone.
TEST_F(CommandsTest, QuitClosesTheConnectionAndLaterCommandsFindNone) {
    EXPECT_EQ(guarded([&] { return commands->Quit(); }), OK);
    EXPECT_EQ(received(1), QList<QByteArray>{"QUIT\r\n"});
    // In the tests of CComm, 7 is the state of a standing connection and 0 that of a closed one.
    // Asking only for "not 7" also accepts a close that is still under way.
    EXPECT_NE(commands->PortStatus(), 7);
    EXPECT_EQ(guarded([&] { return commands->NoOp(); }), QString::fromLatin1(reply::NoConnection));
    // Still one line, the QUIT: the NOOP was answered locally and never reached the server.
    EXPECT_EQ(server.journalSize(), 1);
}

} // namespace
