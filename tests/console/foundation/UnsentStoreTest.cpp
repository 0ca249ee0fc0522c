// The list of what the console keeps to send again is one file that every console of the user
// shares: each console's keeps and forgets survive the others', an entry one console has dealt
// with is not offered by another, and a damaged or unwritable file loses nothing.
#include "console/foundation/UnsentStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>
#include <vector>

using UnsentUploads::Keeping;
using UnsentUploads::Store;
using UnsentUploads::Upload;
using Kind = Upload::Kind;

namespace {

const QString kS1 = QStringLiteral("mail1.example.com:6017");
const QString kS2 = QStringLiteral("mail2.example.com:6017");

Upload Member(const QString& name, const QString& permission = QStringLiteral("RW")) {
    return {Kind::ListMember, name, QStringLiteral("example.com"), permission, QStringLiteral("staff"), {}};
}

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
    ASSERT_EQ(a.Kept(kS1).size(), 2);
    ASSERT_EQ(b.Kept(kS1).size(), 2);
    // B's administrator answers first: bob is put back.
    b.ForgetExactly(kS1, other);
    EXPECT_FALSE(a.Holds(kS1, other)) << "A would add again what B has put back";
    EXPECT_TRUE(a.Holds(kS1, older));
    // Meanwhile the same member is changed again in B and cut again: the newer add is kept.
    b.Keep(kS1, newer);
    EXPECT_FALSE(a.Holds(kS1, older)) << "A would add the member with a permission since replaced";
    // A's No drops what A offered, not what was kept since.
    a.ForgetExactly(kS1, older);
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
            Store store(Path());
            const QString server = console % 2 ? kS1 : kS2;
            for (int n = 0; n < kEntries; ++n) {
                store.Keep(server, entry(console, n));
                if (n % 3 == 0) store.ForgetExactly(server, entry(console, n));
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
    ASSERT_EQ(store.Kept(kS1).size(), 1);
    EXPECT_TRUE(Store(Path()).Kept(kS1).isEmpty());
    // Put back in this session, it is no longer offered; the failure to note that is told.
    store.ForgetExactly(kS1, Member(QStringLiteral("ann@x.org")));
    EXPECT_TRUE(store.Kept(kS1).isEmpty());
}

} // namespace
