// The reading rules of frozen messages, custom domains, command aliases, connectors and server
// files, on replies scripted exactly as each case needs them.
#include "CmdAliases.h"
#include "CustDomains.h"
#include "FileServices.h"
#include "FrozList.h"
#include "PopConnectors.h"
#include "ScriptedCommands.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace cvcomm121;

namespace {

// Builds an object of the model and gives it the scripted commands before anything is asked of it.
// The test keeps its own pointer to the same script, so it can queue replies and read the log
// while the object uses it.
template <class T> std::shared_ptr<T> Make(const std::shared_ptr<ScriptedCommands>& cmd) {
    auto object = std::make_shared<T>();
    object->SetCommands(cmd);
    return object;
}

TEST(FrozenMessageRules, ListFieldsAndAddresses) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto frozen = Make<FrozList>(cmd);
    // The first line has one field too many and is accepted; "short" has six fields instead of
    // seven and is dropped. The third mixes quoted and bare fields with stray spaces, which must
    // be trimmed both outside the quotes and inside them.
    cmd->Script("+00000 OK\r\n"
                "\"m1\"\t\"0\"\t\"1\"\t\"<>\"\t\"<a@b.c>\"\t\"2006-01-02 03:04:05\"\t\"1234\"\t\"extra\"\r\n"
                "\"short\"\t\"0\"\t\"1\"\t\"<x@y>\"\t\"<z@y>\"\t\"t\"\r\n"
                " \"m2\" \t1\t2\t\"<\"\t\" <q@r> \"\t\"t\"\t\"9\"\r\n"
                ".\r\n");
    frozen->RefreshList();
    EXPECT_EQ(cmd->calls, QStringList({"FrozList"}));
    ASSERT_EQ(frozen->Count(), 2);
    const auto m1 = frozen->Item("m1");
    EXPECT_EQ(m1->From(), "");
    EXPECT_EQ(m1->ToUser(), "a@b.c");
    EXPECT_EQ(m1->TimeDate(), "2006-01-02 03:04:05");
    EXPECT_EQ(m1->Size(), "1234");
    const auto m2 = frozen->Item("m2");
    EXPECT_EQ(m2->Lev0(), "1");
    // A lone "<" gives an empty sender, just as "<>" does for m1.
    EXPECT_EQ(m2->From(), "");
    EXPECT_EQ(m2->ToUser(), "q@r");

    // Lines of one folder, another, and the first again: each message keeps its own folder.
    cmd->Script("+00000 OK\r\n"
                "\"f1\"\t\"0\"\t\"1\"\t\"\"\t\"\"\t\"t\"\t\"1\"\r\n"
                "\"f2\"\t\"0\"\t\"1\"\t\"\"\t\"\"\t\"t\"\t\"1\"\r\n"
                "\"f3\"\t\"0\"\t\"12\"\t\"\"\t\"\"\t\"t\"\t\"1\"\r\n"
                "\"f4\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"t\"\t\"1\"\r\n"
                "\"f5\"\t\"0\"\t\"1\"\t\"\"\t\"\"\t\"t\"\t\"1\"\r\n"
                ".\r\n");
    // The level "12" begins with the earlier "1", so a folder comparison by prefix would show up
    // at f3. Empty levels give "/" at f4, and f5 must return to 0/1 rather than inherit from the
    // line before.
    frozen->RefreshList();
    QStringList folders;
    for (const auto& m : frozen->NewEnum())
        folders << m->MessageFile() + ':' + m->Lev0() + '/' + m->Lev1();
    EXPECT_EQ(folders, QStringList({"f1:0/1", "f2:0/1", "f3:0/12", "f4:/", "f5:0/1"}));

    // A failing refresh empties the collection and keeps Refreshed.
    cmd->Script("-00019 Unable to open file\r\n");
    // Five messages are held at this point, so the count of zero below shows that the failure
    // cleared them.
    frozen->RefreshList();
    EXPECT_EQ(frozen->Count(), 0);
    EXPECT_TRUE(frozen->Refreshed());
    EXPECT_EQ(frozen->Response(), "-00019 Unable to open file\r\n");
}

