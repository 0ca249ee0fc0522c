/*
 * Tests the dialog that edits a domain and its relays, which arrive as one string, become rows in
 * a list and are written back as a string on Update. The newer edition separates relays with ";"
 * and adds NeedTLS and OutBind fields after a comma; the older one separates them with "," and
 * knows host and port alone. A leading "#" stands for the random box in both. Forward runs the
 * dialog with `domain` and `relays` as input and output. Exchanger and OlderExchanger prepare the
 * work for the nested dialog, so they, like expected messages, must come before the click that
 * opens it.
 */
#include "console/settings/fConfig_DomainFwd.h"
#include "SettingsDialogFixture.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/OrderedList.h"
#include "console/settings/fConfig_ServerEdit.h"
#include "console/settings/fConfig_ServerEditTLS.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using Edition = fConfig_DomainFwd::Edition;
using platform::comctl::ListItem;
using uiseam::Icon;
using uiseam::text;

namespace {

class DomainForwarding : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // Lower-casing is switched on so that its reach can be seen: a host that passes through
        // the newer exchanger dialog comes back in lower case, while hosts read from the string
        // and those of the older edition keep theirs.
        modStartup::Preferences->setForceLowerCase(true);
    }
    // Returns true when the dialog was left by Update and false after Cancel. On Cancel the tests
    // expect both strings to be as they were passed in.
    bool Forward(Edition edition, QString& domain, QString& relays,
                 const std::function<void(fConfig_DomainFwd&)>& drive) {
        return Run<fConfig_DomainFwd>(new fConfig_DomainFwd(edition), drive, [&](fConfig_DomainFwd& w) {
            return w.GetDomainForward(domain, relays);
        });
    }
    // Each row as its column texts joined by "|".
    static QStringList Rows(const fConfig_DomainFwd& w) {
        QStringList out;
        for (int i = 0; i < w.lvMXServer()->count(); ++i) {
            QStringList cells;
            for (int c = 0; c < w.lvMXServer()->columnCount(); ++c)
                cells << w.lvMXServer()->item(i)->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The list allows several selected rows, so the old selection is cleared first; otherwise Edit
    // and the move buttons would face more than the row asked for.
    static void Select(fConfig_DomainFwd& w, int row) {
        for (ListItem* it : w.lvMXServer()->selectedItems())
            it->setSelected(false);
        w.lvMXServer()->item(row)->setSelected(true);
    }
    // The newer mail exchanger dialog opened from the list: `drive` works it.
    void Exchanger(const std::function<void(fConfig_ServerEditTLS&)>& drive) {
        // `drive` is copied into the lambda because it runs later, when a click opens the dialog.
        // By then the function object passed in is usually a destroyed temporary. The cast relies
        // on the name given here matching the form's class.
        ui.modal(text("fConfig_ServerEditTLS"),
                 [drive](QWidget* f) { drive(*static_cast<fConfig_ServerEditTLS*>(f)); });
    }
    void OlderExchanger(const std::function<void(fConfig_ServerEdit&)>& drive) {
        ui.modal(text("fConfig_ServerEdit"),
                 [drive](QWidget* f) { drive(*static_cast<fConfig_ServerEdit*>(f)); });
    }
};

} // namespace

