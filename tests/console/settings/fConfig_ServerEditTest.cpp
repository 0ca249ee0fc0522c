/*
 * Checks the mail server dialogs, which edit a relay's server name and port and, in the newer
 * edition, also its TLS setting and outbound address. Newer and Older each run a dialog from
 * starting values in a Relay and return the same structure with the values EditRelay left in it.
 * The tests cover correction and refusal of input, the differences between the gateway and
 * exchanger forms, and creation of the settings dialogs by name through their interfaces. Expected
 * messages are set up on ui before the action that raises them.
 */
#include "console/settings/fConfig_ServerEdit.h"
#include "SettingsDialogFixture.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/Configuration.h"
#include "console/settings/IDomainForward.h"
#include "console/settings/IDomainRouting.h"
#include "console/settings/IExtAuthEditor.h"
#include "console/settings/SettingsDialogForms.h"
#include "console/settings/fConfig_ServerEditTLS.h"
#include "platform/widgets/ctxUpDown.h"

#include <QComboBox>
#include <QLabel>

using uiseam::Icon;
using uiseam::text;

namespace {

// What EditRelay handed back.
struct Relay {
    // Also carries the starting values in: the helpers take a Relay by value, let EditRelay change
    // its fields through references, and return the copy.
    QString server;
    qint32 port = 0;
    qint16 NeedTLS = 0;
    QString outBind;
    bool ok = false;
};

class MailExchanger : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // With this preference on, the newer edition returns server names in lower case, as with "
        // GW2 " becoming "gw2". The older edition must leave the case alone even so.
        modStartup::Preferences->setForceLowerCase(true);
    }
    Relay Newer(bool gateway, Relay in, const std::function<void(fConfig_ServerEditTLS&)>& drive) {
        in.ok = Run<fConfig_ServerEditTLS>(new fConfig_ServerEditTLS(gateway), drive,
                                           [&](fConfig_ServerEditTLS& w) {
                                               return w.EditRelay(in.server, in.port, in.NeedTLS, in.outBind);
                                           });
        return in;
    }
    // Only the server and port are passed to this edition's EditRelay, so NeedTLS and outBind come
    // back exactly as they were given.
    Relay Older(bool gateway, Relay in, const std::function<void(fConfig_ServerEdit&)>& drive) {
        in.ok = Run<fConfig_ServerEdit>(new fConfig_ServerEdit(gateway), drive, [&](fConfig_ServerEdit& w) {
            return w.EditRelay(in.server, in.port);
        });
        return in;
    }
    // OK refuses with `message`; the caret goes to the end of `box`.
    void Refused(RelayServerDialog& w, QLineEdit* box, const char* message) {
        // The message has to be expected before the click, because OK raises it during the click.
        // In an empty box the end is position 0, so the caret check holds there as well.
        ui.message(text(message)).icon(Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(box->cursorPosition(), box->text().size());
    }
};

} // namespace