// A refresh keeps the messages and custom domains it lists again: each holds what the list says
// now, and what was read or set on it since stays (a message's log, a custom domain's actions).
TEST(FrozenMessageRules, ItemsListedAgainKeepWhatWasReadForThem) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto frozen = Make<FrozList>(cmd);
    cmd->Script("+00000 OK\r\n\"m1\"\t\"0\"\t\"1\"\t\"<a@b>\"\t\"<c@d>\"\t\"t\"\t\"10\"\r\n.\r\n");
    frozen->RefreshList();
    // Kept for its address alone, to tell an updated object from a newly built one.
    const IMessage* const before = frozen->Item("m1").get();
    cmd->Script("+00000 OK\r\nlog line\r\n.\r\n");
    frozen->Item("m1")->GetLog();
    ASSERT_EQ(frozen->Item("m1")->MessageLog(), "log line\r\n");
    // Everything but the file name changes, including values that become empty, so a refresh that
    // merely filled in non-empty fields would leave the old sender and size behind.
    cmd->Script("+00000 OK\r\n\"m1\"\t\"2\"\t\"3\"\t\"<>\"\t\"<e@f>\"\t\"u\"\t\"\"\r\n.\r\n");
    frozen->RefreshList();
    const auto m1 = frozen->Item("m1");
    ASSERT_EQ(m1.get(), before);
    EXPECT_EQ(m1->MessageLog(), "log line\r\n");
    EXPECT_EQ(m1->Lev0() + '/' + m1->Lev1(), "2/3");
    // Stricter than comparing with "", which a null QString also equals: the emptied field has to
    // be null.
    EXPECT_TRUE(m1->From().isNull());
    EXPECT_EQ(m1->ToUser(), "e@f");
    EXPECT_EQ(m1->TimeDate(), "u");
    EXPECT_TRUE(m1->Size().isNull());

    auto custom = Make<CustDomains>(cmd);
    // The empty name is listed under the key "*", and a name starting with a digit gets braces,
    // hence "{1st.org}".
    cmd->Script("+00000 OK\r\n\"\"\r\n\"1st.org\"\r\n.\r\n");
    custom->RefreshList();
    const ICustDomain* const unnamed = custom->Item("*").get();
    const ICustDomain* const first = custom->Item("{1st.org}").get();
    // Sets the text on the object without saving it, so the second listing is the one thing that
    // could wipe it.
    custom->Item("*")->MailProc("text");
    cmd->Script("-00230 Domain not found\r\n");
    // The failed read leaves its reply in this item's Response, which serves as the trace to look
    // for after the refresh.
    custom->Item("{1st.org}")->GetMailProc();
    cmd->Script("+00000 OK\r\n\"\"\r\n\"1st.org\"\r\n.\r\n");
    custom->RefreshList();
    ASSERT_EQ(custom->Item("*").get(), unnamed);
    ASSERT_EQ(custom->Item("{1st.org}").get(), first);
    EXPECT_EQ(custom->Item("*")->MailProc(), "text");
    EXPECT_EQ(custom->Item("{1st.org}")->Response(), "-00230 Domain not found\r\n");
}

