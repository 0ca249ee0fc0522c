/*
 * Tests the list pages of the server settings window, first how they are built and then how they
 * answer the mouse, the keys, the column headers and their menus. The table kLists states what
 * each list must look like, and several tests walk through it to find the pages by name. The
 * behaviour tests open the window, show a page, fill its list with known rows and then send input.
 * A popup menu has to be announced with ui.popup before the input that opens it, naming the entry
 * to choose or an empty string for none. Afterwards ui.done tells whether it came, and
 * ui.lastPopup holds its entries.
 */
#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"
#include "tests/support/Pump.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <cmath>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using platform::comctl::SortOrder;
using platform::comctl::SortType;

namespace {

// One list as the window must build it: its columns ("caption:width:sort state:sort type", n for
// numeric), whether its first column is shaded, its menu's top entry, New caption and New icon.
struct Expected {
    // Finds the page, and is also the stem of the menu keys: "UserDef" gives "mnuUserDef",
    // "mnuUserDefNew" and so on.
    const char* name;
    QStringList columns;
    // Holds only while modStartup::CommonControls6 is set; without it no column is shaded.
    bool highlight;
    // The caption of the top entry, which is not its key: "_MnuUserDef" against "mnuUserDef".
    const char* top;
    const char* newCaption;
    // An icon key, or an empty string for an entry without an icon, expected as index -1.
    const char* newIcon;
};

// Shared by the four IP restriction lists. No column has a sort state, as these rows stay in the
// order the user gives them.
const QStringList kIPMap = {"IP Address:1440:0:t", "Network Mask:1440:0:t", "Access:1440:0:t"};
const QStringList kRules = {"Filter:1440:1:t", "Sender:1440:0:t", "Recipient:1440:0:t",
                            "Remote Address:1440:0:t", "Local Address:1440:0:t"};
const QStringList kSmtpFilters = {"Command:1440:1:t", "Arguments:1440:0:t", "Ignore:2130:0:t"};

// Widths are in twips and may have fractions; at 15 twips to a pixel, 1814.74 stands for 121
// pixels. A list added here is picked up by the loops below, but the number of lists checked in
// the first test has to grow with it.
const Expected kLists[] = {
    {"NotifyTryPattern",
     {"Delivery Attempt:1440:1:n"},
     false,
     "_MnuNotifyTryPattern",
     "&New Delivery Attempt...",
     ""},
    {"DefaultSMTPGateways",
     {"Gateway SMTP Server:2235:0:t", "Port:705:0:t", "Connection:1440:0:t", "Outbound IP:1440:0:t"},
     false,
     "_MnuDefaultSMTPGateways",
     "&New SMTP Gateway",
     ""},
    {"UserDef",
     {"Variable:1814.74:1:t", "Value:3974.74:0:t"},
     true,
     "_MnuUserDef",
     "&New Property...",
     "USERVARIABLE"},
    {"AdminIPMap", kIPMap, false, "_MnuAdminIPMap", "&New IP Address Restriction...", ""},
    {"POP3IPMap", kIPMap, false, "_MnuPOP3IPMap", "&New IP Address Restriction...", ""},
    {"SMTPIPMap", kIPMap, false, "_MnuSMTPIPMap", "&New IP Address Restriction...", ""},
    {"SMTPIPProp",
     {"IP Address:1440:1:t", "Network Mask:1440:0:t", "IP Checks:1440:0:t", "Ease SSL:1440:0:t",
      "RDNS Check:1440:0:t"},
     true,
     "_MnuSMTPIPProp",
     "&New IP Address...",
     ""},
    {"SMTPHNProp",
     {"Hostname:1440:1:t", "IP Checks:1440:0:t", "Ease SSL:1440:0:t", "RDNS Check:1440:0:t"},
     true,
     "_mnuSMTPHNProp",
     "&New Hostname...",
     ""},
    {"SMTPGw",
     {"Domain:1440:1:t", "Gateway:1440:0:t"},
     true,
     "_MnuSMTPGw",
     "&New Explicit Domain Route...",
     ""},
    {"SMTPFwd", {"Domain:1440:1:t", "MX Server:4950:0:t"}, true, "_MnuSMTPFwd", "&New Domain Forward...", ""},
    {"SMTPRelay",
     {"IP Address:1440:0:t", "Network Mask:1440:0:t"},
     false,
     "_MnuSMTPRelay",
     "&New Allowed Client...",
     ""},
    {"SMTPAuth",
     {"Username:1440:1:t", "Password:1440:0:t", "Permissions:1440:0:t"},
     true,
     "_MnuSMTPAuth",
     "&New Custom User...",
     ""},
    {"SMTPExtAuth",
     {"Authentication Name:3780:1:t", "Command:1440:0:t"},
     true,
     "_MnuSMTPExtAuth",
     "&New External Authentication Method...",
     ""},
    {"FingerIPMap", kIPMap, false, "_MnuFingerIPMap", "&New IP Address Restriction...", ""},
    {"FetchHDRTags",
     {"Header Tag:1635:0:t", "Stop if Address Found:2040:0:t"},
     false,
     "_MnuFetchHDRTags",
     "&New Header Tag...",
     ""},
    {"SmartDNSHost",
     {"DNS Server:2295:0:t", "Protocol:1440:0:t"},
     false,
     "_MnuSmartDNSHost",
     "&New Smart DNS Host...",
     ""},
    {"Spammers",
     {"IP Address:1440:1:t", "Network Mask:1440:0:t", "Rejection:2385:0:t"},
     true,
     "_MnuSpammers",
     "&New Spam Network...",
     ""},
    {"SpamAddress", {"Email Address:1440:1:t"}, false, "_MnuSpamAddress", "&New Email Address...", ""},
    {"CtrlAccounts",
     {"Username:1440:1:t", "Password:1440:1:t", "Denied Access:2175:1:t"},
     true,
     "_MnuCtrlAccounts",
     "&New Server Administrator...",
     ""},
    {"CustMapsList",
     {"RBL Server:2445:0:t", "Action:2445:0:t"},
     false,
     "_MnuCustMapsList",
     "&New RBL Server...",
     ""},
    {"Filters",
     {"Filter:1440:1:t", "Description:4170:1:t"},
     true,
     "_MnuFilters",
     "&New Message Filter...",
     ""},
    {"FiltersIn", kRules, true, "_MnuFiltersIn", "&New Inbound Filter Rule...", ""},
    {"FiltersOut", kRules, true, "_MnuFiltersOut", "&New Outbound Filter Rule...", ""},
    {"FiltersPreData", kSmtpFilters, true, "_MnuFiltersPreData", "&New SMTP Pre-Data Filter...", ""},
    {"FiltersPostData", kSmtpFilters, true, "_MnuFiltersPostData", "&New SMTP Post-Data Filter...", ""},
    {"FiltersPostRCPT", kSmtpFilters, true, "_MnuFiltersPostRCPT", "&New SMTP Post-RCPT Filter...", ""},
};

// The columns as the list holds them, in the form of Expected.
QStringList ColumnsOf(const ListView* list) {
    QStringList out;
    for (int i = 0; i < list->columnCount(); ++i) {
        const platform::comctl::ColumnHeader* c = list->column(i);
        const int state = c->sortOrder() == SortOrder::Ascending    ? 1
                          : c->sortOrder() == SortOrder::Descending ? 2
                                                                    : 0;
        // The width is left out because the list may widen a column; the caller checks it apart.
        // "Filter:1440:1:t" in the table thus corresponds to "Filter:1:t" here.
        out << QStringLiteral("%1:%2:%3")
                   .arg(c->text(), QString::number(state),
                        c->sortType() == SortType::Number ? QStringLiteral("n") : QStringLiteral("t"));
    }
    return out;
}

// The menu's entries below the top entry: "key|caption|icon".
QStringList MenuOf(const platform::comctl::PopupMenu* menu) {
    QStringList out;
    for (int i = 0; i < menu->count(); ++i) {
        const platform::comctl::MenuItem* item = menu->item(i);
        // A negative parent index marks the top entry, which is checked separately.
        if (item->parentIndex() < 0) continue;
        out << item->key() + QLatin1Char('|') + item->caption() + QLatin1Char('|') +
                   QString::number(item->icon());
    }
    return out;
}

class SettingsListPagesTest : public ListPagesFixture {
protected:
    void SetUp() override {
        ListPagesFixture::SetUp();
        // The tests rely on these lists opening without rows of their own. One of them, for
        // example, adds four rows, deletes three and expects a count of exactly one.
        for (const char* file : {"userdef.tab", "smtp.ipmap.tab", "smtpextauth.tab"})
            putFile(QStringLiteral("\\") + QLatin1String(file), "#Blank\r\n");
        server.clearJournal();
    }

