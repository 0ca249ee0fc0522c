#pragma once

// The stale-act table: a window is filled from the server, another administrator changes (moves,
// edits) the entry the window shows, and then the window acts on that entry by its key. The act
// must read the entry again, leave the other administrator's change as it is unless the
// administrator here chooses to overwrite it, and say what the server holds now. Each row names
// the change, drives the act as a person would (its box left open while the console's timers
// run), and checks what reached the server, what became of the change and the box shown. The
// table is split by kind over the files that instantiate StaleActs; each keeps its rows.
#include "WholeConsole.h"
#include "console/foundation/IViewWindow.h"

#include "Screenshot.h"

#include "console/domains/fDomain_Properties.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "tests/support/fakeserver/SampleServer.h"

#include <QByteArrayList>
#include <QPushButton>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

class StaleActFixture;

// What the table gives a row's act to call at its moments.
struct StaleHooks {
    // The other administrator's change, made once the window is filled and before it acts.
    std::function<void()> changeMeanwhile;
    // Expects the row's box; called just before the step that shows it.
    std::function<void()> expectBox;
};

// One act on an entry that another administrator changed meanwhile.
struct StaleAct {
    const char* name;
    // The other administrator's command lines, as a second control connection sends them.
    QByteArrayList change;
    // Opens the window (it fills itself from the server), calls hooks.changeMeanwhile and acts
    // on the entry, calling hooks.expectBox before the step that shows the row's box.
    std::function<void(StaleActFixture&, const StaleHooks&)> act;
    // The box the act shows, exactly, and how the administrator answers it; none (nullptr) where
    // the server already holds what the act writes: then no box may show.
    const char* box;
    uiseam::Answer answer;
    // The picture of the box: build/screenshots/<picture>.png (none without a box).
    const char* picture;
    // Command words that reach the server after the change, and those that must not.
    QByteArrayList sent;
    QByteArrayList unsent;
    // What became of the change on the server, and what the window shows now.
    std::function<void(StaleActFixture&)> check;
};

// The sample server, the whole console logged in to it.
class StaleActFixture : public WholeConsole {
public:
    using WholeConsole::server;
    using WholeConsole::Settle;
    using WholeConsole::ui;
    using WholeConsole::window;

    void SetUp() override {
        WholeConsole::SetUp();
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        AddProfile(QStringLiteral("Sample"), twtest::SamplePassword);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }

    QWidget* Form(const QString& name) const { return platform::ui::loadedForm(name); }
    IViewWindow* View(const QString& name) const { return dynamic_cast<IViewWindow*>(Form(name)); }

    // Selects the rows of `rows` whose first column shows `shown`, and no other.
    static void SelectRow(platform::comctl::ListView* rows, const QString& shown) {
        ASSERT_NE(rows, nullptr);
        bool found = false;
        for (int i = 0; i < rows->count(); ++i) {
            const bool match = rows->item(i)->text(0) == shown;
            rows->item(i)->setSelected(match);
            found = found || match;
        }
        ASSERT_TRUE(found) << shown.toStdString();
    }
    // Shows the view under its key, as the Go menu does.
    void ShowView(const char* key) {
        window->ShowView(QString::fromLatin1(key));
        Settle();
    }
    // The domain list with example.com explored in the mailbox view.
    void OpenMailboxes() {
        ShowView("DOMAINS");
        ExploreDomain(QStringLiteral("example.com"));
        Settle();
    }
    // The window of class T opened from the row of the view `view` showing `shown`; `drive` runs
    // while it is up and should close it.
    template <class T>
    void OnRowsWindow(const QString& view, const QString& shown, const std::function<void(T&)>& drive) {
        ui.modal(uiseam::text(QLatin1String(T::staticMetaObject.className())), [drive](QWidget* w) {
            drive(*static_cast<T*>(w));
            if (w->isVisible()) w->hide();
        });
        IViewWindow* rows = View(view);
        ASSERT_NE(rows, nullptr) << view.toStdString();
        SelectRow(rows->List(), shown);
        rows->ViewSelected();
    }
    // The properties of the mailbox `name` of example.com, opened from the mailbox view.
    void OnMailbox(const QString& name, const std::function<void(fUser_InfoStd&)>& drive) {
        OpenMailboxes();
        OnRowsWindow<fUser_InfoStd>(ViewWindow::Mailboxes, name, drive);
    }
    // The domain properties of example.com, opened from the domain view.
    void OnExampleCom(const std::function<void(fDomain_Properties&)>& drive) {
        ShowView("DOMAINS");
        ui.modal(uiseam::text(QStringLiteral("fDomain_Properties")), [drive](QWidget* w) {
            drive(*static_cast<fDomain_Properties*>(w));
            if (w->isVisible()) w->hide();
        });
        SelectRow(View(ViewWindow::Domains)->List(), QStringLiteral("example.com"));
        window->setCurrentWindow(ViewWindow::Domains);
        window->ShowProperties();
    }

    // The other administrator's commands, answered by the server's handlers as a second control
    // connection's are; each must be taken. What the console sends is watched from here on.
    void ChangeMeanwhile(const QByteArrayList& lines) {
        for (const QByteArray& line : lines) {
            const QByteArray reply = server.perform(line + "\r\n");
            EXPECT_TRUE(reply.startsWith('+')) << line.constData() << " -> " << reply.constData();
        }
        server.clearJournal();
    }
    // Whether a command with the word `word` reached the server since the change.
    bool Sent(const QByteArray& word) const {
        for (QByteArray line : server.journal()) {
            line = line.left(line.indexOf('\t') < 0 ? line.indexOf('\r') : line.indexOf('\t'));
            if (line == word || line == '"' + word + '"') return true;
        }
        return false;
    }
    QString SentLines() const { return QString::fromLatin1(server.journal().join()); }

    template <class T> T State(const std::function<T(twtest::ServerState&)>& read) {
        T out{};
        server.withState([&](twtest::ServerState& s) { out = read(s); });
        return out;
    }
    // The account that the alias `alias` of the domain `domain` delivers to, as the server keeps
    // it ("ann", or a whole address); empty when the domain has no such alias.
    QString AliasTarget(const char* domain, const char* alias) {
        return State<QString>([&](twtest::ServerState& s) {
            const twtest::FakeDomain* d = s.accounts.domain(QLatin1String(domain));
            if (d)
                for (const twtest::FakeAlias& a : d->aliases)
                    if (a.alias == QLatin1String(alias)) return a.target;
            return QString();
        });
    }

    // The row's box: left open while the one-second connection check runs, as a person reading
    // it leaves it, and its picture saved.
    void ExpectBox(const StaleAct& row) {
        if (!row.box) return;
        const QString picture = QString::fromLatin1(row.picture);
        ui.message(uiseam::text(QString::fromUtf8(row.box)), row.answer)
            .icon(uiseam::Icon::Exclamation)
            .whenShown([this] {
                window->ConnectionTick();
                Settle();
            })
            .onScreen([picture](QWidget* box) { twtest::saveScreenshot(box, picture); });
    }
};

class StaleActs : public StaleActFixture, public testing::WithParamInterface<StaleAct> {};

inline void PrintTo(const StaleAct& row, std::ostream* out) {
    *out << row.name;
}

inline std::string StaleActName(const testing::TestParamInfo<StaleAct>& info) {
    std::string out;
    for (const char* c = info.param.name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}
