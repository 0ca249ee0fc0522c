// The extra mailbox information asks the server once per account, which takes long on a large
// domain. Its wait window ("Loading Mailbox List") counts the accounts and offers Cancel, which
// stops the load and keeps what was gathered; Disconnect and closing the main window during the
// load end it cleanly: no error box, and the console stays up, or ends normally when it was
// closed. Every box opened while the window is up stands above it and is answered there.
#include "WhileItWaits.h"
#include "WholeConsole.h"

#include "Screenshot.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/import/ImportForms.h"
#include "console/import/fImport_Mailbox.h"
#include "console/shell/fApp_LongProcess.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/WidgetPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using uiseam::text;

namespace {

// SetUp adds this many accounts to a.com, and the tests expect kMailboxes + 1 rows, because the
// domain holds one more account besides them. The number has to stay well above the 100 gathered
// accounts at which the tests step in, so that the load is still far from its end at that moment.
constexpr int kMailboxes = 2000;

// How long the administrator reads a box before answering it.
constexpr int kReadingMs = 1000;

// Every box shows as the program shows it, on the screen, and stays up while the administrator
// reads it, with the console's timers running; `look` sees it when it has appeared and again
// before `answer` answers it there, by a click.
class BoxesOnScreen : public platform::ui::Prompter {
public:
    // The constructor puts this prompter in place and remembers the one it replaced, and the
    // destructor puts that one back. Prompters must therefore end in the reverse order of their
    // creation, and a copy would restore a second time, hence the deleted copy operations.
    BoxesOnScreen() : previous_(platform::ui::setPrompter(this)) {}
    ~BoxesOnScreen() override { platform::ui::setPrompter(previous_); }
    BoxesOnScreen(const BoxesOnScreen&) = delete;
    BoxesOnScreen& operator=(const BoxesOnScreen&) = delete;

    // What the box says: a message box's text, a dialog's title.
    std::function<void(QWidget* box, const QString& says)> look;
    // Both functions are called without a test for being empty, so a test has to set `look` and
    // `answer` before the first box can open. `answered` collects the text of the boxes in the
    // order in which they were answered.
    std::function<void(QWidget* box, const QString& says)> answer;
    QStringList answered;

    // Up() has to come first: the real prompter returns only with the answer, so the timers that
    // look at the box and click it must already be running when its event loop starts. The input
    // and file requests follow the same order.
    platform::ui::Answer message(const platform::ui::MessageRequest& r) override {
        Up(r.text);
        return platform::ui::WidgetPrompter().message(r);
    }
    std::optional<QString> input(const platform::ui::InputRequest& r) override {
        Up(r.prompt);
        return platform::ui::WidgetPrompter().input(r);
    }
    std::optional<QString> file(const platform::ui::FileRequest& r) override {
        Up(r.title);
        return platform::ui::WidgetPrompter().file(r);
    }
    std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest& r) override {
        Up(QStringLiteral("Font"));
        return platform::ui::WidgetPrompter().font(r);
    }
    // No popup menu or modal form is expected while the load runs, so either one is recorded as a
    // failure. The empty answer and the hiding of the form let the test run on instead of leaving
    // something on the screen that nobody answers.
    QString popup(const platform::ui::PopupRequest&) override {
        ADD_FAILURE() << "a popup menu";
        return {};
    }
    void modalShown(QWidget* form) override {
        ADD_FAILURE() << "the modal form " << form->objectName().toStdString();
        form->hide();
    }

private:
    // Two timers share one guarded pointer. The first fires as soon as the box's event loop runs
    // and stores the active modal widget; the second, kReadingMs later, answers that same box,
    // even if another has become active since. The timers have no context object to cancel them,
    // so this prompter must outlive both.
    void Up(const QString& says) {
        auto box = std::make_shared<QPointer<QWidget>>();
        QTimer::singleShot(0, [this, box, says] {
            *box = QApplication::activeModalWidget();
            if (!*box) {
                ADD_FAILURE() << "no box on the screen: " << says.toStdString();
                return;
            }
            look(*box, says);
        });
        QTimer::singleShot(kReadingMs, [this, box, says] {
            // The guarded pointer is null once the box is deleted, and a closed box may also still
            // exist but be hidden; both mean that something other than the test ended it. Nothing
            // is added to `answered` then, so a wait for that count does not take the box for
            // answered.
            if (!*box || !(*box)->isVisible()) {
                ADD_FAILURE() << "the box went by itself: " << says.toStdString();
                return;
            }
            look(*box, says);
            // Recorded before the click, so that whatever the click sets off already finds the box
            // counted as answered.
            answered << says;
            answer(*box, says);
        });
    }

