// What the console keeps to send again is the only record of data the server may lack, so it is
// on the disk before any box says it is kept; a list that cannot be written or read is said so and
// loses nothing; another console's answers count; an entry whose list is gone is told once; and
// the offer fits the screen however much is kept.
#include "KeptListFixture.h"

#include "Screenshot.h"
#include "TextFit.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/UnsentStore.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFileInfo>

using namespace losttest;
using UnsentUploads::Keeping;

namespace {

// The console may end while the box that says "kept" is up (a logout, a shut-down, a kill): the
// entry is on the disk by then, where a console started afterwards finds it.
TEST_F(KeptListTest, WhatIsKeptIsOnTheDiskBeforeTheBoxSaysSo) {
    bool looked = false;
    CutAMemberChange([&](const QString& text) {
        looked = true;
        EXPECT_TRUE(text.endsWith(UnsentUploads::AddAgainNote())) << text.toStdString();
        const QList<UnsentUploads::Upload> kept = AnotherConsole().Kept(Server());
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].name, kMember);
        EXPECT_EQ(kept[0].text, QStringLiteral("RW"));
    });
    EXPECT_TRUE(looked) << log.texts.join(QStringLiteral(" | ")).toStdString();
}

// A data folder the console cannot write to: the box says that the entry is kept for this session
// only, why, and naming the file; the next connection of this session still offers it.
TEST_F(KeptListTest, AKeptListThatCannotBeWrittenIsToldAsKeptForTheSession) {
    // The folder turns into a plain file once the console has connected (its profiles saved).
    const QString folder = Folder(), moved = folder + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(folder, moved));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString told;
    CutAMemberChange([&](const QString& text) { told = text; });
    const QString reason = QStringLiteral("the console could not write to ") +
                           QDir::toNativeSeparators(UnsentUploads::FileName()) +
                           QStringLiteral(" (Not a directory)");
    EXPECT_TRUE(told.endsWith(UnsentUploads::AddAgainNote({Keeping::Where::SessionUnwritten, reason})))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("kept in this session"))) << told.toStdString();
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty()) << "a file was written after all";

    Reconnect(platform::ui::Answer::Yes);
    EXPECT_EQ(Offers(), 1);
    EXPECT_EQ(Member(), std::optional<QString>(QStringLiteral("RW")));
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
}

// A kept list that cannot be read whole is set aside, unchanged, and the administrator is told once,
// at the next connection, where it is; what could be read from it is offered.
TEST_F(KeptListTest, ADamagedKeptListIsSetAsideToldOnceAndItsGoodEntriesOffered) {
    const QByteArray good = "{\"server\":\"" + Server().toUtf8() +
                            "\",\"kind\":4,\"name\":\"partner@example.org\",\"place\":\"example.com\","
                            "\"text\":\"RA\",\"account\":\"staff\",\"values\":[]}";
    const struct {
        const char* name;
        QByteArray bytes;
        bool offered;
    } cases[] = {
        {"cut short", "[" + good + ",{\"server\":\"" + Server().toUtf8() + "\",\"kind\":2,\"name\":\"x.o",
         true},
        {"another shape", "{\"entries\":[" + good + "]}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.withState([](twtest::ServerState& s) {
            s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff"))
                ->members.removeIf([](const twtest::FakeListMember& m) { return m.address == kMember; });
        });
        for (const QString& aside : QDir(Folder()).entryList({QStringLiteral("unsent.json.damaged-*")}))
            QFile::remove(Folder() + QLatin1Char('/') + aside);
        QFile file(UnsentUploads::FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        Reconnect(platform::ui::Answer::Yes);
        const QStringList aside = QDir(Folder()).entryList({QStringLiteral("unsent.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile setAside(Folder() + QLatin1Char('/') + aside[0]);
        ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
        EXPECT_EQ(setAside.readAll(), c.bytes);
        const QString notice = log.last(QStringLiteral("could not be read whole"));
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(setAside.fileName()))) << notice.toStdString();
        EXPECT_EQ(Offers(), c.offered ? 1 : 0);
        EXPECT_EQ(Member(), c.offered ? std::optional<QString>(QStringLiteral("RA")) : std::nullopt);

        // Told once: the next connection says nothing more.
        Reconnect(platform::ui::Answer::Yes);
        EXPECT_EQ(log.last(QStringLiteral("could not be read whole")), QString());
        EXPECT_EQ(Offers(), 0);
        EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("unsent.json.damaged-*")}).size(), 1);
    }
}

