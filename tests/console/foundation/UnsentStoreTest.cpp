// The list of what the console keeps to send again is one file that every console of the user
// shares: each console's keeps and forgets survive the others', an entry one console has dealt
// with is not offered by another, and a damaged or unwritable file loses nothing.
#include "console/foundation/UnsentStore.h"
#include "KeptListObstruction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <thread>
#include <vector>

using UnsentUploads::Keeping;
using UnsentUploads::Store;
using UnsentUploads::Upload;
using Kind = Upload::Kind;
using twtest::Named;
using twtest::Obstacle;
using twtest::Obstruction;

namespace {

const QString kS1 = QStringLiteral("mail1.example.com:6017");
const QString kS2 = QStringLiteral("mail2.example.com:6017");

Upload Member(const QString& name, const QString& permission = QStringLiteral("RW")) {
    return {Kind::ListMember, name, QStringLiteral("example.com"), permission, QStringLiteral("staff"), {}};
}

Upload CustomDomain(const char* action) {
    return {Kind::CustomDomain, QStringLiteral("upg.test"), {}, QString::fromLatin1(action) + "\n"};
}

// How long the consoles of these tests wait for a lock another one holds.
constexpr int kShortWait = 50;

class UnsentStoreTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("Tarnwick/unsent.json")); }
    QByteArray Bytes() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteBytes(const QByteArray& bytes) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path()).absolutePath()));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QStringList SetAside() const {
        return QDir(QFileInfo(Path()).absolutePath())
            .entryList({QStringLiteral("unsent.json.damaged-*")},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The custom domain upg.test kept by the console before this one, as it wrote the file
    // (with no moment of keeping).
    void KeptBefore(const char* action) const {
        WriteBytes(R"([{"server":"mail1.example.com:6017","kind":2,"name":"upg.test","place":"",)"
                   R"("text":")" +
                   QByteArray(action) + R"(\n","account":"","values":[]}])");
    }
    // What a console started now would offer for the first server.
    QStringList Offered() const {
        QStringList texts;
        for (const Upload& u : Store(Path(), kShortWait).Kept(kS1))
            texts << u.text.trimmed();
        return texts;
    }
    QTemporaryDir dir;
};

