/*
 * Drives three small value dialogs through the fixture's Run, which takes a new dialog, a callback
 * that works its widgets, and a callback that calls the dialog's getter. The getter's strings are
 * input and output at once: a filled one is expected to bring the dialog up for updating with its
 * first box locked, an empty one for adding. An expected message is announced on ui before the
 * click that raises it, so the two must stay in that order. What the dialog hands back is checked
 * after Run returns.
 */
#include "SettingsDialogFixture.h"
#include "console/settings/fConfig_HdrTag.h"
#include "console/settings/fConfig_SmartDNSHost.h"
#include "console/settings/fConfig_UserDef.h"

#include <QCheckBox>
#include <QRadioButton>

using uiseam::Icon;
using uiseam::text;

namespace {

using ValueDialogs = SettingsDialogFixture;

} // namespace

TEST_F(ValueDialogs, DefaultPropertiesRefuseWhatTheFileCannotHold) {
    QString name, value = QStringLiteral("not shown");
    // The empty name asks for a new entry, so the value passed in has to be ignored: the value box
    // must be blank although `value` holds "not shown".
    EXPECT_TRUE(Run<fConfig_UserDef>(
        new fConfig_UserDef,
        [&](fConfig_UserDef& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
            EXPECT_TRUE(w.txtVarName()->isEnabled());
            EXPECT_EQ(w.txtVarValue()->text(), "");
            // A name, a value and the message they must raise. A blank inside, a quote or nothing
            // at all spoils a name; for the value only the quote is tried, since an empty value is
            // accepted further down.
            const std::tuple<const char*, const char*, const char*> refused[] = {
                {"two words", "x", "Invalid Mailbox Property name."},
                {"say\"so", "x", "Invalid Mailbox Property name."},
                {"", "x", "Invalid Mailbox Property name."},
                {"Note", "a \"quote\"", "Invalid Mailbox Property value."},
            };
            for (const auto& [n, v, message] : refused) {
                w.txtVarName()->setText(QLatin1String(n));
                w.txtVarValue()->setText(QLatin1String(v));
                ui.message(text(QLatin1String(message))).icon(Icon::Information);
                w.cmdUpdate()->click();
                // A refused entry must leave the dialog open, as the next row is typed into the
                // same window.
                EXPECT_TRUE(w.isVisible()) << n;
            }
            // Outer blanks are trimmed from both boxes, so " Note " is accepted although "two
            // words" was not.
            w.txtVarName()->setText(QStringLiteral(" Note "));
            w.txtVarValue()->setText(QStringLiteral(" with blanks "));
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_UserDef"));
            w.cmdUpdate()->click();
        },
        [&](fConfig_UserDef& w) { return w.GetVariable(name, value); }));
    EXPECT_EQ(name, "Note");
    EXPECT_EQ(value, "with blanks");

    // `value` still holds "with blanks" from the first run, and that is the text the update box
    // must start with.
    name = QStringLiteral("Note");
    EXPECT_TRUE(Run<fConfig_UserDef>(
        new fConfig_UserDef,
        [](fConfig_UserDef& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
            EXPECT_FALSE(w.txtVarName()->isEnabled());
            EXPECT_EQ(w.txtVarValue()->text(), "with blanks");
            w.txtVarValue()->clear(); // an empty value is fine
            w.cmdUpdate()->click();
        },
        [&](fConfig_UserDef& w) { return w.GetVariable(name, value); }));
    EXPECT_EQ(value, "");
}