    // Shows a list's page and fills its list with rows "r1", "r2", ... (keys "k1", ...; the
    // second column "v" and the number).
    ListView* Show(const QString& name, int rows) {
        // The page has to be on view before mouse input is sent, since the row positions come from
        // the visible list.
        window->pShowPage(Page(name)->Traits().page);
        // As the page's check box does for the lists it governs.
        Page(name)->setListEnabled(true);
        // Names count from 1 but row indexes from 0, so row 0 has key "k1" and row 1 has "k2". The
        // rows are added to what the list already holds; a second call for the same list would
        // repeat the keys.
        ListView* list = List(name);
        for (int i = 1; i <= rows; ++i)
            list->addItem(QStringLiteral("k%1").arg(i), QStringLiteral("r%1").arg(i))
                ->setText(1, QStringLiteral("v%1").arg(i));
        // Lets pending events run, so that the layout is settled before a caller asks where a row
        // lies.
        twtest::PumpPasses(2);
        return list;
    }

    // Whether the entry of `key` was shown in the last popup.
    bool Shown(const QString& key) {
        for (const auto& e : ui.lastPopup())
            if (e.key == key) return e.visible;
        return false;
    }
    QStringList ShownKeys() {
        // Keeps the menu's order, so a comparison with the result checks the order of the entries
        // as well as their visibility.
        QStringList out;
        for (const auto& e : ui.lastPopup())
            if (e.visible) out << e.key;
        return out;
    }
    QPoint CenterOf(ListView* list, int row) {
        // The point is in viewport coordinates, so the events must go to the viewport and not to
        // the list. It is of use only for a row that is scrolled into view.
        return list->itemView()->visualRect(list->itemView()->model()->index(row, 0)).center();
    }
};

} // namespace

