/*
 * Drives the relay server dialog in both editions through its own widgets and checks the values it
 * hands back. A test gives edit() the starting values and a lambda; edit() registers the lambda
 * before EditRelay shows the dialog, then returns the values as they stand afterwards. Warnings
 * are expected the same way, ahead of the click or key that raises them. The lower-case preference
 * is global state that SetUp puts back on for each test.
 */
#include "console/mailproc/fMailProc_Relay.h"
#include "ConsoleState.h"
#include "Screenshot.h"
#include "console/foundation/Configuration.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Edition = fMailProc_Relay::Edition;
using uiseam::Icon;
using uiseam::text;

namespace {

// What EditRelay handed back.
struct Edited {
    bool confirmed = false;
    QString server;
    qint32 port = 0;
    // Doubles as the index in the TLS box: 0 shows as "Never", 2 as "Required".
    qint16 NeedTLS = 0;
    QString outBind;
};

class fMailProc_RelayTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        // A new Configuration for each test keeps a preference that one test switches off from
        // reaching the next.
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::Preferences->setForceLowerCase(true);
    }
    // Opens the dialog of `edition` on the values given; `drive` runs while it shows.
    Edited edit(Edition edition, Edited in, std::function<void(fMailProc_Relay&)> drive) {
        // Turns null if the dialog is deleted during its run, so the unload below touches a window
        // that still exists or is skipped.
        QPointer<fMailProc_Relay> w = new fMailProc_Relay(edition);
        ui.modal(text(w->objectName()), [drive](QWidget* f) { drive(*static_cast<fMailProc_Relay*>(f)); });
        // EditRelay changes its arguments in place, so it works on a copy. The older edition is
        // given server and port alone, and the other two fields keep their input values.
        Edited out = in;
        out.confirmed = edition == Edition::Newer
                            ? w->EditRelay(out.server, out.port, out.NeedTLS, out.outBind)
                            : w->EditRelay(out.server, out.port);
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return out;
    }
    // The warning OK gives for `box`, after which the dialog stays with the caret at the end
    // of the box and the focus in it.
    void refused(fMailProc_Relay& w, QLineEdit* box, const char* message) {
        // Has to come before the click, because the warning is raised inside click().
        ui.message(text(message)).icon(Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(box->cursorPosition(), box->text().size());
        // A widget reports focus only in an active window, so the focus check is let pass where
        // the dialog was not activated.
        EXPECT_TRUE(box->hasFocus() || !w.isActiveWindow());
    }
};

} // namespace

TEST_F(fMailProc_RelayTest, ServerNamesAreCheckedTrimmedAndLowerCased) {
    const Edited out = edit(Edition::Newer, {false, "", 25, 0, ""}, [&](fMailProc_Relay& w) {
        EXPECT_EQ(w.windowTitle(), "SMTP Relay Server");
        EXPECT_EQ(w.txtPort()->text(), "25");
        EXPECT_EQ(w.cmbNeedTLS()->currentText(), "Never");
        for (const char* bad : {"", "   ", "-relay1", "a@b", "10.0.0.256", "relay 1"}) {
            SCOPED_TRACE(bad);
            w.txtServer()->setText(QLatin1String(bad));
            refused(w, w.txtServer(), "Invalid server name.");
        }
        // An underscore is allowed in a server name, so the refusal that follows is about the
        // address alone: the leading zero in "07" is enough for it.
        w.txtServer()->setText(QStringLiteral("relay_1"));
        w.txtOutBind()->setText(QStringLiteral("192.0.2.07"));
        refused(w, w.txtOutBind(), "Invalid outbound IP address.");
        w.txtServer()->setText(QStringLiteral(" Relay1 "));
        w.txtOutBind()->setText(QStringLiteral(" 192.0.2.7 "));
        w.cmbNeedTLS()->setCurrentIndex(1);
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_Relay124"));
        w.cmdOk()->click();
    });
    EXPECT_TRUE(out.confirmed);
    EXPECT_EQ(out.server, "relay1");
    EXPECT_EQ(out.port, 25);
    EXPECT_EQ(out.NeedTLS, 1);
    EXPECT_EQ(out.outBind, "192.0.2.7");

    // Without the preference the name keeps its case; an empty outbound address is no address.
    modStartup::Preferences->setForceLowerCase(false);
    const Edited kept =
        edit(Edition::Newer, {false, "Relay_1", 2525, 2, "192.0.2.1"}, [](fMailProc_Relay& w) {
            EXPECT_EQ(w.txtServer()->text(), "Relay_1");
            EXPECT_EQ(w.txtPort()->text(), "2525");
            EXPECT_EQ(w.cmbNeedTLS()->currentText(), "Required");
            EXPECT_EQ(w.txtOutBind()->text(), "192.0.2.1");
            w.txtOutBind()->clear();
            w.cmdOk()->click();
        });
    EXPECT_TRUE(kept.confirmed);
    EXPECT_EQ(kept.server, "Relay_1");
    EXPECT_EQ(kept.outBind, "");
}

