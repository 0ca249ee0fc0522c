// The reply check of the three editions of the server operations.
#include "ConsoleState.h"
#include "console/foundation/CCommands124.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/ServerConnection.h"

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using uiseam::text;

namespace {

// The index into numbers is the same column that Edition takes, so the two must keep one order.
// The wording of a reply is shared by the editions; its number may not be.
struct Known {
    const char* line; // after the number, without CR LF
    int numbers[3];   // up to 1.23, 1.24, 1.25
    const char* message;
};

// Written out from what the servers send, not from the code under test.
const Known known[] = {
    {" Bad CTRL command syntax", {108, 108, 103}, "The server did not understand the command."},
    {" Domain alias already exist", {220, 205, 205}, "The domain alias already exists on the server."},
    {" Alias already exist", {26, 26, 26}, "The alias already exists within the domain."},
    {" Alias not found", {28, 28, 28}, "The alias does not exists within the domain."},
    {" Bad email address", {33, 33, 33}, "The email address is invalid."},
    {" Name does not respect RFC822", {231, 216, 216}, "The domain name is invalid."},
    {" Domain already exist", {109, 232, 231}, "The domain already exists on the server."},
    {" Mailing list user already exist", {53, 52, 52}, "The mailing list member already exists."},
    {" Mailing list user not found", {54, 53, 53}, "The mailing list member could not be found."},
    {" User mail processing file not present", {123, 116, 116}, "The custom actions list is not available."},
    {" POP3 domain not handled", {61, 59, 59}, "The domain does not exist on the server."},
    {" POP3 link already exist", {44, 44, 44}, "The POP3 Link already exists."},
    {" POP3 link not found", {46, 46, 46}, "The POP3 Link could not be found."},
    {" User already exist", {13, 13, 13}, "The mailbox already exists on the server."},
    {" User not found", {12, 12, 12}, "The mailbox does not exist on the server."},
    {" Listing directory not found", {226, 211, 211}, "The directory could not be located on the server."},
    {" Unable to open file", {19, 19, 19}, "The file could not be located on the server."},
    {" External alias already exist",
     {70, 67, 67},
     "The external alias is already in use by another mailbox."},
    {" Record not found in TAB file",
     {157, 157, 157},
     "The mailbox or mailing list does not exist on the server."},
    // A 1.27 server's read of a custom domain it does not have.
    {" Not a custom domain", {120, 120, 120}, "The custom domain no longer exists on the server."},
};

// Builds a reply as it comes over the line, with the number padded to five digits: 12 and " User
// not found" give "-00012 User not found", then CR LF.
QString Line(int number, const char* text) {
    return QStringLiteral("-%1%2\r\n").arg(number, 5, 10, QLatin1Char('0')).arg(QLatin1String(text));
}

// Column 1 is the 1.24 edition and 2 the 1.25 one; whatever else is asked for gets the base class,
// which stands for servers up to 1.23.
std::unique_ptr<CVCommands> Edition(int column) {
    switch (column) {
    case 1:
        return std::make_unique<CCommands124>();
    case 2:
        return std::make_unique<CCommands125>();
    default:
        return std::make_unique<CVCommands>();
    }
}

// The reply follows this text unchanged, its own CR LF included, so expectations append the raw
// reply.
const QString kUnexpected = QStringLiteral("The server returned an unknown or unexpected response:\r\n\r\n");

class ReplyCheck : public ConsoleState {};

} // namespace

// Goes through the table once per edition, with the number that belongs to that edition. A known
// refusal has one OK button and counts as failed, but it does not end the connection.
TEST_F(ReplyCheck, EveryKnownLineOfEveryEditionWarnsAndFails) {
    for (int column = 0; column < 3; ++column) {
        const auto edition = Edition(column);
        for (const Known& k : known) {
            // The expected box is announced before the call, because it comes up inside
            // CheckResponse.
            ui.message(text(QString::fromLatin1(k.message))).icon(Icon::Exclamation).buttons(Buttons::OK);
            EXPECT_EQ(edition->CheckResponse(Line(k.numbers[column], k.line)), ServerResult::Failed)
                << column << k.line;
        }
    }
    // Holds when no announced box is still waiting, so a reply that failed without its warning is
    // noticed here.
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(disconnects, 0);
}

