// While a view loads from the server, the main window's commands that would change, clear, reload
// or export a view, or open a window that calls the server, wait for the load: whatever the
// administrator clicks or presses meanwhile, the view ends whole, as a load left alone ends, the
// history moves only with the view, nothing more reaches the server than the load needs, and an
// export holds every row with its details.
//
// Each load runs twice from the same start: once left alone (what the view, the history and the
// server must come to), once with one command fired while a call of the load waits for the
// server, as the administrator's click or key comes in then.
#include "BulkMailboxes.h"
#include "LostConnectionFixture.h"
#include "WhileItWaits.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/ILongTask.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/Toolbar.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using namespace losttest;

namespace {

constexpr int kMailboxes = 150;
constexpr int kFrozen = 12;

// The commands of the server that a load or a command could send.
const QByteArray kReads[] = {"USERLIST", "CMDALIASLIST", "USERVARS", "DOMAINLIST", "USERSEARCH", "FROZLIST"};

// What a load came to: the rows of its view, cell by cell, the view in front, the history, the
// reads that reached the server and the boxes shown.
struct Outcome {
    QString view;
    QStringList rows;
    QStringList history;
    qint32 historyIndex = -1;
    QMap<QByteArray, int> reads;
    QStringList boxes;
};

class CommandsDuringLoadTest;

struct Load {
    const char* name;
    const char* call;   // the load's call during which the command comes
    const char* window; // the view the load fills
    // Before the load: the views shown, and Back, so that both Back and Forward have an entry.
    std::function<void(CommandsDuringLoadTest&)> prepare;
    std::function<void(CommandsDuringLoadTest&)> start;
};

void PrintTo(const Load& load, std::ostream* os) {
    *os << load.name;
}

// Answers the save dialog of an export with a file of the test's: `during` while the load runs.
class ExportFiles : public platform::ui::Prompter {
public:
    explicit ExportFiles(BoxLog& log) : log_(log), previous_(platform::ui::setPrompter(this)) {}
    ~ExportFiles() override { platform::ui::setPrompter(previous_); }
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    platform::ui::Answer message(const platform::ui::MessageRequest& r) override { return log_.message(r); }
    std::optional<QString> input(const platform::ui::InputRequest& r) override { return log_.input(r); }
    std::optional<QString> file(const platform::ui::FileRequest&) override {
        return dir_.filePath(loading ? QStringLiteral("during.txt") : QStringLiteral("after.txt"));
    }
    std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest& r) override {
        return log_.font(r);
    }
    QString popup(const platform::ui::PopupRequest& r) override { return log_.popup(r); }
    // The windows a command opened; the load's own long-task and waiting windows are not.
    void modalShown(QWidget* form) override {
        if (LoadsOwn(form)) return;
        if (loading) openedDuringLoad << form->objectName();
        log_.modalShown(form);
    }
    static bool LoadsOwn(const QWidget* form) {
        return form->objectName() == ILongTask::WindowName || qobject_cast<const fApp_Progress*>(form);
    }

