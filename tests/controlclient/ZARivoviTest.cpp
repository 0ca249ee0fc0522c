// The root object's own rules against a scripted protocol object: reading the greeting, the
// login it chooses, what a failure leaves behind, the resets and the numeric version.
#include "ZARivovi.h"
#include "CustDomains.h"
#include "Domains.h"
#include "FileServices.h"
#include "FrozList.h"
#include "PopConnectors.h"
#include "ScriptedCommands.h"
#include "UserSearch.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace cvcomm121;

namespace {

// Runs the root object on ScriptedCommands, which hand out queued replies and record the calls
// made on them, so no server is needed.
class RootTest : public ::testing::Test {
protected:
    std::shared_ptr<ZARivovi> Make() {
        // The root calls this factory at construction and again at each reset. So made.last() is
        // the object in use, made[0] the first one, and made.size() is one more than the number of
        // resets. The lambda holds the fixture's address, so a root must not outlive its test.
        return std::make_shared<ZARivovi>([this] {
            made.append(std::make_shared<ScriptedCommands>());
            return made.last();
        });
    }
    // The object connected once with this greeting and, when it gets that far, this login reply.
    std::shared_ptr<ZARivovi> ConnectWith(const QString& greeting, const QString& login = "+00000 OK\r\n") {
        auto root = Make();
        Configure(*root);
        // Both replies are queued before Connect, since a failed connect swaps in a new object.
        // They are used in order: the greeting answers Connect, the second answers Login. If no
        // login is sent, the second one stays unused.
        made.last()->Script(greeting);
        made.last()->Script(login);
        root->Connect();
        return root;
    }
    // Each value differs from the default that ExpectDefaults looks for, so a missing reset shows
    // up. UseMD5 is left at its default, true.
    static void Configure(ZARivovi& root) {
        root.Address("mail.example.com");
        root.Port(6100);
        root.UserName("admin");
        root.Password("secret");
        root.KeepAlive(false);
    }
    // TimeStamp and Response are left out because they survive a failed connect; tests check them
    // separately.
    static void ExpectDefaults(const ZARivovi& root) {
        EXPECT_EQ(root.Address(), "");
        EXPECT_EQ(root.Port(), 6017);
        EXPECT_EQ(root.UserName(), "");
        EXPECT_EQ(root.Password(), "");
        EXPECT_TRUE(root.UseMD5());
        EXPECT_TRUE(root.KeepAlive());
        EXPECT_EQ(root.ServerVersion(), "");
    }
    QList<std::shared_ptr<ScriptedCommands>> made;
};

} // namespace

TEST_F(RootTest, AFreshObjectHandsItsOneCommandsObjectToEveryChild) {
    auto root = Make();
    ExpectDefaults(*root);
    EXPECT_EQ(root->TimeStamp(), "");
    EXPECT_EQ(root->Response(), "");
    EXPECT_EQ(root->PortStatus(), 0);
    ASSERT_EQ(made.size(), 1);
    const std::shared_ptr<ICommands> cmd = made[0];
    EXPECT_EQ(root->Commands(), cmd);
    // The casts reach GetCommands on the concrete classes. Sharing one object matters because the
    // login made by the root has to hold for the requests of its children.
    EXPECT_EQ(std::dynamic_pointer_cast<CustDomains>(root->CustomDomains())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<Domains>(root->Domains())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<FileServices>(root->FileServices())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<FrozList>(root->FrozList())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<PopConnectors>(root->POP3Connectors())->GetCommands(), cmd);
    EXPECT_EQ(std::dynamic_pointer_cast<UserSearch>(root->UserSearch())->GetCommands(), cmd);
}

TEST_F(RootTest, AGoodConnectReadsStampAndVersionAndAnswersTheChallenge) {
    auto root = Make();
    Configure(*root);
    root->ResetResponse();
    // Split at spaces, the second piece is the stamp in its angle brackets and the fourth the
    // version. "1.22" becomes 1 * 100 + 22 = 122.
    made[0]->Script("+00000 <1234.5@host> Corvane 1.22 CTRL Server; now\r\n");
    made[0]->Script("+00000 OK\r\n");
    const auto domains = root->Domains();
    root->Connect();
    // The stamp goes to Login without its brackets. A stamp as third argument asks for the MD5
    // answer, an empty one for the clear password.
    EXPECT_EQ(made[0]->calls,
              QStringList({"Connect|mail.example.com|6100|0", "Login|admin|secret|1234.5@host"}));
    EXPECT_EQ(root->TimeStamp(), "1234.5@host");
    EXPECT_EQ(root->ServerVersion(), "1.22");
    EXPECT_EQ(root->ServerVersionNumeric(), 122);
    EXPECT_EQ(root->Response(), "");
    EXPECT_EQ(root->Address(), "mail.example.com") << "nothing reset";
    EXPECT_EQ(root->Domains(), domains);
    EXPECT_EQ(made.size(), 1);
}

