/*
 * Drives the set-up, filter, login and new-password dialogs against a fake server and checks what
 * each one shows, stores and hands back. A test scripts the expected message boxes and modal steps
 * in `ui` before it clicks or makes the blocking call, because those boxes come up inside that
 * call. The dialogs and the tests share one Security object through modStartup::AccessSecurity, so
 * a lock changed by a dialog is visible in the fixture's `security`. The server side is checked
 * through the security file and the journal of requests.
 */
#include "ConnectedConsole.h"
#include "Screenshot.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/shell/IOptionsWindow.h"
#include "console/shell/fApp_PasswordVerify.h"
#include "console/shell/fSecurity_FiltersAdd.h"
#include "console/shell/fSecurity_Password.h"
#include "console/shell/fSecurity_Setup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using platform::ui::Icon;
using twtest::ServerState;
using uiseam::text;

namespace {

const char* kSecurityPath = "\\trnwkv_security.tab";

// The options window as far as the set-up needs it.
class OptionsWindow : public QWidget, public IOptionsWindow {
    Q_OBJECT
public:
    // The object name is set before the registration, so the form already carries
    // ShellWindow::Options when it joins the loaded forms.
    OptionsWindow() {
        setObjectName(ShellWindow::Options);
        platform::ui::registerForm(this);
    }
    // The test holds this window on its stack, so the registration made in the constructor is
    // undone when the scope ends.
    ~OptionsWindow() override { platform::ui::unload(this); }
    void RefreshView() override { ++refreshed; }
    void TabSelect(const QString&) override {}
    void SetFocus() override {}
    // Counts RefreshView calls, which lets a test tell one refresh from none or from several.
    int refreshed = 0;
};

// The mailbox has to exist before DomainList runs: that call fetches the domains the filter dialog
// later shows without asking the server again. The operations object is set first because the call
// goes through it. The domain a.com, which the filter tests also expect, is not added here but
// comes with the connected base fixture.
class SecurityDialogs : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        server.withState([](ServerState& s) {
            s.accounts.addMailbox(QStringLiteral("1abc.com"), QStringLiteral("ann"), QStringLiteral("pw"));
        });
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        // Handing over the same shared pointer makes the dialogs work on the object the test
        // inspects.
        modStartup::AccessSecurity = security;
    }
    // Reads the file from the fake server's state, not through the console. A missing file gives
    // "(none)", which keeps "never written" apart from "written empty".
    QByteArray securityFile() {
        return State(
            [](ServerState& s) { return twtest::serverfiles::read(s, kSecurityPath).value_or("(none)"); });
    }

    // gtest builds a new fixture object for each test, so a lock, filter or mode set in one test
    // does not reach the next.
    std::shared_ptr<Security> security = std::make_shared<Security>();
};

// The texts for the two password boxes: `first` goes into txtPassword()[0], `second` into the
// confirmation box txtPassword()[1].
struct Entry {
    QString first;
    QString second;
};

} // namespace

