/*
 * Checks the dialog that edits one message filter rule, made of a filter name, two address
 * patterns and two network addresses. Edit hands five strings to GetRule, runs a callback while
 * the dialog shows, and returns the confirmation together with the strings as they stand
 * afterwards. The tests follow values through a full round: stored text into the boxes, changes or
 * refusals in the dialog, and normalized text back out. One test opens the filter chooser on top
 * of the rule dialog, so two modal windows are nested there. The mask entry parser is checked on
 * its own at the end.
 */
#include "console/mailproc/fConfig_MsgFilter_Rule.h"
#include "ClickedAddresses.h"
#include "FilterFixture.h"
#include "Screenshot.h"
#include "console/foundation/IFilterRuleEditor.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/mailproc/fConfig_MsgFilter_Chooser.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using uiseam::text;

namespace {

// Filter, sender, recipient, local address, remote address.
using Rule = std::array<QString, 5>;

class fConfig_MsgFilter_RuleTest : public FilterFixture {
protected:
    // The rule is taken by value and its five elements are passed on as in-out arguments, so a
    // caller's own Rule stays as it was and can be compared with the result.
    std::pair<bool, Rule> Edit(Rule rule, std::function<void(fConfig_MsgFilter_Rule&)> drive) {
        QPointer<fConfig_MsgFilter_Rule> w = new fConfig_MsgFilter_Rule;
        // Queued before GetRule, since the dialog is driven from within that call.
        ui.modal(text(IFilterRuleEditor::WindowName),
                 [drive](QWidget* f) { drive(*static_cast<fConfig_MsgFilter_Rule*>(f)); });
        const bool ok = w->GetRule(rule[0], rule[1], rule[2], rule[3], rule[4]);
        EXPECT_TRUE(ui.done());
        // The dialog may already be gone here, in which case the QPointer is null.
        if (w) platform::ui::unload(w);
        return {ok, rule};
    }
};

// The arguments follow the element order of Rule, which is also the order GetRule takes them in.
Rule MakeRule(const char* filter, const char* sender, const char* recipient, const char* local,
              const char* remote) {
    return {QString::fromLatin1(filter), QString::fromLatin1(sender), QString::fromLatin1(recipient),
            QString::fromLatin1(local), QString::fromLatin1(remote)};
}

} // namespace

TEST_F(fConfig_MsgFilter_RuleTest, ANewRuleWithOnlyAFilterTakesTheDefaults) {
    // Five empty strings stand for a new rule, which is why the button reads "&Add".
    const auto r = Edit(Rule{}, [&](fConfig_MsgFilter_Rule& w) {
        EXPECT_EQ(w.windowTitle(), "Message Filter Rule");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        // One entry for each prefix length from 0 to 32.
        EXPECT_EQ(w.cmbLocalSubnet()->count(), 33);
        EXPECT_EQ(w.cmbLocalSubnet()->currentText(), "/0   (0.0.0.0)");
        // Item 8 is "/25", so an entry's position in the list is not its prefix length; the prefix
        // has to be read from the text.
        EXPECT_EQ(w.cmbRemoteSubnet()->itemText(8), "/25   (255.255.255.128)");
        w.txtFilter()->setText(QStringLiteral(" spam.tab "));
        twtest::saveScreenshot(&w, IFilterRuleEditor::WindowName);
        w.cmdUpdate()->click();
    });
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, MakeRule("spam.tab", "*", "*", "0.0.0.0/0", "0.0.0.0/0"));
}

