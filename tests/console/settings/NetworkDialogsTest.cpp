/*
 * Plays the user in the network entry dialogs of the settings editor and checks what each hands
 * back. A test puts starting values in variables, and Run takes a new dialog, a callback that
 * works its controls, and a getter that receives those variables. The starting values decide how
 * the dialog looks, and after a confirmation the same variables hold the result. Run gives true
 * where the callback confirms and false where it cancels. Message boxes and nested dialogs are
 * announced on ui before the click that raises them.
 */
#include "SettingsDialogFixture.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/settings/ActionOptions.h"
#include "console/settings/DelayBox.h"
#include "console/settings/WhiteListOptions.h"
#include "console/settings/fConfig_HNWhiteList.h"
#include "console/settings/fConfig_IPMap.h"
#include "console/settings/fConfig_InputBox_CIDR.h"
#include "console/settings/fConfig_RBL.h"
#include "console/settings/fConfig_SMTPRelay.h"
#include "console/settings/fConfig_Spammers.h"
#include "console/settings/fConfig_WhiteList.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

using uiseam::Icon;
using uiseam::text;

namespace {

class NetworkDialogs : public SettingsDialogFixture {
protected:
    // The three references go in and out: the getter passes them to the dialog as starting values
    // and leaves the result in them. An empty address opens the dialog without a network to start
    // from.
    bool Spammers(QString& address, QString& mask, qint32& code,
                  const std::function<void(fConfig_Spammers&)>& drive) {
        return Run<fConfig_Spammers>(new fConfig_Spammers, drive,
                                     [&](fConfig_Spammers& w) { return w.GetNetwork(address, mask, code); });
    }
    // A server name that is already filled locks the name box, so a test that wants to type a name
    // has to pass an empty one.
    bool RBL(QString& server, qint32& action, const std::function<void(fConfig_RBL&)>& drive) {
        return Run<fConfig_RBL>(new fConfig_RBL, drive,
                                [&](fConfig_RBL& w) { return w.GetRBL(server, action); });
    }
    // Only the sign of step counts, and one call is one click. The upper half of the control steps
    // up and the lower half down, so the click lands 2 pixels below the top or 3 above the bottom:
    // at a height of 20, y is 2 or 17.
    static void Spin(ctxUpDown* spin, int step) {
        QTest::mouseClick(spin, Qt::LeftButton, {},
                          QPoint(spin->width() / 2, step > 0 ? 2 : spin->height() - 3));
    }
};

} // namespace

// Runs the restriction dialog for a new and for an existing entry, then the relay dialog, which
// deals in address and mask alone.
TEST_F(NetworkDialogs, RestrictionsAndRelaysHandBackTheirAddresses) {
    QString address, mask;
    bool allowed = false;
    // The address is empty, so this is an entry to add. Confirmed untouched it gives zeros for
    // address and mask, and allowed comes back true although it went in false: a new entry starts
    // as permitted, whatever the caller passed.
    EXPECT_TRUE(Run<fConfig_IPMap>(
        new fConfig_IPMap,
        [](fConfig_IPMap& w) {
            EXPECT_EQ(w.windowTitle(), "IP Address Restriction");
            EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_IPMap"));
            // The key goes to the dialog itself and not to the button, so this also checks that
            // Return confirms.
            QTest::keyClick(&w, Qt::Key_Return);
        },
        [&](fConfig_IPMap& w) { return w.GetAddress(address, mask, allowed); }));
    EXPECT_EQ(address, "0.0.0.0");
    EXPECT_EQ(mask, "0.0.0.0");
    EXPECT_TRUE(allowed);

    // A filled address turns the same dialog into an update. The false in allowed has to show as
    // option 1, and the click on option 0 below has to turn it into true.
    address = QStringLiteral("10.1.2.0");
    mask = QStringLiteral("255.255.255.0");
    allowed = false;
    EXPECT_TRUE(Run<fConfig_IPMap>(
        new fConfig_IPMap,
        [](fConfig_IPMap& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
            EXPECT_TRUE(w.optPermission(1)->isChecked());
            EXPECT_TRUE(w.ipcAddress()->isEnabled());
            EXPECT_EQ(w.ipcAddress()->IPAddress(), "10.1.2.0");
            w.ipcSubnetMask()->setIPAddress(QStringLiteral("255.255.0.0"));
            w.optPermission(0)->click();
            w.cmdUpdate()->click();
        },
        [&](fConfig_IPMap& w) { return w.GetAddress(address, mask, allowed); }));
    EXPECT_EQ(mask, "255.255.0.0");
    EXPECT_TRUE(allowed);

    // Here just the address is edited. The mask must come back as it went in, which shows that the
    // dialog loads both values and not only the one the user touches.
    address = QStringLiteral("192.168.0.0");
    mask = QStringLiteral("255.255.0.0");
    EXPECT_TRUE(Run<fConfig_SMTPRelay>(
        new fConfig_SMTPRelay,
        [](fConfig_SMTPRelay& w) {
            EXPECT_EQ(w.windowTitle(), "Client Allowed to Relay");
            // Relay entries have no permit or deny choice, so a radio button here would mean the
            // restriction layout was shown.
            EXPECT_EQ(w.findChild<QRadioButton*>(), nullptr);
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_SMTPRelay"));
            w.ipcAddress()->setIPAddress(QStringLiteral("192.168.1.0"));
            w.cmdUpdate()->click();
        },
        [&](fConfig_SMTPRelay& w) { return w.GetAddress(address, mask); }));
    EXPECT_EQ(address, "192.168.1.0");
    EXPECT_EQ(mask, "255.255.0.0");

    // Cancel is reported through the return value alone; the variables are not looked at
    // afterwards.
    EXPECT_FALSE(Run<fConfig_SMTPRelay>(
        new fConfig_SMTPRelay, [](fConfig_SMTPRelay& w) { w.cmdCancel()->click(); },
        [&](fConfig_SMTPRelay& w) { return w.GetAddress(address, mask); }));
}

