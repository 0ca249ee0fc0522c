/*
 * Exercises Security against a fake server, from the files it loads to the lines it uploads. A
 * test writes the lock file and the level file into the server's state, lets the object load them,
 * and then checks its mode, its filter list, its level and the traffic in the server's journal.
 * The fixture shares one Security object with the global the program uses and installs real server
 * operations. Scripted replies and expected message boxes have to be set up before the call that
 * meets them.
 */
#include "console/foundation/Security.h"
#include "ConnectedConsole.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ServerConnection.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/com/ComError.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QFile>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using twtest::Known;
using twtest::ServerState;
using uiseam::text;

namespace {

// This file holds the lock and the filters, and the one below holds the configuration level. The
// tests vary them separately because each can be absent or unreadable without the other.
const char* kSecurityPath = "\\trnwkv_security.tab";
const char* kAccountPath = "\\ctrl-admin.tab";

// The form in which a password stands in the LOCK line and in SecurityLock(). Expected values are
// computed through it, so no test depends on a literal encoding.
QString encoded(const QString& password) {
    return cvcomm121::CryptoAPI().CVEncrypt(password);
}

// The server operations with a file text of the test's choosing: the server itself ends every
// line it sends with CR LF.
class RawFileRead : public CCommands125 {
public:
    explicit RawFileRead(QString text) : text_(std::move(text)) {}
    // Both arguments are ignored, so whichever file is asked for yields the same text. The other
    // operations stay those of CCommands125 and still go to the fake server.
    ServerResult FileRead(const QString&, const QString&, QString& sFileData) override {
        sFileData = text_;
        return ServerResult::Done;
    }

private:
    QString text_;
};

class SecurityTest : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        // The global and the fixture hold the same object, so code that reaches security through
        // the global sees the state the test prepared.
        modStartup::AccessSecurity = security;
    }

    void putFile(const char* path, const QByteArray& bytes) {
        // A failed assertion here leaves only this helper. A caller that must not go on without
        // the file has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(State([&](ServerState& s) { return twtest::serverfiles::write(s, path, bytes); }));
    }
    QByteArray fileOnServer(const char* path) {
        // An absent file comes back as a marker text, so a comparison fails with a readable
        // difference instead of reading an empty optional.
        return State(
            [&](ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(missing)"); });
    }
    QByteArray failure(Known which) { return twtest::knownReply(which, server.edition()); }
    int linesSent(const QByteArray& word) {
        int n = 0;
        // Counts journal lines that contain the word anywhere; a line holding it twice still
        // counts once.
        for (const QByteArray& line : server.journal())
            n += line.contains(word) ? 1 : 0;
        return n;
    }
    // Writes each filter as kind and word in list order, for example "1:boss" for a mailbox name.
    // One comparison then covers kind, spelling, order and number. Domains have kind 0 and
    // passwords kind 2.
    QStringList keywords() const {
        QStringList out;
        for (const auto& f : security->NewEnum())
            out << QString::number(f->KeyType()) + u':' + f->KeyWord();
        return out;
    }
    // A locked security with a domain, a mailbox name and a password filter.
    void LoadSample() {
        // Four filters follow the lock, two of them domains, which is where the Count() of 4 in
        // later tests comes from. One password contains an equals sign, so only the first one on a
        // line may separate word from value.
        putFile(kSecurityPath,
                "#SECURITY VERSION 1.0\r\nLOCK=" + encoded("sesame").toLatin1() +
                    "\r\nDOMAIN=Hidden.com\r\nUSER=boss\r\nDOMAIN=1abc.com\r\nPASSWORD=Se=cret\r\n");
        security->LoadSecurity();
        ASSERT_EQ(security->CurrentMode(), Security::Locked);
    }

    std::shared_ptr<Security> security = std::make_shared<Security>();
};

} // namespace

