/*
 * Exercises the toolbar, tree, tab, status bar, image list and other controls through their public
 * calls and simulated input. Items are found by key without regard to letter case, and adding a
 * key already in use raises error 457, which errorOf makes comparable. Pictures are passed between
 * controls as indexes into an ImageList, with -1 for none. Signals are counted or recorded by
 * handlers that capture local variables, and some handlers answer through a reference argument.
 */
#include "platform/comctl/Animation.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/NameComboBox.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/Toolbar.h"
#include "platform/comctl/TreeView.h"

#include "platform/com/ComError.h"

#include "TextFit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform::comctl;

namespace {
// Gives 0 when the call raises no ComError, so a test can also state that a call succeeds.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::com::ComError& e) {
        return e.number();
    }
    return 0;
}
QPixmap filled(int size, QColor c) {
    QPixmap p(size, size);
    p.fill(c);
    return p;
}
} // namespace

TEST(ImageList, KeyedImagesOfOneSize) {
    ImageList list(24);
    EXPECT_EQ(list.add("DOMAIN", filled(32, Qt::red)), 0);
    // An empty key adds a picture that can be reached only by its index, here 1; the next one
    // still gets 2.
    EXPECT_EQ(list.add("", filled(32, Qt::green)), 1);
    EXPECT_EQ(list.add("MAILBOX", filled(32, Qt::blue)), 2);
    // The refused picture must leave the list unchanged, which the count of 3 confirms.
    EXPECT_EQ(errorOf([&] { list.add("domain", filled(32, Qt::red)); }), 457);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.indexOf("Mailbox"), 2);
    EXPECT_EQ(list.indexOf("NOSUCHICON"), -1);
    EXPECT_EQ(list.key(2), "MAILBOX");
    EXPECT_EQ(list.pixmap("MAILBOX").size(), QSize(24, 24)); // at the list's size
    EXPECT_TRUE(list.icon(7).isNull());

    QImage canvas(30, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The blue picture covers the pixels 3 to 26 both ways, so (10, 10) is inside it and (1, 1)
    // outside. Had index -1 drawn a picture at the origin, it would have coloured (1, 1).
    list.draw(p, 2, QPoint(3, 3));
    list.draw(p, -1, QPoint(0, 0)); // nothing
    // Painting must end before the pixels of the image are read.
    p.end();
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::white));
}

TEST(TreeView, KeyedNodesChildrenAndSelection) {
    TreeView tree;
    TreeNode* root = tree.addNode("Root", "Button Bar");
    TreeNode* g1 = tree.addNode("g1", "Group 1", root);
    // A parent can be given as a node or by its key. An unknown parent key adds nothing and
    // returns null, while a key in use raises an error.
    tree.addNode("i1g1", "Item", "g1");
    EXPECT_EQ(tree.addNode("x", "orphan", "nosuchparent"), nullptr);
    EXPECT_EQ(errorOf([&] { tree.addNode("ROOT", "again"); }), 457);
    EXPECT_EQ(tree.count(), 3);
    EXPECT_EQ(tree.node("I1G1")->parentNode(), g1);
    EXPECT_EQ(g1->parentNode(), root);
    EXPECT_EQ(root->parentNode(), nullptr);
    // Indexes start at 0 and follow the order of adding here: Root is 0, g1 is 1 and i1g1 is 2.
    EXPECT_EQ(tree.node(2)->key(), "i1g1");
    EXPECT_EQ(tree.node("i1g1")->index(), 2);
    EXPECT_EQ(root->childNodes(), QList<TreeNode*>{g1});

    g1->setExpanded(true);
    tree.node("i1g1")->setSelected(true);
    EXPECT_EQ(tree.selectedNode()->text(), "Item");

    // Removing a node takes its children with it, and their keys.
    tree.removeNode(g1);
    EXPECT_EQ(tree.count(), 1);
    EXPECT_EQ(tree.node("i1g1"), nullptr);
    EXPECT_EQ(tree.selectedNode(), nullptr);
    // The key g1 is free again, so adding it raises nothing.
    EXPECT_EQ(errorOf([&] { tree.addNode("g1", "Group 1 again", root); }), 0);
    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.node("Root"), nullptr);
}