// One number carries both the chosen action and the delay. Each case goes in as a stored code, is
// confirmed without a change, and comes out in normal form, so codes outside the usual values are
// brought into line by a mere confirmation.
TEST_F(NetworkDialogs, ActionCodesTravelBothWays) {
    struct Case {
        bool rbl;
        qint32 in;
        int option;
        const char* shown; // the delay box, null when it stays disabled
        qint32 out;
    };
    // Option 2 is the delay, stored as a negative number. The two dialogs differ in the rest: for
    // spammers 0 is option 1 and a positive code is option 0, so 5 comes back as 1. For RBL 0 is
    // option 0, 1 is option 1, and 7 is read as a delay and comes back as -7. They also differ on
    // -120: spammers show 120 and cut it on confirming, RBL shows 60 from the start.
    const Case cases[] = {
        {false, -30, 2, "30", -30},   {false, 5, 0, nullptr, 1},  {false, 0, 1, nullptr, 0},
        {false, -120, 2, "120", -60}, {true, -120, 2, "60", -60}, {true, 7, 2, "7", -7},
        {true, 0, 0, nullptr, 0},     {true, 1, 1, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rbl ? "RBL " : "spammers ") + std::to_string(c.in));
        // Both dialogs hold the same ActionOptions part, so one check serves both. The box and its
        // label have to be enabled together, and the text is compared only for cases with a delay.
        auto check = [&](ActionOptions* actions) {
            EXPECT_TRUE(actions->option(c.option)->isChecked());
            EXPECT_EQ(actions->seconds()->isEnabled(), c.shown != nullptr);
            EXPECT_EQ(actions->label()->isEnabled(), c.shown != nullptr);
            if (c.shown) {
                EXPECT_EQ(actions->seconds()->text(), c.shown);
            }
        };
        // The cases are const and the getter writes its result into the variable it is given, so
        // each round works on a copy.
        qint32 code = c.in;
        if (c.rbl) {
            QString server = QStringLiteral("rbl.example.org");
            EXPECT_TRUE(RBL(server, code, [&](fConfig_RBL& w) {
                EXPECT_FALSE(w.txtServer()->isEnabled());
                check(w.actions());
                w.cmdUpdate()->click();
            }));
        } else {
            QString address = QStringLiteral("10.0.0.0"), mask = QStringLiteral("255.0.0.0");
            EXPECT_TRUE(Spammers(address, mask, code, [&](fConfig_Spammers& w) {
                check(w.actions());
                w.cmdUpdate()->click();
            }));
        }
        EXPECT_EQ(code, c.out);
    }
}

