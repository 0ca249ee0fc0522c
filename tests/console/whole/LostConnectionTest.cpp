// The connection lost under every window that reads or changes the server, on the sample server
// with the windows of every area: while the window is idle and in the middle of its work (the
// server carrying the command out or not), then each way of leaving it pressed. Every case ends
// with the console alive, no window of the lost connection left, the loss told once, the console
// connected again, and the server holding what the console said it did.
#include "Screenshot.h"
#include "WholeConsole.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/IFrozenList.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/UnsentUploads.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/frozen/fFroz_MessageView.h"
#include "console/import/fImport_MLUsers.h"
#include "console/import/fImport_Mailbox.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fPop3Conn_Wizard.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/settings/fConfig_Main125.h"
#include "console/shell/ConsoleForms.h"
#include "console/shell/fApp_Progress.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/WidgetPrompter.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using twtest::FakeCorvane;

namespace {

const QString kTickWarning = QStringLiteral("Connection to the server was lost.");
const QString kCallWarning = QStringLiteral("The connection to the server has been lost.");

// The windows that outlive a connection; every other one belongs to it.
const QStringList kOutliving = {QStringLiteral("fApp_Parent"), QStringLiteral("fApp_Welcome"),
                                QStringLiteral("fUpdate_View")};

// Every box the console shows, noted and answered as an administrator closing it would; each
// form shown modally is handed to the test's hook.
class BoxLog : public platform::ui::Prompter {
public:
    BoxLog() : previous_(platform::ui::setPrompter(this)) {}
    ~BoxLog() override { platform::ui::setPrompter(previous_); }

