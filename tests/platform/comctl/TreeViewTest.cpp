#include "platform/comctl/TreeView.h"
#include "platform/comctl/ImageList.h"

#include "TextFit.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::comctl;

namespace {

QStringList texts(const QList<TreeNode*>& nodes) {
    QStringList out;
    for (const TreeNode* n : nodes)
        out << n->text();
    return out;
}

// A tick as the user makes it: a click on the node's check box.
void clickCheckBox(TreeView& tree, TreeNode* n) {
    const QRect row = tree.visualItemRect(n);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

TEST(TreeViewFill, HeldBackNodesAppearTogetherWithTheirChildrenOpen) {
    TreeView tree;
    tree.setCheckboxes(true);
    tree.show();
    tree.setRedraw(false);
    TreeNode* a = tree.addNode("a.com", "a.com");
    a->setExpanded(true);
    tree.addNode("x@a.com", "x", a);
    TreeNode* b = tree.addNode("b.com", "b.com");
    tree.addNode("y@b.com", "y", b);
    TreeNode* gone = tree.addNode("c.com", "c.com");
    // Found by key and counted while the view does not show them yet.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.node("Y@B.COM")->parentNode(), b);
    EXPECT_TRUE(a->isExpanded());
    tree.removeNode(gone);
    EXPECT_EQ(tree.count(), 4);

    tree.setRedraw(true);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0), a);
    EXPECT_EQ(tree.topLevelItem(1), b);
    EXPECT_TRUE(tree.isExpanded(tree.indexFromItem(a)));
    EXPECT_FALSE(tree.isExpanded(tree.indexFromItem(b)));
    EXPECT_EQ(tree.node(1)->key(), "x@a.com");

    // Emptied while nodes are held back: none is left behind, and the keys are free again.
    tree.setRedraw(false);
    tree.addNode("d.com", "d.com");
    tree.clear();
    tree.setRedraw(true);
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_NE(tree.addNode("d.com", "d.com"), nullptr);
}

TEST(TreeViewFill, SortedNodesKeepChildrenInTextOrderButNotTheAddingOrder) {
    TreeView tree;
    TreeNode* d = tree.addNode("d", "domain");
    int k = 0;
    for (const char* name : {"mike", "Bob", "alice", "bob", "Zed"})
        tree.addNode(QStringLiteral("k%1").arg(k++), QString::fromLatin1(name), d);
    EXPECT_EQ(texts(d->childNodes()), QStringList({"mike", "Bob", "alice", "bob", "Zed"})) << "unsorted";
    d->setSorted(true);
    EXPECT_EQ(texts(d->childNodes()), QStringList({"alice", "Bob", "bob", "mike", "Zed"}));
    tree.addNode("k5", "carol", d);
    tree.addNode("k6", "Aaron", d);
    EXPECT_EQ(texts(d->childNodes()), QStringList({"Aaron", "alice", "Bob", "bob", "carol", "mike", "Zed"}));
    // The order of adding is the tree's own and does not move.
    EXPECT_EQ(tree.node(1)->text(), "mike");
    EXPECT_EQ(tree.node("K6")->index(), 7);
}

TEST(TreeViewFill, ChildrenAddedInOrderStaySortedUntilATextChanges) {
    TreeView tree;
    TreeNode* d = tree.addNode("d", "domain");
    for (const char* name : {"ann", "Bob", "carl"})
        tree.addNode(QString::fromLatin1(name), QString::fromLatin1(name), d);
    tree.node("ann")->setText("zoe");
    d->setSorted(true);
    EXPECT_EQ(texts(d->childNodes()), QStringList({"Bob", "carl", "zoe"}));

    // A key another node holds adds nothing and the first node stays.
    EXPECT_EQ(tree.addNewNode("BOB", "bob again", d), nullptr);
    EXPECT_EQ(tree.node("bob")->text(), "Bob");
    EXPECT_EQ(tree.count(), 4);
}

TEST(TreeViewTicks, EveryChangeOfATickIsReportedOnceWhateverMadeIt) {
    TreeView tree;
    tree.setCheckboxes(true);
    TreeNode* a = tree.addNode("a", "Alpha");
    TreeNode* b = tree.addNode("b", "Beta");
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QList<TreeNode*> ticks;
    QObject::connect(&tree, &TreeView::nodeCheck, [&](TreeNode* n) { ticks << n; });

    clickCheckBox(tree, a);
    EXPECT_TRUE(a->checked());
    EXPECT_EQ(ticks, QList<TreeNode*>{a});

    // Ticks made with the tree's signals blocked are not reported, yet the next change is.
    {
        const QSignalBlocker block(tree);
        b->setChecked(true);
    }
    EXPECT_EQ(ticks.size(), 1);
    clickCheckBox(tree, b);
    EXPECT_FALSE(b->checked());
    EXPECT_EQ(ticks, (QList<TreeNode*>{a, b}));

    // Ticking all reports nothing; clearing one afterwards is reported.
    ticks.clear();
    tree.checkAll(true);
    EXPECT_TRUE(a->checked() && b->checked());
    EXPECT_TRUE(ticks.isEmpty());
    clickCheckBox(tree, a);
    EXPECT_FALSE(a->checked());
    EXPECT_EQ(ticks, QList<TreeNode*>{a});
}

TEST(TreeViewImages, NodesTakeImagesOfTheTreesListByKey) {
    ImageList list(16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    list.add("DOMAIN", red);
    TreeView tree;
    TreeNode* a = tree.addNode("a", "a");
    a->setImage("DOMAIN");
    EXPECT_TRUE(a->icon(0).isNull()) << "no list yet";
    tree.setImageList(&list);
    a->setImage("domain");
    EXPECT_EQ(a->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    a->setImage("MISSING");
    EXPECT_TRUE(a->icon(0).isNull());
}

// A name wider than the tree scrolls the tree sideways; it is never shortened.
TEST(TreeViewLook, ALongNameIsShownWhole) {
    TreeView tree;
    tree.resize(120, 200);
    TreeNode* root = tree.addNode("root", "Control");
    TreeNode* child = tree.addNode("item", "Item (in Large Icons) with more words after it", root);
    root->setExpanded(true);
    tree.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(child);
    const QStringList cut = twtest::describe("tree", twtest::cutTexts(&tree));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}
