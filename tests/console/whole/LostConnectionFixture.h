#pragma once

// The sample server with the whole console logged in to it, as the tests of a connection lost under
// each window drive it: every box the console shows, noted and answered as an administrator would;
// the windows that read or change the server, each described step by step as the tables run them;
// and what the console and the server must hold once the connection has gone.
#include "WholeConsole.h"

#include "Screenshot.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/UnsentUploads.h"
#include "console/shell/ConsoleForms.h"
#include "console/shell/fApp_Progress.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/WidgetPrompter.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace losttest {

using twtest::FakeCorvane;

const QString kTickWarning = QStringLiteral("Connection to the server was lost.");
const QString kCallWarning = QStringLiteral("The connection to the server has been lost.");

// Whether `text` is the loss warning `warning`, alone or followed by what the work under way says
// of the loss (what became of a save, a run's count).
inline bool IsWarning(const QString& text, const QString& warning) {
    return text == warning || text.startsWith(warning + QStringLiteral("\r\n\r\n"));
}
inline bool IsLossWarning(const QString& text) {
    return IsWarning(text, kTickWarning) || IsWarning(text, kCallWarning);
}

// The windows that outlive a connection; every other one belongs to it.
const QStringList kOutliving = {QStringLiteral("fApp_Parent"), QStringLiteral("fApp_Welcome"),
                                QStringLiteral("fUpdate_View")};

// Every box the console shows, noted and answered as an administrator closing it would; each
// form shown modally is handed to the test's hook.
class BoxLog : public platform::ui::Prompter {
public:
    BoxLog() : previous_(platform::ui::setPrompter(this)) {}
    ~BoxLog() override { platform::ui::setPrompter(previous_); }

    // A box the administrator leaves up for a while, then answers (None: with its default button).
    struct Keep {
        int ms;
        platform::ui::Answer answer;
    };

    platform::ui::Answer message(const platform::ui::MessageRequest& r) override {
        texts << r.text;
        if (!yesTo.isEmpty() && r.text == yesTo) return platform::ui::Answer::Yes;
        if (keep)
            if (const std::optional<Keep> k = keep(r.text)) return Kept(r, *k);
        const platform::ui::Answer answer = uiseam::cancellingAnswer(r.buttons);
        if (!showReal || !showReal(r.text)) return answer;
        // Shown as the program shows it, looked at, and closed.
        QTimer::singleShot(0, [this] {
            QPointer<QWidget> box = QApplication::activeModalWidget();
            if (look && box) look(box);
            // The look may have answered it with a button of its own.
            if (box && box->isVisible()) box->close();
        });
        return platform::ui::WidgetPrompter().message(r);
    }
    std::optional<QString> input(const platform::ui::InputRequest& r) override {
        texts << r.prompt;
        return std::nullopt;
    }
    std::optional<QString> file(const platform::ui::FileRequest&) override { return std::nullopt; }
    std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest&) override {
        return std::nullopt;
    }
    QString popup(const platform::ui::PopupRequest&) override { return {}; }
    // The hook runs once the form's modal run has started, as the administrator's clicks do:
    // inside its loop and through the event delivery, so what is unloaded meanwhile is deleted
    // when the program would delete it.
    void modalShown(QWidget* form) override {
        if (!onModal) return;
        const QPointer<QWidget> shown(form);
        QTimer::singleShot(0, form, [this, shown] {
            if (shown && onModal) onModal(shown);
        });
    }

    int count(const QString& text) const { return int(texts.count(text)); }
    // The boxes that were the loss warning `warning`, alone or with what the work under way said.
    int countWarning(const QString& warning) const {
        return int(std::count_if(texts.begin(), texts.end(),
                                 [&](const QString& text) { return IsWarning(text, warning); }));
    }
    // The last box that told what a save did (on its own, or in the loss warning), or an empty text.
    QString saveReport() const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            for (const char* words : {"before all changes had been sent", "\r\n\r\nSaved on the server: ",
                                      "\r\n\r\nNot known whether saved", "\r\n\r\nNot saved: "})
                if (it->contains(QLatin1String(words))) return *it;
        return {};
    }
    // What the last box that told how far an import got before the connection ended said of it
    // (on its own, or in the loss warning).
    QString importReport() const {
        const QString opening = QStringLiteral("The import ended with the connection");
        const QString box = last(opening);
        return box.mid(box.indexOf(opening));
    }
    QString last(const QString& words) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->contains(words)) return *it;
        return {};
    }

    QStringList texts;
    // The question the administrator answers Yes (the one that starts a window's work).
    QString yesTo;
    // The boxes kept up on the screen, and what is done once one is up and before it is answered;
    // a kept box that had to be answered by the test although its connection had ended is noted.
    std::function<std::optional<Keep>(const QString&)> keep;
    std::function<void(const QString&)> shown;
    std::function<void(const QString&)> answering;
    QStringList answeredByTest;
    std::function<void(QWidget*)> onModal;
    // The boxes shown on the screen, and what looks at them there.
    std::function<bool(const QString&)> showReal;
    std::function<void(QWidget*)> look;

