// What the console says of what it kept is true: an entry offered again says why it is still kept
// (the connection ended under it, the server did not take it, the administrator chose Abort, with
// the server's answer); a copy kept without what the server held before is asked about as one the
// console cannot tell newer or older; and a connection that ends under the offer's Yes says what
// stays kept.
#include "KeptListFixture.h"

#include "Screenshot.h"

#include "tests/support/fakeserver/ServerFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace losttest;
using platform::ui::Answer;
using UnsentUploads::Upload;
using Kind = Upload::Kind;
using Why = Upload::Why;

namespace {

const QString kMailProcPath = QStringLiteral("\\domains\\example.com\\mailproc.tab");
const QString kDeskPath = QStringLiteral("\\cmdaliases\\example.com\\desk.tab");
const QString kKeptAction = QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n");
const QString kStaffAction = QStringLiteral("\"redirect\"\t\"staff@example.com\"\r\n");

// The domain's custom actions, which the server lacks; the custom domain as the server holds it before.
const Upload kFile{Kind::File, QStringLiteral("mailproc.tab"), QStringLiteral("domains\\example.com"),
                   kKeptAction};
const Upload kCustom{Kind::CustomDomain, QStringLiteral("lists.example.com"), {}, kKeptAction};

const QString kEndedFiles =
    QStringLiteral("The connection to this server ended while the console was writing the "
                   "following, so the server may now hold them empty or not at all:\r\n\r\n");
const QString kRefused =
    QStringLiteral("The server did not take the following when the console last wrote them again:\r\n\r\n");
const QString kAborted =
    QStringLiteral("You chose Abort when the console last wrote the following again, so the "
                   "server did not take them or did not say it did:\r\n\r\n");
const QString kWriteAgain = QStringLiteral(
    "Write them again now?\r\n\r\nYes writes each that the server holds as the connection left "
    "it; where the server holds a newer version, or one the console cannot tell older or newer "
    "than the kept copy, the console asks first. No discards what was kept. Cancel asks again "
    "at the next connection.");
const QString kStillKept = QStringLiteral(
    "The connection to this server ended before the console had written again all it kept for it. The "
    "following are still kept: the console offers them again when you next connect to this server.\r\n\r\n");

QString Line(const Upload& u, const QString& answer = {}) {
    return QStringLiteral("    ") + u.Shown() +
           (answer.isEmpty() ? QString()
                             : QStringLiteral(" (the server answered: ") + answer + QLatin1Char(')')) +
           QStringLiteral("\r\n");
}

class KeptListWordsTest : public KeptListTest {
protected:
    void TearDown() override {
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::remove(s, kMailProcPath);
            twtest::serverfiles::remove(s, kDeskPath);
        });
        KeptListTest::TearDown();
    }
    // The file and the custom domain kept by a cut, each over what the server held before.
    void KeepBoth() {
        AnotherConsole().Keep(Server(), Over(kFile, std::nullopt));
        AnotherConsole().Keep(Server(), Over(kCustom, kStaffAction));
    }
    // Connects again, answering each box `keep` gives an answer for, where the connection is to end
    // during the login's offer.
    void ReconnectLosingIt(std::function<std::optional<BoxLog::Keep>(const QString&)> keep) {
        log.texts.clear();
        log.keep = std::move(keep);
        Settle();
        if (window->Connected()) Main()->Disconnect();
        EXPECT_FALSE(ConnectWith(QStringLiteral("Sample"))) << "the connection outlived the offer";
        Settle();
        log.keep = nullptr;
    }
    // The last offer the console made.
    QString Offer() const {
        for (auto it = log.texts.crbegin(); it != log.texts.crend(); ++it)
            if (IsOffer(*it)) return *it;
        return {};
    }
    // A custom mailbox kept by the previous version, which noted neither when nor why it kept an
    // entry, nor what the server held before: added to the list as that version wrote it.
    void KeepAsThePreviousVersionDid() {
        QFile file(UnsentUploads::FileName());
        QJsonArray entries;
        if (file.open(QIODevice::ReadOnly)) entries = QJsonDocument::fromJson(file.readAll()).array();
        file.close();
        entries.append(QJsonObject{{QStringLiteral("server"), Server()},
                                   {QStringLiteral("kind"), int(Kind::CustomMailbox)},
                                   {QStringLiteral("name"), QStringLiteral("desk")},
                                   {QStringLiteral("place"), QStringLiteral("example.com")},
                                   {QStringLiteral("text"), kKeptAction},
                                   {QStringLiteral("account"), QString()},
                                   {QStringLiteral("values"), QJsonArray()}});
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(entries).toJson());
    }
    // Whether the server holds the kept text of the file, the custom domain and the custom mailbox.
    void ExpectAllWritten() {
        EXPECT_TRUE(File(kMailProcPath).contains("kept@example.com"));
        EXPECT_TRUE(File(kDeskPath).contains("kept@example.com"));
        server.withState([](twtest::ServerState& s) {
            const twtest::FakeCustomDomain* d = s.objects.customDomain(QStringLiteral("lists.example.com"));
            EXPECT_TRUE(d && d->mailProc.contains("kept@example.com"));
        });
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
    }
    void RestoreCustomDomain() {
        server.withState([](twtest::ServerState& s) {
            s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc = kStaffAction.toLatin1();
        });
    }
};