TEST_F(SecurityTest, LoadReadsLockFiltersAndLevelFromTheServerFiles) {
    // A lock set beforehand shows that loading replaces it rather than keeping what was there.
    security->SecurityLock(QStringLiteral("from an earlier server"));
    // Only three of these lines may become filters. The lowercase word, the bare DOMAIN, the blank
    // line, the comment and the unknown NAME are passed over, and the repeated domain differs only
    // in case, so the first spelling stays. The version number 9 does not stop the load.
    putFile(kSecurityPath, "#SECURITY VERSION 9\r\n"
                           "LOCK=" +
                               encoded("sesame").toLatin1() +
                               "\r\n"
                               "DOMAIN=Hidden.com\r\n"
                               "USER=boss\r\n"
                               "PASSWORD=pa=ss=\r\n"
                               "domain=lower.com\r\n" // the words are written in capitals only
                               "DOMAIN\r\n"
                               "\r\n"
                               "# DOMAIN=comment.com\r\n"
                               "NAME=other\r\n"
                               "DOMAIN=hidden.COM\r\n"); // the same filter again
    // Unlike the security file, the key is accepted here in lowercase and mixed case. The expected
    // level 1 matches the last line, where "1x" counts as far as its digit, so a later line
    // overrides the 2.5 before it.
    putFile(kAccountPath,
            "# level\r\nserverconfiglevel=  2.5\r\nSERVERCONFIGLEVEL\r\nServerConfigLevel=1x\r\n");
    security->LoadSecurity();
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(security->SecurityLock(), encoded("sesame"));
    EXPECT_EQ(keywords(), (QStringList{"0:Hidden.com", "1:boss", "2:pa=ss="}));
    // An item's key is its kind word, a colon and the filter, looked up without regard to case,
    // while KeyWord() gives back the spelling from the file.
    EXPECT_EQ(security->Item(QStringLiteral("password:PA=SS="))->KeyWord(), "pa=ss=");
    EXPECT_EQ(security->ServerConfiguration(), 1);
    EXPECT_FALSE(security->SecurityFileUnreadable());

    // A file without its lock line starts from an empty lock; no account file is level 0.
    putFile(kSecurityPath, "#SECURITY VERSION 1.0\r\nDOMAIN=x.org\r\n");
    State([](ServerState& s) { return QFile::remove(twtest::serverfiles::localPath(s, kAccountPath)); });
    security->LoadSecurity();
    EXPECT_EQ(security->SecurityLock(), "");
    EXPECT_EQ(keywords(), QStringList{"0:x.org"});
    EXPECT_EQ(security->ServerConfiguration(), 0);
    security->UnlockSecurity(QString()); // the empty password encodes as the empty lock
    EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
}

TEST_F(SecurityTest, ALastLineWithoutItsLineEndIsNotRead) {
    // The load looks for the file in the server's listing before reading it, so some file must
    // exist there. Its content does not matter, because the replaced FileRead supplies the text.
    putFile(kSecurityPath, "exists");
    ServerConnection::Current().setOperations(std::make_shared<RawFileRead>(
        QStringLiteral("#SECURITY VERSION 1.0\r\nLOCK=\r\nUSER=joe\r\nDOMAIN=unfinished.com")));
    security->LoadSecurity();
    // An empty LOCK value still means locked: the mode follows from the file having been read, not
    // from the lock having content.
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(keywords(), QStringList{"1:joe"});
}

TEST_F(SecurityTest, NoSecurityFileIsNotConfiguredAndKeepsTheList) {
    // Adding works here because only the locked mode refuses changes. The load finds no security
    // file and leaves this entry alone, yet still goes on to read the level.
    security->Add(QStringLiteral("kept.com"), SecurityKey::Domain);
    putFile(kAccountPath, "SERVERCONFIGLEVEL=3\r\n");
    security->LoadSecurity();
    EXPECT_EQ(security->CurrentMode(), Security::NotConfigured);
    EXPECT_EQ(keywords(), QStringList{"0:kept.com"});
    EXPECT_EQ(security->ServerConfiguration(), 3);
}

TEST_F(SecurityTest, UnlockTakesOnlyTheRightPasswordAndLockLocksAgain) {
    ASSERT_NO_FATAL_FAILURE(LoadSample());
    // One box is expected, for "Sesame": passwords are compared with case, unlike filter names. It
    // must be announced before the call that raises it.
    ui.message(text(QStringLiteral("You password is invalid."))).icon(Icon::Information);
    security->UnlockSecurity(QStringLiteral("Sesame"));
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    security->UnlockSecurity(QStringLiteral("sesame"));
    EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
    security->UnlockSecurity(QStringLiteral("wrong")); // unlocked: nothing happens, no box
    EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
    security->LockSecurity();
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    // While locked the list cannot change.
    EXPECT_EQ(security->Add(QStringLiteral("new.com"), SecurityKey::Domain), nullptr);
    security->Remove(QStringLiteral("Hidden.com"), SecurityKey::Domain);
    EXPECT_EQ(security->Count(), 4);
}

TEST_F(SecurityTest, WatchersAreToldEachChangeOfModeWhileTheyKeepTheirHandle) {
    QList<qint32> told;
    // The returned handle keeps the registration alive, so a caller that drops it at once would
    // hear nothing.
    auto handle = security->WatchMode([&told](qint32 mode) { told << mode; });
    ASSERT_NO_FATAL_FAILURE(LoadSample()); // not configured -> locked
    security->UnlockSecurity(QStringLiteral("sesame"));
    security->UnlockSecurity(QStringLiteral("sesame")); // no change: nothing told
    security->LockSecurity();
    EXPECT_EQ(told, (QList<qint32>{Security::Locked, Security::Unlocked, Security::Locked}));
    // Letting go of the handle ends the registration. The unlock that follows does change the
    // mode, yet the count stays at 3.
    handle.reset();
    security->UnlockSecurity(QStringLiteral("sesame"));
    EXPECT_EQ(told.size(), 3);
}