    platform::ui::Prompter* previous_;
};

// The windows that hide `box` from the administrator: those the desktop keeps above all others
// while the box is not among them.
QStringList Covering(const QWidget* box) {
    QStringList out;
    // The stay-on-top flag is looked up on the widget and on its native window, because it may be
    // set on the native window alone, where the widget's own flags would not show it.
    const auto inBand = [](const QWidget* w) {
        const bool native =
            w->windowHandle() && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || native;
    };
    // A box that is itself kept on top shares the band with the others and is not held beneath
    // them, so the answer is empty. Without this, a load window on top and a box on top would
    // count as a covered box; with the box not on top, the result names "Loading Mailbox List".
    if (inBand(box)) return out;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible() && inBand(w)) out << w->windowTitle();
    return out;
}

// The assertions leave this function only, not the test that called it. With a box of another type
// or without the button asked for, the failure is recorded and the box stays up unanswered.
void ClickButton(QWidget* box, QMessageBox::StandardButton which) {
    auto* shown = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->button(which), nullptr);
    QTest::mouseClick(shown->button(which), Qt::LeftButton);
}

class MailboxLoadTest : public WholeConsole {
protected:
    // The import forms are added to the views of the base fixture because one case of the last
    // test opens the mailbox import wizard from the menu.
    void RegisterViews() override {
        WholeConsole::RegisterViews();
        ImportForms::Register();
    }
    // The accounts must exist before the connection is made and the list is read. The number is
    // padded to four digits so that sorting by name is also sorting by number: i = 50 gives
    // "m0050x" with the real name "Person 50".
    void SetUp() override {
        WholeConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            for (int i = 1; i <= kMailboxes; ++i) {
                auto& mailbox = s.accounts.addMailbox(QStringLiteral("a.com"),
                                                      QStringLiteral("m%1x").arg(i, 4, 10, QLatin1Char('0')),
                                                      QStringLiteral("pw"));
                mailbox.variables.append({QStringLiteral("RealName"), QStringLiteral("Person %1").arg(i)});
            }
        });
        // This preference turns on the extra information, and with it the call per account that
        // these tests interrupt.
        modStartup::Preferences->setDisplayExtraMailbox(true);
        AddProfile(QStringLiteral("Lab"));
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }

    void ConnectAndShowDomains() {
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        window->ShowView(QStringLiteral("DOMAINS"));
        Settle();
        // Clearing the journal last leaves out the traffic of connecting and listing domains.
        // VariablesAsked() therefore starts from zero after each call of this method, which the
        // cases that reconnect in a loop depend on.
        server.clearJournal();
    }

    // Null stands for a window that is not loaded and equally for one that is loaded but hidden,
    // so the tests can read null as "the load's window is not up".
    static fApp_LongProcess* LoadWindow() {
        auto* shown = qobject_cast<fApp_LongProcess*>(platform::ui::loadedForm(ILongTask::WindowName));
        return shown && shown->isVisible() ? shown : nullptr;
    }
    static platform::comctl::ListView* Rows() {
        auto* view = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Mailboxes));
        return view ? view->List() : nullptr;
    }
    // The accounts whose extra information the view shows.
    static int Gathered() {
        // A row whose information has arrived has a tag ending in '+'; one not yet asked about
        // ends in '-', such as "U-". The comparison adds 0 or 1 per row, and the sum is 0 when the
        // mailbox view is not loaded.
        int n = 0;
        if (platform::comctl::ListView* rows = Rows())
            for (int i = 0; i < rows->count(); ++i)
                n += rows->item(i)->tag().endsWith(QLatin1Char('+'));
        return n;
    }
    // The tab belongs to the prefix: without it, USERVARSSET lines would be counted as well. The
    // count covers what was sent since the journal was last cleared, whether or not an answer
    // came.
    int VariablesAsked() const {
        int n = 0;
        for (const QByteArray& line : server.journal())
            n += line.startsWith("USERVARS\t");
        return n;
    }
    // Disconnect from the menu, answered Yes.
    void Disconnect() {
        // The answer has to be queued before the menu command runs, because the question comes up
        // inside RunMenuKey and is answered there.
        ui.message(text(QStringLiteral("Are you sure you want to disconnect from the server?")),
                   uiseam::Answer::Yes);
        window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
    }
    // Disconnected as the menu leaves it, the view and the window gone, the socket closed.
    void ExpectCleanlyDisconnected() {
        EXPECT_TRUE(ui.done());
        // The assertion stops here when the main window is gone, since the lines below call
        // methods on it. The closing of the socket is checked last and with the event loop
        // running, because the server learns of it only through events.
        ASSERT_FALSE(window.isNull()) << "the console stays up";
        EXPECT_FALSE(window->ShuttingDown());
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        EXPECT_EQ(LoadWindow(), nullptr);
        EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Mailboxes), nullptr);
        EXPECT_FALSE(ServerWait::UnderWay());
        EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; })) << "the socket closed";
    }
};