const QString kDesk =
    Upload{Kind::CustomMailbox, QStringLiteral("desk"), QStringLiteral("example.com"), {}}.Shown();

// The offer's Yes meets the file's write refused, answered oddly (Ignore, Abort, which stops the
// custom domain's write too) or cut; a custom mailbox the previous version kept joins the list. The
// next offer names each entry under why it is still kept, with the server's answer, and its Yes
// writes them all.
TEST_F(KeptListWordsTest, AnEntryOfferedAgainSaysWhyItIsStillKept) {
    const struct {
        const char* name;
        QByteArray reply; // the server's answer to the file's write; none: the write is cut
        QList<Answer> odd;
        QString offer;  // the next login's offer
        QList<Why> why; // of the file, and of the custom domain when it stays kept
    } cases[] = {
        {"refused",
         "-00010 Unable to create file\r\n",
         {},
         kEndedFiles + QStringLiteral("    ") + kDesk + QStringLiteral("\r\n\r\n") + kRefused +
             Line(kFile, QStringLiteral("-00010 Unable to create file")) + QStringLiteral("\r\n") +
             kWriteAgain,
         {Why::Refused}},
        {"ignored",
         "-00999 Strange reply\r\n",
         {Answer::Ignore},
         kEndedFiles + QStringLiteral("    ") + kDesk + QStringLiteral("\r\n\r\n") + kRefused +
             Line(kFile, QStringLiteral("-00999 Strange reply")) + QStringLiteral("\r\n") + kWriteAgain,
         {Why::Refused}},
        {"aborted",
         "-00999 Strange reply\r\n",
         {Answer::Retry, Answer::Abort},
         kEndedFiles + QStringLiteral("    ") + kDesk + QStringLiteral("\r\n\r\n") + kAborted +
             Line(kFile, QStringLiteral("-00999 Strange reply")) + Line(kCustom) + QStringLiteral("\r\n") +
             kWriteAgain,
         {Why::Aborted, Why::Aborted}},
        {"cut",
         {},
         {},
         kEndedFiles + Line(kCustom) + Line(kFile) + QStringLiteral("    ") + kDesk +
             QStringLiteral("\r\n\r\n") + kWriteAgain,
         {Why::Ended, Why::Ended}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepBoth();
        if (c.reply.isEmpty())
            server.interruptAt("CFGFILESET", 1, FakeCorvane::Interruption::CutAfterGoAhead);
        else
            for (qsizetype n = 0; n < std::max<qsizetype>(1, c.odd.size()); ++n)
                server.scriptReply("CFGFILESET", twtest::Reply::text(c.reply));
        if (c.reply.isEmpty())
            ReconnectLosingIt(Answering(Answer::Yes));
        else
            ReconnectAnswering(Answering(Answer::Yes, Answer::No, c.odd));
        EXPECT_EQ(Offers(), 1);
        EXPECT_EQ(Shown(IsOddReply), c.odd.size());

        // In the list, for every console.
        QList<Why> why;
        for (const Upload& u : AnotherConsole().Kept(Server()))
            why << u.why;
        EXPECT_EQ(why, c.why);

        KeepAsThePreviousVersionDid();
        // The offer of every reason, as the administrator sees it.
        if (c.why.size() == 2 && c.why[0] == Why::Aborted)
            log.look = [](QWidget* box) {
                twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.offerWithReasons"));
            };
        ReconnectAnswering(Answering(Answer::Yes));
        log.look = nullptr;
        EXPECT_EQ(Offers(), 1);
        EXPECT_EQ(Offer(), c.offer);
        ExpectAllWritten();

        RestoreCustomDomain();
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::remove(s, kMailProcPath);
            twtest::serverfiles::remove(s, kDeskPath);
        });
    }
}