TEST(TreeView, CheckboxesKeysAndLabelEditing) {
    TreeView tree;
    tree.setCheckboxes(true);
    TreeNode* a = tree.addNode("a", "Alpha");
    QList<TreeNode*> checkedNodes;
    QObject::connect(&tree, &TreeView::nodeCheck, [&](TreeNode* n) { checkedNodes << n; });
    a->setChecked(true);
    // Changing the text of a ticked node must not be reported as a tick, so the list below holds
    // the node once.
    a->setText("Alpha"); // not a tick
    EXPECT_TRUE(a->checked());
    EXPECT_EQ(checkedNodes, QList<TreeNode*>{a});

    tree.show();
    a->setSelected(true);
    // startLabelEdit takes no node, so the test first makes this one the selected and current
    // item.
    tree.setCurrentItem(a);
    int keys = 0;
    QObject::connect(&tree, &TreeView::keyDown, [&](int& code, int) {
        ++keys;
        if (code == 113) // F2 starts the edit in the designer
            tree.startLabelEdit();
    });

    // Without label editing switched on, nothing starts.
    QTest::keyClick(&tree, Qt::Key_F2);
    // The key handler ran and called startLabelEdit, but without the setting no editor was
    // created.
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(tree.findChild<QLineEdit*>(), nullptr);

    tree.setLabelEdit(true);
    int before = 0, after = 0;
    QObject::connect(&tree, &TreeView::beforeLabelEdit, [&](bool&) { ++before; });
    // The designer refuses an empty label.
    QObject::connect(&tree, &TreeView::afterLabelEdit, [&](bool& cancel, const QString& text) {
        ++after;
        cancel = text.isEmpty();
    });
    // The empty text is cancelled in the handler and the label stays Alpha; the second pass is
    // accepted and changes it to Beta.
    for (const auto& [typed, expected] : {std::pair<QString, QString>{"", "Alpha"}, {"Beta", "Beta"}}) {
        tree.startLabelEdit();
        auto* edit = tree.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed on a posted call
        // Without this the editor of the first pass could still be a child of the tree, and
        // findChild in the second pass might return the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor goes
        EXPECT_EQ(a->text(), expected);
    }
    // One of each per pass. The refused F2 came before these handlers were connected and is not
    // counted.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST(TabStrip, KeyedTabsAndTheClientArea) {
    QWidget page;
    auto* tabs = new TabStrip(&page);
    tabs->move(10, 20);
    tabs->resize(300, 200);
    EXPECT_EQ(tabs->addTab("general", "General"), 0);
    tabs->addTab("aliases", "Aliases");
    tabs->addTab("actions", "Custom Actions");
    int clicks = 0;
    QObject::connect(tabs, &TabStrip::tabClick, [&] { ++clicks; });
    EXPECT_EQ(tabs->selectedKey(), "general");
    // Selecting a tab from code raises tabClick just as a click would, so a handler that fills the
    // page runs in both cases.
    tabs->setSelectedKey("ACTIONS");
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(clicks, 1);
    tabs->setSelectedKey("nosuchtab"); // stays
    EXPECT_EQ(tabs->selectedKey(), "actions");

    const QRect area = tabs->clientArea();
    EXPECT_TRUE(tabs->geometry().contains(area));
    // The client area is in the coordinates of the parent, like geometry, so the strip's own
    // offset of 20 counts. With tabs 30 pixels high, the top would have to be 50 or more.
    EXPECT_GT(area.top(), 20 + tabs->tabBar()->height() - 1); // below the tabs
    EXPECT_EQ(tabs->caption(1), "Aliases");
}