TEST_F(RootTest, VersionAsTheLastTokenLosesTheLineEnd) {
    auto root = ConnectWith("+00000 <s> Corvane 1.25\r\n");
    EXPECT_EQ(root->ServerVersion(), "1.25");
    EXPECT_EQ(root->ServerVersionNumeric(), 125);
}

TEST_F(RootTest, TheClearPasswordGoesOnlyWhenMd5IsOff) {
    {
        auto root = Make();
        Configure(*root);
        root->UseMD5(false);
        made.last()->Script("+00000 <1.2@h> Corvane 1.24 CTRL\r\n");
        root->Connect();
        EXPECT_EQ(made.last()->calls.last(), "Login|admin|secret|");
    }
    {
        auto root = Make();
        Configure(*root);
        root->UseMD5(false);
        // An empty stamp does no harm here: the clear login does not need one. The login itself
        // gets the default OK reply, as only the greeting is scripted.
        made.last()->Script("+00000 <> Corvane 1.24 CTRL\r\n");
        root->Connect();
        EXPECT_EQ(made.last()->calls.last(), "Login|admin|secret|");
        EXPECT_EQ(root->Response(), "");
    }
    // With MD5 asked for, a greeting without a stamp gets no login at all: a server that offers
    // no challenge is not handed the password.
    for (const char* greeting : {"+00000 <> Corvane 1.24 CTRL\r\n", "+00000 ab Corvane 1.24 CTRL\r\n",
                                 "+00000 Corvane 1.24 CTRL Server\r\n"}) {
        auto root = Make();
        Configure(*root);
        // Kept because the failed connect replaces the object, after which made.last() is a
        // different one.
        const auto first = made.last();
        first->Script(greeting);
        root->Connect();
        EXPECT_EQ(first->calls, QStringList({"Connect|mail.example.com|6100|0"})) << greeting;
        EXPECT_EQ(root->Response(), "-00110 Bad controller login\r\n") << greeting;
        ExpectDefaults(*root);
        EXPECT_NE(root->Commands(), first) << "fresh children after the failed connect";
        EXPECT_EQ(root->ServerVersion(), "") << greeting;
    }
}

TEST_F(RootTest, AFailedLoginResetsEverythingButStampAndResponse) {
    auto root = Make();
    Configure(*root);
    // Also lets ExpectDefaults prove that the reset turns MD5 on again.
    root->UseMD5(false);
    const auto oldDomains = root->Domains();
    const auto oldCommands = made.last();
    made.last()->Script("+00000 <77.1@h> Corvane 1.23 CTRL\r\n");
    made.last()->Script("  -00105 Invalid password \r\n");
    root->Connect();
    EXPECT_EQ(root->Response(), "-00105 Invalid password \r\n") << "spaces trimmed, line end kept";
    EXPECT_EQ(root->TimeStamp(), "77.1@h");
    ExpectDefaults(*root);
    EXPECT_NE(root->Domains(), oldDomains);
    EXPECT_NE(root->Commands(), oldCommands);
    // One failed login makes exactly one new object, and the new children share it.
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<Domains>(root->Domains())->GetCommands(), made[1]);

    // A connection lost during the login is not reported as such: the NO CONNECTION reply turns
    // into the general login failure.
    auto lost = ConnectWith("+00000 <1@h> Corvane 1.25 CTRL\r\n", "-99999 NO CONNECTION\r\n");
    EXPECT_EQ(lost->Response(), "-00110 Bad controller login\r\n");
}

TEST_F(RootTest, AFailedGreetingIsKeptAsReceived) {
    for (const char* greeting :
         {"-99999 NO CONNECTION\r\n", "-99997 Connection Canceled\r\n", "-00100 Server busy\r\n"}) {
        auto root = ConnectWith(greeting);
        EXPECT_EQ(root->Response(), greeting);
        ExpectDefaults(*root);
        // The connect was made on the object before this one. The empty list shows that the reset
        // itself sends nothing.
        EXPECT_EQ(made.last()->calls, QStringList()) << "fresh object, nothing sent on it";
    }
}