TEST_F(fMailProc_RelayTest, PortZeroAndAnUnknownTlsUseAreShownAsTheEditionsSay) {
    // The newer edition shows port 0 as 25 and brings a TLS value past its list, here 5, down to
    // the last choice, 2.
    const Edited newer = edit(Edition::Newer, {false, "relay1", 0, 5, ""}, [](fMailProc_Relay& w) {
        EXPECT_EQ(w.txtPort()->text(), "25");
        EXPECT_EQ(w.cmbNeedTLS()->currentText(), "Required");
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(newer.confirmed);
    // The dialog was cancelled, yet the 5 passed in has become 2. Callers must go by the returned
    // flag and not by whether a value changed.
    EXPECT_EQ(newer.NeedTLS, 2);

    const Edited older = edit(Edition::Older, {false, "relay1", 0, 0, ""}, [](fMailProc_Relay& w) {
        EXPECT_EQ(w.txtPort()->text(), "0");
        // Both accessors give null in the older edition, so code serving the two editions has to
        // test them before use.
        EXPECT_EQ(w.cmbNeedTLS(), nullptr);
        EXPECT_EQ(w.txtOutBind(), nullptr);
        EXPECT_EQ(w.findChild<QLabel*>("lblPort")->text(), "TCP P&ort");
        w.txtServer()->setText(QStringLiteral(" Relay2 "));
        w.txtPort()->setText(QStringLiteral("2526"));
        twtest::saveScreenshot(&w, QStringLiteral("fMailProc_Relay"));
        w.cmdOk()->click();
    });
    EXPECT_TRUE(older.confirmed);
    EXPECT_EQ(older.server, "relay2");
    EXPECT_EQ(older.port, 2526);
}

TEST_F(fMailProc_RelayTest, PortsThatOkRefuses) {
    const Edited out = edit(Edition::Newer, {false, "relay1", 65535, 0, ""}, [&](fMailProc_Relay& w) {
        // Spun up from the last port it wraps to 0.
        emit w.updPort()->Change(1);
        EXPECT_EQ(w.txtPort()->text(), "0");
        refused(w, w.txtPort(), "Invalid server port.");
        // An empty box spun becomes the console's port.
        w.txtPort()->clear();
        emit w.updPort()->Change(-1);
        EXPECT_EQ(w.txtPort()->text(), "6017");
        // A port past the last one, confirmed with Enter from the box: nothing corrected it.
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtPort()->setFocus();
        w.txtPort()->clear();
        QTest::keyClicks(w.txtPort(), "70000");
        // Enter leaves the focus in the box. The correction to 65535 runs when the focus goes, so
        // OK judges the 70000 as typed and refuses it.
        ui.message(text("Invalid server port.")).icon(Icon::Exclamation);
        QTest::keyClick(w.txtPort(), Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtPort()->text(), "70000");
        w.txtPort()->setText(QStringLiteral("2525"));
        QTest::keyClick(w.txtPort(), Qt::Key_Return);
    });
    EXPECT_TRUE(out.confirmed);
    EXPECT_EQ(out.port, 2525);
}

TEST_F(fMailProc_RelayTest, ThePortBoxTakesDigitsOnlyAndIsCorrectedWhenLeft) {
    const Edited out = edit(Edition::Newer, {false, "relay1", 25, 0, ""}, [&](fMailProc_Relay& w) {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtPort()->setFocus();
        w.txtPort()->clear();
        QTest::keyClicks(w.txtPort(), "0a2-5 ");
        EXPECT_EQ(w.txtPort()->text(), "025");
        // Pasted text passes the same digit filter as typed keys: "x1 0" shrinks to "10", which
        // joins "025" at the caret.
        QApplication::clipboard()->setText(QStringLiteral("x1 0"));
        w.txtPort()->paste();
        EXPECT_EQ(w.txtPort()->text(), "02510");
        w.txtPort()->setText(QStringLiteral("0025"));
        w.txtServer()->setFocus(); // leaving the box
        EXPECT_EQ(w.txtPort()->text(), "25");
        w.txtPort()->setFocus();
        w.txtPort()->setText(QStringLiteral("70000"));
        // click() does not move the focus, so it is moved by hand first; otherwise OK would meet
        // 70000 uncorrected.
        w.cmdOk()->setFocus(); // as a click on OK takes it
        EXPECT_EQ(w.txtPort()->text(), "65535");
        w.cmdOk()->click();
    });
    EXPECT_TRUE(out.confirmed);
    EXPECT_EQ(out.port, 65535);
}

TEST_F(fMailProc_RelayTest, ClosingTheWindowCountsAsCancel) {
    const Edited out = edit(Edition::Newer, {false, "relay1", 25, 0, ""}, [](fMailProc_Relay& w) {
        w.txtServer()->setText(QStringLiteral("relay2"));
        w.close();
    });
    EXPECT_FALSE(out.confirmed);
}