TEST_F(SettingsListPagesTest, EveryListHasItsColumnsShadingAndMenu) {
    for (const bool controls6 : {true, false}) {
        SCOPED_TRACE(controls6);
        // Both flags are set before the window opens, because the shading and the menu's image
        // list checked below depend on them.
        modStartup::CommonControls6 = controls6;
        modStartup::AlphaIcons = controls6;
        Open();
        int built = 0;
        for (const Expected& e : kLists) {
            SCOPED_TRACE(e.name);
            SettingsListPage* page = Page(QLatin1String(e.name));
            ASSERT_TRUE(page);
            ++built;
            QStringList columns;
            for (int i = 0; i < e.columns.size(); ++i) {
                QStringList parts = e.columns[i].split(QLatin1Char(':'));
                // The width in whole pixels; the list widens a column whose header it would cut.
                const double tpp = platform::ui::twipsPerPixelX();
                // 1440 twips at 15 to a pixel make 96 pixels. Whole pixels are compared because
                // the list may not keep the fraction.
                const double given = std::round(parts[1].toDouble() / tpp);
                const platform::comctl::ColumnHeader* c = page->list()->column(i);
                if (!c) break;
                const double width = std::round(c->width() / tpp);
                const int header = page->list()->fontMetrics().horizontalAdvance(c->text()) + 40;
                // A wider column passes only if it is no wider than its header text plus 40
                // pixels, so widening for any other reason still fails.
                EXPECT_TRUE(width == given || (width > given && width <= header)) << parts[0].toStdString();
                // The width is dealt with, so it is dropped to match the three-part form of
                // ColumnsOf.
                parts.removeAt(1);
                columns << parts.join(QLatin1Char(':'));
            }
            EXPECT_EQ(ColumnsOf(page->list()), columns);
            // Column 0 is shaded if the table says so and the newer controls are on; -1 means no
            // column.
            EXPECT_EQ(page->list()->highlightedColumn(), e.highlight && controls6 ? 0 : -1);

            platform::comctl::PopupMenu* menu = page->menu();
            ASSERT_TRUE(menu);
            EXPECT_EQ(menu->owner(), window.data());
            EXPECT_EQ(menu->imageList(),
                      &(controls6 ? fApp_Icons::instance().imlA16() : fApp_Icons::instance().imlS16()));
            const QString m = QStringLiteral("mnu") + QLatin1String(e.name);
            ASSERT_GT(menu->count(), 0);
            EXPECT_EQ(menu->item(0)->caption(), QLatin1String(e.top));
            EXPECT_EQ(menu->item(0)->key(), m);
            const int newIcon = *e.newIcon ? modGeneral::IconIndex(QLatin1String(e.newIcon)) : -1;
            const QString deleteIcon = QString::number(modGeneral::IconIndex(QStringLiteral("DELETE")));
            const QString propertiesIcon =
                QString::number(modGeneral::IconIndex(QStringLiteral("PROPERTIES")));
            // The delivery attempts have no Properties entry and use the suffixes Add and Del. The
            // other lists have five entries below the top one, with the suffixes New, Sep1,
            // Remove, Sep2 and Edit. Separators have the caption "-" and no icon.
            const QStringList expected =
                QLatin1String(e.name) == QLatin1String("NotifyTryPattern")
                    ? QStringList{m + "Add|&New Delivery Attempt...|-1", m + "Sep1|-|-1",
                                  m + "Del|&Delete|" + deleteIcon}
                    : QStringList{m + "New|" + e.newCaption + "|" + QString::number(newIcon), m + "Sep1|-|-1",
                                  m + "Remove|&Delete|" + deleteIcon, m + "Sep2|-|-1",
                                  m + "Edit|&Properties|" + propertiesIcon};
            EXPECT_EQ(MenuOf(menu), expected);
        }
        EXPECT_EQ(built, 26);
        // Guards the comparison above: an icon key that cannot be found would give the same index
        // on both sides and pass unnoticed.
        EXPECT_GE(modGeneral::IconIndex(QStringLiteral("USERVARIABLE")), 0);

        // A right click pops up the entries below the top entry, New first; never the top entry.
        ListView* list = Show(QStringLiteral("UserDef"), 0);
        ui.popup(QString());
        QTest::mouseClick(list->itemView()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        ASSERT_FALSE(ui.lastPopup().isEmpty());
        EXPECT_EQ(ui.lastPopup().first().key, "mnuUserDefNew");
        for (const auto& entry : ui.lastPopup())
            EXPECT_NE(entry.key, "mnuUserDef");
        // Closes this window and lets the closing finish before the next round opens one with the
        // other flags.
        window->cmdCancel()->click();
        twtest::PumpPasses(2);
    }
}

TEST_F(SettingsListPagesTest, AMissingIconKeyGivesNoIcon) {
    Open();
    // A copy, so that the bad icon key does not reach the table the window's own pages use.
    SettingsListTraits traits = *SettingsListTable::Find(QStringLiteral("UserDef"));
    traits.newIcon = QStringLiteral("NOSUCHICON");
    // This page is made by hand beside the window's own UserDef page, in the body of panel 0. The
    // test therefore creates its menu, releases it and deletes the page itself.
    auto* page =
        new SettingsListPage(*window, *window->Part<SettingsListPages>(), traits, window->pageBody(0));
    page->CreateMenu();
    EXPECT_EQ(page->menu()->item(QStringLiteral("mnuUserDefNew"))->icon(), -1);
    // Only the entry with the unknown key loses its icon.
    EXPECT_GE(page->menu()->item(QStringLiteral("mnuUserDefRemove"))->icon(), 0);
    page->ReleaseMenu();
    delete page;
}

TEST_F(SettingsListPagesTest, PagesHaveTheirButtonsAndLabels) {
    Open();
    // Three kinds of page are compared: an ordered list with Up and Down, a sorted list without
    // them, and the delivery attempts, whose buttons are Add and Del and which have no Edit.
    SettingsListPage* ordered = Page(QStringLiteral("SMTPIPMap"));
    EXPECT_EQ(ordered->label()->text(), "&SMTP IP Address Restrictions:");
    for (QPushButton* b :
         {ordered->cmdNew(), ordered->cmdEdit(), ordered->cmdRemove(), ordered->cmdUp(), ordered->cmdDown()})
        ASSERT_TRUE(b);
    EXPECT_EQ(ordered->cmdNew()->objectName(), "cmdSMTPIPMapNew");
    EXPECT_EQ(ordered->cmdEdit()->text(), "&Edit");
    EXPECT_EQ(ordered->cmdRemove()->text(), "&Remove");
    EXPECT_EQ(ordered->cmdUp()->objectName(), "cmdSMTPIPMapUp");
    SettingsListPage* sorted = Page(QStringLiteral("UserDef"));
    EXPECT_EQ(sorted->cmdUp(), nullptr);
    EXPECT_EQ(sorted->cmdNew()->text(), "&New");
    SettingsListPage* attempts = Page(QStringLiteral("NotifyTryPattern"));
    EXPECT_EQ(attempts->cmdNew()->objectName(), "cmdNotifyTryPatternAdd");
    EXPECT_EQ(attempts->cmdNew()->text(), "A&dd");
    EXPECT_EQ(attempts->cmdRemove()->objectName(), "cmdNotifyTryPatternDel");
    EXPECT_EQ(attempts->cmdEdit(), nullptr);
    // The delivery attempts and the header tags wait for their check box; every other list is
    // enabled.
    for (const Expected& e : kLists) {
        SettingsListPage* page = Page(QLatin1String(e.name));
        // For these two lists the New button has to follow the list's own state, so both are
        // expected to be disabled at opening.
        const bool governed = page == attempts || QLatin1String(e.name) == QLatin1String("FetchHDRTags");
        EXPECT_EQ(page->list()->isEnabled(), !governed) << e.name;
        EXPECT_EQ(page->cmdNew()->isEnabled(), !governed) << e.name;
    }
    // One call enables the list and its buttons together; Up stands for them here.
    Page(QStringLiteral("FetchHDRTags"))->setListEnabled(true);
    EXPECT_TRUE(Page(QStringLiteral("FetchHDRTags"))->cmdUp()->isEnabled());
    // Each list page lies in the body of its page.
    for (const Expected& e : kLists) {
        SettingsListPage* page = Page(QLatin1String(e.name));
        const int panel = PanelOf(page->Traits().page);
        EXPECT_TRUE(window->pageBody(panel)->isAncestorOf(page)) << e.name;
    }
    // Delivery attempts sort by number: 2 before 10.
    ListView* list = attempts->list();
    list->addItem(QStringLiteral("D:1"), QStringLiteral("10"));
    list->addItem(QStringLiteral("D:2"), QStringLiteral("2"));
    list->sort();
    EXPECT_EQ(Rows(list), (QStringList{"2", "10"}));
}

// The common events on a sortable list, an ordered list, the external authentication list and
// the delivery attempts.
TEST_F(SettingsListPagesTest, TheRightButtonShowsWhatTheRowsUnderItAllow) {
    modStartup::CommonControls6 = true;
    Open();
    // The suffixes of the menu keys for removing and editing. An empty edit marks a list without
    // Properties, whose first entry then ends in Add instead of New.
    struct Case {
        const char* name;
        const char* remove;
        const char* edit;
    };
    const Case cases[] = {{"UserDef", "Remove", "Edit"},
                          {"SMTPIPMap", "Remove", "Edit"},
                          {"SMTPExtAuth", "Remove", "Edit"},
                          {"NotifyTryPattern", "Del", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString m = QStringLiteral("mnu") + QLatin1String(c.name);
        const QString first = m + (*c.edit ? QStringLiteral("New") : QStringLiteral("Add"));
        ListView* list = Show(QLatin1String(c.name), 3);
        QWidget* viewport = list->itemView()->viewport();
        const bool onPress = QLatin1String(c.name) == QLatin1String("SMTPExtAuth");

        // Empty space: New only. The menu opens as the button comes up (the external
        // authentication list: as it goes down) and only then.
        ui.popup(QString());
        // Three rows do not reach down to 5 pixels above the lower edge, so this point lies on no
        // row.
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(20, viewport->height() - 5));
        // After the press alone the popup may have come only for the external authentication list.
        // For the others it must still be pending, and the release then opens it.
        EXPECT_EQ(ui.done(), onPress);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20, viewport->height() - 5));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ShownKeys(), QStringList{first});

        // A row with two selected: New, Sep1 and Delete.
        Select(list, {0, 1});
        ui.popup(QString());
        // Only the event that opens the menu is sent before the check, on row 1, which is one of
        // the two selected. Properties and its separator stay hidden because editing needs a
        // single row.
        if (onPress)
            QTest::mousePress(viewport, Qt::RightButton, {}, CenterOf(list, 1));
        else
            QTest::mouseRelease(viewport, Qt::RightButton, {}, CenterOf(list, 1));
        EXPECT_EQ(ShownKeys(), (QStringList{first, m + "Sep1", m + c.remove}));
        // Completes the click for the list that was only pressed, so that no button is left down
        // for the next step.
        if (onPress) QTest::mouseRelease(viewport, Qt::RightButton, {}, CenterOf(list, 1));

        // The context-menu key with one row selected: every entry.
        Select(list, {2});
        ui.popup(QString());
        Type(list, Qt::Key_Menu);
        const QStringList all = *c.edit ? QStringList{first, m + "Sep1", m + c.remove, m + "Sep2", m + c.edit}
                                        : QStringList{first, m + "Sep1", m + c.remove};
        EXPECT_EQ(ShownKeys(), all);
        EXPECT_TRUE(ui.done());
        list->clear();
    }
}