TEST_F(MailExchanger, ValuesAreHeldToTheirRangesAndCheckedOnOk) {
    // Starts from values outside their ranges: port 0 is shown as 25, and NeedTLS 5 falls back to
    // "Required".
    const Relay out = Newer(false, {"", 0, 5, "", false}, [&](fConfig_ServerEditTLS& w) {
        EXPECT_EQ(w.windowTitle(), "Mail Exchanger");
        EXPECT_EQ(w.lblExplanation(), nullptr);
        EXPECT_EQ(w.txtPort()->text(), "25");
        EXPECT_EQ(w.cmbNeedTLS()->currentText(), "Required");
        // Refused are an empty name, a leading hyphen, an @ sign, and an address whose last number
        // exceeds 255. An underscore is accepted, as " Relay_1 " shows next.
        for (const char* bad : {"", "-relay1", "a@b", "10.0.0.256"}) {
            SCOPED_TRACE(bad);
            w.txtServer()->setText(QLatin1String(bad));
            Refused(w, w.txtServer(), "Invalid server name.");
        }
        w.txtServer()->setText(QStringLiteral(" Relay_1 "));
        w.txtOutBind()->setText(QStringLiteral("192.0.2.07"));
        Refused(w, w.txtOutBind(), "Invalid outbound IP address.");
        w.txtOutBind()->setText(QStringLiteral(" 192.0.2.7 "));
        // Leaving the port box corrects it.
        const std::pair<const char*, const char*> left[] = {
            {"0025", "25"}, {"0", "1"}, {"", "1"}, {"70000", "65535"}};
        // Leading zeros are dropped, anything below the range or empty becomes 1, and anything
        // above it becomes 65535.
        for (const auto& [typed, shown] : left) {
            w.txtPort()->setText(QLatin1String(typed));
            Leave(w.txtPort());
            EXPECT_EQ(w.txtPort()->text(), QLatin1String(shown)) << typed;
        }
        // A port past the last one confirmed with Enter from the box is refused, as is 0.
        w.txtPort()->setText(QStringLiteral("70000"));
        ui.message(text("Invalid server port.")).icon(Icon::Exclamation);
        // Enter confirms without leaving the box, so the correction above does not run and 70000
        // reaches the check unchanged. Were it corrected first, the dialog would accept 65535
        // without a word.
        EnterIn(w.txtPort());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtPort()->text(), "70000");
        w.txtPort()->setText(QStringLiteral("65535"));
        // Stepping up from 65535 wraps round to 0 in the box. OK must then refuse it, since 0
        // stands for the default only as a starting value.
        emit w.updPort()->Change(1);
        EXPECT_EQ(w.txtPort()->text(), "0");
        Refused(w, w.txtPort(), "Invalid server port.");
        w.txtPort()->setText(QStringLiteral("2525"));
        // The list index is the value handed back, so index 1 gives a NeedTLS of 1.
        w.cmbNeedTLS()->setCurrentIndex(1);
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_ServerEditTLS"));
        // With every field valid, Enter in the port box acts as OK and ends the dialog.
        EnterIn(w.txtPort());
    });
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.server, "relay_1");
    EXPECT_EQ(out.port, 2525);
    EXPECT_EQ(out.NeedTLS, 1);
    EXPECT_EQ(out.outBind, "192.0.2.7");

    // Closing the window is Cancel.
    const Relay closed = Newer(false, {"relay1", 26, -1, "", false}, [](fConfig_ServerEditTLS& w) {
        EXPECT_EQ(w.cmbNeedTLS()->currentText(), "Never");
        w.close();
    });
    EXPECT_FALSE(closed.ok);
}

TEST_F(MailExchanger, TheGatewayAndOlderEditionsDifferByCaptionLabelAndCase) {
    const Relay gateway = Newer(true, {"gw1", 25, 2, "", false}, [](fConfig_ServerEditTLS& w) {
        // The constructor flag alone changes the object name, caption and explanatory label; the
        // class is the same one used for the exchanger.
        EXPECT_EQ(w.objectName(), "fConfig_DefaultSMTPGw124");
        EXPECT_EQ(w.windowTitle(), "SMTP Gateway");
        EXPECT_EQ(w.findChild<QLabel*>("lblDefaultSMTPGw")->text(),
                  "Enter the default mail server Corvane should use when sending messages.  This server "
                  "takes precedence over MX records.");
        w.txtServer()->setText(QStringLiteral(" GW2 "));
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_DefaultSMTPGw124"));
        w.cmdOk()->click();
    });
    EXPECT_TRUE(gateway.ok);
    EXPECT_EQ(gateway.server, "gw2");

    // The older editions show port 0 as 25 and keep the server's case.
    for (const bool isGateway : {false, true}) {
        SCOPED_TRACE(isGateway);
        const Relay older = Older(isGateway, {"relay1", 0, 0, "", false}, [&](fConfig_ServerEdit& w) {
            EXPECT_EQ(w.objectName(), isGateway ? "fConfig_DefaultSMTPGw" : "fConfig_ServerEdit");
            EXPECT_EQ(w.windowTitle(), isGateway ? "SMTP Gateway" : "Mail Exchanger");
            EXPECT_EQ(w.findChild<QLabel*>("lblDefaultSMTPGw") != nullptr, isGateway);
            EXPECT_EQ(w.findChild<QLabel*>("lblPort")->text(), "TCP P&ort");
            // This edition has no TLS list, so the accessor returns null and must be tested before
            // use on a dialog of unknown edition.
            EXPECT_EQ(w.cmbNeedTLS(), nullptr);
            EXPECT_EQ(w.txtPort()->text(), "25");
            w.txtServer()->setText(QStringLiteral(" Relay1 "));
            w.txtPort()->setText(QStringLiteral("70000"));
            ui.message(text("Invalid server port.")).icon(Icon::Exclamation);
            // The refused Enter leaves the dialog open, so the same run can go on to enter 26 and
            // confirm with OK. " Relay1 " comes back trimmed but with its capital letter.
            EnterIn(w.txtPort());
            w.txtPort()->setText(QStringLiteral("26"));
            twtest::saveScreenshot(&w, isGateway ? QStringLiteral("fConfig_DefaultSMTPGw")
                                                 : QStringLiteral("fConfig_ServerEdit"));
            w.cmdOk()->click();
        });
        EXPECT_TRUE(older.ok);
        EXPECT_EQ(older.server, "Relay1");
        EXPECT_EQ(older.port, 26);
    }
}