TEST_F(DomainForwarding, TheRelayListIsReadIntoRowsKeyedByHostAndWrittenBack) {
    // `in` is the relay string, `random` the expected state of the random box, `rows` the list as
    // Rows gives it, and `out` the string after an Update without changes.
    struct Case {
        const char* in;
        bool random;
        QStringList rows;
        const char* out;
    };
    // In the first case "#" ticks the random box, NeedTLS=2 shows as "Require TLS", and relay2 has
    // no port, so it gets 25, which is then written out. Unencrypted and the default outbound
    // address add nothing to the string. The part "a" gives no row. A port that is no number, as
    // in "relay2:x", becomes 25, while "0025" is kept as written.
    const Case cases[] = {
        {"#relay1:25,NeedTLS=2;relay2",
         true,
         {"relay1|25|Require TLS|(default)", "relay2|25|Unencrypted|(default)"},
         "#relay1:25,NeedTLS=2;relay2:25"},
        {"relay1:25,OutBind=192.0.2.7",
         false,
         {"relay1|25|Unencrypted|192.0.2.7"},
         "relay1:25,OutBind=192.0.2.7"},
        {"relay1:25,NeedTLS=1", false, {"relay1|25|Autodetect|(default)"}, "relay1:25,NeedTLS=1"},
        {"a;relay1", false, {"relay1|25|Unencrypted|(default)"}, "relay1:25"},
        {"relay1:25;relay1:26", false, {"relay1|25|Unencrypted|(default)"}, "relay1:25"},
        // Hosts keep their case; the first of a host in any case wins.
        {"Relay1:0025;RELAY1:26;relay2:x",
         false,
         {"Relay1|0025|Unencrypted|(default)", "relay2|25|Unencrypted|(default)"},
         "Relay1:0025;relay2:25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString domain = QStringLiteral("dom1"), relays = QLatin1String(c.in);
        // Nothing but Update is clicked, so any difference between `in` and `out` comes from
        // reading and writing alone.
        EXPECT_TRUE(Forward(Edition::Newer, domain, relays, [&](fConfig_DomainFwd& w) {
            EXPECT_EQ(w.windowTitle(), "Domain Forwarding");
            EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
            EXPECT_FALSE(w.txtDomain()->isEnabled());
            EXPECT_EQ(w.chkRandom()->isChecked(), c.random);
            EXPECT_EQ(Rows(w), c.rows);
            if (c.random) twtest::saveScreenshot(&w, QStringLiteral("fConfig_DomainFwd124"));
            w.cmdUpdate()->click();
        }));
        EXPECT_EQ(domain, "dom1");
        EXPECT_EQ(relays, QLatin1String(c.out));
    }

    // Unticking the random box must remove the "#" and leave the rest of the string as it is.
    QString domain = QStringLiteral("dom1"), relays = QStringLiteral("#relay1:25");
    EXPECT_TRUE(Forward(Edition::Newer, domain, relays, [](fConfig_DomainFwd& w) {
        w.chkRandom()->click();
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(relays, "relay1:25");
}

TEST_F(DomainForwarding, NewAndEditGoThroughTheMailExchangerAndRefuseATakenHost) {
    // All steps share one dialog and build on the rows left by the step before, so their order and
    // the row numbers passed to Select depend on each other. At the start Relay1 is row 0 and
    // relay2 is row 1.
    QString domain = QStringLiteral("dom1"), relays = QStringLiteral("Relay1:25;relay2:25");
    EXPECT_TRUE(Forward(Edition::Newer, domain, relays, [&](fConfig_DomainFwd& w) {
        // New starts from port 25, never, no outbound address.
        Exchanger([](fConfig_ServerEditTLS& d) {
            EXPECT_EQ(d.windowTitle(), "Mail Exchanger");
            EXPECT_EQ(d.txtServer()->text(), "");
            EXPECT_EQ(d.txtPort()->text(), "25");
            EXPECT_EQ(d.cmbNeedTLS()->currentText(), "Never");
            d.txtServer()->setText(QStringLiteral("relay2"));
            d.cmdOk()->click();
        });
        // New and Edit word the refusal differently: this text ends in "in the list", the one for
        // Edit does not.
        ui.message(text("The server already exists in the list.")).icon(Icon::Exclamation);
        w.servers()->cmdAdd()->click();

        // Renaming relay2 to a listed host is refused and relay2 stays as it was.
        Select(w, 1);
        Exchanger([](fConfig_ServerEditTLS& d) {
            EXPECT_EQ(d.txtServer()->text(), "relay2");
            // The list holds "Relay1", so the refusal also shows that hosts are compared without
            // regard to case.
            d.txtServer()->setText(QStringLiteral("relay1"));
            d.txtPort()->setText(QStringLiteral("2525"));
            d.cmdOk()->click();
        });
        ui.message(text("The server already exists.")).icon(Icon::Exclamation);
        w.servers()->cmdEdit()->click();
        // The port 2525 was typed together with the refused name. The old 25 must still be there,
        // since a refused edit is dropped as a whole and not field by field.
        EXPECT_EQ(w.lvMXServer()->item(1)->text(1), "25");

        // Relay1 read from the list comes back lower-cased: still its own row, its port changes.
        Select(w, 0);
        Exchanger([](fConfig_ServerEditTLS& d) {
            EXPECT_EQ(d.txtServer()->text(), "Relay1");
            d.txtPort()->setText(QStringLiteral("26"));
            // The index is the number written to the string: 1 shows as "Autodetect" in the list
            // and becomes NeedTLS=1, 2 shows as "Require TLS" and becomes NeedTLS=2.
            d.cmbNeedTLS()->setCurrentIndex(1);
            d.txtOutBind()->setText(QStringLiteral("192.0.2.7"));
            d.cmdOk()->click();
        });
        w.servers()->cmdEdit()->click();

        // A new host is appended; Cancel changes nothing.
        Exchanger([](fConfig_ServerEditTLS& d) {
            d.txtServer()->setText(QStringLiteral("relay3"));
            d.txtPort()->setText(QStringLiteral("2525"));
            d.cmbNeedTLS()->setCurrentIndex(2);
            d.cmdOk()->click();
        });
        w.servers()->cmdAdd()->click();
        // The new host went to the end, behind two rows, so it is row 2. Opening it again shows
        // that port and TLS choice were stored with the row, and the port 1 typed before Cancel
        // must not be.
        Select(w, 2);
        Exchanger([](fConfig_ServerEditTLS& d) {
            EXPECT_EQ(d.txtPort()->text(), "2525");
            EXPECT_EQ(d.cmbNeedTLS()->currentText(), "Required");
            d.txtPort()->setText(QStringLiteral("1"));
            d.cmdCancel()->click();
        });
        w.servers()->cmdEdit()->click();
        // Moved to the top, it is tried first.
        w.servers()->cmdUp()->click();
        // Two steps take relay3 from row 2 to row 0. Nothing is selected in between, so the
        // selection has to travel with the moved row.
        w.servers()->cmdUp()->click();
        EXPECT_EQ(Rows(w), (QStringList{"relay3|2525|Require TLS|(default)", "relay1|26|Autodetect|192.0.2.7",
                                        "relay2|25|Unencrypted|(default)"}));
        w.cmdUpdate()->click();
    }));
    // The string follows the order of the rows, and within a relay NeedTLS stands before OutBind.
    // Relay1 is in lower case now because it went through the exchanger dialog.
    EXPECT_EQ(relays, "relay3:2525,NeedTLS=2;relay1:26,NeedTLS=1,OutBind=192.0.2.7;relay2:25");
}

TEST_F(DomainForwarding, AddModeChecksTheTrimmedDomainAndNeedsAServer) {
    // An empty domain means adding, and then the relay string passed in is not read: the list must
    // start empty in spite of "ignored:25".
    QString domain, relays = QStringLiteral("ignored:25");
    EXPECT_TRUE(Forward(Edition::Newer, domain, relays, [&](fConfig_DomainFwd& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.txtDomain()->isEnabled());
        EXPECT_EQ(w.lvMXServer()->count(), 0);
        EXPECT_EQ(w.servers()->menu()->item(QStringLiteral("mnuMXServer"))->caption(), "_MnuGateway");
        EXPECT_EQ(w.servers()->menu()->item(QStringLiteral("mnuMXServerNew"))->caption(),
                  "&New Domain Gateway...");
        // The domain is made acceptable first, so the missing server is the one thing left to
        // refuse.
        w.txtDomain()->setText(QStringLiteral("*.dom1"));
        ui.message(text("You must have one or more domain gateways specified.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        // The menu choice and the answers for the dialog it opens are both prepared before the
        // mouse event that sets them off.
        ui.popup("mnuMXServerNew");
        Exchanger([](fConfig_ServerEditTLS& d) {
            d.txtServer()->setText(QStringLiteral("mx1"));
            d.cmdOk()->click();
        });
        // The list has no rows yet, and y = 5000 lies far below where any would be, so the menu
        // must also open over empty space.
        emit w.lvMXServer()->mouseUp(platform::ui::button::Right, 0, QPoint(5, 5000));
        // With a server in the list the domain is what gets refused: for an "@", for being empty
        // and for a hyphen at the start. The wildcard "*.dom1" is accepted afterwards, once its
        // blanks are trimmed.
        for (const char* bad : {"dom1@x", "", "-dom1"}) {
            SCOPED_TRACE(bad);
            w.txtDomain()->setText(QLatin1String(bad));
            ui.message(text("Invalid domain name or wildcard.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
        }
        w.txtDomain()->setText(QStringLiteral(" *.dom1 "));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(domain, "*.dom1");
    EXPECT_EQ(relays, "mx1:25");

    // Removing every row refuses OK; Cancel then leaves both arguments.
    domain = QStringLiteral("dom1");
    relays = QStringLiteral("relay1:25;relay2:25");
    EXPECT_FALSE(Forward(Edition::Newer, domain, relays, [&](fConfig_DomainFwd& w) {
        w.lvMXServer()->selectAll();
        w.servers()->cmdRemove()->click();
        ui.message(text("You must have one or more domain gateways specified.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        w.cmdCancel()->click();
    }));
    // The rows were removed in the dialog only. As Update was refused and Cancel followed, the
    // caller's strings must still name both relays.
    EXPECT_EQ(domain, "dom1");
    EXPECT_EQ(relays, "relay1:25;relay2:25");
}

TEST_F(DomainForwarding, TheOlderEditionKeepsHostAndPortInTheOlderForm) {
    // Read part by part: "#" ticks the random box, Relay1 gets 26, relay2 has no port and gets 25,
    // "a" gives no row, relay3 has "x" for a port and gets 25, and the second relay2 is dropped
    // because the first one wins.
    QString domain = QStringLiteral("dom1"),
            relays = QStringLiteral("#Relay1:26,relay2,a,relay3:x,relay2:27");
    EXPECT_TRUE(Forward(Edition::Older, domain, relays, [&](fConfig_DomainFwd& w) {
        // Host and port are the only columns here; TLS and outbound address belong to the newer
        // edition.
        EXPECT_EQ(w.lvMXServer()->columnCount(), 2);
        EXPECT_TRUE(w.chkRandom()->isChecked());
        EXPECT_EQ(Rows(w), (QStringList{"Relay1|26", "relay2|25", "relay3|25"}));
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_DomainFwd"));
        // Unchanged values leave the row alone; the host keeps its case whatever the preference.
        Select(w, 0);
        OlderExchanger([](fConfig_ServerEdit& d) {
            EXPECT_EQ(d.windowTitle(), "Mail Exchanger");
            EXPECT_EQ(d.txtServer()->text(), "Relay1");
            // "0026" is the same number as 26, so this counts as no change and the string at the
            // end still says "Relay1:26".
            d.txtPort()->setText(QStringLiteral("0026"));
            d.cmdOk()->click();
        });
        w.servers()->cmdEdit()->click();
        Select(w, 1);
        OlderExchanger([](fConfig_ServerEdit& d) {
            // Refused because it matches "Relay1" in another case. Row 1 keeps relay2 and its port
            // 25.
            d.txtServer()->setText(QStringLiteral("RELAY1"));
            d.cmdOk()->click();
        });
        ui.message(text("The server already exists.")).icon(Icon::Exclamation);
        w.servers()->cmdEdit()->click();
        Select(w, 2);
        OlderExchanger([](fConfig_ServerEdit& d) {
            d.txtPort()->setText(QStringLiteral("2525"));
            d.cmdOk()->click();
        });
        w.servers()->cmdEdit()->click();
        w.cmdUpdate()->click();
    }));
    // Written with commas again and with the "#" in front. relay2 came in without a port and
    // leaves with the 25 it was given on reading.
    EXPECT_EQ(relays, "#Relay1:26,relay2:25,relay3:2525");
}