TEST_F(MailboxLoadTest, TheLoadCountsInItsWindowAndCancelStopsItKeepingWhatWasGathered) {
    const struct {
        const char* what;
        std::function<void(fApp_LongProcess&)> stop;
    } cases[] = {
        {"Cancel", [](fApp_LongProcess& w) { QTest::mouseClick(w.cmdCancel(), Qt::LeftButton); }},
        {"Escape", [](fApp_LongProcess& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"the close box", [](fApp_LongProcess& w) { w.close(); }},
    };
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString caption, task, count;
        bool cancelOffered = false;
        // The value -1 cannot be a real count, so the comparisons below fail if the condition
        // never got as far as reading one.
        int gatheredThen = -1;
        const bool ended = twtest::WhileItWaits(
            [] { ExploreDomain(QStringLiteral("a.com")); },
            [&] {
                fApp_LongProcess* shown = LoadWindow();
                // The condition is asked again and again while the load runs. It waits for 100
                // accounts so that the stop comes in the middle of the work, and returns true once
                // it has acted.
                if (!shown || Gathered() < 100) return false;
                caption = shown->windowTitle();
                task = shown->lblTask()->text();
                count = shown->lblCount()->text();
                // The texts and counts are copied before the stop, because the window is expected
                // to be gone when they are compared. The progress bar must stand at this same
                // count, not at a percentage.
                gatheredThen = Gathered();
                cancelOffered = shown->cmdCancel()->isVisible() && shown->cmdCancel()->isEnabled() &&
                                shown->pgbProgress()->isVisible() &&
                                shown->pgbProgress()->value() == gatheredThen;
                if (!pictured) {
                    twtest::saveScreenshot(shown, QStringLiteral("fApp_LongProcess.mailboxes"));
                    pictured = true;
                }
                c.stop(*shown);
                return true;
            });
        ASSERT_TRUE(ended);
        Settle();
        EXPECT_EQ(caption, "Loading Mailbox List");
        EXPECT_EQ(task, "Please wait, this may take several moments...");
        const QLocale locale;
        // The numbers are formatted by the locale, as in the window: with 100 gathered and English
        // separators the label reads "100 of 2,001".
        EXPECT_EQ(count, locale.toString(gatheredThen) + " of " + locale.toString(kMailboxes + 1));
        EXPECT_TRUE(cancelOffered);

        // The account whose call was under way is finished; nothing is asked after it.
        const int gathered = Gathered();
        // The stop takes effect between calls. With 100 gathered at the moment of Cancel, the call
        // for the next account is still finished, which gives 101 rows with information and 101
        // USERVARS lines; the further passes of the event loop then show that no late call
        // follows.
        EXPECT_EQ(gathered, gatheredThen + 1);
        EXPECT_EQ(VariablesAsked(), gathered);
        twtest::PumpPasses();
        EXPECT_EQ(VariablesAsked(), gathered);
        platform::comctl::ListView* rows = Rows();
        ASSERT_NE(rows, nullptr);
        // Stopping loses no rows: the whole list was there before the extra information was
        // gathered. Account 50 lies before the stop and shows its real name, while account 1999
        // lies far behind it and keeps the "U-" tag and an empty name.
        EXPECT_EQ(rows->count(), kMailboxes + 1);
        ASSERT_NE(rows->item(QStringLiteral("m0050x")), nullptr);
        ASSERT_NE(rows->item(QStringLiteral("m1999x")), nullptr);
        EXPECT_EQ(rows->item(QStringLiteral("m0050x"))->text(1), "Person 50");
        EXPECT_EQ(rows->item(QStringLiteral("m1999x"))->tag(), "U-");
        EXPECT_EQ(rows->item(QStringLiteral("m1999x"))->text(1), "");
        EXPECT_TRUE(rows->item(0)->isSelected()) << "the rows are sorted and the first selected";
        EXPECT_EQ(LoadWindow(), nullptr);
        EXPECT_FALSE(ServerWait::UnderWay());
        EXPECT_TRUE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Connected.");
        EXPECT_TRUE(ui.done());

        // The next case on a connection of its own, whose accounts have no information yet.
        window->Disconnect();
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }
}

