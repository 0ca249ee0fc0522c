/*
 * Tests the dialog that edits a domain and its gateways, held in one string of "@name" parts
 * separated by commas and shown as one row per gateway. Routing runs it with both strings as input
 * and output: Update fills them, Cancel or closing the window leaves them alone. Gateway prepares
 * the answer for the nested input box, and ui.message and ui.popup do so for messages and menus,
 * so these calls must stand before the action that opens the window. Within one run the steps
 * share the list, and row numbers refer to what earlier steps left there.
 */
#include "console/settings/fConfig_DomainGW.h"
#include "EnterInList.h"
#include "SettingsDialogFixture.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/OrderedList.h"
#include "console/settings/fConfig_InputBox.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QLabel>

using platform::comctl::ListItem;
using uiseam::Icon;
using uiseam::text;

namespace {

class DomainRouting : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // With lower-casing on, names typed into the input box are still expected to keep their
        // case, while names read from the string come out in lower case.
        modStartup::Preferences->setForceLowerCase(true);
    }
    // GetRouting on `domain` and `gateways`, which receive what it hands back.
    bool Routing(QString& domain, QString& gateways, const std::function<void(fConfig_DomainGW&)>& drive) {
        return Run<fConfig_DomainGW>(new fConfig_DomainGW, drive,
                                     [&](fConfig_DomainGW& w) { return w.GetRouting(domain, gateways); });
    }
    static QStringList Rows(const fConfig_DomainGW& w) {
        QStringList out;
        for (int i = 0; i < w.lvGateway()->count(); ++i)
            out << w.lvGateway()->item(i)->text();
        return out;
    }
    // Clears the old selection and selects exactly `rows`. An empty list leaves nothing selected,
    // which the checks of Edit and Enter without a row depend on.
    static void Select(fConfig_DomainGW& w, std::initializer_list<int> rows) {
        for (ListItem* it : w.lvGateway()->selectedItems())
            it->setSelected(false);
        for (int i : rows)
            w.lvGateway()->item(i)->setSelected(true);
    }
    // The input box the dialog opens for a gateway: checks its mode and starting text, then
    // gives `typed` (nothing: Cancel).
    void Gateway(const char* buttonCaption, const char* initial, std::optional<QString> typed) {
        // The lambda runs later, when the box opens, so `typed` is copied into it. `buttonCaption`
        // and `initial` are copied as bare pointers and must point to text that lasts, as string
        // literals do.
        ui.modal(text("fConfig_InputBox"), [buttonCaption, initial, typed](QWidget* f) {
            auto& box = *static_cast<fConfig_InputBox*>(f);
            EXPECT_EQ(box.windowTitle(), "Domain Gateway");
            EXPECT_EQ(box.lblDescription()->text(),
                      "Enter the domain gateway Corvane should use as a gateway when sending messages.");
            EXPECT_EQ(box.cmdOK()->text(), QLatin1String(buttonCaption));
            EXPECT_EQ(box.txtValue()->text(), QLatin1String(initial));
            // Only a missing value cancels; an empty string would be typed in and confirmed.
            if (!typed) return box.cmdCancel()->click();
            box.txtValue()->setText(*typed);
            box.cmdOK()->click();
        });
    }
};

} // namespace