    // A box the administrator leaves up for a while, then answers.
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
    // The last box that told what a save did, or an empty text.
    QString saveReport() const { return last(QStringLiteral("before all changes had been sent")); }
    // The last box that told how far an import got before the connection ended.
    QString importReport() const { return last(QStringLiteral("The import ended with the connection")); }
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
            const auto button = k.answer == platform::ui::Answer::Yes  ? QMessageBox::Yes
                                : k.answer == platform::ui::Answer::No ? QMessageBox::No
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

Claim ClaimOf(const QString& report, const QString& change) {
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
        ASSERT_TRUE(twtest::PumpUntil(
            [] { return !modStartup::ServerObject || modStartup::ServerObject->PortStatus() != 7; }));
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

    int LossWarnings() const { return log.count(kTickWarning) + log.count(kCallWarning); }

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

// --- The table ----------------------------------------------------------------------------------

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

struct Case {
    const Window* window;
    Moment moment;
    Press press;
};

bool LostConnectionTest::RunOnWindow(const Window& w, const std::function<void(QWidget*)>& work,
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

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const moments[] = {"Idle", "BeforeWork", "AfterWork"};
    static const char* const presses[] = {"Ok", "Cancel", "Escape", "CloseBox"};
    return info.param.window->name + "_" + moments[int(info.param.moment)] + "_" +
           presses[int(info.param.press)];
}

template <class W> W* As(QWidget* w) {
    return dynamic_cast<W*>(w);
}
platform::ui::Form* AsForm(QWidget* w) {
    return static_cast<platform::ui::Form*>(w);
}
QPushButton* DefaultButton(QWidget* w) {
    return AsForm(w)->defaultButton();
}

void Refresh(T&, QWidget* w) {
    dynamic_cast<IViewWindow*>(w)->RefreshList(true);
}
// The mailbox window on joe, or the mailing list window on staff, of example.com.
void OpenFromMailboxView(T& t, const char* row) {
    if (IViewWindow* view = t.MailboxView()) T::DoubleClick(view, QString::fromLatin1(row));
}
std::function<void(QWidget*)> ShowTab(const char* tab) {
    return
        [tab](QWidget* w) { As<fUser_InfoStd>(w)->tcProperties()->setSelectedKey(QString::fromLatin1(tab)); };
}
// The tab's list read again, as its menu's Refresh does.
std::function<void(T&, QWidget*)> LoadTab(const char* tab) {
    return [tab](T&, QWidget* w) {
        static_cast<ListEditorTab*>(As<fUser_InfoStd>(w)->panel(QString::fromLatin1(tab)))->Load();
    };
}

// The rows a run sends before the connection goes at the `cut`-th (the cut one included when the
// server carried it out).
int RowsBefore(Moment moment, int cut) {
    switch (moment) {
    case Moment::Idle:
        return 0;
    case Moment::BeforeWork:
        return cut - 1;
    case Moment::AfterWork:
        return cut;
    }
    return 0;
}
// The names of `held` that begin with `prefix`, which the run made: exactly the first rows.
void ExpectFirstRows(const QStringList& held, const QString& prefix, int rows) {
    QStringList made, expected;
    for (const QString& name : held)
        if (name.startsWith(prefix)) made << name;
    for (int i = 1; i <= rows; ++i)
        expected << prefix + QString::number(i);
    made.sort();
    EXPECT_EQ(made, expected) << "the server holds other rows than the run sent";
}

// The import sources: enough rows that the cut lands in the middle of the run.
constexpr int kImportRows = 8;
constexpr int kImportCut = 4;
QString SourceFile(const char* name, const QByteArray& bytes) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

// The POP3 connector wizard walked to its summary, for a forwarding connector switched on or off.
std::function<void(QWidget*)> ToConnectorSummary(bool enabled) {
    return [enabled](QWidget* f) {
        auto* w = As<fPop3Conn_Wizard>(f);
        w->cmdNext()->click();
        w->txtPopServer()->setText(QStringLiteral("pop.remote.example"));
        w->txtUserName()->setText(QStringLiteral("collector"));
        w->txtPassword()->setText(QStringLiteral("remote-pw"));
        w->txtPassword2()->setText(QStringLiteral("remote-pw"));
        w->cmdNext()->click();
        w->txtForward()->setText(QStringLiteral("joe@example.com"));
        w->cmdNext()->click();
        w->chkEnabled()->setChecked(enabled);
    };
}
// Whether the server holds the POP3 link or connector of the remote account `user`@`host` (by
// default the wizard's connector), and switched on (one switched off has a file of its remote
// account in the server's pop3links folder).
std::optional<bool> ConnectorEnabled(T& t, const QString& user = QStringLiteral("collector"),
                                     const QString& host = QStringLiteral("pop.remote.example")) {
    std::optional<bool> enabled;
    t.Server().withState([&](twtest::ServerState& s) {
        for (const twtest::FakePop3Link& link : s.accounts.pop3Links)
            if (link.externalUser == user && link.externalDomain == host)
                enabled = !twtest::serverfiles::read(s, QStringLiteral("\\pop3links\\") + user + u'@' + host +
                                                            QStringLiteral(".disabled"))
                               .has_value();
    });
    return enabled;
}
// Whether example.com's mailing list staff has the member `address`.
bool HasMember(T& t, const char* address) {
    bool held = false;
    t.Server().withState([&](twtest::ServerState& s) {
        if (const twtest::FakeMailbox* staff =
                s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
            for (const twtest::FakeListMember& member : staff->members)
                held = held || member.address == QLatin1String(address);
    });
    return held;
}
// Whether the server's frozen queue holds the sample's first message (a delete or a retry takes
// it out).
bool FirstFrozenGone(T& t) {
    return t.File(QStringLiteral("\\spool\\0\\3\\froz\\frozen01.tmp")).isEmpty();
}

// The frozen queue's questions before it deletes.
constexpr const char* kDeleteMessages = "Are you sure you want to delete the selected messages?";
constexpr const char* kDeleteAllMessages =
    "WARNING!  You are about to delete all undeliverable messages.  Are you sure you want to continue?";

// The custom action editors' question, asked for a line of their list.
constexpr const char* kDeleteActions = "Are you sure you want to delete the selected action(s)?";
void AskDeleteAction(CustomActionList* list) {
    list->SetLines({QStringLiteral("\"smtp\"")});
    list->lvActions()->item(0)->setSelected(true);
    list->cmdActionDelete()->click();
}

// The views and windows, each reached as the administrator reaches it.
const std::vector<Window>& Windows() {
    static const std::vector<Window> windows = [] {
        std::vector<Window> w;
        w.push_back(Window("DomainView", "fDomain_List", false).Cut("DOMAINLIST").Open([](T& t) {
            t.Show("DOMAINS");
        }));
        w.back().Work(Refresh);
        w.push_back(Window("CustomDomainView", "fCustDomain_List", false).Cut("CUSTDOMLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("CUSTOMDOMAINS"); });
        w.push_back(Window("MailboxView", "fUser_List", false).Cut("USERLIST").Work(Refresh));
        w.back().Open([](T& t) { t.MailboxView(); });
        w.push_back(Window("ConnectorView", "fPop3Conn_List", false).Cut("POPLNKLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("POP3CONN"); });
        w.push_back(Window("FrozenQueue", "fFroz_List", false).Cut("FROZLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); });
        w.push_back(Window("MailboxSearch", "fUser_Search", false).Cut("USERLIST"));
        w.back().Open([](T& t) { t.Show("MAILBOXSEARCH"); }).Work([](T&, QWidget* f) {
            dynamic_cast<IMailboxSearch*>(f)->setSearchText(QStringLiteral("*@*"));
            dynamic_cast<IViewWindow*>(f)->RefreshList(true);
        });

        // The mailbox window: OK sends the real name, then the size limit, which is cut.
        w.push_back(Window("MailboxProperties", "fUser_InfoStd", true).Cut("USERVARSSET", 2));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); }).Work([](T&, QWidget* f) {
            MailboxInfoTab* info = As<fUser_InfoStd>(f)->info();
            info->txtRealName()->setText(QStringLiteral("Joe Renamed"));
            info->chkMailBoxSize()->setChecked(true);
            info->txtMailBoxSize()->setText(QStringLiteral("777"));
            As<fUser_InfoStd>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fUser_InfoStd>(f)->cmdOk(); });
        w.back().Changes("Mailbox Size",
                         [](T& t) { return t.Variable("joe", "MaxMBSize") == QLatin1String("777"); });
        // Its tabs, each shown and read again.
        const std::pair<const char*, const char*> tabs[] = {{"tabAliases", "ALIASLIST"},
                                                            {"tabPop3Links", "POPLNKLIST"},
                                                            {"tabActions", "CFGFILEGET"},
                                                            {"tabProperties", "USERVARS"}};
        for (const auto& [tab, command] : tabs) {
            w.push_back(Window(std::string("Mailbox_") + tab, "fUser_InfoStd", true).Cut(command));
            w.back()
                .Open([](T& t) { OpenFromMailboxView(t, "joe"); })
                .Prepare(ShowTab(tab))
                .Work(LoadTab(tab));
            w.back().Ok([](QWidget* f) { return As<fUser_InfoStd>(f)->cmdOk(); });
        }

        // The mailing list's window: OK sends the friendly name.
        w.push_back(Window("ListProperties", "fUser_InfoML", true).Cut("USERVARSSET"));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); }).Work([](T&, QWidget* f) {
            As<fUser_InfoML>(f)->txtRealName()->setText(QStringLiteral("Staff renamed"));
            As<fUser_InfoML>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fUser_InfoML>(f)->cmdOk(); });
        w.back().Changes("Friendly Name", [](T& t) {
            return t.Variable("staff", "RealName") == QLatin1String("Staff renamed");
        });
        // A member added from the mailing list's window.
        w.push_back(Window("ListMember", "fUser_MLUser", true).Cut("MLUSERADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); });
        w.back().Through("fUser_InfoML", [](QWidget* f) { As<fUser_InfoML>(f)->cmdMLUserAdd()->click(); });
        w.back().Work([](T&, QWidget* f) {
            As<fUser_MLUser>(f)->txtMLUser()->setText(QStringLiteral("new@example.org"));
            DefaultButton(f)->click();
        });
        w.back().Changes("the member new@example.org of the mailing list staff@example.com",
                         [](T& t) { return HasMember(t, "new@example.org"); });

        // The domain's window: Close stores the changed custom actions.
        w.push_back(Window("DomainProperties", "fDomain_Properties", true).Cut("CFGFILESET"));
        w.back().Open([](T& t) {
            if (IViewWindow* view = t.Show("DOMAINS")) {
                view->List()->item(QStringLiteral("example.com"))->setSelected(true);
                t.Main()->ShowProperties();
            }
        });
        w.back().Work([](T&, QWidget* f) {
            As<fDomain_Properties>(f)->actions()->SetLines({QStringLiteral("\"smtp\"")});
            As<fDomain_Properties>(f)->cmdCancel()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fDomain_Properties>(f)->cmdCancel(); });
        w.back().Ask(kDeleteActions,
                     [](QWidget* f) { AskDeleteAction(As<fDomain_Properties>(f)->actions()); });
        w.back().Changes("Custom Actions", [](T& t) {
            return t.File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).contains("smtp");
        });

        // The custom domain and custom mailbox editors: OK stores the actions.
        w.push_back(Window("CustomDomainEditor", "fCustDomain_Info", true).Cut("CUSTDOMSET"));
        w.back().Open([](T& t) {
            if (IViewWindow* view = t.Show("CUSTOMDOMAINS"))
                T::DoubleClick(view, QStringLiteral("lists.example.com"));
        });
        w.back().Work([](T&, QWidget* f) {
            As<fCustDomain_Info>(f)->actions()->SetLines(
                {QStringLiteral("\"redirect\"\t\"staff@example.com\""), QStringLiteral("\"smtp\"")});
            As<fCustDomain_Info>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fCustDomain_Info>(f)->cmdOk(); });
        w.back().Ask(kDeleteActions, [](QWidget* f) { AskDeleteAction(As<fCustDomain_Info>(f)->actions()); });
        w.back().Changes("Custom Domain", [](T& t) {
            bool holds = false;
            t.Server().withState([&](twtest::ServerState& s) {
                const twtest::FakeCustomDomain* domain =
                    s.objects.customDomain(QStringLiteral("lists.example.com"));
                holds = domain && domain->mailProc.contains("smtp");
            });
            return holds;
        });
        w.push_back(Window("CustomMailboxEditor", "fUser_Custom", true).Cut("CFGFILESET").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, ":orders"); }).Work([](T&, QWidget* f) {
            As<fUser_Custom>(f)->actions()->SetLines(
                {QStringLiteral("\"redirect\"\t\"joe@example.com\""), QStringLiteral("\"smtp\"")});
            DefaultButton(f)->click();
        });
        w.back().Ask(kDeleteActions, [](QWidget* f) { AskDeleteAction(As<fUser_Custom>(f)->actions()); });
        w.back().Changes("Custom Mailbox", [](T& t) {
            return t.File(QStringLiteral("\\cmdaliases\\example.com\\orders.tab")).contains("smtp");
        });

        // A POP3 connector's window: Update switches it.
        w.push_back(Window("ConnectorReview", "fPop3Conn_Info", true).Cut("POPLNKENABLE").Ok(DefaultButton));
        w.back().Open([](T& t) {
            IViewWindow* view = t.Show("POP3CONN");
            if (!view || view->List()->count() == 0) return;
            view->List()->item(0)->setSelected(true);
            view->ViewSelected();
        });
        w.back().Work([](T&, QWidget* f) {
            auto* enabled = f->findChild<QCheckBox*>(QStringLiteral("chkEnabled"));
            enabled->setChecked(!enabled->isChecked());
            DefaultButton(f)->click();
        });
        w.back().Changes("switching off the POP3 connector catchall@pop.isp.example", [](T& t) {
            return ConnectorEnabled(t, QStringLiteral("catchall"), QStringLiteral("pop.isp.example")) ==
                   false;
        });

        // A POP3 link added from the mailbox window's tab: Add sends the link, then its switch.
        w.push_back(Window("Pop3Link", "fUser_Pop3Lnk125", true).Cut("POPLNKADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); });
        w.back().Through("fUser_InfoStd", [](QWidget* f) {
            As<fUser_InfoStd>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabPop3Links"));
            As<fUser_InfoStd>(f)->pop3Links()->cmdPopLnkAdd()->click();
        });
        w.back().Work([](T&, QWidget* f) {
            auto* link = As<fUser_Pop3Lnk>(f);
            link->txtDomain()->setText(QStringLiteral("pop.remote.example"));
            link->txtUserName()->setText(QStringLiteral("collector"));
            link->txtPassword()->setText(QStringLiteral("remote-pw"));
            link->txtPassword2()->setText(QStringLiteral("remote-pw"));
            link->cmdUpdate()->click();
        });
        w.back().Changes("the new POP3 link collector@pop.remote.example of joe@example.com",
                         [](T& t) { return ConnectorEnabled(t).has_value(); });

        // A frozen message's window: Retry Delivery sends it back to the queue.
        w.push_back(Window("FrozenMessage", "fFroz_MessageInfo", true).Cut("FROZSUBMIT"));
        w.back().Open([](T& t) {
            IViewWindow* view = t.Show("FROZENLIST");
            if (view && view->List()->count() > 0) T::DoubleClick(view, view->List()->item(0)->key());
        });
        w.back().Work([](T&, QWidget* f) { As<fFroz_MessageInfo>(f)->cmdReschedule()->click(); });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageInfo>(f)->cmdClose(); });
        w.back().Changes("the rescheduling of the undeliverable message frozen01.tmp", FirstFrozenGone);

        // The frozen queue's Delete of a message, and its Delete All Messages.
        w.push_back(Window("FrozenDelete", "fFroz_List", false).Cut("FROZDEL"));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); }).Confirm(kDeleteMessages);
        w.back().Work([](T&, QWidget* f) {
            platform::comctl::ListView* list = dynamic_cast<IViewWindow*>(f)->List();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(list->item(i)->key() == QLatin1String("frozen01.tmp"));
            dynamic_cast<IViewWindow*>(f)->DeleteSelected();
        });
        w.back().Changes("the deletion of the undeliverable message frozen01.tmp", FirstFrozenGone);
        w.push_back(Window("FrozenDeleteAll", "fFroz_List", false).Cut("FROZDEL"));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); }).Confirm(kDeleteAllMessages);
        w.back().Work([](T&, QWidget* f) { dynamic_cast<IFrozenList*>(f)->DeleteAll(); });
        w.back().Changes("the deletion of the undeliverable message frozen01.tmp", FirstFrozenGone);

        // The POP3 connector wizard: Finish adds the connector, then switches off one not wanted on.
        for (const bool enabled : {true, false}) {
            w.push_back(Window(enabled ? "ConnectorWizard" : "ConnectorWizardSwitchedOff",
                               "fPop3Conn_Wizard125", true)
                            .Cut(enabled ? "POPLNKADD" : "POPLNKENABLE"));
            w.back().Open([](T& t) {
                t.Show("POP3CONN");
                t.Main()->RunMenuKey(QStringLiteral("mnuActPOP3Conn_NewPOP3Conn"));
            });
            w.back().Prepare(ToConnectorSummary(enabled)).Work([](T&, QWidget* f) {
                As<fPop3Conn_Wizard>(f)->cmdNext()->click();
            });
            w.back().Ok([](QWidget* f) { return As<fPop3Conn_Wizard>(f)->cmdNext(); });
            if (enabled)
                w.back().Changes("the POP3 connector", [](T& t) { return ConnectorEnabled(t).has_value(); });
            else
                w.back().Changes("switching it off", [](T& t) { return ConnectorEnabled(t) == false; });
        }

        // A frozen message's download, which the message view shows.
        const auto openFrozen = [](T& t) {
            IViewWindow* view = t.Show("FROZENLIST");
            if (view && view->List()->count() > 0) T::DoubleClick(view, view->List()->item(0)->key());
        };
        w.push_back(
            Window("FrozenMessageDownload", "fFroz_MessageInfo", true).Cut("FROZGETMSG").Open(openFrozen));
        w.back().Prepare([](QWidget* f) {
            As<fFroz_MessageInfo>(f)->tcFileInfo()->setSelectedKey(QStringLiteral("tabDetails"));
        });
        w.back().Work([](T&, QWidget* f) { As<fFroz_MessageInfo>(f)->cmdDownload()->click(); });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageInfo>(f)->cmdClose(); });
        // The parsed message's view over the message's window; it sends nothing itself.
        w.push_back(Window("FrozenMessageView", "fFroz_MessageView", true).Open(openFrozen));
        w.back().Through("fFroz_MessageInfo", [](QWidget* f) {
            auto* info = As<fFroz_MessageInfo>(f);
            info->tcFileInfo()->setSelectedKey(QStringLiteral("tabDetails"));
            info->cmdDownload()->click();
            // A message that did not come or parse offers no view: the case fails, and ends.
            if (!info->cmdViewMessage()->isEnabled()) {
                ADD_FAILURE() << "the downloaded message offers no view";
                return info->cmdClose()->click();
            }
            info->cmdViewMessage()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageView>(f)->cmdClose(); });

        // The member import of the mailing list's window: Finish adds the file's members one by one.
        w.push_back(Window("MemberImport", "fImport_MLUsers", true).Cut("MLUSERADD", kImportCut));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); });
        w.back().Through("fUser_InfoML", [](QWidget* f) {
            As<fUser_InfoML>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
            As<fUser_InfoML>(f)->cmdImport()->click();
        });
        w.back().Prepare([](QWidget* f) {
            QByteArray members;
            for (int i = 1; i <= kImportRows; ++i)
                members += "imported" + QByteArray::number(i) + "@example.org\tRW\r\n";
            auto* wizard = As<fImport_MLUsers>(f);
            wizard->optSource(fImport_MLUsers::MemberFileSource)->setChecked(true);
            wizard->cmdNext()->click();
            wizard->cmdNext()->click();
            wizard->txtMLUserLoc()->setText(SourceFile("members.tab", members));
            wizard->cmdNext()->click();
        });
        w.back().Work([](T&, QWidget* f) { As<fImport_MLUsers>(f)->cmdNext()->click(); });
        w.back().Ok([](QWidget* f) { return As<fImport_MLUsers>(f)->cmdNext(); });
        w.back().Holds([](T& t, Moment m) {
            QStringList held;
            t.Server().withState([&](twtest::ServerState& s) {
                if (const twtest::FakeMailbox* staff =
                        s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
                    for (const twtest::FakeListMember& member : staff->members)
                        held << member.address.section(u'@', 0, 0);
            });
            ExpectFirstRows(held, QStringLiteral("imported"), RowsBefore(m, kImportCut));
        });

        // The mailbox import wizard: Finish creates the file's mailboxes one by one.
        w.push_back(Window("MailboxImport", "fImport_Mailbox", false).Cut("USERADD", kImportCut));
        w.back().Open([](T& t) { t.Main()->RunMenuKey(QStringLiteral("mnuTools_ImportMailbox")); });
        w.back().Prepare([](QWidget* f) {
            QByteArray mailboxes;
            for (int i = 1; i <= kImportRows; ++i)
                mailboxes += "imported" + QByteArray::number(i) + "@example.com,Imported " +
                             QByteArray::number(i) + "\r\n";
            auto* wizard = As<fImport_Mailbox>(f);
            wizard->txtFileLoc()->setText(SourceFile("mailboxes.txt", mailboxes));
            for (int page = fImport_Mailbox::FormatPage; page <= fImport_Mailbox::VerifyPage; ++page)
                wizard->cmdNext()->click();
        });
        w.back().Work([](T&, QWidget* f) { As<fImport_Mailbox>(f)->cmdNext()->click(); });
        w.back().Ok([](QWidget* f) { return As<fImport_Mailbox>(f)->cmdNext(); });
        w.back().Holds([](T& t, Moment m) {
            QStringList held;
            t.Server().withState([&](twtest::ServerState& s) {
                if (const twtest::FakeDomain* domain = s.accounts.domain(QStringLiteral("example.com")))
                    for (const twtest::FakeMailbox& mailbox : domain->mailboxes)
                        held << mailbox.name;
            });
            ExpectFirstRows(held, QStringLiteral("imported"), RowsBefore(m, kImportCut));
        });

        // The settings editor: OK writes the changed file.
        w.push_back(Window("SettingsEditor", "fConfig_Main125", false).Cut("CFGFILESET"));
        w.back().Open([](T& t) { t.Main()->RunMenuKey(QStringLiteral("mnuTools_ServerConfig")); });
        w.back().Work([](T&, QWidget* f) {
            As<fConfig_Main125>(f)->MarkModified(QStringLiteral("server.tab"));
            As<fConfig_Main125>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fConfig_Main125>(f)->cmdOk(); });
        return w;
    }();
    return windows;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Window& w : Windows())
        for (Moment m : {Moment::Idle, Moment::BeforeWork, Moment::AfterWork})
            for (Press p : {Press::Ok, Press::Cancel, Press::Escape, Press::CloseBox}) {
                // A window whose work sends nothing loses its connection while idle only.
                if (!*w.command && m != Moment::Idle) continue;
                // A view has neither OK nor Cancel.
                if (!w.okButton && (p == Press::Ok || p == Press::Cancel)) continue;
                cases.push_back({&w, m, p});
            }
    return cases;
}

