// A close asked while long work runs stops that work at its next step, however the work was
// started: here each load or run starts from inside the main window's refresh tick (a command that
// came in while the tick ran), so no later tick comes until it has returned. The close comes from
// the main window's close box, from File > Exit, or from the session ending; the work sends
// nothing after the call under way, says how far it got, and the console shuts down (the session's
// end lets the window go at once, without the shut-down sequence).
#include "BulkMailboxes.h"
#include "LostConnectionFixture.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/IFrozenList.h"
#include "console/import/fImport_MLUsers.h"
#include "console/import/fImport_Mailbox.h"
#include "console/properties/fUser_InfoML.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/CloseReason.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace losttest;

namespace {

// Enough accounts, messages and rows that the work has more to send when the close comes.
constexpr int kMailboxes = 400;
constexpr int kFrozen = 20;
constexpr int kRows = 8;

// How the close reaches the main window.
enum class Close { CloseBox, Exit, SessionEnd };

constexpr const char* kExitQuestion = "Are you sure you want to disconnect and exit?";

class CloseDuringLoadTest;

struct LoadRow {
    const char* name;
    QByteArray command; // the work's command, one line a step
    int after;          // the steps sent before the close
    Close close;
    const char* confirm; // the question the work asks first, answered Yes; nullptr for none
    // Opens what the work runs in as the administrator does, and has the refresh tick start the
    // work (CloseDuringLoadTest::FromTheTick). A modal window's work runs inside its modal run,
    // and this returns once the administrator has left it.
    std::function<void(CloseDuringLoadTest&)> open;
    // What the work tells once `sent` steps reached the server, in the boxes after its question.
    std::function<QStringList(int sent)> report;
};

void PrintTo(const LoadRow& row, std::ostream* os) {
    *os << row.name;
}

class CloseDuringLoadTest : public LostConnectionTest, public ::testing::WithParamInterface<LoadRow> {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        bool added = true;
        server.withState([&](twtest::ServerState& s) {
            AddBulkMailboxes(s, kMailboxes);
            added = AddBulkFrozen(s, kFrozen, QStringLiteral("held"));
        });
        ASSERT_TRUE(added);
    }

public:
    // The refresh tick runs `start` once, from its own timeout, as a command that came in while
    // the tick ran: no later tick comes until it has returned.
    void FromTheTick(std::function<void()> start) {
        QObject::connect(
            &window->tmrRefresh(), &QTimer::timeout, window.data(),
            [this, start = std::move(start)] {
                started = true;
                start();
                returned = true;
            },
            Qt::SingleShotConnection);
        window->tmrRefresh().start();
    }
    // Where the tick's work stands.
    bool started = false;
    bool returned = false;

    int Lines(const QByteArray& command) const {
        int n = 0;
        for (const QByteArray& line : server.journal())
            n += line.startsWith(command + '\t') || line.startsWith(command + "\r\n");
        return n;
    }
    // Files a member or mailbox import reads, kept for the test.
    QString SourceFile(const char* name, const QByteArray& bytes) {
        const QString path = sources_.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
        return path;
    }
    BoxLog& Log() { return log; }

private:
    QTemporaryDir sources_;
};

// The mailbox list's extra information, loaded as example.com's list opens from the domain view.
void ExploreFromTheTick(CloseDuringLoadTest& t) {
    IViewWindow* domains = t.Show("DOMAINS");
    ASSERT_NE(domains, nullptr);
    t.FromTheTick([domains] { T::DoubleClick(domains, QStringLiteral("example.com")); });
}

// The frozen queue's menu command `key` on the queue's view; `selectAll` selects every message
// first.
std::function<void(CloseDuringLoadTest&)> FrozenFromTheTick(const char* key, bool selectAll) {
    return [key, selectAll](CloseDuringLoadTest& t) {
        IViewWindow* queue = t.Show("FROZENLIST");
        ASSERT_NE(queue, nullptr);
        ASSERT_GT(queue->List()->count(), kFrozen);
        if (selectAll) queue->List()->selectAll();
        t.FromTheTick([&t, key] { t.Main()->RunMenuKey(QString::fromLatin1(key)); });
    };
}

