/*
 * Checks the main window's menus, popup menus and toolbar against tables of what should be built,
 * then drives them by keyboard. The tests take their window from the fixture's load() and read it
 * through the menu and toolbar objects it exposes. For the menus, rows() expands a text table into
 * a list and expectMenu() walks the built menu beside it, with a second table overriding the start
 * states that loading changes. The remaining tests compare the drawn toolbar pictures and send
 * real key presses, recording chosen entries by key. A window must be shown and active before keys
 * are sent to it, and settings must be stored before load().
 */
#include "ShellFixture.h"

#include "Screenshot.h"

#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/Toolbar.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/MdiHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using platform::comctl::PopupMenu;

namespace {

// The menu tables, one row per entry in the order added: key|parent|caption|shortcut|icon|start.
// "TAIL <menu> <sep>" stands for the list-view tail of an Actions menu.
const char* const MenuBarTable = R"(
mnuFile||&File|||
mnuFile_Connect|mnuFile|&Connect to Server...|Ctrl+C|CONNECT|
mnuFile_Disconnect|mnuFile|&Disconnect||DISCONNECT|disabled
mnuFile_Sep1|mnuFile|-|||
mnuFile_NewDomain|mnuFile|New D&omain...|Ctrl+D|DOMAIN|disabled
mnuFile_NewMailbox|mnuFile|New &Mailbox...|Ctrl+M|MAILBOX|disabled
mnuFile_NewMailingList|mnuFile|New Mailing &List...|Ctrl+L|MAILINGLIST|disabled
mnuFile_NewCustomDomain|mnuFile|New Custom D&omain...|Ctrl+O|CUSTOMDOMAIN|disabled
mnuFile_NewCustomMailbox|mnuFile|New C&ustom Mailbox...|Ctrl+U|CUSTOMMAILBOX|disabled
mnuFile_Sep2|mnuFile|-|||
mnuFile_Options|mnuFile|&Preferences||OPTIONS|
mnuFile_Sep3|mnuFile|-|||
mnuFile_Exit|mnuFile|E&xit|Ctrl+X||
mnuActDomain||&Actions|||hidden
mnuActDomain_NewDomain|mnuActDomain|&New Domain...||DOMAIN|
mnuActDomain_Explore|mnuActDomain|&View Domain...|||
mnuActDomain_Sep1|mnuActDomain|-|||
mnuActDomain_New|mnuActDomain|N&ew|||
mnuActDomain_NewMailbox|mnuActDomain_New|&Mailbox...||MAILBOX|
mnuActDomain_NewMailingList|mnuActDomain_New|Mailing &List...||MAILINGLIST|
mnuActDomain_NewCustomMailbox|mnuActDomain_New|&Custom Mailbox...||CUSTOMMAILBOX|
mnuActDomain_AllTasks|mnuActDomain|&All Tasks|||
mnuActDomain_ImportMailboxes|mnuActDomain_AllTasks|Import Mailboxes...||IMPORT|
mnuActDomain_ImportMailboxHere|mnuActDomain_AllTasks|&Import Mailboxes Here...|||
mnuActDomain_Sep2|mnuActDomain_AllTasks|-|||
mnuActDomain_ShowExtra|mnuActDomain_AllTasks|&Show Extra Information|||
mnuActDomain_Sep3|mnuActDomain|-|||
mnuActDomain_Delete|mnuActDomain|&Delete||DELETE|
mnuActDomain_Refresh|mnuActDomain|&Refresh|F5|REFRESH|
mnuActDomain_ExportList|mnuActDomain|Export List...||EXPORTLIST|
TAIL mnuActDomain _Sep4
mnuActMbx||&Actions|||hidden
mnuActMbx_NewMailbox|mnuActMbx|New &Mailbox...||MAILBOX|
mnuActMbx_NewMailingList|mnuActMbx|New Mailing &List...||MAILINGLIST|
mnuActMbx_NewCustomMailbox|mnuActMbx|New &Custom Mailbox...||CUSTOMMAILBOX|
mnuActMbx_Sep1|mnuActMbx|-|||
mnuActMbx_AllTasks|mnuActMbx|&All Tasks|||
mnuActMbx_ImportMailboxes|mnuActMbx_AllTasks|Import Mailboxes...||IMPORT|
mnuActMbx_ImportMailboxHere|mnuActMbx_AllTasks|&Import Mailboxes Here...|||
mnuActMbx_Sep2|mnuActMbx_AllTasks|-|||
mnuActMbx_ShowExtra|mnuActMbx_AllTasks|&Show Extra Information|||
mnuActMbx_Sep3|mnuActMbx|-|||
mnuActMbx_Delete|mnuActMbx|&Delete||DELETE|
mnuActMbx_Refresh|mnuActMbx|&Refresh|F5|REFRESH|
mnuActMbx_ExportList|mnuActMbx|Export List...||EXPORTLIST|
TAIL mnuActMbx _Sep4
mnuActCDomain||&Actions|||hidden
mnuActCDomain_NewCDomain|mnuActCDomain|New &Custom Domain...||CUSTOMDOMAIN|
mnuActCDomain_Sep1|mnuActCDomain|-|||
mnuActCDomain_Delete|mnuActCDomain|&Delete||DELETE|
mnuActCDomain_Refresh|mnuActCDomain|&Refresh|F5|REFRESH|
mnuActCDomain_ExportList|mnuActCDomain|Export List...||EXPORTLIST|
TAIL mnuActCDomain _Sep2
mnuActPOP3Conn||&Actions|||hidden
mnuActPOP3Conn_NewPOP3Conn|mnuActPOP3Conn|New POP3 &Connector...||POP3CONNECTOR|
mnuActPOP3Conn_Sep1|mnuActPOP3Conn|-|||
mnuActPOP3Conn_Delete|mnuActPOP3Conn|&Delete||DELETE|
mnuActPOP3Conn_Refresh|mnuActPOP3Conn|&Refresh|F5|REFRESH|
mnuActPOP3Conn_ExportList|mnuActPOP3Conn|Export List...||EXPORTLIST|
TAIL mnuActPOP3Conn _Sep2
mnuActSearch||&Actions|||hidden
mnuActSearch_Search|mnuActSearch|&Search For Mailbox...||MAILBOXSEARCH|
mnuActSearch_Reset|mnuActSearch|&Reset|||
mnuActSearch_Sep1|mnuActSearch|-|||
mnuActSearch_ExportList|mnuActSearch|&Export List...||EXPORTLIST|
TAIL mnuActSearch _Sep2
mnuActFrozen||&Actions|||hidden
mnuActFrozen_AllTasks|mnuActFrozen|&All Tasks|||
mnuActFrozen_RetryDelivery|mnuActFrozen_AllTasks|&Retry Delivery...|||
mnuActFrozen_DeleteAll|mnuActFrozen_AllTasks|&Delete All Messages...|||
mnuActFrozen_Sep1|mnuActFrozen|-|||
mnuActFrozen_Delete|mnuActFrozen|&Delete||DELETE|
mnuActFrozen_Refresh|mnuActFrozen|&Refresh|F5|REFRESH|
mnuActFrozen_ExportList|mnuActFrozen|&Export List...||EXPORTLIST|
TAIL mnuActFrozen _Sep2
mnuActUpdate||&Actions|||hidden
mnuActUpdate_Check|mnuActUpdate|&Check for Update...||UPDATE|
mnuActWelcome1||&Actions|||hidden
mnuWelcome1_ServerList|mnuActWelcome1|&Open Server List...||SERVERLIST|
mnuWelcome1_Sep1|mnuActWelcome1|-|||
mnuWelcome1_ConnectTo|mnuActWelcome1|&Connect To|||
mnuWelcome1_Recent1|mnuWelcome1_ConnectTo|&1 <Server 1>|||
mnuWelcome1_Recent2|mnuWelcome1_ConnectTo|&2 <Server 2>|||
mnuWelcome1_Recent3|mnuWelcome1_ConnectTo|&3 <Server 3>|||
mnuActWelcome2||&Actions|||hidden
mnuActWelcome2_Domains|mnuActWelcome2|&Domains||DOMAIN|
mnuActWelcome2_CDomains|mnuActWelcome2|&Custom Domains||CUSTOMDOMAIN|
mnuActWelcome2_Frozen|mnuActWelcome2|&Undeliverable Messages||UNDELIVERABLE|
mnuActWelcome2_Search|mnuActWelcome2|Mailbox &Search||MAILBOXSEARCH|
mnuView||&View|||
mnuView_Large|mnuView|Lar&ge Icons|||
mnuView_Small|mnuView|S&mall Icons|||
mnuView_List|mnuView|&List|||
mnuView_Detail|mnuView|&Detail|||
mnuView_Sep1|mnuView|-|||
mnuView_Description|mnuView|Description Bar|||ticked
mnuView_Navigation|mnuView|Navigation Bar|||ticked
mnuView_StatusBar|mnuView|Status Bar|||ticked
mnuView_Sep2|mnuView|-|||
mnuView_Customize|mnuView|&Customize Layout...|||
mnuTools||&Tools|||
mnuTools_ImportMailbox|mnuTools|Import Mailbox Wizard...||IMPORT|
mnuTools_Sep1|mnuTools|-|||
mnuTools_ServerConfig|mnuTools|Server &Configuration...||CORVANE|
mnuWindow||&Go|||
mnuWindow_Back|mnuWindow|&Back|Alt+Left Arrow|ARROWBACK|disabled
mnuWindow_Forward|mnuWindow|&Forward|Alt+Right Arrow|ARROWFORWARD|disabled
mnuWindow_Sep1|mnuWindow|-|||
mnuWindow_ViewWelcome|mnuWindow|&1 Welcome Screen|Ctrl+1||
mnuWindow_ViewUpdate|mnuWindow|&2 Product Update|Ctrl+2||
mnuWindow_Sep2|mnuWindow|-|||
mnuWindow_ViewDomains|mnuWindow|&3 Local Domains|Ctrl+3||
mnuWindow_ViewMailboxes|mnuWindow|&4 Domain Mailboxes|Ctrl+4||
mnuWindow_ViewCDomains|mnuWindow|&5 Custom Domains|Ctrl+5||
mnuWindow_ViewSearch|mnuWindow|&6 Search for Mailboxes|Ctrl+6||
mnuWindow_ViewPOP3Conn|mnuWindow|&7 POP3 Connectors|Ctrl+7||
mnuWindow_ViewFrozen|mnuWindow|&8 Undeliverable Messages|Ctrl+8||
mnuHelp||&Help|||
mnuHelp_VarnholtHome|mnuHelp|Varnholt Website|F1|DOCUMENTVARNHOLT|
mnuHelp_Sep1|mnuHelp|-|||
mnuHelp_Update|mnuHelp|Check for &Updates...||UPDATE|
mnuHelp_BugReport|mnuHelp|Send &Bug Report...||BUGREPORT|
mnuHelp_Sep2|mnuHelp|-|||
mnuHelp_Information|mnuHelp|Additional Information|||
mnuHelp_ReleaseNotes|mnuHelp_Information|Release Notes|||
mnuHelp_WhatsNew|mnuHelp_Information|What's New|||
mnuHelp_Sep3|mnuHelp_Information|-|||
mnuHelp_CorvaneOfficalHome|mnuHelp_Information|Offical Corvane Website|||
mnuHelp_Sep4|mnuHelp|-|||
mnuHelp_About|mnuHelp|&About|||
)";