// Checks the two text rules directly and then again through the dialog, where focus, keystrokes,
// clipboard and the spin buttons decide when a rule applies.
TEST_F(NetworkDialogs, TheDelayBoxKeepsItsNumberWithinOneToSixty) {
    // The rules as texts.
    const std::pair<const char*, const char*> leaving[] = {
        {"", "1"}, {"0", "1"}, {"0075", "60"}, {"007", "7"}, {"60", "60"}, {"99999999999999", "60"}};
    // Leaving the box forces the text into 1 to 60 and drops leading zeros: 0075 is 75 and becomes
    // 60, 007 becomes 7. An empty text counts as too small and gives 1. The last entry is too
    // large for a 32-bit integer and still has to end at 60, so a failed or wrapped conversion
    // would show up here.
    for (const auto& [typed, left] : leaving)
        EXPECT_EQ(DelayBox::leaveText(QLatin1String(typed)), left) << typed;
    const std::tuple<const char*, int, const char*> spins[] = {
        {"60", 1, "1"}, {"1", -1, "60"}, {"30", 1, "31"}, {"", 1, "5"}, {"0", -1, "60"}, {"75", -1, "60"}};
    // Stepping wraps at both ends, 60 up to 1 and 1 down to 60. An empty box stepped up starts at
    // 5, and a number outside the range, such as 0 or 75, lands on 60 when stepped down.
    for (const auto& [shown, step, next] : spins)
        EXPECT_EQ(DelayBox::stepText(QLatin1String(shown), step), next) << shown << " " << step;

    // The same driven in the spammer dialog: typing, pasting, leaving, spinning and Enter.
    QString address, mask;
    // For spammers 0 selects option 1, so the dialog opens with the delay box disabled and empty.
    qint32 code = 0;
    EXPECT_TRUE(Spammers(address, mask, code, [&](fConfig_Spammers& w) {
        ActionOptions* a = w.actions();
        QLineEdit* box = a->seconds();
        EXPECT_FALSE(box->isEnabled());
        Spin(a->spin(), 1); // nothing while the box is disabled
        EXPECT_EQ(box->text(), "");
        // Choosing the delay while the box is empty fills in 5, which is why the next step down
        // gives 4.
        a->option(2)->click();
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->text(), "5");
        Spin(a->spin(), -1);
        EXPECT_EQ(box->text(), "4");

        box->clear();
        Leave(box);
        EXPECT_EQ(box->text(), "1");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("007"));
        Leave(box);
        EXPECT_EQ(box->text(), "7");
        box->clear();
        // Typing is filtered key by key: the letter and the minus are dropped and 075 stays, even
        // though it is above 60. The range is applied on leaving, which makes it 60.
        QTest::keyClicks(box, QStringLiteral("0a7-5"));
        EXPECT_EQ(box->text(), "075");
        Leave(box);
        EXPECT_EQ(box->text(), "60");
        Spin(a->spin(), 1);
        EXPECT_EQ(box->text(), "1");
        Spin(a->spin(), -1);
        EXPECT_EQ(box->text(), "60");

        box->clear();
        // Pasting is stricter than typing. A text with any other character is refused as a whole,
        // so 1x2 leaves the box empty instead of giving 12.
        QApplication::clipboard()->setText(QStringLiteral("1x2"));
        box->paste();
        EXPECT_EQ(box->text(), "");
        QApplication::clipboard()->setText(QStringLiteral("12"));
        box->paste();
        EXPECT_EQ(box->text(), "12");

        // Another option keeps the number; back to the delay it is still there.
        a->option(0)->click();
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), "12");
        a->option(2)->click();
        EXPECT_EQ(box->text(), "12");

        // Emptied, then Enter from inside the box: the box's leave rule still applies to the
        // code handed back.
        box->clear();
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_Spammers"));
        EnterIn(box);
        EXPECT_FALSE(w.isVisible());
    }));
    // The emptied box counts as 1, and a delay is handed back negated.
    EXPECT_EQ(code, -1);

    QString server;
    code = 0;
    // Enter is pressed inside the box without leaving it first, so the confirmation itself has to
    // apply the range: 0075 becomes 60 and is handed back as -60. The blanks around the server
    // name are trimmed as well.
    EXPECT_TRUE(RBL(server, code, [&](fConfig_RBL& w) {
        w.txtServer()->setText(QStringLiteral(" rbl.example.org "));
        w.actions()->option(2)->click();
        QLineEdit* box = w.actions()->seconds();
        box->setText(QStringLiteral("0075"));
        EnterIn(box);
    }));
    EXPECT_EQ(server, "rbl.example.org");
    EXPECT_EQ(code, -60);
}

