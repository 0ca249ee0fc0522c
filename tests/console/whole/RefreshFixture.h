#pragma once

// The sample server with the whole console logged in to it, as the tests of lists read again and of
// entries removed on the server meanwhile drive it.
#include "WholeConsole.h"

#include "console/foundation/CustomActionList.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IViewWindow.h"
#include "console/frozen/FrozenForms.h"
#include "platform/comctl/ListView.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QPushButton>
#include <cctype>
#include <functional>
#include <string>

namespace refreshtest {

// The sample server (with a custom mailbox and a custom domain of two actions each), the whole
// console logged in to it.
class RefreshFixture : public WholeConsole {
public:
    using WholeConsole::server;
    using WholeConsole::Settle;
    using WholeConsole::ui;
    using WholeConsole::window;

    void SetUp() override {
        WholeConsole::SetUp();
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::write(
                s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"),
                "\"redirect\"\t\"joe@example.com\"\r\n\"redirect\"\t\"ann@example.com\"\r\n");
            s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc =
                "\"redirect\"\t\"staff@example.com\"\r\n\"redirect\"\t\"joe@example.com\"\r\n";
        });
        AddProfile(QStringLiteral("Sample"), twtest::SamplePassword);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }
    void RegisterViews() override {
        WholeConsole::RegisterViews();
        FrozenForms::Register();
    }

    QWidget* Form(const QString& name) const { return platform::ui::loadedForm(name); }
    IViewWindow* View(const QString& name) const { return dynamic_cast<IViewWindow*>(Form(name)); }
    platform::comctl::ListView* Rows(const QString& name) const {
        IViewWindow* view = View(name);
        return view ? view->List() : nullptr;
    }
    // Selects the one row of the view whose first column shows `shown`.
    void Select(const QString& view, const QString& shown) {
        platform::comctl::ListView* rows = Rows(view);
        ASSERT_NE(rows, nullptr) << view.toStdString();
        bool found = false;
        for (int i = 0; i < rows->count(); ++i) {
            const bool match = rows->item(i)->text(0) == shown;
            rows->item(i)->setSelected(match);
            found = found || match;
        }
        ASSERT_TRUE(found) << shown.toStdString() << " in " << view.toStdString();
    }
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

    // The frozen list reads the queue inside the long-task window.
    void ExpectQueueRead() { ui.modal(uiseam::text(ILongTask::WindowName)); }

    void ShowView(const char* key) {
        if (QLatin1String(key) == QLatin1String("FROZENLIST") && !Form(ViewWindow::FrozenList))
            ExpectQueueRead();
        window->ShowView(QString::fromLatin1(key));
        Settle();
    }
    // The domain list with example.com opened in the mailbox view.
    void OpenMailboxes() {
        ShowView("DOMAINS");
        Select(ViewWindow::Domains, QStringLiteral("example.com"));
        View(ViewWindow::Domains)->ViewSelected();
        Settle();
        ASSERT_EQ(dynamic_cast<IMailboxView*>(Form(ViewWindow::Mailboxes))->Domain(), "example.com");
    }
    // The search view listing the accounts of example.com, as typed into its box.
    void SearchExampleCom() {
        ShowView("MAILBOXSEARCH");
        auto* search = dynamic_cast<IMailboxSearch*>(Form(ViewWindow::MailboxSearch));
        ASSERT_NE(search, nullptr);
        search->setSearchBoxText(QStringLiteral("*@example.com"));
        search->setSearchText(QStringLiteral("*@example.com"));
        View(ViewWindow::MailboxSearch)->RefreshList(true);
        Settle();
    }
    // F5 in the view: the main window's Refresh on it as the current view.
    void Refresh(const QString& view) {
        ASSERT_NE(View(view), nullptr) << view.toStdString();
        if (view == ViewWindow::FrozenList) ExpectQueueRead();
        window->setCurrentWindow(view);
        window->pWindowRefresh();
        Settle();
    }

    // Another administrator changes every list the console shows: an entry goes from the top of
    // the domain list, and each list gets a new entry at its top, so every entry the console
    // holds moves.
    void ChangeBehindTheConsole() {
        server.withState([](twtest::ServerState& s) {
            s.accounts.domains.removeIf(
                [](const twtest::FakeDomain& d) { return d.name == QLatin1String("a.com"); });
            s.accounts.domains.prepend(twtest::FakeDomain(QStringLiteral("aardvark.test"), {}));
            s.accounts.domain(QStringLiteral("example.com"))
                ->mailboxes.prepend(twtest::FakeMailbox(QStringLiteral("abe"), QStringLiteral("pw")));
            s.objects.customDomains.prepend(
                {QStringLiteral("aardvark.example"), "\"redirect\"\t\"joe@example.com\"\r\n"});
            s.accounts.pop3Links.prepend({QStringLiteral("@example.com"), QStringLiteral("joe"),
                                          QStringLiteral("pop.other.example"), QStringLiteral("other"),
                                          QStringLiteral("other-secret"), QStringLiteral("CLR")});
            twtest::addFrozenMessage(s, {"0",
                                         "1",
                                         "frozen00.tmp",
                                         "ann@example.com",
                                         "x@unreachable.example",
                                         "Subject: earlier\r\n\r\nbody\r\n",
                                         {}});
        });
    }

    template <class T> T State(const std::function<T(twtest::ServerState&)>& read) {
        T out{};
        server.withState([&](twtest::ServerState& s) { out = read(s); });
        return out;
    }
    twtest::FakeMailbox Mailbox(const char* name) {
        return State<twtest::FakeMailbox>([&](twtest::ServerState& s) {
            const twtest::FakeMailbox* m =
                s.accounts.mailbox(QStringLiteral("example.com"), QLatin1String(name));
            return m ? *m : twtest::FakeMailbox();
        });
    }
    bool Journalled(const QByteArray& part) {
        for (const QByteArray& line : server.journal())
            if (line.contains(part)) return true;
        return false;
    }
};

using Step = std::function<void(RefreshFixture&)>;

// A child whose act failed is still open: cancelled, so the test goes on to report it.
inline void CloseIfOpen(QWidget& child, QPushButton& cancel) {
    if (child.isVisible()) cancel.click();
}

// The first of two action rows moved below the second, and stored.
inline void SwapActions(QWidget& child, CustomActionList& actions, QPushButton& ok, QPushButton& cancel) {
    EXPECT_EQ(actions.count(), 2);
    if (actions.count() == 2) {
        actions.lvActions()->item(0)->setSelected(true);
        actions.MoveDown();
        ok.click();
    }
    CloseIfOpen(child, cancel);
}

inline const QString kDomains = ViewWindow::Domains;
inline const QString kMailboxes = ViewWindow::Mailboxes;

// A table row's name as a test name: what is not a letter or a digit becomes '_'.
template <class Row> std::string RowTestName(const testing::TestParamInfo<Row>& info) {
    std::string out;
    for (const char* c = info.param.name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

} // namespace refreshtest