TEST_F(SecurityDialogs, SetupRefusesBadPasswordsAndWritesNothing) {
    struct Case {
        Entry typed;
        const char* box;
        const char* secondAfter;
    };
    // "abcd" is one character short of five. "Secret1" and "secret1" differ only in case, so the
    // comparison is case-sensitive, and this is the one refusal that empties the second box. " ab
    // cd " has seven characters and matches, so it gets past both of those checks and is refused
    // for the blank that remains inside after trimming.
    const Case cases[] = {
        {{"abcd", "abcd"}, "Your password must be at least 5 characters long.", "abcd"},
        {{"Secret1", "secret1"}, "Your passwords do not match.", ""},
        {{" ab cd ", " ab cd "}, "Invalid password.", " ab cd "},
    };
    // A known lock is put in place first, so a refusal that still replaced it would show up.
    security->SecurityLock(QStringLiteral("old"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // QPointer turns null if the dialog is deleted, so the check after the click fails cleanly
        // when a refusal closes the dialog, with no access to a dead object.
        QPointer<fSecurity_Setup> setup = new fSecurity_Setup;
        setup->show();
        setup->txtPassword()[0]->setText(c.typed.first);
        setup->txtPassword()[1]->setText(c.typed.second);
        ui.message(text(c.box)).icon(Icon::Exclamation);
        setup->cmdOk()->click();
        EXPECT_TRUE(ui.done());
        ASSERT_TRUE(setup && setup->isVisible());
        EXPECT_EQ(setup->txtPassword()[1]->text(), c.secondAfter);
        EXPECT_EQ(security->SecurityLock(), "old");
        // Cancel must unload the form; it also leaves no dialog behind for the next case.
        setup->cmdCancel()->click();
        EXPECT_FALSE(platform::ui::isFormLoaded(setup));
    }
    EXPECT_EQ(securityFile(), "(none)");
}

TEST_F(SecurityDialogs, SetupWritesTheLockAsTypedThenStartsLocked) {
    OptionsWindow options;
    // Added before the set-up runs, so the saved file must carry this entry as well, on a DOMAIN
    // line after the LOCK line.
    security->Add(QStringLiteral("hidden.com"), SecurityKey::Domain);
    QPointer<fSecurity_Setup> setup = new fSecurity_Setup;
    setup->show();
    // Five blanks and a letter: the length counts blanks, the blank test looks at the trimmed text.
    setup->txtPassword()[0]->setText(QStringLiteral("     a"));
    setup->txtPassword()[1]->setText(QStringLiteral("     a"));
    // The picture is taken before OK, since a successful OK unloads the form.
    EXPECT_FALSE(twtest::saveScreenshot(setup, QStringLiteral("fSecurity_Setup")).isEmpty());
    ui.message(text("Security has been applied.")).icon(Icon::Information);
    setup->cmdOk()->click();
    EXPECT_TRUE(ui.done());
    // The expected lock is built from all six characters, leading blanks included, and not from
    // the trimmed "a".
    const QString lock = cvcomm121::CryptoAPI().CVEncrypt(QStringLiteral("     a"));
    // The server keeps its files with LF line ends.
    EXPECT_EQ(securityFile(), "#SECURITY VERSION 1.0\nLOCK=" + lock.toLatin1() + "\nDOMAIN=hidden.com\n");
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(panelText, "Extended Security enabled.");
    // The log is searched for the two passing messages because the status text itself has already
    // moved on to "Connected." when the click returns.
    EXPECT_TRUE(statusLog.contains("Saving security configuration..."));
    EXPECT_TRUE(statusLog.contains("Applying security configuration..."));
    EXPECT_EQ(statusText, "Connected.");
    EXPECT_EQ(options.refreshed, 1);
    EXPECT_FALSE(platform::ui::isFormLoaded(setup));
}

TEST_F(SecurityDialogs, SetupKeepsTheOldLockWhenNothingIsWritten) {
    // The last case plants these bytes on the server and they must still be there at the end.
    // Their CRLF ends also differ from the LF ends of a file saved through the dialog.
    const QByteArray unreadable = "#SECURITY VERSION 1.0\r\nLOCK=00\r\n";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Each `arrange` sets up one reason why saving cannot happen and scripts the box that reports
    // it. The case that plants the file comes last, so the file comparison after the loop sees its
    // bytes.
    const Case cases[] = {
        {"another operation runs",
         [this] {
             // Marks the connection as busy; ShowIdle at the end of the round takes this back.
             ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
             ui.message(text("The server is still busy with another operation.  Please try again once it has "
                             "finished."));
         }},
        {"the write fails",
         [this] {
             FailFileCommand("CFGFILESET");
             ui.message(text("Could not save security information.")).icon(Icon::Exclamation);
         }},
        {"the server's security file could not be read",
         [&] {
             // The order counts: the file is stored, its reading is made to fail, and only then is
             // it loaded. The box is scripted after LoadSecurity because it is expected from the
             // click on OK, not from the load.
             State([&](ServerState& s) { return twtest::serverfiles::write(s, kSecurityPath, unreadable); });
             FailFileCommand("CFGFILEGET");
             security->LoadSecurity();
             ui.message(testing::HasSubstr("could not be read")).icon(Icon::Exclamation);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each round, so that every case starts from the same lock and none depends
        // on the one before.
        security->SecurityLock(QStringLiteral("old"));
        c.arrange();
        QPointer<fSecurity_Setup> setup = new fSecurity_Setup;
        setup->show();
        setup->txtPassword()[0]->setText(QStringLiteral("sesame"));
        setup->txtPassword()[1]->setText(QStringLiteral("sesame"));
        setup->cmdOk()->click();
        EXPECT_TRUE(ui.done());
        // The new password "sesame" must not stay in memory when it did not reach the server;
        // otherwise the console would hold a lock that the file does not.
        EXPECT_EQ(security->SecurityLock(), "old");
        EXPECT_NE(security->CurrentMode(), Security::Locked);
        ASSERT_TRUE(setup && setup->isVisible());
        setup->cmdCancel()->click();
        // Ends the busy state of the first case, which would otherwise get the later cases refused
        // for the wrong reason.
        ServerConnection::Current().ShowIdle();
    }
    EXPECT_EQ(securityFile(), unreadable);
}

TEST_F(SecurityDialogs, FilterDialogListsDomainsWithoutBracesAndAsksTheServerNothing) {
    // Taken before the dialog is built, so a request sent from its constructor would lengthen the
    // journal and fail the next check.
    const int sent = server.journalSize();
    fSecurity_FiltersAdd dialog;
    EXPECT_EQ(server.journalSize(), sent);
    ASSERT_EQ(dialog.cmbDomain()->count(), 2);
    EXPECT_EQ(dialog.cmbDomain()->itemText(0), "a.com");
    EXPECT_EQ(dialog.cmbDomain()->itemText(1), "1abc.com");
    EXPECT_EQ(dialog.cmbDomain()->currentIndex(), 0);
    EXPECT_EQ(dialog.lblOption()->text(), "Username");
    EXPECT_TRUE(dialog.optUsername()->isChecked());
    dialog.optDomain()->click();
    EXPECT_EQ(dialog.lblOption()->text(), "Domain");
    // The dialog has not been shown yet, so isVisible would be false for each child. isVisibleTo
    // tells whether the child would appear once its dialog does.
    EXPECT_FALSE(dialog.txtUsername()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.cmbDomain()->isVisibleTo(&dialog));
    dialog.show();
    EXPECT_FALSE(twtest::saveScreenshot(&dialog, QStringLiteral("fSecurity_FiltersAdd")).isEmpty());
}

TEST_F(SecurityDialogs, FilterDialogChecksEachKindAndHandsBackTheFilter) {
    // `kind` is the number GetFilter reports: 0 for a domain, 1 for a username, 2 for a password.
    // It is expected for refused entries too; `keyword` counts only for accepted ones.
    struct Case {
        const char* option;
        QString typed;
        const char* refusal; // nullptr: accepted
        qint32 kind;
        QString keyword;
    };
    // Blanks around an accepted name or password are kept: " joe " comes back with both. A
    // password may contain "=" but no inner blank. For a domain the typed text plays no part; the
    // result is the second entry of the list, "1abc.com".
    const Case cases[] = {
        {"optUsername", "joe@a.com", "Invalid mailbox name.", 1, ""},
        {"optUsername", ".joe", "Invalid mailbox name.", 1, ""},
        {"optPassword", "   ", "Blank passwords are not allowed.", 2, ""},
        {"optPassword", "a b", "Invalid password.", 2, ""},
        {"optUsername", " joe ", nullptr, 1, " joe "},
        {"optPassword", " p=w ", nullptr, 2, " p=w "},
        {"optDomain", "", nullptr, 0, "1abc.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto* dialog = new fSecurity_FiltersAdd;
        // Runs while GetFilter waits. Both text boxes get the same text, so the chosen option
        // alone decides which check applies.
        ui.modal("fSecurity_FiltersAdd", [&](QWidget*) {
            dialog->findChild<QRadioButton*>(c.option)->click();
            dialog->txtUsername()->setText(c.typed);
            dialog->txtPassword()->setText(c.typed);
            dialog->cmbDomain()->setCurrentIndex(1);
            dialog->cmdOk()->click();
            // A refusal leaves the dialog open, and GetFilter would go on waiting; Cancel ends it.
            // After an accepted entry the dialog is already hidden.
            if (dialog->isVisible()) dialog->cmdCancel()->click();
        });
        if (c.refusal) ui.message(text(c.refusal));
        // Start values that no case expects back, so an output GetFilter failed to set cannot pass
        // as a result.
        QString keyword = QStringLiteral("untouched");
        qint32 kind = -1;
        EXPECT_EQ(dialog->GetFilter(keyword, kind), c.refusal == nullptr);
        EXPECT_EQ(kind, c.kind);
        if (!c.refusal) {
            EXPECT_EQ(keyword, c.keyword);
        }
        EXPECT_TRUE(ui.done());
        platform::ui::unload(dialog);
    }
}

TEST_F(SecurityDialogs, FilterDialogWithoutDomainsHandsBackAnEmptyDomain) {
    ServerConnection::Current().Server()->Disconnect(); // a fresh server object holds no domains
    ServerConnection::Current().setServer(nullptr);
    auto* dialog = new fSecurity_FiltersAdd;
    // With an empty list there is no current entry, yet OK is accepted: the keyword changes from
    // "untouched" to the empty text and the kind is 0.
    EXPECT_EQ(dialog->cmbDomain()->count(), 0);
    ui.modal("fSecurity_FiltersAdd", [&](QWidget*) {
        dialog->optDomain()->click();
        dialog->cmdOk()->click();
    });
    QString keyword = QStringLiteral("untouched");
    qint32 kind = -1;
    EXPECT_TRUE(dialog->GetFilter(keyword, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(keyword, "");
    platform::ui::unload(dialog);
}

TEST_F(SecurityDialogs, SecurityLoginHandsBackTheTextAsTyped) {
    // Pairs of typed text and whether OK ends the dialog. An empty text is accepted with OK,
    // blanks are kept, and after Cancel the call returns false but still hands back "typed".
    const std::pair<QString, bool> cases[] = {{"", true}, {" sesame ", true}, {"typed", false}};
    for (const auto& [typed, confirm] : cases) {
        auto* dialog = new fSecurity_Password;
        EXPECT_EQ(dialog->windowTitle(), platform::ui::productName());
        ui.modal("fSecurity_Password", [&](QWidget*) {
            dialog->txtPassword()->setText(typed);
            if (!typed.isEmpty() && confirm) {
                EXPECT_FALSE(twtest::saveScreenshot(dialog, QStringLiteral("fSecurity_Password")).isEmpty());
            }
            (confirm ? dialog->cmdOk() : dialog->cmdCancel())->click();
        });
        QString password;
        EXPECT_EQ(dialog->QueryPassword(password), confirm);
        EXPECT_EQ(password, typed);
        platform::ui::unload(dialog);
    }
}

// A lost connection unloads every form; a login it unloaded never opens the settings, even
// when OK had been pressed, and hands back nothing.
TEST_F(SecurityDialogs, SecurityLoginUnloadedDuringTheWaitIsNeverTakenAsTyped) {
    // The second round presses OK before the unload, so an answer already given must be dropped as
    // well.
    for (const bool pressedOk : {false, true}) {
        SCOPED_TRACE(pressedOk ? "OK pressed first" : "still open");
        QPointer<fSecurity_Password> dialog = new fSecurity_Password;
        ui.modal("fSecurity_Password", [&](QWidget*) {
            dialog->txtPassword()->setText(QStringLiteral("sesame"));
            if (pressedOk) dialog->cmdOk()->click();
            platform::ui::unload(dialog);
        });
        QString password;
        EXPECT_FALSE(dialog->QueryPassword(password));
        EXPECT_TRUE(password.isEmpty());
        // The unload inside the wait may already have deleted the dialog; the QPointer is null
        // then and there is nothing left to release.
        if (dialog) platform::ui::unload(dialog);
    }
}

TEST_F(SecurityDialogs, NewPasswordComparesTrimmedBoxesAndHandsBackWhatItChecked) {
    struct Case {
        Entry typed;
        bool allowBlank;
        const char* refusal;
        QString handedBack;
    };
    // Trimming makes " pass1 " equal to "pass1". "abc" and "ABC" do not match, and the first box
    // is handed back all the same. An empty text and two blanks do match once trimmed, so that
    // pair is refused for being blank; with `allowBlank` set, an empty pair passes.
    const Case cases[] = {
        {{" pass1 ", "pass1"}, false, nullptr, "pass1"},
        {{"abc", "ABC"}, false, "The passwords do not match.", "abc"},
        {{"", "  "}, false, "Blank passwords are not allowed.", ""},
        {{"", ""}, true, nullptr, ""},
        {{"a b", "a b"}, false, "Invalid password.", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.first.toStdString());
        auto* dialog = new fApp_PasswordVerify;
        QString secondAfter;
        ui.modal("fApp_PasswordVerify", [&](QWidget*) {
            dialog->txtPassword()[0]->setText(c.typed.first);
            dialog->txtPassword()[1]->setText(c.typed.second);
            dialog->cmdOk()->click();
            // Read right after OK, before Cancel can close the dialog, to catch what the refusal
            // itself did to the box.
            secondAfter = dialog->txtPassword()[1]->text();
            if (dialog->isVisible()) dialog->cmdCancel()->click();
        });
        if (c.refusal) ui.message(text(c.refusal));
        QString password;
        EXPECT_EQ(dialog->VerifyPassword(password, c.allowBlank, false), c.refusal == nullptr);
        EXPECT_EQ(password, c.handedBack);
        if (c.refusal == QLatin1String("The passwords do not match.")) {
            EXPECT_EQ(secondAfter, "");
        }
        EXPECT_TRUE(ui.done());
        platform::ui::unload(dialog);
    }
    // Collected over all rounds: the two accepted cases show no box, so exactly three icons
    // remain, in the order mismatch, blank, invalid.
    QList<Icon> icons;
    for (const uiseam::Shown& shown : ui.shown())
        if (shown.kind == uiseam::Shown::Kind::Message) icons << shown.message.icon;
    EXPECT_EQ(icons, (QList<Icon>{Icon::Information, Icon::Information, Icon::Exclamation}));
}

TEST_F(SecurityDialogs, NewPasswordInVerifyModeStartsInTheConfirmationBox) {
    auto* dialog = new fApp_PasswordVerify;
    QList<QWidget*> chain;
    QWidget* focused = nullptr;
    ui.modal("fApp_PasswordVerify", [&](QWidget*) {
        focused = dialog->focusWidget();
        // Follows the focus ring once round, beginning at the confirmation box and keeping only
        // widgets that Tab can reach. The test stands at the end of the loop because start and end
        // are the same widget.
        QWidget* w = dialog->txtPassword()[1];
        do {
            if (w->focusPolicy() & Qt::TabFocus) chain << w;
            w = w->nextInFocusChain();
        } while (w != dialog->txtPassword()[1]);
        dialog->txtPassword()[1]->setText(QStringLiteral("given"));
        EXPECT_FALSE(twtest::saveScreenshot(dialog, IPasswordEntry::WindowName).isEmpty());
        dialog->cmdOk()->click();
    });
    QString password = QStringLiteral("given");
    EXPECT_TRUE(dialog->VerifyPassword(password, false, true));
    // The password passed in was put into the first box, so the user only has to repeat it in the
    // second.
    EXPECT_EQ(dialog->txtPassword()[0]->text(), "given");
    EXPECT_EQ(focused, dialog->txtPassword()[1]);
    EXPECT_EQ(chain, (QList<QWidget*>{dialog->txtPassword()[1], dialog->cmdOk(), dialog->cmdCancel(),
                                      dialog->txtPassword()[0]}));
    platform::ui::unload(dialog);
}

#include "SecurityDialogsTest.moc"