class LostConnectionTable : public LostConnectionTest, public ::testing::WithParamInterface<Case> {
protected:
    // Presses `press` on what is left of the window.
    static void PressOn(QWidget* form, Press press, const Window& w) {
        switch (press) {
        case Press::Ok:
            if (QPushButton* ok = w.okButton ? w.okButton(form) : nullptr) ok->click();
            break;
        case Press::Cancel:
            if (QAbstractButton* cancel = AsForm(form)->cancelButton()) cancel->click();
            break;
        case Press::Escape:
            QTest::keyClick(form, Qt::Key_Escape);
            break;
        case Press::CloseBox:
            form->close();
            break;
        }
    }
};

TEST_P(LostConnectionTable, LeavesNoWindowOfTheConnectionAndTellsTheLossOnce) {
    const Case c = GetParam();
    const Window& w = *c.window;
    const bool changedBefore = w.changed && w.changed(*this);
    ASSERT_FALSE(changedBefore);
    // The case itself, on the window once it shows; a window left working fails it.
    const bool reached = RunOnWindow(
        w,
        [&](QWidget* form) {
            const QPointer<QWidget> target = form;
            if (w.prepare) w.prepare(form);
            Settle();
            if (c.moment == Moment::Idle) {
                CutIdle();
            } else {
                server.interruptAt(w.command, w.occurrence,
                                   c.moment == Moment::BeforeWork
                                       ? FakeCorvane::Interruption::Cut
                                       : FakeCorvane::Interruption::CutAfterHandling);
                w.work(*this, form);
            }
            if (target && target->isVisible()) PressOn(target, c.press, w);
        },
        "the loss");
    ASSERT_TRUE(reached) << w.form << " never showed";
    const QString report = log.saveReport();
    const QString imported = log.importReport();
    // Nothing but the loss and what became of a save or a run is told: no failure of a window
    // that went on after it.
    for (const QString& text : log.texts)
        EXPECT_TRUE(text == kTickWarning || text == kCallWarning || text == report || text == imported ||
                    text == w.confirm)
            << text.toStdString();
    ExpectLostOnceAndReconnect();

    // A run holds what it sent before the loss, and says so: the rows the server took, and the
    // one under way, which it may or may not have carried out.
    if (w.holds) {
        w.holds(*this, c.moment);
        if (c.moment == Moment::Idle) {
            EXPECT_EQ(imported, QString());
        } else {
            EXPECT_TRUE(imported.startsWith(QStringLiteral("The import ended with the connection: %1 of %2 ")
                                                .arg(kImportCut - 1)
                                                .arg(kImportRows)))
                << imported.toStdString();
            EXPECT_TRUE(imported.contains(QStringLiteral("Not known whether imported%1@").arg(kImportCut)))
                << imported.toStdString();
        }
    }
    // The server holds what the console said of the change.
    if (!w.changed) return;
    const bool changed = w.changed(*this);
    const Claim claim = ClaimOf(report, w.change);
    switch (c.moment) {
    case Moment::Idle:
        EXPECT_FALSE(changed);
        EXPECT_EQ(claim, Claim::None) << report.toStdString();
        break;
    case Moment::BeforeWork:
    case Moment::AfterWork:
        EXPECT_EQ(changed, c.moment == Moment::AfterWork);
        // The change cut in its call may or may not have been carried out: the console says so.
        EXPECT_EQ(claim, Claim::Unknown) << report.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, LostConnectionTable, ::testing::ValuesIn(Cases()), CaseName);

// --- The same windows, with the boxes left up -----------------------------------------------------
// An administrator leaves a box up for a second or two, and the console's timers (the one-second
// lost-connection check among them) run meanwhile. Each way the connection ends while a box is up
// or a call waits, on every window: the console lives, the end is told once (not at all when the
// administrator ended it), no window of the connection is left, and the server holds what the
// console said.

// Long enough for the lost-connection check to run twice.
constexpr int kTwoChecksMs = 2100;
// Long enough that the question is up before the waiting window would show.
constexpr int kWaitingDelayMs = 500;
const QString kDisconnectQuestion = QStringLiteral("Are you sure you want to disconnect from the server?");

enum class Ending {
    CutWarningLeftUp, // the connection ends during the work; its warning stays up across two checks
    SilentCancel,     // the server stops answering the work; Cancel in the waiting window
    DisconnectYes,    // the server silent; Disconnect pressed, its question left up, then Yes
    DisconnectNo,     // the same, then No, and Cancel in the waiting window that follows
    CutUnderQuestion, // the connection cut while the window's own question is up
};

struct BoxCase {
    const Window* window;
    Ending ending;
};

std::string BoxCaseName(const ::testing::TestParamInfo<BoxCase>& info) {
    static const char* const endings[] = {"CutWarningLeftUp", "SilentCancel", "DisconnectYes", "DisconnectNo",
                                          "CutUnderQuestion"};
    return info.param.window->name + "_" + endings[int(info.param.ending)];
}

std::vector<BoxCase> BoxCases() {
    std::vector<BoxCase> cases;
    for (const Window& w : Windows())
        for (Ending e : {Ending::CutWarningLeftUp, Ending::SilentCancel, Ending::DisconnectYes,
                         Ending::DisconnectNo, Ending::CutUnderQuestion}) {
            if (e == Ending::CutUnderQuestion ? !w.ask : !*w.command) continue;
            cases.push_back({&w, e});
        }
    return cases;
}

// The lines of `command` the server has received (the word may come in quotes).
int Received(const FakeCorvane& server, const char* command) {
    int n = 0;
    const QByteArray word(command);
    for (QByteArray line : server.journal()) {
        if (line.startsWith('"')) line.remove(0, 1);
        if (line.startsWith(word + '\t') || line.startsWith(word + '\r') || line.startsWith(word + '"')) ++n;
    }
    return n;
}

class BoxesLeftUp : public LostConnectionTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        delay_ = ServerWait::Delay();
        RunTheCheck();
    }
    void TearDown() override {
        log.keep = nullptr;
        log.shown = nullptr;
        log.answering = nullptr;
        ServerWait::setDelay(delay_);
        LostConnectionTest::TearDown();
    }
    // Cancel in the waiting window, once it shows.
    static bool CancelWaiting() {
        fApp_Progress* waiting = WaitingWindow();
        if (!waiting) return false;
        QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        return true;
    }

    int delay_ = 0;
};

