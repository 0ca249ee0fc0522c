#include "platform/comctl/KeyedList.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/Toolbar.h"
#include "platform/comctl/TreeView.h"

#include <gtest/gtest.h>

using namespace platform::comctl;

TEST(KeyedList, KeysMatchWithoutRegardToLetterCaseAndEmptyIsNoKey) {
    KeyedList<int> keys;
    keys.insert(QStringLiteral("Straße"), 1);
    keys.insert(QStringLiteral("ÄRGER"), 2);
    keys.insert(QString(), 3);
    const struct {
        const char* key;
        int found;
    } cases[] = {{"straße", 1}, {"STRAßE", 1}, {"ärger", 2}, {"Ärger", 2}, {"arger", -1}, {"", -1}};
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(keys.find(key, -1), c.found) << c.key;
        EXPECT_EQ(keys.contains(key), c.found >= 0) << c.key;
    }
    // Letters outside ASCII that fold onto ASCII ones (the Kelvin sign), and letters beyond the
    // basic plane, find the same item as their folded forms.
    keys.insert(QStringLiteral("Key"), 5);
    keys.insert(QString::fromUtf8("\xF0\x90\x90\x80x"), 6); // DESERET CAPITAL LONG I
    EXPECT_EQ(keys.find(QString::fromUtf8("\xE2\x84\xAA"
                                          "EY"),
                        -1),
              5);
    EXPECT_EQ(keys.find(QString::fromUtf8("\xF0\x90\x90\xA8X"), -1), 6);
    // A key given to another item since is not taken from it.
    keys.insert(QStringLiteral("straße"), 4);
    keys.remove(QStringLiteral("STRASSE"), 1);
    keys.remove(QStringLiteral("Straße"), 1);
    EXPECT_EQ(keys.find(QStringLiteral("Straße"), -1), 4);
    keys.remove(QStringLiteral("STRAßE"), 4);
    EXPECT_FALSE(keys.contains(QStringLiteral("Straße")));
}

TEST(KeyedList, AddRefusesAHeldKeyInAnyCaseAndKeepsItsItem) {
    KeyedList<int> keys;
    EXPECT_TRUE(keys.add(QStringLiteral("joe@a.com"), 1));
    EXPECT_FALSE(keys.add(QStringLiteral("JOE@A.com"), 2));
    EXPECT_EQ(keys.find(QStringLiteral("Joe@a.com"), -1), 1);
    // Keys of another length never match, even when one begins like the other.
    EXPECT_TRUE(keys.add(QStringLiteral("joe@a.co"), 3));
    EXPECT_EQ(keys.find(QStringLiteral("JOE@A.CO"), -1), 3);
    EXPECT_TRUE(keys.add(QString(), 4)) << "an empty key is no key";
    EXPECT_FALSE(keys.contains(QString()));
}

// Each control finds its items by key the same way, non-ASCII letters included.
TEST(KeyedList, EveryControlFoldsKeysAlike) {
    const QString stored = QStringLiteral("Ärger"), asked = QStringLiteral("äRGER");
    ImageList images(16);
    images.add(stored, QIcon());
    EXPECT_EQ(images.indexOf(asked), 0);
    TreeView tree;
    tree.addNode(stored, QStringLiteral("node"), static_cast<TreeNode*>(nullptr));
    EXPECT_NE(tree.node(asked), nullptr);
    Toolbar toolbar;
    toolbar.addButton(stored, QStringLiteral("button"), QString(), -1, ButtonStyle::Default);
    EXPECT_NE(toolbar.button(asked), nullptr);
    StatusBar status;
    status.addPanel(stored, QStringLiteral("panel"), 10, false);
    EXPECT_NE(status.panel(asked), nullptr);
    TabStrip tabs;
    tabs.addTab(stored, QStringLiteral("tab"));
    EXPECT_EQ(tabs.indexOf(asked), 0);
    PopupMenu menu(nullptr);
    menu.add(QStringLiteral("entry"), -1, -1, stored, false, true);
    EXPECT_EQ(menu.indexOf(asked), 0);
}