TEST(Toolbar, KeyedButtonsWithImagesAndDropDownArrows) {
    // Declared before the toolbar, so the list outlives the control that was given its address.
    ImageList icons(24);
    icons.add("CONNECT", filled(24, Qt::red));
    Toolbar tb;
    tb.setImageList(&icons);
    ToolbarButton* connect =
        tb.addButton("CONNECT", "Connect", "Connect to Server", 0, ButtonStyle::DropDown);
    tb.addButton("", "", "", -1, ButtonStyle::Separator);
    // The list has no REFRESH picture, so the image index is -1 and the button is added without
    // one.
    ToolbarButton* refresh = tb.addButton("REFRESH", "", "Refresh", icons.indexOf("REFRESH"));
    EXPECT_EQ(errorOf([&] { tb.addButton("refresh", "again"); }), 457);
    EXPECT_EQ(tb.buttonCount(), 3);
    // The separator takes index 1, so the buttons after it are numbered with it counted in.
    EXPECT_EQ(tb.button(2), refresh);
    EXPECT_EQ(tb.iconSize(), QSize(24, 24));
    EXPECT_EQ(refresh->widget()->toolButtonStyle(), Qt::ToolButtonIconOnly); // no caption: image and tip
    EXPECT_EQ(connect->widget()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(refresh->toolTip(), "Refresh");
    EXPECT_FALSE(connect->widget()->icon().isNull());

    tb.resize(400, 40);
    tb.show();
    QList<int> clicks, drops;
    QObject::connect(&tb, &Toolbar::buttonClick, [&](int i) { clicks << i; });
    QObject::connect(&tb, &Toolbar::buttonDropDown, [&](int i) { drops << i; });
    QToolButton* w = connect->widget();
    // The first click is on the face of the button, the second 3 pixels from its right edge, on
    // the arrow. Each must raise its own signal and not the other, so both lists hold index 0
    // exactly once.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() / 2));
    EXPECT_EQ(clicks, QList<int>{0});
    EXPECT_EQ(drops, QList<int>{0});

    refresh->setEnabled(false);
    EXPECT_FALSE(refresh->isEnabled());
    connect->setVisible(false);
    EXPECT_FALSE(connect->isVisible());
}

TEST(StatusBar, KeyedPanelsWithIconsAndTexts) {
    ImageList icons(16);
    icons.add("SECURITYON", filled(16, Qt::red));
    StatusBar bar;
    bar.setImageList(&icons);
    bar.addPanel("pnlStatus", "Not Connected.", 100, true);
    StatusPanel* security = bar.addPanel("pnlSecurity");
    bar.addPanel("pnlVersion");
    EXPECT_EQ(errorOf([&] { bar.addPanel("PNLSTATUS"); }), 457);
    EXPECT_EQ(bar.panelCount(), 3);
    EXPECT_EQ(bar.panel("pnlstatus")->text(), "Not Connected.");
    bar.panel(0)->setText("Retrieving Domain List...");
    EXPECT_EQ(bar.panel("pnlStatus")->text(), "Retrieving Domain List...");
    security->setIcon(icons.indexOf("SECURITYON"));
    security->setToolTip("Extended Security enabled.");
    EXPECT_EQ(security->icon(), 0);
    // The first label inside the panel's widget holds the picture. Setting the icon to -1 empties
    // it and leaves the tool tip alone.
    EXPECT_FALSE(security->widget()->findChildren<QLabel*>()[0]->pixmap().isNull());
    security->setIcon(-1);
    EXPECT_TRUE(security->widget()->findChildren<QLabel*>()[0]->pixmap().isNull());
    EXPECT_EQ(security->toolTip(), "Extended Security enabled.");

    bar.show();
    int clicked = -1;
    QObject::connect(&bar, &StatusBar::panelClick, [&](int i) { clicked = i; });
    QTest::mouseClick(bar.panel("pnlVersion")->widget(), Qt::LeftButton);
    EXPECT_EQ(clicked, 2);
}

TEST(Animation, PlaysOnlyAClipThatIsThere) {
    Animation anim;
    EXPECT_FALSE(anim.open("/nonexistent/resources/avis/process.avi"));
    // Playing after a failed open does nothing and raises no error, so a missing clip does not
    // stop the caller.
    anim.play();
    EXPECT_FALSE(anim.isPlaying());

    QTemporaryDir dir;
    const QString clip = dir.filePath("process.avi");
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is left empty: open asks only that the clip exists, and play then counts as playing
    // until stop.
    f.close();
    EXPECT_TRUE(anim.open(clip));
    anim.play();
    EXPECT_TRUE(anim.isPlaying());
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST(ProgressBar, MinimumMaximumValue) {
    ProgressBar bar;
    EXPECT_FALSE(bar.isTextVisible());
    bar.setRange(0, 250);
    // The value comes back in the units of the range, 125 of 250, and not as a percentage.
    bar.setValue(125);
    EXPECT_EQ(bar.value(), 125);
}

// A box of names is as wide as its longest name up to half the screen, so its dialog keeps to
// the screen. The chosen name stays whole in currentText; one longer than the box has its whole
// text as the box's tip and as its entry's tip in the open list, each shown wrapped within the
// screen, and the open list keeps to the screen. A name that fits has no tip.
TEST(NameComboBox, ALongNameKeepsTheBoxWithinHalfTheScreen) {
    // 262 characters, meant to be wider than half the screen in the font of the box.
    const QString longName = QString(250, u'a') + ".example.com";
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new NameComboBox(&dialog);
    layout->addWidget(box);
    box->addItems({"example.com", longName, "mail.example.org"});
    dialog.show();
    // The box gets its real size only when the layout has run, so events are processed before
    // anything is measured.
    QCoreApplication::processEvents();
    const int half = dialog.screen()->availableGeometry().width() / 2;
    EXPECT_LE(box->width(), half);
    // The layout adds its margins around the box, so the dialog may exceed half the screen by just
    // that much.
    const QMargins margins = layout->contentsMargins();
    EXPECT_LE(dialog.sizeHint().width(), half + margins.left() + margins.right());
    EXPECT_LE(dialog.minimumSizeHint().width(), half + margins.left() + margins.right());
    // An empty tip also marks a name that fits. Going from entry 1 to entry 2 checks that the tip
    // of the box is cleared again when a short name follows a long one.
    const struct {
        int index;
        QString tip;
    } cases[] = {{0, ""}, {1, longName}, {2, ""}};
    for (const auto& c : cases) {
        box->setCurrentIndex(c.index);
        const QString name = box->itemText(c.index);
        EXPECT_EQ(box->currentText(), name);
        EXPECT_EQ(box->currentShortened(), !c.tip.isEmpty()) << name.toStdString();
        EXPECT_EQ(box->toolTip(), c.tip) << name.toStdString();
        // The tip of an entry belongs to the entry itself, while the tip of the box follows the
        // current choice.
        EXPECT_EQ(box->itemData(c.index, Qt::ToolTipRole).toString(), c.tip) << name.toStdString();
        const QStringList wrong =
            twtest::describe(name, twtest::cutTexts(&dialog) + twtest::tipsCut(&dialog));
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    }
}
