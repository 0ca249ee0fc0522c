#pragma once

// The console connected to the sample server with every area's windows registered, and the ways
// the text-fit tests open a window and look at it on each of its pages and list styles.
#include "ConsoleState.h"
#include "PrivateFolders.h"
#include "Screenshot.h"
#include "TextFit.h"

#include "console/domains/DomainForms.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IViewWindow.h"
#include "console/import/ImportForms.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/online/OnlineForms.h"
#include "console/properties/PropertyForms.h"
#include "console/settings/SettingsForms.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Parent.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>

class ConsoleFit : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ASSERT_TRUE(folders_.isValid());

        twtest::installAccountHandlers(server);
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        ASSERT_TRUE(LoadMore(&failure)) << failure.toStdString();
        bool written = false;
        server.withState([&](twtest::ServerState& s) {
            written = twtest::serverfiles::write(s, QStringLiteral("\\cmdaliases\\example.com\\orders.tab"),
                                                 "\"redirect\"\t\"joe@example.com\"\r\n\"smtp\"\r\n");
        });
        ASSERT_TRUE(written);
        ASSERT_TRUE(server.start());

        // Every area's windows but the frozen queue's, whose view loads the queue through the
        // long-task window as it opens; those are looked at by their own tests.
        GeneralDialogs::Register();
        DomainForms::Register();
        MailboxListForms::Register();
        MailboxDialogForms::Register();
        PropertyForms::Register();
        SettingsForms::Register();
        MailProcForms::Register();
        OnlineForms::Register();
        ImportForms::Register();

        MakeStartupObjects();

        window = new fApp_Parent;
        ASSERT_TRUE(window->Load(modStartup::Preferences.get()));
        window->resize(1000, 700);
        window->show();
        window->tmrConnection().stop();

        const auto entry = modStartup::Profiles->Add(QStringLiteral("Sample"), twtest::FakeCorvane::address(),
                                                     server.port(), true, true);
        entry->Username(twtest::SampleAccount);
        entry->Password(twtest::SamplePassword);
        window->ConnectProfile(QStringLiteral("Sample"));
        ASSERT_TRUE(window->Connected());
        Settle();
    }
    void TearDown() override {
        CloseConsole(window.data());
        for (const QString& name : platform::ui::registeredFormNames())
            platform::ui::registerFormCreator(name, {});
        ConsoleState::TearDown();
    }

    // What a test adds to the sample server before it starts; false, with what failed, when the
    // server refuses it.
    virtual bool LoadMore(QString* /*failure*/) { return true; }

    static void Settle() {
        twtest::PumpPasses(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A further look at a window in one state (named as the pictures are): what is wrong there.
    using Check = std::function<QStringList(QWidget* w, const QString& state)>;

    // The texts `w` shows cut as it is now, then on each tab and page in turn, and what `more`
    // finds in each state; each state's picture is saved as <name>.fit[.<tab or page>].
    static QStringList CutOnEveryPage(QWidget* w, const QString& name, const Check& more = {}) {
        QStringList cut;
        auto look = [&](const QString& state) {
            Settle();
            const QString shown = state.isEmpty() ? name : name + QLatin1Char('.') + state;
            cut << twtest::describe(shown, twtest::cutTexts(w));
            if (more) cut << more(w, shown);
        };
        look(QString());
        twtest::saveScreenshot(w, name + QStringLiteral(".fit"));
        // Shows each page of a tab strip, tab widget or page stack, and the first one again.
        auto everyPage = [&](int count, int was, const std::function<void(int)>& select,
                             const std::function<QString(int)>& label) {
            for (int i = 0; i < count; ++i) {
                select(i);
                look(label(i));
                twtest::saveScreenshot(w, name + QStringLiteral(".fit.") + label(i));
            }
            select(was);
        };
        for (auto* strip : w->findChildren<platform::comctl::TabStrip*>())
            everyPage(
                strip->count(), strip->selectedIndex(), [strip](int i) { strip->setSelectedIndex(i); },
                [strip](int i) { return strip->key(i); });
        for (auto* tabs : w->findChildren<QTabWidget*>())
            everyPage(
                tabs->count(), tabs->currentIndex(), [tabs](int i) { tabs->setCurrentIndex(i); },
                [](int i) { return QStringLiteral("tab%1").arg(i); });
        for (auto* pages : w->findChildren<QStackedWidget*>())
            if (!qobject_cast<QTabWidget*>(pages->parentWidget()))
                everyPage(
                    pages->count(), pages->currentIndex(), [pages](int i) { pages->setCurrentIndex(i); },
                    [](int i) { return QStringLiteral("page%1").arg(i + 1); });
        cut.removeDuplicates();
        return cut;
    }

    // The view filled from the server (a mailbox view on `domain`), in each list style it offers.
    static QStringList CutInEveryListStyle(QWidget* w, const QString& name,
                                           const QString& domain = QStringLiteral("example.com"),
                                           const Check& more = {}) {
        auto* view = dynamic_cast<IViewWindow*>(w);
        if (!view) return {};
        if (auto* mailboxes = dynamic_cast<IMailboxView*>(w)) mailboxes->setDomain(domain);
        view->RefreshList(false);
        QStringList cut;
        // In the order of the list styles' numbers.
        const std::pair<bool, const char*> styles[] = {{view->ViewLarge(), "large"},
                                                       {view->ViewDetails(), "details"},
                                                       {view->ViewSmall(), "small"},
                                                       {view->ViewList(), "list"}};
        for (int style = 0; style < 4; ++style) {
            if (!styles[style].first) continue;
            view->setListStyle(style);
            Settle();
            const QString state = name + QLatin1Char('.') + QLatin1String(styles[style].second);
            cut << twtest::describe(state, twtest::cutTexts(w));
            if (more) cut << more(w, state);
            twtest::saveScreenshot(w, state + QStringLiteral(".fit"));
        }
        return cut;
    }

    // Opens a window that shows itself modally through `open`, and looks at it while it is shown.
    // Its pictures are named after `shownAs`, or the window when that is empty.
    QStringList CutInModal(const QString& name, const std::function<void(QWidget*)>& open,
                           const Check& more = {}, const QString& shownAs = QString()) {
        QStringList cut;
        QPointer<QWidget> w = platform::ui::createForm(name);
        if (!w) return {name + QStringLiteral(": not registered")};
        const QString picture = shownAs.isEmpty() ? name : shownAs;
        ui.modal(uiseam::text(name), [&cut, picture, &more](QWidget* shown) {
            cut = CutOnEveryPage(shown, picture, more);
            shown->hide();
        });
        open(w);
        if (w) platform::ui::unload(w);
        Settle();
        return cut;
    }

    twtest::FakeCorvane server;
    QPointer<fApp_Parent> window;

private:
    // The registry and the server profiles, the test's own.
    PrivateFolders folders_{true};
};
