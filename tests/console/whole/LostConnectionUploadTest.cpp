// Uploads cut after the server's go-ahead: a server that has asked for an upload's data takes the
// end of the connection for the end of the data and is left without the file. The console says so,
// keeps what the administrator wrote, and after the next login to the server offers to write it
// again. An entry taken off the server for a change made by a removal and an add is kept and
// offered so too.
#include "LostConnectionFixture.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/CustomActionList.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/settings/fConfig_Main125.h"
#include "platform/shell/Shell.h"

#include <QTemporaryDir>

using namespace losttest;

namespace {

// The settings editor's files: server.tab is kept on the disk too; the administrators' file,
// which holds passwords, for the session only. Yes writes the kept text back; No drops it.
TEST_F(UploadCutTest, ASettingsFileCutAfterTheGoAheadIsToldKeptAndWrittenAgain) {
    server.withState([](twtest::ServerState& s) {
        twtest::serverfiles::write(s, QStringLiteral("\\ctrlaccounts.tab"), "\"admin\"\t\"04160117\"\r\n");
    });
    const struct {
        const char* file;
        const char* page;
        bool onDisk;
        QMessageBox::StandardButton offer;
    } cases[] = {{"server.tab", "server", true, QMessageBox::Yes},
                 {"ctrlaccounts.tab", "admin", false, QMessageBox::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        const QString path = QLatin1Char('\\') + file;
        log.texts.clear();
        WatchBoxes(QStringLiteral("PartialSave.uploadCut"), c.offer);
        InTheEventLoop([&] { Main()->RunMenuKey(QStringLiteral("mnuTools_ServerConfig")); });
        Settle();
        auto* editor = As<fConfig_Main125>(platform::ui::loadedForm(QStringLiteral("fConfig_Main125")));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(Holds(path));
        // Its page shown, so the file is read.
        InTheEventLoop([&] { editor->pShowPage(QString::fromLatin1(c.page)); });
        server.interruptAt("CFGFILESET", 1, FakeCorvane::Interruption::CutAfterGoAhead);
        editor->MarkModified(file);
        InTheEventLoop([&] { editor->cmdOk()->click(); });

        // The server has lost the file, and the console says that it may have.
        EXPECT_FALSE(Holds(path)) << "the fake keeps a file a real server loses";
        const QString report = log.saveReport();
        EXPECT_TRUE(report.contains(QStringLiteral("Not known whether saved (it was being sent): ") + file +
                                    QLatin1Char('.')))
            << report.toStdString();
        // Kept, as the words say: on the disk, or for the session only since it holds passwords.
        EXPECT_TRUE(report.endsWith(UnsentUploads::CutNote(
            {c.onDisk ? UnsentUploads::Keeping::Where::File : UnsentUploads::Keeping::Where::SessionSecret,
             {}})))
            << report.toStdString();
        // What the administrator wrote is kept, on the disk only where it holds no password.
        const QList<UnsentUploads::Upload> kept = UnsentUploads::Kept(Server());
        ASSERT_EQ(kept.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(kept[0].name, file);
        EXPECT_FALSE(kept[0].text.isEmpty());
        EXPECT_EQ(KeptFile().contains(c.file), c.onDisk);
        if (c.onDisk) {
            EXPECT_EQ(QFile(UnsentUploads::FileName()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                      QFile::ReadOwner | QFile::WriteOwner);
        }

        // The next login asks once; Yes writes it back as the administrator had it, No drops it.
        ExpectLostOnceAndReconnect();
        EXPECT_EQ(Offers(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty())
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(KeptFile().contains(c.file));
        if (c.offer == QMessageBox::Yes) {
            EXPECT_EQ(File(path), kept[0].text.toLatin1().replace("\r\n", "\n"));
        } else {
            EXPECT_FALSE(Holds(path));
        }
        log.showReal = nullptr;
        log.look = nullptr;
    }
    // Nothing more is offered at the next login.
    log.texts.clear();
    Main()->Disconnect();
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    EXPECT_EQ(Offers(), 0);
}

// The custom domain editor's OK waits after the go-ahead, and the administrator ends the wait in
// the waiting window. Cancel on the offer keeps the text for a later login, whose Yes writes it.
TEST_F(UploadCutTest, ACustomDomainWhoseWaitWasCancelledIsWrittenAgainAtALaterLogin) {
    const QString name = QStringLiteral("lists.example.com");
    const auto customDomain = [&]() -> std::optional<QByteArray> {
        std::optional<QByteArray> text;
        server.withState([&](twtest::ServerState& s) {
            if (const twtest::FakeCustomDomain* d = s.objects.customDomain(name)) text = d->mailProc;
        });
        return text;
    };
    ASSERT_TRUE(customDomain().has_value());
    ServerWait::setDelay(0);
    WatchBoxes(QStringLiteral("PartialSave.uploadCancelled"), QMessageBox::Cancel);
    IViewWindow* view = Show("CUSTOMDOMAINS");
    ASSERT_NE(view, nullptr);
    bool shown = false;
    log.onModal = [&](QWidget* form) {
        if (form->objectName() != QLatin1String("fCustDomain_Info")) return;
        shown = true;
        server.interruptAt("CUSTDOMSET", 1, FakeCorvane::Interruption::HoldAfterGoAhead);
        As<fCustDomain_Info>(form)->actions()->setLines(
            {QStringLiteral("\"redirect\"\t\"staff@example.com\""), QStringLiteral("\"smtp\"")});
        const CancelTheWait cancel(server, "\"smtp\"");
        As<fCustDomain_Info>(form)->cmdOk()->click();
    };
    InTheEventLoop([&] { DoubleClick(view, name); });
    log.onModal = nullptr;
    ASSERT_TRUE(shown);
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(LossWarnings(), 0) << "a wait the administrator ended is no loss to report";
    EXPECT_FALSE(customDomain().has_value()) << "the fake keeps a custom domain a real server loses";
    EXPECT_EQ(log.saveReport(),
              QStringLiteral("Saving was cancelled before all changes had been sent.\r\n\r\n"
                             "Not known whether saved (it was being sent): the custom domain "
                             "lists.example.com.") +
                  UnsentUploads::CutNote());

    // Cancel on the offer keeps the text; the login after that writes it.
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    EXPECT_EQ(Offers(), 1);
    EXPECT_EQ(UnsentUploads::Kept(Server()).size(), 1);
    EXPECT_FALSE(customDomain().has_value());
    Main()->Disconnect();
    WatchBoxes(QStringLiteral("PartialSave.uploadCancelled"), QMessageBox::Yes);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    EXPECT_EQ(Offers(), 2);
    EXPECT_EQ(customDomain(), std::optional<QByteArray>("\"redirect\"\t\"staff@example.com\"\n\"smtp\"\n"));
    EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
}

// The other windows that upload, each cut once the server has asked for its data: the file goes,
// the administrator hears so once, and the offer after the login, which names whose file it is,
// puts back what was written.
TEST_F(UploadCutTest, EveryUploadingWindowKeepsWhatACutLost) {
    const std::pair<const char*, const char*> windows[] = {
        {"DomainProperties", "the custom actions of the domain example.com (mailproc.tab)"},
        {"CustomMailboxEditor", "the custom mailbox orders@example.com"},
        {"Mailbox_tabActions", "the custom actions of joe@example.com (mailproc.tab)"},
    };
    for (const auto& [name, shown] : windows) {
        SCOPED_TRACE(name);
        const Window* found = nullptr;
        for (const Window& w : Windows())
            if (w.name == name) found = &w;
        ASSERT_NE(found, nullptr);
        const Window& w = *found;
        log.texts.clear();
        WatchBoxes(QStringLiteral("PartialSave.uploadCut"), QMessageBox::Yes);
        ASSERT_TRUE(RunOnWindow(
            w,
            [&](QWidget* form) {
                if (w.prepare) w.prepare(form);
                server.interruptAt("CFGFILESET", 1, FakeCorvane::Interruption::CutAfterGoAhead);
                if (std::string(name) == "Mailbox_tabActions") {
                    auto* actions = static_cast<CustomActionsTab*>(
                        As<fUser_InfoStd>(form)->panel(QStringLiteral("tabActions")));
                    actions->actions()->setLines({QStringLiteral("\"smtp\"")});
                    As<fUser_InfoStd>(form)->cmdOk()->click();
                } else {
                    w.work(*this, form);
                }
            },
            "the cut"));
        const QList<UnsentUploads::Upload> kept = UnsentUploads::Kept(Server());
        ASSERT_EQ(kept.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(log.saveReport().contains(QLatin1String("may now be empty or missing on the server")))
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        ExpectLostOnceAndReconnect();
        EXPECT_EQ(Offers(), 1);
        EXPECT_EQ(
            log.last(QStringLiteral("Write them again now")),
            QStringLiteral("The connection to this server ended while the console was writing the "
                           "following, so the server may now hold them empty or not at all:\r\n\r\n    ") +
                QLatin1String(shown) +
                QStringLiteral("\r\n\r\nWrite them again now?\r\n\r\nYes writes each that the server "
                               "holds as the connection left it; where the server holds a newer version, "
                               "the console asks first. No discards what was kept. Cancel asks again at "
                               "the next connection."));
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
        log.showReal = nullptr;
        log.look = nullptr;
    }
    EXPECT_TRUE(File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).contains("smtp"));
    EXPECT_TRUE(File(QStringLiteral("\\cmdaliases\\example.com\\orders.tab")).contains("smtp"));
    EXPECT_TRUE(File(QStringLiteral("\\domains\\example.com\\joe\\mailproc.tab")).contains("smtp"));
}

// A change the server makes by a removal and an add (a member's permission, a POP3 link moved to
// another server), cut at the add: the entry is off the server, the console says so, and after the
// next login Yes adds it again as changed, unless the server holds it again by then (another
// administrator put it back): then nothing is added. A link, which holds its remote password, is
// kept for the session only.
TEST_F(UploadCutTest, AnEntryTakenOffForAChangeAndCutBeforeItsAddIsAddedAgain) {
    const auto member = [this]() -> std::optional<QString> {
        std::optional<QString> permission;
        server.withState([&](twtest::ServerState& s) {
            if (const twtest::FakeMailbox* staff =
                    s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
                for (const twtest::FakeListMember& m : staff->members)
                    if (m.address == QLatin1String("partner@example.org")) permission = m.permissions;
        });
        return permission;
    };
    const auto link = [this](const char* host) -> std::optional<QString> {
        std::optional<QString> password;
        server.withState([&](twtest::ServerState& s) {
            for (const twtest::FakePop3Link& l : s.accounts.pop3Links)
                if (l.externalUser == QLatin1String("jbloggs") && l.externalDomain == QLatin1String(host))
                    password = l.externalPassword;
        });
        return password;
    };
    const struct {
        const char* window;
        const char* kept; // as the offer names it
        bool onDisk;
        bool putBackMeanwhile; // by another administrator, before the next login
        std::function<bool()> missing, readded;
    } cases[] = {
        {"MemberPermission",
         "the member partner@example.org of the mailing list staff@example.com, with Read & Write Privileges",
         true, false, [&] { return !member(); }, [&] { return member() == QStringLiteral("RW"); }},
        {"MemberPermission",
         "the member partner@example.org of the mailing list staff@example.com, with Read & Write Privileges",
         true, true, [&] { return !member(); }, [&] { return member() == QStringLiteral("R"); }},
        {"Pop3LinkUpdate", "the POP3 link jbloggs@pop2.example.net of joe@example.com", false, false,
         [&] { return !link("pop.example.net") && !link("pop2.example.net"); },
         [&] {
             return link("pop2.example.net") == QStringLiteral("remote-secret") && !link("pop.example.net");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.putBackMeanwhile ? " put back meanwhile" : ""));
        const Window* found = WindowNamed(c.window);
        ASSERT_NE(found, nullptr);
        const Window& w = *found;
        log.texts.clear();
        WatchBoxes(QStringLiteral("PartialSave.addAgain"), QMessageBox::Yes,
                   QStringLiteral("UnsentUploads.offerAddAgain.") + QLatin1String(c.window));
        ASSERT_TRUE(RunOnWindow(
            w,
            [&](QWidget* form) {
                if (w.prepare) w.prepare(form);
                server.interruptAt(w.command, 1, FakeCorvane::Interruption::Cut);
                w.work(*this, form);
            },
            "the cut"));
        EXPECT_TRUE(c.missing()) << "the entry stays off the server until it is added again";
        EXPECT_TRUE(log.saveReport().endsWith(UnsentUploads::AddAgainNote(
            {c.onDisk ? UnsentUploads::Keeping::Where::File : UnsentUploads::Keeping::Where::SessionSecret,
             {}})))
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        const QList<UnsentUploads::Upload> kept = UnsentUploads::Kept(Server());
        ASSERT_EQ(kept.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(KeptFile().contains("partner@example.org") || KeptFile().contains("jbloggs"), c.onDisk);
        if (c.onDisk) {
            // As after a restart of the console: what is kept is read from the disk again.
            const QString data = platform::shell::specialFolder(platform::shell::folder::AppData);
            QTemporaryDir elsewhere;
            platform::shell::setSpecialFolder(platform::shell::folder::AppData, elsewhere.path());
            EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
            platform::shell::setSpecialFolder(platform::shell::folder::AppData, data);
            ASSERT_EQ(UnsentUploads::Kept(Server()).size(), 1);
        }
        if (c.putBackMeanwhile)
            server.withState([](twtest::ServerState& s) {
                s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff"))
                    ->members.append({QStringLiteral("partner@example.org"), QStringLiteral("R")});
            });

        server.clearJournal();
        ExpectLostOnceAndReconnect();
        EXPECT_EQ(Offers(), 1);
        EXPECT_EQ(
            log.last(QStringLiteral("them again now")),
            QStringLiteral("The connection to this server ended after the console had taken the following "
                           "off the server to add them back as you changed them, so the server may now "
                           "lack them:\r\n\r\n    ") +
                QLatin1String(c.kept) +
                QStringLiteral("\r\n\r\nAdd them again now?\r\n\r\nYes adds those the server lacks "
                               "now; where the server holds a newer version, the console asks first. No "
                               "discards what was kept. Cancel asks again at the next connection."));
        EXPECT_TRUE(c.readded());
        EXPECT_EQ(server.journal().join().contains("MLUSERADD"), !c.putBackMeanwhile && c.onDisk);
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
        EXPECT_FALSE(KeptFile().contains("partner@example.org"));
        log.showReal = nullptr;
        log.look = nullptr;
    }
}

// The administrator ends the wait for a member's add in the waiting window: no loss to warn of;
// the report says that the member was taken off the list and that its add is not known, and the
// add is kept for the next login.
TEST_F(UploadCutTest, AMemberAddWhoseWaitWasCancelledIsToldAndKept) {
    const Window* w = WindowNamed("MemberPermission");
    ASSERT_NE(w, nullptr);
    ServerWait::setDelay(0);
    ASSERT_TRUE(RunOnWindow(
        *w,
        [&](QWidget* form) {
            server.interruptAt("MLUSERADD", 1, FakeCorvane::Interruption::Hold);
            const CancelTheWait cancel(server, "MLUSERADD");
            w->work(*this, form);
        },
        "the cancelled wait"));
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(LossWarnings(), 0) << "a wait the administrator ended is no loss to report";
    const QString report = log.saveReport();
    EXPECT_EQ(ClaimOf(report, QStringLiteral("the removal of the member partner@example.org from the mailing "
                                             "list staff@example.com")),
              Claim::Saved)
        << report.toStdString();
    EXPECT_EQ(ClaimOf(report, w->change), Claim::Unknown) << report.toStdString();
    EXPECT_TRUE(report.endsWith(UnsentUploads::AddAgainNote())) << report.toStdString();
    ASSERT_EQ(UnsentUploads::Kept(Server()).size(), 1);
    EXPECT_EQ(UnsentUploads::Kept(Server())[0].text, "RW");
}

} // namespace