// A popup menu hangs under one root entry, so the table starts with a row that has no parent. The
// commands match the New entries of the File menu but carry their own keys, no shortcuts and no
// disabled state, and they are checked without any start-state changes.
const char* const NewTable = R"(
mnuNew||_MnuNew|||
mnuNewDomain|mnuNew|New D&omain...||DOMAIN|
mnuNewMailbox|mnuNew|New &Mailbox...||MAILBOX|
mnuNewMailingList|mnuNew|New Mailing &List...||MAILINGLIST|
mnuNewCustomDomain|mnuNew|New Custom D&omain...||CUSTOMDOMAIN|
mnuNewCustomMailbox|mnuNew|New C&ustom Mailbox...||CUSTOMMAILBOX|
)";

// It has the same shape as the New table: a parentless root row, then the entries that name it as
// parent.
const char* const OfficeBarTable = R"(
mnuOfficeBar||_MnuOfficeBar|||
mnuOfficeBarHide|mnuOfficeBar|&Hide Navigation Bar|||
)";

// What loading changes after building: the unconnected state and the welcome page in front,
// whose Actions menu is offered in the tree as on the menu bar (an empty state: shown, enabled).
const char* const UnconnectedChanges = R"(
mnuActWelcome1|
mnuTools_ImportMailbox|disabled
mnuTools_ServerConfig|disabled
mnuWindow_Sep2|hidden
mnuWindow_ViewDomains|hidden
mnuWindow_ViewMailboxes|hidden
mnuWindow_ViewCDomains|hidden
mnuWindow_ViewSearch|hidden
mnuWindow_ViewPOP3Conn|hidden
mnuWindow_ViewFrozen|hidden
mnuView_Large|hidden
mnuView_Small|hidden
mnuView_List|hidden
mnuView_Detail|hidden
mnuView_Sep1|hidden
mnuView_Sep2|hidden
mnuView_Customize|hidden
mnuWindow_ViewWelcome|marked
)";