TEST_P(BoxesLeftUp, EndsTheConnectionOnceWithNothingLeftOrLost) {
    const BoxCase c = GetParam();
    const Window& w = *c.window;
    ASSERT_FALSE(w.changed && w.changed(*this));
    const auto isLossWarning = [](const QString& text) {
        return text == kTickWarning || text == kCallWarning;
    };
    // Loss warnings stay up across two checks; the questions until they are answered or closed.
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (isLossWarning(text)) return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        if (text == kDisconnectQuestion)
            return BoxLog::Keep{kTwoChecksMs, c.ending == Ending::DisconnectNo ? platform::ui::Answer::No
                                                                               : platform::ui::Answer::Yes};
        if (!w.question.isEmpty() && text == w.question)
            return BoxLog::Keep{3 * kTwoChecksMs, platform::ui::Answer::No};
        return std::nullopt;
    };
    bool waitingOverQuestion = false;
    log.answering = [&](const QString&) { waitingOverQuestion = waitingOverQuestion || WaitingWindow(); };
    // What the administrator does while the work waits, run every few milliseconds until it has acted.
    std::function<bool()> step;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step && step()) step = nullptr;
    });
    const auto pressDisconnect = [&] {
        if (Received(server, w.command) < w.occurrence) return false;
        QTimer::singleShot(0, window.data(), [&] {
            window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
            // No leaves the wait as it was; the administrator ends it in its window.
            if (c.ending == Ending::DisconnectNo) step = CancelWaiting;
        });
        return true;
    };

    // The case itself, on the window once it shows; a window left showing fails it.
    const bool reached = RunOnWindow(
        w,
        [&](QWidget* form) {
            if (w.prepare) w.prepare(form);
            Settle();
            server.clearJournal();
            driver.start();
            switch (c.ending) {
            case Ending::CutWarningLeftUp:
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Cut);
                w.work(*this, form);
                break;
            case Ending::SilentCancel:
                ServerWait::setDelay(0);
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Hold);
                // The waiting window of the held call, not of one before it.
                step = [&] { return Received(server, w.command) >= w.occurrence && CancelWaiting(); };
                w.work(*this, form);
                break;
            case Ending::DisconnectYes:
            case Ending::DisconnectNo:
                ServerWait::setDelay(kWaitingDelayMs);
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Hold);
                step = pressDisconnect;
                w.work(*this, form);
                break;
            case Ending::CutUnderQuestion:
                // The check finds the cut on its own while the question is up.
                log.shown = [&](const QString& text) {
                    if (text == w.question) server.dropConnections();
                };
                w.ask(form);
                break;
            }
        },
        "the end");
    ASSERT_TRUE(reached) << w.form << " never showed";
    // Whatever the test still had to do is done by now.
    ASSERT_TRUE(twtest::PumpUntil([&] { return !step; }, 10000)) << "the work never waited";
    driver.stop();
    Settle();

    const bool told = c.ending == Ending::CutWarningLeftUp || c.ending == Ending::CutUnderQuestion;
    const QString report = log.saveReport();
    // An import ended by the connection says how far it got, once.
    const QString imported = log.importReport();
    if (!imported.isEmpty()) {
        EXPECT_EQ(log.count(imported), 1);
    }
    for (const QString& text : log.texts)
        EXPECT_TRUE(isLossWarning(text) || text == report || text == imported ||
                    text == kDisconnectQuestion || text == w.question || text == w.confirm)
            << text.toStdString();
    EXPECT_EQ(LossWarnings(), told ? 1 : 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(waitingOverQuestion) << "the waiting window came up over the question";
    // A question made pointless by the end went with it; the test answered only those still asked.
    for (const QString& text : log.answeredByTest)
        EXPECT_TRUE(isLossWarning(text) || (text == kDisconnectQuestion)) << text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(ServerWait::UnderWay());
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(ConnectionWindows(), QStringList{}) << "windows of the connection left";
    EXPECT_EQ(modStartup::Connection, modStartup::ConnectionState::NotConnected);

    // Nothing the server did not carry out is claimed, and the cut or held line was not carried
    // out: a run holds the rows before it.
    const Moment moment = c.ending == Ending::CutUnderQuestion ? Moment::Idle : Moment::BeforeWork;
    if (w.holds) w.holds(*this, moment);
    if (w.changed) {
        EXPECT_FALSE(w.changed(*this));
        EXPECT_EQ(ClaimOf(report, w.change), moment == Moment::Idle ? Claim::None : Claim::Unknown)
            << report.toStdString();
    }
    // The console connects again and works.
    log.keep = nullptr;
    ServerWait::setDelay(delay_);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    IViewWindow* domains = Show("DOMAINS");
    ASSERT_NE(domains, nullptr);
    EXPECT_NE(domains->List()->item(QStringLiteral("example.com")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, BoxesLeftUp, ::testing::ValuesIn(BoxCases()), BoxCaseName);

// --- Named cases ---------------------------------------------------------------------------------

// The mailbox window opened by a double click in the mailbox view: the click is still being
// delivered to the list when the window waits, so the view, which the disconnect unloads, must not
// be taken down under it.
class MailboxWindowTest : public LostConnectionTest {
protected:
    // Opens joe's window as the administrator does and runs `drive` in it.
    void OpenJoe(const std::function<void(fUser_InfoStd*)>& drive) {
        IViewWindow* view = MailboxView();
        ASSERT_NE(view, nullptr);
        bool shown = false;
        log.onModal = [&](QWidget* form) {
            if (form->objectName() != QLatin1String("fUser_InfoStd")) return;
            shown = true;
            drive(As<fUser_InfoStd>(form));
        };
        InTheEventLoop([&] { DoubleClick(view, QStringLiteral("joe")); });
        log.onModal = nullptr;
        ASSERT_TRUE(shown);
    }
    // Changes the real name and the size limit, as in the window.
    static void ChangeNameAndSize(fUser_InfoStd* w) {
        w->info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
        w->info()->chkMailBoxSize()->setChecked(true);
        w->info()->txtMailBoxSize()->setText(QStringLiteral("777"));
    }
    // After OK with those changes stopped at the size: the report under its opening, and the
    // server holding the name alone.
    void ExpectNameSavedSizeUnsure(const QString& report, const QString& opening) {
        EXPECT_EQ(report,
                  opening + QStringLiteral("\r\n\r\nSaved on the server: Real Name.\r\n\r\n"
                                           "Not known whether saved (it was being sent): Mailbox Size."));
        EXPECT_EQ(Variable("joe", "RealName"), "Joe Renamed");
        EXPECT_NE(Variable("joe", "MaxMBSize"), "777");
    }
};

TEST_F(MailboxWindowTest, CancelAfterACutWhileIdle) {
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> window(w);
        CutIdle();
        EXPECT_FALSE(window && window->isVisible()) << "the window outlived its connection";
        if (window && window->isVisible()) QTest::mouseClick(window->cmdCancel(), Qt::LeftButton);
    });
    EXPECT_EQ(log.count(kTickWarning), 1);
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, OkCutWhileTheCheckLooksAgain) {
    // The lost-connection check runs while OK waits for the server: the call under way reports
    // the loss, the check stays quiet, and the window goes with the connection.
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 1, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!server.journal().join().contains("USERVARSSET")) return;
            poll.stop();
            server.dropConnections();
            ASSERT_TRUE(twtest::PumpUntil([] { return modStartup::ServerObject->PortStatus() != 7; }));
            window->ConnectionTick();
        });
        poll.start();
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        // The second warning came up over the first one, and OK was pressed on it.
        if (dialog && dialog->isVisible()) QTest::mouseClick(dialog->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible()) << "the window outlived its connection";
        if (dialog && dialog->isVisible()) QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    EXPECT_EQ(log.count(kTickWarning), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(log.count(kCallWarning), 1);
    ExpectLostOnceAndReconnect();
    EXPECT_EQ(Variable("joe", "RealName"), "Joe Bloggs") << "held, then cut: not carried out";
}