// Two consoles, each keeping for a server of its own, of every kind: the file holds both, and a
// third console started afterwards finds them; what holds a password stays with its own console.
TEST_F(UnsentStoreTest, TwoConsolesKeepingForTwoServersKeepEachOthersEntries) {
    const struct {
        const char* kind;
        Upload first, second;
        bool onDisk;
    } cases[] = {
        {"settings file",
         {Kind::File, QStringLiteral("server.tab"), {}, QStringLiteral("\"a\"\n")},
         {Kind::File, QStringLiteral("server.tab"), {}, QStringLiteral("\"b\"\n")},
         true},
        {"custom domain",
         {Kind::CustomDomain, QStringLiteral("x.org"), {}, QStringLiteral("\"smtp\"\n")},
         {Kind::CustomDomain, QStringLiteral("x.org"), {}, QStringLiteral("\"pop\"\n")},
         true},
        {"member", Member(QStringLiteral("ann@x.org")),
         Member(QStringLiteral("bob@x.org"), QStringLiteral("R")), true},
        {"POP3 link",
         {Kind::Pop3Link,
          QStringLiteral("jb"),
          QStringLiteral("example.com"),
          QStringLiteral("secret1"),
          QStringLiteral("joe"),
          {QStringLiteral("pop.x.net"), QStringLiteral("0"), QStringLiteral("k1"), QStringLiteral("1")}},
         {Kind::Pop3Link,
          QStringLiteral("jb"),
          QStringLiteral("example.com"),
          QStringLiteral("secret2"),
          QStringLiteral("joe"),
          {QStringLiteral("pop.y.net"), QStringLiteral("0"), QStringLiteral("k2"), QStringLiteral("0")}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(Path());
        Store a(Path()), b(Path());
        // Both consoles have read the file before either keeps anything.
        EXPECT_TRUE(a.Kept(kS1).isEmpty());
        EXPECT_TRUE(b.Kept(kS2).isEmpty());
        const Keeping first = a.Keep(kS1, c.first);
        const Keeping second = b.Keep(kS2, c.second);
        const Keeping::Where where = c.onDisk ? Keeping::Where::File : Keeping::Where::SessionSecret;
        EXPECT_EQ(first.where, where);
        EXPECT_EQ(second.where, where);
        ASSERT_EQ(a.Kept(kS1).size(), 1);
        ASSERT_EQ(b.Kept(kS2).size(), 1);
        EXPECT_EQ(a.Kept(kS1)[0].text, c.first.text);
        EXPECT_EQ(b.Kept(kS2)[0].text, c.second.text);
        Store later(Path());
        EXPECT_EQ(later.Kept(kS1).size(), c.onDisk ? 1 : 0);
        EXPECT_EQ(later.Kept(kS2).size(), c.onDisk ? 1 : 0);
        EXPECT_EQ(Bytes().contains("secret"), false) << "a password reached the disk";
        // One console's change of its own entry leaves the other's alone.
        a.Forget(kS1, c.first);
        EXPECT_TRUE(a.Kept(kS1).isEmpty());
        EXPECT_EQ(Store(Path()).Kept(kS2).size(), c.onDisk ? 1 : 0);
        EXPECT_EQ(b.Kept(kS2).size(), 1);
    }
}

// An entry one console's offer has put back, or the administrator declined there, is not offered by
// another; an entry kept again since for the same target (newer) survives the older one's answer.
TEST_F(UnsentStoreTest, WhatOneConsoleDealtWithIsNotOfferedByAnother) {
    Store a(Path()), b(Path());
    const Upload older = Member(QStringLiteral("ann@x.org"), QStringLiteral("R"));
    const Upload newer = Member(QStringLiteral("ann@x.org"), QStringLiteral("RA"));
    const Upload other = Member(QStringLiteral("bob@x.org"));
    a.Keep(kS1, older);
    a.Keep(kS1, other);
    // Both consoles log in to the same server: both offer the two entries.
    const QList<Upload> offeredA = a.Kept(kS1), offeredB = b.Kept(kS1);
    ASSERT_EQ(offeredA.size(), 2);
    ASSERT_EQ(offeredB.size(), 2);
    // B's administrator answers first: bob is put back.
    b.ForgetExactly(kS1, offeredB[1]);
    EXPECT_FALSE(a.Holds(kS1, offeredA[1])) << "A would add again what B has put back";
    EXPECT_TRUE(a.Holds(kS1, offeredA[0]));
    // Meanwhile the same member is changed again in B and cut again: the newer add is kept.
    b.Keep(kS1, newer);
    EXPECT_FALSE(a.Holds(kS1, offeredA[0])) << "A would add the member with a permission since replaced";
    // A's No drops what A offered, not what was kept since.
    a.ForgetExactly(kS1, offeredA[0]);
    const QList<Upload> kept = Store(Path()).Kept(kS1);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].text, QStringLiteral("RA"));
}

// Consoles keeping and forgetting at the same moment, each through the lock: nothing is lost and
// nothing forgotten comes back.
TEST_F(UnsentStoreTest, ConsolesKeepingAndForgettingAtOnceLoseNothing) {
    constexpr int kConsoles = 4, kEntries = 12;
    const auto entry = [](int console, int n) {
        return Member(QStringLiteral("m%1-%2@x.org").arg(console).arg(n));
    };
    std::vector<std::thread> consoles;
    for (int console = 0; console < kConsoles; ++console)
        consoles.emplace_back([&, console] {
            // Each waits its turn at the lock as long as it takes: what is under test is that
            // nothing is lost through it, not how long a console waits before trying later.
            Store store(Path(), 10000);
            const QString server = console % 2 ? kS1 : kS2;
            for (int n = 0; n < kEntries; ++n) {
                store.Keep(server, entry(console, n));
                if (n % 3 == 0) store.Forget(server, entry(console, n));
            }
        });
    for (std::thread& t : consoles)
        t.join();
    Store after(Path());
    QStringList kept;
    for (const QString& server : {kS1, kS2})
        for (const Upload& u : after.Kept(server))
            kept << u.name;
    QStringList expected;
    for (int console = 0; console < kConsoles; ++console)
        for (int n = 0; n < kEntries; ++n)
            if (n % 3 != 0) expected << entry(console, n).name;
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(after.TakeNotices().isEmpty());
}