// One expected menu entry. There is no shortcut field, because rows() folds the shortcut into the
// caption; an empty parent means a top-level entry and an empty icon means none.
struct Row {
    QString key, parent, caption, icon, start;
};

// Turns a table into expected entries, keeping the order of the lines, since expectMenu() compares
// by position. Empty lines are dropped, which removes the line break that opens the raw string. An
// ordinary line must have five bars, even when its last fields are empty, because f[5] is read
// without a check.
QList<Row> rows(const char* table) {
    QList<Row> out;
    for (const QString& line : QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts)) {
        // A TAIL line splits at spaces into three words, so "TAIL mnuActDomain _Sep4" gives the
        // menu mnuActDomain and the suffix _Sep4. The suffix is passed in because the menus have
        // used up different separator numbers by then: mnuActCDomain continues with _Sep2.
        if (line.startsWith("TAIL ")) {
            const QStringList w = line.split(' ');
            const QString m = w[1];
            // One TAIL line becomes eight entries, and they count towards the total that
            // expectMenu() compares. The separator and the View submenu start hidden, while the
            // four view modes under it have no state of their own to expect. The closing separator
            // and Properties belong to the menu itself, not to View.
            out << Row{m + "_ViewSep", m, "-", "", "hidden"} << Row{m + "_View", m, "View", "", "hidden"}
                << Row{m + "_ViewLarge", m + "_View", "Lar&ge Icons", "", ""}
                << Row{m + "_ViewSmall", m + "_View", "S&mall Icons", "", ""}
                << Row{m + "_ViewList", m + "_View", "&List", "", ""}
                << Row{m + "_ViewDetail", m + "_View", "&Detail", "", ""} << Row{m + w[2], m, "-", "", ""}
                << Row{m + "_Properties", m, "&Properties", "PROPERTIES", ""};
            continue;
        }
        const QStringList f = line.split('|');
        // The shortcut is joined to the caption with a tab, the form in which the built entry is
        // expected to hold it: "E&xit" with "Ctrl+X" becomes "E&xit", a tab, then "Ctrl+X". With
        // no shortcut there is no tab either.
        out << Row{f[0], f[1], f[3].isEmpty() ? f[2] : f[2] + '\t' + f[3], f[4], f[5]};
    }
    return out;
}

