/*
 * Drives the address restriction pages of the settings editor through their real dialog, from the
 * file a page is given to the bytes that OK uploads. A page test builds its file with Line, shows
 * it through OpenOn, queues the answers to the coming dialogs and messages, and then presses the
 * button or key that opens them. That order matters, because a modal dialog runs inside the click
 * and can't be filled in after it. Row texts, row keys and the upload tell what the page made of
 * the input. The record reader and the sort are also called directly on IPMapPages.
 */
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/settings/fConfig_IPMap.h"
#include "tests/support/Pump.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using platform::comctl::ListView;

namespace {

// Four quoted fields parted by tabs and ended by CR LF. Values go in unescaped, so a quote or a
// tab inside one would break the line. Input and expected output both come from here, with the
// precedence as text, so a renumbered rule is compared byte for byte.
QByteArray Line(const char* address, const char* mask, const char* access, const char* precedence) {
    return QByteArray("\"") + address + "\"\t\"" + mask + "\"\t\"" + access + "\"\t\"" + precedence +
           "\"\r\n";
}

class IPMapPagesTest : public ListPagesFixture {
protected:
    // Opens the editor on a page of an address restriction list whose file holds `file`.
    ListView* OpenOn(const char* page, const char* tag, const QByteArray& file) {
        // The file has to be in place before the editor opens and the page is clicked, or the list
        // would have nothing to show.
        putFile(QStringLiteral("\\") + QLatin1String(tag), file);
        Open();
        Click(QLatin1String(page));
        sent();
        // Gives null when the editor has no list pages, so callers check the result with
        // ASSERT_TRUE before they touch a row.
        return window->Part<SettingsListPages>() ? List(PageNameOf(page)) : nullptr;
    }
    // Turns the key a page is clicked by, such as "server:smtp:ipmap", into the list's name, which
    // List takes. An unknown key gives a null string.
    static QString PageNameOf(const char* page) {
        for (const SettingsListTraits& t : SettingsListTable::SetUpOrder())
            if (t.page == QLatin1String(page)) return t.name;
        return QString();
    }

    // The address restriction dialog opens (in add mode when `adding`) and gets these values;
    // null values cancel it.
    void Dialog(bool adding, const char* address, const char* mask = nullptr, bool allow = true) {
        // The answer runs later, inside the click that opens the dialog, when this method has long
        // returned. Hence the capture by value. The pointers are copied but not the texts, so pass
        // string literals or other text that lives until then.
        ui.modal(uiseam::text(QStringLiteral("fConfig_IPMap")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_IPMap*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            // Cancel is pressed before the mask is looked at, so a cancelling call can leave the
            // mask out.
            if (!address) {
                w.cmdCancel()->click();
                return;
            }
            w.ipcAddress()->setIPAddress(QLatin1String(address));
            w.ipcSubnetMask()->setIPAddress(QLatin1String(mask));
            // Button 0 is Allow and button 1 is Deny, the reverse of the digit at the end of a
            // row's key, where 1 means Allow.
            w.optPermission(allow ? 0 : 1)->click();
            w.cmdUpdate()->click();
        });
    }
    // Queues the message that refuses a duplicate. Call it after Dialog and before the click,
    // since the message follows the dialog's own confirmation.
    void Refusal() {
        ui.message(uiseam::text(QStringLiteral("The IP address restriction already exists.")))
            .icon(uiseam::Icon::Exclamation)
            .buttons(uiseam::Buttons::OK);
    }
    // Presses OK and returns what the file's upload carried.
    QByteArray SaveAndUpload(const char* tag) {
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        // The window may already be gone or merely hidden after OK; both count as closed.
        EXPECT_FALSE(window && window->isVisible());
        const QList<QByteArray> uploads = uploadsOf(QLatin1String(tag));
        // An EXPECT, since ASSERT can't be used in a function that returns a value. With no
        // upload, value(0) below gives an empty array instead of reading past the end.
        EXPECT_EQ(uploads.size(), 1);
        return uploads.value(0);
    }
};

} // namespace