// The mailing list a kept member belongs to was deleted meanwhile: Yes says so, and the entry is
// forgotten, not offered at every login.
TEST_F(KeptListTest, AKeptMemberWhoseListIsGoneIsToldOnceThenForgotten) {
    CutAMemberChange();
    const QByteArray reply = server.perform("USERDEL\texample.com\tstaff\r\n");
    ASSERT_TRUE(reply.startsWith('+')) << reply.constData();
    Reconnect(platform::ui::Answer::Yes);
    EXPECT_EQ(Offers(), 1);
    EXPECT_EQ(
        log.count(QStringLiteral("The mailing list staff@example.com no longer exists on the server.\r\n\r\n"
                                 "The console drops the entry it kept for it.")),
        1)
        << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
    Reconnect(platform::ui::Answer::Yes);
    EXPECT_EQ(Offers(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
}

// Another console of the same user, while this one's offer is up: its own offer puts the member back
// (then this console's Yes adds nothing), and it keeps a file for another server (which survives).
TEST_F(KeptListTest, AnotherConsolesAnswerAndKeepWhileTheOfferIsUpCount) {
    CutAMemberChange();
    const QString otherServer = QStringLiteral("mail2.example.net:6017");
    const UnsentUploads::Upload otherFile{
        UnsentUploads::Upload::Kind::File, QStringLiteral("server.tab"), {}, QStringLiteral("\"x\"\n")};
    server.clearJournal();
    log.texts.clear();
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (!IsOffer(text)) return std::nullopt;
        UnsentUploads::Store other = AnotherConsole();
        const QList<UnsentUploads::Upload> kept = other.Kept(Server());
        EXPECT_EQ(kept.size(), 1);
        // Its administrator answers first: Yes puts the member back there.
        for (const UnsentUploads::Upload& u : kept)
            other.ForgetExactly(Server(), u);
        other.Keep(otherServer, otherFile);
        return BoxLog::Keep{0, platform::ui::Answer::Yes};
    };
    Main()->Disconnect();
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    log.keep = nullptr;
    EXPECT_EQ(Offers(), 1);
    EXPECT_FALSE(server.journal().join().contains("MLUSERADD")) << "added although the other console had";
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
    ASSERT_EQ(AnotherConsole().Kept(otherServer).size(), 1);
    EXPECT_EQ(AnotherConsole().Kept(otherServer)[0].text, otherFile.text);
}

// Sixty kept entries: the offer stays within the screen, its list scrolls, and its buttons answer.
TEST_F(KeptListTest, AnOfferOfManyEntriesFitsTheScreen) {
    UnsentUploads::Store other = AnotherConsole();
    for (int n = 0; n < 60; ++n)
        other.Keep(Server(), {UnsentUploads::Upload::Kind::ListMember,
                              QStringLiteral("member%1@example.org").arg(n),
                              QStringLiteral("example.com"),
                              QStringLiteral("RW"),
                              QStringLiteral("staff"),
                              {}});
    bool looked = false;
    log.showReal = [](const QString& text) { return IsOffer(text); };
    log.look = [&](QWidget* box) {
        looked = true;
        LeaveOpen();
        const QStringList off = twtest::offScreen(box);
        EXPECT_TRUE(off.isEmpty()) << off.join(QLatin1Char('\n')).toStdString();
        twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.offerMany"));
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    };
    Main()->Disconnect();
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    log.showReal = nullptr;
    log.look = nullptr;
    EXPECT_TRUE(looked);
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty()) << "No discards what was offered";
}

// The custom domain lists.example.com cut at its upload is kept, and its offer answered Cancel; the
// administrator then saves it anew while another console of the user (on another machine) holds the
// kept list's lock, so the older copy cannot be dropped at once. No offer of this console shows it
// meanwhile. It is dropped when the lock is free by the time the console closes; else the closing
// says which entry stays and to answer No. Returns what the closing said.
class NewerSaveTest : public KeptListTest {
protected:
    QString SaveAnewWhileLockedThenClose(bool freedBeforeClosing) {
        const Window* w = WindowNamed("CustomDomainEditor");
        EXPECT_NE(w, nullptr);
        if (!w) return {};
        EXPECT_TRUE(RunOnWindow(
            *w,
            [&](QWidget* form) {
                server.interruptAt(w->command, 1, FakeCorvane::Interruption::Cut);
                w->work(*this, form);
            },
            "the cut"));
        EXPECT_EQ(UnsentUploads::Kept(Server()).size(), 1);
        Reconnect(platform::ui::Answer::Cancel);
        EXPECT_EQ(Offers(), 1);

        twtest::Obstruction locked(twtest::Obstacle::Locked, UnsentUploads::FileName());
        // Opened from the custom domain list as before; OK stores the new actions.
        bool saved = false;
        log.onModal = [&](QWidget* form) {
            if (saved || form->objectName() != QLatin1String(w->form)) return form->hide();
            saved = true;
            As<fCustDomain_Info>(form)->actions()->setLines(
                {QStringLiteral("\"redirect\"\t\"bob@example.com\"")});
            As<fCustDomain_Info>(form)->cmdOk()->click();
        };
        InTheEventLoop([&] { w->open(*this); });
        log.onModal = nullptr;
        EXPECT_TRUE(saved);
        server.withState([&](twtest::ServerState& s) {
            const twtest::FakeCustomDomain* domain =
                s.objects.customDomain(QStringLiteral("lists.example.com"));
            EXPECT_TRUE(domain && domain->mailProc.contains("bob@example.com"));
        });
        Reconnect(platform::ui::Answer::Yes);
        EXPECT_EQ(Offers(), 0) << "the older copy is offered again";
        if (freedBeforeClosing) locked.Lift();

        log.texts.clear();
        log.showReal = [](const QString& text) { return text.startsWith(QLatin1String("Before closing")); };
        log.look = [](QWidget* box) {
            twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.atClosing"));
        };
        Main()->Disconnect();
        Main()->Quit();
        Main()->RefreshTick();
        Settle();
        EXPECT_FALSE(window) << "the console closed";
        log.showReal = nullptr;
        log.look = nullptr;
        return log.last(QStringLiteral("Before closing"));
    }
};