// Checks a built menu against its table, entry by entry in order, with start-state changes.
void expectMenu(PopupMenu* menu, const char* table, const QHash<QString, QString>& changes = {}) {
    // The hash maps an entry's key to the state that replaces the one in its table row. Entries
    // not in it keep the table's state.
    const QList<Row> want = rows(table);
    // A different count ends this function at once, because the loop indexes both sides with the
    // same i. The calling test still goes on to its next menu.
    ASSERT_EQ(menu->count(), want.size());
    QSet<QString> keys;
    for (int i = 0; i < want.size(); ++i) {
        const Row& r = want[i];
        // Names the entry in failure messages, which would otherwise show just a line shared by
        // the whole table.
        SCOPED_TRACE(r.key.toStdString());
        platform::comctl::MenuItem* it = menu->item(i);
        EXPECT_EQ(it->key(), r.key);
        // Keys are compared in lower case, so two keys that differ only in capitals count as the
        // same key and fail.
        EXPECT_FALSE(keys.contains(r.key.toLower())) << "key used twice";
        keys.insert(r.key.toLower());
        // The parent is checked by key rather than by number, so the table need not know
        // positions. A top-level entry has a negative parent index, for which keyOf() is expected
        // to give an empty string, matching the row's empty parent.
        EXPECT_EQ(menu->keyOf(it->parentIndex()), r.parent);
        EXPECT_EQ(it->caption(), r.caption);
        EXPECT_EQ(it->icon(), r.icon.isEmpty() ? -1 : modGeneral::IconIndex(r.icon));
        // The comparison above would also pass if the icon name were unknown and both sides came
        // out as -1. This makes a named icon resolve to a real position.
        if (!r.icon.isEmpty()) {
            EXPECT_GE(it->icon(), 0);
        }
        // A change that is present but empty still wins over the table: mnuActWelcome1 is "hidden"
        // in its row, but its change is an empty string, so it must be visible and enabled. The
        // default applies just when the key is absent.
        const QString start = changes.value(r.key, r.start);
        // The state is a single word, so one entry can differ from the plain state in one respect
        // at a time: "hidden" also expects enabled, unticked and unmarked. Visibility is the
        // entry's own flag, which is why children of a hidden menu are still expected to be
        // visible.
        EXPECT_EQ(it->isVisible(), start != "hidden");
        EXPECT_EQ(it->isEnabled(), start != "disabled");
        EXPECT_EQ(it->isTicked(), start == "ticked");
        EXPECT_EQ(it->isMarked(), start == "marked");
    }
}

