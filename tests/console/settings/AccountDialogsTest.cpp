/*
 * Drives the two account-entry dialogs, the one for administrators and the one for custom SMTP
 * users, and checks what each accepts, refuses and hands back. A test puts an entry's name,
 * password and permission letters into strings, and the fixture opens the dialog on them, passes
 * it to a driving function and reads the result through GetUser into the same strings. An empty
 * name means a new entry, a filled one an entry being changed. Expected message boxes are
 * announced before the click that raises them.
 */
#include "SettingsDialogFixture.h"
#include "console/settings/fConfig_CtrlAccounts.h"
#include "console/settings/fConfig_SMTPAuth.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using uiseam::Icon;
using uiseam::text;

namespace {

class AccountDialogs : public SettingsDialogFixture {
protected:
    // The three strings work both ways: they fill the dialog through GetUser and hold the
    // confirmed values afterwards. The result is false when the drive function leaves by Cancel.
    // The constructor's flag picks the newer or the older form.
    bool SMTPUser(bool newer, QString& user, QString& password, QString& permissions,
                  const std::function<void(fConfig_SMTPAuth&)>& drive) {
        return Run<fConfig_SMTPAuth>(new fConfig_SMTPAuth(newer), drive, [&](fConfig_SMTPAuth& w) {
            return w.GetUser(user, password, permissions);
        });
    }
    bool Administrator(QString& user, QString& password, QString& permission,
                       const std::function<void(fConfig_CtrlAccounts&)>& drive) {
        return Run<fConfig_CtrlAccounts>(new fConfig_CtrlAccounts, drive, [&](fConfig_CtrlAccounts& w) {
            return w.GetUser(user, password, permission);
        });
    }
    // The name box is disabled while an existing entry is changed, so the name is typed just for
    // new entries and the user argument has no effect otherwise.
    static void Type(AccountEntryDialog& w, const QString& user, const QString& password,
                     const QString& confirmation) {
        if (w.txtUserName()->isEnabled()) w.txtUserName()->setText(user);
        w.txtPassword()->setText(password);
        w.txtPassword2()->setText(confirmation);
    }
};

} // namespace

TEST_F(AccountDialogs, PermissionLettersAreReadInAnyCaseAndWrittenInTheirOrder) {
    // The numbers in checked are box indexes, and a null out stands for letters that the dialog
    // will not confirm.
    struct Case {
        bool newer;
        const char* in;
        std::vector<int> checked;
        const char* out;
    };
    // Letters go back in an order of their own, which is not that of the boxes: "mrz" checks boxes
    // 0, 1 and 4, and Z is written before T although its box comes after T's. The older form has
    // no box for S, so "STVZRM" loses it there and "s" alone checks nothing.
    const Case cases[] = {
        {true, "mrz", {0, 1, 4}, "MRZ"},
        {true, "STVZRM", {0, 1, 2, 3, 4, 5}, "MRVZTS"},
        {false, "STVZRM", {0, 1, 2, 3, 4}, "MRVZT"},
        {false, "s", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.newer ? "newer " : "older ") + c.in);
        QString user = QStringLiteral("joe"), password = QStringLiteral("pw"),
                permissions = QLatin1String(c.in);
        const bool confirmed = SMTPUser(c.newer, user, password, permissions, [&](fConfig_SMTPAuth& w) {
            EXPECT_EQ(w.objectName(), c.newer ? "fConfig_SMTPAuth124" : "fConfig_SMTPAuth");
            EXPECT_EQ(w.chkSMTPPerms(5) != nullptr, c.newer);
            EXPECT_EQ(w.cmdAdd()->text(), "&Add");
            EXPECT_FALSE(w.txtUserName()->isEnabled());
            for (int i = 0; i < (c.newer ? 6 : 5); ++i)
                EXPECT_EQ(w.chkSMTPPerms(i)->isChecked(),
                          std::find(c.checked.begin(), c.checked.end(), i) != c.checked.end())
                    << i;
            // With no box checked, Add must raise the message and keep the dialog open. Cancel
            // then ends the run, which would otherwise wait on an open dialog.
            if (!c.out) {
                ui.message(text("You must select at least one allowed permission.")).icon(Icon::Exclamation);
                w.cmdAdd()->click();
                EXPECT_TRUE(w.isVisible());
                w.cmdCancel()->click();
                return;
            }
            w.cmdAdd()->click();
        });
        EXPECT_EQ(confirmed, c.out != nullptr);
        if (c.out) {
            EXPECT_EQ(permissions, c.out);
        }
    }
}