// A leading "+" in the string is the stop mark. It is taken off for the text box, shown as the
// check box, and put back on Update if the box is still ticked.
TEST_F(ValueDialogs, HeaderTagsKeepTheirStopMark) {
    // `in` is passed to HeaderGet, `shown` and `stops` are the expected text and check box,
    // `untick` makes the driver click the check box, and `out` is the string expected back.
    struct Case {
        const char* in;
        const char* shown;
        bool stops;
        bool untick;
        const char* out;
    };
    const Case cases[] = {
        {"+X-Envelope-To", "X-Envelope-To", true, false, "+X-Envelope-To"},
        {"+X-Envelope-To", "X-Envelope-To", true, true, "X-Envelope-To"},
        {"Delivered-To", "Delivered-To", false, false, "Delivered-To"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString header = QLatin1String(c.in);
        EXPECT_TRUE(Run<fConfig_HdrTag>(
            new fConfig_HdrTag,
            [&](fConfig_HdrTag& w) {
                EXPECT_EQ(w.txtHeader()->text(), c.shown);
                EXPECT_FALSE(w.txtHeader()->isEnabled());
                EXPECT_EQ(w.chkStopScan()->isChecked(), c.stops);
                EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
                // A click toggles, so it unticks only because the row that asks for it starts
                // ticked: "+X-Envelope-To" then comes back without its plus.
                if (c.untick) w.chkStopScan()->click();
                w.cmdUpdate()->click();
            },
            [&](fConfig_HdrTag& w) { return w.HeaderGet(header); }));
        EXPECT_EQ(header, c.out);
    }

    // The locked box is checked too.
    QString header = QStringLiteral("To:");
    // The colon in "To:" is refused even though the user did not type it. The box is disabled and
    // cannot be corrected, which leaves Cancel as the way out and makes Run return false.
    EXPECT_FALSE(Run<fConfig_HdrTag>(
        new fConfig_HdrTag,
        [&](fConfig_HdrTag& w) {
            ui.message(text("Invalid header name.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            w.cmdCancel()->click();
        },
        [&](fConfig_HdrTag& w) { return w.HeaderGet(header); }));

    header.clear();
    EXPECT_TRUE(Run<fConfig_HdrTag>(
        new fConfig_HdrTag,
        [&](fConfig_HdrTag& w) {
            EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
            // Nothing, a colon at the end and a hyphen at the start are each refused in the open
            // box.
            for (const char* bad : {"", "X-To:", "-X"}) {
                w.txtHeader()->setText(QLatin1String(bad));
                ui.message(text("Invalid header name.")).icon(Icon::Exclamation);
                w.cmdUpdate()->click();
                // After a refusal the cursor stands behind the last character: 0 for "", 5 for
                // "X-To:", 2 for "-X".
                EXPECT_EQ(w.txtHeader()->cursorPosition(), int(strlen(bad)));
            }
            // The blanks are trimmed before the plus is put in front, giving "+X-Original-To" and
            // not "+ X-Original-To".
            w.txtHeader()->setText(QStringLiteral(" X-Original-To "));
            w.chkStopScan()->click();
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_HdrTag"));
            w.cmdUpdate()->click();
        },
        [&](fConfig_HdrTag& w) { return w.HeaderGet(header); }));
    EXPECT_EQ(header, "+X-Original-To");
}

TEST_F(ValueDialogs, SmartDNSHostsAreLowerCasedWithTheirProtocol) {
    // The input, whether TCP must be selected, and the output. Without a protocol the host is
    // taken as UDP and gets ":udp" written out; whatever follows a second colon is dropped, so
    // "ns2:udp:x" becomes "ns2:udp".
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"NS1:TCP", true, "ns1:tcp"}, {"ns1", false, "ns1:udp"}, {"ns2:udp:x", false, "ns2:udp"}};
    for (const auto& [in, tcp, out] : cases) {
        SCOPED_TRACE(in);
        QString server = QLatin1String(in);
        // `tcp` comes from a structured binding, which C++17 does not let a lambda capture by
        // plain name, hence the copy under the same name in the capture list.
        EXPECT_TRUE(Run<fConfig_SmartDNSHost>(
            new fConfig_SmartDNSHost,
            [tcp = tcp](fConfig_SmartDNSHost& w) {
                EXPECT_FALSE(w.txtDNSServer()->isEnabled());
                EXPECT_EQ(w.optTCP()->isChecked(), tcp);
                EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
                w.cmdUpdate()->click();
            },
            [&](fConfig_SmartDNSHost& w) { return w.DNSServerGet(server); }));
        EXPECT_EQ(server, out);
    }

    QString server;
    EXPECT_TRUE(Run<fConfig_SmartDNSHost>(
        new fConfig_SmartDNSHost,
        [&](fConfig_SmartDNSHost& w) {
            EXPECT_TRUE(w.optUDP()->isChecked());
            for (const char* bad : {"", "dns server", "10.0.0.256"}) {
                w.txtDNSServer()->setText(QLatin1String(bad));
                ui.message(text("Invalid DNS server.")).icon(Icon::Exclamation);
                w.cmdUpdate()->click();
                EXPECT_TRUE(w.isVisible()) << bad;
            }
            w.txtDNSServer()->setText(QStringLiteral(" 10.0.0.53 "));
            // UDP is preselected for a new host, so this click is what turns the suffix into
            // ":tcp".
            w.optTCP()->click();
            twtest::saveScreenshot(&w, QStringLiteral("fConfig_SmartDNSHost"));
            w.cmdUpdate()->click();
        },
        [&](fConfig_SmartDNSHost& w) { return w.DNSServerGet(server); }));
    EXPECT_EQ(server, "10.0.0.53:tcp");
}