// The pages the Help commands hand to the desktop are only recorded.
class fApp_ParentMenusTest : public ShellFixture {
protected:
    // The base fixture is set up first and taken down last, so the handler is in place for the
    // time between. The lambda keeps a pointer to this object, so TearDown() has to replace it
    // before the object is destroyed; the handler is not tied to the fixture's lifetime.
    void SetUp() override {
        ShellFixture::SetUp();
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
    }
    void TearDown() override {
        platform::shell::setShellOpenHandler({});
        ShellFixture::TearDown();
    }
    QStringList opened;
};

// Loading is part of what is tested: the tables give the state after building, and the changes
// bring it to the state after load().
TEST_F(fApp_ParentMenusTest, TheTreesAreBuiltAsTabledInTheUnconnectedState) {
    fApp_Parent& w = load();
    QHash<QString, QString> changes;
    // The key is the text before the first bar and the state is what follows it. "mnuActWelcome1|"
    // is therefore stored with an empty state instead of being left out.
    for (const QString& line : QString::fromUtf8(UnconnectedChanges).split('\n', Qt::SkipEmptyParts))
        changes.insert(line.section('|', 0, 0), line.section('|', 1));
    expectMenu(w.MenuBar(), MenuBarTable, changes);
    expectMenu(w.mnuNew(), NewTable);
    expectMenu(w.mnuOfficeBar(), OfficeBarTable);

    // The menu bar: one title per top-level entry; File, the welcome page's Actions, View,
    // Tools, Go and Help shown.
    QStringList buttons, shown;
    // Hidden titles stay in the strip and are counted: the 14 top-level rows include nine Actions
    // menus, of which eight are hidden here, leaving the six shown below.
    for (int i = 0; i < w.tbMenu()->titleCount(); ++i) {
        platform::comctl::MenuTitle* b = w.tbMenu()->title(i);
        buttons << b->key();
        if (b->isVisible()) shown << b->key();
        EXPECT_TRUE(b->isEnabled()) << b->key().toStdString();
    }
    EXPECT_EQ(buttons.size(), 14);
    EXPECT_EQ(shown,
              (QStringList{"mnuFile", "mnuActWelcome1", "mnuView", "mnuTools", "mnuWindow", "mnuHelp"}));
}