TEST_F(DomainRouting, TheGatewayTextIsReadLowerCasedOnceEachAndWrittenInListOrder) {
    // `in` is the gateway string, `rows` the list it must give, and `out` the string after an
    // Update without changes.
    struct Case {
        const char* in;
        QStringList rows;
        const char* out;
    };
    // In "@gw1,gw2,@,,@gw1" the second part lacks the "@", the third has no name, the fourth is
    // empty and the last repeats the first, which leaves gw1 alone. Names that differ only in case
    // count as one, so "@Gw1,@gW1" gives a single row.
    const Case cases[] = {
        {"@GW1,@gw2", {"gw1", "gw2"}, "@gw1,@gw2"},
        {"@gw1,gw2,@,,@gw1", {"gw1"}, "@gw1"},
        // A part beginning with a blank is no gateway.
        {"@gw1, @gw2", {"gw1"}, "@gw1"},
        {"@Gw1,@gW1,@gw3", {"gw1", "gw3"}, "@gw1,@gw3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A domain the add check would refuse is not checked when updating.
        QString domain = QStringLiteral("-dom1"), gateways = QLatin1String(c.in);
        EXPECT_TRUE(Routing(domain, gateways, [&](fConfig_DomainGW& w) {
            EXPECT_EQ(w.windowTitle(), "Explicit Domain Routing");
            EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
            EXPECT_FALSE(w.txtDomain()->isEnabled());
            EXPECT_FALSE(w.lblDomain()->isEnabled());
            // The domain is shown just as it was passed in, leading hyphen included, and goes back
            // the same way.
            EXPECT_EQ(w.txtDomain()->text(), "-dom1");
            EXPECT_EQ(Rows(w), c.rows);
            w.cmdUpdate()->click();
        }));
        EXPECT_EQ(domain, "-dom1");
        EXPECT_EQ(gateways, QLatin1String(c.out));
    }
}

TEST_F(DomainRouting, AddModeChecksTheTrimmedDomainAndNeedsAGateway) {
    // The empty domain means adding, so "@ignored" must not turn into a row.
    QString domain, gateways = QStringLiteral("@ignored");
    EXPECT_TRUE(Routing(domain, gateways, [&](fConfig_DomainGW& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.txtDomain()->isEnabled());
        EXPECT_EQ(w.lvGateway()->count(), 0);
        // A good domain is entered first, which leaves the missing gateway as the only reason to
        // refuse.
        w.txtDomain()->setText(QStringLiteral("dom1"));
        ui.message(text("You must have one or more domain gateways specified.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        // A typed name keeps its case.
        Gateway("&Add", "", QStringLiteral("GW3"));
        // Calls the handler directly; the other tests reach the same input box through the list's
        // Add button.
        w.cmdGatewayNew_Click();
        EXPECT_EQ(Rows(w), QStringList{"GW3"});
        // The gateway added above stays in the list, so each refusal is about the domain: an "@",
        // a hyphen or dot at the start, a dot at the end, nothing, or blanks that trim down to
        // nothing.
        for (const char* bad : {"dom1@x", "-dom1", ".dom1", "", "   ", "dom1."}) {
            SCOPED_TRACE(bad);
            w.txtDomain()->setText(QLatin1String(bad));
            ui.message(text("Invalid domain name or wildcard.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            // A refusal leaves the text as typed, so "   " is still three blanks although the
            // check works on the trimmed text.
            EXPECT_EQ(w.txtDomain()->text(), QLatin1String(bad));
        }
        w.txtDomain()->setText(QStringLiteral(" dom1 "));
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_DomainGW"));
        w.cmdUpdate()->click();
    }));
    // The domain the check accepted, so it matches at the server and in the caller's test.
    EXPECT_EQ(domain, "dom1");
    EXPECT_EQ(gateways, "@GW3");

    // Both wildcards are accepted, "*" for the front of a name and "?" within it. `d` and `g` are
    // new and empty in each round, so each one adds a routing from scratch.
    for (const char* good : {"*.dom1", "dom?"}) {
        SCOPED_TRACE(good);
        QString d, g;
        EXPECT_TRUE(Routing(d, g, [&](fConfig_DomainGW& w) {
            w.txtDomain()->setText(QLatin1String(good));
            Gateway("&Add", "", QStringLiteral("gw1"));
            w.gateways()->cmdAdd()->click();
            w.cmdUpdate()->click();
        }));
        EXPECT_EQ(d, QLatin1String(good));
        EXPECT_EQ(g, "@gw1");
    }
}

TEST_F(DomainRouting, NewAndEditRefuseATakenNameButAnEditMayChangeTheCase) {
    QString domain = QStringLiteral("dom1"), gateways = QStringLiteral("@gw1,@gw2,@gw3");
    EXPECT_TRUE(Routing(domain, gateways, [&](fConfig_DomainGW& w) {
        // New with a listed name, in any case.
        Gateway("&Add", "", QStringLiteral("GW2"));
        ui.message(text("Domain Gateway already exists.")).icon(Icon::Exclamation);
        // "GW2" is refused because gw2 is listed, whatever the case.
        w.gateways()->cmdAdd()->click();
        // Cancel adds nothing.
        Gateway("&Add", "", std::nullopt);
        w.gateways()->cmdAdd()->click();
        EXPECT_EQ(Rows(w), (QStringList{"gw1", "gw2", "gw3"}));

        // Nothing to edit without one selected row.
        Select(w, {});
        // No answer is prepared for this click or the one below, so neither may open the input
        // box: the first has no selected row, the second has two.
        w.gateways()->cmdEdit()->click();
        Select(w, {0, 1});
        w.gateways()->cmdEdit()->click();

        // Renaming to another row's name is refused; to its own name in capitals is not.
        Select(w, {0});
        // The box starts with the row's present name. "gw3" belongs to row 2 and is refused,
        // whereas "GW1" matches only the row being edited and is let through.
        Gateway("&Update", "gw1", QStringLiteral("gw3"));
        ui.message(text("Domain Gateway already exists.")).icon(Icon::Exclamation);
        w.gateways()->cmdEdit()->click();
        Gateway("&Update", "gw1", QStringLiteral("GW1"));
        w.gateways()->cmdEdit()->click();
        // The row's key has to follow its text, capitals included, not just the text shown.
        EXPECT_EQ(w.lvGateway()->item(0)->key(), "GW1");
        // A double click edits; a new name keeps the row's place.
        Select(w, {1});
        Gateway("&Update", "gw2", QStringLiteral("relay-b"));
        // The row is renamed in place: relay-b takes gw2's position between the other two instead
        // of going to the end.
        emit w.lvGateway()->dblClick();
        EXPECT_EQ(Rows(w), (QStringList{"GW1", "relay-b", "gw3"}));
        // Enter on a selected row edits it too, the dialog staying open.
        Select(w, {2});
        Gateway("&Update", "gw3", QStringLiteral("relay-c"));
        twtest::PressInList(&w, w.lvGateway()->itemView());
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Rows(w), (QStringList{"GW1", "relay-b", "relay-c"}));
        // Enter in the list with no row selected is the dialog's Update.
        Select(w, {});
        // This press takes the place of a click on Update. It has to accept the dialog and not
        // cancel it, or Routing would return false and the string below would be unchanged.
        EXPECT_TRUE(twtest::EnterClosesDialog(&w, w.lvGateway()->itemView()));
    }));
    EXPECT_EQ(gateways, "@GW1,@relay-b,@relay-c");
}

TEST_F(DomainRouting, RowsMoveAndGoWithoutAQuestion) {
    QString domain = QStringLiteral("dom1"), gateways = QStringLiteral("@a,@b,@c");
    EXPECT_TRUE(Routing(domain, gateways, [&](fConfig_DomainGW& w) {
        // Row 1 is b. One step up gives b, a, c.
        Select(w, {1});
        w.gateways()->cmdUp()->click();
        EXPECT_EQ(Rows(w), (QStringList{"b", "a", "c"}));
        // The selection moved along with b, which is now row 0, so this click finds no place to go
        // and must change nothing.
        w.gateways()->cmdUp()->click(); // the first stays first
        Select(w, {2});
        w.gateways()->cmdDown()->click(); // the last stays last
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(gateways, "@b,@a,@c");

    // The first run wrote "@b,@a,@c" into the string, so it is set back before the second.
    gateways = QStringLiteral("@a,@b,@c");
    EXPECT_FALSE(Routing(domain, gateways, [&](fConfig_DomainGW& w) {
        platform::comctl::PopupMenu* menu = w.gateways()->menu();
        EXPECT_EQ(menu->item(QStringLiteral("mnuGateway"))->caption(), "_MnuGateway");
        EXPECT_EQ(menu->item(QStringLiteral("mnuGatewayNew"))->caption(), "&New Domain Gateway...");
        EXPECT_EQ(menu->item(QStringLiteral("mnuGatewayRemove"))->caption(), "&Delete");
        EXPECT_EQ(menu->item(QStringLiteral("mnuGatewayEdit"))->caption(), "&Properties");
        // The menu's Delete and the Delete key remove the selected rows at once.
        Select(w, {0, 2});
        // The menu choice is prepared first; the Apps key then opens the menu. Rows 0 and 2 go
        // together, with no message expected, and b is left.
        ui.popup("mnuGatewayRemove");
        int apps = platform::ui::vk::Apps;
        emit w.lvGateway()->keyUp(apps, 0);
        EXPECT_EQ(Rows(w), QStringList{"b"});
        Select(w, {0});
        ui.popup("mnuGatewayEdit");
        // Properties opens the input box from the menu, so two windows follow on one key press.
        // Cancelling the box leaves b in the list.
        Gateway("&Update", "b", std::nullopt);
        emit w.lvGateway()->keyUp(apps, 0);
        int del = platform::ui::vk::Delete;
        // b is still selected, so the Delete key takes the last row. The Update that follows is
        // refused for want of a gateway.
        emit w.lvGateway()->keyUp(del, 0);
        ui.message(text("You must have one or more domain gateways specified.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        // Closing the window is Cancel.
        w.close();
    }));
    // The list was emptied in the dialog, yet the caller keeps all three gateways because the
    // window was closed without an accepted Update.
    EXPECT_EQ(domain, "dom1");
    EXPECT_EQ(gateways, "@a,@b,@c");

    // The same holds when adding: after Cancel neither the typed "dom2" nor an empty gateway list
    // may reach the caller.
    QString empty, untouched = QStringLiteral("@x");
    EXPECT_FALSE(Routing(empty, untouched, [](fConfig_DomainGW& w) {
        w.txtDomain()->setText(QStringLiteral("dom2"));
        w.cmdCancel()->click();
    }));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(untouched, "@x");
}