TEST_F(MailboxWindowTest, ASaveCutHalfwaySaysWhatReachedTheServer) {
    // The connection stops after the first of the two variables.
    OpenJoe([&](fUser_InfoStd* w) {
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Cut);
        log.showReal = [](const QString& text) { return text.contains(QLatin1String("before all changes")); };
        log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("PartialSave.lost")); };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
    });
    const QString report = log.saveReport();
    // The server holds what the console said.
    ExpectNameSavedSizeUnsure(
        report, QStringLiteral("The connection to the server was lost before all changes had been sent."));
    // The loss first, then what became of the save.
    EXPECT_EQ(log.texts.indexOf(kCallWarning), log.texts.indexOf(report) - 1);
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, CancelWhileOkWaitsEndsTheWaitAndSaysWhatWasSaved) {
    // The server stops answering at the second variable; the administrator gives up with Cancel.
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.journal().join().count("USERVARSSET") < 2) return;
            poll.stop();
            QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
        });
        poll.start();
        log.showReal = [](const QString& text) { return text.contains(QLatin1String("before all changes")); };
        log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("PartialSave.cancelled")); };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible());
    });
    ExpectNameSavedSizeUnsure(log.saveReport(),
                              QStringLiteral("Saving was cancelled before all changes had been sent."));
    // A wait the administrator ended is no loss to report; the console has disconnected.
    EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    ASSERT_NE(MailboxView(), nullptr) << "the console works again after reconnecting";
}

