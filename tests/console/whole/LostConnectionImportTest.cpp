// Imports cut short: a run the administrator ends in the waiting window, or that a cut ends, says how
// many rows reached the server before the connection ended, which was the last, and which one was
// under way; the server holds exactly the rows it names as done. Its box stays open across the
// connection check.
#include "LostConnectionFixture.h"

#include "console/import/fImport_MLUsers.h"
#include "console/import/fImport_Mailbox.h"

using namespace losttest;

namespace {

TEST_F(UploadCutTest, AnImportCutShortSaysHowFarItGot) {
    const struct {
        const char* window;
        FakeCorvane::Interruption how;
        const char* picture;
    } cases[] = {
        {"MemberImport", FakeCorvane::Interruption::Hold, "fImport_MLUsers.cutShort"},
        {"MemberImport", FakeCorvane::Interruption::Cut, "fImport_MLUsers.cutShort.lost"},
        {"MailboxImport", FakeCorvane::Interruption::Hold, "fImport_Mailbox.cutShort"},
        {"MailboxImport", FakeCorvane::Interruption::Cut, "fImport_Mailbox.cutShort.lost"},
    };
    for (const auto& c : cases) {
        const bool held = c.how == FakeCorvane::Interruption::Hold;
        SCOPED_TRACE(std::string(c.window) + (held ? ", Cancel in the waiting window" : ", cut"));
        const Window* found = nullptr;
        for (const Window& w : Windows())
            if (w.name == c.window) found = &w;
        ASSERT_NE(found, nullptr);
        const Window& w = *found;
        log.texts.clear();
        ServerWait::setDelay(held ? 0 : delay_);
        log.showReal = [](const QString& text) {
            return text.contains(QLatin1String("The import ended with the connection"));
        };
        log.look = [&](QWidget* box) {
            LeaveOpen();
            if (*c.picture) twtest::saveScreenshot(box, QString::fromLatin1(c.picture));
        };
        QTimer cancel;
        cancel.setInterval(2);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            // The window of the call the server holds, not of one before it.
            const QByteArray word = QByteArray(w.command) + '\t';
            int sent = 0;
            for (const QByteArray& line : server.journal())
                sent += line.startsWith(word) ? 1 : 0;
            fApp_Progress* waiting = WaitingWindow();
            if (!waiting || sent < w.occurrence) return;
            cancel.stop();
            QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        });
        const auto run = [&](QWidget* form) {
            if (w.prepare) w.prepare(form);
            Settle();
            server.interruptAt(w.command, w.occurrence, c.how);
            if (held) cancel.start();
            w.work(*this, form);
        };
        bool reached = false;
        log.onModal = [&](QWidget* form) {
            const QString formName = form->objectName();
            if (!reached && formName == QLatin1String(w.form)) {
                reached = true;
                return run(form);
            }
            for (const auto& [through, next] : w.through)
                if (formName == through) return next(form);
            if (formName == QLatin1String("fApp_LongProcess") || formName == QLatin1String("fApp_Progress"))
                return;
            form->hide();
        };
        InTheEventLoop([&] {
            w.open(*this);
            if (!w.modal && !reached) {
                QWidget* form = platform::ui::loadedForm(QString::fromLatin1(w.form));
                ASSERT_NE(form, nullptr);
                reached = true;
                run(form);
            }
        });
        log.onModal = nullptr;
        cancel.stop();
        ASSERT_TRUE(reached);
        // The rows before the one held or cut reached the server, and the console says so.
        w.holds(*this, Moment::BeforeWork);
        const bool members = std::string(c.window) == "MemberImport";
        const QString address = QStringLiteral("imported%1@example.") + (members ? "org" : "com");
        EXPECT_EQ(
            log.importReport(),
            QStringLiteral("The import ended with the connection: %1 of %2 %3 were %4.\r\n\r\n"
                           "The last one %4 was %5 (entry %1 of the list).\r\n\r\n"
                           "Not known whether %6 (entry %7 of the list), which was being sent, was %4 too.")
                .arg(kImportCut - 1)
                .arg(kImportRows)
                .arg(members ? "members" : "mailboxes")
                .arg(members ? "added to the mailing list" : "created")
                .arg(address.arg(kImportCut - 1))
                .arg(address.arg(kImportCut))
                .arg(kImportCut));
        // A cut is one box, the loss warning, which says it; a wait ended by the administrator is
        // no loss to report, and the import says it on its own.
        EXPECT_EQ(log.texts,
                  QStringList{held ? log.importReport()
                                   : kCallWarning + QStringLiteral("\r\n\r\n") + log.importReport()});
        Settle();
        EXPECT_EQ(ConnectionWindows(), QStringList{});
        // The rows that reached the server go, so the next case starts as this one did.
        server.withState([](twtest::ServerState& s) {
            if (twtest::FakeMailbox* staff =
                    s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
                staff->members.removeIf(
                    [](const twtest::FakeListMember& m) { return m.address.startsWith("imported"); });
            if (twtest::FakeDomain* d = s.accounts.domain(QStringLiteral("example.com")))
                d->mailboxes.removeIf(
                    [](const twtest::FakeMailbox& m) { return m.name.startsWith("imported"); });
        });
        log.showReal = nullptr;
        log.look = nullptr;
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }
}

} // namespace