// A file that cannot be read whole is set aside, unchanged, under a name that shows it; the entries
// that could be read stay kept; the administrator is told once where it is.
TEST_F(UnsentStoreTest, ADamagedFileIsSetAsideAndItsReadableEntriesStay) {
    const QByteArray good = R"({"server":"mail1.example.com:6017","kind":4,"name":"ann@x.org",)"
                            R"("place":"example.com","text":"RW","account":"staff","values":[]})";
    const struct {
        const char* name;
        QByteArray bytes;
        int readable;
    } cases[] = {
        {"cut short", "[" + good + R"(,{"server":"mail1.example.com:6017","kind":4,"na)", 1},
        {"another shape", R"({"server":"mail1.example.com:6017","entries":[]})", 0},
        {"an entry of another shape", "[" + good + R"(,{"server":"mail1.example.com:6017","kind":"member"}])",
         1},
        {"not text", QByteArray("\x00\xff\xfe[", 4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& aside : SetAside())
            QFile::remove(QFileInfo(Path()).absolutePath() + QLatin1Char('/') + aside);
        WriteBytes(c.bytes);
        Store store(Path());
        EXPECT_EQ(store.Kept(kS1).size(), c.readable);
        const QStringList aside = SetAside();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(Path()).absolutePath() + QLatin1Char('/') + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << "the file set aside was changed";
        const QStringList notices = store.TakeNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QDir::toNativeSeparators(kept.fileName())))
            << notices[0].toStdString();
        // Told once; what could be read is in a sound file now, which another console reads too.
        EXPECT_EQ(store.Kept(kS1).size(), c.readable);
        EXPECT_TRUE(store.TakeNotices().isEmpty());
        EXPECT_EQ(Store(Path()).Kept(kS1).size(), c.readable);
        EXPECT_EQ(SetAside().size(), 1);
        // A keep after it never writes over the file set aside.
        store.Keep(kS1, Member(QStringLiteral("bob@x.org")));
        EXPECT_EQ(Store(Path()).Kept(kS1).size(), c.readable + 1);
        EXPECT_EQ(SetAside().size(), 1);
    }
}