TEST_F(MailboxWindowTest, TheCallsWarningLeftUpIsTheOnlyOneAndTheWindowGoesAfterIt) {
    // OK, and the connection ends before the second variable: the call's warning stays up while
    // the lost-connection check runs twice; the check adds none of its own, and the window goes
    // once the save has returned.
    log.keep = [](const QString& text) -> std::optional<BoxLog::Keep> {
        if (text == kCallWarning || text == kTickWarning)
            return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        return std::nullopt;
    };
    log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("LostConnection.call")); };
    RunTheCheck();
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Cut);
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible()) << "the window outlived its connection";
    });
    log.keep = nullptr;
    EXPECT_EQ(log.count(kCallWarning), 1);
    EXPECT_EQ(log.count(kTickWarning), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(log.answeredByTest, QStringList{kCallWarning});
    ExpectNameSavedSizeUnsure(
        log.saveReport(),
        QStringLiteral("The connection to the server was lost before all changes had been sent."));
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, CancelInTheWaitingWindowDuringOkEndsTheConnectionAndTheSaveSaysWhatWasSaved) {
    // The server stops answering at the second variable; the waiting window's Cancel ends the
    // wait and the connection while the mailbox window's save is beneath it.
    const int delay = ServerWait::Delay();
    ServerWait::setDelay(0);
    bool pictured = false;
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The waiting window of the held call, not of the first one.
            if (server.journal().join().count("USERVARSSET") < 2) return;
            auto* waiting =
                qobject_cast<fApp_Progress*>(platform::ui::loadedForm(QStringLiteral("fApp_Progress")));
            if (!waiting || !waiting->isVisible()) return;
            poll.stop();
            twtest::saveScreenshot(waiting, QStringLiteral("fApp_Progress.mailboxOk"));
            pictured = true;
            QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible());
    });
    ServerWait::setDelay(delay);
    EXPECT_TRUE(pictured) << "the waiting window never showed";
    ExpectNameSavedSizeUnsure(log.saveReport(),
                              QStringLiteral("Saving was cancelled before all changes had been sent."));
    EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    ASSERT_NE(MailboxView(), nullptr) << "the console works again after reconnecting";
}