TEST_F(IPMapPagesTest, ReadsByPrecedenceAndWritesTheListOrderWithTheCommentsInPlace) {
    // The file order is the reverse of the precedences: the Deny rule comes first with 2 and the
    // Allow rule second with 1. The list must therefore turn them round.
    const QByteArray file = "# SMTP rules\r\n" + Line("10.0.0.0", "255.0.0.0", "DENY", "2") +
                            "# the rest\r\n" + Line("0.0.0.0", "0.0.0.0", "ALLOW", "1");
    ListView* list = OpenOn("server:smtp:ipmap", "smtp.ipmap.tab", file);
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"0.0.0.0/0.0.0.0/Allow", "10.0.0.0/255.0.0.0/Deny"}));
    // A key is address, mask and access joined by colons, with 1 for Allow and 0 for Deny. The
    // precedence is no part of it, so moving a rule leaves its key alone.
    EXPECT_EQ(list->item(0)->key(), "0.0.0.0:0.0.0.0:1");
    EXPECT_EQ(list->item(1)->key(), "10.0.0.0:255.0.0.0:0");

    // A new rule lands at the bottom, unselected; Up twice brings it to the top.
    Dialog(true, "192.168.1.0", "255.255.255.0", false);
    Page("SMTPIPMap")->cmdNew()->click();
    ASSERT_TRUE(ui.done());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->key(), "192.168.1.0:255.255.255.0:0");
    EXPECT_FALSE(list->item(2)->isSelected());
    EXPECT_TRUE(window->IsModified("smtp.ipmap.tab"));
    // The new row came in unselected, so it has to be selected before Up can move it. From index 2
    // it goes to 1 and then to 0.
    Select(list, {2});
    Page("SMTPIPMap")->cmdUp()->click();
    Page("SMTPIPMap")->cmdUp()->click();
    EXPECT_EQ(Rows(list).first(), "192.168.1.0/255.255.255.0/Deny");
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-smtp-ipmap"));

    const QByteArray written = SaveAndUpload("smtp.ipmap.tab");
    EXPECT_EQ(written, Line("192.168.1.0", "255.255.255.0", "DENY", "1") + "# the rest\r\n" +
                           Line("0.0.0.0", "0.0.0.0", "ALLOW", "2") + "# SMTP rules\r\n" +
                           Line("10.0.0.0", "255.0.0.0", "DENY", "3"));
    EXPECT_TRUE(sent().contains(QStringLiteral("CFGFILESET\t\\smtp.ipmap.tab")));
}