// A file that cannot be written keeps the entry for the session, and says why, naming the file.
TEST_F(UnsentStoreTest, AFileThatCannotBeWrittenKeepsForTheSessionAndSaysWhy) {
    // The console's folder is a plain file: nothing can be made in it.
    QFile blocker(QFileInfo(Path()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Store store(Path());
    const Keeping how = store.Keep(kS1, Member(QStringLiteral("ann@x.org")));
    EXPECT_EQ(how.where, Keeping::Where::SessionUnwritten);
    EXPECT_TRUE(how.reason.contains(QDir::toNativeSeparators(Path()))) << how.reason.toStdString();
    EXPECT_TRUE(how.reason.contains(QLatin1String("Not a directory"))) << how.reason.toStdString();
    const QList<Upload> offered = store.Kept(kS1);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(Store(Path()).Kept(kS1).isEmpty());
    // Put back in this session, it is no longer offered, nor told of at closing.
    store.ForgetExactly(kS1, offered[0]);
    EXPECT_TRUE(store.Kept(kS1).isEmpty());
    EXPECT_EQ(store.Close(), QString());
}

// A newer save of a kept target while the file cannot take the forget: this console never offers
// the older copy, tries the forget again at its next use of the file and at closing, and, when the
// file still cannot take it then, names the entry and says to answer No. With nothing kept, nothing
// is told.
TEST_F(UnsentStoreTest, AForgetTheFileCouldNotTakeIsTriedAgainAndToldOnlyWhenItStays) {
    enum class Lifted { BeforeTheNextUse, BeforeClosing, Never };
    for (const Obstacle obstacle : {Obstacle::Locked, Obstacle::Full}) {
        for (const Lifted lifted : {Lifted::BeforeTheNextUse, Lifted::BeforeClosing, Lifted::Never}) {
            for (const bool keptBefore : {true, false}) {
                SCOPED_TRACE(testing::Message() << Named(obstacle) << ", lifted " << int(lifted)
                                                << (keptBefore ? ", kept before" : ", nothing kept"));
                QFile::remove(Path());
                if (keptBefore) KeptBefore("redirect alice");
                Store mine(Path(), kShortWait);
                ASSERT_EQ(mine.Kept(kS1).size(), keptBefore ? 1 : 0);
                QString words;
                {
                    Obstruction obstruction(obstacle, Path());
                    // The administrator saves upg.test anew: the server holds "redirect bob".
                    mine.Forget(kS1, CustomDomain("redirect bob"));
                    EXPECT_TRUE(mine.Kept(kS1).isEmpty()) << "the older copy is offered again";
                    EXPECT_EQ(mine.TakeNotices(), QStringList());
                    if (lifted == Lifted::Never) words = mine.Close();
                }
                if (lifted == Lifted::BeforeTheNextUse) {
                    EXPECT_TRUE(mine.Kept(kS1).isEmpty());
                }
                if (lifted != Lifted::Never) words = mine.Close();
                if (lifted != Lifted::Never || !keptBefore) {
                    EXPECT_EQ(words, QString());
                    EXPECT_EQ(Offered(), QStringList()) << "the file still holds the older copy";
                    continue;
                }
                EXPECT_TRUE(words.contains(QLatin1String("    the custom domain upg.test, for the server "
                                                         "mail1.example.com:6017\r\n")))
                    << words.toStdString();
                EXPECT_TRUE(words.contains(QLatin1String("the server already holds a newer save")))
                    << words.toStdString();
                EXPECT_TRUE(words.contains(QLatin1String("answer No"))) << words.toStdString();
                EXPECT_TRUE(words.contains(QDir::toNativeSeparators(Path()))) << words.toStdString();
                EXPECT_EQ(Offered(), QStringList{QStringLiteral("redirect alice")});
            }
        }
    }
}

// The file holds an older copy of upg.test; a newer one is cut while the file cannot take it, so it
// is kept for the session, and written to the file once the file can take it. The offer shows it
// once, and its answer, or a newer save, acts on every copy of the target, in the file and in the
// session, whether or not the file can take the answer at once.
TEST_F(UnsentStoreTest, AnAnswerOrANewerSaveActsOnEveryKeptCopyOfItsTarget) {
    enum class Act { No, Yes, NewerSave };
    const struct {
        const char* name;
        Act act;
        bool obstructedAtTheAnswer;
    } cases[] = {
        {"No", Act::No, false},
        {"Yes", Act::Yes, false},
        {"a newer save", Act::NewerSave, false},
        {"No, the file not taking it", Act::No, true},
        {"a newer save, the file not taking it", Act::NewerSave, true},
    };
    for (const Obstacle obstacle : {Obstacle::Locked, Obstacle::Full}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << Named(obstacle) << ", " << c.name);
            QFile::remove(Path());
            KeptBefore("redirect alice");
            Store mine(Path(), kShortWait);
            ASSERT_EQ(mine.Kept(kS1).size(), 1); // offered, answered Cancel
            std::optional<Obstruction> obstruction;
            obstruction.emplace(obstacle, Path());
            EXPECT_EQ(mine.Keep(kS1, CustomDomain("redirect bob")).where, Keeping::Where::SessionUnwritten);
            if (!c.obstructedAtTheAnswer) obstruction.reset();
            // The next use of the file writes what it could not take, when it can.
            const QList<Upload> offered = mine.Kept(kS1);
            ASSERT_EQ(offered.size(), 1);
            EXPECT_EQ(offered[0].text, QStringLiteral("redirect bob\n"));
            if (!c.obstructedAtTheAnswer) {
                EXPECT_EQ(Offered(), QStringList{QStringLiteral("redirect bob")});
            }
            if (c.act == Act::No)
                mine.ForgetExactly(kS1, offered[0]);
            else
                mine.Forget(kS1, c.act == Act::Yes ? offered[0] : CustomDomain("redirect carol"));
            EXPECT_TRUE(mine.Kept(kS1).isEmpty());
            obstruction.reset();
            EXPECT_EQ(mine.Close(), QString());
            EXPECT_EQ(Offered(), QStringList()) << "an older copy outlived the answer";
            EXPECT_EQ(mine.TakeNotices(), QStringList());
        }
    }
}