TEST_F(MailExchanger, EveryDialogIsReachedByItsNameThroughItsInterface) {
    // Registration must come first, since createForm below finds the dialogs by name.
    SettingsDialogForms::Register();
    // Creates the form, checks its name and interface, and unloads it again. The probe receives a
    // plain QWidget pointer and uses dynamic_cast to reach an interface that QWidget itself knows
    // nothing about; a null result means the dialog does not implement it.
    auto implements = [](const char* name, auto probe) {
        QPointer<QWidget> form = platform::ui::createForm(QLatin1String(name));
        EXPECT_TRUE(form) << name;
        // EXPECT_TRUE does not stop the test, so this return avoids using a null form. It leaves
        // only the lambda, and the remaining names are still tried.
        if (!form) return;
        EXPECT_EQ(form->objectName(), QLatin1String(name));
        EXPECT_TRUE(probe(form.data())) << name;
        platform::ui::unload(form);
    };
    for (const char* name : {"fConfig_DefaultSMTPGw124", "fConfig_ServerEditTLS"})
        implements(name, [](QWidget* w) { return dynamic_cast<IGatewayEditor*>(w) != nullptr; });
    for (const char* name : {"fConfig_DefaultSMTPGw", "fConfig_ServerEdit"})
        implements(name, [](QWidget* w) { return dynamic_cast<IOlderGatewayEditor*>(w) != nullptr; });
    implements("fConfig_DomainGW", [](QWidget* w) { return dynamic_cast<IDomainRouting*>(w) != nullptr; });
    for (const char* name : {"fConfig_DomainFwd124", "fConfig_DomainFwd"})
        implements(name, [](QWidget* w) { return dynamic_cast<IDomainForward*>(w) != nullptr; });
    for (const char* name : {"fConfig_SMTPExtAuth124", "fConfig_SMTPExtAuth"})
        implements(name, [](QWidget* w) { return dynamic_cast<IExtAuthEditor*>(w) != nullptr; });

    // The default gateway list asks the registered dialog.
    ui.modal(text("fConfig_DefaultSMTPGw124"), [](QWidget* f) {
        // The static_cast is unchecked and depends on this name being registered to
        // fConfig_ServerEditTLS. If the registration changes class, change the cast with it.
        auto& w = *static_cast<fConfig_ServerEditTLS*>(f);
        w.txtServer()->setText(QStringLiteral("gw9"));
        w.cmdOk()->click();
    });
    QString server, outBind;
    qint32 port = 0;
    qint16 tls = 0;
    EXPECT_TRUE(
        AskNewForm<IGatewayEditor>(QStringLiteral("fConfig_DefaultSMTPGw124"), [&](IGatewayEditor& d) {
            // Everything starts empty or 0 and the callback types only the server. The port of 25
            // checked below is therefore the default shown for 0, returned as if it had been
            // typed.
            return d.EditRelay(server, port, tls, outBind);
        }));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(server, "gw9");
    EXPECT_EQ(port, 25);
}