// The marker must be a line of its own after the status line: one inside the status line does not
// count, and a second one within the body stays part of the text. A marker with nothing after it
// is a valid empty message, whereas a reply without it leaves the old text and reports -99995. A
// failure reply is passed on with one more line break added, so "...CTION\r\n" becomes
// "...CTION\r\n\r\n".
TEST(FrozenMessageRules, MessageTextIsWhatFollowsTheMailDataLine) {
    struct Case {
        const char* reply;
        const char* text;     // MessageText afterwards ("old" when left alone)
        const char* response; // Response afterwards
    } cases[] = {
        {"+00000 OK\r\nMAIL FROM:<a@b>\r\n<<MAIL-DATA>>\r\nSubject: x\r\n\r\nbody\r\n.\r\n",
         "Subject: x\r\n\r\nbody\r\n", ""},
        {"+00000 OK\r\n<<MAIL-DATA>>\r\nbody <<MAIL-DATA>>\r\n.\r\n", "body <<MAIL-DATA>>\r\n", ""},
        {"+00000 OK\r\nX\r\n<<MAIL-DATA>>\r\n.\r\n", "", ""},
        {"+00000 <<MAIL-DATA>>\r\nbody\r\n.\r\n", "old", "-99995 Could not understand message\r\n"},
        {"+00000 OK\r\nMAIL FROM:<a@b>\r\nbody\r\n.\r\n", "old", "-99995 Could not understand message\r\n"},
        {"+00000 OK\r\n.\r\n", "old", "-99995 Could not understand message\r\n"},
        {"", "old", "-99995 Could not understand message\r\n"},
        {"-00019 Unable to open file  \r\n", "old", "-00019 Unable to open file  \r\n\r\n"},
        {"-99999 NO CONNECTION\r\n", "old", "-99999 NO CONNECTION\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // A fresh script for each case keeps an unused reply or an old log entry from reaching the
        // next one.
        auto cmd = std::make_shared<ScriptedCommands>();
        auto frozen = Make<FrozList>(cmd);
        cmd->Script("+00000 OK\r\n\"f\"\t\"L0\"\t\"L1\"\t\"<>\"\t\"<a@b>\"\t\"t\"\t\"1\"\r\n.\r\n");
        frozen->RefreshList();
        const auto message = frozen->Item("f");
        // Gives the message a known text first; without it, "left alone" could not be told from
        // "set to empty".
        cmd->Script("+00000 OK\r\n<<MAIL-DATA>>\r\nold\r\n.\r\n");
        message->GetMessage();
        ASSERT_EQ(message->MessageText(), "old\r\n");
        cmd->Script(c.reply);
        message->GetMessage();
        // The folder levels from the listing go out before the file name.
        EXPECT_EQ(cmd->calls.last(), "FrozGetMsg|L0|L1|f");
        // "old" in the table is a marker for the text read above, which really ends in a line
        // break.
        EXPECT_EQ(message->MessageText(), QString(c.text) == "old" ? "old\r\n" : c.text);
        EXPECT_EQ(message->Response(), c.response);
    }
}

TEST(CustomDomainRules, UnnamedAndBracedNamesGoOutAsTheServerKnowsThem) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto custom = Make<CustDomains>(cmd);
    // The third line is a single quote mark and adds no entry, so four lines give three keys.
    cmd->Script("+00000 OK\r\n\"\"\r\n\"1st.org\"\r\n\"\r\n\"a.com\"\r\n.\r\n");
    custom->RefreshList();
    QStringList keys;
    for (const auto& d : custom->NewEnum())
        keys << d->DomainName();
    EXPECT_EQ(keys, QStringList({"*", "{1st.org}", "a.com"}));

    // Nothing has been read or set for this item, so the saved text is just the closing ".\r\n".
    // "*" goes out as an empty name, which gives "CustDomSet||.\r\n". No reply is queued, so the
    // default success answers.
    custom->Item("*")->SaveMailProc();
    cmd->Script("+00000 OK\r\n.\r\n");
    custom->Item("{1st.org}")->GetMailProc();
    custom->Add("*", "\"mailbox\"\r\n");
    // Remove rewrites its argument to the normalised key, which is why it needs a variable. The
    // name is not in the collection, yet the command is still sent.
    QString key = "2nd.org";
    custom->Remove(key);
    EXPECT_EQ(key, "{2nd.org}");
    // mid(1) skips the CustDomList call of the refresh. The added text has gained the terminating
    // ".\r\n" that the caller did not supply.
    EXPECT_EQ(cmd->calls.mid(1), QStringList({"CustDomSet||.\r\n", "CustDomGet|{1st.org}",
                                              "CustDomSet||\"mailbox\"\r\n.\r\n", "CustDomDel|{2nd.org}"}));

    // Only "+00000 OK" accepts a write.
    cmd->Script("+00100 OK\r\n");
    // A refused Add returns null and leaves the server's reply in Response.
    EXPECT_EQ(custom->Add("b.com", "x\r\n"), nullptr);
    EXPECT_EQ(custom->Response(), "+00100 OK\r\n");
    const auto a = custom->Item("a.com");
    // Set locally and then refused by the server; the text must outlast both that and the failed
    // read that follows.
    a->MailProc("text\r\n");
    cmd->Script("+00100 OK\r\n");
    a->SaveMailProc();
    EXPECT_EQ(a->Response(), "+00100 OK\r\n");
    // A failed read keeps the text.
    cmd->Script("-00230 Domain not found\r\n");
    a->GetMailProc();
    EXPECT_EQ(a->MailProc(), "text\r\n");
}