// An invalid name raises a message and leaves the dialog open with nothing handed back, so one
// dialog serves for all the bad names and then for the good one.
TEST_F(NetworkDialogs, TheRBLServerMustBeAHostName) {
    QString server;
    qint32 action = 0;
    EXPECT_TRUE(RBL(server, action, [&](fConfig_RBL& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.actions()->option(0)->isChecked());
        // Covers a name with forbidden characters, an empty one and a dotted number whose last
        // part exceeds 255. Each click raises its own message, so the expectation is set anew in
        // each round.
        for (const char* bad : {"bad name!", "", "1.2.3.400"}) {
            w.txtServer()->setText(QLatin1String(bad));
            ui.message(text("Invalid RBL Server name.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible()) << bad;
        }
        w.txtServer()->setText(QStringLiteral("bl.example.net"));
        w.actions()->option(1)->click();
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_RBL"));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(server, "bl.example.net");
    EXPECT_EQ(action, 1);
}

// The chooser is a second dialog on top of the spammer dialog. Its choice has to reach the mask
// box when confirmed and leave it alone when cancelled.
TEST_F(NetworkDialogs, TheSpammerMaskButtonOpensTheSubnetChooser) {
    QString address = QStringLiteral("10.0.0.0"), mask = QStringLiteral("255.255.255.0");
    qint32 code = 1;
    EXPECT_TRUE(Spammers(address, mask, code, [&](fConfig_Spammers& w) {
        // The chooser runs inside the click on cmdCIDR, so its handler has to be in place before
        // that click. It opens on the row for the current mask. The row picked is /17: two full
        // bytes and one bit more, which makes the third byte 128.
        ui.modal(text("fConfig_InputBox_CIDR"), [](QWidget* f) {
            auto& chooser = *static_cast<fConfig_InputBox_CIDR*>(f);
            EXPECT_EQ(chooser.cmbSubnetMask()->currentText(), "/24   (255.255.255.0)");
            chooser.cmbSubnetMask()->setCurrentText(QStringLiteral("/17   (255.255.128.0)"));
            chooser.cmdUpdate()->click();
        });
        w.cmdCIDR()->click();
        EXPECT_EQ(w.ipcSubnetMask()->IPAddress(), "255.255.128.0");
        ui.modal(text("fConfig_InputBox_CIDR"),
                 [](QWidget* f) { static_cast<fConfig_InputBox_CIDR*>(f)->cmdCancel()->click(); });
        w.cmdCIDR()->click();
        EXPECT_EQ(w.ipcSubnetMask()->IPAddress(), "255.255.128.0");
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(mask, "255.255.128.0");
    EXPECT_EQ(code, 1);
    // Neither the dialog nor a chooser may stay loaded once the outer dialog has closed.
    EXPECT_TRUE(platform::ui::forms().isEmpty());
}

// Runs both layouts of the dialog, with and without a stored prefix. The constructor argument
// picks the layout, and the getter overload has to match it: the newer one carries three options,
// the older one address and prefix only.
TEST_F(NetworkDialogs, WhiteListAddressesCarryTheirPrefixAndOptions) {
    struct Case {
        bool newer;
        qint32 prefix;
        const char* preselected;
    };
    // A prefix of 0 stands for none given and preselects /32, a single address.
    for (const Case& c :
         {Case{true, 24, "/24   (255.255.255.0)"}, Case{true, 0, "/32   (255.255.255.255)"},
          Case{false, 24, "/24   (255.255.255.0)"}, Case{false, 0, "/32   (255.255.255.255)"}}) {
        SCOPED_TRACE(std::to_string(c.newer) + " " + std::to_string(c.prefix));
        QString address = QStringLiteral("10.9.8.0");
        qint32 prefix = c.prefix;
        bool whiteList = false, easeTLS = true, rdns = false;
        EXPECT_TRUE(Run<fConfig_WhiteList>(
            new fConfig_WhiteList(c.newer),
            [&](fConfig_WhiteList& w) {
                EXPECT_EQ(w.objectName(), c.newer ? "fConfig_WhiteList124" : "fConfig_WhiteList");
                EXPECT_EQ(w.cmbSubnetMask()->currentText(), c.preselected);
                EXPECT_EQ(w.findChildren<QCheckBox*>().size(), c.newer ? 3 : 0);
                if (c.newer) {
                    EXPECT_TRUE(w.options()->chkEaseTLS()->isChecked());
                    // easeTLS is the one option that went in as true, so this click leaves none
                    // ticked and the confirmation has to be refused. Ticking another option then
                    // lets it pass.
                    w.options()->chkEaseTLS()->click();
                    ui.message(text("You must select at least one option.")).icon(Icon::Information);
                    w.cmdUpdate()->click();
                    EXPECT_TRUE(w.isVisible());
                    w.options()->chkRDNS()->click();
                }
                w.cmbSubnetMask()->setCurrentText(QStringLiteral("/16   (255.255.0.0)"));
                // Two cases share each object name, so the picture is taken for one of them.
                if (c.prefix == 24) twtest::saveScreenshot(&w, w.objectName());
                w.cmdUpdate()->click();
            },
            [&](fConfig_WhiteList& w) {
                return c.newer ? w.GetAddress(address, prefix, whiteList, easeTLS, rdns)
                               : w.GetAddress(address, prefix);
            }));
        EXPECT_EQ(prefix, 16);
        EXPECT_EQ(address, "10.9.8.0");
        if (c.newer) {
            EXPECT_FALSE(whiteList);
            EXPECT_FALSE(easeTLS);
            EXPECT_TRUE(rdns);
        }
    }
}

// A new host name is checked, trimmed and lower-cased, and at least one option has to be ticked.
// For an existing entry the name is locked.
TEST_F(NetworkDialogs, WhiteListHostnamesAreCheckedWhenAddedAndLowerCased) {
    QString host;
    bool whiteList = false, easeTLS = false, rdns = false;
    EXPECT_TRUE(Run<fConfig_HNWhiteList>(
        new fConfig_HNWhiteList,
        [&](fConfig_HNWhiteList& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
            for (const char* bad : {"", "  ", "*.example", "mail example", "mail/example"}) {
                w.txtHostname()->setText(QLatin1String(bad));
                // The text is selected first so that the missing selection after the refusal
                // proves the dialog put the cursor back at the end, at position 12 for "mail
                // example".
                w.txtHostname()->selectAll();
                ui.message(text("The hostname is invalid.")).icon(Icon::Exclamation);
                w.cmdUpdate()->click();
                EXPECT_TRUE(w.isVisible()) << bad;
                EXPECT_FALSE(w.txtHostname()->hasSelectedText());
                EXPECT_EQ(w.txtHostname()->cursorPosition(), int(strlen(bad)));
            }
            // Valid once trimmed, so the refusal now comes from the options: the name is checked
            // before them.
            w.txtHostname()->setText(QStringLiteral(" Mail.Example "));
            ui.message(text("You must select at least one option.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            w.options()->chkWhiteList()->click();
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_HNWhiteList"));
            w.cmdUpdate()->click();
        },
        [&](fConfig_HNWhiteList& w) { return w.GetHostname(host, whiteList, easeTLS, rdns); }));
    EXPECT_EQ(host, "mail.example");
    EXPECT_TRUE(whiteList);

    // Update: the locked name is not checked, the options are.
    host = QStringLiteral("Odd*Name");
    whiteList = false;
    easeTLS = true;
    EXPECT_TRUE(Run<fConfig_HNWhiteList>(
        new fConfig_HNWhiteList,
        [&](fConfig_HNWhiteList& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
            EXPECT_FALSE(w.txtHostname()->isEnabled());
            EXPECT_TRUE(w.options()->chkEaseTLS()->isChecked());
            w.cmdUpdate()->click();
        },
        [&](fConfig_HNWhiteList& w) { return w.GetHostname(host, whiteList, easeTLS, rdns); }));
    // Lower-casing reaches the locked name too, although its asterisk would be refused in a new
    // entry.
    EXPECT_EQ(host, "odd*name");
    EXPECT_TRUE(easeTLS);
}