TEST_F(SettingsListPagesTest, TheContextMenuKeyScrollsTheRowInAndOpensAtItsCorner) {
    Open();
    // Enough rows that row 395 cannot be in view while the list stands at its top.
    ListView* list = Show(QStringLiteral("SMTPIPMap"), 400);
    QAbstractItemView* view = list->itemView();
    Select(list, {395});
    // Selecting the row may have scrolled to it, so the list is sent back to the top. The
    // assertion below makes sure that the row really is out of view, or the test would prove
    // nothing.
    view->scrollToTop();
    const QModelIndex index = view->model()->index(395, 0);
    ASSERT_FALSE(view->viewport()->rect().contains(view->visualRect(index)))
        << view->viewport()->rect().height() << " " << view->visualRect(index).top() << " "
        << view->isVisible();
    ui.popup(QString());
    Type(list, Qt::Key_Menu);
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(index)));
    // The row gives its place in twips, measured from the list's corner, so it is turned into
    // pixels before the list's screen position is added.
    const platform::comctl::ListItem* row = list->item(395);
    const double tpp = platform::ui::twipsPerPixelX();
    const QPoint corner = list->mapToGlobal(QPoint(0, 0)) +
                          QPoint(int(std::lround(row->left() / tpp)), int(std::lround(row->top() / tpp)));
    const QPoint at = ui.shown().back().popup.screenPos;
    // The menu opens 8 pixels right of and below the row's corner.
    EXPECT_EQ(at, corner + QPoint(8, 8));
    // The corner lies on the row.
    EXPECT_EQ(list->hitTest(list->mapFromGlobal(at)), row);
    // Without a selected row the key does nothing.
    Select(list, {});
    Type(list, Qt::Key_Menu);
}