// A reply is recognised by number and wording together, within one edition. The number 231 shows
// why: up to 1.23 it goes with the invalid domain name, in 1.25 with a domain that already exists,
// and each pairing is unknown to the other edition.
TEST_F(ReplyCheck, ANumberOfAnotherEditionIsUnexpected) {
    struct Case {
        int column;
        QString reply;
        const char* message; // nullptr: the unexpected-reply box
    };
    const Case cases[] = {
        {0, QStringLiteral("-00205 Domain alias already exist\r\n"), nullptr},
        {1, QStringLiteral("-00205 Domain alias already exist\r\n"),
         "The domain alias already exists on the server."},
        {2, QStringLiteral("-00205 Domain alias already exist\r\n"),
         "The domain alias already exists on the server."},
        {0, QStringLiteral("-00231 Name does not respect RFC822\r\n"), "The domain name is invalid."},
        {2, QStringLiteral("-00231 Name does not respect RFC822\r\n"), nullptr},
        {2, QStringLiteral("-00231 Domain already exist\r\n"), "The domain already exists on the server."},
        // The shorter wording of servers from 1.25 on is known to that edition alone.
        {2, QStringLiteral("-00231 Already exist\r\n"), "The domain already exists on the server."},
        {1, QStringLiteral("-00231 Already exist\r\n"), nullptr},
        {1, QStringLiteral("-00232 Already exist\r\n"), nullptr},
        {0, QStringLiteral("-00231 Already exist\r\n"), nullptr},
        {0, QStringLiteral("-00000 Already exist\r\n"), nullptr},
        {0, QStringLiteral("-00103 Bad CTRL command syntax\r\n"), nullptr},
    };
    for (const Case& c : cases) {
        if (c.message) {
            ui.message(text(QString::fromLatin1(c.message)));
            EXPECT_EQ(Edition(c.column)->CheckResponse(c.reply), ServerResult::Failed)
                << c.column << c.reply.toStdString();
        } else {
            // An unrecognised reply is put to the user; the answer Ignore is what turns it into
            // Done here.
            ui.message(text(kUnexpected + c.reply), Answer::Ignore).buttons(Buttons::AbortRetryIgnore);
            EXPECT_EQ(Edition(c.column)->CheckResponse(c.reply), ServerResult::Done)
                << c.column << c.reply.toStdString();
        }
    }
    EXPECT_TRUE(ui.done());
}

// Success has to match in full, the closing CR LF included; a missing line end or a leading blank
// brings up the box. Empty text and plain blanks pass silently, but a bare CR LF does not. Letter
// case counts as well: "user not found" is not the known line.
TEST_F(ReplyCheck, SuccessBlanksAndTheBoxForEverythingElse) {
    struct Case {
        QString reply;
        bool box; // the unexpected-reply box comes up (answered Ignore)
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("+00000 OK\r\n"), false},
        {QStringLiteral("+00000 OK"), true},
        {QStringLiteral("\r\n"), true},
        {QStringLiteral(" +00000 OK\r\n"), true},
        {QStringLiteral("-00012 user not found\r\n"), true},
        {QStringLiteral("-00012 User not found"), true},
        {QStringLiteral("-99995 Could not understand message\r\n"), true},
        {QStringLiteral("-99997 Connection Canceled\r\n"), true},
    };
    CVCommands base;
    for (const Case& c : cases) {
        if (c.box)
            ui.message(text(kUnexpected + c.reply), Answer::Ignore).icon(Icon::Exclamation).defaultButton(1);
        // Done is expected in both kinds of case, with or without a box, so the result alone does
        // not tell them apart.
        EXPECT_EQ(base.CheckResponse(c.reply), ServerResult::Done) << c.reply.toStdString();
        // Checked inside the loop, so that a box that failed to appear is reported with its own
        // reply.
        EXPECT_TRUE(ui.done()) << c.reply.toStdString();
    }
}