TEST_F(AccountDialogs, AdministratorsCarryOneLetterAndRefuseBadNames) {
    // A letter the dialog does not know, here X, falls back to option 0 and therefore comes back
    // as N.
    const std::pair<const char*, int> letters[] = {{"N", 0}, {"A", 1}, {"S", 2}, {"X", 0}};
    const char* back[] = {"N", "A", "S"};
    for (const auto& [letter, option] : letters) {
        SCOPED_TRACE(letter);
        QString user = QStringLiteral("root"), password = QStringLiteral("pw"),
                permission = QLatin1String(letter);
        EXPECT_TRUE(Administrator(user, password, permission, [option = option](fConfig_CtrlAccounts& w) {
            EXPECT_TRUE(w.optPermission(option)->isChecked());
            EXPECT_FALSE(w.txtUserName()->isEnabled());
            w.cmdAdd()->click();
        }));
        EXPECT_EQ(permission, back[option]);
    }

    // The empty name opens the dialog for a new administrator: the name can be typed and option 0
    // is preselected.
    QString user, password, permission;
    EXPECT_TRUE(Administrator(user, password, permission, [&](fConfig_CtrlAccounts& w) {
        EXPECT_TRUE(w.txtUserName()->isEnabled());
        EXPECT_TRUE(w.optPermission(0)->isChecked());
        // One dialog serves all four bad names, since each refusal leaves it open for the next
        // attempt.
        for (const char* bad : {"", "two words", "a@b", "*"}) {
            Type(w, QLatin1String(bad), QStringLiteral("pw"), QStringLiteral("pw"));
            ui.message(text("Invalid Username")).icon(Icon::Exclamation);
            w.cmdAdd()->click();
            EXPECT_TRUE(w.isVisible()) << bad;
        }
        // The blanks around the name are trimmed before it is judged, so " ops " is accepted as
        // "ops", while the inner blank of "two words" was refused.
        Type(w, QStringLiteral(" ops "), QStringLiteral("pw"), QStringLiteral("pw"));
        w.optPermission(2)->click();
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_CtrlAccounts"));
        w.cmdAdd()->click();
    }));
    EXPECT_EQ(user, "ops");
    EXPECT_EQ(permission, "S");
}

// A password reaches ctrlaccounts.tab and smtpauth.tab as one field of a tab-separated line in
// the ANSI code page: a blank, a control character or a character the code page lacks would
// split the line or change the password, so each is refused.
TEST_F(AccountDialogs, PasswordsMustBeStorableTypedTwiceAndAreStoredTrimmed) {
    // Each case types both boxes and names the one message that must answer it.
    struct Case {
        const char* password;
        const char* confirmation;
        const char* refusal;
    };
    // The order of the checks shows in the messages: three blanks against an empty confirmation
    // are reported as blank, not as a mismatch, so trimming and the blank check come first. The
    // comparison heeds case, as "Secret" against "secret" shows.
    const Case cases[] = {
        {"p w", "p w", "Invalid Password"},
        {"p\tw", "p\tw", "Invalid Password"},
        {"p\rw", "p\rw", "Invalid Password"},
        {"p\nw", "p\nw", "Invalid Password"},
        {"p\xc4\x80w", "p\xc4\x80w", "Invalid Password"}, // U+0100, outside the code page
        {"", "", "Blank passwords are not allowed."},
        {"   ", "", "Blank passwords are not allowed."},
        {"Secret", "secret", "Passwords do not match."},
        {"Secret", "", "Passwords do not match."},
    };
    // The password rules must be the same in every security mode. The mode is put in place before
    // the dialogs are created.
    for (const Security::Mode mode : {Security::Unlocked, Security::Locked, Security::NotConfigured}) {
        SCOPED_TRACE(int(mode));
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(mode);
        for (const bool smtp : {false, true}) {
            SCOPED_TRACE(smtp ? "SMTP user" : "administrator");
            // The M keeps the SMTP dialog from stopping at its missing-permission message. For the
            // administrator dialog it is an unknown letter and selects option 0.
            QString user, password, permissions = QStringLiteral("M");
            // Typed on the base class the two dialogs share, so the same steps run against both;
            // the small lambdas below only adapt the parameter type.
            auto drive = [&](AccountEntryDialog& w) {
                EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
                EXPECT_EQ(w.txtPassword2()->echoMode(), QLineEdit::Password);
                EXPECT_TRUE(w.txtPassword2()->isEnabled());
                for (const Case& c : cases) {
                    Type(w, QStringLiteral("joe"), QString::fromUtf8(c.password),
                         QString::fromUtf8(c.confirmation));
                    ui.message(text(QLatin1String(c.refusal))).icon(Icon::Exclamation);
                    w.cmdAdd()->click();
                    EXPECT_TRUE(w.isVisible()) << c.password;
                }
                // The code page's own characters pass: "é" and "€" are stored as one byte each.
                Type(w, QStringLiteral("joe"), QStringLiteral(" p\u00e9\u20ac? "),
                     QStringLiteral("p\u00e9\u20ac?"));
                if (mode == Security::Locked && smtp)
                    twtest::saveScreenshot(&w, QStringLiteral("fConfig_SMTPAuth124"));
                w.cmdAdd()->click();
            };
            const bool confirmed =
                smtp ? SMTPUser(true, user, password, permissions, [&](fConfig_SMTPAuth& w) { drive(w); })
                     : Administrator(user, password, permissions, [&](fConfig_CtrlAccounts& w) { drive(w); });
            EXPECT_TRUE(confirmed);
            EXPECT_EQ(user, "joe");
            // The first box had blanks around the password and the second had none. That they were
            // accepted and came back bare shows that both are trimmed before they are compared.
            EXPECT_EQ(password, QStringLiteral("p\u00e9\u20ac?"));
        }
    }

    // An entry being changed shows its password in both boxes, so confirming at once keeps it.
    QString user = QStringLiteral("joe"), password = QStringLiteral("old"), permissions = QStringLiteral("R");
    EXPECT_TRUE(SMTPUser(false, user, password, permissions, [](fConfig_SMTPAuth& w) {
        EXPECT_EQ(w.txtPassword2()->text(), "old");
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_SMTPAuth"));
        w.cmdAdd()->click();
    }));
    EXPECT_EQ(password, "old");
    EXPECT_EQ(permissions, "R");
}