TEST_F(SettingsListPagesTest, KeysSelectEditAndRemove) {
    // One sorted and one ordered list, which must answer these keys alike.
    for (const char* name : {"UserDef", "SMTPIPMap"}) {
        SCOPED_TRACE(name);
        Open();
        SettingsListPage* page = Page(QLatin1String(name));
        int edits = 0, news = 0;
        // The commands are New, Edit and Remove in that order. The empty third leaves the common
        // removal in place, which the Delete key uses below. The first two refer to this round's
        // counters, and the window is unloaded before those go.
        page->setCommands({[&] { ++news; }, [&] { ++edits; }, {}});
        ListView* list = Show(QLatin1String(name), 4);
        const QString file = page->Traits().file;

        Select(list, {});
        // Shift added to Ctrl+A must not select anything; only the plain combination does.
        Type(list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        Type(list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->selectedItems().size(), 4);
        // Enter edits even with Shift held, and runs the command once although four rows are
        // selected.
        Type(list, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(edits, 1);
        QTest::mouseDClick(list->itemView()->viewport(), Qt::LeftButton, {}, CenterOf(list, 0));
        EXPECT_EQ(edits, 2);
        EXPECT_EQ(news, 0);
        // With no row selected Enter is the window's, which has no default button.
        Select(list, {});
        Type(list, Qt::Key_Return);
        EXPECT_EQ(edits, 2);
        EXPECT_EQ(news, 0);
        EXPECT_TRUE(window->isVisible());

        // Properties in the menu edits, New adds.
        Select(list, {1});
        ui.popup(QStringLiteral("mnu") + QLatin1String(name) + QStringLiteral("Edit"));
        Type(list, Qt::Key_Menu);
        EXPECT_EQ(edits, 3);
        ui.popup(QStringLiteral("mnu") + QLatin1String(name) + QStringLiteral("New"));
        Type(list, Qt::Key_Menu);
        EXPECT_EQ(news, 1);
        // New and Edit only count here, so nothing has changed the list yet. The mark found after
        // the deletion must therefore come from the deletion.
        EXPECT_FALSE(window->IsModified(file));

        // Delete with three selected removes them all, without a question, and marks the file.
        Select(list, {0, 2, 3});
        // Rows 0, 2 and 3 are "k1", "k3" and "k4", which leaves "k2".
        Type(list, Qt::Key_Delete);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->key(), "k2");
        EXPECT_TRUE(window->IsModified(file));
        EXPECT_EQ(edits, 3);
        // Open puts a new window in the fixture's pointer, and the fixture's teardown unloads only
        // the one it finds there, so each round unloads its own.
        window->hide();
        platform::ui::unload(window);
        twtest::PumpPasses(2);
    }
}

TEST_F(SettingsListPagesTest, UpAndDownMoveTheRowAndMarkWheneverTheListHasRows) {
    Open();
    SettingsListPage* page = Page(QStringLiteral("SMTPIPMap"));
    ListView* list = Show(QStringLiteral("SMTPIPMap"), 0);
    // An empty list: nothing moves and nothing is marked.
    page->cmdUp()->click();
    page->cmdDown()->click();
    Type(list, Qt::Key_Delete);
    // This popup stays pending after the key, which opens nothing, and is then used up by the
    // right click below.
    ui.popup(QString());
    Type(list, Qt::Key_Menu);
    EXPECT_FALSE(ui.done()) << "the context-menu key opens nothing without a row";
    QTest::mouseClick(list->itemView()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ShownKeys(), QStringList{"mnuSMTPIPMapNew"});
    EXPECT_FALSE(window->IsModified("smtp.ipmap.tab"));

    Show(QStringLiteral("SMTPIPMap"), 3);
    Select(list, {0});
    // The first row cannot go higher and the order stays as it was, yet the file is marked as
    // changed.
    page->cmdUp()->click();
    EXPECT_EQ(Rows(list), (QStringList{"r1/v1/", "r2/v2/", "r3/v3/"}));
    EXPECT_TRUE(window->IsModified("smtp.ipmap.tab"));
    // Two steps take "r1" from index 0 to 2, and the selection goes with it.
    page->cmdDown()->click();
    page->cmdDown()->click();
    EXPECT_EQ(Rows(list), (QStringList{"r2/v2/", "r3/v3/", "r1/v1/"}));
    EXPECT_EQ(list->selectedItem()->key(), "k1");
    EXPECT_TRUE(list->item(QStringLiteral("k1"))->isSelected());
}

TEST_F(SettingsListPagesTest, ColumnClicksSortAscendingDescendingAscending) {
    modStartup::CommonControls6 = true;
    Open();
    ListView* list = Show(QStringLiteral("UserDef"), 0);
    // Added out of order, so that the first sort is visible in the result.
    for (const char* name : {"b", "c", "a"})
        list->addItem(QLatin1String(name), QLatin1String(name))
            ->setText(1, QStringLiteral("x") + QLatin1String(name));
    QHeaderView* header = qobject_cast<QTreeView*>(list->itemView())->header();
    auto click = [&](int column) {
        // Five pixels into the section at half the header's height, which hits the caption and
        // keeps clear of the border where a drag would resize the column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The second column starts without a sort state, so its first click sorts ascending. The
    // shading moves to the clicked column.
    click(1);
    EXPECT_EQ(Rows(list), (QStringList{"a/xa", "b/xb", "c/xc"}));
    EXPECT_EQ(list->highlightedColumn(), 1);
    click(1);
    EXPECT_EQ(Rows(list), (QStringList{"c/xc", "b/xb", "a/xa"}));
    // The third click returns to ascending, not to the order in which the rows were added.
    click(1);
    EXPECT_EQ(Rows(list), (QStringList{"a/xa", "b/xb", "c/xc"}));
    // The first column resumes from where it stood (ascending at opening): descending now.
    click(0);
    EXPECT_EQ(Rows(list), (QStringList{"c/xc", "b/xb", "a/xa"}));
    EXPECT_EQ(list->highlightedColumn(), 0);
    twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-server-general-userdef.sorted"));

    // An ordered list keeps its order.
    ListView* ordered = Show(QStringLiteral("SMTPIPMap"), 0);
    for (const char* name : {"b", "c", "a"})
        ordered->addItem(QLatin1String(name), QLatin1String(name));
    QHeaderView* orderedHeader = qobject_cast<QTreeView*>(ordered->itemView())->header();
    QTest::mouseClick(orderedHeader->viewport(), Qt::LeftButton, {}, QPoint(5, orderedHeader->height() / 2));
    // The list has three columns and only the first is filled, hence the two empty fields after
    // each name.
    EXPECT_EQ(Rows(ordered), (QStringList{"b//", "c//", "a//"}));
}

// Every list's menu runs its own commands by their keys: New, Delete (the common Remove unless the
// list has its own) and Properties (the delivery attempts: Add and Delete).
TEST_F(SettingsListPagesTest, EveryMenuRunsItsListsCommands) {
    Open();
    for (const Expected& e : kLists) {
        SCOPED_TRACE(e.name);
        const QString name = QLatin1String(e.name);
        SettingsListPage* page = Page(name);
        QStringList ran;
        // New and Edit only note that they ran. The third command is left empty, so Remove must do
        // real work on the rows.
        page->setCommands({[&] { ran << "new"; }, [&] { ran << "edit"; }, {}});
        ListView* list = page->list();
        page->setListEnabled(true);
        list->addItem(QStringLiteral("k1"), QStringLiteral("r1"));
        list->addItem(QStringLiteral("k2"), QStringLiteral("r2"));
        const bool attempts = name == QLatin1String("NotifyTryPattern");
        const QString m = QStringLiteral("mnu") + name;
        // Removal comes last because it takes away row 0, which the entries before it need
        // selected.
        const QStringList items =
            attempts ? QStringList{m + "Add", m + "Del"} : QStringList{m + "New", m + "Edit", m + "Remove"};
        for (const QString& item : items) {
            Select(list, {0});
            ui.popup(item);
            // The key signal is raised on the list directly, since the list's page is not brought
            // to the front here and a real key press would need the focus.
            int key = platform::ui::vk::Apps;
            emit list->keyUp(key, 0);
        }
        EXPECT_TRUE(ui.done());
        // Removal leaves no trace in this record; it shows in the rows below, where "k1" is gone
        // and "k2" remains, and in the mark on the file.
        EXPECT_EQ(ran, attempts ? QStringList{"new"} : (QStringList{"new", "edit"}));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->key(), "k2");
        EXPECT_TRUE(window->IsModified(page->Traits().file));
    }
}