private:
    // Shows the box as the program does and answers it after `k.ms`, with the console's timers
    // running meanwhile, unless the console has closed it by then.
    platform::ui::Answer Kept(const platform::ui::MessageRequest& r, const Keep& k) {
        QPointer<QMessageBox> box;
        QTimer up, answer;
        up.setSingleShot(true);
        answer.setSingleShot(true);
        QObject::connect(&up, &QTimer::timeout, [&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (look && box) look(box);
            if (shown) shown(r.text);
        });
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!box || !box->isVisible()) return;
            if (answering) answering(r.text);
            if (!box) return;
            answeredByTest << r.text;
            // None: the box's default button, as Enter presses it.
            if (k.answer == platform::ui::Answer::None) {
                if (QAbstractButton* b = box->defaultButton()) b->click();
                return;
            }
            const auto button = k.answer == platform::ui::Answer::Yes      ? QMessageBox::Yes
                                : k.answer == platform::ui::Answer::No     ? QMessageBox::No
                                : k.answer == platform::ui::Answer::Cancel ? QMessageBox::Cancel
                                : k.answer == platform::ui::Answer::Abort  ? QMessageBox::Abort
                                : k.answer == platform::ui::Answer::Retry  ? QMessageBox::Retry
                                : k.answer == platform::ui::Answer::Ignore ? QMessageBox::Ignore
                                                                           : QMessageBox::Ok;
            if (QAbstractButton* b = box->button(button)) b->click();
        });
        up.start(0);
        answer.start(k.ms);
        return platform::ui::WidgetPrompter().message(r);
    }

    platform::ui::Prompter* previous_;
};

// What the console said of a change in its last save report.
enum class Claim { None, Saved, Unknown, NotSaved };

inline Claim ClaimOf(const QString& report, const QString& change) {
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0) continue;
        QString names = line.mid(colon + 2);
        if (names.endsWith(QLatin1Char('.'))) names.chop(1);
        if (!names.split(QStringLiteral(", ")).contains(change)) continue;
        if (line.startsWith(QLatin1String("Saved on the server"))) return Claim::Saved;
        if (line.startsWith(QLatin1String("Not known"))) return Claim::Unknown;
        if (line.startsWith(QLatin1String("Not saved"))) return Claim::NotSaved;
    }
    return Claim::None;
}

struct Window;

class LostConnectionTest : public WholeConsole {
protected:
    void SetUp() override {
        WholeConsole::SetUp();
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        bool written = false;
        server.withState([&](twtest::ServerState& s) {
            written = twtest::serverfiles::write(s, QStringLiteral("\\cmdaliases\\example.com\\orders.tab"),
                                                 "\"redirect\"\t\"joe@example.com\"\r\n");
        });
        ASSERT_TRUE(written);
        AddProfile(QStringLiteral("Sample"), twtest::SamplePassword)->Username(twtest::SampleAccount);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }
    void TearDown() override {
        log.onModal = nullptr;
        WholeConsole::TearDown();
    }
    void RegisterViews() override { ConsoleForms::Register(); }

public:
    fApp_Parent* Main() const { return window.data(); }
    twtest::FakeCorvane& Server() { return server; }

