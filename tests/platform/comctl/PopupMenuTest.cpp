/*
 * These tests treat PopupMenu as a flat list of entries, each with an index, a key and a parent
 * index, and check the QMenu and QAction objects that come out of it. The fixture builds one small
 * tree and records the key of each chosen entry in clicks, which the tests compare with what they
 * expect. Popups run against uiseam::Script: the choice is queued before popup() is called, and
 * what was shown is read back afterwards. The later tests build a MenuStrip from the root entries
 * and send real key presses to a window to see which entry takes a shortcut.
 */
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/MenuStrip.h"

#include "platform/com/ComError.h"

#include "Script.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform::comctl;

namespace {

// The settings editor's list menu: a top entry never shown, its five items.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        images.add("DELETE", QPixmap(16, 16));
        images.add("PROPERTIES", QPixmap(16, 16));
        menu.setImageList(&images);
        // A parent index of -1 puts the entry at the root. This first entry gets index 0, so the
        // five added under it are 1 to 5, separators counted, and the tests rely on those numbers.
        top = menu.add("_MnuAdminIPMap", -1, -1, "mnuAdminIPMap");
        menu.add("&New IP Address Restriction...", top, -1, "mnuAdminIPMapNew");
        menu.add("-", top, -1, "mnuAdminIPMapSep1");
        menu.add("&Delete", top, images.indexOf("DELETE"), "mnuAdminIPMapRemove");
        menu.add("-", top, -1, "mnuAdminIPMapSep2");
        menu.add("&Properties", top, images.indexOf("PROPERTIES"), "mnuAdminIPMapEdit");
        // Keys are recorded instead of indices, so the expectations do not depend on the
        // numbering. Each test has its own fixture and starts with an empty list.
        QObject::connect(&menu, &PopupMenu::itemClick, [this](int i) { clicks << menu.keyOf(i); });
    }
    // Declared before menu and so destroyed after it, because menu is given a pointer to this
    // list.
    ImageList images;
    PopupMenu menu;
    int top = -1;
    QStringList clicks;
};

} // namespace

TEST_F(PopupMenuTest, EntriesAreFoundByKeyAndIndex) {
    EXPECT_EQ(menu.count(), 6);
    // The key was added in mixed case, so this also checks that lookup ignores letter case.
    EXPECT_EQ(menu.indexOf("mnuadminipmapedit"), 5);
    EXPECT_EQ(menu.keyOf(3), "mnuAdminIPMapRemove");
    EXPECT_EQ(menu.item("mnuAdminIPMapRemove")->parentIndex(), top);
    EXPECT_TRUE(menu.item("mnuAdminIPMapSep1")->isSeparator());
    EXPECT_EQ(menu.indexOf("nothing"), -1);
    EXPECT_EQ(menu.item("nothing"), nullptr);
    // Help text and item data are kept as given; the help text is the entry's status tip.
    const int help = menu.add("&Help", top, -1, "mnuAdminIPMapHelp", false, true, "Shows the help", 42);
    EXPECT_EQ(menu.item(help)->helpText(), "Shows the help");
    EXPECT_EQ(menu.item(help)->itemData(), 42);
    EXPECT_EQ(menu.submenu(top)->actions().back()->statusTip(), "Shows the help");
    EXPECT_EQ(menu.item("mnuAdminIPMapNew")->helpText(), "");
    EXPECT_EQ(menu.item("mnuAdminIPMapNew")->itemData(), 0);
    // FAIL leaves the test at once, so the count below is reached only when the add has thrown.
    try {
        menu.add("again", top, -1, "MNUADMINIPMAPNEW");
        FAIL() << "a duplicate key was taken";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), 457);
    }
    // Six entries from the fixture plus the help entry: the refused duplicate left nothing behind.
    EXPECT_EQ(menu.count(), 7);
}