TEST_F(MailboxLoadTest, DisconnectDuringTheExtraLoadEndsItWithoutABoxAndTheConsoleStaysUp) {
    // The administrator's Disconnect may come while a call waits for the server, or between two
    // calls, while the status text changes.
    for (const bool whileACallWaits : {true, false}) {
        SCOPED_TRACE(whileACallWaits ? "while a call waits" : "between two calls");
        // The original status function is kept because the second case wraps it to find a moment
        // between two calls, and it must be put back afterwards.
        const auto status = modStartup::MainWindow.SetStatusBarText;
        int gathering = 0;
        bool disconnected = false;
        if (whileACallWaits) {
            // The server keeps back its answer to the 50th USERVARS, so the load stands inside
            // that call. The condition below recognises this by the 50th line in the journal and
            // disconnects from there.
            server.interruptAt("USERVARS", 50, twtest::FakeCorvane::Interruption::Hold);
        } else {
            modStartup::MainWindow.SetStatusBarText = [&, status](const QString& text) {
                status(text);
                // The counter goes up only when the text matches, so the 50th gathering step
                // triggers the disconnect. It runs inside the status change, with the load still
                // on the stack beneath it, and must not pull the view away from under it.
                if (text == QLatin1String("Gathering Mailbox Variables...") && ++gathering == 50) {
                    Disconnect();
                    disconnected = true;
                }
            };
        }
        const bool ended = twtest::WhileItWaits([] { ExploreDomain(QStringLiteral("a.com")); },
                                                [&] {
                                                    if (!whileACallWaits) return disconnected;
                                                    if (VariablesAsked() < 50) return false;
                                                    Disconnect();
                                                    return true;
                                                });
        // Restored before the assertion, since a failed assertion leaves the test and the wrapper
        // refers to local variables of this pass.
        modStartup::MainWindow.SetStatusBarText = status;
        ASSERT_TRUE(ended);
        Settle();
        ExpectCleanlyDisconnected();
        // In both cases the disconnect comes at the 50th step, so a higher count would mean that
        // the load went on asking afterwards.
        EXPECT_LE(VariablesAsked(), 50);

        // Still the console: it connects and lists again.
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }
}