// How a stored address opens and what OK hands back for it.
TEST_F(fConfig_MsgFilter_RuleTest, StoredAddressesOpenOnTheirMaskAndComeBack) {
    const struct {
        const char* address;
        const char* box;
        const char* mask;
        const char* back;
    } cases[] = {
        {"192.168.1.0/24", "192.168.1.0", "/24   (255.255.255.0)", "192.168.1.0/24"},
        {"10.0.0.0/8", "10.0.0.0", "/8   (255.0.0.0)", "10.0.0.0/8"},
        {"10.1.2.3/32", "10.1.2.3", "/32   (255.255.255.255)", "10.1.2.3/32"},
        {"10.1.2.3/33", "10.1.2.3", "/0   (0.0.0.0)", "10.1.2.3/0"},
        {"10.1.2.3/x", "10.1.2.3", "/0   (0.0.0.0)", "10.1.2.3/0"},
        {"300.1.2.3/16", "255.1.2.3", "/16   (255.255.0.0)", "255.1.2.3/16"},
        // Without "/" the whole text is the address and the mask stays on "/0".
        {"10.1.2.3", "10.1.2.3", "/0   (0.0.0.0)", "10.1.2.3/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Only the local address varies; the remote one stays at "/0", so a mask applied to the
        // wrong list would show.
        const auto r = Edit(MakeRule("spam.tab", "*@a.com", "*", c.address, "0.0.0.0/0"),
                            [&](fConfig_MsgFilter_Rule& w) {
                                // A rule that already has content opens for updating, unlike the
                                // empty one above.
                                EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
                                EXPECT_EQ(w.ipcLocalIP()->IPAddress(), QLatin1String(c.box));
                                EXPECT_EQ(w.cmbLocalSubnet()->currentText(), QLatin1String(c.mask));
                                EXPECT_EQ(w.cmbRemoteSubnet()->currentText(), "/0   (0.0.0.0)");
                                w.cmdUpdate()->click();
                            });
        EXPECT_TRUE(r.first);
        EXPECT_EQ(r.second, MakeRule("spam.tab", "*@a.com", "*", c.back, "0.0.0.0/0"));
    }
}

// The dialog opens with no address box focused: a click is the way into either address.
TEST_F(fConfig_MsgFilter_RuleTest, AddressesTypedAfterAClickIntoAnyPartComeBackAsTyped) {
    // Lets only the first round save the screenshot, as the later ones would use the same name.
    bool first = true;
    for (const clickedaddress::Typing& c : clickedaddress::Typings) {
        SCOPED_TRACE(std::to_string(c.part) + " " + c.keys);
        const auto r = Edit(Rule{}, [&](fConfig_MsgFilter_Rule& w) {
            w.txtFilter()->setText(QStringLiteral("spam.tab"));
            // Both boxes get the same clicks and keys, one after the other, so moving from the
            // first to the second is covered too.
            clickedaddress::ClickAndType(w.ipcLocalIP(), c.part, c.keys);
            clickedaddress::ClickAndType(w.ipcRemoteIP(), c.part, c.keys);
            if (first) twtest::saveScreenshot(&w, QStringLiteral("fConfig_MsgFilter_Rule.typed"));
            first = false;
            w.cmdUpdate()->click();
        });
        EXPECT_TRUE(r.first);
        // No mask is picked in this test, so the default "/0" is added to each typed address.
        const QString address = QLatin1String(c.address) + QStringLiteral("/0");
        EXPECT_EQ(r.second, MakeRule("spam.tab", "*", "*", qPrintable(address), qPrintable(address)));
    }
}

TEST_F(fConfig_MsgFilter_RuleTest, TheFilterAndThePatternsAreChecked) {
    const struct {
        const char* filter;
        const char* sender;
        const char* recipient;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"", "*", "*", "Invalid filter name.  Try using the filter chooser."},
        {"spam filter", "*", "*", "Invalid filter name.  Try using the filter chooser."},
        {"spam.tab", "* x", "*", "Invalid sender address."},
        {"spam.tab", "?", "*", "Invalid sender address."},
        {"spam.tab", "", "*", "Invalid sender address."},
        {"spam.tab", "*", "a b", "Invalid recipient address."},
        {"spam.tab", " *@* ", " joe@a.com ", nullptr},
        {"joe@a.com", "*", "*", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        SCOPED_TRACE(c.sender);
        const auto r = Edit(Rule{}, [&](fConfig_MsgFilter_Rule& w) {
            w.txtFilter()->setText(QString::fromLatin1(c.filter));
            w.txtSender()->setText(QString::fromLatin1(c.sender));
            w.txtRecipient()->setText(QString::fromLatin1(c.recipient));
            // The message box appears during the click below, so it must be expected first.
            if (c.message) ui.message(text(QLatin1String(c.message)));
            w.cmdUpdate()->click();
            // A refusal leaves the dialog open with the text as typed, so the test has to cancel
            // it to let GetRule return.
            if (c.message) {
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.txtSender()->text(), QLatin1String(c.sender));
                w.cmdCancel()->click();
            }
        });
        EXPECT_EQ(r.first, c.message == nullptr);
        if (!c.message) {
            // Elements 1 and 2 are the sender and the recipient.
            EXPECT_EQ(r.second[1], QString::fromLatin1(c.sender).trimmed());
            EXPECT_EQ(r.second[2], QString::fromLatin1(c.recipient).trimmed());
        }
    }
}