TEST_F(LostConnectionTest, TheDisconnectQuestionGoesWithTheConnectionItAskedAbout) {
    // Disconnect is pressed and its question left up; meanwhile the connection drops, the check
    // finds it and tells it, and its disconnect answers the question (No): the administrator's
    // late Yes finds nothing to answer, and the console disconnects once.
    ASSERT_NE(Show("DOMAINS"), nullptr);
    const QString question = QStringLiteral("Are you sure you want to disconnect from the server?");
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (text == kTickWarning) return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        if (text == question) return BoxLog::Keep{3 * kTwoChecksMs, platform::ui::Answer::Yes};
        return std::nullopt;
    };
    log.shown = [&](const QString& text) {
        if (text == question) server.dropConnections();
    };
    log.look = [&](QWidget* box) {
        const auto* shown = qobject_cast<QMessageBox*>(box);
        const bool asking = shown && shown->text().contains(QLatin1String("disconnect from"));
        twtest::saveScreenshot(box, asking ? QStringLiteral("LostConnection.question")
                                           : QStringLiteral("LostConnection.check"));
    };
    const int connections = server.connectionCount();
    RunTheCheck();
    InTheEventLoop([&] { window->RunMenuKey(QStringLiteral("mnuFile_Disconnect")); });
    log.keep = nullptr;
    log.shown = nullptr;
    EXPECT_EQ(log.answeredByTest, QStringList{kTickWarning}) << "the question stayed after its connection";
    EXPECT_EQ(log.count(question), 1);
    EXPECT_EQ(server.connectionCount(), connections);
    ExpectLostOnceAndReconnect();
}