TEST(CommandAliasRules, FileNamesBecomeAliasesAndAMissingFolderIsAnEmptyList) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto aliases = Make<CmdAliases>(cmd);
    // The domain has to be set before the refresh, since it names the folder to list. Its braces
    // belong to the key and are stripped for the path: "{4u.com}" becomes "\cmdaliases\4u.com".
    aliases->SetDomain("{4u.com}");
    // Five files give two aliases. The extension matches in any case, so "2006.TAB" becomes
    // "{2006}"; ".tab" has no name left, "readme" has no extension, and "SALES.tab" repeats
    // "sales" when case is ignored.
    cmd->Script(
        "+00000 OK\r\n\"sales.tab\"\t\"10\"\r\n\"2006.TAB\"\t\"0\"\r\n\".tab\"\t\"0\"\r\n\"readme\"\r\n"
        "\"SALES.tab\"\t\"3\"\r\n.\r\n");
    aliases->RefreshList();
    EXPECT_EQ(cmd->calls.last(), "FileList|\\cmdaliases\\4u.com|*.tab");
    QStringList keys;
    for (const auto& a : aliases->NewEnum())
        keys << a->UserName();
    EXPECT_EQ(keys, QStringList({"sales", "{2006}"}));

    cmd->Script("+00000 OK\r\n\"mailbox\"\r\n.\r\n");
    aliases->Item("{2006}")->GetMailProc();
    EXPECT_EQ(aliases->Item("{2006}")->MailProc(), "\"mailbox\"\r\n");
    // The path is rebuilt from the key, with the braces removed and a lower-case extension,
    // although the listing said "2006.TAB".
    EXPECT_EQ(cmd->calls.last(), "CfgFileGet|\\cmdaliases\\4u.com\\2006.tab");
    QString key = "{2006}";
    // Removal here accepts a reply that does not start with "-", unlike the custom domains, which
    // insist on "+00000". The file is removed by writing an empty text to it.
    cmd->Script("+00100 anything but a failure\r\n");
    aliases->Remove(key);
    EXPECT_EQ(cmd->calls.last(), "CfgFileSet|\\cmdaliases\\4u.com\\2006.tab|");
    EXPECT_EQ(aliases->Response(), "");
    EXPECT_EQ(aliases->Count(), 1);

    // A missing folder in either edition's numbers leaves everything as it was; any other
    // failure goes to Response.
    for (const char* reply :
         {"-00226 Listing directory not found\r\n", "-00211 Listing directory not found\r\n"}) {
        cmd->Script(reply);
        aliases->RefreshList();
        // One alias was still held before the first pass, so the missing folder does empty the
        // list, while Response stays clear.
        EXPECT_EQ(aliases->Count(), 0);
        EXPECT_EQ(aliases->Response(), "");
        EXPECT_TRUE(aliases->Refreshed());
    }
    cmd->Script("-99999 NO CONNECTION\r\n");
    aliases->RefreshList();
    EXPECT_EQ(aliases->Response(), "-99999 NO CONNECTION\r\n");
}