// The mailbox import wizard walked to its last page with a file of kRows mailboxes; the tick
// presses Finish.
void MailboxImportFromTheTick(CloseDuringLoadTest& t) {
    QByteArray mailboxes;
    for (int i = 1; i <= kRows; ++i)
        mailboxes +=
            "imported" + QByteArray::number(i) + "@example.com,Imported " + QByteArray::number(i) + "\r\n";
    T::InTheEventLoop([&] { t.Main()->RunMenuKey(QStringLiteral("mnuTools_ImportMailbox")); });
    auto* wizard =
        qobject_cast<fImport_Mailbox*>(platform::ui::loadedForm(QStringLiteral("fImport_Mailbox")));
    ASSERT_NE(wizard, nullptr);
    wizard->txtFileLoc()->setText(t.SourceFile("mailboxes.txt", mailboxes));
    for (int page = fImport_Mailbox::FormatPage; page <= fImport_Mailbox::VerifyPage; ++page)
        wizard->cmdNext()->click();
    t.FromTheTick([wizard] { wizard->cmdNext()->click(); });
}

// The member import of the mailing list staff, from its window, walked to its check page with a
// member file of kRows members; the tick presses Finish. Both windows are modal: once the
// wizard has gone, the administrator closes the list's window.
void MemberImportFromTheTick(CloseDuringLoadTest& t) {
    QByteArray members;
    for (int i = 1; i <= kRows; ++i)
        members += "imported" + QByteArray::number(i) + "@example.org\tRW\r\n";
    const QString file = t.SourceFile("members.tab", members);
    IViewWindow* mailboxes = t.MailboxView();
    ASSERT_NE(mailboxes, nullptr);
    t.Log().onModal = [&t, file](QWidget* form) {
        if (auto* list = qobject_cast<fUser_InfoML*>(form)) {
            list->tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
            list->cmdImport()->click();
            list->close();
        } else if (auto* wizard = qobject_cast<fImport_MLUsers*>(form)) {
            wizard->optSource(fImport_MLUsers::MemberFileSource)->setChecked(true);
            wizard->cmdNext()->click();
            wizard->cmdNext()->click();
            wizard->txtMLUserLoc()->setText(file);
            wizard->cmdNext()->click();
            ASSERT_EQ(wizard->CurrentPage(), fImport_MLUsers::VerifyPage);
            t.FromTheTick([wizard] { wizard->cmdNext()->click(); });
        }
    };
    T::InTheEventLoop([&] { T::DoubleClick(mailboxes, QStringLiteral("staff")); });
    t.Log().onModal = nullptr;
}

QStringList FrozenRun(const char* verb, bool interrupted, int sent) {
    QStringList boxes{
        QStringLiteral("%1 undeliverable messages have been %2.").arg(sent).arg(QLatin1String(verb))};
    if (interrupted) boxes << QStringLiteral("Operation interrupted by user.");
    return boxes;
}

QStringList Nothing(int) {
    return {};
}

QStringList ImportReport(const char* things, const char* done, const char* domain, int sent) {
    return {QStringLiteral("The import ended with the connection: %1 of %2 %3 were %4.\r\n\r\n"
                           "The last one %4 was imported%1@%5 (entry %1 of the list).")
                .arg(sent)
                .arg(kRows)
                .arg(QLatin1String(things), QLatin1String(done), QLatin1String(domain))};
}