// The server holds something other than the kept copy: one kept over what the server held before
// is asked about as older than the server's; one kept without it (by the previous version, or by
// this one of a file it had not read) as one the console cannot tell older or newer. The question
// says what No does, and its default button keeps what the server holds.
TEST_F(KeptListWordsTest, ACopyKeptWithoutWhatTheServerHeldIsNotCalledOlder) {
    const QString kServerTab = QStringLiteral("\\server.tab");
    const QString original = QString::fromLatin1(File(kServerTab));
    const QString elsewhere = QStringLiteral("\"RootDomain\"\t\"elsewhere.example.com\"\r\n");
    const Upload settings{Kind::File, QStringLiteral("server.tab"), {}, kKeptAction};
    const QString newer =
        QStringLiteral("The server holds a newer version of the following than the copy the "
                       "console kept when the connection ended");
    const QString unknown =
        QStringLiteral("The server holds something other than the copy the console kept of "
                       "the following, and the console cannot tell which is newer: it did not "
                       "note what the server held when the copy was kept.\r\n\r\n");
    const struct {
        const char* name;
        bool known, unknownByThisVersion, unknownByPrevious;
    } cases[] = {
        {"kept over what the server held", true, false, false},
        {"kept by this version without it", false, true, false},
        {"kept by the previous version", false, false, true},
        {"both kinds", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept server.tab differs from what the server holds; the custom mailbox exists otherwise.
        if (c.known) AnotherConsole().Keep(Server(), Over(settings, original));
        if (c.unknownByThisVersion) AnotherConsole().Keep(Server(), settings);
        if (c.unknownByPrevious) KeepAsThePreviousVersionDid();
        server.withState([&](twtest::ServerState& s) {
            twtest::serverfiles::write(s, kServerTab, elsewhere.toLatin1());
            twtest::serverfiles::write(s, kDeskPath, kStaffAction.toLatin1());
        });
        // The question as the administrator sees it (the offer before it has a Cancel button).
        log.look = [&](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            if (question && !question->button(QMessageBox::Cancel) && c.unknownByPrevious && !c.known)
                twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.cannotTellNewer"));
        };
        // The question is left to its default button.
        ReconnectAnswering([](const QString& text) -> std::optional<BoxLog::Keep> {
            if (IsOffer(text)) return BoxLog::Keep{0, Answer::Yes};
            if (IsNewerQuestion(text)) return BoxLog::Keep{0, Answer::None};
            return std::nullopt;
        });
        log.look = nullptr;
        ASSERT_EQ(Shown(IsNewerQuestion), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        const QString question = log.last(QStringLiteral("No keeps what the server holds"));
        EXPECT_EQ(question.contains(newer), c.known) << question.toStdString();
        EXPECT_EQ(question.contains(unknown), !c.known || c.unknownByPrevious) << question.toStdString();
        if (c.unknownByPrevious) {
            EXPECT_TRUE(question.contains(unknown + QStringLiteral("    ") + kDesk +
                                          QStringLiteral(" (kept by an earlier version of the console)\r\n")))
                << question.toStdString();
        }
        if (c.unknownByThisVersion) {
            EXPECT_TRUE(question.contains(unknown + QStringLiteral("    server.tab (kept ")))
                << question.toStdString();
        }
        EXPECT_TRUE(question.endsWith(
            (c.known && !c.unknownByPrevious
                 ? QStringLiteral("Write the kept copies over the newer versions on the server?")
                 : QStringLiteral("Write the kept copies over what the server holds?")) +
            QStringLiteral("\r\n\r\nNo keeps what the server holds and discards the kept copies.")))
            << question.toStdString();
        EXPECT_TRUE(Offer().contains(QLatin1String("or one the console cannot tell older or newer")) ==
                    (c.unknownByThisVersion || c.unknownByPrevious))
            << Offer().toStdString();
        // The default kept the server's.
        EXPECT_EQ(QString::fromLatin1(File(kServerTab)), elsewhere);
        EXPECT_EQ(QString::fromLatin1(File(kDeskPath)), kStaffAction);
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
        server.withState([&](twtest::ServerState& s) {
            twtest::serverfiles::write(s, kServerTab, original.toLatin1());
            twtest::serverfiles::remove(s, kDeskPath);
        });
    }
}

// The connection ends after the offer's Yes: at a read of what the server holds, under a write, or
// by the administrator ending a write's wait. One box says what stays kept (the loss warning's own,
// or, with no loss to warn of, a box of its own), the entries stay kept, and the next Yes writes
// them.
TEST_F(KeptListWordsTest, AConnectionLostAfterYesSaysWhatStaysKept) {
    const QString both = kStillKept + Line(kFile) + Line(kCustom).chopped(2);
    const struct {
        const char* name;
        QByteArray command;
        FakeCorvane::Interruption how;
        bool endTheWait;
        QString words; // after the loss warning, or alone
        const char* picture;
    } cases[] = {
        {"cut at a read", "CUSTDOMLIST", FakeCorvane::Interruption::Cut, false, both, nullptr},
        {"cut under a write", "CFGFILESET", FakeCorvane::Interruption::CutAfterGoAhead, false,
         both + UnsentUploads::CutNote(), "UnsentUploads.lostAfterYes"},
        {"the wait ended", "CFGFILESET", FakeCorvane::Interruption::HoldAfterGoAhead, true,
         both + UnsentUploads::CutNote(), "UnsentUploads.waitEndedAfterYes"},
    };
    ServerWait::setDelay(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepBoth();
        std::optional<CancelTheWait> cancel;
        log.showReal = [&](const QString& text) { return c.picture && text.contains(kStillKept); };
        // The box that tells it (the offer before it has a Cancel button).
        log.look = [&](QWidget* box) {
            auto* told = qobject_cast<QMessageBox*>(box);
            if (told && !told->button(QMessageBox::Cancel))
                twtest::saveScreenshot(box, QString::fromLatin1(c.picture));
        };
        ReconnectLosingIt([&](const QString& text) -> std::optional<BoxLog::Keep> {
            if (!IsOffer(text)) return std::nullopt;
            // The earlier rows' writes stay in the journal: the wait to end is the one of the write
            // sent after this Yes, not the read before it.
            server.clearJournal();
            server.interruptAt(c.command, 1, c.how);
            if (c.endTheWait) cancel.emplace(server, "CFGFILESET");
            return BoxLog::Keep{0, Answer::Yes};
        });
        log.showReal = nullptr;
        log.look = nullptr;
        cancel.reset();
        Settle();
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(Offers(), 1);
        const QStringList told = log.texts.filter(kStillKept);
        ASSERT_EQ(told.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(LossWarnings(), c.endTheWait ? 0 : 1)
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        if (c.endTheWait) {
            EXPECT_EQ(told[0], c.words);
        } else {
            EXPECT_TRUE(IsLossWarning(told[0])) << told[0].toStdString();
            EXPECT_EQ(told[0].mid(told[0].indexOf(QStringLiteral("\r\n\r\n")) + 4), c.words);
        }
        EXPECT_EQ(log.texts.size(), 2) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(AnotherConsole().Kept(Server()).size(), 2);

        ReconnectAnswering(Answering(Answer::Yes));
        EXPECT_EQ(Offers(), 1);
        EXPECT_TRUE(File(kMailProcPath).contains("kept@example.com"));
        server.withState([](twtest::ServerState& s) {
            const twtest::FakeCustomDomain* d = s.objects.customDomain(QStringLiteral("lists.example.com"));
            EXPECT_TRUE(d && d->mailProc.contains("kept@example.com"));
        });
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
        RestoreCustomDomain();
        server.withState([](twtest::ServerState& s) { twtest::serverfiles::remove(s, kMailProcPath); });
    }
}

} // namespace
