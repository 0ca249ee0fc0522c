// The offer's Yes acts on what the server holds now: a kept copy is written over what the server
// held before its write or over what a cut leaves, dropped when the server holds it already, and
// written over anything newer only when the administrator, told it is newer, says so. Whatever kept
// the kept list from dropping an older copy, the newer save stays.
#include "KeptListFixture.h"

#include "Screenshot.h"

#include "tests/support/fakeserver/ServerFiles.h"

using namespace losttest;
using platform::ui::Answer;
using twtest::Obstacle;
using twtest::Obstruction;
using UnsentUploads::Upload;
using Kind = Upload::Kind;

namespace {

const QString kServerTab = QStringLiteral("\\server.tab");
const QString kOriginal = QStringLiteral("\"RootDomain\"\t\"example.com\"\r\n");
const QString kKept = QStringLiteral("\"RootDomain\"\t\"kept.example.com\"\r\n");
const QString kNewer = QStringLiteral("\"RootDomain\"\t\"newer.example.com\"\r\n");

class NewerThanKeptTest : public KeptListTest {
protected:
    void SetUp() override {
        KeptListTest::SetUp();
        Hold(kOriginal);
    }
    // The server's settings file holds `text`; none: it has no such file.
    void Hold(const std::optional<QString>& text) {
        server.withState([&](twtest::ServerState& s) {
            if (text)
                twtest::serverfiles::write(s, kServerTab, text->toLatin1());
            else
                twtest::serverfiles::remove(s, kServerTab);
        });
    }
    // What the server's settings file holds, its lines ended as the constants above end them.
    QString Held() {
        return QString::fromLatin1(File(kServerTab))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // The settings file as a console kept it from a cut write, having read `before` from the server.
    static Upload KeptCopy(const std::optional<QString>& before) {
        return Over({Kind::File, QStringLiteral("server.tab"), {}, kKept}, before);
    }
};

// What the server holds at Yes, and what the administrator answers when asked: the server ends
// holding the kept copy or the newer version, asked only where it holds something newer.
TEST_F(NewerThanKeptTest, YesWritesOnlyOverWhatTheServerHeldBeforeOrACutLeft) {
    const struct {
        const char* name;
        std::optional<QString> held; // what the server holds at the login
        bool olderConsole;           // kept by the previous version, which noted no "before"
        Answer newer;                // the answer to the question about a newer version
        bool asked;
        QString after;
    } cases[] = {
        {"as before the write", kOriginal, false, Answer::Yes, false, kKept},
        {"empty after the cut", QString(), false, Answer::Yes, false, kKept},
        {"missing after the cut", std::nullopt, false, Answer::Yes, false, kKept},
        {"already the kept copy", kKept, false, Answer::Yes, false, kKept},
        {"a newer save, kept the server's", kNewer, false, Answer::No, true, kNewer},
        {"a newer save, written over when told", kNewer, false, Answer::Yes, true, kKept},
        {"an older console's copy, the server's kept", kOriginal, true, Answer::No, true, kOriginal},
        {"an older console's copy, the cut left it empty", QString(), true, Answer::No, false, kKept},
    };
    // The question, as the administrator sees it.
    log.look = [](QWidget* box) {
        auto* question = qobject_cast<QMessageBox*>(box);
        if (question && IsNewerQuestion(question->text()))
            twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.newerOnServer"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(kOriginal);
        if (c.olderConsole) {
            // As the previous version wrote the file: no moment of keeping, no "before".
            QFile file(UnsentUploads::FileName());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[{\"server\":\"" + Server().toUtf8() +
                       "\",\"kind\":0,\"name\":\"server.tab\",\"place\":\"\",\"text\":\"" +
                       QByteArray("\\\"RootDomain\\\"\\t\\\"kept.example.com\\\"\\r\\n") +
                       "\",\"account\":\"\",\"values\":[]}]");
        } else {
            AnotherConsole().Keep(Server(), KeptCopy(kOriginal));
        }
        Hold(c.held);
        server.clearJournal();
        ReconnectAnswering(Answering(Answer::Yes, c.newer));
        EXPECT_EQ(Shown(IsNewerQuestion), c.asked ? 1 : 0)
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        if (c.asked) {
            const QString question = log.last(QStringLiteral("No keeps what the server holds"));
            EXPECT_TRUE(question.contains(
                QStringLiteral("    server.tab (kept ") +
                (c.olderConsole ? QStringLiteral("by an earlier version of the console)") : QString())))
                << question.toStdString();
            EXPECT_TRUE(question.contains(QLatin1String("No keeps what the server holds")))
                << question.toStdString();
        }
        EXPECT_EQ(Held(), c.after);
        EXPECT_EQ(Sent().contains("CFGFILESET"), c.after == kKept && c.held != kKept);
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty()) << "offered again";
        EXPECT_EQ(log.last(QStringLiteral("still kept")), QString());
    }
}

// Another console of the user kept server.tab from a cut upload, then saved it anew; what kept the
// kept list from dropping the older copy then (a console on another machine holding its lock, a
// full disk, a folder that cannot be written) is gone by the time this console logs in. That other
// console may still be open and idle (this console is then a second one), closed while the list
// could not take the drop, or killed (this console then stands for it started again: both read only
// the list). The offer is answered No, or Yes with the question about the newer version left at its
// default: the newer save stays either way.
TEST_F(NewerThanKeptTest, ANewerSaveTheListCouldNotRecordStaysOnTheServer) {
    enum class End { Idle, Closed, Killed };
    for (Obstacle obstacle : {Obstacle::OtherMachine, Obstacle::Full, Obstacle::Unwritable})
        for (End end : {End::Idle, End::Closed, End::Killed})
            for (Answer offer : {Answer::Yes, Answer::No}) {
                SCOPED_TRACE(std::string(twtest::Named(obstacle)) +
                             (end == End::Idle     ? ", idle"
                              : end == End::Closed ? ", closed"
                                                   : ", killed") +
                             (offer == Answer::Yes ? ", Yes" : ", No"));
                Hold(kOriginal);
                std::optional<UnsentUploads::Store> saving(std::in_place, UnsentUploads::FileName());
                saving->Keep(Server(), KeptCopy(kOriginal));
                Hold(kNewer);
                QString closing;
                {
                    Obstruction obstruction(obstacle, UnsentUploads::FileName());
                    saving->Forget(Server(), KeptCopy(kOriginal));
                    if (end == End::Closed) closing = saving->Close();
                }
                if (end != End::Idle) saving.reset();
                ASSERT_EQ(AnotherConsole().Kept(Server()).size(), 1) << "the list took the drop after all";
                if (end == End::Closed) {
                    EXPECT_TRUE(closing.contains(QLatin1String("answer No"))) << closing.toStdString();
                }

                server.clearJournal();
                ReconnectAnswering([offer](const QString& text) -> std::optional<BoxLog::Keep> {
                    if (IsOffer(text)) return BoxLog::Keep{0, offer};
                    // The question about the newer version is left to its default button.
                    if (IsNewerQuestion(text)) return BoxLog::Keep{0, Answer::None};
                    return std::nullopt;
                });
                EXPECT_EQ(Offers(), 1);
                EXPECT_EQ(Shown(IsNewerQuestion), offer == Answer::Yes ? 1 : 0);
                EXPECT_EQ(Held(), kNewer);
                EXPECT_FALSE(Sent().contains("CFGFILESET"));
                EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
            }
}

// A member kept to be added again with Read & Write, while the server holds it with Read: it is
// replaced only when the administrator, told the server holds another version, says so.
TEST_F(KeptListTest, AMemberTheServerHoldsOtherwiseIsReplacedOnlyWhenTheAdministratorSaysSo) {
    for (Answer newer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(newer == Answer::Yes ? "Yes" : "No");
        server.withState([](twtest::ServerState& s) {
            for (twtest::FakeListMember& m :
                 s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff"))->members)
                if (m.address == kMember) m.permissions = QStringLiteral("R");
        });
        AnotherConsole().Keep(Server(), {Kind::ListMember,
                                         kMember,
                                         QStringLiteral("example.com"),
                                         QStringLiteral("RW"),
                                         QStringLiteral("staff"),
                                         {}});
        ReconnectAnswering(Answering(Answer::Yes, newer));
        EXPECT_EQ(Shown(IsNewerQuestion), 1);
        EXPECT_EQ(Member(),
                  std::optional<QString>(newer == Answer::Yes ? QStringLiteral("RW") : QStringLiteral("R")));
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
    }
}

} // namespace