TEST_F(fConfig_MsgFilter_RuleTest, TheChooserFillsTheFilterAndCancelLeavesTheRule) {
    PutFile(QStringLiteral("filters\\spam.tab"), "\"f.exe\"\r\n");
    PutFile(QStringLiteral("filters\\virus.tab"), "\"f.exe\"\r\n");
    const Rule stored = MakeRule("spam.tab", "*", "*", "10.0.0.0/8", "0.0.0.0/0");
    const auto r = Edit(stored, [&](fConfig_MsgFilter_Rule& w) {
        // Queued before the click on cmdFilter, because the chooser opens and closes within that
        // click.
        ui.modal(text(QStringLiteral("fConfig_MsgFilter_Chooser")), [](QWidget* f) {
            auto& chooser = *static_cast<fConfig_MsgFilter_Chooser*>(f);
            // The chooser starts on the name in the filter box; index 1 is then "virus.tab", as
            // the entries are sorted.
            EXPECT_EQ(chooser.cmbFilterName()->currentText(), "spam.tab");
            chooser.cmbFilterName()->setCurrentIndex(1);
            chooser.cmdUpdate()->click();
        });
        w.cmdFilter()->click();
        EXPECT_EQ(w.txtFilter()->text(), "virus.tab");
        // Cancelled, the chooser changes nothing.
        ui.modal(text(QStringLiteral("fConfig_MsgFilter_Chooser")),
                 [](QWidget* f) { static_cast<fConfig_MsgFilter_Chooser*>(f)->cmdCancel()->click(); });
        w.cmdFilter()->click();
        EXPECT_EQ(w.txtFilter()->text(), "virus.tab");
        w.txtSender()->setText(QStringLiteral("x@y.com"));
        // Closing the window as a user counts as a cancel: the new filter and sender are in the
        // boxes by now, yet the stored rule comes back whole.
        platform::ui::closeWindow(&w, platform::ui::CloseReason::User);
    });
    EXPECT_FALSE(r.first);
    EXPECT_EQ(r.second, stored);
}

// The number between "/" and the first blank is the prefix, whether it has one digit or two; the
// mask in parentheses plays no part in the result.
TEST(fConfig_MsgFilter_Rule, PrefixOfAMaskEntry) {
    EXPECT_EQ(fConfig_MsgFilter_Rule::pGetPrefix(QStringLiteral("/24   (255.255.255.0)")), 24);
    EXPECT_EQ(fConfig_MsgFilter_Rule::pGetPrefix(QStringLiteral("/9   (255.128.0.0)")), 9);
    EXPECT_EQ(fConfig_MsgFilter_Rule::pGetPrefix(QStringLiteral("/0   (0.0.0.0)")), 0);
}