// A newer copy the file never took, the offer answered Cancel, the file still not taking it at
// closing: the closing names it as lost with the session, and says that the list holds an older
// copy.
TEST_F(UnsentStoreTest, WhatTheFileNeverTookIsToldAtClosing) {
    for (const Obstacle obstacle : {Obstacle::Locked, Obstacle::Full}) {
        SCOPED_TRACE(Named(obstacle));
        QFile::remove(Path());
        KeptBefore("redirect alice");
        Store mine(Path(), kShortWait);
        Obstruction obstruction(obstacle, Path());
        mine.Keep(kS1, CustomDomain("redirect bob"));
        ASSERT_EQ(mine.Kept(kS1).size(), 1);
        const QString words = mine.Close();
        EXPECT_TRUE(words.contains(QLatin1String("no longer kept once the console is closed")))
            << words.toStdString();
        EXPECT_TRUE(words.contains(QLatin1String("    the custom domain upg.test, for the server "
                                                 "mail1.example.com:6017\r\n")))
            << words.toStdString();
        EXPECT_TRUE(words.contains(QLatin1String("holds an older copy"))) << words.toStdString();
    }
}

// A list another console holds locked is read all the same (every write replaces it whole), and
// nothing is told; a list that cannot be read then is told as not read.
TEST_F(UnsentStoreTest, ALockedListIsReadAndAFailedReadIsToldAsARead) {
    KeptBefore("redirect alice");
    {
        Obstruction locked(Obstacle::Locked, Path());
        Store store(Path(), kShortWait);
        EXPECT_EQ(store.Kept(kS1).size(), 1);
        EXPECT_EQ(store.TakeNotices(), QStringList());
        WriteBytes("[{\"server\":");
        EXPECT_EQ(store.Kept(kS1).size(), 1) << "what it last read stands in";
        const QStringList notices = store.TakeNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QLatin1String("could not read its list")))
            << notices[0].toStdString();
        EXPECT_FALSE(notices[0].contains(QLatin1String("write"))) << notices[0].toStdString();
    }
}

} // namespace

namespace {

// What the server held before a kept write goes to the file with the entry and comes back as it was
// (its text, empty, no such file, not known); an entry the previous version wrote has none known.
TEST_F(UnsentStoreTest, WhatTheServerHeldBeforeTheWriteIsKeptWithTheEntry) {
    const struct {
        const char* name;
        bool known;
        std::optional<QString> before;
    } cases[] = {
        {"its text", true, QStringLiteral("\"redirect\"\t\"a@example.com\"\r\n")},
        {"empty", true, QStringLiteral("")},
        {"no such file", true, std::nullopt},
        {"not known", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Upload u = CustomDomain("\"smtp\"");
        u.beforeKnown = c.known;
        u.before = c.before;
        Store(Path(), kShortWait).Keep(kS1, u);
        const QList<Upload> kept = Store(Path(), kShortWait).Kept(kS1);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].beforeKnown, c.known);
        EXPECT_EQ(kept[0].before.has_value(), c.before.has_value());
        EXPECT_EQ(kept[0].before.value_or(QStringLiteral("none")), c.before.value_or(QStringLiteral("none")));
    }
    KeptBefore("redirect");
    const QList<Upload> older = Store(Path(), kShortWait).Kept(kS1);
    ASSERT_EQ(older.size(), 1);
    EXPECT_FALSE(older[0].beforeKnown);
}

} // namespace
