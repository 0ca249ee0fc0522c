// Every window of the console, opened offscreen on the sample server as the program opens it:
// on each tab, wizard page and list style, no label, button, check box, tab, list header or
// cell, combo box entry or navigation bar caption may show its text cut.
#include "TextFit.h"
#include "ConsoleState.h"
#include "PrivateFolders.h"
#include "Screenshot.h"

#include "console/domains/DomainForms.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/Security.h"
#include "console/import/ImportForms.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/MailboxListForms.h"
#include "console/mailproc/MailProcForms.h"
#include "console/online/OnlineForms.h"
#include "console/properties/PropertyForms.h"
#include "console/settings/SettingsForms.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Parent.h"
#include "controlclient/shared/CryptoAPI.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "navbar/designer/OBDesignerWindow.h"
#include "navbar/designer/fOB_ColorPicker.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

namespace {

class TextFitTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ASSERT_TRUE(folders_.isValid());

        twtest::installAccountHandlers(server);
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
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

    static void Settle() {
        twtest::PumpPasses(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The texts `w` shows cut as it is now, then on each tab and page in turn; each state's
    // picture is saved as <name>.fit[.<tab or page>].
    static QStringList CutOnEveryPage(QWidget* w, const QString& name) {
        QStringList cut;
        auto look = [&](const QString& state) {
            Settle();
            cut << twtest::describe(state.isEmpty() ? name : name + QLatin1Char('.') + state,
                                    twtest::cutTexts(w));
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

    // The view filled from the sample server (a mailbox view on example.com), in each list
    // style it offers.
    static QStringList CutInEveryListStyle(QWidget* w, const QString& name) {
        auto* view = dynamic_cast<IViewWindow*>(w);
        if (!view) return {};
        if (auto* mailboxes = dynamic_cast<IMailboxView*>(w))
            mailboxes->setDomain(QStringLiteral("example.com"));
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
            twtest::saveScreenshot(w, state + QStringLiteral(".fit"));
        }
        return cut;
    }

    // Opens a window that shows itself modally through `open`, and looks at it while it is shown.
    QStringList CutInModal(const QString& name, const std::function<void(QWidget*)>& open) {
        QStringList cut;
        QPointer<QWidget> w = platform::ui::createForm(name);
        if (!w) return {name + QStringLiteral(": not registered")};
        ui.modal(uiseam::text(name), [&cut, name](QWidget* shown) {
            cut = CutOnEveryPage(shown, name);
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

TEST_F(TextFitTest, EveryRegisteredWindowShowsItsTextsWhole) {
    const QStringList names = platform::ui::registeredFormNames();
    ASSERT_GE(names.size(), 25);
    QStringList cut;
    for (const QString& name : names) {
        QPointer<QWidget> w = platform::ui::createForm(name);
        ASSERT_TRUE(w) << name.toStdString();
        // A view shows maximised in the main window's view area, as the console shows it.
        if (dynamic_cast<IViewWindow*>(w.data())) w->resize(window->mdiArea()->size());
        w->show();
        cut << CutOnEveryPage(w, name) << CutInEveryListStyle(w, name);
        if (w) {
            w->hide();
            platform::ui::unload(w);
        }
        Settle();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextFitTest, PropertyWindowsShowTheSampleAccountsWhole) {
    // The property windows need the domain's accounts listed, as the mailbox view leaves them.
    QPointer<QWidget> list = platform::ui::createForm(QStringLiteral("fUser_List"));
    ASSERT_TRUE(list);
    dynamic_cast<IMailboxView*>(list.data())->setDomain(QStringLiteral("example.com"));
    dynamic_cast<IViewWindow*>(list.data())->RefreshList(false);

    QStringList cut;
    const std::pair<const char*, const char*> accounts[] = {{"fUser_InfoStd", "joe"},
                                                            {"fUser_InfoML", "staff"}};
    for (const auto& entry : accounts)
        cut << CutInModal(QString::fromLatin1(entry.first), [account = entry.second](QWidget* w) {
            dynamic_cast<IUserProperties*>(w)->ViewUser(QString::fromLatin1(account),
                                                        QStringLiteral("example.com"));
        });
    cut << CutInModal(QStringLiteral("fUser_Custom"), [](QWidget* w) {
        auto* custom = dynamic_cast<ICustomMailbox*>(w);
        custom->setDomain(QStringLiteral("example.com"));
        custom->setUsername(QStringLiteral("orders"));
        custom->EditCustom();
    });
    cut << CutInModal(QStringLiteral("fCustDomain_Info"), [](QWidget* w) {
        bool changed = false;
        QMetaObject::invokeMethod(w, "EditCustom", Qt::DirectConnection, Q_RETURN_ARG(bool, changed),
                                  Q_ARG(QString, QStringLiteral("lists.example.com")));
    });
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
    platform::ui::unload(list);
}

// The preferences' security tab in each state of the access security: the set-up page (the
// sample server has none), the unlock page and the filter list with a filter of each kind.
TEST_F(TextFitTest, ThePreferencesShowEachStateOfTheAccessSecurityWhole) {
    const auto security = modStartup::AccessSecurity;
    ASSERT_TRUE(security);
    ASSERT_EQ(security->CurrentMode(), Security::NotConfigured);
    QStringList cut;
    const auto look = [&](const QString& state) {
        QPointer<QWidget> w = platform::ui::createForm(QStringLiteral("fApp_Options"));
        ASSERT_TRUE(w);
        w->show();
        cut << CutOnEveryPage(w, QStringLiteral("fApp_Options.") + state);
        if (w) {
            w->hide();
            platform::ui::unload(w);
        }
        Settle();
    };
    look(QStringLiteral("notconfigured"));

    bool written = false;
    server.withState([&](twtest::ServerState& s) {
        written = twtest::serverfiles::write(
            s, QStringLiteral("\\trnwkv_security.tab"),
            "#SECURITY VERSION 1.0\nLOCK=" +
                cvcomm121::CryptoAPI().CVEncrypt(QStringLiteral("sesame")).toLatin1() +
                "\nDOMAIN=hidden.example\nUSER=nobody\nPASSWORD=secret\n");
    });
    ASSERT_TRUE(written);
    security->LoadSecurity();
    ASSERT_EQ(security->CurrentMode(), Security::Locked);
    look(QStringLiteral("locked"));
    security->UnlockSecurity(QStringLiteral("sesame"));
    ASSERT_EQ(security->CurrentMode(), Security::Unlocked);
    look(QStringLiteral("unlocked"));
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextFitTest, NavigationBarCaptionsAreWhole) {
    ctxOutlookBar* bar = window->OfficeBar();
    QStringList cut;
    const auto groups = bar->Groups();
    for (qint32 i = 1; i <= groups->Count(); ++i) {
        bar->setSelectedGroup(groups->Item(i));
        Settle();
        window->grab();
        for (const QString& caption : bar->shortenedCaptions())
            cut << groups->Item(i)->Caption() + QStringLiteral(": ") + caption;
    }
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.fit"));
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextFitTest, DesignerWindowsShowTheirTextsWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OBDesignerWindow designer;
    ASSERT_TRUE(designer.open(folder.filePath(QStringLiteral("bar.obd"))));
    designer.show();
    QStringList cut = CutOnEveryPage(&designer, QStringLiteral("OBDesignerWindow"));
    for (const QString& caption : designer.bar()->shortenedCaptions())
        cut << QStringLiteral("OBDesignerWindow bar: ") + caption;
    ui.modal(testing::_, [&cut](QWidget* host) {
        cut << CutOnEveryPage(host, QStringLiteral("PropertyPageHost"));
        host->hide();
    });
    designer.showPropertyPages();
    ui.modal(uiseam::text(QStringLiteral("fOB_ColorPicker")), [&cut](QWidget* picker) {
        cut << CutOnEveryPage(picker, QStringLiteral("fOB_ColorPicker"));
        picker->hide();
    });
    qint32 colour = 0;
    fOB_ColorPicker::instance().Init(0x8080FF, colour);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace
