// Why an entry is still kept (the connection ended under it, the server did not take it when it
// was written again, the administrator's Abort) is noted in the shared list beside what older
// consoles read there, reaches every console, and never brings back or overtakes a copy.
#include "KeptListObstruction.h"
#include "console/foundation/UnsentStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <optional>
#include <tuple>

using UnsentUploads::Store;
using UnsentUploads::Upload;
using Kind = Upload::Kind;
using Why = Upload::Why;
using twtest::Obstacle;
using twtest::Obstruction;

namespace {

const QString kServer = QStringLiteral("mail1.example.com:6017");
const QString kAnswer = QStringLiteral("-00010 Unable to create file");
constexpr int kShortWait = 50;

Upload CustomDomain(const char* action) {
    return {Kind::CustomDomain, QStringLiteral("upg.test"), {}, QString::fromLatin1(action) + "\n"};
}

class UnsentStoreReasonTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("Tarnwick/unsent.json")); }
    // The entries of the file as objects.
    QJsonArray Objects() const {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    // What a console started now reads for the server.
    QList<Upload> Fresh() const { return Store(Path(), kShortWait).Kept(kServer); }
    // `u` kept for `why`, with the server's `answer`.
    static Upload For(Upload u, Why why, const QString& answer = {}) {
        u.why = why;
        u.answer = answer;
        return u;
    }
    QTemporaryDir dir;
};

// One console keeps, another notes each reason: every console reads it, an older console's
// reader finds the same entry with every field it knows as before, and a keep anew of the same
// target is kept for the connection's end again. A list an older console wrote reads as kept for
// the connection's end.
TEST_F(UnsentStoreReasonTest, AReasonReachesEveryConsoleBesideWhatAnOlderReaderReads) {
    for (const auto& [why, answer, named] :
         {std::tuple{Why::Refused, kAnswer, "refused"}, std::tuple{Why::Aborted, kAnswer, "aborted"},
          std::tuple{Why::Aborted, QString(), "aborted"}}) {
        SCOPED_TRACE(named);
        QFile::remove(Path());
        Store keeping(Path(), kShortWait), offering(Path(), kShortWait);
        keeping.Keep(kServer, CustomDomain("\"smtp\""));
        const QJsonObject before = Objects().at(0).toObject();
        EXPECT_EQ(before.value(QStringLiteral("why")).toString(), QStringLiteral("ended"));

        const QList<Upload> offered = offering.Kept(kServer);
        ASSERT_EQ(offered.size(), 1);
        offering.Restate(kServer, For(offered[0], why, answer));

        for (Store* console : {&keeping, &offering}) {
            const QList<Upload> kept = console->Kept(kServer);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept[0].why, why);
            EXPECT_EQ(kept[0].answer, answer);
            EXPECT_TRUE(console->Holds(kServer, offered[0])) << "a reason is no new copy";
        }
        ASSERT_EQ(Fresh().size(), 1);
        EXPECT_EQ(Fresh()[0].why, why);
        EXPECT_EQ(Fresh()[0].answer, answer);

        QJsonObject after = Objects().at(0).toObject();
        EXPECT_EQ(after.value(QStringLiteral("why")).toString(), QLatin1String(named));
        EXPECT_EQ(after.value(QStringLiteral("answer")).toString(), answer);
        after.remove(QStringLiteral("why"));
        after.remove(QStringLiteral("answer"));
        QJsonObject known = before;
        known.remove(QStringLiteral("why"));
        EXPECT_EQ(after, known) << "what an older console reads changed";

        // Cut again under its write: kept for the connection's end.
        keeping.Keep(kServer, For(CustomDomain("\"smtp\""), why, answer));
        ASSERT_EQ(Fresh().size(), 1);
        EXPECT_EQ(Fresh()[0].why, Why::Ended);
        EXPECT_EQ(Fresh()[0].answer, QString());
    }

    QFile::remove(Path());
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"server":"mail1.example.com:6017","kind":2,"name":"upg.test","place":"",)"
               R"("text":"\"smtp\"\n","account":"","values":[]}])");
    file.close();
    ASSERT_EQ(Fresh().size(), 1);
    EXPECT_EQ(Fresh()[0].why, Why::Ended);
}

// The reason is noted for the copy offered only: one another console dropped meanwhile stays
// dropped, and one it kept since stays kept for the connection's end, in place of the older.
TEST_F(UnsentStoreReasonTest, AReasonNeverBringsBackOrOvertakesACopy) {
    for (const bool droppedMeanwhile : {true, false}) {
        SCOPED_TRACE(droppedMeanwhile ? "dropped meanwhile" : "kept anew meanwhile");
        QFile::remove(Path());
        Store offering(Path(), kShortWait), other(Path(), kShortWait);
        other.Keep(kServer, CustomDomain("\"smtp\""));
        const QList<Upload> offered = offering.Kept(kServer);
        ASSERT_EQ(offered.size(), 1);
        if (droppedMeanwhile)
            other.ForgetExactly(kServer, offered[0]);
        else
            other.Keep(kServer, CustomDomain("\"redirect\"\t\"newer@example.com\""));

        offering.Restate(kServer, For(offered[0], Why::Refused, kAnswer));

        const QList<Upload> kept = Fresh();
        if (droppedMeanwhile) {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(offering.Kept(kServer).isEmpty());
        } else {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(kept[0].text.contains(QLatin1String("newer@example.com")));
            EXPECT_EQ(kept[0].why, Why::Ended);
            EXPECT_EQ(Objects().size(), 1);
        }
    }
}

// While another console holds the list, the reason stays with this console, which offers the entry
// with it; it reaches the file once the list is free again, or, still held at the close, the close
// names the entry.
TEST_F(UnsentStoreReasonTest, AReasonTheListCannotTakeYetIsWrittenOnceItCanOrToldAtTheClose) {
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed" : "held at the close");
        QFile::remove(Path());
        Store offering(Path(), kShortWait);
        offering.Keep(kServer, CustomDomain("\"smtp\""));
        std::optional<Obstruction> held(std::in_place, Obstacle::OtherMachine, Path());
        const QList<Upload> offered = offering.Kept(kServer);
        ASSERT_EQ(offered.size(), 1);
        offering.Restate(kServer, For(offered[0], Why::Aborted, kAnswer));
        EXPECT_TRUE(offering.Pending());
        ASSERT_EQ(offering.Kept(kServer).size(), 1);
        EXPECT_EQ(offering.Kept(kServer)[0].why, Why::Aborted);
        EXPECT_EQ(Fresh()[0].why, Why::Ended) << "the file was written under another console's lock";

        if (freed) {
            held.reset();
            offering.TryAgain();
            EXPECT_FALSE(offering.Pending());
            EXPECT_EQ(Fresh()[0].why, Why::Aborted);
            EXPECT_EQ(offering.Close(), QString());
        } else {
            const QString words = offering.Close();
            EXPECT_TRUE(words.contains(QStringLiteral("could not note that the server did not take")))
                << words.toStdString();
            EXPECT_TRUE(
                words.contains(QStringLiteral("    the custom domain upg.test, for the server ") + kServer))
                << words.toStdString();
        }
    }
}

} // namespace