// Reading and writing differ in the root folder alone: a write puts a backslash before the bare
// name and a read does not. Otherwise one backslash is taken off each end of the path before the
// file name is joined on. Doubled ones therefore lose just one per side, and a forward slash is
// kept as an ordinary character.
TEST(ServerFileRules, PathFormsOfReadAndWrite) {
    struct Case {
        const char* path;
        const char* read;
        const char* write;
    } cases[] = {
        {"", "server.tab", "\\server.tab"},
        {"\\", "server.tab", "\\server.tab"},
        {"filters", "filters\\server.tab", "filters\\server.tab"},
        {"\\filters\\", "filters\\server.tab", "filters\\server.tab"},
        {"\\filters", "filters\\server.tab", "filters\\server.tab"},
        {"filters\\", "filters\\server.tab", "filters\\server.tab"},
        {"/filters", "/filters\\server.tab", "/filters\\server.tab"},
        {"\\\\filters\\\\", "\\filters\\\\server.tab", "\\filters\\\\server.tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto cmd = std::make_shared<ScriptedCommands>();
        auto files = Make<FileServices>(cmd);
        // FileRead consumes this reply and returns the lines between the status and the closing
        // dot; the three calls after it get the default success.
        cmd->Script("+00000 OK\r\nline\r\n.\r\n");
        EXPECT_EQ(files->FileRead("server.tab", c.path), "line\r\n");
        files->FileWrite("server.tab", c.path, "data\r\n");
        files->FileDelete("server.tab", c.path);
        files->FileExists("server.tab", c.path);
        // Deleting shows up as a write with empty text, and the existence check passes the path on
        // exactly as given, with its backslashes untouched.
        EXPECT_EQ(cmd->calls, QStringList({QString("CfgFileGet|") + c.read,
                                           QString("CfgFileSet|") + c.write + "|data\r\n",
                                           QString("CfgFileSet|") + c.write + "|",
                                           QString("FileList|") + c.path + "|server.tab"}));
    }
}

TEST(ServerFileRules, SizesExistenceAndListingFromTheReply) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto files = Make<FileServices>(cmd);
    // Covers a readable size, one that is not a number and one that is absent; the last two both
    // read as 0.
    const QString listing = "+00000 OK\r\n\"a.tab\"\t\"12.5\"\r\n\"b.tab\"\t\"n/a\"\r\n\"c.tab\"\r\n.\r\n";

    cmd->Script(listing);
    // With a pattern that matches several files, the result is the size on the first line.
    EXPECT_EQ(files->FileSize("*.tab", ""), 12.5);
    cmd->Script("+00000 OK\r\n\"b.tab\"\t\"n/a\"\r\n.\r\n");
    EXPECT_EQ(files->FileSize("b.tab", ""), 0);
    cmd->Script(listing);
    QList<DirectoryList> results;
    files->FileList("", "", results);
    EXPECT_EQ(cmd->calls.last(), "FileList||");
    // The list starts with an empty record, so the files begin at index 1.
    EXPECT_EQ(results, QList<DirectoryList>({{}, {"a.tab", 12.5}, {"b.tab", 0}, {"c.tab", 0}}));

    // FileExists leaves an earlier failure in place; the others clear it first.
    cmd->Script("-00019 Unable to open file\r\n");
    // A failed listing gives -2, which keeps it apart from the 0 of an unreadable size.
    EXPECT_EQ(files->FileSize("x", ""), -2);
    EXPECT_EQ(files->Response(), "-00019 Unable to open file\r\n");
    cmd->Script(listing);
    EXPECT_TRUE(files->FileExists("*.tab", ""));
    EXPECT_EQ(files->Response(), "-00019 Unable to open file\r\n");
    cmd->Script("+00000 OK\r\n.\r\n");
    EXPECT_FALSE(files->FileExists("x", ""));
    // Answered by the default reply, which has no lines at all: a successful status is enough for
    // a folder to exist. The pattern "*.xyz" is sent in place of a file name, and the earlier
    // failure is cleared from Response.
    EXPECT_TRUE(files->DirectoryExists(""));
    EXPECT_EQ(cmd->calls.last(), "FileList||*.xyz");
    EXPECT_EQ(files->Response(), "");

    // Writes fail only on a reply beginning with "-".
    cmd->Script("+00100 OK\r\n");
    files->FileWrite("a.tab", "", "x\r\n");
    EXPECT_EQ(files->Response(), "");
    cmd->Script("-00019 Unable to open file\r\n");
    files->FileWrite("a.tab", "", "x\r\n");
    EXPECT_EQ(files->Response(), "-00019 Unable to open file\r\n");
}

