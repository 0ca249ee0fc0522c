// Every window of the console, opened offscreen on the sample server as the program opens it:
// on each tab, wizard page and list style, no label, button, check box, tab, list header or
// cell, combo box entry or navigation bar caption may show its text cut.
#include "FitFixture.h"

#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/Security.h"
#include "console/foundation/modGeneral.h"
#include "controlclient/shared/CryptoAPI.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "navbar/designer/OBDesignerWindow.h"
#include "navbar/designer/fOB_ColorPicker.h"
#include "platform/ui/MdiHost.h"

#include <QTemporaryDir>

namespace {

// An empty subclass gives these tests a suite name of their own; what they share, such as the main
// window, the sample server and the handlers for modal windows, is inherited.
class TextFitTest : public ConsoleFit {};

// Windows are created by their registered names, so a newly registered form is covered without a
// change here. The findings of all windows gather in one list, and a single run reports every cut
// text instead of stopping at the first window.
TEST_F(TextFitTest, EveryRegisteredWindowShowsItsTextsWhole) {
    const QStringList names = platform::ui::registeredFormNames();
    // A lower bound, because with an empty or half-filled registry the loop would find nothing cut
    // and the test would pass without having looked.
    ASSERT_GE(names.size(), 25);
    QStringList cut;
    for (const QString& name : names) {
        // QPointer turns null if the window is destroyed while its pages are walked, which is why
        // it is tested again before hide and unload.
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

// The mailbox list is filled first and unloaded last, so it stays alive while the property windows
// are open. Each window is then opened with the callback that loads its sample account.
TEST_F(TextFitTest, PropertyWindowsShowTheSampleAccountsWhole) {
    // The property windows need the domain's accounts listed, as the mailbox view leaves them.
    QPointer<QWidget> list = platform::ui::createForm(ViewWindow::Mailboxes);
    ASSERT_TRUE(list);
    dynamic_cast<IMailboxView*>(list.data())->setDomain(QStringLiteral("example.com"));
    dynamic_cast<IViewWindow*>(list.data())->RefreshList(false);

    QStringList cut;
    const std::pair<const char*, const char*> accounts[] = {{"fUser_InfoStd", "joe"},
                                                            {"fUser_InfoML", "staff"}};
    // The account is copied into the lambda as a pointer to a string literal, so it stays valid
    // whenever the callback runs.
    for (const auto& entry : accounts)
        cut << CutInModal(QString::fromLatin1(entry.first), [account = entry.second](QWidget* w) {
            dynamic_cast<IUserProperties*>(w)->ViewUser(QString::fromLatin1(account),
                                                        QStringLiteral("example.com"));
        });
    // The domain and user name are set before EditCustom is called, since the call itself takes no
    // arguments to say which delivery is meant.
    cut << CutInModal(ICustomMailbox::WindowName, [](QWidget* w) {
        auto* custom = dynamic_cast<ICustomMailbox*>(w);
        custom->setDomain(QStringLiteral("example.com"));
        custom->setUsername(QStringLiteral("orders"));
        custom->EditCustom();
    });
    cut << CutInModal(ICustomDomainEditor::WindowName, [](QWidget* w) {
        bool changed = false;
        // EditCustom is called by name through the meta-object. The direct connection runs it
        // before invokeMethod returns, which a return argument needs; its value is not looked at
        // here.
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
    // Each call builds a new preferences window, so the page is made for the mode in force at that
    // moment. A failed ASSERT inside the lambda leaves only the lambda, not the whole test.
    const auto look = [&](const QString& state) {
        QPointer<QWidget> w = platform::ui::createForm(ShellWindow::Options);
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
    // The result is carried out in a captured flag and asserted after the callback. The LOCK line
    // holds the encrypted form of the same word that UnlockSecurity is given below; change one and
    // the other must follow.
    server.withState([&](twtest::ServerState& s) {
        written = twtest::serverfiles::write(
            s, QStringLiteral("\\trnwkv_security.tab"),
            "#SECURITY VERSION 1.0\nLOCK=" +
                cvcomm121::CryptoAPI().CVEncrypt(QStringLiteral("sesame")).toLatin1() +
                "\nDOMAIN=hidden.example\nUSER=nobody\nPASSWORD=secret\n");
    });
    ASSERT_TRUE(written);
    // Loading comes after the write, so the mode moves from NotConfigured to Locked; the right
    // password then moves it to Unlocked. The three looks depend on this order.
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
    // Groups are numbered from 1, so the loop includes Count itself; with three groups it visits
    // 1, 2 and 3.
    for (qint32 i = 1; i <= groups->Count(); ++i) {
        bar->setSelectedGroup(groups->Item(i));
        Settle();
        // The picture is thrown away: grabbing forces the window to paint with the newly selected
        // group before the bar is asked which captions it shortened.
        window->grab();
        for (const QString& caption : bar->shortenedCaptions())
            cut << groups->Item(i)->Caption() + QStringLiteral(": ") + caption;
    }
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.fit"));
    // Entries begin with the group's caption, so the same shortened caption under two differently
    // named groups stays as two findings; only exact repeats go.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextFitTest, DesignerWindowsShowTheirTextsWhole) {
    // Declared before the designer, so the folder is deleted only after the designer has been
    // destroyed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OBDesignerWindow designer;
    ASSERT_TRUE(designer.open(folder.filePath(QStringLiteral("bar.obd"))));
    designer.show();
    QStringList cut = CutOnEveryPage(&designer, QStringLiteral("OBDesignerWindow"));
    for (const QString& caption : designer.bar()->shortenedCaptions())
        cut << QStringLiteral("OBDesignerWindow bar: ") + caption;
    // The handler has to be in place before showPropertyPages opens the modal window. It hides the
    // host after checking it, so that the modal window does not stay open and hold up the test.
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