// The three buttons map to three results: Abort fails, Retry asks the caller to send again, and
// Ignore gives the same Done as a success. Each edition must treat them alike.
TEST_F(ReplyCheck, TheUnexpectedBoxAnswersAbortRetryIgnore) {
    const std::pair<Answer, ServerResult> answers[] = {{Answer::Abort, ServerResult::Failed},
                                                       {Answer::Retry, ServerResult::Retry},
                                                       {Answer::Ignore, ServerResult::Done}};
    const QString reply = QStringLiteral("-00999 Something new\r\n");
    for (int column = 0; column < 3; ++column) {
        for (const auto& [answer, result] : answers) {
            ui.message(text(kUnexpected + reply), answer).buttons(Buttons::AbortRetryIgnore);
            EXPECT_EQ(Edition(column)->CheckResponse(reply), result) << column << int(answer);
        }
    }
}

// The expected code excuses one particular reply for one particular call; it is passed in each
// time and leaves no setting behind in the commands object.
TEST_F(ReplyCheck, AMissingFileIsNoFailureOnlyWhenExpected) {
    // Loaded so that the recording window can log a change of its top-most switch during the
    // check.
    LoadLongTask();
    const QString reply = QStringLiteral("-00019 Unable to open file\r\n");
    CCommands125 commands;
    // No box is announced for this call, as the missing file is to pass without a word.
    EXPECT_EQ(commands.CheckResponse(reply, CVCommands::Expected::OkOrMissingFile), ServerResult::Done);
    EXPECT_TRUE(longTask->onTopLog.isEmpty()) << "the long-task window is left alone";
    ui.message(text(QStringLiteral("The file could not be located on the server.")));
    // The same reply without the expected code warns and fails, which shows that the parameter
    // made the difference.
    EXPECT_EQ(commands.CheckResponse(reply), ServerResult::Failed);
    // Another failure stays a failure with the expected code.
    ui.message(text(QStringLiteral("The mailbox does not exist on the server.")));
    EXPECT_EQ(commands.CheckResponse(QStringLiteral("-00012 User not found\r\n"),
                                     CVCommands::Expected::OkOrMissingFile),
              ServerResult::Failed);
}

TEST_F(ReplyCheck, ALostConnectionWarnsThenDisconnects) {
    for (int column = 0; column < 3; ++column) {
        // The counter adds up over the editions, so it is cleared to let each pass expect exactly
        // 1.
        disconnects = 0;
        // Puts a known text on the status line first. The status recorded while the box is up can
        // then be told from the one after the disconnect: "Connected." against "Not Connected.".
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        ui.message(text(QStringLiteral("The connection to the server has been lost.")))
            .icon(Icon::Exclamation)
            .buttons(Buttons::OK);
        EXPECT_EQ(Edition(column)->CheckResponse(QStringLiteral("-99999 NO CONNECTION\r\n")),
                  ServerResult::Lost);
        EXPECT_EQ(disconnects, 1);
        // Guards the next line, since last() must not be called on an empty list.
        ASSERT_FALSE(statusAtBox.isEmpty());
        EXPECT_EQ(statusAtBox.last(), "Connected.") << "the warning comes before the disconnect";
        EXPECT_EQ(statusText, "Not Connected.");
    }
}