// A listed size is a plain number, as the server writes sizes: no exponent, and a size too large
// for a double reads as an infinity, not as nothing.
TEST(ServerFileRules, SizesAreReadAsPlainNumbers) {
    // 400 digits are far beyond the largest double, about 1.8e308.
    const QString huge(400, u'9');
    // Reading stops at the first character that cannot continue a plain number: "12.5e2" gives
    // 12.5 rather than 1250, and " -3 kB" skips the space, keeps the sign and ignores the unit.
    const std::pair<QString, double> cases[] = {
        {"12.5e2", 12.5},
        {" -3 kB", -3},
        {huge, std::numeric_limits<double>::infinity()},
    };
    auto cmd = std::make_shared<ScriptedCommands>();
    auto files = Make<FileServices>(cmd);
    // Both ways of reading a size are checked, and each call consumes a reply, so the same listing
    // is queued twice.
    for (const auto& [written, size] : cases) {
        const QString listing = "+00000 OK\r\n\"a.tab\"\t\"" + written + "\"\r\n.\r\n";
        cmd->Script(listing);
        // Cuts the 400-digit case down to 20 characters in a failure message.
        EXPECT_EQ(files->FileSize("a.tab", ""), size) << written.left(20).toStdString();
        cmd->Script(listing);
        QList<DirectoryList> results;
        files->FileList("", "", results);
        EXPECT_EQ(results, QList<DirectoryList>({{}, {"a.tab", size}})) << written.left(20).toStdString();
    }
}

TEST(ConnectorRules, ShortLinesPassOverAndKeysAreNotLookedUpTwice) {
    auto cmd = std::make_shared<ScriptedCommands>();
    auto connectors = Make<PopConnectors>(cmd);
    // The first line has six fields and is passed over; the second has the seventh, "OFF", and
    // becomes a disabled connector.
    cmd->Script("+00000 OK\r\n"
                "\"@a.com\"\t\"\"\t\"pop.x.net\"\t\"u\"\t\"p\"\t\"CLR\"\r\n"
                "\"&a.com\"\t\"\"\t\"pop.x.net\"\t\"u1\"\t\"p\"\t\"CLR\"\t\"OFF\"\r\n"
                ".\r\n");
    connectors->RefreshList();
    EXPECT_EQ(cmd->calls.last(), "PopLnkList||");
    ASSERT_EQ(connectors->Count(), 1);
    // The key holds the address, server and user but not the password, and is wrapped in braces.
    EXPECT_FALSE(connectors->Item("{:&a.com:pop.x.net:u1}")->Enabled());

    cmd->Script("+00100 OK\r\n");
    // The omitted last argument goes out as "CLR". A positive status other than "+00000" is a
    // refusal, so nothing is added and Add returns null.
    EXPECT_EQ(connectors->Add("@b.com", "", "pop.y.net", "v", "pw"), nullptr);
    EXPECT_EQ(cmd->calls.last(), "PopLnkAdd|@b.com||pop.y.net|v|pw|CLR");
    EXPECT_EQ(connectors->Response(), "+00100 OK\r\n");

    // Empties the log so that the check below proves the failed Remove sent nothing.
    cmd->calls.clear();
    QString missing = ":@b.com:pop.y.net:v";
    // A key that is not held raises an error before any command goes out, in contrast to the
    // custom domains, where an unlisted name is still sent.
    EXPECT_EQ(RaisedNumber([&] { connectors->Remove(missing); }), platform::com::err::InvalidCall);
    EXPECT_TRUE(cmd->calls.isEmpty());
    QString held = "{:&a.com:pop.x.net:u1}";
    // The default reply accepts the removal, and the item then leaves the collection. The command
    // identifies the connector without its password.
    connectors->Remove(held);
    EXPECT_EQ(cmd->calls.last(), "PopLnkDel|&a.com||pop.x.net|u1");
    EXPECT_EQ(connectors->Count(), 0);
}

} // namespace