// These greetings end in an exception instead of a Response. The first has no fourth piece to take
// a version from. The second and third have a stamp piece of one character and of none, too short
// for a pair of brackets. The last is the refusal from the test above without its line end, which
// is enough to make it raise.
TEST_F(RootTest, AGreetingThatCannotBeReadRaisesWithoutAReset) {
    struct Case {
        const char* greeting;
        int error;
    } cases[] = {
        {"+00000 <s> Corvane\r\n", platform::com::err::SubscriptOutOfRange},
        {"+00000 < Corvane 1.25 CTRL\r\n", platform::com::err::InvalidCall},
        {"+00000  Corvane 1.25 CTRL\r\n", platform::com::err::InvalidCall},
        // The exchange hands back a greeting that ran past its limit cut off before the line end.
        {"+00000 <1@h> Corvane 1.25 CTRL", platform::com::err::InvalidCall},
        {"-00100 Server busy", platform::com::err::SubscriptOutOfRange},
    };
    for (const auto& c : cases) {
        auto root = Make();
        Configure(*root);
        made.last()->Script(c.greeting);
        EXPECT_EQ(RaisedNumber([&] { root->Connect(); }), c.error) << c.greeting;
        EXPECT_EQ(root->Address(), "mail.example.com") << c.greeting;
        // The object is the one from before, so the caller still finds its settings and children
        // after the exception.
        EXPECT_EQ(root->Commands(), made.last()) << "no reset";
        EXPECT_EQ(made.last()->calls.size(), 1) << "no login: " << c.greeting;
    }
}

TEST_F(RootTest, DisconnectQuitsOrCancels) {
    auto root = ConnectWith("+00000 <1@h> Corvane 1.25 CTRL\r\n");
    // Queued after the login has used up its reply, so this one answers the Quit.
    made.last()->Script("-99999 NO CONNECTION\r\n");
    root->Disconnect();
    EXPECT_EQ(made.last()->calls.last(), "Quit");
    EXPECT_EQ(root->Address(), "mail.example.com") << "a dropped connection resets nothing";
    EXPECT_EQ(made.size(), 1);

    root->Disconnect(); // the default reply is the OK line
    EXPECT_EQ(made.size(), 2);
    ExpectDefaults(*root);

    auto busy = ConnectWith("+00000 <1@h> Corvane 1.25 CTRL\r\n");
    const auto cmd = made.last();
    // With a command under way, Disconnect cancels instead of sending Quit, and it resets without
    // waiting for an answer.
    cmd->executing = true;
    busy->Disconnect();
    EXPECT_EQ(cmd->cancels, 1);
    EXPECT_FALSE(cmd->calls.last() == "Quit");
    ExpectDefaults(*busy);
    EXPECT_NE(busy->Commands(), cmd);
}

TEST_F(RootTest, ResponseIsNeverClearedByConnectOrDisconnect) {
    auto root = Make();
    made.last()->Script("-99999 NO CONNECTION\r\n");
    root->Connect();
    // The failed connect put the settings back to their defaults and made a new Commands object,
    // so both the settings and the next script have to be given again.
    Configure(*root);
    made.last()->Script("+00000 <1@h> Corvane 1.25 CTRL\r\n");
    root->Connect();
    root->Disconnect();
    // The good connect and the disconnect leave the old failure text standing. A caller that wants
    // to judge the next attempt by Response must call ResetResponse first.
    EXPECT_EQ(root->Response(), "-99999 NO CONNECTION\r\n");
    root->ResetResponse();
    EXPECT_EQ(root->Response(), "");
}

TEST(VersionNumberTest, MajorTimesHundredPlusMinor) {
    // The minor part is a whole number, not a decimal fraction: "1.5" gives 105, not 150. A third
    // part is ignored, letters after the digits end the number, and a part without leading digits
    // counts as 0, so "x.25" gives 25. A result too large for 32 bits stops at 2147483647.
    const std::pair<const char*, qint32> cases[] = {
        {"1.22", 122},  {"1.5", 105},   {"2", 200},    {"", 0},
        {"1.2.3", 102}, {"1.25a", 125}, {"1.24", 124}, {" 1.23", 123},
        {"abc", 0},     {"x.25", 25},   {"1.", 100},   {"99999999999.1", 2147483647},
    };
    for (const auto& [version, number] : cases)
        EXPECT_EQ(ZARivovi::VersionNumber(version), number) << version;
}

// Each part is a number as such: tabs before it, an exponent after it, and a part too large for a
// double makes the version the end of the range rather than nothing.
TEST(VersionNumberTest, PartsTakeTabsExponentsAndHugeNumbers) {
    // The split at the dot comes before the exponent is read: "\t2.5e1" is 2 and 5e1, so 200 + 50
    // = 250, and "1e3.5" is 1000 * 100 + 5 = 100005. The lowest value is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const std::pair<const char*, qint32> cases[] = {
        {"\t2.5e1", 250},
        {"1e3.5", 100005},
        {"1e999.5", 2147483647},
        {"-1e999", -2147483647 - 1},
    };
    for (const auto& [version, number] : cases)
        EXPECT_EQ(ZARivovi::VersionNumber(version), number) << version;
}
