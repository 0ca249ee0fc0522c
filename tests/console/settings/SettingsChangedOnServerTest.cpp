// The settings editor reads each changed file again before OK writes it, and overwrites a change
// another administrator made meanwhile only when told to.
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/settings/AccountPages.h"
#include "console/settings/MessageFilterPages.h"
#include "console/settings/SmtpFilterPages.h"
#include "tests/support/Pump.h"

#include <functional>
#include <gtest/gtest.h>

using testing::HasSubstr;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;

namespace {

// Adds the account and filter pages to the list pages of the base fixture, with helpers that look
// at the server's files and at the commands sent to it.
class SettingsChangedOnServerTest : public ListPagesFixture {
protected:
    void SetUp() override {
        ListPagesFixture::SetUp();
        AccountPages::Register();
        MessageFilterPages::Register();
        SmtpFilterPages::Register();
    }
    // The parts are registered through static calls and would outlast the test, so each is
    // replaced by an empty one once the base fixture has finished its own teardown.
    void TearDown() override {
        ListPagesFixture::TearDown();
        for (const char* part : {"accounts", "message filters", "smtp filters"})
            SettingsPages::RegisterPart(QLatin1String(part), {});
    }
    // An absent file reads as "(none)", which keeps it distinct from one that exists but is empty.
    QByteArray FileOf(const QString& path) {
        return State(
            [&](twtest::ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(none)"); });
    }
    void Remove(const QString& path) {
        server.withState([&](twtest::ServerState& s) { twtest::serverfiles::remove(s, path); });
    }
    // Keeps the order in which the files were written, and repeated writes too, so a comparison
    // also catches a file saved twice.
    static QStringList Writes(const QStringList& commands) {
        return commands.filter(QRegularExpression("^CFGFILESET"));
    }
};

// One situation in which a file changes while the editor is open. The two callbacks capture the
// test by reference and run inside its loop, one before the window opens and the other after the
// page has been read.
struct Case {
    const char* what;
    const char* page; // the page whose file is changed here
    const char* tag;
    const char* named; // what the question names
    // The server before the editor opens, and another administrator's change while it is open.
    std::function<void()> before;
    std::function<void()> meanwhile;
    // The server file that change went to.
    const char* theirs;
    // The files written when it is overwritten (a deletion writes a file empty); the first is also
    // the file read again.
    QStringList writes;
};

} // namespace

// Each case answers No first and Yes second in the same window, which proves that refusing loses
// nothing and that the question returns on the next OK.
TEST_F(SettingsChangedOnServerTest, OkOverwritesAFileChangedMeanwhileOnlyWhenTheAdministratorSaysSo) {
    const QByteArray admins = "\"admin\"\t\"x1\"\r\n\"bob\"\t\"x2\"\r\n";
    const Case cases[] = {
        {"server.tab",
         "server",
         "server.tab",
         "The file server.tab",
         [] {},
         [&] { putFile("\\server.tab", "\"RootDomain\"\t\"example.com\"\r\n\"MaxMBSize\"\t\"5\"\r\n"); },
         "\\server.tab",
         {"CFGFILESET\t\\server.tab"}},
        {"a list file",
         "server:smtp:gw",
         "smtpgw.tab",
         "The file smtpgw.tab",
         [&] { putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n"); },
         [&] { putFile("\\smtpgw.tab", "\"a.com\"\t\"[1.2.3.4]\"\r\n\"b.com\"\t\"[5.6.7.8]\"\r\n"); },
         "\\smtpgw.tab",
         {"CFGFILESET\t\\smtpgw.tab"}},
        {"a file absent at opening",
         "server:general:userdef",
         "userdef.tab",
         "The file userdef.tab",
         [&] { Remove("\\userdef.tab"); },
         [&] { putFile("\\userdef.tab", "\"MaxMBSize\"\t\"5\"\r\n"); },
         "\\userdef.tab",
         {"CFGFILESET\t\\userdef.tab"}},
        {"an SMTP filter file",
         "filter:pre",
         "filters.pre-data.tab",
         "The file filters.pre-data.tab",
         [&] { putFile("\\filters.pre-data.tab", "\"c:\\a.exe\"\r\n"); },
         [&] { putFile("\\filters.pre-data.tab", "\"c:\\a.exe\"\r\n\"c:\\b.exe\"\r\n"); },
         "\\filters.pre-data.tab",
         {"CFGFILESET\t\\filters.pre-data.tab"}},
        {"the message filters' descriptions",
         "filter",
         "filterlist",
         "The file filterinfo.tab",
         [&] {
             // The description names spam.tab, so that filter file is put on the server along with
             // it.
             putFile("\\filters\\spam.tab", "\"c:\\a.exe\"\r\n");
             putFile("\\filterinfo.tab", "\"spam.tab\"\t\"Spam\"\r\n");
         },
         [&] { putFile("\\filterinfo.tab", "\"spam.tab\"\t\"Their spam\"\r\n"); },
         "\\filterinfo.tab",
         {"CFGFILESET\t\\filterinfo.tab"}},
        {"the administrators",
         "admin",
         "ctrlaccounts.tab",
         "The file ctrlaccounts.tab",
         [&] { putFile("\\ctrlaccounts.tab", admins); },
         [&] { putFile("\\ctrlaccounts.tab", admins + "\"carl\"\t\"x3\"\r\n"); },
         "\\ctrlaccounts.tab",
         {"CFGFILESET\t\\ctrlaccounts.tab"}},
        // The save removes every level file of an account shown without restrictions.
        {"an administrator restricted meanwhile",
         "admin",
         "ctrlaccounts.tab",
         "The list of files ctrl-*.tab",
         [&] { putFile("\\ctrlaccounts.tab", admins); },
         [&] { putFile("\\ctrl-bob.tab", "\"SERVER\"\t\"1\"\r\n"); },
         "\\ctrl-bob.tab",
         {"CFGFILESET\t\\ctrlaccounts.tab", "CFGFILESET\t\\ctrl-bob.tab"}},
    };
    // The cases share one server, and files from earlier ones remain; each one therefore sets up
    // the files it depends on in its first callback.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        Open();
        Click(QLatin1String(c.page));
        // The comparison on OK needs an earlier reading to compare with, so a tag that was never
        // read would make the case meaningless.
        ASSERT_NE(window->ReadStateOf(QLatin1String(c.tag)), ReadState::NotRead);
        // Marks the tag without editing a control, which is enough for OK to have something to
        // save.
        window->MarkModified(QLatin1String(c.tag));
        c.meanwhile();
        const QByteArray theirs = FileOf(QLatin1String(c.theirs));
        // Fetching the commands also clears them, so the next call returns just what OK sends.
        sent();

        const std::string question =
            std::string(c.named) + " was changed on the server since it was opened.\r\n\r\nDo you want to "
                                   "overwrite it with your changes?  No leaves it as it is on the server and "
                                   "keeps your changes here.";
        // The answer has to be prepared before the click, because the question is asked while the
        // click is still being handled.
        auto& box = ui.message(question, Answer::No).icon(Icon::Exclamation).buttons(Buttons::YesNo);
        if (QLatin1String(c.tag) == QLatin1String("server.tab"))
            box.onScreen([](QWidget* box) { twtest::saveScreenshot(box, "fConfig_Main125.changed"); });
        // No: read again, nothing written and nothing more said; the change stays in the window.
        window->cmdOk()->click();
        const QStringList reread = sent();
        // The expected read command is derived from the first write: "CFGFILESET", TAB,
        // "\server.tab" becomes "CFGFILEGET", TAB, "server.tab", without the leading backslash.
        EXPECT_THAT(reread,
                    testing::Contains(QString(c.writes.first()).replace("CFGFILESET\t\\", "CFGFILEGET\t")))
            << "read again";
        EXPECT_EQ(Writes(reread), QStringList{});
        EXPECT_EQ(FileOf(QLatin1String(c.theirs)), theirs);
        // The second OK below needs this window, so the test stops here if it has closed.
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(window->IsModified(QLatin1String(c.tag)));

        // Yes: the same reading again, then written once.
        ui.message(question, Answer::Yes);
        window->cmdOk()->click();
        const QStringList saved = sent();
        // The second attempt must begin with the same reads, so the earlier answer and the earlier
        // reading are not reused.
        EXPECT_EQ(saved.mid(0, reread.size()), reread);
        // For the restricted administrator this expects two writes in order: the accounts file,
        // then bob's level file, which is emptied.
        EXPECT_EQ(Writes(saved), c.writes);
        EXPECT_NE(FileOf(QLatin1String(c.theirs)), theirs);
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        // Lets the event loop finish what closing the window left pending before the next case
        // opens another.
        twtest::PumpPasses(2);
    }
}