TEST_F(MailboxLoadTest, ClosingTheMainWindowDuringTheExtraLoadEndsTheConsoleNormally) {
    bool closed = false;
    const bool ended =
        twtest::WhileItWaits([] { ExploreDomain(QStringLiteral("a.com")); },
                             [&] {
                                 if (!LoadWindow() || Gathered() < 100) return false;
                                 platform::ui::closeWindow(window, platform::ui::CloseReason::User);
                                 closed = true;
                                 return true;
                             });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(closed);
    // The load stopped at its next step, and the shut-down ran once it had returned.
    EXPECT_TRUE(twtest::PumpUntil([&] {
        // Qt leaves deferred deletions alone while events are processed in a loop nested deeper
        // than the one that posted them, or with no loop running. They are sent by hand here;
        // otherwise the main window could stay alive until the wait gives up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    })) << "the main window went";
    EXPECT_TRUE(ui.done()) << "no box";
    const QList<QByteArray> sent = server.journal();
    // Taking the last element needs a list that is not empty. QUIT as the last line shows that the
    // console said goodbye to the server and sent nothing after it, rather than just dropping the
    // socket.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), "QUIT\r\n") << "disconnected in order";
    EXPECT_LT(VariablesAsked(), kMailboxes);
    EXPECT_EQ(ServerConnection::Current().Server(), nullptr) << "the shut-down released the shared objects";
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(MailboxLoadTest, EveryBoxOpenedDuringTheLoadStandsAboveItsWindowAndIsAnsweredThere) {
    // Each kind of box that can open while the load's window is up: the main window's question,
    // the server call's, the lost-connection check's and a view's own. The window is kept above
    // all others, and a box beneath it would leave the console looking hung.
    const QString question = QStringLiteral("Are you sure you want to disconnect from the server?");
    const QString unexpected =
        QStringLiteral("The server returned an unknown or unexpected response:\r\n\r\n") +
        QStringLiteral("-00999 Strange reply\r\n");
    const QString checkWarning = QStringLiteral("Connection to the server was lost.");
    const QString stillBusy = QStringLiteral(
        "The server is still busy with another operation.  Please try again once it has finished.");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The mailbox import wizard, opened before the load and walked to its last page.
    QPointer<fImport_Mailbox> wizard;
    // Two valid lines are enough to import. Next is clicked once for each page from FormatPage to
    // VerifyPage, which leaves the wizard one click before its server work; that last click comes
    // from the table row while the load is running.
    const auto openImport = [&] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("mailboxes.txt"));
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("imported1@a.com,Imported 1\r\nimported2@a.com,Imported 2\r\n");
        source.close();
        window->RunMenuKey(QStringLiteral("mnuTools_ImportMailbox"));
        wizard = qobject_cast<fImport_Mailbox*>(platform::ui::loadedForm(QStringLiteral("fImport_Mailbox")));
        ASSERT_NE(wizard, nullptr);
        wizard->txtFileLoc()->setText(file);
        for (int page = fImport_Mailbox::FormatPage; page <= fImport_Mailbox::VerifyPage; ++page)
            wizard->cmdNext()->click();
        ASSERT_EQ(wizard->CurrentPage(), fImport_Mailbox::VerifyPage);
    };

    bool checkArmed = false;
    const auto status = modStartup::MainWindow.SetStatusBarText;
    // The lost-connection check runs while the console is idle between two calls of the load.
    modStartup::MainWindow.SetStatusBarText = [&, status](const QString& text) {
        status(text);
        // The check is let in once, when it has been armed and the status returns to the idle
        // text, that is, between two calls. It is disarmed before the pumping below, because
        // events handled there can change the status and enter this function again.
        if (!checkArmed || text != ServerConnection::Current().IdleText()) return;
        checkArmed = false;
        server.dropConnections();
        ASSERT_TRUE(
            twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
        // The tick is called directly after the drop has been noticed, so the check finds the loss
        // here instead of the next server call running into it first.
        window->ConnectionTick();
    };
    // A real mouse click reaches the button only if it is shown and enabled, so this also proves
    // that the toolbar stays usable during the load. A failed assertion leaves just this lambda.
    const auto click = [this](const char* button) {
        platform::comctl::ToolbarButton* face = Button(button);
        ASSERT_TRUE(face && face->widget() && face->widget()->isVisible() && face->widget()->isEnabled())
            << button;
        QTest::mouseClick(face->widget(), Qt::LeftButton);
    };

    // `before` runs ahead of the load and may be empty, `open` runs once 50 accounts are gathered,
    // and `disconnects` chooses the ending: either the load ends with the connection, or it goes
    // on and is stopped by Cancel. The expected texts are compared from their end, since a box may
    // put more in front.
    const struct {
        const char* kind;
        std::function<void()> open;
        std::function<void()> before; // what the administrator opened before the load
        QStringList boxes;            // what each box says (or ends with), in order
        std::function<void(QWidget*, const QString&)> answer;
        bool disconnects;
    } rows[] = {
        {"the main window's Disconnect question, answered No",
         [&] { click("DISCONNECT"); },
         nullptr,
         {question},
         [](QWidget* box, const QString&) { ClickButton(box, QMessageBox::No); },
         false},
        {"the main window's Disconnect question, answered Yes",
         [&] { click("DISCONNECT"); },
         nullptr,
         {question},
         [](QWidget* box, const QString&) { ClickButton(box, QMessageBox::Yes); },
         true},
        {"a server call's box for an unexpected reply",
         [&] { server.scriptReply("USERVARS", twtest::Reply::text("-00999 Strange reply\r\n")); },
         nullptr,
         {unexpected},
         [](QWidget* box, const QString&) { ClickButton(box, QMessageBox::Ignore); },
         false},
        {"the lost-connection check's warning",
         [&] { checkArmed = true; },
         nullptr,
         {checkWarning},
         [](QWidget* box, const QString&) { ClickButton(box, QMessageBox::Ok); },
         true},
        // A modeless window's own server work asked for during the load says why it waits.
        {"another window's word that the server is busy",
         [&] {
             ASSERT_NE(wizard, nullptr);
             wizard->cmdNext()->click();
         },
         openImport,
         {stillBusy},
         [](QWidget* box, const QString&) { ClickButton(box, QMessageBox::Ok); },
         false},
    };
    bool pictured = false;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // Created anew for each row, so `answered` starts empty, and it stays in place until the
        // row has reconnected at the bottom of the loop.
        BoxesOnScreen boxes;
        QStringList looked;
        boxes.look = [&](QWidget* box, const QString& says) {
            looked << says;
            EXPECT_EQ(box, QApplication::activeModalWidget()) << "the box takes the input";
            EXPECT_NE(LoadWindow(), nullptr) << "the load's window is up beneath it";
            const QStringList covering = Covering(box);
            EXPECT_TRUE(covering.isEmpty()) << says.toStdString() << " is hidden beneath "
                                            << covering.join(QStringLiteral(", ")).toStdString();
            if (!pictured && says == question) {
                // The flag is set only if the picture was really saved; after an empty result the
                // next look at the question tries again.
                pictured = !twtest::saveScreenshotOfWindows({LoadWindow(), box},
                                                            QStringLiteral("fApp_LongProcess.question"))
                                .isEmpty();
            }
            if (says == stillBusy)
                twtest::saveScreenshotOfWindows({LoadWindow(), box},
                                                QStringLiteral("fApp_LongProcess.still-busy"));
        };
        boxes.answer = row.answer;
        if (row.before) {
            ASSERT_NO_FATAL_FAILURE(row.before());
        }
        // Stage 0 waits for 50 accounts and opens the box, stage 1 waits for its answer, and stage
        // 2 waits for 20 more accounts before pressing Cancel. If 60 were gathered when the answer
        // was seen, Cancel comes at 80 or later, which proves that the load resumed.
        int stage = 0;
        int gatheredThen = 0;
        bool cancelled = false;
        const bool ended = twtest::WhileItWaits([] { ExploreDomain(QStringLiteral("a.com")); },
                                                [&] {
                                                    fApp_LongProcess* shown = LoadWindow();
                                                    if (stage == 0) {
                                                        if (!shown || Gathered() < 50) return false;
                                                        // The stage moves on before open() is called,
                                                        // because a click on Disconnect returns only when
                                                        // its question is answered. A look at this condition
                                                        // in the meantime would otherwise open the box a
                                                        // second time.
                                                        stage = 1;
                                                        row.open();
                                                        return false;
                                                    }
                                                    if (row.disconnects)
                                                        return boxes.answered.size() == row.boxes.size();
                                                    if (stage == 1) {
                                                        if (boxes.answered.size() < row.boxes.size())
                                                            return false;
                                                        stage = 2;
                                                        gatheredThen = Gathered();
                                                        return false;
                                                    }
                                                    // The load goes on once the box is answered, and its
                                                    // Cancel works again.
                                                    if (!shown) {
                                                        // Returning true ends the wait at once; the window
                                                        // will not come back, so waiting for further
                                                        // accounts would lead nowhere.
                                                        ADD_FAILURE() << "the load's window went";
                                                        return true;
                                                    }
                                                    if (Gathered() < gatheredThen + 20) return false;
                                                    QTest::mouseClick(shown->cmdCancel(), Qt::LeftButton);
                                                    cancelled = true;
                                                    return true;
                                                });
        ASSERT_TRUE(ended);
        Settle();
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(boxes.answered.size(), row.boxes.size()) << boxes.answered.join(" | ").toStdString();
        for (int i = 0; i < row.boxes.size(); ++i)
            EXPECT_TRUE(boxes.answered[i].endsWith(row.boxes[i])) << boxes.answered[i].toStdString();
        EXPECT_EQ(looked.size(), 2 * row.boxes.size())
            << "each box seen as it appeared and before its answer";
        if (row.disconnects) {
            ExpectCleanlyDisconnected();
        } else {
            if (row.before) {
                // The refused click must leave the wizard on its page with nothing sent: a USERADD
                // in the journal would mean that the import had started in the middle of the load.
                ASSERT_NE(wizard, nullptr) << "the window stays";
                EXPECT_EQ(wizard->CurrentPage(), fImport_Mailbox::VerifyPage) << "for another try";
                for (const QByteArray& line : server.journal())
                    EXPECT_FALSE(line.startsWith("USERADD")) << "nothing imported meanwhile";
            }
            EXPECT_TRUE(cancelled);
            EXPECT_EQ(LoadWindow(), nullptr) << "Cancel stopped the load";
            EXPECT_LT(Gathered(), kMailboxes);
            EXPECT_TRUE(window->Connected());
            EXPECT_EQ(window->StatusBarText(), "Connected.");
            window->Disconnect();
        }
        // Both endings leave the console disconnected. The new connection gives the next row
        // accounts without extra information and an empty journal.
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }
    modStartup::MainWindow.SetStatusBarText = status;
    EXPECT_TRUE(pictured);
}

} // namespace