const LoadRow kRowsOfLoads[] = {
    {"ExtraLoadCloseBox", "USERVARS", 100, Close::CloseBox, nullptr, ExploreFromTheTick, Nothing},
    {"ExtraLoadExit", "USERVARS", 100, Close::Exit, nullptr, ExploreFromTheTick, Nothing},
    {"ExtraLoadSessionEnd", "USERVARS", 100, Close::SessionEnd, nullptr, ExploreFromTheTick, Nothing},
    {"FrozenDeleteAll", "FROZDEL", 3, Close::CloseBox,
     "WARNING!  You are about to delete all undeliverable messages.  Are you sure you want to continue?",
     FrozenFromTheTick("mnuActFrozen_DeleteAll", false),
     [](int sent) { return FrozenRun("deleted", true, sent); }},
    {"FrozenRetrySelected", "FROZSUBMIT", 3, Close::CloseBox,
     "Are you sure you want to reschedule the selected messages?",
     FrozenFromTheTick("mnuActFrozen_RetryDelivery", true),
     [](int sent) { return FrozenRun("rescheduled", false, sent); }},
    {"MailboxImport", "USERADD", 2, Close::CloseBox, nullptr, MailboxImportFromTheTick,
     [](int sent) { return ImportReport("mailboxes", "created", "example.com", sent); }},
    // The member import's windows are modal: the main window's close box and menus wait behind
    // them, but the session may end.
    {"MemberImportSessionEnd", "MLUSERADD", 2, Close::SessionEnd, nullptr, MemberImportFromTheTick,
     [](int sent) { return ImportReport("members", "added to the mailing list", "example.org", sent); }},
};

TEST_P(CloseDuringLoadTest, WorkStartedInsideTheRefreshTickStopsAtItsNextStepOnAClose) {
    const LoadRow& row = GetParam();
    modStartup::Preferences->setDisplayExtraMailbox(row.command == "USERVARS");
    server.clearJournal();
    const char* question = row.close == Close::Exit ? kExitQuestion : row.confirm;
    log.yesTo = QString::fromLatin1(question);

    // Every few milliseconds, also inside the work's calls, the administrator looks whether the
    // work has sent enough and then closes.
    int sentThen = -1;
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (sentThen >= 0 || !started || Lines(row.command) < row.after) return;
        sentThen = Lines(row.command);
        switch (row.close) {
        case Close::CloseBox:
            platform::ui::closeWindow(window, platform::ui::CloseReason::User);
            break;
        case Close::Exit:
            window->RunMenuKey(QStringLiteral("mnuFile_Exit"));
            break;
        case Close::SessionEnd:
            platform::ui::closeWindow(window, platform::ui::CloseReason::Session);
            break;
        }
    });
    driver.start();
    row.open(*this);
    ASSERT_TRUE(twtest::PumpUntil([&] { return returned; })) << "the work ended";
    driver.stop();
    ASSERT_GE(sentThen, row.after) << "the close came while the work ran";

    const int sent = Lines(row.command);
    EXPECT_LE(sent, sentThen + 1) << "nothing sent after the call under way at the close";
    if (row.close == Close::SessionEnd) {
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible()) << "the window went at once";
        EXPECT_TRUE(window->ShuttingDown());
        Settle();
        EXPECT_FALSE(ServerWait::UnderWay());
    } else {
        EXPECT_TRUE(twtest::PumpUntil([&] {
            Settle();
            return window.isNull();
        })) << "the console shut down";
        const QList<QByteArray> journal = server.journal();
        EXPECT_TRUE(!journal.isEmpty() && journal.last() == "QUIT\r\n") << "logged out as it shut down";
    }
    EXPECT_EQ(Lines(row.command), sent) << "nothing of the work sent afterwards";
    EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    QStringList boxes = row.report(sent);
    if (question) boxes.prepend(QString::fromLatin1(question));
    EXPECT_EQ(log.texts.join(QStringLiteral(" | ")).toStdString(),
              boxes.join(QStringLiteral(" | ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Loads, CloseDuringLoadTest, ::testing::ValuesIn(kRowsOfLoads),
                         [](const ::testing::TestParamInfo<LoadRow>& info) { return info.param.name; });

} // namespace