TEST_F(PopupMenuTest, PopsUpTheLevelThatHoldsTheEntryAndReportsTheChoice) {
    uiseam::Script ui;
    menu.item("mnuAdminIPMapSep2")->setVisible(false);
    menu.item("mnuAdminIPMapEdit")->setVisible(false);
    // The answer has to be queued first, since popup() returns only once a choice has been made.
    ui.popup("mnuAdminIPMapRemove");
    // The key names an entry inside the level to show, not the level itself. The result is the
    // index in the whole menu: the delete entry is action 2 of its submenu but entry 3 here.
    EXPECT_EQ(menu.popup("mnuAdminIPMapNew", QPoint(100, 200)), 3);
    EXPECT_EQ(clicks, QStringList{"mnuAdminIPMapRemove"});

    const auto& shown = ui.shown().back().popup;
    EXPECT_EQ(shown.screenPos, QPoint(100, 200));
    QStringList keys, visible;
    // Hidden entries are listed too, with their flag off, hence the two separate lists.
    for (const auto& e : shown.entries) {
        keys << e.key;
        if (e.visible) visible << e.key;
    }
    // The top entry itself never shows; its children do.
    EXPECT_EQ(keys, (QStringList{"mnuAdminIPMapNew", "mnuAdminIPMapSep1", "mnuAdminIPMapRemove",
                                 "mnuAdminIPMapSep2", "mnuAdminIPMapEdit"}));
    EXPECT_EQ(visible, (QStringList{"mnuAdminIPMapNew", "mnuAdminIPMapSep1", "mnuAdminIPMapRemove"}));
    EXPECT_EQ(shown.menu, menu.submenu(top));

    // Dismissing chooses nothing; a hidden entry cannot be chosen.
    ui.popup("");
    EXPECT_EQ(menu.popup("mnuAdminIPMapNew", QPoint()), -1);
    ui.popup("mnuAdminIPMapEdit");
    // The macro passes only if the call raises exactly one non-fatal failure containing this text,
    // so the script's own complaint is the expected result.
    EXPECT_NONFATAL_FAILURE(menu.popup("mnuAdminIPMapNew", QPoint()), "is not there to be chosen");
    // Still the one click from the first popup: neither the dismissal nor the refused choice
    // emitted itemClick.
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(PopupMenuTest, SubmenusTicksAndMarks) {
    // Appended after the fixture's six entries, so this is entry 6 and its two children are 7 and
    // 8.
    const int view = menu.add("View", top, -1, "mnuAdminIPMap_View");
    menu.add("Lar&ge Icons", view, -1, "mnuAdminIPMap_ViewLarge");
    menu.add("&Detail\tCtrl+D", view, -1, "mnuAdminIPMap_ViewDetail", true);
    menu.item("mnuAdminIPMap_ViewLarge")->setMarked(true);

    uiseam::Script ui;
    ui.popup("mnuAdminIPMap_ViewDetail");
    EXPECT_EQ(menu.popup(menu.indexOf("mnuAdminIPMapNew"), QPoint()),
              menu.indexOf("mnuAdminIPMap_ViewDetail"));
    const auto entries = ui.lastPopup();
    // The entries of a submenu follow their parent in the list, one level deeper, so the last two
    // are the children of View.
    EXPECT_EQ(entries.back().depth, 1);
    EXPECT_TRUE(entries.back().ticked);
    EXPECT_TRUE(entries[entries.size() - 2].marked);

    // What Qt draws: the caption with its shortcut column, a tick, a bullet in a group.
    QMenu* sub = menu.submenu(view);
    ASSERT_EQ(sub->actions().size(), 2);
    QAction* large = sub->actions()[0];
    QAction* detail = sub->actions()[1];
    EXPECT_EQ(detail->text(), "&Detail\tCtrl+D");
    EXPECT_TRUE(detail->isChecked());
    EXPECT_TRUE(large->isChecked());
    ASSERT_NE(large->actionGroup(), nullptr);
    EXPECT_TRUE(large->actionGroup()->isExclusive());
    EXPECT_EQ(detail->actionGroup(), nullptr);
    EXPECT_FALSE(menu.item(top)->isSeparator());
    // DELETE was the first picture added to the image list, so its index is 0.
    EXPECT_EQ(menu.item("mnuAdminIPMapRemove")->icon(), 0);
    EXPECT_FALSE(menu.submenu(top)->actions()[2]->icon().isNull());

    // A click through the menu neither flips the tick nor is reported twice.
    detail->trigger();
    EXPECT_TRUE(detail->isChecked());
    // One click came from the popup above and one from trigger(). Qt flips a checkable action when
    // it is triggered, so the menu has to keep the tick as it was set.
    EXPECT_EQ(clicks.count("mnuAdminIPMap_ViewDetail"), 2);
    menu.item("mnuAdminIPMap_ViewDetail")->setTicked(false);
    EXPECT_FALSE(detail->isChecked());
    menu.item("mnuAdminIPMap_ViewLarge")->setMarked(false);
    // Removing the mark takes the action out of its exclusive group as well as unchecking it.
    EXPECT_EQ(large->actionGroup(), nullptr);
    EXPECT_FALSE(large->isChecked());

    // click() is a choice like the user's: not on a disabled or hidden entry.
    menu.item("mnuAdminIPMapEdit")->setEnabled(false);
    menu.item("mnuAdminIPMapEdit")->click();
    menu.item("mnuAdminIPMapNew")->setVisible(false);
    menu.item("mnuAdminIPMapNew")->click();
    menu.item("mnuAdminIPMapRemove")->click();
    EXPECT_EQ(clicks.last(), "mnuAdminIPMapRemove");
    // The popup, the trigger and the last click() make three; the disabled and the hidden entry
    // added none.
    EXPECT_EQ(clicks.size(), 3);
}

TEST_F(PopupMenuTest, AMenuStripBuiltFromTheTreeDropsItsSubmenus) {
    PopupMenu bar;
    const int file = bar.add("&File", -1, -1, "mnuFile");
    bar.add("E&xit\tCtrl+X", file, -1, "mnuFile_Exit");
    const int act = bar.add("&Actions", -1, -1, "mnuActDomain");
    bar.add("&Refresh\tF5", act, -1, "mnuActDomain_Refresh");
    MenuStrip tb;
    // Root entries become titles in order, so the Actions menu is entry 2 of bar but title 1 of
    // the strip.
    tb.build(&bar);
    ASSERT_EQ(tb.titleCount(), 2);
    EXPECT_EQ(tb.title(1)->key(), "mnuActDomain");
    EXPECT_EQ(tb.title("mnuFile")->action()->text(), "&File");
    EXPECT_EQ(tb.title(0)->action()->menu(), bar.submenu(file));
    EXPECT_EQ(tb.actions(), (QList<QAction*>{tb.title(0)->action(), tb.title(1)->action()}));

    QList<int> drops, chosen;
    QObject::connect(&tb, &MenuStrip::menuDropDown, [&](int i) { drops << i; });
    QObject::connect(&bar, &PopupMenu::itemClick, [&](int i) { chosen << i; });
    // Emitting the signal by hand stands in for opening the menu, so no window is needed.
    emit bar.submenu(act)->aboutToShow();
    // The signal carries the title's position; itemClick below carries the entry's index, which is
    // 3 for Refresh.
    EXPECT_EQ(drops, QList<int>{1});
    bar.submenu(act)->actions()[0]->trigger();
    EXPECT_EQ(chosen, QList<int>{bar.indexOf("mnuActDomain_Refresh")});

    tb.title("mnuActDomain")->setVisible(false);
    EXPECT_FALSE(tb.title("mnuActDomain")->isVisible());
    EXPECT_FALSE(tb.title("mnuActDomain")->action()->isVisible());
}

TEST(PopupMenuShortcuts, ShortcutTextsBecomeWindowKeysForTheEntryThatCanBeReached) {
    struct Case {
        const char* caption;
        QKeySequence keys;
    };
    // The shortcut is the text after the tab. "Left Arrow" has to be read as Qt's "Left", and a
    // caption with no tab or with unreadable key text gives an empty sequence.
    for (const Case& c :
         {Case{"&Connect\tCtrl+C", QKeySequence("Ctrl+C")}, Case{"&Refresh\tF5", QKeySequence("F5")},
          Case{"&Back\tAlt+Left Arrow", QKeySequence("Alt+Left")},
          Case{"&Forward\tAlt+Right Arrow", QKeySequence("Alt+Right")},
          Case{"&1 Welcome Screen\tCtrl+1", QKeySequence("Ctrl+1")}, Case{"Plain", QKeySequence()},
          Case{"Odd\tnot a key", QKeySequence()}})
        EXPECT_EQ(PopupMenu::shortcutOf(QString::fromUtf8(c.caption)), c.keys) << c.caption;

    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QToolButton(&window);
    other->move(0, 40);
    PopupMenu bar(&window);
    const int file = bar.add("&File", -1, -1, "mnuFile");
    bar.add("&Connect\tCtrl+C", file, -1, "mnuFile_Connect");
    const int actA = bar.add("&Actions", -1, -1, "mnuActA");
    bar.add("&Refresh\tF5", actA, -1, "mnuActA_Refresh");
    const int actB = bar.add("&Actions", -1, -1, "mnuActB");
    // Bound before the last entry is added, so that entry's F5 works only if later additions are
    // bound too.
    bar.bindShortcuts(&window);
    bar.add("&Refresh\tF5", actB, -1, "mnuActB_Refresh"); // added after binding
    QStringList chosen;
    QObject::connect(&bar, &PopupMenu::itemClick, [&](int i) { chosen << bar.keyOf(i); });
    window.show();
    // Window shortcuts fire only in the active window, so nothing below would mean anything
    // without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // F5 goes to the Actions menu on show; with both hidden it goes nowhere.
    bar.item("mnuActA")->setVisible(false);
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_F5);
    bar.item("mnuActA")->setVisible(true);
    bar.item("mnuActB")->setVisible(false);
    QTest::keyClick(&window, Qt::Key_F5);
    bar.item("mnuActA")->setVisible(false);
    QTest::keyClick(&window, Qt::Key_F5);
    // Three presses give two choices: each of the first two goes to the one visible Actions menu,
    // and the third finds both hidden.
    EXPECT_EQ(chosen, (QStringList{"mnuActB_Refresh", "mnuActA_Refresh"}));

    // A disabled entry takes no key; a text box keeps its own Ctrl+C.
    chosen.clear();
    bar.item("mnuFile_Connect")->setEnabled(false);
    // The result is checked only after the text box has had its turn, so one expectation covers
    // both presses.
    QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
    bar.item("mnuFile_Connect")->setEnabled(true);
    box->setFocus();
    box->setText("abc");
    box->selectAll();
    // A line edit claims the copy key for itself before shortcuts are tried, so the enabled entry
    // must stay silent.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(chosen.isEmpty()) << chosen.join(',').toStdString();
    other->setFocus();
    // The same key with the focus on the button does reach the entry, which shows that the focus
    // alone made the difference.
    QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(chosen, QStringList{"mnuFile_Connect"});
}

TEST(PopupMenuShortcuts, AMenuBarShowsOnlyTheEntriesThatAreShown) {
    PopupMenu bar;
    bar.add("&File", -1, -1, "mnuFile");
    const int hidden = bar.add("&Actions", -1, -1, "mnuActHidden");
    // Hidden before build(), so the strip has to take over the state the entry already has.
    bar.item(hidden)->setVisible(false);
    MenuStrip tb;
    tb.build(&bar);
    EXPECT_TRUE(tb.title("mnuFile")->isVisible());
    EXPECT_FALSE(tb.title("mnuActHidden")->isVisible());
    // Hidden is not disabled: the title keeps its own state for when it shows.
    EXPECT_TRUE(tb.title("mnuActHidden")->isEnabled());
    // Disabled while still hidden, then shown: showing the title must not enable it again.
    tb.title("mnuActHidden")->setEnabled(false);
    tb.title("mnuActHidden")->setVisible(true);
    EXPECT_FALSE(tb.title("mnuActHidden")->isEnabled());
    EXPECT_FALSE(tb.title("mnuActHidden")->action()->isEnabled());
    tb.title("mnuActHidden")->setEnabled(true);
    EXPECT_TRUE(tb.title("mnuActHidden")->action()->isEnabled());
}