// Compares the buttons by position, separators included, at both icon sizes. The expected states
// are the same for both, so just the size of the image list may differ.
TEST_F(fApp_ParentMenusTest, TheToolbarIsBuiltAsTabledInTheUnconnectedState) {
    struct Button {
        const char* key;
        const char* caption;
        const char* tip;
        const char* icon;
        platform::comctl::ButtonStyle style;
        bool visible, enabled;
    };
    using S = platform::comctl::ButtonStyle;
    const Button want[] = {
        {"CONNECT", "Connect", "Connect to Server", "CONNECT", S::DropDown, true, true},
        {"DISCONNECT", "Disconnect", "Disconnect from Server", "DISCONNECT", S::Default, false, true},
        {"", "", "", "", S::Separator, true, true},
        {"BACK", "Back", "Back", "ARROWBACK", S::Default, true, false},
        {"FORWARD", "", "Forward", "ARROWFORWARD", S::Default, true, false},
        {"", "", "", "", S::Separator, true, true},
        {"NEW", "New Mailbox", "New Mailbox", "MAILBOX", S::DropDown, true, false},
        {"", "", "", "", S::Separator, true, true},
        {"SEARCH", "Search", "Mailbox Search", "MAILBOXSEARCH", S::Default, true, false},
        {"", "", "", "", S::Separator, true, true},
        {"PROPERTIES", "", "Properties", "PROPERTIES", S::Default, true, false},
        {"REFRESH", "", "Refresh", "REFRESH", S::Default, true, false},
        {"EXPORTLIST", "", "Export List", "EXPORTLIST", S::Default, true, false},
        {"", "", "", "", S::Separator, true, true},
        {"UPDATE", "", "Update Tarnwick", "UPDATE", S::Default, true, true},
        {"OPTIONS", "", "Application Preferences", "OPTIONS", S::Default, true, true},
        {"", "", "", "", S::Separator, true, true},
        {"VARNHOLTWEB", "", "Visit Varnholt Website", "DOCUMENTVARNHOLT", S::Default, true, true},
    };
    // The fixture is taken down and set up by hand in each round, so that no window or setting
    // from the earlier size is left in use. The calls stay paired with those the test framework
    // makes before and after the body.
    for (const int size : {24, 16}) {
        SCOPED_TRACE(size);
        TearDown();
        SetUp();
        // The size has to be stored before load(), which builds the window. Nothing is stored in
        // the other round, so 24 is checked as the size used without a setting.
        if (size == 16) store({{"ToolbarIconSize", 16}});
        fApp_Parent& w = load();
        platform::comctl::Toolbar* tb = w.toolbar();
        EXPECT_EQ(tb->imageList()->iconSize(), size);
        ASSERT_EQ(tb->buttonCount(), int(std::size(want)));
        for (int i = 0; i < tb->buttonCount(); ++i) {
            const Button& b = want[i];
            SCOPED_TRACE(i);
            platform::comctl::ToolbarButton* got = tb->button(i);
            EXPECT_EQ(got->key(), b.key);
            EXPECT_EQ(got->style(), b.style);
            EXPECT_EQ(got->isVisible(), b.visible);
            EXPECT_EQ(got->isEnabled(), b.enabled);
            // A separator has empty fields in the table, so its caption, tip, icon and widget
            // style are not compared; its key, style and states have been.
            if (b.style == S::Separator) continue;
            EXPECT_EQ(got->caption(), b.caption);
            EXPECT_EQ(got->toolTip(), b.tip);
            EXPECT_EQ(got->image(), modGeneral::IconIndex(b.icon));
            // The layout follows from the caption: "Connect" must show text beside the icon, while
            // FORWARD has an empty caption and must show the icon alone. Its name then appears in
            // the tool tip.
            EXPECT_EQ(got->widget()->toolButtonStyle(),
                      *b.caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        }
    }
}

// Each button's picture as the toolbar draws it, enabled and disabled, on the toolbar's face: over
// the pixels the enabled picture draws, the disabled one differs on average by at least an eighth
// of the colour range, at both sizes and from both lists. (Pictures drawn in light greys differed
// by less than a tenth, and looked disabled while they worked.)
TEST_F(fApp_ParentMenusTest, EachToolbarButtonLooksDifferentWhenDisabled) {
    // Paints the picture on an opaque image filled with the toolbar's colour. Partly transparent
    // pixels are thus compared as the colours a user sees, not by their stored values.
    const auto onFace = [](const QPixmap& picture, const QColor& face) {
        QImage image(picture.size(), QImage::Format_RGB32);
        image.fill(face);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, picture);
        return image;
    };
    // The largest difference among red, green and blue. For example (200, 200, 200) against (200,
    // 160, 190) gives 40, so a change in a single channel is enough to count.
    const auto channelGap = [](QRgb a, QRgb b) {
        return std::max(
            {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    // The flag is a global that outlives this window, so its value is kept here and put back after
    // the loops, ahead of the load for the screenshots.
    const bool alphaBefore = modStartup::AlphaIcons;
    for (const bool alpha : {true, false}) {
        for (const int size : {24, 16}) {
            SCOPED_TRACE(
                QStringLiteral("%1 pixels, %2").arg(size).arg(alpha ? "alpha" : "flat").toStdString());
            TearDown();
            SetUp();
            // Set after SetUp() and before load(), so the toolbar is built under the chosen flag.
            modStartup::AlphaIcons = alpha;
            if (size == 16) store({{"ToolbarIconSize", 16}});
            platform::comctl::Toolbar* tb = load().toolbar();
            const QColor face = tb->palette().color(QPalette::Window);
            for (int i = 0; i < tb->buttonCount(); ++i) {
                platform::comctl::ToolbarButton* b = tb->button(i);
                if (b->style() == platform::comctl::ButtonStyle::Separator) continue;
                SCOPED_TRACE(b->key().toStdString());
                const QIcon icon = b->widget()->icon();
                const QImage enabled = onFace(icon.pixmap(tb->iconSize(), QIcon::Normal), face);
                const QImage disabled = onFace(icon.pixmap(tb->iconSize(), QIcon::Disabled), face);
                // Besides checking the size, this keeps the pixel loops below inside both images.
                ASSERT_EQ(enabled.size(), QSize(size, size));
                ASSERT_EQ(disabled.size(), enabled.size());
                int drawn = 0;
                double gap = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        // A pixel whose enabled colour is within 15 of the face in all channels
                        // counts as background. Including such pixels would pull the average down,
                        // since they look alike in both states.
                        if (channelGap(enabled.pixel(x, y), face.rgb()) < 16) continue;
                        ++drawn;
                        gap += channelGap(enabled.pixel(x, y), disabled.pixel(x, y));
                    }
                }
                // Requires more than a tenth of the area to be drawn: at size 24, 576 / 10 is 57,
                // so at least 58 pixels; at 16 at least 26. It also rules out a division by zero
                // in the next check.
                ASSERT_GT(drawn, size * size / 10) << "hardly a picture";
                // The average over drawn pixels: 100 pixels whose differences add up to 3200 give
                // exactly 32 and pass. Single pixels may differ less.
                EXPECT_GE(gap / drawn, 32.0);
            }
        }
    }
    modStartup::AlphaIcons = alphaBefore;

    // The toolbar as it shows, with the buttons enabled and all disabled.
    fApp_Parent& w = load();
    w.resize(900, 600);
    w.show();
    platform::comctl::Toolbar* tb = w.toolbar();
    // Without a connection several buttons, such as BACK and NEW, start disabled. Setting them all
    // to one state gives two pictures that can be compared side by side.
    for (int i = 0; i < tb->buttonCount(); ++i)
        tb->button(i)->setEnabled(true);
    EXPECT_FALSE(twtest::saveScreenshot(tb, QStringLiteral("fApp_Parent.toolbar")).isEmpty());
    for (int i = 0; i < tb->buttonCount(); ++i)
        tb->button(i)->setEnabled(false);
    EXPECT_FALSE(twtest::saveScreenshot(tb, QStringLiteral("fApp_Parent.toolbarDisabled")).isEmpty());
}

// Sends the same kind of keys with the focus first on a toolbar button and then in a text box,
// since Ctrl+C and Ctrl+X belong to both the File menu and text editing.
TEST_F(fApp_ParentMenusTest, ShortcutsReachTheShownEntriesAndTextBoxesKeepTheirOwn) {
    fApp_Parent& w = load();
    auto* view = new QLineEdit;
    view->setObjectName("txtTest");
    w.mdiArea()->showChild(view);
    w.show();
    w.activateWindow();
    // Qt matches window shortcuts against the active window, so the keys below would prove nothing
    // if it had not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList chosen;
    // The signal carries an index, which is turned into a key so that the expectations do not
    // depend on positions.
    QObject::connect(w.MenuBar(), &PopupMenu::itemClick, [&](int i) { chosen << w.MenuBar()->keyOf(i); });

    // Takes the focus away from the text box, which would otherwise claim Ctrl+C as its own copy
    // command.
    w.toolbar()->button("OPTIONS")->widget()->setFocus();
    // Each key is expected to choose one entry or none. Alt+Left is sent where the caption reads
    // "Alt+Left Arrow", as Qt's name for the key is "Left". Comparing the whole list also catches
    // a wrong order or an entry chosen twice.
    for (const auto& key :
         {QKeySequence("Ctrl+C"), QKeySequence("F5"), QKeySequence("Alt+Left"), QKeySequence("Ctrl+3"),
          QKeySequence("Ctrl+1"), QKeySequence("F1"), QKeySequence("Ctrl+D")})
        QTest::keySequence(&w, key);
    // F5 belongs to hidden Actions menus only; Back, Ctrl+3 and New Domain are not reachable.
    EXPECT_EQ(chosen, (QStringList{"mnuFile_Connect", "mnuWindow_ViewWelcome", "mnuHelp_VarnholtHome"}));

    chosen.clear();
    view->setFocus();
    view->setText("mail.example");
    // With all the text selected, Ctrl+X must leave the box empty. That shows the key arrived
    // there, while the empty list shows that neither Connect nor Exit, the menu's owners of these
    // keys, was chosen.
    view->selectAll();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(chosen.isEmpty()) << chosen.join(',').toStdString();
    EXPECT_EQ(view->text(), "") << "the text box cut its text";
}

// The menu bar is driven as a user would: Alt and the access letter open a menu, Left and
// Right move to the shown neighbours (the hidden Actions menus are passed over), Escape
// closes; every separator entry is drawn as a separator line.
TEST_F(fApp_ParentMenusTest, TheKeyboardMovesBetweenOpenMenusAndSeparatorsAreLines) {
    fApp_Parent& w = load();
    w.mdiArea()->showChild(w.Welcome());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Goes from a key to its index and then to the QMenu shown for it, so an open menu can be
    // recognised by comparing pointers.
    const auto menuOf = [&](const char* key) { return w.MenuBar()->submenu(w.MenuBar()->indexOf(key)); };
    // Gives null when no popup is open or the popup is not a menu, so it serves both as the target
    // for keys and as the test for a closed menu.
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == menuOf("mnuFile"); }));
    twtest::saveScreenshot(&w, "fApp_Parent.menu");
    struct Step {
        Qt::Key key;
        const char* opens;
    };
    // The path covers both kinds of skipping and both wraps. Right from File passes seven hidden
    // Actions menus, and Right from the welcome page's passes one more; Right from Help returns to
    // File, and Left from File goes back to Help.
    const Step steps[] = {{Qt::Key_Right, "mnuActWelcome1"}, {Qt::Key_Right, "mnuView"},
                          {Qt::Key_Right, "mnuTools"},       {Qt::Key_Right, "mnuWindow"},
                          {Qt::Key_Right, "mnuHelp"},        {Qt::Key_Right, "mnuFile"},
                          {Qt::Key_Left, "mnuHelp"},         {Qt::Key_Left, "mnuWindow"}};
    for (const Step& step : steps) {
        QTest::keyClick(openMenu(), step.key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openMenu() == menuOf(step.opens); }))
            << "expected " << step.opens << " open";
        // The next round sends its key to the open menu, so the test must stop here if there is
        // none.
        ASSERT_NE(openMenu(), nullptr);
        // The steps reach mnuWindow twice, first by Right and at the end by Left; the picture is
        // taken the first time.
        if (QLatin1String(step.opens) == QLatin1String("mnuWindow") && step.key == Qt::Key_Right)
            twtest::saveScreenshot(&w, "fApp_Parent.gomenu");
    }
    // The first Escape goes to the open menu and the second to the menu bar itself, so that the
    // following part starts without an open menu.
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    QTest::keyClick(w.tbMenu(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }));

    // A menu opened from the keyboard starts on its first entry; Enter chooses it.
    QStringList chosen;
    QObject::connect(w.MenuBar(), &PopupMenu::itemClick, [&](int i) { chosen << w.MenuBar()->keyOf(i); });
    QTest::keyClick(&w, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == menuOf("mnuHelp"); }));
    QTest::keyClick(openMenu(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"mnuHelp_VarnholtHome"});
    // Choosing an entry normally closes the menu, so Escape is sent just if one is still open;
    // keyClick needs a widget to send to.
    if (openMenu()) QTest::keyClick(openMenu(), Qt::Key_Escape);

    int separators = 0;
    for (int i = 0; i < w.MenuBar()->count(); ++i) {
        platform::comctl::MenuItem* it = w.MenuBar()->item(i);
        // Top-level entries are titles on the bar and have no parent submenu in which to look for
        // their action.
        if (it->parentIndex() < 0) continue;
        const QList<QAction*> actions = w.MenuBar()->submenu(it->parentIndex())->actions();
        QAction* a = nullptr;
        // The action is found by the key held in its data, because captions such as "-" or
        // "&Delete" occur more than once.
        for (QAction* candidate : actions)
            if (candidate->data().toString() == it->key()) a = candidate;
        ASSERT_NE(a, nullptr) << it->key().toStdString();
        EXPECT_EQ(a->isSeparator(), it->caption() == "-") << it->key().toStdString();
        // The text must be empty as well, since some Qt styles draw a separator's text as a
        // section heading.
        if (a->isSeparator()) {
            ++separators;
            EXPECT_EQ(a->text(), "") << it->key().toStdString() << " would show its \"-\"";
        }
    }
    // Guards against a loop that found no separators to check. The expanded table has 35 of them,
    // 12 of which come from the six TAIL lines, so menus can lose some before this needs changing.
    EXPECT_GT(separators, 20);
}

} // namespace