TEST_F(SecurityTest, IsBannedHidesOnlyWholeNamesOfTheSameKindWhileLocked) {
    ASSERT_NO_FATAL_FAILURE(LoadSample());
    struct Case {
        const char* name;
        qint32 kind;
        bool locked;
    };
    // A match needs the whole name and the same kind, ignoring case. Neither a subdomain nor a
    // shortened name counts, the braces of a list key are disregarded, and a kind that no filter
    // has, such as 3, matches nothing.
    const Case cases[] = {
        {"HIDDEN.COM", SecurityKey::Domain, true},
        {"hidden.com", SecurityKey::Domain, true},
        {"mail.hidden.com", SecurityKey::Domain, false},
        {"hidden.co", SecurityKey::Domain, false},
        {"hidden.com", SecurityKey::MailboxName, false},
        {"Boss", SecurityKey::MailboxName, true},
        {"boss", SecurityKey::Domain, false},
        {"{1abc.com}", SecurityKey::Domain, true}, // the lists' key form meets the plain name
        {"1abc.com", SecurityKey::Domain, true},
        {"se=CRET", SecurityKey::MailboxPassword, true},
        {"Se", SecurityKey::MailboxPassword, false},
        {"hidden.com", 3, false},
        {"", SecurityKey::Domain, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(security->IsBanned(c.name, c.kind), c.locked) << c.name << " kind " << c.kind;

    // The list is still filled at this point; the mode alone makes every answer false.
    security->UnlockSecurity(QStringLiteral("sesame"));
    for (const Case& c : cases)
        EXPECT_FALSE(security->IsBanned(c.name, c.kind)) << "unlocked: " << c.name;

    // After the disconnect has replaced the server object, nothing is configured.
    ServerConnection::Current().Server()->Disconnect();
    // Locking again first matters: without it, the false answers below could come from the
    // unlocked mode instead of from the reset. The disconnect has to come before Reset(), which
    // does nothing while connected.
    security->LockSecurity();
    security->Reset();
    for (const Case& c : cases)
        EXPECT_FALSE(security->IsBanned(c.name, c.kind)) << "not configured: " << c.name;
}

TEST_F(SecurityTest, ResetWaitsForTheDisconnectAndKeepsTheLock) {
    // Level 1 differs from the cleared value 0, so the reset of the level becomes visible.
    putFile(kAccountPath, "SERVERCONFIGLEVEL=1\r\n");
    ASSERT_NO_FATAL_FAILURE(LoadSample());
    // Still connected, so mode, list and level must all survive this call. The same call after the
    // disconnect clears the three, but not the lock.
    security->Reset();
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(security->Count(), 4);
    EXPECT_EQ(security->ServerConfiguration(), 1);
    ServerConnection::Current().Server()->Disconnect();
    security->Reset();
    EXPECT_EQ(security->CurrentMode(), Security::NotConfigured);
    EXPECT_EQ(security->Count(), 0);
    EXPECT_EQ(security->ServerConfiguration(), 0);
    EXPECT_EQ(security->SecurityLock(), encoded("sesame"));
}

TEST_F(SecurityTest, SaveWritesTheFileByteExactAndEqualsSignsSurvive) {
    ASSERT_NO_FATAL_FAILURE(LoadSample());
    // The list can be edited only once unlocked; without this, Add would return null and the
    // assertion after it would end the test.
    security->UnlockSecurity(QStringLiteral("sesame"));
    ASSERT_NE(security->Add(QStringLiteral("a=b"), SecurityKey::MailboxPassword), nullptr);
    // A duplicate, found regardless of case, throws on an unlocked list, whereas any addition to a
    // locked one returns null.
    EXPECT_THROW(security->Add(QStringLiteral("HIDDEN.com"), SecurityKey::Domain), platform::com::ComError);
    security->Remove(QStringLiteral("boss"), SecurityKey::MailboxName);
    ASSERT_TRUE(security->SaveSecurity());
    const QByteArray sent =
        "#SECURITY VERSION 1.0\r\nLOCK=" + encoded("sesame").toLatin1() +
        "\r\nDOMAIN=Hidden.com\r\nDOMAIN=1abc.com\r\nPASSWORD=Se=cret\r\nPASSWORD=a=b\r\n";
    // The upload's lines as they went over the wire, up to the end marker.
    const QList<QByteArray> journal = server.journal();
    QByteArray uploaded;
    // Starts at the last line but one, since the last is the end marker, and walks back to the
    // CFGFILESET command. Prepending restores the order in which the lines were sent.
    for (qsizetype i = journal.size() - 2; i >= 0 && !journal[i].contains("CFGFILESET"); --i)
        uploaded.prepend(journal[i]);
    EXPECT_EQ(uploaded, sent);
    EXPECT_EQ(journal.last(), ".\r\n");
    // The server keeps its files with LF line ends.
    EXPECT_EQ(fileOnServer(kSecurityPath), QByteArray(sent).replace("\r\n", "\n"));
    // Reading the saved file back shows that "PASSWORD=a=b" is split at its first equals sign
    // only. It also locks again, which IsBanned needs in order to match.
    security->LoadSecurity();
    EXPECT_EQ(keywords(), (QStringList{"0:Hidden.com", "0:1abc.com", "2:Se=cret", "2:a=b"}));
    EXPECT_TRUE(security->IsBanned(QStringLiteral("A=B"), SecurityKey::MailboxPassword));
}

TEST_F(SecurityTest, ServerCallsAreRepeatedOnRetryAndAFailedSaveSaysSo) {
    // Only the first listing gets this reply. Answering Retry sends the same command again, and
    // that one succeeds, so the load ends as usual.
    server.scriptReply("FILELIST", twtest::Reply::text("-99123 Something odd\r\n"));
    ui.message(testing::StartsWith("The server returned an unknown or unexpected response:"), Answer::Retry)
        .buttons(Buttons::AbortRetryIgnore);
    ASSERT_NO_FATAL_FAILURE(LoadSample());
    EXPECT_EQ(linesSent("FILELIST"), 3); // security file twice, account file once

    server.scriptReply("CFGFILESET", twtest::Reply::text(failure(Known::CannotOpenFile)));
    // Two boxes belong to one failed save: first the server operation reports its cause, then
    // Security says that nothing was saved.
    ui.message(text(QStringLiteral("The file could not be located on the server.")));
    ui.message(text(QStringLiteral("Could not save security information."))).icon(Icon::Exclamation);
    security->SecurityLock(QStringLiteral("changed"));
    EXPECT_FALSE(security->SaveSecurity());
    EXPECT_EQ(security->SecurityLock(), "changed"); // the object keeps its state
}

TEST_F(SecurityTest, AnUnreadableSecurityFileIsNeverWrittenOver) {
    const QByteArray original = "#SECURITY VERSION 1.0\r\nLOCK=00\r\nDOMAIN=secret.com\r\n";
    putFile(kSecurityPath, original);
    putFile(kAccountPath, "SERVERCONFIGLEVEL=1\r\n");
    // The file is listed but its reading fails, which must not be taken for an absent file:
    // absence would allow a new file to be written over the existing one.
    server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(Known::CannotOpenFile)));
    ui.message(text(QStringLiteral("The file could not be located on the server.")));
    security->LoadSecurity();
    EXPECT_EQ(security->CurrentMode(), Security::NotConfigured);
    EXPECT_TRUE(security->SecurityFileUnreadable());
    EXPECT_EQ(linesSent("CFGFILEGET"), 1); // the load stopped before the account file

    ui.message(testing::HasSubstr("could not be read")).icon(Icon::Exclamation);
    security->SecurityLock(encoded("mine"));
    EXPECT_FALSE(security->SaveSecurity());
    // The refusal comes before anything is sent, so the server's copy keeps its original bytes.
    EXPECT_EQ(linesSent("CFGFILESET"), 0);
    EXPECT_EQ(fileOnServer(kSecurityPath), original);

    // The next load that reads the file lifts the refusal.
    security->LoadSecurity();
    EXPECT_FALSE(security->SecurityFileUnreadable());
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
}

TEST_F(SecurityTest, AnUnreadableAccountFileBarsTheSettings) {
    putFile(kAccountPath, "SERVERCONFIGLEVEL=0\r\n");
    // With no security file present, the first CFGFILEGET is the one for the account file, so this
    // reply hits the level alone.
    server.scriptReply("CFGFILEGET", twtest::Reply::text(failure(Known::CannotOpenFile)));
    ui.message(text(QStringLiteral("The file could not be located on the server.")));
    security->LoadSecurity();
    EXPECT_EQ(security->CurrentMode(), Security::NotConfigured);
    // The file says 0, so the 1 cannot come from it: a level that could not be read counts as 1
    // rather than as the 0 of an absent file.
    EXPECT_EQ(security->ServerConfiguration(), 1);
}