    // The view behind `key`, shown as the Go menu shows it.
    IViewWindow* Show(const char* key) {
        window->ShowView(QString::fromLatin1(key));
        Settle();
        const QString name = window->CurrentWindow();
        return dynamic_cast<IViewWindow*>(platform::ui::loadedForm(name));
    }
    // Double-clicks the row of `key` in `view`'s list, as the administrator opens it.
    static void DoubleClick(IViewWindow* view, const QString& key) {
        platform::comctl::ListView* list = view->List();
        ASSERT_NE(list, nullptr);
        platform::comctl::ListItem* row = list->item(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        row->setSelected(true);
        QAbstractItemView* rows = list->itemView();
        const QPoint at = rows->visualRect(rows->model()->index(row->index(), 0)).center();
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    }
    // The mailbox view of example.com, opened from the domain view.
    IViewWindow* MailboxView() {
        IViewWindow* domains = Show("DOMAINS");
        if (!domains) return nullptr;
        DoubleClick(domains, QStringLiteral("example.com"));
        Settle();
        return dynamic_cast<IViewWindow*>(platform::ui::loadedForm(QStringLiteral("fUser_List")));
    }

    // The lost-connection check runs every second from here on, as in the program.
    void RunTheCheck() { window->tmrConnection().start(); }

    // Cuts every connection while the console is idle and lets the lost-connection check find it.
    void CutIdle() {
        server.dropConnections();
        ASSERT_TRUE(twtest::PumpUntil([] {
            return !ServerConnection::Current().Server() ||
                   ServerConnection::Current().Server()->PortStatus() != 7;
        }));
        window->ConnectionTick();
    }

    // Runs `steps` as the program runs what the administrator does: from an event of its
    // running event loop, so a window unloaded on the way is deleted once they are over.
    static void InTheEventLoop(const std::function<void()>& steps) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            struct Quit {
                QEventLoop& loop;
                ~Quit() { loop.quit(); }
            } quit{loop};
            steps();
        });
        loop.exec();
    }

    // The loaded windows that belong to the connection.
    static QStringList ConnectionWindows() {
        QStringList names;
        for (QWidget* form : platform::ui::forms())
            if (!kOutliving.contains(form->objectName())) names << form->objectName();
        return names;
    }

    int LossWarnings() const { return log.countWarning(kTickWarning) + log.countWarning(kCallWarning); }

    // The waiting window in front, among the progress windows loaded (a run's own may show too).
    static fApp_Progress* WaitingWindow() {
        for (QWidget* form : platform::ui::forms()) {
            auto* waiting = qobject_cast<fApp_Progress*>(form);
            if (waiting && waiting->isVisible() &&
                waiting->windowTitle() == QLatin1String("Waiting for the Server"))
                return waiting;
        }
        return nullptr;
    }
    // Presses Cancel in the waiting window once it shows and the server has received a line with
    // `word`; it looks every few milliseconds, also while the work waits, for as long as it lives.
    class CancelTheWait {
    public:
        CancelTheWait(const FakeCorvane& server, const QByteArray& word) {
            timer_.setInterval(2);
            QObject::connect(&timer_, &QTimer::timeout, [this, &server, word] {
                fApp_Progress* waiting = WaitingWindow();
                if (!waiting || !server.journal().join().contains(word)) return;
                timer_.stop();
                QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
            });
            timer_.start();
        }

    private:
        QTimer timer_;
    };

    // Opens `w` as the administrator does and runs `work` on it once it shows (inside its modal
    // run when it is modal). The windows on the way are passed on as `w` says, the long-task and
    // progress windows run by themselves, and any other window shown modally is closed. A window
    // of the connection still showing once `work` is over fails the case ("still shows after "
    // and `after`) and is closed, so that the case ends. False when `w` never showed.
    bool RunOnWindow(const Window& w, const std::function<void(QWidget*)>& work, const char* after);

    // The console as every case must leave it after the loss, and connected again afterwards.
    void ExpectLostOnceAndReconnect() {
        Settle();
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        EXPECT_EQ(ConnectionWindows(), QStringList{}) << "windows of the lost connection left";
        EXPECT_EQ(LossWarnings(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        IViewWindow* domains = Show("DOMAINS");
        ASSERT_NE(domains, nullptr);
        EXPECT_NE(domains->List()->item(QStringLiteral("example.com")), nullptr);
    }

    QString Variable(const char* mailbox, const char* name) {
        QString value;
        server.withState([&](twtest::ServerState& s) {
            if (twtest::FakeMailbox* m =
                    s.accounts.mailbox(QStringLiteral("example.com"), QString::fromLatin1(mailbox)))
                for (const twtest::FakeVariable& v : m->variables)
                    if (v.name == QLatin1String(name)) value = v.value;
        });
        return value;
    }
    QByteArray File(const QString& path) {
        QByteArray data;
        server.withState([&](twtest::ServerState& s) {
            data = twtest::serverfiles::read(s, path).value_or(QByteArray());
        });
        return data;
    }

protected:
    BoxLog log;
};

// --- The windows ------------------------------------------------------------------------------

// When the connection goes.
enum class Moment {
    Idle,       // while the window waits for the administrator
    BeforeWork, // at the window's work command, which the server does not carry out
    AfterWork,  // at the window's work command, which the server carries out before it closes
};
// What the administrator presses on whatever is left of the window afterwards.
enum class Press { Ok, Cancel, Escape, CloseBox };

using T = LostConnectionTest;

// One window that reads or changes the server, described step by step.
struct Window {
    std::string name;         // the case's name
    const char* form = "";    // the window's form name
    bool modal = false;       // shown modally (its case runs inside its modal run)
    const char* command = ""; // the command its work sends (the one cut in the middle of it)
    int occurrence = 1;       // which line of that command is cut
    // Opens the window as the administrator does (a modal one returns once it is closed).
    std::function<void(T&)> open;
    // Windows on the way to it, each with what opens the next one from it.
    QList<std::pair<QString, std::function<void(QWidget*)>>> through;
    // What is done in the window before the connection goes (a tab shown).
    std::function<void(QWidget*)> prepare;
    // Starts its work: OK after a change, a refresh, a search.
    std::function<void(T&, QWidget*)> work;
    // The change its work makes on the server, as the console names it, and whether the server
    // holds it; none for a window that only reads.
    QString change;
    std::function<bool(T&)> changed;
    // Its OK (or Close) button; none for a view.
    std::function<QPushButton*(QWidget*)> okButton;
    // For work that is a run of one command (an import), checks that the server holds the rows
    // sent before the connection went (with the one cut, when the server carried it out), and
    // nothing after it.
    std::function<void(T&, Moment)> holds;
    // Opens the window's own question (its text in `question`), for the window idle.
    std::function<void(QWidget*)> ask;
    QString question;
    // The question its work asks first, which the administrator answers Yes.
    QString confirm;

    Window(std::string caseName, const char* formName, bool shownModally)
        : name(std::move(caseName)), form(formName), modal(shownModally) {}
    Window& Cut(const char* word, int line = 1) {
        command = word;
        occurrence = line;
        return *this;
    }
    Window& Open(std::function<void(T&)> f) {
        open = std::move(f);
        return *this;
    }
    Window& Through(const char* formName, std::function<void(QWidget*)> f) {
        through.append({QString::fromLatin1(formName), std::move(f)});
        return *this;
    }
    Window& Prepare(std::function<void(QWidget*)> f) {
        prepare = std::move(f);
        return *this;
    }
    Window& Work(std::function<void(T&, QWidget*)> f) {
        work = std::move(f);
        return *this;
    }
    Window& Changes(const char* what, std::function<bool(T&)> holds) {
        change = QString::fromLatin1(what);
        changed = std::move(holds);
        return *this;
    }
    Window& Ok(std::function<QPushButton*(QWidget*)> f) {
        okButton = std::move(f);
        return *this;
    }
    Window& Holds(std::function<void(T&, Moment)> f) {
        holds = std::move(f);
        return *this;
    }
    Window& Ask(const char* text, std::function<void(QWidget*)> f) {
        question = QString::fromLatin1(text);
        ask = std::move(f);
        return *this;
    }
    Window& Confirm(const char* text) {
        confirm = QString::fromLatin1(text);
        return *this;
    }
};

inline bool LostConnectionTest::RunOnWindow(const Window& w, const std::function<void(QWidget*)>& work,
                                            const char* after) {
    bool reached = false;
    const auto run = [&](QWidget* form) {
        reached = true;
        work(form);
        for (QWidget* left : platform::ui::forms()) {
            if (kOutliving.contains(left->objectName()) || !left->isVisible()) continue;
            ADD_FAILURE() << left->objectName().toStdString() << " still shows after " << after;
            left->hide();
        }
    };
    log.onModal = [&](QWidget* form) {
        const QString name = form->objectName();
        if (!reached && name == QLatin1String(w.form)) return run(form);
        for (const auto& [through, next] : w.through)
            if (name == through) return next(form);
        if (name == QLatin1String("fApp_LongProcess") || name == QLatin1String("fApp_Progress")) return;
        form->hide();
    };
    log.yesTo = w.confirm;
    InTheEventLoop([&] {
        w.open(*this);
        if (!w.modal && !reached) {
            QWidget* form = platform::ui::loadedForm(QString::fromLatin1(w.form));
            ASSERT_NE(form, nullptr) << w.form;
            run(form);
        }
    });
    log.onModal = nullptr;
    log.yesTo.clear();
    return reached;
}

template <class W> W* As(QWidget* w) {
    return dynamic_cast<W*>(w);
}

// The import sources: enough rows that the cut lands in the middle of the run.
constexpr int kImportRows = 8;
constexpr int kImportCut = 4;

// Whether the server's frozen queue holds the sample's first message (a delete or a retry takes
// it out).
inline bool FirstFrozenGone(T& t) {
    return t.File(QStringLiteral("\\spool\\0\\3\\froz\\frozen01.tmp")).isEmpty();
}

// The frozen queue's question before it deletes the messages selected.
constexpr const char* kDeleteMessages = "Are you sure you want to delete the selected messages?";

// Long enough for the lost-connection check to run twice.
constexpr int kTwoChecksMs = 2100;

// The views and windows, each reached as the administrator reaches it; the table every test of
// a lost connection draws from (LostConnectionTest.cpp).
const std::vector<Window>& Windows();
// The row of that table named `name`; none when it has no such row.
inline const Window* WindowNamed(const std::string& name) {
    for (const Window& w : Windows())
        if (w.name == name) return &w;
    return nullptr;
}

// --- Uploads cut after the server's go-ahead ------------------------------------------------------

// A server that has asked for an upload's data takes the end of the connection for the end of the
// data and is left without the file. The console says so, keeps what the administrator wrote, and
// after the next login to the server offers to write it again. The imports cut short
// (LostConnectionImportTest.cpp) use it too, for its boxes left open across the connection check.
class UploadCutTest : public LostConnectionTest {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        delay_ = ServerWait::Delay();
    }
    void TearDown() override {
        ServerWait::setDelay(delay_);
        LostConnectionTest::TearDown();
    }

    QString Server() const {
        return FakeCorvane::address() + QLatin1Char(':') + QString::number(server.port());
    }
    bool Holds(const QString& path) {
        bool held = false;
        server.withState(
            [&](twtest::ServerState& s) { held = twtest::serverfiles::read(s, path).has_value(); });
        return held;
    }
    // A box left open while the one-second connection check runs, as an administrator leaves it.
    void LeaveOpen() {
        QElapsedTimer open;
        open.start();
        window->tmrConnection().start();
        twtest::PumpUntil([&] { return open.elapsed() > 1200; });
        window->tmrConnection().stop();
    }
    // Shows the boxes that tell of the cut upload and offer to write it again; each stays open
    // across the connection check, is pictured once, and the offer is answered with `offer`.
    void WatchBoxes(const QString& picture, QMessageBox::StandardButton offer,
                    const QString& offerPicture = QStringLiteral("UnsentUploads.offer")) {
        log.showReal = [](const QString& text) {
            return text.contains(QLatin1String("may now be empty or missing")) ||
                   text.contains(QLatin1String("may now be missing there")) || IsOffer(text);
        };
        log.look = [this, picture, offer, offerPicture](QWidget* box) {
            LeaveOpen();
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            if (IsOffer(message->text())) {
                twtest::saveScreenshot(box, offerPicture);
                message->button(offer)->click();
            } else {
                twtest::saveScreenshot(box, picture);
            }
        };
    }
    // The question after a login that offers to write the kept files again, to add the kept
    // entries again, or both.
    static bool IsOffer(const QString& text) {
        return text.contains(QLatin1String("them again now?")) &&
               text.contains(QLatin1String("Cancel asks again at the next connection."));
    }
    int Offers() const { return int(std::count_if(log.texts.begin(), log.texts.end(), IsOffer)); }
    QByteArray KeptFile() const {
        QFile file(UnsentUploads::FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int delay_ = 0;
};

} // namespace losttest