    // The file's bytes; empty when it was not written.
    QByteArray Written(const char* name) const {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void Forget(const char* name) { QFile::remove(dir_.filePath(QString::fromLatin1(name))); }

    bool loading = false;
    QStringList openedDuringLoad;

private:
    BoxLog& log_;
    platform::ui::Prompter* previous_;
    QTemporaryDir dir_;
};

class CommandsDuringLoadTest : public LostConnectionTest, public ::testing::WithParamInterface<Load> {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        bool added = true;
        server.withState([&](twtest::ServerState& s) {
            AddBulkMailboxes(s, kMailboxes);
            added = AddBulkFrozen(s, kFrozen, QStringLiteral("late"));
        });
        ASSERT_TRUE(added);
        modStartup::Preferences->setDisplayExtraMailbox(true);
        modStartup::Preferences->setDisplayExtraDomain(true);
        modStartup::Preferences->setAlwaysRefresh(true);
        // Every row starts on a console freshly connected, whose views read the server anew.
        window->Disconnect();
        Settle();
    }

public:
    void Click(const char* button) {
        platform::comctl::ToolbarButton* face = Button(button);
        ASSERT_NE(face, nullptr) << button;
        if (face->widget() && face->widget()->isVisible() && face->widget()->isEnabled())
            QTest::mouseClick(face->widget(), Qt::LeftButton);
    }
    // A key pressed in the main window, as the administrator presses it there.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 2000)) return;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        QTest::keyClick(target, key, modifiers);
    }
    void ClickNavItem(const char* key) {
        const auto groups = window->OfficeBar()->Groups();
        ASSERT_TRUE(groups->Exists(twtest::FakeCorvane::address()));
        const auto items = groups->Item(twtest::FakeCorvane::address())->GroupItems();
        ASSERT_TRUE(items->Exists(QString::fromLatin1(key)));
        window->OfficeBar_ButtonClick(items->Item(QString::fromLatin1(key)));
    }
    // A double click on a domain other than example.com in the domain view, which stays loaded
    // behind the view in front.
    void ChooseAnotherDomain() {
        auto* domains = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Domains));
        ASSERT_NE(domains, nullptr);
        for (int i = 0; i < domains->List()->count(); ++i) {
            const QString key = domains->List()->item(i)->key();
            if (key == QLatin1String("example.com")) continue;
            DoubleClick(domains, key);
            return;
        }
        ADD_FAILURE() << "no other domain listed";
    }
    BoxLog& Log() { return log; }

    // Connects, prepares the load, runs it with `command` fired while its call waits (none: left
    // alone), and says what it came to.
    Outcome Run(const Load& load, const std::function<void(CommandsDuringLoadTest&)>& command,
                ExportFiles& files) {
        Outcome out;
        EXPECT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        load.prepare(*this);
        Settle();
        log.texts.clear();
        log.onModal = [](QWidget* form) { form->close(); };
        server.clearJournal();
        const QByteArray call = load.call;
        const bool gated = call != "USERVARS";
        if (gated) server.setGated(true);
        files.loading = true;
        bool fired = false;
        const bool ended = twtest::WhileItWaits(
            [&] { load.start(*this); },
            [&] {
                const auto journal = server.journal();
                const int sent =
                    int(std::count_if(journal.begin(), journal.end(), [&](const QByteArray& line) {
                        return line.startsWith(call + '\t') || line.startsWith(call + "\r\n");
                    }));
                if (sent < (gated ? 1 : 20) || !ServerConnection::Current().IsBusy()) return false;
                if (gated) server.setGated(false);
                if (command) command(*this);
                fired = true;
                return true;
            });
        server.setGated(false);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(fired) << "the command came while the load's call waited";
        Settle();
        files.loading = false;
        log.onModal = nullptr;

        out.view = window->CurrentWindow();
        if (auto* view =
                dynamic_cast<IViewWindow*>(platform::ui::loadedForm(QString::fromLatin1(load.window)))) {
            platform::comctl::ListView* list = view->List();
            for (int r = 0; r < list->count(); ++r) {
                QStringList cells{list->item(r)->key(), list->item(r)->tag()};
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << list->item(r)->text(c);
                out.rows << cells.join(QLatin1Char('|'));
            }
        }
        out.history = window->ViewHistory();
        out.historyIndex = window->HistoryIndex();
        for (const QByteArray& read : kReads)
            for (const QByteArray& line : server.journal())
                out.reads[read] += line.startsWith(read + '\t') || line.startsWith(read + "\r\n");
        out.boxes = log.texts;
        return out;
    }
};

// The mailbox list's first fill with the extra information, as example.com opens from the domain
// view.
const Load kLoads[] = {
    {"MailboxListFirstFill", "USERVARS", "fUser_List",
     [](CommandsDuringLoadTest& t) {
         t.Show("DOMAINS");
         t.Show("MAILBOXSEARCH");
         t.Main()->HistoryBack();
     },
     [](CommandsDuringLoadTest&) {
         auto* domains = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Domains));
         ASSERT_NE(domains, nullptr);
         LostConnectionTest::DoubleClick(domains, QStringLiteral("example.com"));
     }},
    // The domain list read as it opens, with every domain's count of mailboxes.
    {"DomainList", "DOMAINLIST", "fDomain_List",
     [](CommandsDuringLoadTest& t) {
         t.Show("MAILBOXSEARCH");
         t.Main()->HistoryBack();
     },
     [](CommandsDuringLoadTest& t) { t.Main()->ShowView(QStringLiteral("DOMAINS")); }},
    // The frozen queue read as it opens, in its long-task window.
    {"FrozenQueue", "FROZLIST", "fFroz_List",
     [](CommandsDuringLoadTest& t) {
         t.Show("DOMAINS");
         t.Show("MAILBOXSEARCH");
         t.Main()->HistoryBack();
     },
     [](CommandsDuringLoadTest& t) { t.Main()->ShowView(QStringLiteral("FROZENLIST")); }},
};