TEST_F(NewerSaveTest, AnOlderCopyIsDroppedOnceTheListIsFreeAgain) {
    EXPECT_EQ(SaveAnewWhileLockedThenClose(true), QString())
        << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty()) << "a later console offers the older copy";
}

TEST_F(NewerSaveTest, AnOlderCopyStillInTheListAtClosingIsNamedWithWhatToAnswer) {
    const QString told = SaveAnewWhileLockedThenClose(false);
    EXPECT_TRUE(told.contains(QStringLiteral("    the custom domain lists.example.com, for the server ") +
                              Server() + QStringLiteral("\r\n")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("already holds a newer save"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("answer No"))) << told.toStdString();
    // The file still holds it, as the words say.
    EXPECT_EQ(AnotherConsole().Kept(Server()).size(), 1);
}

// Sixty members kept for a mailing list another administrator then deleted (or whose domain went):
// Yes tells it in one box, which counts what it drops, sends nothing for them, and still writes what
// was kept for elsewhere.
TEST_F(KeptListTest, WhatWasKeptForAListOrDomainThatIsGoneIsToldInOneBox) {
    const struct {
        const char* name;
        QByteArray removal;
        int members;
        bool customMailbox;
        QString told;
    } cases[] = {
        {"the list deleted", "USERDEL\texample.com\tstaff\r\n", 60, false,
         QStringLiteral("The mailing list staff@example.com no longer exists on the server.\r\n\r\n"
                        "The console drops the 60 entries it kept for it.")},
        {"the domain deleted", "DOMAINDEL\texample.com\r\n", 30, true,
         QStringLiteral("The domain example.com no longer exists on the server.\r\n\r\n"
                        "The console drops the 31 entries it kept for it.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentUploads::Store other = AnotherConsole();
        for (int n = 0; n < c.members; ++n)
            other.Keep(Server(), {UnsentUploads::Upload::Kind::ListMember,
                                  QStringLiteral("member%1@example.org").arg(n),
                                  QStringLiteral("example.com"),
                                  QStringLiteral("RW"),
                                  QStringLiteral("staff"),
                                  {}});
        if (c.customMailbox)
            other.Keep(Server(), {UnsentUploads::Upload::Kind::CustomMailbox, QStringLiteral("orders"),
                                  QStringLiteral("example.com"), QStringLiteral("\"smtp\"\r\n")});
        // Kept over what the server holds of it, so Yes writes it without asking.
        other.Keep(Server(), Over({UnsentUploads::Upload::Kind::CustomDomain,
                                   QStringLiteral("lists.example.com"),
                                   {},
                                   QStringLiteral("\"redirect\"\t\"kept@example.com\"\r\n")},
                                  QStringLiteral("\"redirect\"\t\"staff@example.com\"\r\n")));
        const QByteArray reply = server.perform(c.removal);
        ASSERT_TRUE(reply.startsWith('+')) << reply.constData();
        server.clearJournal();
        // The box is shown as the console shows it, left up while the connection check runs, and
        // pictured.
        log.showReal = [&](const QString& text) { return text == c.told; };
        log.look = [&](QWidget* box) {
            LeaveOpen();
            twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.goneKept"));
        };
        Reconnect(platform::ui::Answer::Yes);
        log.showReal = nullptr;
        log.look = nullptr;
        EXPECT_EQ(Offers(), 1);
        const qsizetype gone = std::count_if(log.texts.cbegin(), log.texts.cend(), [](const QString& text) {
            return text.contains(QLatin1String("no longer exists on the server."));
        });
        EXPECT_EQ(gone, 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(log.count(c.told), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        const QByteArray sent = server.journal().join();
        EXPECT_FALSE(sent.contains("MLUSERADD")) << sent.constData();
        EXPECT_FALSE(sent.contains("orders")) << sent.constData();
        server.withState([](twtest::ServerState& s) {
            const twtest::FakeCustomDomain* kept =
                s.objects.customDomain(QStringLiteral("lists.example.com"));
            EXPECT_TRUE(kept && kept->mailProc.contains("kept@example.com")) << "what was kept for elsewhere";
        });
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
        EXPECT_TRUE(AnotherConsole().Kept(Server()).isEmpty());
    }
}

} // namespace