// The library's own lines for a request it did not send are told as the console's refusal, in
// words of what kept it back, never as the server's answer.
TEST_F(ReplyCheck, TheLibrarysOwnRefusalsAreTheConsolesWordsAndFail) {
    // Here why is just a part of the box text, so the surrounding words may change without
    // touching this table.
    const struct {
        const char* reply;
        const char* why;
    } cases[] = {
        {"-99996 Invalid name in path\r\n", "A name in it cannot stand in a path on the server"},
        {"-99996 Invalid characters in command\r\n",
         "A name or value in it holds a letter beyond plain ASCII, a TAB or a line break"},
        {"-99996 A value that ends with a backslash cannot be sent\r\n",
         "A value in it ends with a backslash"},
        {"-99996 Invalid upload data\r\n", "The data to write does not end with its closing \".\" line."},
        {"-99998 Command already in progress\r\n", "Another request to the server is still under way."},
        {"-99996 No byte in the code page for \"\xc5\x82\"\r\n",
         "The text to write holds \"\xc5\x82\", which the code page the server reads has no byte for: it "
         "would have reached the server as \"?\"."},
        {"-99996 No byte in the code page for \"\xf0\x9f\x98\x80\"\r\n",
         "The text to write holds \"\xf0\x9f\x98\x80\""},
    };
    CVCommands base;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The box has to open with the assurance that nothing was changed, give the reason, and
        // leave out the library's own number, so "-9999" may not appear anywhere in it.
        ui
            .message(::testing::AllOf(
                ::testing::StartsWith(
                    "The console did not send the request, so nothing was changed on the server.\r\n\r\n"),
                ::testing::HasSubstr(c.why), ::testing::Not(::testing::HasSubstr("-9999"))))
            .icon(Icon::Exclamation)
            .buttons(Buttons::OK);
        // Decoded as UTF-8 because the table spells its letters as bytes: c5 82 is one letter, and
        // the four bytes of the last case are one character that a QString holds as two units.
        // Both units have to reach the box together.
        EXPECT_EQ(base.CheckResponse(QString::fromUtf8(c.reply)), ServerResult::Failed);
    }
    // These refusals fail the one request and leave the connection standing, unlike -99999, which
    // disconnects.
    EXPECT_EQ(disconnects, 0);
}

// Every box stands above a top-most window by itself (platform::ui::setTopMost): the reply
// check's boxes leave a loaded long-task window on top as it was.
TEST_F(ReplyCheck, ALoadedLongTaskWindowStaysTopMostThroughEveryBox) {
    CVCommands base;
    LoadLongTask();
    longTask->setIsOnTop(true);
    // Switching the window to the top has itself been logged; clearing that leaves the log to show
    // what the checks do.
    longTask->onTopLog.clear();
    ui.message(text(QStringLiteral("The mailbox does not exist on the server.")));
    base.CheckResponse(QStringLiteral("-00012 User not found\r\n"));
    // Covers the second kind of box too, the question with three buttons, as it is raised
    // separately from the plain warning.
    ui.message(text(kUnexpected + QStringLiteral("?\r\n")), Answer::Retry);
    base.CheckResponse(QStringLiteral("?\r\n"));
    // The log matters beside the final state: a switch turned off and on again would end up on top
    // as well, but would leave two entries here.
    EXPECT_TRUE(longTask->onTopLog.isEmpty());
    EXPECT_TRUE(longTask->isOnTop);
}

// The version is a whole number, 124 for 1.24. Anything below that, 0 included, gets the base
// edition, 124 has one to itself, and from 125 upwards the newest serves, as 200 shows.
TEST(ServerOperationsEdition, FollowsTheServersVersion) {
    const std::pair<int, int> cases[] = {{0, 0}, {119, 0}, {123, 0}, {124, 1}, {125, 2}, {126, 2}, {200, 2}};
    for (const auto& [version, column] : cases) {
        const auto commands = modStartup::CommandsForServer(version);
        // The base class is tried last, because a cast to it succeeds for the derived editions too
        // and would report each of them as 0.
        const int got = dynamic_cast<CCommands124*>(commands.get())   ? 1
                        : dynamic_cast<CCommands125*>(commands.get()) ? 2
                        : dynamic_cast<CVCommands*>(commands.get())   ? 0
                                                                      : -1;
        EXPECT_EQ(got, column) << version;
    }
}