struct Command {
    const char* name;
    std::function<void(CommandsDuringLoadTest&)> fire;
};

const Command kCommands[] = {
    {"Refresh", [](CommandsDuringLoadTest& t) { t.Click("REFRESH"); }},
    {"F5", [](CommandsDuringLoadTest& t) { t.Press(Qt::Key_F5); }},
    {"Back", [](CommandsDuringLoadTest& t) { t.Click("BACK"); }},
    {"Forward", [](CommandsDuringLoadTest& t) { t.Click("FORWARD"); }},
    {"Export List", [](CommandsDuringLoadTest& t) { t.Click("EXPORTLIST"); }},
    {"New Mailbox",
     [](CommandsDuringLoadTest& t) { t.Main()->RunMenuKey(QStringLiteral("mnuFile_NewMailbox")); }},
    {"New Domain (Ctrl+D)", [](CommandsDuringLoadTest& t) { t.Press(Qt::Key_D, Qt::ControlModifier); }},
    {"a navigation bar view", [](CommandsDuringLoadTest& t) { t.ClickNavItem("DOMN.CUSTOM"); }},
    {"a domain chosen in the domain list", [](CommandsDuringLoadTest& t) { t.ChooseAnotherDomain(); }},
};

TEST_P(CommandsDuringLoadTest, ACommandDuringTheLoadLeavesTheViewWholeAndTheHistoryWithIt) {
    const Load& load = GetParam();
    ExportFiles files(Log());

    // Left alone, the load fills its view whole; an export afterwards holds it row by row.
    const Outcome alone = Run(load, nullptr, files);
    ASSERT_EQ(alone.view, QString::fromLatin1(load.window));
    ASSERT_FALSE(alone.rows.isEmpty());
    if (load.window == QLatin1String("fUser_List")) {
        ASSERT_GT(alone.rows.size(), kMailboxes);
        ASSERT_TRUE(alone.rows.filter(QStringLiteral("|U-|")).isEmpty()) << "every row has its details";
        const QStringList last = alone.rows.filter(QRegularExpression(QStringLiteral("^\\{bulk0150\\}\\|")));
        ASSERT_EQ(last.size(), 1);
        EXPECT_EQ(last.first(), "{bulk0150}|U+|bulk0150|Bulk 150|Unlimited|************|Standard Mailbox");
    }
    if (load.window == QLatin1String("fDomain_List")) {
        const QStringList example = alone.rows.filter(QStringLiteral("example.com|"));
        ASSERT_EQ(example.size(), 1);
        EXPECT_GT(example.first().section(QLatin1Char('|'), 3, 3).toInt(), kMailboxes) << "counted";
    }
    if (load.window == QLatin1String("fFroz_List")) {
        EXPECT_GE(alone.rows.size(), kFrozen);
    }
    files.Forget("after.txt");
    Click("EXPORTLIST");
    const QByteArray wholeExport = files.Written("after.txt");
    ASSERT_EQ(wholeExport.count("\r\n"), alone.rows.size() + 1) << "the header and every row";
    window->Disconnect();
    Settle();

    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        files.openedDuringLoad.clear();
        files.Forget("during.txt");
        const Outcome with = Run(load, command.fire, files);
        EXPECT_EQ(with.view, alone.view);
        EXPECT_EQ(with.rows.size(), alone.rows.size()) << "every row";
        EXPECT_EQ(with.rows, alone.rows) << "every row with its details";
        EXPECT_EQ(with.history, alone.history);
        EXPECT_EQ(with.historyIndex, alone.historyIndex) << "the history moves only with the view";
        EXPECT_EQ(with.reads, alone.reads) << "nothing read beyond what the load reads";
        EXPECT_EQ(with.boxes, alone.boxes);
        EXPECT_TRUE(files.openedDuringLoad.isEmpty())
            << "opened during the load: " << files.openedDuringLoad.join(QStringLiteral(", ")).toStdString();
        // An export asked during the load is not written then, or holds every row.
        const QByteArray during = files.Written("during.txt");
        EXPECT_TRUE(during.isEmpty() || during == wholeExport) << "an export of part of the load";
        files.Forget("after.txt");
        Click("EXPORTLIST");
        EXPECT_EQ(files.Written("after.txt"), wholeExport) << "the export after the load";
        window->Disconnect();
        Settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, CommandsDuringLoadTest, ::testing::ValuesIn(kLoads),
                         [](const ::testing::TestParamInfo<Load>& info) { return info.param.name; });

} // namespace