TEST_F(LostConnectionTest, TheCheckLeavesALossToTheCallUnderWay) {
    server.dropConnections();
    ASSERT_TRUE(twtest::PumpUntil([] { return modStartup::ServerObject->PortStatus() != 7; }));
    // While a call waits (the status says what it does) the check says nothing.
    window->setStatusBarText(QStringLiteral("Retrieving Domain List..."));
    InTheEventLoop([&] { window->ConnectionTick(); });
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_TRUE(window->Connected());
    // Once the console is idle again, the check finds the loss.
    window->setStatusBarText(QStringLiteral("Connected."));
    InTheEventLoop([&] { window->ConnectionTick(); });
    ExpectLostOnceAndReconnect();
}

// Delete of a frozen message whose answer never comes, ended in the waiting window: the report
// does not count it as kept, but says that the server may have deleted it, as it did.
TEST_F(LostConnectionTest, AFrozenMessageWhoseDeleteWasNeverAnsweredIsToldAsNotKnown) {
    const int delay = ServerWait::Delay();
    ServerWait::setDelay(0);
    IViewWindow* view = Show("FROZENLIST");
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < view->List()->count(); ++i)
        view->List()->item(i)->setSelected(view->List()->item(i)->key() == QLatin1String("frozen01.tmp"));
    server.interruptAt("FROZDEL", 1, FakeCorvane::Interruption::HoldAfterHandling);
    log.yesTo = QString::fromLatin1(kDeleteMessages);
    log.showReal = [](const QString& text) {
        return text.contains(QLatin1String("before the connection ended"));
    };
    log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("fFroz_List.notKnown")); };
    {
        const CancelTheWait cancel(server, "FROZDEL");
        InTheEventLoop([&] { view->DeleteSelected(); });
    }
    ServerWait::setDelay(delay);
    EXPECT_EQ(log.last(QStringLiteral("undeliverable messages")),
              QStringLiteral("0 of 1 undeliverable messages were deleted before the connection ended.\r\n\r\n"
                             "Saving was cancelled before all changes had been sent.\r\n\r\n"
                             "Not known whether saved (it was being sent): the deletion of the undeliverable "
                             "message frozen01.tmp."));
    EXPECT_EQ(LossWarnings(), 0) << "a wait the administrator ended is no loss to report";
    EXPECT_TRUE(FirstFrozenGone(*this)) << "the server deleted it";
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
}

// --- Uploads cut after the server's go-ahead ------------------------------------------------------

// A server that has asked for an upload's data takes the end of the connection for the end of the
// data and is left without the file. The console says so, keeps what the administrator wrote, and
// after the next login to the server offers to write it again.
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
    void WatchBoxes(const QString& picture, QMessageBox::StandardButton offer) {
        log.showReal = [](const QString& text) {
            return text.contains(QLatin1String("may now be empty or missing")) ||
                   text.contains(QLatin1String("Write them again now"));
        };
        log.look = [this, picture, offer](QWidget* box) {
            LeaveOpen();
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            if (message->text().contains(QLatin1String("Write them again now"))) {
                twtest::saveScreenshot(box, QStringLiteral("UnsentUploads.offer"));
                message->button(offer)->click();
            } else {
                twtest::saveScreenshot(box, picture);
            }
        };
    }
    int Offers() const {
        int n = 0;
        for (const QString& text : log.texts)
            n += text.contains(QLatin1String("Write them again now")) ? 1 : 0;
        return n;
    }
    QByteArray KeptFile() const {
        QFile file(UnsentUploads::FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int delay_ = 0;
};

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
        EXPECT_TRUE(report.contains(QLatin1String("may now be empty or missing on the server")))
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
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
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
        As<fCustDomain_Info>(form)->actions()->SetLines(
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
                             "Not known whether saved (it was being sent): Custom Domain.") +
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
                    actions->actions()->SetLines({QStringLiteral("\"smtp\"")});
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
                QStringLiteral("\r\n\r\nWrite them again now, as you last saved them?\r\n\r\nYes writes "
                               "them now. No discards what was kept. Cancel asks again at the next "
                               "connection."));
        EXPECT_TRUE(UnsentUploads::Kept(Server()).isEmpty());
        log.showReal = nullptr;
        log.look = nullptr;
    }
    EXPECT_TRUE(File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).contains("smtp"));
    EXPECT_TRUE(File(QStringLiteral("\\cmdaliases\\example.com\\orders.tab")).contains("smtp"));
    EXPECT_TRUE(File(QStringLiteral("\\domains\\example.com\\joe\\mailproc.tab")).contains("smtp"));
}

// --- Imports cut short -----------------------------------------------------------------------------

// A run the administrator ends in the waiting window, or that a cut ends, says how many rows
// reached the server before the connection ended, which was the last, and which one was under
// way; the server holds exactly the rows it names as done. Its box stays open across the
// connection check.
TEST_F(UploadCutTest, AnImportCutShortSaysHowFarItGot) {
    const struct {
        const char* window;
        FakeCorvane::Interruption how;
        const char* picture;
    } cases[] = {
        {"MemberImport", FakeCorvane::Interruption::Hold, "fImport_MLUsers.cutShort"},
        {"MemberImport", FakeCorvane::Interruption::Cut, ""},
        {"MailboxImport", FakeCorvane::Interruption::Hold, "fImport_Mailbox.cutShort"},
        {"MailboxImport", FakeCorvane::Interruption::Cut, ""},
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
            return text.startsWith(QLatin1String("The import ended with the connection"));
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
        // The loss is told first when the connection was cut; a wait ended by the administrator
        // is no loss to report.
        const int told = int(log.texts.indexOf(log.importReport()));
        if (held) {
            EXPECT_EQ(LossWarnings(), 0);
        } else {
            EXPECT_EQ(LossWarnings(), 1);
            EXPECT_EQ(told, int(log.texts.indexOf(kCallWarning)) + 1) << log.texts.join(" | ").toStdString();
        }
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