TEST_F(IPMapPagesTest, EqualPrecedencesComeOutInTheSortsOwnOrder) {
    struct Case {
        QList<qint32> precedences;
        QList<int> order; // indices into the file order
    };
    // Equal precedences don't keep their file order. With 5, 3, 3, 1 the two 3s come out swapped
    // (indices 2, 1), and three equal values give 1, 2, 0, which is neither file order nor its
    // reverse. A stable sort would fail here.
    const Case cases[] = {
        {{5, 3, 3, 1}, {3, 2, 1, 0}},
        {{1, 1, 1}, {1, 2, 0}},
        {{2}, {0}},
        {{4, 1, 3, 2}, {1, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        QList<IPMapRecord> records;
        // The address holds the record's index in the file, so reading it back after the sort
        // shows where the record came from.
        for (int i = 0; i < c.precedences.size(); ++i)
            records << IPMapRecord{QString::number(i), QString(), true, c.precedences[i], {}};
        // With -1 as the bound the whole list is sorted, and false means ascending.
        IPMapPages::pQuickSortIPMap(records, -1, false);
        QList<int> order;
        for (const IPMapRecord& r : records)
            order << r.address.toInt();
        EXPECT_EQ(order, c.order) << c.precedences.size();
    }
    // Descending, and a part of the records only.
    QList<IPMapRecord> records;
    for (const qint32 p : {1, 3, 2, 9, 0})
        records << IPMapRecord{QString::number(p), QString(), true, p, {}};
    // The bound 2 is the last index taken in: 1, 3, 2 become 3, 2, 1, while 9 and 0 stay where
    // they were.
    IPMapPages::pQuickSortIPMap(records, 2, true);
    QStringList out;
    for (const IPMapRecord& r : records)
        out << r.address;
    EXPECT_EQ(out, (QStringList{"3", "2", "1", "9", "0"}));

    // Through the page: 5, 3, 3, 1 as the file gives them.
    ListView* list =
        OpenOn("server:pop3:ipmap", "pop3.ipmap.tab",
               Line("1.0.0.0", "255.0.0.0", "ALLOW", "5") + Line("2.0.0.0", "255.0.0.0", "ALLOW", "3") +
                   Line("3.0.0.0", "255.0.0.0", "ALLOW", "3") + Line("4.0.0.0", "255.0.0.0", "DENY", "1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"4.0.0.0/255.0.0.0/Deny", "3.0.0.0/255.0.0.0/Allow",
                                       "2.0.0.0/255.0.0.0/Allow", "1.0.0.0/255.0.0.0/Allow"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-pop3-ipmap"));
}

TEST_F(IPMapPagesTest, RecordsTakeFourFieldsTheirAccessAndAWholePrecedence) {
    const ServerTable table =
        ServerTable::Parse(QStringLiteral("\"1.1.1.1\"\t\"255.255.255.255\"\t\"allow\"\t\"2.5\"\r\n"
                                          "\"2.2.2.2\"\t\"255.255.255.255\"\t\"Deny\"\t\"3.5\"\r\n"
                                          "\"3.3.3.3\"\t\"255.255.255.255\"\t\"\"\t\"x\"\r\n"
                                          "\"4.4.4.4\"\t\"255.255.255.255\"\t\"ALLOW\"\r\n"
                                          "\"5.5.5.5\"\t\"0.0.0.0\"\t\"Allowed\"\t\"7\"\t\"\"\r\n"
                                          "\"6.6.6.6\"\t\"255.0.0.0\"\t\"ALLOW\"\t\" 12abc\"\r\n"));
    QStringList out;
    for (const IPMapRecord& r : IPMapPages::Records(table))
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.address, r.mask, r.allow ? "allow" : "deny")
                   .arg(r.precedence);
    // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. Text without a leading
    // number gives 0, and " 12abc" gives 12. Access is Allow for "allow" in either case tried, and
    // an empty one is Deny. The lines with three and five fields are left out altogether.
    EXPECT_EQ(out, (QStringList{"1.1.1.1 255.255.255.255 allow 2", "2.2.2.2 255.255.255.255 deny 4",
                                "3.3.3.3 255.255.255.255 deny 0", "6.6.6.6 255.0.0.0 allow 12"}));
}

TEST_F(IPMapPagesTest, AllowAndDenyOfOneNetworkBothStandAndTheFirstOfAKeyWins) {
    ListView* list =
        OpenOn("server:finger", "finger.ipmap.tab",
               Line("10.0.0.0", "255.0.0.0", "ALLOW", "1") + Line("10.0.0.0", "255.0.0.0", "DENY", "2") +
                   Line("10.0.0.0", "255.0.0.0", "allow", "3"));
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (QStringList{"10.0.0.0/255.0.0.0/Allow", "10.0.0.0/255.0.0.0/Deny"}));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-finger"));
    // Saving drops the repeated rule.
    Select(list, {1});
    // The selected row is already the last one, so Down leaves the order as it was.
    Page("FingerIPMap")->cmdDown()->click();
    EXPECT_EQ(SaveAndUpload("finger.ipmap.tab"),
              Line("10.0.0.0", "255.0.0.0", "ALLOW", "1") + Line("10.0.0.0", "255.0.0.0", "DENY", "2"));
}

TEST_F(IPMapPagesTest, NewAndEditRefuseARuleThatIsThereAndKeepThePlace) {
    ListView* list =
        OpenOn("admin:ipmap", "ctrl.ipmap.tab",
               Line("10.0.0.0", "255.0.0.0", "ALLOW", "1") + Line("10.0.0.0", "255.0.0.0", "DENY", "2") +
                   Line("192.168.0.0", "255.255.0.0", "ALLOW", "3"));
    ASSERT_TRUE(list);
    SettingsListPage* page = Page("AdminIPMap");
    const QStringList before = Rows(list);

    // The same rule again, and a cancelled New: nothing changes.
    Dialog(true, "10.0.0.0", "255.0.0.0", true);
    Refusal();
    page->cmdNew()->click();
    Dialog(true, nullptr);
    page->cmdNew()->click();
    // An Edit confirmed without a change, and one that would repeat the Deny rule.
    Select(list, {0});
    // A rule isn't a duplicate of itself, so confirming it unchanged brings no refusal. Switching
    // it to Deny gives the key of the second row, which does.
    Dialog(false, "10.0.0.0", "255.0.0.0", true);
    Type(list, Qt::Key_Return);
    Dialog(false, "10.0.0.0", "255.0.0.0", false);
    Refusal();
    page->cmdEdit()->click();
    // Two rows selected: Edit opens nothing.
    Select(list, {0, 2});
    page->cmdEdit()->click();
    QTest::mouseDClick(list->itemView()->viewport(), Qt::LeftButton, {},
                       list->itemView()->visualRect(list->itemView()->model()->index(0, 0)).center());
    // Neither gesture above had a dialog queued, and everything queued before them must have been
    // used up by now.
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(list), before);
    EXPECT_FALSE(window->IsModified("ctrl.ipmap.tab"));

    // Edit changes the rule in its place, under its new key.
    Select(list, {2});
    ui.popup(QStringLiteral("mnuAdminIPMapEdit"));
    // Queued after the popup because the dialog is reached from the menu that the Menu key opens.
    Dialog(false, "192.168.0.0", "255.255.255.0", false);
    Type(list, Qt::Key_Menu);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(list).last(), "192.168.0.0/255.255.255.0/Deny");
    EXPECT_EQ(list->item(2)->key(), "192.168.0.0:255.255.255.0:0");
    EXPECT_TRUE(window->IsModified("ctrl.ipmap.tab"));
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-admin-ipmap"));
}

TEST_F(IPMapPagesTest, AnEmptiedListWritesTheAllowAllRuleAlone) {
    ListView* list =
        OpenOn("server:smtp:ipmap", "smtp.ipmap.tab",
               Line("10.0.0.0", "255.0.0.0", "DENY", "1") + Line("11.0.0.0", "255.0.0.0", "DENY", "2"));
    ASSERT_TRUE(list);
    Type(list, Qt::Key_A, Qt::ControlModifier);
    Type(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(SaveAndUpload("smtp.ipmap.tab"), Line("0.0.0.0", "0.0.0.0", "ALLOW", "1"));
}
